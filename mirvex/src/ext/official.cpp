/*
 * Puts the extensions' date, locality, row and lookup types in front of the library's shared ones.
 * A lookup validates the date, then the point if no locality id was given, asks the shared source,
 * and wraps its answer with authority, revision, day number and provenance. A row then turns its
 * local minutes into instants from that day number and the UTC offset. Bad dates and points are
 * thrown as OfficialLookupError, while a day without a row is an ordinary answer.
 */
#include "mirvex/src/ext/official.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "core/errors.h"
#include "mirvex/src/internal/asr_shift.h"

namespace mirvex::ext {

namespace {

// allCases returns a span over this array, so it needs static storage, and its order is the order
// callers iterate in.
constexpr std::array kOfficialColumns = {
    PublishedColumn::imsak, PublishedColumn::fajr, PublishedColumn::sunrise,   PublishedColumn::dhuha,
    PublishedColumn::dhuhr, PublishedColumn::asr,  PublishedColumn::asrHanafi, PublishedColumn::maghrib,
    PublishedColumn::isha,  PublishedColumn::eid};

bool fitsInInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// An absent bound stays absent, but a bound with an unusable field is still passed on: year 2024
// and day 5 without a month become {2024, 0, 5}, which boundDay later rejects.
std::optional<mirvex::DateComponents> sharedDay(const std::optional<DateComponents>& d) {
  if (!d) return std::nullopt;
  auto field = [](const std::optional<int64_t>& v) {
    return v && fitsInInt32(*v) ? static_cast<int>(*v)
                                : 0;  // 0 is no month or day: the bound is then ignored
  };
  return mirvex::DateComponents{field(d->year), field(d->month), field(d->day)};
}

std::optional<DateComponents> extDay(const std::optional<mirvex::DateComponents>& d) {
  if (!d) return std::nullopt;
  return DateComponents(d->year, d->month, d->day);
}

// A bound counts only when it is a real day.
std::optional<int64_t> boundDay(const std::optional<mirvex::DateComponents>& d) {
  if (!d || !isValidCivilDate(d->year, d->month, d->day)) return std::nullopt;
  return civilDayNumber(d->year, d->month, d->day);
}

}  // namespace

std::string_view rawValue(PublishedColumn c) { return mirvex::name(c); }

template <>
std::optional<PublishedColumn> fromRawValue<PublishedColumn>(std::string_view raw) {
  return publishedColumnNamed(raw);
}

template <>
std::span<const PublishedColumn> allCases<PublishedColumn>() {
  return kOfficialColumns;
}

// The shared block is built whole in the initialiser, so an immediately called lambda first
// unwraps the successor ids into the plain strings it takes. The arguments are taken by value,
// which lets their strings be moved instead of copied.
Locality::Locality(LocalityId id, std::string group, Names names, Coordinates referencePoint,
                   std::optional<DateComponents> validFrom, std::optional<DateComponents> validTo,
                   std::vector<LocalityId> successors)
    : shared_([&] {
        std::vector<std::string> codes;
        codes.reserve(successors.size());
        for (LocalityId& s : successors) codes.push_back(std::move(s.rawValue));
        return mirvex::Locality(std::move(id.rawValue), std::move(group), std::move(names), referencePoint,
                                sharedDay(validFrom), sharedDay(validTo), std::move(codes));
      }()) {}

std::optional<DateComponents> Locality::validFrom() const { return extDay(shared_.validFrom()); }
std::optional<DateComponents> Locality::validTo() const { return extDay(shared_.validTo()); }

std::vector<LocalityId> Locality::successors() const {
  std::vector<LocalityId> out;
  out.reserve(shared_.successors().size());
  for (const std::string& s : shared_.successors()) out.emplace_back(s);
  return out;
}

bool Locality::inForce(const DateComponents& on) const {
  // This check has to come before the fields are dereferenced and, in the next line, turned into a
  // day number.
  if (!isCalendarDay(on) || !fitsInInt32(*on.year)) return false;
  return inForce(civilDayNumber(*on.year, *on.month, *on.day));
}

// Both ends are inclusive: a locality valid to day 100 is in force on 100 and not on 101. An
// absent or unreal bound leaves its side open.
bool Locality::inForce(int64_t onDay) const {
  if (auto from = boundDay(shared_.validFrom()); from && onDay < *from) return false;
  if (auto to = boundDay(shared_.validTo()); to && onDay > *to) return false;
  return true;
}

std::ostream& operator<<(std::ostream& out, const Locality& l) { return out << l.description(); }

namespace {

// Widens the minutes to the int cells the shared row takes; positions past the input stay 0.
std::array<int, kPublishedColumnCount> cellsOf(std::span<const uint16_t> minutes) {
  std::array<int, kPublishedColumnCount> cells{};
  for (size_t i = 0; i < minutes.size() && i < cells.size(); ++i) cells[i] = minutes[i];
  return cells;
}

mirvex::OfficialRow sharedRow(const Locality& locality, const DateComponents& date, int asrShadow,
                              std::span<const PublishedColumn> columns, std::span<const uint16_t> minutes,
                              int32_t offsetMinutes) {
  // Both size checks run before the cells are copied. Eleven columns with eleven minutes pass this
  // one and are stopped by the next; without it, the span built at the end could reach past the
  // fixed array.
  if (minutes.size() != columns.size()) {
    throw core::ArgumentError("must have one value per column", "minutes", std::to_string(minutes.size()));
  }
  if (columns.size() > kPublishedColumnCount) {
    throw core::ArgumentError("must name each column at most once", "columns", std::to_string(columns.size()));
  }
  auto field = [](const std::optional<int64_t>& v) {
    return v && fitsInInt32(*v) ? static_cast<int>(*v) : 0;
  };
  const auto cells = cellsOf(minutes);
  // The span covers just the minutes given, so the zero filling of the array is not taken for
  // published times. A missing or oversized date field goes in as 0.
  return mirvex::OfficialRow(locality.shared(), {field(date.year), field(date.month), field(date.day)}, asrShadow,
                             columns, std::span<const int>(cells.data(), minutes.size()), offsetMinutes);
}

// NaN fails these comparisons, so it counts as off the globe.
bool onGlobe(const Coordinates& c) { return std::fabs(c.latitude) <= 90 && std::fabs(c.longitude) <= 180; }

// The year fits an int because callers pass numbers from dayNumber(), which refuses years beyond
// 32 bits.
mirvex::DateComponents sharedDate(int64_t dayNumber) {
  CivilDate d = civilDate(dayNumber);
  return {static_cast<int>(d.year), d.month, d.day};
}

}  // namespace

OfficialRow::OfficialRow(Locality locality, DateComponents date, std::string authority, std::string revision,
                         int asrShadow, std::span<const PublishedColumn> columns, std::span<const uint16_t> minutes,
                         int64_t dayNumber, int32_t offsetMinutes, Provenance provenance)
    : OfficialRow(sharedRow(locality, date, asrShadow, columns, minutes, offsetMinutes), std::move(authority),
                  std::move(revision), dayNumber, std::move(provenance)) {}

// The day number is taken as given and not compared with the row's date. Instants are computed
// from the number alone, so the two must name the same day.
OfficialRow::OfficialRow(mirvex::OfficialRow shared, std::string authority, std::string revision, int64_t dayNumber,
                         Provenance provenance)
    : shared_(std::move(shared)),
      authority_(std::move(authority)),
      revision_(std::move(revision)),
      dayNumber_(dayNumber),
      provenance_(std::move(provenance)) {}

DateComponents OfficialRow::date() const {
  const mirvex::DateComponents& d = shared_.date();
  return DateComponents(d.year, d.month, d.day);
}

std::optional<Instant> OfficialRow::published(PublishedColumn column) const {
  auto minutes = shared_.cell(column);
  if (!minutes) return std::nullopt;
  // Minutes are local, so the offset is subtracted to reach UTC: 800 (13:20) at offset 480 is 320
  // minutes, or 19,200 seconds, after the day's start. Values of 1,440 and more run into the next
  // day without special handling.
  return static_cast<double>(dayNumber_) * 86400 +
         (static_cast<double>(*minutes) - static_cast<double>(offsetMinutes())) * 60;
}

// The row's own Asr is needed in every case, so a row without that column gives nothing even if it
// has asrHanafi. A published time is preferred to a computed one.
std::optional<Instant> OfficialRow::asr(const CalculationParameters& parameters) const {
  auto rowAsr = published(PublishedColumn::asr);
  if (!rowAsr) return std::nullopt;
  const int wanted = parameters.madhab == Madhab::hanafi ? 2 : 1;
  if (wanted == asrShadow()) return rowAsr;
  // The asrHanafi column can only serve shadow 2. When shadow 1 is wanted from a row with another
  // shadow, the shift below is the way to get it.
  if (wanted == 2) {
    if (auto hanafi = published(PublishedColumn::asrHanafi)) return hanafi;
  }
  double minutes = asrShiftMinutes(Side::extension, julianDay(date()), shared_.locality().ref(),
                                   parameters.hourAngleCorrection, wanted, asrShadow());
  // Rounds to whole minutes with halves going up: 52.5 becomes 53 and -52.5 becomes -52.
  double shift = std::floor(minutes + 0.5);
  // The negated form also catches NaN, which would otherwise end up in the returned instant.
  if (!(shift >= std::numeric_limits<int32_t>::min() && shift <= std::numeric_limits<int32_t>::max())) {
    return std::nullopt;
  }
  return *rowAsr + shift * 60;
}

// Presence and 32-bit range are tested before the calendar check, and the short-circuit keeps
// absent fields from being dereferenced. 30 February passes the first tests and throws at the
// last.
int64_t dayNumber(const DateComponents& d) {
  if (!d.year || !d.month || !d.day || !fitsInInt32(*d.year) || !fitsInInt32(*d.month) ||
      !fitsInInt32(*d.day) || !isValidCivilDate(*d.year, *d.month, *d.day)) {
    throw OfficialLookupError::invalidDate(d);
  }
  return civilDayNumber(*d.year, *d.month, *d.day);
}

// --- the extensions' face of a source ---

OfficialRow::Provenance OfficialTimetableSource::provenanceOf(const mirvex::OfficialRow&) const { return {}; }

std::vector<Locality> OfficialTimetableSource::localities() const {
  std::vector<mirvex::Locality> shared = this->shared().localities();
  std::vector<Locality> out;
  out.reserve(shared.size());
  for (mirvex::Locality& l : shared) out.emplace_back(std::move(l));
  return out;
}

std::optional<Locality> OfficialTimetableSource::locality(const LocalityId& id) const {
  if (auto l = shared().locality(id.rawValue)) return Locality(std::move(*l));
  return std::nullopt;
}

std::optional<Locality> OfficialTimetableSource::localityAt(const Coordinates& coordinates,
                                                            const DateComponents& on) const {
  const int64_t n = dayNumber(on);
  if (!onGlobe(coordinates)) throw OfficialLookupError::invalidCoordinates(coordinates);
  // The date is rebuilt from the validated day number, so the shared source receives a real day.
  if (auto l = shared().localityAt(coordinates, sharedDate(n))) return Locality(std::move(*l));
  return std::nullopt;
}

OfficialLookup OfficialTimetableSource::lookup(const Coordinates& coordinates, const DateComponents& on,
                                               const std::optional<LocalityId>& localityId) const {
  const int64_t n = dayNumber(on);
  // With a locality id the point is passed on unchecked, even if it is NaN, because the id alone
  // picks the row.
  if (!localityId && !onGlobe(coordinates)) throw OfficialLookupError::invalidCoordinates(coordinates);
  std::optional<std::string_view> id;
  // This view borrows the caller's string, which outlives the call below.
  if (localityId) id = localityId->rawValue;
  mirvex::OfficialLookup found = shared().lookup(coordinates, sharedDate(n), id);
  if (auto* row = std::get_if<mirvex::OfficialRow>(&found)) {
    // Read in its own statement because the next line moves the row away, and the order in which
    // arguments are evaluated is not fixed.
    OfficialRow::Provenance provenance = provenanceOf(*row);
    return OfficialLookup::published(OfficialRow(std::move(*row), authority(), revision(), n, std::move(provenance)));
  }
  if (auto* noRow = std::get_if<mirvex::NoRow>(&found)) return OfficialLookup::noRow(Locality(std::move(noRow->locality)));
  return OfficialLookup::noLocality();
}

}  // namespace mirvex::ext
