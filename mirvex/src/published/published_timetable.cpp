#include "mirvex/src/published/published_timetable.h"

#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "mirvex/src/data/delta_cells.h"
#include "mirvex/src/published/ott_internal.h"

namespace mirvex {

using ott::violation;

namespace {

constexpr std::string_view kMagic = "OTT 1";

struct RowLine {
  size_t locality;     // position in the header's localities
  int64_t firstDay;    // day number of the line's first date
  int year;            // calendar year of the first date
  size_t cellsStart;   // byte offset of the cells field
  size_t lineEnd;      // byte offset of the line's LF
  mutable CellDays days;  // empty until first decoded
};

}  // namespace

struct PublishedTimetable::Impl {
  std::string bytes;
  ott::Header header;
  std::vector<std::vector<RowLine>> lines;  // per locality, by first day

  const std::string& idOf(const RowLine& line) const { return header.localities[line.locality].locality.id(); }
  std::string label(const RowLine& line) const {
    return "the row of " + idOf(line) + " starting " + ott::iso(ott::dateOfDay(line.firstDay));
  }
  const CellDays& days(const RowLine& line) const;
  const RowLine* covering(const std::vector<RowLine>& list, int64_t day) const;
  void indexLines(size_t start);
};

const CellDays& PublishedTimetable::Impl::days(const RowLine& line) const {
  if (!line.days.empty()) return line.days;
  std::string_view cells(bytes.data() + line.cellsStart, line.lineEnd - line.cellsStart);
  CellDays decoded;
  try {
    decoded = decodeCells(cells, header.columns.size());
  } catch (const core::FormatError& e) {
    throw core::FormatError(e.message() + " in " + label(line));
  }
  const auto& core = header.corePositions;
  for (size_t d = 0; d < decoded.dayCount(); ++d) {
    auto day = decoded.day(d);
    for (size_t k = 1; k < core.size(); ++k) {
      if (day[core[k]] <= day[core[k - 1]]) {
        violation(OttRule::rowCoreOrder, "core columns are not strictly increasing in " + label(line));
      }
    }
  }
  int64_t lastDay = line.firstDay + static_cast<int64_t>(decoded.dayCount()) - 1;
  if (ott::dateOfDay(lastDay).year != line.year) violation(OttRule::rowCrossesYear, label(line) + " crosses 1 January");
  if (lastDay > header.coverageLast) violation(OttRule::rowEndsAfterCoverage, label(line) + " ends after coverage");
  line.days = std::move(decoded);
  return line.days;
}

const RowLine* PublishedTimetable::Impl::covering(const std::vector<RowLine>& list, int64_t day) const {
  auto after = std::upper_bound(list.begin(), list.end(), day,
                                [](int64_t d, const RowLine& line) { return d < line.firstDay; });
  if (after == list.begin()) return nullptr;
  const RowLine& line = *(after - 1);
  return day - line.firstDay < static_cast<int64_t>(days(line).dayCount()) ? &line : nullptr;
}

void PublishedTimetable::Impl::indexLines(size_t start) {
  lines.assign(header.localities.size(), {});
  const size_t columns = header.columns.size();
  const char* data = bytes.data();
  size_t pos = start;
  while (pos < bytes.size()) {
    // The file ends with LF, so every line has one.
    size_t end = static_cast<size_t>(static_cast<const char*>(std::memchr(data + pos, '\n', bytes.size() - pos)) - data);
    size_t spaces[3];
    size_t count = 0;
    for (size_t at = pos; count < 3;) {
      const void* hit = std::memchr(data + at, ' ', end - at);
      if (!hit) break;
      spaces[count++] = static_cast<size_t>(static_cast<const char*>(hit) - data);
      at = spaces[count - 1] + 1;
    }
    if (count != 2) violation(OttRule::rowFields, "a row line is not three fields");

    std::string_view id(data + pos, spaces[0] - pos);
    auto found = header.index.find(id);
    if (found == header.index.end()) {
      violation(OttRule::rowLocality, "row locality " + ott::latin1Text(id) + " is not in the header");
    }
    const std::string& name = header.localities[found->second].locality.id();
    std::string_view dateText(data + spaces[0] + 1, spaces[1] - spaces[0] - 1);
    DateComponents first = ott::parseDate(dateText, OttRule::rowDate, "the first date of a row of " + name);
    int64_t firstDay = ott::dayNumber(first);
    if (firstDay < header.coverageFirst || firstDay > header.coverageLast) {
      violation(OttRule::rowCoverage, "a row of " + name + " starts outside coverage");
    }
    size_t cellsStart = spaces[1] + 1;
    if (end - cellsStart < 4 * columns) {
      violation(OttRule::rowFirstDayLength, "the first day of a row of " + name + " has fewer than " +
                                                std::to_string(4 * columns) + " digits");
    }
    for (size_t i = cellsStart; i < cellsStart + 4 * columns; ++i) {
      if (data[i] < '0' || data[i] > '9') {
        violation(OttRule::rowFirstDayDigits, "the first day of a row of " + name + " is not digits");
      }
    }
    lines[found->second].push_back(RowLine{found->second, firstDay, first.year, cellsStart, end, {}});
    pos = end + 1;
  }
  for (auto& list : lines) {
    std::stable_sort(list.begin(), list.end(),
                     [](const RowLine& a, const RowLine& b) { return a.firstDay < b.firstDay; });
  }
}

PublishedTimetable PublishedTimetable::decode(std::string bytes) {
  if (bytes.empty()) violation(OttRule::fileEmpty, "the file is empty");
  if (bytes.back() != '\n') violation(OttRule::fileLastLineNoLf, "the last line has no LF");
  if (std::memchr(bytes.data(), '\r', bytes.size())) violation(OttRule::fileCr, "the file contains a CR");
  if (memmem(bytes.data(), bytes.size(), "\xEF\xBB\xBF", 3)) {
    violation(OttRule::fileBom, "the file contains a byte order mark");
  }
  size_t magicEnd = bytes.find('\n');
  if (std::string_view(bytes.data(), magicEnd) != kMagic) {
    violation(OttRule::fileMagic, "line 1 is not \"OTT 1\"");
  }
  size_t headerEnd = bytes.find('\n', magicEnd + 1);
  if (headerEnd == std::string::npos) violation(OttRule::fileHeaderAbsent, "the header line is absent");

  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  impl->header = ott::parseHeader(std::string_view(impl->bytes).substr(magicEnd + 1, headerEnd - magicEnd - 1));
  impl->indexLines(headerEnd + 1);
  return PublishedTimetable(std::move(impl));
}

PublishedTimetable::PublishedTimetable(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PublishedTimetable::PublishedTimetable(PublishedTimetable&&) noexcept = default;
PublishedTimetable& PublishedTimetable::operator=(PublishedTimetable&&) noexcept = default;
PublishedTimetable::~PublishedTimetable() = default;

void PublishedTimetable::validateAllRows() const {
  for (const auto& list : impl_->lines) {
    const RowLine* previous = nullptr;
    for (const RowLine& line : list) {
      impl_->days(line);
      if (previous &&
          line.firstDay < previous->firstDay + static_cast<int64_t>(previous->days.dayCount())) {
        violation(OttRule::rowOverlap, "two lines of " + impl_->idOf(line) + " share " +
                                           ott::iso(ott::dateOfDay(line.firstDay)));
      }
      previous = &line;
    }
  }
}

const std::string& PublishedTimetable::authority() const { return impl_->header.authority; }

std::string PublishedTimetable::revision() const { return std::to_string(impl_->header.revision); }

OfficialLookup PublishedTimetable::lookup(const Coordinates& coordinates, const DateComponents& date,
                                          std::optional<std::string_view> localityId) const {
  ott::requireCalendarDay(date);
  const ott::Header& h = impl_->header;
  const ott::LocalityRecord* record =
      localityId ? h.find(*localityId) : ott::resolveLocality(h.localities, coordinates, date);
  if (!record) return NoLocality{};
  size_t position = static_cast<size_t>(record - h.localities.data());
  int64_t day = ott::dayNumber(date);
  const RowLine* line = impl_->covering(impl_->lines[position], day);
  if (!line) return NoRow{record->locality};
  return OfficialRow(record->locality, date, h.asrShadow, h.columns,
                     line->days.day(static_cast<size_t>(day - line->firstDay)), h.zones[record->zone].offsetOn(day));
}

std::optional<Locality> PublishedTimetable::localityAt(const Coordinates& coordinates,
                                                       const DateComponents& date) const {
  ott::requireCalendarDay(date);
  if (const ott::LocalityRecord* r = ott::resolveLocality(impl_->header.localities, coordinates, date)) {
    return r->locality;
  }
  return std::nullopt;
}

std::vector<Locality> PublishedTimetable::localities() const {
  std::vector<Locality> out;
  out.reserve(impl_->header.localities.size());
  for (const auto& r : impl_->header.localities) out.push_back(r.locality);
  return out;
}

std::optional<Locality> PublishedTimetable::locality(std::string_view id) const {
  if (const ott::LocalityRecord* r = impl_->header.find(id)) return r->locality;
  return std::nullopt;
}

}  // namespace mirvex
