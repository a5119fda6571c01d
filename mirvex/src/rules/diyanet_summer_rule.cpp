/*
 * Works out how many minutes to move Fajr and Isha on a day around midsummer. For each prayer,
 * searches outwards from 21 June find a boundary day and a ramp start on the spring and autumn
 * sides, and the prayer's value at each boundary becomes a share of the night. A day is then
 * placed in the normal phase, a ramp or the stretch between the boundaries, and the wanted time is
 * compared with the plain one. Base remembers plain days for one request, while WindowCache keeps
 * finished windows across requests.
 */
#include "mirvex/src/rules/diyanet_summer_rule.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>

#include "core/civil.h"
#include "core/duration.h"

namespace mirvex {

namespace {

using Prayer = DiyanetSummerRule::SummerPrayer;
using Ramp = DiyanetSummerRule::Ramp;
using Window = DiyanetSummerRule::Window;
using Base = DiyanetSummerRule::Base;

constexpr int64_t kDay = core::Duration::kMicrosPerDay;
constexpr int kSearchDays = 366;
constexpr double kTwilightDepression = 18.0;

// Every movement towards the night: Fajr earlier, Isha later.
int signOf(Prayer p) { return p == Prayer::fajr ? -1 : 1; }

// Both arguments must be midnight-UTC days, so the division is exact and the result is negative
// when `to` is earlier.
int64_t wholeDays(int64_t from, int64_t to) { return (to - from) / kDay; }
// Moves an instant by whole 24-hour days, keeping its UTC clock time, so times of different days
// can be compared.
int64_t sameUtcTimeOn(int64_t time, int64_t from, int64_t to) { return time + wholeDays(from, to) * kDay; }
// Turns minutes into whole microseconds: 127.3 becomes 7,638,000,000.
int64_t minutes(double x) { return std::llround(x * 60'000'000.0); }
int64_t dayOf(int64_t year, int64_t month, int64_t day) {
  return core::civil::daysFromCivil(year, month, day) * kDay;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The NOAA solar-position equations, for noon UTC of the day.
double noaaDeclinationAtNoonUtc(int64_t day) {
  // Counts from noon on 1 January 2000, the J2000 epoch; as the wanted day is also taken at noon,
  // the count is a whole number.
  const double n = static_cast<double>(wholeDays(dayOf(2000, 1, 1), day));
  const double t = n / 36525.0;
  double l0 = std::fmod(280.46646 + t * (36000.76983 + 0.0003032 * t), 360.0);
  // fmod keeps the sign of its argument, so days well before 2000 can give a negative angle.
  if (l0 < 0) l0 += 360.0;
  const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double c = std::sin(radians(m)) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                   std::sin(radians(2 * m)) * (0.019993 - 0.000101 * t) + std::sin(radians(3 * m)) * 0.000289;
  const double omega = 125.04 - 1934.136 * t;
  const double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(radians(omega));
  const double epsilon = 23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - 0.001813 * t))) / 60) / 60 +
                         0.00256 * std::cos(radians(omega));
  return degrees(std::asin(std::sin(radians(epsilon)) * std::sin(radians(lambda))));
}

struct AnchorRow {
  double latitude, fajrMinutesAfterMidnight, ishaMinutesBeforeMidnight;
};
// Rows must stay in ascending latitude: anchorMinutes takes the first and last as its limits and
// searches upwards between them.
constexpr AnchorRow kAnchors[] = {
    {47.65, 127.3, 139.0}, {48.0, 129.5, 141.7},  {48.14, 131.4, 142.8},
    {48.4, 135.1, 145.6},  {48.56, 141.0, 151.0},
};

double column(const AnchorRow& row, Prayer p) {
  return p == Prayer::fajr ? row.fajrMinutesAfterMidnight : row.ishaMinutesBeforeMidnight;
}

// The first of up to 366 days from `start` by `step` days that passes `test`.
template <class Test>
std::optional<int64_t> firstDay(int64_t start, int step, const Test& test) {
  // The start day itself is tested first, so the result can be `start`; step is -1 towards spring
  // and +1 towards autumn.
  for (int i = 0; i < kSearchDays; ++i) {
    const int64_t day = start + int64_t{i} * step * kDay;
    if (test(day)) return day;
  }
  return std::nullopt;
}

std::optional<int64_t> prayerOn(Prayer p, int64_t day, Base& base) {
  const auto t = base.at(day);
  if (!t) return std::nullopt;
  return p == Prayer::fajr ? t->fajr : t->isha;
}

