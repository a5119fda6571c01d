/*
 * Opens a text timetable held whole in memory, checks it and answers which row of times holds for
 * a place and a day. Opening checks the bytes, parses the header, then records row lines as byte
 * offsets grouped by locality, with only their first day's cells checked. A query resolves the
 * locality from the header, finds the row line by binary search and decodes it on first use.
 * Decoded lines live in one state table behind the mutex, while the bytes, header and index stay
 * unchanged once opening ends.
 */
#include "mirvex/src/published/timetable_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "core/utf8.h"
#include "mirvex/src/internal/number_text.h"

namespace mirvex::ott {

namespace {

constexpr std::string_view kMagic = "OTT 1";

void requireOnGlobe(const Coordinates& c) {
  // The comparison is negated so that NaN, which compares false, is rejected too; exactly 90 or
  // -90 passes.
  if (!(std::fabs(c.latitude) <= 90)) {
    throw core::ArgumentError("must be a number from -90 to 90", "latitude", numberText(c.latitude));
  }
  if (!(std::fabs(c.longitude) <= 180)) {
    throw core::ArgumentError("must be a number from -180 to 180", "longitude", numberText(c.longitude));
  }
}

// Writes `out` only on success, so a caller's value is untouched when the text is refused.
bool isCalendarDayText(std::string_view t, DateComponents& out) {
  std::optional<DateComponents> date = isoDateDigits(t);
  if (!date || !isCalendarDay(*date)) return false;
  out = *date;
  return true;
}

}  // namespace

std::unique_ptr<const Timetable> Timetable::open(std::string bytes, Side side) {
  // The emptiness check comes first because back() on an empty string is undefined. The LF check
  // after it guarantees that the searches for a line end below find one.
  if (bytes.empty()) raiseRule(PublishedRule::fileEmpty, "the file is empty");
  if (bytes.back() != '\n') raiseRule(PublishedRule::fileLastLineNoLF, "the last line has no LF");
  if (std::memchr(bytes.data(), '\r', bytes.size())) raiseRule(PublishedRule::fileCR, "the file contains a CR");
  // Looks through the whole file, so a mark in the middle of a row is refused as well as one at
  // the start.
  if (memmem(bytes.data(), bytes.size(), "\xEF\xBB\xBF", 3)) {
    raiseRule(PublishedRule::fileBOM, "the file contains a byte order mark");
  }
  size_t magicEnd = bytes.find('\n');
  if (std::string_view(bytes.data(), magicEnd) != kMagic) {
    raiseRule(PublishedRule::fileMagic, "line 1 is not \"OTT 1\"");
  }
  // For a file of just "OTT 1" and LF, magicEnd is 5 and the search starts at 6, the file's size,
  // so it finds nothing. A header with no rows after it is accepted and gives an empty index.
  size_t headerEnd = bytes.find('\n', magicEnd + 1);
  if (headerEnd == std::string::npos) raiseRule(PublishedRule::fileHeaderAbsent, "the header line is absent");

  // `bytes` is moved from here on, so the text is read through t->bytes_; the offsets found above
  // still apply to it.
  std::unique_ptr<Timetable> t(new Timetable(std::move(bytes), side));
  t->header_ = parseHeader(std::string_view(t->bytes_).substr(magicEnd + 1, headerEnd - magicEnd - 1), side);
  t->indexLines(headerEnd + 1);
  return t;
}

std::string Timetable::label(const RowLine& line) const {
  return "the row of " + header_.localities[line.locality].locality.id() + " starting " + iso(dateOfDay(line.firstDay));
}

void Timetable::indexLines(size_t start) {
  // Each locality gets a list, even an empty one, so dayValues can index by header position
  // without a check.
  lines_.assign(header_.localities.size(), {});
  const size_t columns = header_.columns.size();
  const char* data = bytes_.data();
  size_t count = 0;
  size_t pos = start;
  while (pos < bytes_.size()) {
    // The file ends with LF, so every line has one.
    size_t end = static_cast<size_t>(static_cast<const char*>(std::memchr(data + pos, '\n', bytes_.size() - pos)) - data);
    // Two spaces delimit the three fields; a third is looked for only to detect a surplus field,
    // and the scan stops there.
    size_t spaces[3];
    size_t blanks = 0;
    for (size_t at = pos; blanks < 3;) {
      const void* hit = std::memchr(data + at, ' ', end - at);
      if (!hit) break;
      spaces[blanks++] = static_cast<size_t>(static_cast<const char*>(hit) - data);
      at = spaces[blanks - 1] + 1;
    }
    // Both sides accept exactly two spaces and differ only in wording. Past this block spaces[0]
    // and spaces[1] are set, which the field offsets below depend on.
    if (side_ == Side::app) {
      if (blanks != 2) raiseRule(PublishedRule::rowFields, "a row line is not three fields");
    } else if (blanks < 2) {
      raiseRule(PublishedRule::rowFields, "a row line does not have three fields");
    } else if (blanks > 2) {
      raiseRule(PublishedRule::rowFields, "a row line has more than three fields");
    }

    std::string_view id(data + pos, spaces[0] - pos);
    auto found = header_.index.find(id);
    if (found == header_.index.end()) {
      // The app reads a row line one byte to one character, the extensions as UTF-8.
      std::string shown = side_ == Side::app ? latin1Text(id) : core::utf8Repaired(id);
      raiseRule(PublishedRule::rowLocality, "row locality " + shown + " is not in the header");
    }
    const std::string& name = header_.localities[found->second].locality.id();
    std::string_view dateText(data + spaces[0] + 1, spaces[1] - spaces[0] - 1);
    DateComponents first;
    if (side_ == Side::app) {
      first = parseDate(dateText, OttRule::rowDate, "the first date of a row of " + name);
    } else if (!isCalendarDayText(dateText, first)) {
      raiseRule(PublishedRule::rowDate, "the first date of a row of " + name + " is not a YYYY-MM-DD calendar day");
    }
    int64_t firstDay = dayNumber(first);
    // Only the first day can be tested here, since the line's length in days is unknown until
    // decode, which tests the last day.
    if (firstDay < header_.coverageFirst || firstDay > header_.coverageLast) {
      raiseRule(PublishedRule::rowCoverage, "a row of " + name + " starts outside coverage");
    }
    size_t cellsStart = spaces[1] + 1;
    // cellsStart is at most `end`, so the unsigned subtraction cannot wrap; an empty cells field
    // gives 0. The first day takes four digits per column, so 6 columns need at least 24 bytes.
    if (end - cellsStart < 4 * columns) {
      raiseRule(PublishedRule::rowFirstDayLength, "the first day of a row of " + name + " has fewer than " +
                                                      std::to_string(4 * columns) + " digits");
    }
    for (size_t i = cellsStart; i < cellsStart + 4 * columns; ++i) {
      if (data[i] < '0' || data[i] > '9') {
        raiseRule(PublishedRule::rowFirstDayDigits, "the first day of a row of " + name + " is not digits");
      }
    }
    // `count` numbers lines in file order across all localities. The sort below moves the RowLine
    // records, but each keeps its index and so still finds its own entry in states_.
    lines_[found->second].push_back(RowLine{count++, found->second, firstDay, first.year, cellsStart, end});
    pos = end + 1;
  }
  // The sort must be stable: dayValues takes the last of several lines with the same first day,
  // and that has to mean the last in the file.
  for (auto& list : lines_) {
    std::stable_sort(list.begin(), list.end(),
                     [](const RowLine& a, const RowLine& b) { return a.firstDay < b.firstDay; });
  }
  // Sized once and not resized afterwards, so the references that days() hands out stay valid.
  states_.resize(count);
}

CellDays Timetable::decode(const RowLine& line) const {
  std::string_view cells(bytes_.data() + line.cellsStart, line.lineEnd - line.cellsStart);
  const size_t columns = header_.columns.size();
  std::vector<int> values;
  if (auto fault = decodeCellValues(cells, columns, values)) {
    if (side_ == Side::app) {
      throw PublishedFormatError(publishedRuleOf(fault->rule), cellMessage(*fault, columns) + " in " + label(line));
    }
    raiseRule(publishedRuleOf(fault->rule), cellDetail(*fault) + " in " + label(line));
  }
  CellDays decoded(columns, std::move(values));
  const auto& core = header_.corePositions;
  for (size_t d = 0; d < decoded.dayCount(); ++d) {
    auto day = decoded.day(d);
    // Each core column must be greater than the one before it in corePositions, so equal
    // neighbours fail as well. Starting at 1 leaves nothing to compare when there are fewer than
    // two core columns.
    for (size_t k = 1; k < core.size(); ++k) {
      if (day[core[k]] <= day[core[k - 1]]) {
        raiseRule(PublishedRule::rowCoreOrder, std::string(side_ == Side::app ? "core columns are not strictly increasing in "
                                                                              : "core columns are not increasing in ") +
                                                   label(line));
      }
    }
  }
  // The last day is inclusive: a line starting on day 100 with 31 days ends on day 130.
  int64_t lastDay = line.firstDay + static_cast<int64_t>(decoded.dayCount()) - 1;
  if (dateOfDay(lastDay).year != line.year) raiseRule(PublishedRule::rowCrossesYear, label(line) + " crosses 1 January");
  if (lastDay > header_.coverageLast) raiseRule(PublishedRule::rowEndsAfterCoverage, label(line) + " ends after coverage");
  return decoded;
}

// Returns a reference that outlives the lock. That works because an entry marked done is not
// written again and the table keeps its size.
const CellDays& Timetable::days(const RowLine& line) const {
  std::lock_guard guard(lock_);
  LineState& state = states_[line.index];
  if (state.done) {
    if (state.fault) throw *state.fault;
    return state.days;
  }
  try {
    // When decode throws, the assignment does not happen and `done` stays false. Exceptions of
    // other types pass through without being stored on either side.
    state.days = decode(line);
  } catch (const PublishedFormatError& e) {
    // The extensions keep the fault; the app's face keeps nothing and decodes again.
    if (side_ == Side::extension) {
      state.fault = e;
      state.done = true;
    }
    throw;
  }
  state.done = true;
  return state.days;
}

std::span<const int> Timetable::dayValues(size_t locality, int64_t day) const {
  const std::vector<RowLine>& list = lines_[locality];
  // The last line, in file order among equal first days, that starts on or before the day.
  auto after = std::upper_bound(list.begin(), list.end(), day,
                                [](int64_t d, const RowLine& line) { return d < line.firstDay; });
  if (after == list.begin()) return {};
  const RowLine& line = *(after - 1);
  const CellDays& decoded = days(line);
  auto k = static_cast<size_t>(day - line.firstDay);
  // The chosen line may end before the day: one starting on day 10 with 31 days covers 10 to 40,
  // so day 45 gives k = 35 and an empty result. Earlier lines are not tried.
  if (k >= decoded.dayCount()) return {};
  return decoded.day(k);
}

// Comparing neighbours is enough because the lists are sorted and the first overlap throws. After
// a line starting on day 10 with 31 days, the next may start on 41 but not on 40. Decoding faults
// surface here too, through days().
void Timetable::validateAllRows() const {
  for (const auto& list : lines_) {
    const RowLine* previous = nullptr;
    size_t previousDays = 0;
    for (const RowLine& line : list) {
      size_t count = days(line).dayCount();
      if (previous && line.firstDay < previous->firstDay + static_cast<int64_t>(previousDays)) {
        raiseRule(PublishedRule::rowOverlap, "two lines of " + header_.localities[line.locality].locality.id() +
                                                 " share " + iso(dateOfDay(line.firstDay)));
      }
      previous = &line;
      previousDays = count;
    }
  }
}

OfficialLookup Timetable::lookup(const Coordinates& coordinates, const DateComponents& date,
                                 std::optional<std::string_view> localityId) const {
  requireCalendarDay(date);
  const LocalityRecord* record = nullptr;
  // With an id the coordinates are neither checked nor used, and an unknown id gives NoLocality
  // rather than falling back to them.
  if (localityId) {
    record = header_.find(*localityId);
  } else {
    requireOnGlobe(coordinates);
    record = resolveLocality(header_.localities, coordinates, date, side_);
  }
  if (!record) return NoLocality{};
  // The pointer difference is the locality's position, so `record` must point into
  // header_.localities and not at a copy.
  size_t position = static_cast<size_t>(record - header_.localities.data());
  int64_t day = dayNumber(date);
  std::span<const int> values = dayValues(position, day);
  if (values.empty()) return NoRow{record->locality};
  return OfficialRow(record->locality, date, header_.asrShadow, header_.columns, values,
                     header_.zones[record->zone].offsetOn(day));
}

// Needs only the header, so it decodes no row and takes no lock; a place can be found here even if
// its rows are broken.
std::optional<Locality> Timetable::localityAt(const Coordinates& coordinates, const DateComponents& date) const {
  requireCalendarDay(date);
  requireOnGlobe(coordinates);
  if (const LocalityRecord* r = resolveLocality(header_.localities, coordinates, date, side_)) return r->locality;
  return std::nullopt;
}

std::vector<Locality> Timetable::localities() const {
  std::vector<Locality> out;
  out.reserve(header_.localities.size());
  for (const auto& r : header_.localities) out.push_back(r.locality);
  return out;
}

std::optional<Locality> Timetable::locality(std::string_view id) const {
  if (const LocalityRecord* r = header_.find(id)) return r->locality;
  return std::nullopt;
}

}  // namespace mirvex::ott
