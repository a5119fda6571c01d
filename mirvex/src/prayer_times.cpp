/*
 * Builds the six times of one day from a lookup table, an official row or calculation, and answers
 * which prayer is current or next. The constructors first resolve the day into times, an origin
 * and perhaps a row, then put every time through present, which settles whether it is shown in
 * local time or at an offset. The query methods read only those presented times. withNight and
 * shiftedDays work on a copy and leave the object as it was.
 */
#include "mirvex/src/prayer_times.h"

#include <array>
#include <cmath>
#include <ostream>

#include "core/errors.h"
#include "mirvex/src/app_clock.h"
#include "mirvex/src/data/london_times.h"
#include "mirvex/src/enum_names.h"
#include "mirvex/src/internal/day_engine.h"
#include "mirvex/src/internal/number_text.h"
#include "mirvex/src/malaysia/malaysia_official_source.h"
#include "mirvex/src/malaysia/malaysia_zones.h"

namespace mirvex {

using core::DateTime;
using core::Duration;

namespace {

constexpr std::string_view kPrayers[] = {"none", "fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
constexpr std::string_view kSources[] = {"calculated", "calculatedNoRow", "calculatedNoZone", "official"};

// Tries the ordinary computation first and the polar fallback only when that gives nothing. If
// neither yields a day it throws, so the caller never receives a partial one.
DayTimes calculate(const Coordinates& coordinates, const DateTime& date,
                   const CalculationParameters& parameters) {
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // as well.
  if (!(std::fabs(coordinates.latitude) <= 90)) {
    throw core::ArgumentError("must be a number between -90 and 90", "latitude",
                              numberText(coordinates.latitude));
  }
  auto times = DayTimes::compute(coordinates, date, parameters);
  if (!times) {
    auto t =
        polarFallback<AppClock>(parameters.polarCircleResolution, coordinates, date, dayRulesOf(parameters));
    if (t) times = dayTimesOf(*t);
  }
  if (!times) {
    throw core::ArgumentError(
        "Prayer times cannot be computed at latitude " + numberText(coordinates.latitude) + ", longitude " +
        numberText(coordinates.longitude) + " on " + DateComponents::from(date).toString());
  }
  return *times;
}

// The times in whole milliseconds, as the app compares them.
std::array<int64_t, 6> millisecondsOf(const DayTimes& t) {
  return {t.fajr.millisecondsSinceEpoch(),    t.sunrise.millisecondsSinceEpoch(),
          t.dhuhr.millisecondsSinceEpoch(),   t.asr.millisecondsSinceEpoch(),
          t.maghrib.millisecondsSinceEpoch(), t.isha.millisecondsSinceEpoch()};
}

// Without an offset the instant stays the same and only its presentation becomes local. With one,
// the instant itself is moved and marked UTC, so that its UTC fields read as the clock at that
// offset: 04:30 UTC with +8 hours becomes 12:30 UTC.
DateTime present(const DateTime& t, const std::optional<Duration>& offset) {
  if (!offset) return t.toLocal();
  return (t + *offset).toUtc();
}

}  // namespace

MIRVEX_ENUM_TEXT(Prayer, kPrayers)
MIRVEX_ENUM_TEXT(PrayerTimesSource, kSources)

struct PrayerTimes::Resolved {
  Origin origin;
  DayTimes times;
  std::optional<OfficialRow> row;
};

// Picks the source by method and records in the origin which path was taken. Only the official
// path with a row found fills the row; the others leave it absent.
PrayerTimes::Resolved PrayerTimes::resolve(const Coordinates& coordinates, const DateComponents& date,
                                           const CalculationParameters& parameters) {
  const DateTime instant = CalendarUtil::resolveTimeByDateComponents(date);
  // The calendar day of the instant (the date rolled over), which only the tables read.
  switch (parameters.method) {
    case CalculationMethod::unified_london_times:
      return {Origin::londonLookup, londonDay(DateComponents::from(instant), parameters), std::nullopt};
    case CalculationMethod::malaysia_official: {
      const DateComponents day = DateComponents::from(instant);
      // The calculated fallbacks take the parameters as given (normally the method's preset).
      OfficialLookup found = malaysiaOfficialSource().lookup(coordinates, day, std::nullopt);
      if (auto* row = std::get_if<OfficialRow>(&found)) {
        // Called only for its checks; the result is dropped.
        malaysiaDayFromRow(*row, std::nullopt);  // refuses an unknown zone or a missing column
        DayTimes times = assembleOfficialDay(*row, parameters, parameters.adjustments);
        // The times are assembled before this line because the move leaves the row's contents
        // unspecified.
        return {Origin::malaysiaOfficial, times, std::move(*row)};
      }
      if (auto* noRow = std::get_if<NoRow>(&found)) {
        // A missing row falls back to calculation only for a zone the map knows. An unknown zone
        // id is an error, not a calculated day.
        if (!MalaysiaZones::zone(noRow->locality.id())) {
          throw core::StateError("unknown Malaysian zone " + noRow->locality.id());
        }
        return {Origin::malaysiaNoRow, calculate(coordinates, instant, parameters), std::nullopt};
      }
      return {Origin::malaysiaNoZone, calculate(coordinates, instant, parameters), std::nullopt};
    }
    default:
      return {Origin::calculated, calculate(coordinates, instant, parameters), std::nullopt};
  }
}

PrayerTimes::PrayerTimes(Resolved&& resolved, std::optional<Duration> offset)
    : times_{present(resolved.times.fajr, offset),    present(resolved.times.sunrise, offset),
             present(resolved.times.dhuhr, offset),   present(resolved.times.asr, offset),
             present(resolved.times.maghrib, offset), present(resolved.times.isha, offset)},
      origin_(resolved.origin),
      row_(std::move(resolved.row)),
      offset_(offset) {}

// resolve finishes before any member is set, so an exception from it leaves no object behind.
PrayerTimes::PrayerTimes(const Coordinates& coordinates, const DateComponents& date,
                         const CalculationParameters& parameters, std::optional<Duration> utcOffset)
    : PrayerTimes(resolve(coordinates, date, parameters), utcOffset) {}

// A zero offset is not the same as none: zero leaves the instants unmoved and marks them UTC,
// while an absent offset gives local time.
PrayerTimes PrayerTimes::utc(const Coordinates& coordinates, const DateComponents& date,
                             const CalculationParameters& parameters) {
  return PrayerTimes(coordinates, date, parameters, Duration::zero());
}

// Does no lookup: the caller supplies the row, which is copied into the result, and the
// adjustments, which resolve would take from the parameters. The times come out local because no
// offset is passed.
PrayerTimes PrayerTimes::official(const OfficialRow& row, const PrayerAdjustments& adjustments,
                                  const CalculationParameters& parameters) {
  return PrayerTimes(Resolved{Origin::fromRow, assembleOfficialDay(row, parameters, adjustments), row},
                     std::nullopt);
}

PrayerTimes PrayerTimes::withNight(const DateTime& fajr, const DateTime& isha) const {
  PrayerTimes day = *this;
  // Matches the two new times to the UTC or local form of the existing ones. It does not apply
  // offset_ to them.
  auto as = [&](const DateTime& t) { return times_.fajr.isUtc() ? t.toUtc() : t.toLocal(); };
  day.times_.fajr = as(fajr);
  day.times_.isha = as(isha);
  return day;
}

// Only the times move; the origin, row and offset remain those of the original day.
PrayerTimes PrayerTimes::shiftedDays(int n) const {
  PrayerTimes day = *this;
  day.times_ = times_.shifted(n);
  return day;
}

std::optional<DateTime> PrayerTimes::timeForPrayer(Prayer prayer) const {
  switch (prayer) {
    case Prayer::fajr:
      return times_.fajr;
    case Prayer::sunrise:
      return times_.sunrise;
    case Prayer::dhuhr:
      return times_.dhuhr;
    case Prayer::asr:
      return times_.asr;
    case Prayer::maghrib:
      return times_.maghrib;
    case Prayer::isha:
      return times_.isha;
    case Prayer::none:
      break;
  }
  return std::nullopt;
}

// The count of times begun doubles as the enum value, so Prayer has to number none as 0 and fajr
// to isha as 1 to 6, in the order of millisecondsOf. Between dhuhr and asr three have begun, which
// gives dhuhr; before fajr the count is 0, which gives none. With a non-zero offset times_ holds
// moved instants, and t is compared with those.
Prayer PrayerTimes::currentPrayerByDateTime(const DateTime& t) const {
  return static_cast<Prayer>(prayersBegun(millisecondsOf(times_), t.millisecondsSinceEpoch()));
}

Prayer PrayerTimes::nextPrayerByDateTime(const DateTime& t) const {
  int begun = prayersBegun(millisecondsOf(times_), t.millisecondsSinceEpoch());
  // After isha nothing is left in this day, and begun + 1 would be 7, past the last prayer. With
  // none begun the answer is fajr (1), with two it is dhuhr (3).
  return begun == 6 ? Prayer::none : static_cast<Prayer>(begun + 1);
}

}  // namespace mirvex
