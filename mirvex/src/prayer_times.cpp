#include "mirvex/src/prayer_times.h"

#include <cmath>
#include <ostream>

#include "core/errors.h"
#include "mirvex/src/data/london_times.h"
#include "mirvex/src/enum_names.h"
#include "mirvex/src/internal/app_clock.h"
#include "mirvex/src/internal/number_text.h"
#include "mirvex/src/malaysia/malaysia_official_source.h"
#include "mirvex/src/malaysia/malaysia_zones.h"

namespace mirvex {

using core::DateTime;
using core::Duration;

namespace {

constexpr std::string_view kPrayers[] = {"none", "fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
constexpr std::string_view kSources[] = {"calculated", "calculatedNoRow", "calculatedNoZone", "official"};

DayTimes calculate(const Coordinates& coordinates, const DateTime& date,
                   const CalculationParameters& parameters) {
  if (!(std::fabs(coordinates.latitude) <= 90)) {
    throw core::ArgumentError("must be a number between -90 and 90", "latitude",
                              numberText(coordinates.latitude));
  }
  auto times = DayTimes::compute(coordinates, date, parameters);
  if (!times) {
    switch (parameters.polarCircleResolution) {
      case PolarCircleResolution::aqrabBalad:
        if (auto t = nearestLatitude<AppClock>(coordinates, date, dayRulesOf(parameters))) times = dayTimesOf(*t);
        break;
      case PolarCircleResolution::aqrabYaum:
        if (auto t = nearestDay<AppClock>(coordinates, date, dayRulesOf(parameters))) times = dayTimesOf(*t);
        break;
      case PolarCircleResolution::unresolved:
        break;
    }
  }
  if (!times) {
    throw core::ArgumentError(
        "Prayer times cannot be computed at latitude " + numberText(coordinates.latitude) + ", longitude " +
        numberText(coordinates.longitude) + " on " + DateComponents::from(date).toString());
  }
  return *times;
}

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

PrayerTimes::Resolved PrayerTimes::resolve(const Coordinates& coordinates, const DateComponents& date,
                                           const CalculationParameters& parameters) {
  const DateTime instant = CalendarUtil::resolveTimeByDateComponents(date);
  const DateComponents day = DateComponents::from(instant);
  switch (parameters.method) {
    case CalculationMethod::unified_london_times:
      return {Origin::londonLookup, londonDay(day, parameters), std::nullopt};
    case CalculationMethod::malaysia_official: {
      // The calculated fallbacks take the parameters as given (normally the method's preset).
      OfficialLookup found = malaysiaOfficialSource().lookup(coordinates, day, std::nullopt);
      if (auto* row = std::get_if<OfficialRow>(&found)) {
        malaysiaDayFromRow(*row, std::nullopt);  // refuses an unknown zone or a missing column
        DayTimes times = assembleOfficialDay(*row, parameters, parameters.adjustments);
        return {Origin::malaysiaOfficial, times, std::move(*row)};
      }
      if (auto* noRow = std::get_if<NoRow>(&found)) {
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

PrayerTimes::PrayerTimes(const Coordinates& coordinates, const DateComponents& date,
                         const CalculationParameters& parameters, std::optional<Duration> utcOffset)
    : PrayerTimes(resolve(coordinates, date, parameters), utcOffset) {}

PrayerTimes PrayerTimes::utc(const Coordinates& coordinates, const DateComponents& date,
                             const CalculationParameters& parameters) {
  return PrayerTimes(coordinates, date, parameters, Duration::zero());
}

PrayerTimes PrayerTimes::official(const OfficialRow& row, const PrayerAdjustments& adjustments,
                                  const CalculationParameters& parameters) {
  return PrayerTimes(Resolved{Origin::fromRow, assembleOfficialDay(row, parameters, adjustments), row},
                     std::nullopt);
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

Prayer PrayerTimes::currentPrayerByDateTime(const DateTime& t) const {
  int64_t ms = t.millisecondsSinceEpoch();
  if (ms >= times_.isha.millisecondsSinceEpoch()) return Prayer::isha;
  if (ms >= times_.maghrib.millisecondsSinceEpoch()) return Prayer::maghrib;
  if (ms >= times_.asr.millisecondsSinceEpoch()) return Prayer::asr;
  if (ms >= times_.dhuhr.millisecondsSinceEpoch()) return Prayer::dhuhr;
  if (ms >= times_.sunrise.millisecondsSinceEpoch()) return Prayer::sunrise;
  if (ms >= times_.fajr.millisecondsSinceEpoch()) return Prayer::fajr;
  return Prayer::none;
}

Prayer PrayerTimes::nextPrayerByDateTime(const DateTime& t) const {
  int64_t ms = t.millisecondsSinceEpoch();
  if (ms >= times_.isha.millisecondsSinceEpoch()) return Prayer::none;
  if (ms >= times_.maghrib.millisecondsSinceEpoch()) return Prayer::isha;
  if (ms >= times_.asr.millisecondsSinceEpoch()) return Prayer::maghrib;
  if (ms >= times_.dhuhr.millisecondsSinceEpoch()) return Prayer::asr;
  if (ms >= times_.sunrise.millisecondsSinceEpoch()) return Prayer::dhuhr;
  if (ms >= times_.fajr.millisecondsSinceEpoch()) return Prayer::sunrise;
  return Prayer::fajr;
}

}  // namespace mirvex