struct Night {
  int64_t start, end;
  int64_t length() const { return end - start; }
};
// Fajr's night ends on its day; Isha's begins on its day.
std::optional<Night> nightOf(Prayer p, int64_t day, Base& base) {
  const auto before = base.at(p == Prayer::fajr ? day - kDay : day);
  const auto after = base.at(p == Prayer::fajr ? day : day + kDay);
  if (!before || !after) return std::nullopt;
  return Night{before->maghrib, after->sunrise};
}

// Finds the boundary first, then sets the target from that night: for Fajr the anchor lies after
// the night's midpoint and the target 20 minutes later still; for Isha both lie before it. Ramping
// 20 minutes from the start value therefore ends near the anchor.
std::optional<Ramp> buildSide(Prayer p, int step, int64_t midsummer, Base& base) {
  const int s = signOf(p);
  const double latitude = base.latitude();
  // Below about 48.5° the test already holds on 21 June, so both sides get midsummer as their
  // boundary and no days lie between them.
  const auto boundary =
      firstDay(midsummer, step, [&](int64_t d) { return DiyanetSummerRule::twilightEnds(d, latitude); });
  if (!boundary) return std::nullopt;
  const auto night = nightOf(p, *boundary, base);
  if (!night) return std::nullopt;
  const int64_t midpoint = night->start + night->length() / 2;
  const int64_t anchor = midpoint - s * minutes(DiyanetSummerRule::anchorMinutes(p, latitude));
  const int64_t target = anchor - s * minutes(DiyanetSummerRule::kRampMinutes);
  // The first day, going away from summer, on which the prayer is at or beyond the target's
  // clock time on the night's side; days without times are passed over.
  const auto start = firstDay(*boundary, step, [&](int64_t d) {
    const auto time = prayerOn(p, d, base);
    // Times are whole microseconds, so `< 1` means at most 0: Fajr at or after the target's clock
    // time, Isha at or before it.
    return time && s * (*time - sameUtcTimeOn(target, *boundary, d)) < 1;
  });
  if (!start) return std::nullopt;
  // The dereference relies on the search above having accepted only days with a time.
  return Ramp{*start, *boundary, *prayerOn(p, *start, base)};
}

// Measures Fajr back from sunrise and Isha forward from Maghrib, and the sign makes both positive
// inside the night. In an 8-hour night, a Fajr 2 hours before sunrise has a share of 0.25.
std::optional<double> shareOf(Prayer p, const Ramp& ramp, Base& base) {
  const int s = signOf(p);
  const auto night = nightOf(p, ramp.endDay, base);
  if (!night) return std::nullopt;
  const int64_t endValue = sameUtcTimeOn(ramp.startValue, ramp.startDay, ramp.endDay) +
                           s * minutes(DiyanetSummerRule::kRampMinutes);
  const int64_t edge = p == Prayer::fajr ? night->end : night->start;
  return s * static_cast<double>(endValue - edge) / static_cast<double>(night->length());
}

int64_t valueOn(Prayer p, const Ramp& r, int64_t day) {
  // Only ramp days reach here, and a ramp day lies strictly past the start: the span is not 0.
  const double progress = static_cast<double>(std::llabs(wholeDays(r.startDay, day))) /
                          static_cast<double>(std::llabs(wholeDays(r.startDay, r.endDay)));
  return sameUtcTimeOn(r.startValue, r.startDay, day) +
         minutes(signOf(p) * DiyanetSummerRule::kRampMinutes * progress);
}

}  // namespace

// A day without times is remembered as well, but if day_ throws nothing is stored and a later call
// asks again. The map has no lock, so one Base must not be used by several threads at once.
std::optional<DiyanetSummerRule::BaseTimes> DiyanetSummerRule::Base::at(int64_t day) {
  if (auto it = cache_.find(day); it != cache_.end()) return it->second;
  auto times = day_(day);
  cache_.emplace(day, times);
  return times;
}

