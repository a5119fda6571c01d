/*
 * Works out by how many minutes a day's Fajr and Isha move under the summer rule, by feeding the
 * library's rule with plain prayer days. A Solar holds one place with its angles, and a Base that
 * gets a day's times through a callback. For a date, deltas finds the day number and its year,
 * fetches that year's windows from a cache shared by the whole process, and measures the day
 * against them. Place, angles and year form the cache key, so requests that agree in these reuse
 * one entry.
 */
#include "ios/Shared/diyanet_summer_rule.h"

#include <cmath>

#include "core/civil.h"
#include "core/duration.h"
#include "mirvex/src/ext/prayer_times.h"

namespace ios {

namespace {

using Shared = mirvex::DiyanetSummerRule;
using mirvex::ext::CalculationParameters;
using mirvex::ext::DateComponents;

constexpr int64_t kDay = core::Duration::kMicrosPerDay;

// The singlePass correction chosen here is also written into the cache key in deltas; change the
// two together, or cached windows will be filed under a correction they were not computed with.
CalculationParameters plainParameters(double fajrAngle, double ishaAngle) {
  auto p = mirvex::ext::params(mirvex::ext::CalculationMethod::other);
  p.fajrAngle = fajrAngle;
  p.ishaAngle = ishaAngle;
  p.highLatitudeRule = mirvex::ext::HighLatitudeRule::middleOfTheNight;
  p.polarCircleResolution = mirvex::ext::PolarCircleResolution::unresolved;
  p.hourAngleCorrection = mirvex::ext::HourAngleCorrection::singlePass;
  return p;
}

int64_t micros(double seconds) { return std::llround(seconds * 1e6); }

Shared::WindowCache& cache() {
  static Shared::WindowCache c;
  return c;
}

}  // namespace

DiyanetSummerRule::Solar::Solar(double latitude, double longitude, double fajrAngle, double ishaAngle)
    : latitude_(latitude),
      longitude_(longitude),
      fajrAngle_(fajrAngle),
      ishaAngle_(ishaAngle),
      base_(latitude,
            [coordinates = mirvex::ext::Coordinates{latitude, longitude},
             parameters =
                 plainParameters(fajrAngle, ishaAngle)](int64_t day) -> std::optional<Shared::BaseTimes> {
              // The day arrives in microseconds. Rounding down matters before 1970: one hour
              // before the epoch is day -1, 1969-12-31, where plain division would give day 0.
              const auto ymd = core::civil::civilFromDays(core::civil::floorDiv(day, kDay));
              const auto t = mirvex::ext::PrayerTimes::init(
                  coordinates, DateComponents(ymd.year, ymd.month, ymd.day), parameters);
              if (!t) return std::nullopt;
              return Shared::BaseTimes{micros(t->sunrise()), micros(t->maghrib()), micros(t->fajr()),
                                       micros(t->isha())};
            }) {}

DiyanetSummerRule::Deltas DiyanetSummerRule::deltas(Solar& solar, const DateComponents& date) {
  DateComponents whole(date.year.value_or(2000), date.month.value_or(1), date.day.value_or(1));
  const auto midnight = mirvex::ext::instantOf(whole);
  const int64_t days =
      midnight ? int64_t(std::floor(*midnight / 86400.0)) : core::civil::daysFromCivil(2000, 1, 1);
  const int64_t day = days * kDay;
  // Taken from the resolved day and not from the given date, so that the 2000-01-01 fallback is
  // also cached under 2000.
  const int64_t year = core::civil::civilFromDays(days).year;
  const Shared::WindowCache::Key key{solar.latitude(),
                                     solar.longitude(),
                                     solar.fajrAngle(),
                                     solar.ishaAngle(),
                                     mirvex::HourAngleCorrection::singlePass,
                                     year};
  const auto d = Shared::deltasOn(cache().windows(key, solar.base()), day, solar.base());
  return Deltas{d.fajr, d.isha};
}

size_t DiyanetSummerRule::cachedWindowCount() { return cache().size(); }

void DiyanetSummerRule::clearCache() { cache().clear(); }

}  // namespace ios
