/*
 * Names, ranks and times the Islamic events, and holds two fixed tables: dates that override an
 * event's own, and eclipses. An id is the index into a constant table of names and ranks. An
 * observance is a span that includes its start and excludes its end, and statusAt places an
 * instant before, in or after it. The override and eclipse tables are built on first use and never
 * freed, so a reference to the eclipses stays valid until the program ends. Nights and override
 * dates are local times, while eclipses are UTC instants.
 */
#include "tessarin/services/islamic_events/islamic_event.h"

#include <array>
#include <unordered_map>

#include "core/civil.h"
#include "core/errors.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

namespace {

struct IdRow {
  std::string_view name;
  int rank;
};

// The position of a row must equal indexOf of its id, because both lookups below index straight
// into the array; two swapped rows would swap the names and ranks of their events. One row too
// many does not compile, but a missing one leaves an empty name with rank 0 at the end, the rank
// the two Eids share.
constexpr std::array<IdRow, kIslamicEventIdCount> kIds{{
    {"islamicNewYear", 4},
    {"tasua", 5},
    {"ashura", 4},
    {"israAndMiraj", 4},
    {"sightingNight", 5},
    {"ramadanBegins", 1},
    {"battleOfBadr", 7},
    {"conquestOfMakkah", 7},
    {"lastTenNights", 2},
    {"eidAlFitr", 0},
    {"dhulHijjahFirstTen", 6},
    {"dayOfArafah", 8},
    {"eidAlAdha", 0},
    {"whiteDay", 9},
    {"solarEclipse", 3},
    {"lunarEclipse", 3},
}};

}  // namespace

std::string_view name(IslamicEventId id) { return kIds[size_t(indexOf(id))].name; }

// Ranks are not unique: both Eids have 0 and both eclipses 3, so an order by rank alone leaves
// such events tied.
int displayRank(IslamicEventId id) { return kIds[size_t(indexOf(id))].rank; }

IslamicEventObservance::IslamicEventObservance(core::DateTime start, core::DateTime endExclusive)
    : start_(start), endExclusive_(endExclusive) {
  // An end equal to the start is refused as well as an earlier one, so every observance has at
  // least its start as an ongoing instant.
  if (!endExclusive_.isAfter(start_)) {
    throw core::ArgumentError("must be after the observance start", "endExclusive", endExclusive_.toIso8601String());
  }
}

// Runs from the local midnight of the date to one calendar day later. That end is excluded, so the
// next midnight already belongs to the following day.
IslamicEventObservance IslamicEventObservance::civilDay(const core::DateTime& date) {
  core::DateTime day = localMidnightOf(date);
  return IslamicEventObservance(day, addCalendarDays(day, 1));
}

// Runs from 18:00 on the date to 05:00 on the next: for 18 February, until 05:00 on the 19th. The
// year, month and day are taken as `date` holds them, without converting it to local time first.
// On the last day of a month the day passed is one too high, 32 for 31 March, and DateTime::local
// has to carry it into the next month.
IslamicEventObservance IslamicEventObservance::fixedNight(const core::DateTime& date) {
  return IslamicEventObservance(core::DateTime::local(date.year(), date.month(), date.day(), 18),
                                core::DateTime::local(date.year(), date.month(), date.day() + 1, 5));
}

IslamicEventTemporalStatus IslamicEventObservance::statusAt(const core::DateTime& instant) const {
  // The order of the tests matters: once the start is ruled out, the second one needs to look at
  // the end only. For a night from 18:00 to 05:00, 17:59 is future, 18:00 ongoing and 05:00 past.
  if (instant.isBefore(start_)) return IslamicEventTemporalStatus::future;
  if (instant.isBefore(endExclusive_)) return IslamicEventTemporalStatus::ongoing;
  return IslamicEventTemporalStatus::past;
}

int64_t IslamicEvent::daysFrom(const core::DateTime& instant) const {
  // The instant is made local first, so the count starts from the device's day and not from the
  // UTC day: 22:30 UTC on 17 February is already the 18th at UTC+3.
  return calendarDaysUntil(instant.toLocal(), date);
}

