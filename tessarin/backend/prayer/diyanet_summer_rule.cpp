#include "tessarin/backend/prayer/diyanet_summer_rule.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/civil.h"
#include "core/duration.h"
#include "mirvex/src/prayer_times.h"
#include "tessarin/backend/prayer/mirvex_engine_options.h"

namespace tessarin {

namespace {

using mirvex::CalculationParameters;
using mirvex::Coordinates;
using Prayer = DiyanetSummerRule::SummerPrayer;
using Ramp = DiyanetSummerRule::Ramp;
using Window = DiyanetSummerRule::Window;

constexpr int64_t kDay = core::Duration::kMicrosPerDay;
constexpr int kSearchDays = 366;
constexpr double kTwilightDepression = 18.0;

// Every movement towards the night: Fajr earlier, Isha later.
int signOf(Prayer p) { return p == Prayer::fajr ? -1 : 1; }

int64_t wholeDays(int64_t from, int64_t to) { return (to - from) / kDay; }
int64_t sameUtcTimeOn(int64_t time, int64_t from, int64_t to) { return time + wholeDays(from, to) * kDay; }
int64_t minutes(double x) { return std::llround(x * 60'000'000.0); }
int64_t dayOf(int64_t year, int64_t month, int64_t day) { return core::civil::daysFromCivil(year, month, day) * kDay; }

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The NOAA solar-position equations, for noon UTC of the day.
double noaaDeclinationAtNoonUtc(int64_t day) {
  const double n = static_cast<double>(wholeDays(dayOf(2000, 1, 1), day));
  const double t = n / 36525.0;
  double l0 = std::fmod(280.46646 + t * (36000.76983 + 0.0003032 * t), 360.0);
  if (l0 < 0) l0 += 360.0;
  const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double c = std::sin(radians(m)) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                   std::sin(radians(2 * m)) * (0.019993 - 0.000101 * t) + std::sin(radians(3 * m)) * 0.000289;
  const double omega = 125.04 - 1934.136 * t;
  const double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(radians(omega));
  const double epsilon =
      23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - 0.001813 * t))) / 60) / 60 + 0.00256 * std::cos(radians(omega));
  return degrees(std::asin(std::sin(radians(epsilon)) * std::sin(radians(lambda))));
}

struct AnchorRow {
  double latitude, fajrMinutesAfterMidnight, ishaMinutesBeforeMidnight;
};
constexpr AnchorRow kAnchors[] = {
    {47.65, 127.3, 139.0}, {48.0, 129.5, 141.7}, {48.14, 131.4, 142.8}, {48.4, 135.1, 145.6}, {48.56, 141.0, 151.0},
};

double column(const AnchorRow& row, Prayer p) {
  return p == Prayer::fajr ? row.fajrMinutesAfterMidnight : row.ishaMinutesBeforeMidnight;
}

// The first of up to 366 days from `start` by `step` days that passes `test`.
std::optional<int64_t> firstDay(int64_t start, int step, const std::function<bool(int64_t)>& test) {
  for (int i = 0; i < kSearchDays; ++i) {
    const int64_t day = start + int64_t{i} * step * kDay;
    if (test(day)) return day;
  }
  return std::nullopt;
}

// The plain calculation the rule measures against, one day at a time, remembered for one call.
class Base {
 public:
  struct Times {
    int64_t sunrise, maghrib, fajr, isha;
  };
  struct Night {
    int64_t start, end;
    int64_t length() const { return end - start; }
  };

  Base(const Coordinates& coordinates, double fajrAngle, double ishaAngle)
      : coordinates_(coordinates), params_(fajrAngle) {
    params_.ishaAngle = ishaAngle;
    params_.highLatitudeRule = mirvex::HighLatitudeRule::middle_of_the_night;
    MirvexEngineOptions::withZandrelEngineOptions(params_);
  }

  const CalculationParameters& params() const { return params_; }
  double latitude() const { return coordinates_.latitude; }

