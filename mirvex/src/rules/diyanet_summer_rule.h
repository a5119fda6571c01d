#pragma once
// The Turkish method for Europe (Diyanet) between 45° and 60° north, written once for the app
// and the extensions. Around midsummer, where the Sun does not sink 18° below the horizon, Fajr
// and Isha sit at a share of the night that moves from the spring share to the autumn share;
// before and after that, each prayer keeps the clock time of the ramp's first day and drifts by
// up to 20 minutes towards the night (Fajr earlier, Isha later), reaching at the boundary an
// anchor measured from the middle of the night. Elsewhere the day is the plain calculation.
//
// The rule computes no times itself: it measures against the plain day that each face supplies
// (a `BaseDay`, computed on the face's own clock with the rule middle of the night) and gives
// whole-minute deltas that the caller adds to Fajr's and Isha's adjustments. Days are midnight
// UTC in microseconds since the epoch; a day step is exactly 24 hours.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/rules/method_numbers.h"

namespace mirvex {

struct DiyanetSummerRule {
  DiyanetSummerRule() = delete;

  static constexpr double kMinLatitude = 45.0;
  static constexpr double kMaxLatitude = 60.0;
  static constexpr int kRampMinutes = 20;
  static constexpr size_t kMaxCachedWindows = 16;

  enum class SummerPrayer { fajr, isha };

  // Whether a calculated day takes the rule: method 23 at a latitude from 45 to 60 inclusive.
  static constexpr bool appliesTo(int64_t methodNumber, double latitude) {
    return methodNumber == method_number::diyanetEurope && latitude >= kMinLatitude && latitude <= kMaxLatitude;
  }

  // The plain day the rule measures against, UTC microseconds.
  struct BaseTimes {
    int64_t sunrise, maghrib, fajr, isha;
  };
  // The plain day of a midnight-UTC day; nothing when that day has no times (such days are
  // passed over, or give a delta of 0). May throw: the error passes through the rule.
  using BaseDay = std::function<std::optional<BaseTimes>(int64_t day)>;

  // The plain days of one request, each computed once.
  class Base {
   public:
    Base(double latitude, BaseDay day) : latitude_(latitude), day_(std::move(day)) {}
    double latitude() const { return latitude_; }
    std::optional<BaseTimes> at(int64_t day);

   private:
    double latitude_;
    BaseDay day_;
    std::unordered_map<int64_t, std::optional<BaseTimes>> cache_;
  };

  struct Ramp {
    int64_t startDay;    // the day farthest from summer on which the prayer is still unchanged
    int64_t endDay;      // the boundary day, where the full summer handling begins
    int64_t startValue;  // the prayer's base time on the start day (UTC microseconds)
    bool operator==(const Ramp&) const = default;
  };
  struct Window {
    SummerPrayer prayer;
    Ramp spring, autumn;
    double springShare, autumnShare;  // shares of the night at the two boundaries
  };
  struct Deltas {
    int fajr = 0;
    int isha = 0;
    bool operator==(const Deltas&) const = default;
  };
  using Windows = std::pair<std::optional<Window>, std::optional<Window>>;  // Fajr, Isha

  // The window of a prayer in a year; none when a side finds no boundary, no night or no start
  // day within 366 days.
  static std::optional<Window> window(SummerPrayer prayer, int64_t year, Base& base);
  // The whole minutes by which the window moves the prayer on `day`; 0 outside the ramps, and
  // when the day or its night has no plain times.
  static int deltaOn(const Window& window, int64_t day, Base& base);
  static Deltas deltasOn(const Windows& windows, int64_t day, Base& base);

  // Minutes of the anchor from the middle of the night at a latitude (Fajr after it, Isha
  // before it), interpolated in the anchor table and held at its ends.
  static double anchorMinutes(SummerPrayer prayer, double latitude);
  // Whether astronomical twilight ends in the night of a day (midnight UTC microseconds).
  static bool twilightEnds(int64_t day, double latitude);

  // A process's windows by place, angles, hour-angle correction and year: at most 16 keys, and
  // a new key when 16 are held empties it first. Locked across the building of a missing
  // year, so a second request for the same key waits and then finds it.
  class WindowCache {
   public:
    using Key = std::tuple<double, double, double, double, HourAngleCorrection, int64_t>;
    Windows windows(const Key& key, Base& base);
    size_t size();
    void clear();

   private:
    std::mutex mutex_;
    std::map<Key, Windows> windows_;
  };
};

}  // namespace mirvex