double DiyanetSummerRule::anchorMinutes(SummerPrayer prayer, double latitude) {
  const auto& first = kAnchors[0];
  const auto& last = kAnchors[std::size(kAnchors) - 1];
  if (latitude <= first.latitude) return column(first, prayer);
  if (latitude >= last.latitude) return column(last, prayer);
  for (size_t i = 1; i < std::size(kAnchors); ++i) {
    const auto& hi = kAnchors[i];
    // Stops at the first row at or above the latitude. For 48.07, halfway between 48.0 and 48.14,
    // Fajr gets 129.5 + 1.9 × 0.5 = 130.45 minutes.
    if (hi.latitude < latitude) continue;
    const auto& lo = kAnchors[i - 1];
    const double f = (latitude - lo.latitude) / (hi.latitude - lo.latitude);
    return column(lo, prayer) + (column(hi, prayer) - column(lo, prayer)) * f;
  }
  return column(last, prayer);
}

bool DiyanetSummerRule::twilightEnds(int64_t day, double latitude) {
  // The left side is the Sun's depth below the horizon at its lowest. With a declination of 23.4°
  // it is 18.6° at 48° north, which passes, and 14.6° at 52°, which does not.
  return 90.0 - latitude - noaaDeclinationAtNoonUtc(day) >= kTwilightDepression;
}

std::optional<Window> DiyanetSummerRule::window(SummerPrayer prayer, int64_t year, Base& base) {
  const int64_t midsummer = dayOf(year, 6, 21);
  const auto spring = buildSide(prayer, -1, midsummer, base);
  if (!spring) return std::nullopt;
  const auto autumn = buildSide(prayer, +1, midsummer, base);
  if (!autumn) return std::nullopt;
  const auto springShare = shareOf(prayer, *spring, base);
  const auto autumnShare = shareOf(prayer, *autumn, base);
  if (!springShare || !autumnShare) return std::nullopt;
  return Window{prayer, *spring, *autumn, *springShare, *autumnShare};
}

int DiyanetSummerRule::deltaOn(const Window& w, int64_t day, Base& base) {
  const Ramp& spring = w.spring;
  const Ramp& autumn = w.autumn;
  // The start days count as normal; the boundary days do not, and take the full 20 minutes from
  // their ramp.
  if (!(day > spring.startDay && day < autumn.startDay)) return 0;  // normal phase
  int64_t wanted;
  // Strictly between the boundaries, so endDays differ and the division below is never by zero.
  // When both boundaries are midsummer this branch is not entered, and midsummer itself uses the
  // spring ramp.
  if (day > spring.endDay && day < autumn.endDay) {
    const double x = w.springShare + (w.autumnShare - w.springShare) *
                                         static_cast<double>(wholeDays(spring.endDay, day)) /
                                         static_cast<double>(wholeDays(spring.endDay, autumn.endDay));
    const auto night = nightOf(w.prayer, day, base);
    if (!night) return 0;
    const int64_t part = std::llround(x * static_cast<double>(night->length()));
    wanted = w.prayer == Prayer::fajr ? night->end - part : night->start + part;
  } else {
    wanted = valueOn(w.prayer, day > spring.endDay ? autumn : spring, day);
  }
  const auto plain = prayerOn(w.prayer, day, base);
  if (!plain) return 0;
  // Rounds to the nearest minute with halves away from zero: 150 seconds earlier than plain gives
  // -3.
  return static_cast<int>(std::lround(static_cast<double>(wanted - *plain) / 60'000'000.0));
}

DiyanetSummerRule::Deltas DiyanetSummerRule::deltasOn(const Windows& windows, int64_t day, Base& base) {
  return Deltas{windows.first ? deltaOn(*windows.first, day, base) : 0,
                windows.second ? deltaOn(*windows.second, day, base) : 0};
}

// `base` is consulted only on a miss, so the key must cover whatever its plain times depend on.
// The result is a copy, which a later clear() does not affect.
DiyanetSummerRule::Windows DiyanetSummerRule::WindowCache::windows(const Key& key, Base& base) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(key); it != windows_.end()) return it->second;
  if (windows_.size() >= kMaxCachedWindows) windows_.clear();
  const int64_t year = std::get<5>(key);
  // A prayer without a window is stored as such and not searched again. If `base` throws, nothing
  // is stored for the key, though a full cache has already been emptied.
  Windows built{window(SummerPrayer::fajr, year, base), window(SummerPrayer::isha, year, base)};
  windows_.emplace(key, built);
  return built;
}

size_t DiyanetSummerRule::WindowCache::size() {
  std::lock_guard lock(mutex_);
  return windows_.size();
}

void DiyanetSummerRule::WindowCache::clear() {
  std::lock_guard lock(mutex_);
  windows_.clear();
}

}  // namespace mirvex