  Times at(int64_t day) {
    if (auto it = cache_.find(day); it != cache_.end()) return it->second;
    const auto ymd = core::civil::civilFromDays(core::civil::floorDiv(day, kDay));
    const auto t = mirvex::PrayerTimes::utc(coordinates_, {static_cast<int>(ymd.year), ymd.month, ymd.day}, params_);
    const Times times{t.sunrise().microsecondsSinceEpoch(), t.maghrib().microsecondsSinceEpoch(),
                      t.fajr().microsecondsSinceEpoch(), t.isha().microsecondsSinceEpoch()};
    cache_.emplace(day, times);
    return times;
  }
  int64_t prayer(Prayer p, int64_t day) {
    const Times t = at(day);
    return p == Prayer::fajr ? t.fajr : t.isha;
  }
  // Fajr's night ends on its day; Isha's begins on its day.
  Night night(Prayer p, int64_t day) {
    if (p == Prayer::fajr) return {at(day - kDay).maghrib, at(day).sunrise};
    return {at(day).maghrib, at(day + kDay).sunrise};
  }

 private:
  Coordinates coordinates_;
  CalculationParameters params_;
  std::unordered_map<int64_t, Times> cache_;
};

std::optional<Ramp> buildSide(Prayer p, int step, int64_t midsummer, Base& base) {
  const int s = signOf(p);
  const double latitude = base.latitude();
  const auto boundary = firstDay(midsummer, step, [&](int64_t d) { return DiyanetSummerRule::twilightEnds(d, latitude); });
  if (!boundary) return std::nullopt;
  const Base::Night night = base.night(p, *boundary);
  const int64_t midpoint = night.start + night.length() / 2;
  const int64_t anchor = midpoint - s * minutes(DiyanetSummerRule::anchorMinutes(p, latitude));
  const int64_t target = anchor - s * minutes(DiyanetSummerRule::kRampMinutes);
  // The first day, going away from summer, on which the prayer is at or beyond the target's
  // clock time on the night's side.
  const auto start = firstDay(*boundary, step, [&](int64_t d) {
    return s * (base.prayer(p, d) - sameUtcTimeOn(target, *boundary, d)) < 1;
  });
  if (!start) return std::nullopt;
  return Ramp{*start, *boundary, base.prayer(p, *start)};
}

double shareOf(Prayer p, const Ramp& ramp, Base& base) {
  const int s = signOf(p);
  const Base::Night night = base.night(p, ramp.endDay);
  const int64_t endValue = sameUtcTimeOn(ramp.startValue, ramp.startDay, ramp.endDay) + s * minutes(DiyanetSummerRule::kRampMinutes);
  const int64_t edge = p == Prayer::fajr ? night.end : night.start;
  return s * static_cast<double>(endValue - edge) / static_cast<double>(night.length());
}

std::optional<Window> buildWindow(Prayer p, int64_t year, Base& base) {
  const int64_t midsummer = dayOf(year, 6, 21);
  const auto spring = buildSide(p, -1, midsummer, base);
  if (!spring) return std::nullopt;
  const auto autumn = buildSide(p, +1, midsummer, base);
  if (!autumn) return std::nullopt;
  return Window{p, *spring, *autumn, shareOf(p, *spring, base), shareOf(p, *autumn, base)};
}

int64_t valueOn(Prayer p, const Ramp& r, int64_t day) {
  // Only ramp days reach here, and a ramp day lies strictly past the start: the span is not 0.
  const double progress = static_cast<double>(std::llabs(wholeDays(r.startDay, day))) /
                          static_cast<double>(std::llabs(wholeDays(r.startDay, r.endDay)));
  return sameUtcTimeOn(r.startValue, r.startDay, day) + minutes(signOf(p) * DiyanetSummerRule::kRampMinutes * progress);
}

int deltaOn(const Window& w, int64_t day, Base& base) {
  const Ramp& spring = w.spring;
  const Ramp& autumn = w.autumn;
  if (!(day > spring.startDay && day < autumn.startDay)) return 0;  // normal phase
  int64_t wanted;
  if (day > spring.endDay && day < autumn.endDay) {
    const double x = w.springShare + (w.autumnShare - w.springShare) *
                                         static_cast<double>(wholeDays(spring.endDay, day)) /
                                         static_cast<double>(wholeDays(spring.endDay, autumn.endDay));
    const Base::Night night = base.night(w.prayer, day);
    const int64_t part = std::llround(x * static_cast<double>(night.length()));
    wanted = w.prayer == Prayer::fajr ? night.end - part : night.start + part;
  } else {
    wanted = valueOn(w.prayer, day > spring.endDay ? autumn : spring, day);
  }
  return static_cast<int>(std::lround(static_cast<double>(wanted - base.prayer(w.prayer, day)) / 60'000'000.0));
}

