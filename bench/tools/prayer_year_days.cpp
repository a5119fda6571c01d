// prayer_year_days: a year of the app's days (the prayer-time manager's road, as the prayers
// screen and `today` take them) at the northern places where the Sun barely rises or sets, for
// both madhabs. Per place and method, one line: the days; those given in order (six times
// strictly ascending); those lost (the road throws); those on which the two madhabs' lists
// differ in Fajr, sunrise, Dhuhr, Maghrib or Isha; those on which a madhab's Asr row is absent
// or out of order (after Dhuhr, before Maghrib, the one-shadow row not after the two-shadow
// one); and the days taken from another latitude than the place's (the polar fallback), per
// madhab. Then each day-to-day sunrise step of more than 8 minutes, per madhab. The place's own
// day is the library's at the place with the manager's parameters and engine options.
//
//   prayer_year_days [--year Y] [--method N]... [--place NAME]...

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/civil.h"
#include "core/time_zone.h"
#include "mirvex/src/rules/calculated_day.h"
#include "mirvex/src/rules/solar_day.h"
#include "platform/shared_preferences.h"
#include "platform/time_zone_lookup.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/mirvex_engine_options.h"

namespace {

using core::DateTime;
using core::Duration;

struct Place {
  const char* name;
  double latitude, longitude;
};

// From 54° to 82.5° north, and four places between the polar circle's edge and 70°.
const Place kPlaces[] = {
    {"Belfast", 54.5973, -5.9301},       {"Copenhagen", 55.6761, 12.5683},     {"Edinburgh", 55.9533, -3.1883},
    {"Moscow", 55.7558, 37.6173},        {"Novosibirsk", 55.0084, 82.9357},    {"Stockholm", 59.3293, 18.0686},
    {"Oslo", 59.9139, 10.7522},          {"Helsinki", 60.1699, 24.9384},       {"Saint Petersburg", 59.9311, 30.3609},
    {"Anchorage", 61.2181, -149.9003},   {"Yakutsk", 62.0355, 129.6755},       {"Trondheim", 63.4305, 10.3951},
    {"Umea", 63.8258, 20.263},           {"Reykjavik", 64.1466, -21.9426},     {"Nuuk", 64.1814, -51.6941},
    {"Arkhangelsk", 64.5401, 40.5433},   {"Fairbanks", 64.8378, -147.7164},    {"Oulu", 65.0121, 25.4651},
    {"Lulea", 65.5848, 22.1547},         {"Uelen", 66.16, -169.8},             {"Rovaniemi", 66.5039, 25.7294},
    {"Salekhard", 66.5299, 66.6019},     {"Bodo", 67.2804, 14.4049},           {"Vorkuta", 67.4974, 64.0611},
    {"Kiruna", 67.8558, 20.2253},        {"Murmansk", 68.9585, 33.0827},       {"Norilsk", 69.3558, 88.1893},
    {"Tromso", 69.6492, 18.9553},        {"Utqiagvik", 71.2906, -156.7886},    {"Longyearbyen", 78.2232, 15.6267},
    {"Alert", 82.5018, -62.3481},
};

std::string clock(const DateTime& t) { return t.toLocal().toIso8601String().substr(11, 5); }

// One madhab's day: the manager's list, its two Asr rows, and whether it is the place's own.
struct Day {
  std::optional<mirvex::PrayerTimes> list;
  std::optional<DateTime> one, two;
  bool own = false;
};

struct Counts {
  int days = 0, inOrder = 0, lost = 0, differ = 0, asrWrong = 0, clamped[2] = {0, 0};
};

}  // namespace

