// The parts of the "OTT 1" reader that both faces share beside the header's reader and
// validator: faults and their words, dates, zone offsets and the records' derived fields.

#include "mirvex/src/published/ott_internal.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/civil.h"
#include "core/errors.h"
#include "core/utf8.h"
#include "mirvex/src/published/published_rule.h"

namespace mirvex::ott {

namespace {

std::string cat(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a).append(b);
  return s;
}

}  // namespace

// The rule is mapped to its PublishedRule first, so a fault named by OttRule leaves as a
// PublishedFormatError that carries the extensions' rule.
void violation(OttRule rule, std::string_view text) { raiseRule(publishedRuleOf(rule), text); }

std::string latin1Text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The cast keeps a byte above 127 positive where char is signed: 0xE9 becomes U+00E9, two bytes
  // in UTF-8, so the output can outgrow the reserve.
  for (char ch : bytes) core::appendUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

// One pass from left to right; a filled-in value is not scanned again, so braces inside it stay as
// text. In "{id} is empty" the braces are bytes 0 and 3, the value is appended, and the scan
// resumes at byte 4. A brace that is never closed ends the loop and the rest is copied as it
// stands.
std::string fill(std::string_view words,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string out;
  out.reserve(words.size() + 16);
  size_t i = 0;
  while (i < words.size()) {
    size_t open = words.find('{', i);
    if (open == std::string_view::npos) break;
    size_t close = words.find('}', open);
    if (close == std::string_view::npos) break;
    std::string_view name = words.substr(open + 1, close - open - 1);
    const auto* found =
        std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
    out.append(words.substr(i, open - i));
    if (found != values.end()) {
      out.append(found->second);
    } else {
      out.append(words.substr(open, close + 1 - open));
    }
    i = close + 1;
  }
  out.append(words.substr(std::min(i, words.size())));
  return out;
}

void finishRecord(LocalityRecord& record) {
  constexpr double kPi = 3.14159265358979323846;
  if (auto* area = std::get_if<AreaGeometry>(&record.geometry)) {
    // The box starts inside out so that the first vertex sets both ends. Rings without a vertex
    // leave it that way, with min above max.
    area->minLat = area->minLon = std::numeric_limits<int32_t>::max();
    area->maxLat = area->maxLon = std::numeric_limits<int32_t>::min();
    for (const auto& ring : area->rings) {
      for (size_t i = 0; i + 1 < ring.size(); i += 2) {
        area->minLat = std::min(area->minLat, ring[i]);
        area->maxLat = std::max(area->maxLat, ring[i]);
        area->minLon = std::min(area->minLon, ring[i + 1]);
        area->maxLon = std::max(area->maxLon, ring[i + 1]);
      }
    }
  }
  record.refLatRad = record.locality.ref().latitude * kPi / 180;
}

// --- dates ---

bool isCalendarDay(const DateComponents& d) {
  // The month is tested first, so daysInMonth is asked only about months 1 to 12.
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= core::civil::daysInMonth(d.year, d.month);
}

int64_t dayNumber(const DateComponents& d) { return core::civil::daysFromCivil(d.year, d.month, d.day); }

DateComponents dateOfDay(int64_t day) {
  core::civil::Ymd ymd = core::civil::civilFromDays(day);
  return {static_cast<int>(ymd.year), ymd.month, ymd.day};
}

std::string iso(const DateComponents& d) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buffer;
}

std::optional<DateComponents> isoDateDigits(std::string_view t) {
  auto digits = [&](size_t from, size_t count) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (t[i] < '0' || t[i] > '9') return -1;
      v = v * 10 + (t[i] - '0');
    }
    return v;
  };
  // The length is settled before any byte is indexed. A part with a non-digit comes back as -1,
  // which no run of digits can give; "2026-13-40" passes as 2026, 13, 40.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  DateComponents date{digits(0, 4), digits(5, 2), digits(8, 2)};
  if (date.year < 0 || date.month < 0 || date.day < 0) return std::nullopt;
  return date;
}

DateComponents parseDate(std::string_view t, OttRule rule, std::string_view what) {
  std::optional<DateComponents> date = isoDateDigits(t);
  if (!date) violation(rule, cat(what, " is not a YYYY-MM-DD date"));
  if (!isCalendarDay(*date)) violation(rule, cat(what, " is not a calendar day"));
  return *date;
}

void requireCalendarDay(const DateComponents& d) {
  if (!isCalendarDay(d)) throw core::ArgumentError("must be a calendar day", "date", d.toString());
}

// --- zones and the header ---

int ZoneOffsets::offsetOn(int64_t day) const {
  // The search starts at the second entry, so a day before the first one still gets the first
  // offset; days must not be empty. With days {0, 100} and minutes {60, 120}, day 99 stops at
  // index 1 and yields 60, while day 100 runs to the end and yields 120.
  auto after = std::upper_bound(days.begin() + 1, days.end(), day);
  return minutes[static_cast<size_t>(after - days.begin()) - 1];
}

const LocalityRecord* Header::find(std::string_view id) const {
  // StringHash and equal_to<> are transparent, so the id is looked up without building a string.
  // The pointer returned goes into localities and is good only while that vector stays unchanged.
  auto it = index.find(id);
  return it == index.end() ? nullptr : &localities[it->second];
}

}  // namespace mirvex::ott
