// The extensions' days where the Sun barely rises or barely sets, as a property over a lattice:
// every second degree of latitude from 60° to 89° north and south, two longitudes (one next to
// the date line), every third day of 2027, both madhabs, the Moonsighting Committee's method and
// Umm al-Qura's with each high-latitude rule. Every day the schedule gives has its six times in
// order, both madhabs' days from one latitude with the same times but Asr, the one-shadow Asr at
// or before the two-shadow one, its Isha before the next day's Fajr, and the nine times' middle
// and last third of the night after Maghrib and before that Fajr. (The library's lattice,
// mirvex/tests/day_lattice_test.cpp, holds each Asr to the Sun's descent.)
// Sparser under the sanitizers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/time_zone.h"
#include "ios/Shared/prayer_time_manager.h"
#include "ios/Shared/tests/test_support.h"

namespace ios {
namespace {

constexpr bool kSanitized = ZANDREL_SANITIZED;

struct Config {
  const char* name;
  int64_t paramNum, highLatitudeRule;  // the rule's index: 0 middle, 1 seventh, else twilight angle
};
const Config kConfigs[] = {{"Moonsighting Committee", 5, 2},
                           {"Umm al-Qura, middle of the night", 3, 0},
                           {"Umm al-Qura, seventh of the night", 3, 1},
                           {"Umm al-Qura, twilight angle", 3, 2}};

PrayerTimeManager scheduleAt(const Config& c, mirvex::ext::Madhab madhab, double latitude, double longitude) {
  return PrayerTimeManager(madhab, latitude, longitude, c.paramNum, c.highLatitudeRule, true, 18, 17, true, 0, 0, 0,
                           0, 0, 0, std::nullopt);
}

std::string text(const core::DateTime& t) { return t.toUtc().toIso8601String().substr(0, 16); }

class ScheduleLatticeTest : public test::SharedTest {};

TEST_F(ScheduleLatticeTest, EveryDayInOrderWithBothAsrAndAWholeNight) {
  setDeviceZone("UTC");
  const double step = kSanitized ? 4 : 2;
  const int dayStep = kSanitized ? 9 : 3;
  int64_t days = 0, wrong = 0;
  std::vector<std::string> examples;
  auto fail = [&](std::string what) {
    if (++wrong <= 12) examples.push_back(std::move(what));
  };
  using mirvex::ext::Madhab;
  for (const Config& c : kConfigs) {
    for (double magnitude = 60; magnitude < 90; magnitude += step) {
      for (double latitude : {magnitude, -magnitude}) {
        for (double longitude : {179.8, 18.95}) {
          const auto shafi = scheduleAt(c, Madhab::shafi, latitude, longitude);
          const auto hanafi = scheduleAt(c, Madhab::hanafi, latitude, longitude);
          for (int n = 0; n < 365; n += dayStep) {
            const auto noon = core::DateTime::utc(2027, 1, 1 + n, 12);
            const auto nine = shafi.getAllPrayerTimes(noon);
            if (!nine[0]) continue;
            ++days;
            const std::string where = std::string(c.name) + " at " + std::to_string(latitude).substr(0, 5) + ", " +
                                      std::to_string(longitude).substr(0, 6) + " on " + text(noon).substr(0, 10) + ": ";
            for (int i = 0; i < 5; ++i) {
              if (!(*nine[i] < *nine[i + 1])) {
                fail(where + text(*nine[i]) + " not before " + text(*nine[i + 1]) + " (times " + std::to_string(i) +
                     ", " + std::to_string(i + 1) + ")");
                break;
              }
            }
            const auto two = hanafi.getPrayerTimes(noon);
            if (!two) {
              fail(where + "no day for the two-shadow Asr");
            } else if (two->coordinates().latitude != shafi.getPrayerTimes(noon)->coordinates().latitude) {
              // The madhab moves the Asr alone: a day clamped to 65° is clamped for both.
              fail(where + "the madhabs' days from two latitudes");
            } else if (const auto twoNine = hanafi.getAllPrayerTimes(noon);
                       twoNine[0] != nine[0] || twoNine[1] != nine[1] || twoNine[2] != nine[2] ||
                       twoNine[4] != nine[4] || twoNine[5] != nine[5]) {
              fail(where + "the madhabs' days differ in more than the Asr");
            } else if (!(*nine[3] <= dateTimeOf(two->asr()))) {
              fail(where + "Asr " + text(*nine[3]) + " after the two-shadow Asr " + text(dateTimeOf(two->asr())));
            }
            const auto next = shafi.getPrayerTimes(noon + core::Duration::hours(24));
            if (!next) continue;
            const auto nextFajr = dateTimeOf(next->fajr());
            if (!(*nine[5] < nextFajr)) fail(where + "Isha " + text(*nine[5]) + " not before the next Fajr " + text(nextFajr));
            for (size_t i : {index(Prayer::midnight), index(Prayer::lastThirdOfNight)}) {
              if (!(*nine[4] < *nine[i] && *nine[i] < nextFajr)) {
                fail(where + "the night's part " + text(*nine[i]) + " outside the night from " + text(*nine[4]) +
                     " to " + text(nextFajr));
              }
            }
          }
        }
      }
    }
  }
  std::printf("%lld days\n", (long long)days);
  std::string shown;
  for (const auto& e : examples) shown += "\n  " + e;
  EXPECT_EQ(wrong, 0) << shown;
  EXPECT_GT(days, 0);
}

}  // namespace
}  // namespace ios