int64_t IslamicEvent::relativeDaysFrom(const core::DateTime& instant) const {
  // An event of several days is still ongoing after its first date has passed, and must then read
  // as 0 and not as days gone by. Once it is over, the count goes from its first date again, not
  // from its end.
  return isOngoingAt(instant) ? 0 : daysFrom(instant);
}

bool IslamicEvent::beginsAtMaghrib() const {
  // The list is fixed by id and every other event answers false, including the beginning of
  // Ramadan. A new event that starts at sunset has to be added here.
  return id == IslamicEventId::lastTenNights || id == IslamicEventId::israAndMiraj ||
         id == IslamicEventId::sightingNight;
}

std::string IslamicEvent::toString() const {
  // The first ten characters of the ISO form are the date without the time. An event on 18
  // February 2026 with Hijri day 1, month 9 and year 1447 reads "IslamicEvent(ramadanBegins,
  // 2026-02-18, 1/9/1447)".
  return "IslamicEvent(" + std::string(name(id)) + ", " + date.toIso8601String().substr(0, 10) + ", " +
         std::to_string(hijriDay) + "/" + std::to_string(hijriMonth) + "/" + std::to_string(hijriYear) + ")";
}

std::optional<core::DateTime> overrideFor(int hijriYear, int hijriMonth, IslamicEventId id) {
  // Year, month and id must all match: Ramadan 1447 gives 18 February 2026, while the same id in
  // 1448 gives nullopt and leaves the caller with its own date. The table holds plain year, month
  // and day, so no time zone is fixed when it is built.
  static const auto* table = new std::unordered_map<IslamicEventOverrideKey, core::civil::Ymd>{
      {{1447, 9, IslamicEventId::ramadanBegins}, {2026, 2, 18}},
  };
  auto it = table->find({hijriYear, hijriMonth, id});
  if (it == table->end()) return std::nullopt;
  // A local date: the device's midnight at the time of asking.
  return core::DateTime::local(it->second.year, it->second.month, it->second.day);
}

