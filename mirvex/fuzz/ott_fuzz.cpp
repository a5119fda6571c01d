// The "OTT 1" readers of both faces on any bytes: decode, then validate every row and look up
// the days that the row lines name. Bad data may only ever raise core::FormatError; anything
// else (another exception, a crash, a sanitizer report, a hang) is a fault, and so is a file
// that one face accepts and the other refuses, or a day the two read differently: the faces
// word their faults apart but check the same rules.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/errors.h"
#include "mirvex/src/ext/published_timetable.h"
#include "mirvex/src/published/published_timetable.h"

namespace {

using namespace mirvex;

// "YYYY-MM-DD" → the day, when the text has that shape (the decoder rules on the rest).
bool readDate(std::string_view t, DateComponents& out) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  int v[3] = {0, 0, 0};
  size_t spans[3][2] = {{0, 4}, {5, 2}, {8, 2}};
  for (int k = 0; k < 3; ++k) {
    for (size_t i = spans[k][0]; i < spans[k][0] + spans[k][1]; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      v[k] = v[k] * 10 + (t[i] - '0');
    }
  }
  out = {v[0], v[1], v[2]};
  return true;
}

// The extensions' row of the day against the app's, and the rule of a fault against its text.
void compareDay(const ext::PublishedTimetable& e, const OfficialLookup& appRow, std::string_view id,
                const DateComponents& day) {
  std::optional<ext::OfficialLookup> extRow;
  try {
    extRow = e.lookup({}, {day.year, day.month, day.day}, ext::LocalityId(std::string(id)));
  } catch (const ext::FormatError& fault) {
    if (!std::string_view(fault.message()).starts_with(rawValue(fault.rule()))) std::abort();
  }
  const auto* row = std::get_if<OfficialRow>(&appRow);
  if (!extRow) {
    if (row) std::abort();
    return;
  }
  if (static_cast<bool>(row) != static_cast<bool>(extRow->row())) std::abort();
  if (row) {
    auto minutes = extRow->row()->minutes();
    if (minutes.size() != row->cells().size()) std::abort();
    for (size_t i = 0; i < minutes.size(); ++i) {
      if (minutes[i] != row->cells()[i]) std::abort();
    }
    if (extRow->row()->offsetMinutes() != row->zoneOffset()) std::abort();
  }
}

void exercise(const PublishedTimetable& t, const ext::PublishedTimetable& e, std::string_view bytes) {
  bool appValid = true, extValid = true;
  try {
    t.validateAllRows();
  } catch (const core::FormatError&) {
    appValid = false;
  }
  try {
    e.validateAllRows();
  } catch (const core::FormatError&) {
    extValid = false;
  }
  if (appValid != extValid) std::abort();
  for (const Locality& l : t.localities()) {
    (void)t.localityAt(l.ref(), {2026, 6, 1});
    (void)t.locality(l.id());
  }
  // Every row line names a locality and a first date: look up that day and the next few.
  size_t pos = bytes.find('\n', bytes.find('\n') + 1) + 1;
  int lines = 0;
  while (pos < bytes.size() && lines++ < 64) {
    size_t end = bytes.find('\n', pos);
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    size_t s1 = line.find(' ');
    DateComponents day;
    if (s1 == std::string_view::npos || !readDate(line.substr(s1 + 1, 10), day)) continue;
    std::string_view id = line.substr(0, s1);
    for (int k = 0; k < 3; ++k, ++day.day) {
      if (day.day > 28) break;
      try {
        OfficialLookup r = t.lookup({}, day, id);
        compareDay(e, r, id, day);
        if (const auto* row = std::get_if<OfficialRow>(&r)) {
          for (PublishedColumn c : row->columns()) (void)row->published(c);
          try {
            CalculationParameters p(18);
            p.madhab = k % 2 ? Madhab::hanafi : Madhab::shafi;
            (void)assembleOfficialDay(*row, p, {});
          } catch (const core::StateError&) {  // an Asr shift undefined at the row's place
          }
        }
        if (auto l = t.locality(id)) (void)t.lookup(l->ref(), day);
      } catch (const core::FormatError&) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::optional<PublishedTimetable> t;
  std::optional<ext::PublishedTimetable> e;
  // The first fault may differ: the faces check in their own orders.
  try {
    t.emplace(PublishedTimetable::decode(bytes));
  } catch (const PublishedFormatError&) {
  }
  try {
    e.emplace(bytes);
  } catch (const ext::FormatError&) {
  }
  if (t.has_value() != e.has_value()) std::abort();
  if (t) exercise(*t, *e, bytes);
  return 0;
}
