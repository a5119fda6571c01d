/*
 * Feeds the shared mirvex summer rule with the app's own day times and adds the Fajr and Isha
 * deltas it returns to a day's parameters. adjusted() checks method and latitude, then calls
 * shift(), which takes the year's windows through a process-wide cache and measures the day
 * against them. window() asks the rule directly, without that cache.
 */
#include "tessarin/backend/prayer/diyanet_summer_rule.h"

#include "core/civil.h"
#include "core/duration.h"
#include "mirvex/src/prayer_times.h"
#include "tessarin/backend/prayer/mirvex_engine_options.h"

namespace tessarin {

namespace {

using mirvex::CalculationParameters;
using mirvex::Coordinates;
using Shared = mirvex::DiyanetSummerRule;

// Days pass through the rule as epoch microseconds at UTC midnight: multiplied by this on the way
// in, floor-divided on the way out.
constexpr int64_t kDay = core::Duration::kMicrosPerDay;

// The plain parameters the rule measures against: the day's two angles, middle_of_the_night,
// and the app's engine options.
CalculationParameters baseParameters(double fajrAngle, double ishaAngle) {
  CalculationParameters p(fajrAngle);
  p.ishaAngle = ishaAngle;
  p.highLatitudeRule = mirvex::HighLatitudeRule::middle_of_the_night;
  return MirvexEngineOptions::withZandrelEngineOptions(p);
}

// The app's library day in UTC; a day the library refuses throws through the rule.
Shared::Base baseOf(const Coordinates& coordinates, const CalculationParameters& params) {
  // The callback captures by value because the Base outlives the arguments: window() passes a
  // temporary parameter set.
  return Shared::Base(
      coordinates.latitude, [coordinates, params](int64_t day) -> std::optional<Shared::BaseTimes> {
        // Floor division keeps instants before 1970 on their own day; truncation would put −1
        // microsecond on day 0.
        const auto ymd = core::civil::civilFromDays(core::civil::floorDiv(day, kDay));
        const auto t =
            mirvex::PrayerTimes::utc(coordinates, {static_cast<int>(ymd.year), ymd.month, ymd.day}, params);
        // Filled by position, with sunrise and Maghrib ahead of Fajr and Isha.
        return Shared::BaseTimes{t.sunrise().microsecondsSinceEpoch(), t.maghrib().microsecondsSinceEpoch(),
                                 t.fajr().microsecondsSinceEpoch(), t.isha().microsecondsSinceEpoch()};
      });
}

// Created on first use and shared by all callers until clearCache().
Shared::WindowCache& cache() {
  static Shared::WindowCache c;
  return c;
}

}  // namespace

std::optional<DiyanetSummerRule::Window> DiyanetSummerRule::window(SummerPrayer prayer,
                                                                   const Coordinates& coordinates,
                                                                   int64_t year, double fajrAngle,
                                                                   double ishaAngle) {
  auto base = baseOf(coordinates, baseParameters(fajrAngle, ishaAngle));
  return Shared::window(prayer, year, base);
}

DiyanetSummerRule::Deltas DiyanetSummerRule::shift(const Coordinates& coordinates,
                                                   const mirvex::DateComponents& date, double fajrAngle,
                                                   double ishaAngle) {
  const int64_t day = core::civil::daysFromCivil(date.year, date.month, date.day) * kDay;
  // Taken back from the day number, so the windows belong to the year of the day being measured.
  const int64_t year = core::civil::civilFromDays(core::civil::floorDiv(day, kDay)).year;
  const auto params = baseParameters(fajrAngle, ishaAngle);
  auto base = baseOf(coordinates, params);
  // Windows depend on place, angles and year; without the angles in the key, an 18/17 request
  // could be answered with windows measured for 18/16.
  const Shared::WindowCache::Key key{
      coordinates.latitude, coordinates.longitude, fajrAngle, ishaAngle, params.hourAngleCorrection, year};
  return Shared::deltasOn(cache().windows(key, base), day, base);
}

CalculationParameters DiyanetSummerRule::adjusted(const CalculationParameters& p,
                                                  const Coordinates& coordinates,
                                                  const mirvex::DateComponents& date, int methodNumber) {
  // The first test also protects the dereference of `ishaAngle` below.
  if (!p.ishaAngle || !mirvex::DiyanetSummerRule::appliesTo(methodNumber, coordinates.latitude)) return p;
  const Deltas deltas = shift(coordinates, date, p.fajrAngle, *p.ishaAngle);
  CalculationParameters q = p;
  // Added to what is already there: an adjustment of 2 with a delta of −5 becomes −3.
  q.adjustments.fajr += deltas.fajr;
  q.adjustments.isha += deltas.isha;
  // Has to match baseParameters, since the deltas were measured from times under this rule.
  q.highLatitudeRule = mirvex::HighLatitudeRule::middle_of_the_night;
  return q;
}

size_t DiyanetSummerRule::cachedWindowCount() { return cache().size(); }

void DiyanetSummerRule::clearCache() { cache().clear(); }

}  // namespace tessarin
