#pragma once
// The simulated year: one played phone on virtual time, the app's own code driven in-process
// (the scheduling run and the widget export as the app starts them, the host's notification
// centre, the widget and watch extensions' timeline providers as libraries), so a year runs in
// seconds. The device clock jumps from event to event: the app opened and backgrounded, the
// background fetch, device restarts (the process gone, the centre's requests kept), each pending
// request delivered at its fire time, taps and actions on a seeded share of them, the widgets
// and the watch asked for timelines when their reload date comes or the app asks.
//
// What the run checks comes from an independent reading: the prayer-time manager's day for each
// date in the device's zone, with the reminder lead times and the stored adjustments, never the
// scheduler's own list. What every face names at a moment is checked against one reference
// written apart from the faces (no DaySchedule, no provider's rule): the prayer whose start, in
// the app's lists of the day before, the day and the day after, most recently passed, and the
// next one's start. `zandrel simulate` and the host's simulation test share this.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"
#include "mirvex/src/date_components.h"

namespace host::simulation {

struct SimulatedPlace {
  std::string name{};
  double latitude = 0, longitude = 0;
  std::string timeZone{};                 // the device's zone
  std::optional<int64_t> method{};        // none: the method the country gives at onboarding
  std::optional<std::string> countryName{}, countryCode{};
  // "jakim": the user chose the built-in JAKIM timetable (the remote flag on, the zone found from
  // the position); none: calculated times.
  std::optional<std::string> officialAuthority{};
};

// London, Makkah, New York, Istanbul, Kuala Lumpur, Reykjavik, Sydney.
const std::vector<SimulatedPlace>& knownPlaces();
// By name, case and accents aside ("reykjavik", "Reykjavík", "kuala-lumpur").
std::optional<SimulatedPlace> placeNamed(std::string_view name);

struct SimulationOptions {
  SimulatedPlace place;
  mirvex::DateComponents from;  // the first day checked
  int days = 365;
  uint64_t seed = 1;
  bool watch = true;  // the watch's next-prayer complication checked too
};

// One failed check and the moment it showed (ISO 8601 with the zone offset).
struct SimulationFailure {
  std::string moment;
  std::string what;
};

struct SimulationReport {
  std::string place, timeZone;
  mirvex::DateComponents from;
  int days = 0;
  uint64_t seed = 0;
  // The phone's life.
  int64_t opens = 0, fetches = 0, restarts = 0, taps = 0, actions = 0, settingsChanges = 0, widgetReloads = 0,
          watchReloads = 0;
  // Alerts: prayers and reminders the settings switch on, by their expected minute.
  int64_t alertsExpected = 0, alertsFired = 0, alertsLate = 0, alertsEarly = 0, alertsMissing = 0,
          alertsDoubled = 0, alertsUnexpected = 0;
  // The budget: a run above 64, a day with nothing pending while the app was opened lately,
  // a restart that lost or doubled a pending request.
  int64_t budgetOverflows = 0, pendingGaps = 0, restartLosses = 0, maxPending = 0;
  // Days whose six times do not ascend; nights whose Isha is not before the next day's Fajr or
  // whose middle (the Isha reminder's mark) lies outside the night.
  int64_t daysOutOfOrder = 0, nightsWrong = 0;
  // Days checked whose times are an official timetable's row (the rest are calculated).
  int64_t officialDays = 0;
  // Widget and watch entries in force at T - 1 s, T, T + 1 s of each prayer; `boundariesEmpty`
  // of them the empty entry (each wrong: every day of the record has times, at 65° where the
  // app clamps the latitude).
  int64_t boundariesChecked = 0, boundariesWrong = 0, boundariesEmpty = 0;
  // Every face at the moments the windows around midnight lie in: local 00:00:00, 00:00:30 and
  // 00:01:00, each Fajr and each prayer time off its own local day (an Isha after midnight, a
  // Fajr before it) at T - 1 s, T and T + 1 s, and moments of each day drawn from the seed.
  struct FaceChecks {
    int64_t checked = 0, wrong = 0;
  };
  int64_t moments = 0;
  // `today`'s answer; the current-prayer widgets (countdown and progress, one timeline, their
  // entries the same whatever the kind; the watch's current-prayer complications are their
  // provider over the watch's copy of the record); the main widget; the watch's next prayer.
  FaceChecks today, currentPrayerWidgets, mainWidget, watchNextPrayer;
  std::vector<SimulationFailure> failures;  // the first ones, in order
  int64_t failureCount = 0;

  bool clean() const;
  core::Json toJson() const;
  std::string toText() const;
};

// Runs in a fresh data directory of its own ($ZANDREL_HOME is pointed there and put back), on a
// virtual-time loop of its own; the device zone is the place's for the run and restored after.
SimulationReport simulate(const SimulationOptions& options);

// The days of `fromYear`..`toYear` on which the zone's offset changes (the local day of the
// change).
std::vector<mirvex::DateComponents> clockChangeDays(std::string_view zone, int fromYear, int toYear);

}  // namespace host::simulation