using WindowKey = std::tuple<double, double, double, double, mirvex::HourAngleCorrection, int64_t>;
using WindowPair = std::pair<std::optional<Window>, std::optional<Window>>;

struct WindowCache {
  std::mutex mutex;
  std::map<WindowKey, WindowPair> windows;
};
WindowCache& cache() {
  static WindowCache c;
  return c;
}

}  // namespace

double DiyanetSummerRule::anchorMinutes(SummerPrayer prayer, double latitude) {
  const auto& first = kAnchors[0];
  const auto& last = kAnchors[std::size(kAnchors) - 1];
  if (latitude <= first.latitude) return column(first, prayer);
  if (latitude >= last.latitude) return column(last, prayer);
  for (size_t i = 1; i < std::size(kAnchors); ++i) {
    const auto& hi = kAnchors[i];
    if (hi.latitude < latitude) continue;
    const auto& lo = kAnchors[i - 1];
    const double f = (latitude - lo.latitude) / (hi.latitude - lo.latitude);
    return column(lo, prayer) + (column(hi, prayer) - column(lo, prayer)) * f;
  }
  return column(last, prayer);
}

bool DiyanetSummerRule::twilightEnds(int64_t day, double latitude) {
  return 90.0 - latitude - noaaDeclinationAtNoonUtc(day) >= kTwilightDepression;
}

std::optional<Window> DiyanetSummerRule::window(SummerPrayer prayer, const Coordinates& coordinates, int64_t year,
                                                double fajrAngle, double ishaAngle) {
  Base base(coordinates, fajrAngle, ishaAngle);
  return buildWindow(prayer, year, base);
}

DiyanetSummerRule::Deltas DiyanetSummerRule::shift(const Coordinates& coordinates, const mirvex::DateComponents& date,
                                                   double fajrAngle, double ishaAngle) {
  const int64_t day = dayOf(date.year, date.month, date.day);
  const int64_t year = core::civil::civilFromDays(core::civil::floorDiv(day, kDay)).year;
  Base base(coordinates, fajrAngle, ishaAngle);
  const WindowKey key{coordinates.latitude, coordinates.longitude, fajrAngle, ishaAngle,
                      base.params().hourAngleCorrection, year};

  auto& c = cache();
  std::optional<WindowPair> pair;
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.windows.find(key); it != c.windows.end()) pair = it->second;
  }
  if (!pair) {
    pair = WindowPair{buildWindow(SummerPrayer::fajr, year, base), buildWindow(SummerPrayer::isha, year, base)};
    std::lock_guard lock(c.mutex);
    if (!c.windows.contains(key)) {
      if (c.windows.size() >= kMaxCachedWindows) c.windows.clear();
      c.windows.emplace(key, *pair);
    }
  }
  return Deltas{pair->first ? deltaOn(*pair->first, day, base) : 0, pair->second ? deltaOn(*pair->second, day, base) : 0};
}

CalculationParameters DiyanetSummerRule::adjusted(const CalculationParameters& p, const Coordinates& coordinates,
                                                  const mirvex::DateComponents& date, int methodNumber) {
  const double latitude = coordinates.latitude;
  if (!p.ishaAngle || methodNumber != kMethodNumber || !(latitude >= kMinLatitude && latitude <= kMaxLatitude)) return p;
  const Deltas deltas = shift(coordinates, date, p.fajrAngle, *p.ishaAngle);
  CalculationParameters q = p;
  q.adjustments.fajr += deltas.fajr;
  q.adjustments.isha += deltas.isha;
  q.highLatitudeRule = mirvex::HighLatitudeRule::middle_of_the_night;
  return q;
}

size_t DiyanetSummerRule::cachedWindowCount() {
  std::lock_guard lock(cache().mutex);
  return cache().windows.size();
}

void DiyanetSummerRule::clearCache() {
  std::lock_guard lock(cache().mutex);
  cache().windows.clear();
}

}  // namespace tessarin