// The solar eclipses come first and the lunar ones after them, each part in order of time. The
// list as a whole is therefore not sorted, and a search for the next eclipse must look at both
// parts instead of stopping at the first later entry.
const std::vector<Eclipse>& kEclipses() {
  using R = EclipseRegion;
  constexpr auto solar = IslamicEventId::solarEclipse;
  constexpr auto lunar = IslamicEventId::lunarEclipse;
  // The times are UTC, so the calendar day of an eclipse depends on the device: 16:51:58 on 31
  // December 2028 is already 1 January 2029 at UTC+8. The last argument is milliseconds, so 41,
  // 700 means 41.7 seconds.
  auto at = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return core::DateTime::utc(y, mo, d, h, mi, s, ms);
  };
  static const auto* table = new std::vector<Eclipse>{
      {at(2025, 3, 29, 10, 47, 21), solar, {R::africa, R::europe, R::asia}},
      {at(2025, 9, 21, 19, 41, 49), solar, {R::oceania, R::polar}},
      {at(2026, 2, 17, 12, 11, 51), solar, {R::southAmerica, R::africa, R::polar}},
      {at(2026, 8, 12, 17, 45, 51), solar, {R::northAmerica, R::africa, R::europe, R::polar}},
      {at(2027, 2, 6, 15, 59, 32), solar, {R::southAmerica, R::africa, R::polar}},
      {at(2027, 8, 2, 10, 6, 34), solar, {R::africa, R::europe, R::westAsia, R::asia}},
      {at(2028, 1, 26, 15, 7, 43), solar, {R::northAmerica, R::southAmerica, R::europe, R::africa}},
      {at(2028, 7, 22, 2, 55, 23), solar, {R::asia, R::oceania}},
      {at(2029, 1, 14, 17, 12, 31), solar, {R::northAmerica}},
      {at(2029, 6, 12, 4, 4, 56), solar, {R::polar, R::europe, R::northAmerica, R::asia}},
      {at(2029, 7, 11, 15, 36, 2), solar, {R::southAmerica}},
      {at(2029, 12, 5, 15, 2, 40), solar, {R::southAmerica, R::polar}},
      {at(2030, 6, 1, 6, 27, 55), solar, {R::europe, R::africa, R::westAsia, R::asia, R::polar, R::northAmerica}},
      {at(2030, 11, 25, 6, 50, 19), solar, {R::africa, R::asia, R::oceania, R::polar}},
      {at(2031, 5, 21, 7, 14, 45), solar, {R::africa, R::asia, R::oceania}},
      {at(2031, 11, 14, 21, 6, 12), solar, {R::oceania, R::northAmerica, R::southAmerica}},
      {at(2032, 5, 9, 13, 25, 23), solar, {R::southAmerica, R::africa}},
      {at(2032, 11, 3, 5, 32, 53), solar, {R::asia}},
      {at(2033, 3, 30, 18, 1, 16), solar, {R::northAmerica, R::asia}},
      {at(2033, 9, 23, 13, 53, 11), solar, {R::southAmerica, R::polar}},
      {at(2034, 3, 20, 10, 17, 25), solar, {R::africa, R::europe, R::westAsia, R::asia}},
      {at(2034, 9, 12, 16, 18, 7), solar, {R::northAmerica, R::southAmerica}},
      {at(2035, 3, 9, 23, 4, 33), solar, {R::oceania, R::northAmerica, R::polar}},
      {at(2035, 9, 2, 1, 55, 25), solar, {R::asia, R::oceania}},
      {at(2036, 2, 27, 4, 45, 27), solar, {R::polar, R::oceania}},
      {at(2036, 7, 23, 10, 30, 44), solar, {R::atlantic}},
      {at(2036, 8, 21, 17, 24, 23), solar, {R::northAmerica, R::polar, R::europe, R::africa}},
      {at(2025, 3, 14, 6, 58, 41, 700), lunar, {R::oceania, R::northAmerica, R::southAmerica, R::europe, R::africa}},
      {at(2025, 9, 7, 18, 11, 43, 100), lunar, {R::europe, R::africa, R::asia, R::oceania}},
      {at(2026, 3, 3, 11, 33, 37), lunar, {R::asia, R::oceania, R::northAmerica, R::southAmerica}},
      {at(2026, 8, 28, 4, 12, 49), lunar, {R::oceania, R::northAmerica, R::southAmerica, R::europe, R::africa}},
      {at(2028, 1, 12, 4, 12, 56, 700), lunar, {R::northAmerica, R::southAmerica, R::europe, R::africa}},
      {at(2028, 7, 6, 18, 19, 40, 500), lunar, {R::europe, R::africa, R::asia, R::oceania}},
      {at(2028, 12, 31, 16, 51, 58, 200), lunar, {R::europe, R::africa, R::asia, R::oceania}},
      {at(2029, 6, 26, 3, 22, 5, 300), lunar, {R::northAmerica, R::southAmerica, R::europe, R::africa, R::westAsia}},
      {at(2029, 12, 20, 22, 41, 54, 300), lunar, {R::northAmerica, R::southAmerica, R::europe, R::africa, R::asia}},
      {at(2030, 6, 15, 18, 33, 13, 700), lunar, {R::europe, R::africa, R::asia, R::oceania}},
      {at(2032, 4, 25, 15, 13, 31, 500), lunar, {R::africa, R::asia, R::oceania}},
      {at(2032, 10, 18, 19, 2, 20, 800), lunar, {R::africa, R::europe, R::asia, R::oceania}},
      {at(2033, 4, 14, 19, 12, 31, 600), lunar, {R::europe, R::africa, R::asia, R::oceania}},
      {at(2033, 10, 8, 10, 55, 2, 500), lunar, {R::asia, R::oceania, R::northAmerica, R::southAmerica}},
      {at(2034, 9, 28, 2, 46, 16), lunar, {R::northAmerica, R::southAmerica, R::europe, R::africa}},
      {at(2035, 8, 19, 1, 10, 53, 900), lunar, {R::northAmerica, R::southAmerica, R::europe, R::africa, R::westAsia}},
      {at(2036, 2, 11, 22, 11, 44, 500), lunar,
       {R::northAmerica, R::southAmerica, R::europe, R::africa, R::asia, R::oceania}},
      {at(2036, 8, 7, 2, 51, 10, 300), lunar, {R::northAmerica, R::southAmerica, R::europe, R::africa, R::westAsia}},
  };
  return *table;
}

}  // namespace tessarin