int main(int argc, char** argv) {
  int year = 2027;
  std::vector<int64_t> methods;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--year" && i + 1 < argc) {
      year = std::atoi(argv[++i]);
    } else if (a == "--method" && i + 1 < argc) {
      methods.push_back(std::atoll(argv[++i]));
    } else if (a == "--place" && i + 1 < argc) {
      names.emplace_back(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: prayer_year_days [--year Y] [--method N]... [--place NAME]...\n");
      return 2;
    }
  }
  if (methods.empty()) methods = {5, 3};

  runtime::Loop loop;
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  runtime::ValueNotifier<int64_t> revision(0);
  const int64_t first = core::civil::daysFromCivil(year, 1, 1), end = core::civil::daysFromCivil(year + 1, 1, 1);
  std::vector<std::string> steps;
  // By where the two days come from: the place, or another latitude.
  static const char* const kStepKinds[] = {"the place's days", "the place's to another latitude's",
                                           "another latitude's to the place's", "another latitude's days"};
  int stepKinds[4] = {};
  for (const Place& place : kPlaces) {
    if (!names.empty() && std::find(names.begin(), names.end(), place.name) == names.end()) continue;
    core::TimeZone::setDevice(platform::TimeZoneLookup::zoneAt(place.latitude, place.longitude));
    for (int64_t method : methods) {
      Counts c;
      std::optional<DateTime> lastSunrise[2];
      bool lastOwn[2] = {true, true};
      // Noon of the day in the place's zone: the Asr rows are read for "today".
      DateTime noon = DateTime::utc(year, 1, 1, 12);
      std::unique_ptr<tessarin::PrayerTimeManager> managers[2];
      for (int k = 0; k < 2; ++k) {
        tessarin::PrayerTimeManagerSettings s;
        s.latitude = place.latitude;
        s.longitude = place.longitude;
        s.paramInt = method;
        s.madhab = k == 0 ? mirvex::Madhab::shafi : mirvex::Madhab::hanafi;
        tessarin::PrayerTimeManagerDependencies d;
        d.featureFlagRevision = &revision;
        d.isFeatureEnabled = [](tessarin::FeatureFlag) { return false; };
        d.officialTimesPolicyJson = [] { return std::optional<std::string>(); };
        d.now = [&noon] { return noon; };
        managers[k] = std::make_unique<tessarin::PrayerTimeManager>(s, d);
        loop.runUntilIdle();
      }
      for (int64_t n = first; n < end; ++n) {
        const auto ymd = core::civil::civilFromDays(n);
        const mirvex::DateComponents date{int(ymd.year), int(ymd.month), int(ymd.day)};
        noon = core::ZonedDateTime::of(core::TimeZone::device(), date.year, date.month, date.day, 12).toUtc();
        ++c.days;
        Day day[2];
        for (int k = 0; k < 2; ++k) {
          tessarin::PrayerTimeManager& m = *managers[k];
          try {
            day[k].list = m.prayerTimesOn(date);
            day[k].one = m.getAsrTimeByMadhab(mirvex::Madhab::shafi);
            day[k].two = m.getAsrTimeByMadhab(mirvex::Madhab::hanafi);
          } catch (const std::exception&) {
          }
          if (day[k].list) {
            mirvex::CalculationParameters p = m.params();
            // The interval methods' twilight-angle rule borrows the Fajr angle, as the manager's.
            if (p.highLatitudeRule == mirvex::HighLatitudeRule::twilight_angle && !p.ishaAngle && p.ishaInterval >= 1) {
              p.ishaAngle = p.fajrAngle;
            }
            tessarin::MirvexEngineOptions::withZandrelEngineOptions(p);
            p = mirvex::withCalculatedDayRules(p, method, place.latitude, date.dayKey(),
                                               [](mirvex::CalculationParameters q) { return q; });
            try {
              const mirvex::PrayerTimes own(
                  {place.latitude, place.longitude},
                  mirvex::solarDayOf(date, place.longitude, core::TimeZone::device()), p);
              day[k].own = own.sunrise() == day[k].list->sunrise() && own.maghrib() == day[k].list->maghrib();
            } catch (const std::exception&) {
            }
          }
        }
        bool given = true;
        for (int k = 0; k < 2; ++k) {
          const Day& x = day[k];
          if (!x.list) {
            given = false;
            continue;
          }
          c.clamped[k] += !x.own;
          const mirvex::PrayerTimes& t = *x.list;
          const DateTime six[] = {t.fajr(), t.sunrise(), t.dhuhr(), t.asr(), t.maghrib(), t.isha()};
          for (int i = 0; i < 5; ++i) given = given && six[i].isBefore(six[i + 1]);
          if (!x.one || !x.two || !t.dhuhr().isBefore(*x.one) || x.two->isBefore(*x.one) ||
              !x.two->isBefore(t.maghrib()) || (k == 0 ? *x.one : *x.two) != t.asr()) {
            ++c.asrWrong;
          }
          if (lastSunrise[k]) {
            const int64_t minutes =
                (t.sunrise().microsecondsSinceEpoch() - lastSunrise[k]->add(Duration::days(1)).microsecondsSinceEpoch()) /
                60'000'000;
            if (std::llabs(minutes) > 8) {
              const int kind = (lastOwn[k] ? 0 : 2) + (x.own ? 0 : 1);
              ++stepKinds[kind];
              char b[200];
              std::snprintf(b, sizeof b, "  %s, method %lld, %s: %04d-%02d-%02d sunrise %s, %+lld min on the day before (%s)",
                            place.name, (long long)method, k == 0 ? "shafi" : "hanafi", date.year, date.month, date.day,
                            clock(t.sunrise()).c_str(), (long long)minutes, kStepKinds[kind]);
              steps.emplace_back(b);
            }
          }
          lastSunrise[k] = t.sunrise();
          lastOwn[k] = x.own;
        }
        if (!day[0].list || !day[1].list) {
          ++c.lost;
          for (auto& s : lastSunrise) s.reset();
          continue;
        }
        c.inOrder += given;
        const mirvex::PrayerTimes &a = *day[0].list, &b = *day[1].list;
        c.differ += a.fajr() != b.fajr() || a.sunrise() != b.sunrise() || a.dhuhr() != b.dhuhr() ||
                    a.maghrib() != b.maghrib() || a.isha() != b.isha();
      }
      for (auto& m : managers) m->dispose();
      loop.runUntilIdle();
      std::printf("%-17s method %2lld: %d days, %d in order, %d lost, %d differ, %d with an Asr row amiss; "
                  "another latitude shafi %d, hanafi %d\n",
                  place.name, (long long)method, c.days, c.inOrder, c.lost, c.differ, c.asrWrong, c.clamped[0],
                  c.clamped[1]);
      std::fflush(stdout);
    }
  }
  std::printf("sunrise steps over 8 minutes: %zu (%s %d, %s %d, %s %d, %s %d)\n", steps.size(), kStepKinds[0],
              stepKinds[0], kStepKinds[1], stepKinds[1], kStepKinds[2], stepKinds[2], kStepKinds[3], stepKinds[3]);
  for (const auto& s : steps) std::printf("%s\n", s.c_str());
  platform::SharedPrefs::reset();
  return 0;
}
