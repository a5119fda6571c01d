// The played phone over 60 virtual days in one place: every alert the settings switch on fires
// once at its minute, the budget holds, restarts keep the centre's requests, and the widget in
// force at each prayer boundary names the right prayers, as every face does at the moments
// around midnight and some drawn from the seed. Then the clock-change days and the far north.

#include "host/simulation/year_simulation.h"

#include <gtest/gtest.h>

#include "core/json.h"

namespace host::simulation {
namespace {

void expectClean(const SimulationReport& report) {
  EXPECT_TRUE(report.clean()) << report.toText();
  EXPECT_GT(report.alertsExpected, 0);
  EXPECT_EQ(report.alertsFired, report.alertsExpected) << report.toText();
  EXPECT_GT(report.boundariesChecked, 0);
  EXPECT_GT(report.moments, 0);
}

TEST(YearSimulation, SixtyDaysInNewYearAcrossTheSpringChange) {
  SimulationOptions options{*placeNamed("New York"), {2026, 2, 10}, 60, 7};
  SimulationReport report = simulate(options);
  expectClean(report);
  EXPECT_GT(report.restarts, 0);
  EXPECT_GT(report.opens, 60);
  EXPECT_EQ(report.settingsChanges, 2);
}

// Several runs in one process, as `zandrel simulate clock-changes` makes them: the day before,
// the day and the day after each of London's 2026 changes.
TEST(YearSimulation, TheClockChangeDaysOfLondon) {
  for (const auto& day : clockChangeDays("Europe/London", 2026, 2026)) {
    SimulationOptions options{*placeNamed("London"), {day.year, day.month, day.day - 1}, 3, 3};
    SimulationReport report = simulate(options);
    expectClean(report);
  }
}

// The user on JAKIM's timetable (its remote flag answered on): a zone with a published row on
// the first day has that day from the row, the rest calculated; Kuala Lumpur's zone has no rows
// and every day falls back to the calculation. Both clean, alerts at the minutes shown.
TEST(YearSimulation, TheJakimTimetable) {
  SimulatedPlace aur{"Pulau Aur", 2.4500, 104.5150, "Asia/Kuala_Lumpur", 22, "Malaysia", "MY", "jakim"};
  SimulationReport report = simulate({aur, {2026, 1, 1}, 3, 5});
  expectClean(report);
  EXPECT_EQ(report.officialDays, 1) << report.toText();

  report = simulate({*placeNamed("Kuala Lumpur"), {2026, 1, 1}, 3, 5});
  expectClean(report);
  EXPECT_EQ(report.officialDays, 0);
  EXPECT_EQ(placeNamed("Kuala Lumpur")->officialAuthority, "jakim");
}

// Beyond the date line the clock runs a day ahead of the Sun's day (Apia UTC+13, Kiritimati
// UTC+14): the widgets and the watch show the local day's times at every boundary, and the first
// run schedules nothing for the evening before the first day that nobody asked for.
TEST(YearSimulation, AWeekBeyondTheDateLine) {
  const SimulatedPlace places[] = {{"Apia", -13.8333, -171.7667, "Pacific/Apia"},
                                   {"Kiritimati", 1.8721, -157.4278, "Pacific/Kiritimati"}};
  for (const auto& place : places) {
    SimulationReport report = simulate({place, {2027, 3, 1}, 7, 1});
    expectClean(report);
    EXPECT_EQ(report.alertsUnexpected, 0) << report.toText();
    EXPECT_EQ(report.boundariesChecked, 7 * 6 * 3 * 2) << report.toText();
  }
}

// Tromsø (69.6° N), where the app clamps the latitude to 65° on the days the Sun gives none and
// the extensions show that day too: twenty days into the polar night from its last days with a
// sun (where the Sun barely clears the Asr altitude, or not), and twenty from the end of the
// midnight sun. Every day's times ascend, every night is whole, no entry is the empty one and
// every face names the prayers the app's lists give.
TEST(YearSimulation, ThePolarNightAndTheMidnightSunAtTromso) {
  const SimulatedPlace tromso{"Tromsø", 69.6492, 18.9553, "Europe/Oslo"};
  for (const mirvex::DateComponents from :
       {mirvex::DateComponents{2027, 11, 8}, mirvex::DateComponents{2027, 7, 10}}) {
    SCOPED_TRACE(from.toString());
    SimulationReport report = simulate({tromso, from, 20, 1});
    expectClean(report);
    EXPECT_EQ(report.boundariesEmpty, 0) << report.toText();
    EXPECT_GT(report.mainWidget.checked, 20 * 7) << report.toText();
  }
}

// Salekhard (66.5° N) in July, where a day's Isha begins after midnight on some nights (the
// 10th's at 00:05 on the 11th): at midnight and until that Isha every face names the day's
// Maghrib and that Isha next, then that Isha; and where the next day's Fajr comes before midnight
// (Uelen in June) that Fajr.
TEST(YearSimulation, AroundMidnightFarNorthEveryFaceNamesThePrayerDaysPrayers) {
  const SimulatedPlace places[] = {{"Salekhard", 66.5299, 66.6019, "Asia/Yekaterinburg"},
                                   {"Uelen", 66.16, -169.8, "Asia/Anadyr"}};
  const mirvex::DateComponents from[] = {{2027, 7, 8}, {2027, 6, 2}};
  for (size_t i = 0; i < std::size(places); ++i) {
    SCOPED_TRACE(places[i].name);
    SimulationReport report = simulate({places[i], from[i], 6, 1});
    expectClean(report);
    EXPECT_GE(report.moments, 6 * (3 + 3 + 4)) << report.toText();
    for (const auto* face : {&report.today, &report.currentPrayerWidgets, &report.mainWidget, &report.watchNextPrayer}) {
      EXPECT_EQ(face->checked, report.moments) << report.toText();
    }
  }
}

// Days long before the app was written, as the command takes them: the phone's clock starts at
// the evening before the first day, across the turn of 2000 and at the range's far past.
TEST(YearSimulation, DaysBeforeTwoThousand) {
  struct Run {
    mirvex::DateComponents from;
    int days;
    bool watch;
  } runs[] = {{{1999, 12, 30}, 3, true}, {{1900, 1, 1}, 1, false}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.from.toString());
    SimulationReport report = simulate({*placeNamed("London"), run.from, run.days, 1, run.watch});
    expectClean(report);
    EXPECT_EQ(report.boundariesChecked, run.days * 6 * 3 * (run.watch ? 2 : 1)) << report.toText();
  }
}

TEST(YearSimulation, FindsTheClockChangeDays) {
  const auto days = clockChangeDays("Europe/London", 2026, 2026);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0], (mirvex::DateComponents{2026, 3, 29}));
  EXPECT_EQ(days[1], (mirvex::DateComponents{2026, 10, 25}));
  EXPECT_TRUE(clockChangeDays("Asia/Riyadh", 2026, 2035).empty());
}

TEST(YearSimulation, PlacesByName) {
  EXPECT_EQ(placeNamed("reykjavik")->timeZone, "Atlantic/Reykjavik");
  EXPECT_EQ(placeNamed("Kuala Lumpur")->method, 22);
  EXPECT_FALSE(placeNamed("Atlantis"));
}

}  // namespace
}  // namespace host::simulation
