#pragma once
// The app core started headless for one question: what the prayers screen shows for a day. It
// opens the preference store and the official-times store of the data directory, builds the
// prayer-time manager as the start-up would, and reads the day, the current and the next prayer.
// A query never changes the stored settings: the manager runs on a copy of the preferences.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "core/time_zone.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/prayer_times.h"
#include "runtime/future.h"

namespace tessarin {

struct TodayRequest {
  std::optional<double> latitude, longitude;  // both or neither; none: the stored place
  std::optional<int64_t> method;              // a method number the app has
  std::optional<mirvex::DateComponents> date; // none: today in the place's zone
  std::optional<std::string> timeZone;        // an IANA name the database has; none: the place's
  std::optional<core::DateTime> at{};         // the moment current and next are read at; none: now
};

struct TodayReport {
  struct Time {
    std::string prayer;                       // the PrayerTime name
    std::optional<core::ZonedDateTime> at;    // none when the day has no such time
  };
  double latitude = 0, longitude = 0;
  std::optional<std::string> cityName;
  std::string timeZone;
  bool timeZoneFromCoordinates = true;
  mirvex::DateComponents date;
  int64_t method = 0;
  std::string methodName;
  std::string madhab;            // "shafi" or "hanafi"
  std::string madhabSource;      // who chose it: "appDefault", "onboarding" or "settings"
  std::string highLatitudeRule;  // the rule in force ("twilight_angle")
  std::string source;              // "calculated" or "official"
  std::optional<std::string> authority;  // the official authority's identifier
  std::string calculatedBecause;   // why calculated, under calculated times
  std::vector<Time> times;         // the twelve PrayerTime values in order
  // Both reckonings of Asr, whichever madhab is in force: one shadow length (shafi) and two
  // (hanafi), as the prayers screen's two Asr rows give them.
  std::optional<core::ZonedDateTime> asrOneShadow, asrTwoShadows;
  core::ZonedDateTime moment{0, core::TimeZone::utc()};  // when current and next are read
  bool momentOnGivenDay = false;   // the clock's present time moved onto --date
  bool momentGiven = false;        // the moment asked for (--at), not the clock's
  std::string currentPrayer;       // before Fajr, "isha": yesterday's
  std::optional<core::ZonedDateTime> currentPrayerTime;
  std::string nextPrayer;
  core::ZonedDateTime nextPrayerTime{0, core::TimeZone::utc()};
  int64_t countdownSeconds = 0;

  core::Json toJson() const;  // instants as ISO-8601 with their UTC offset
  std::string toText(bool militaryTime = true) const;
};

struct TodayOutcome {
  std::optional<TodayReport> report;  // none: no place yet
};

// Runs on the calling thread's loop. Fails when the data directory cannot be read.
runtime::Future<TodayOutcome> runToday(TodayRequest request);

class PrayerTimeManager;

// The current and the next prayer at the manager's present moment as `today` names them (its
// prayer day, DaySchedule): before Fajr the night's Isha, after Isha the next Fajr.
struct TodayPrayers {
  mirvex::Prayer current;
  core::DateTime currentTime;
  mirvex::Prayer next;
  core::DateTime nextTime;
};
TodayPrayers todayPrayers(const PrayerTimeManager& manager);

}  // namespace tessarin
