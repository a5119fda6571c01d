// The app's days where the Sun barely rises or barely sets, as a property over a lattice: every
// degree of latitude from 60° to 89.5° north and south, two longitudes (one next to the date
// line), every third day of 2027, both hour-angle corrections, the Moonsighting Committee's
// method and Umm al-Qura's with each high-latitude rule. Every day the manager's road gives,
// calculated or clamped to 65°, has its six times in order, both Asr rows (as the prayers
// screen shows them) after Dhuhr and before Maghrib with the one-shadow first, the manager's
// madhab's the list's own and the other's that of the other madhab's day, which has the same
// five other times, its Isha before the next day's Fajr, and the middle and the last third of
// the night after Maghrib and before that Fajr. (Each Asr against the Sun's own descent, and the days within 60°, are the
// library's lattice: mirvex/tests/day_lattice_test.cpp.) Sparser under the sanitizers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/civil.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"
#include "tessarin/backend/prayer/mirvex_engine_options.h"

namespace tessarin {
namespace {

constexpr bool kSanitized = ZANDREL_SANITIZED;

using core::DateTime;
using core::Duration;
using testing::ManagerTest;

struct Config {
  const char* name;
  int64_t paramInt, highLatitudeRule;  // the rule's index: 0 middle, 1 seventh, 2 twilight angle
};
const Config kConfigs[] = {{"Moonsighting Committee", 5, 2},
                           {"Umm al-Qura, middle of the night", 3, 0},
                           {"Umm al-Qura, seventh of the night", 3, 1},
                           {"Umm al-Qura, twilight angle", 3, 2}};

std::string text(const DateTime& t) { return t.toUtc().toIso8601String().substr(0, 16); }

class PrayerDayLatticeTest : public ManagerTest {
 protected:
  void TearDown() override {
    MirvexEngineOptions::setIterativeHourAngleFlag(nullptr);
    ManagerTest::TearDown();
  }
};

TEST_F(PrayerDayLatticeTest, EveryDayInOrderWithBothAsrAndAWholeNight) {
  zone("UTC");
  const double step = kSanitized ? 2 : 1;
  const int dayStep = kSanitized ? 9 : 3;
  const DateTime first = DateTime::utc(2027, 1, 1, 12);
  int64_t days = 0, wrong = 0;
  std::vector<std::string> examples;
  auto fail = [&](std::string what) {
    if (++wrong <= 12) examples.push_back(std::move(what));
  };
  for (bool iterative : {true, false}) {
    MirvexEngineOptions::setIterativeHourAngleFlag([iterative] { return iterative; });
    for (const Config& c : kConfigs) {
      for (double magnitude = 60; magnitude <= 89.5; magnitude += step) {
        for (double latitude : {magnitude, -magnitude}) {
          for (double longitude : {179.8, 18.95}) {
            PrayerTimeManagerSettings s;
            s.latitude = latitude;
            s.longitude = longitude;
            s.paramInt = c.paramInt;
            s.autoLatitudeSet = false;
            s.highLatitudeRule = c.highLatitudeRule;
            PrayerTimeManager& m = make(s);
            loop.setWallClock(first);
            auto dayAt = [&](int n) -> std::optional<mirvex::PrayerTimes> {
              try {
                return m.getPrayerTimes(std::nullopt, Duration::days(n));
              } catch (const std::exception&) {
                return std::nullopt;  // beyond 65° a day always is; within, the library's lattice
              }
            };
            for (int n = 0; n < 365; n += dayStep) {
              const auto day = dayAt(n), next = dayAt(n + 1);
              if (!day) continue;
              ++days;
              std::string where = std::string(c.name) + (iterative ? ", iterative" : ", single pass") + " at " +
                                  std::to_string(latitude).substr(0, 5) + ", " + std::to_string(longitude).substr(0, 6) +
                                  " on " + text(day->dhuhr()).substr(0, 10) + ": ";
              const DateTime six[] = {day->fajr(), day->sunrise(), day->dhuhr(), day->asr(), day->maghrib(), day->isha()};
              for (int i = 0; i < 5; ++i) {
                if (!six[i].isBefore(six[i + 1])) {
                  fail(where + text(six[i]) + " not before " + text(six[i + 1]) + " (times " + std::to_string(i) +
                       ", " + std::to_string(i + 1) + ")");
                  break;
                }
              }
              const auto one = m.getAsrTimeByMadhab(mirvex::Madhab::shafi, Duration::days(n));
              const auto two = m.getAsrTimeByMadhab(mirvex::Madhab::hanafi, Duration::days(n));
              // Neither method adjusts Asr: the madhab's row is the list's Asr.
              if (!one || one->microsecondsSinceEpoch() != day->asr().microsecondsSinceEpoch()) {
                fail(where + "the madhab's Asr " + (one ? text(*one) : std::string("none")) + ", the list's " +
                     text(day->asr()));
                continue;
              }
              if (!two) {
                fail(where + "no two-shadow Asr");
                continue;
              }
              if (!(day->dhuhr().isBefore(*one) && !two->isBefore(*one) && two->isBefore(day->maghrib()))) {
                fail(where + "Dhuhr " + text(day->dhuhr()) + ", Asr " + text(*one) + " and " + text(*two) +
                     ", Maghrib " + text(day->maghrib()));
              }
              // The other madhab's day: the same five times, with the two-shadow row's Asr.
              const auto ymd = core::civil::civilFromDays(core::civil::daysFromCivil(2027, 1, 1) + n);
              mirvex::CalculationParameters hanafi = m.params();
              hanafi.madhab = mirvex::Madhab::hanafi;
              const mirvex::PrayerTimes other = m.prayerTimesOn({int(ymd.year), int(ymd.month), int(ymd.day)}, hanafi);
              if (other.fajr() != day->fajr() || other.sunrise() != day->sunrise() || other.dhuhr() != day->dhuhr() ||
                  other.maghrib() != day->maghrib() || other.isha() != day->isha() || other.asr() != *two) {
                fail(where + "the hanafi day differs: sunrise " + text(other.sunrise()) + ", Maghrib " +
                     text(other.maghrib()) + ", Asr " + text(other.asr()));
              }
              if (!next) continue;
              if (!day->isha().isBefore(next->fajr())) {
                fail(where + "Isha " + text(day->isha()) + " not before the next Fajr " + text(next->fajr()));
              }
              for (PrayerTime p : {PrayerTime::middleOfTheNight, PrayerTime::lastThirdOfTheNight}) {
                const DateTime t = PrayerTimeManager::additionalPrayerDateTime(p, *day, *next);
                if (!(day->maghrib().isBefore(t) && t.isBefore(next->fajr()))) {
                  fail(where + std::string(name(p)) + " " + text(t) + " outside the night from " + text(day->maghrib()) +
                       " to " + text(next->fajr()));
                }
              }
            }
            manager.reset();
            loop.runUntilIdle();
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
}  // namespace tessarin
