// The played phone over 60 virtual days in one place: every alert the settings switch on fires
// once at its minute, the budget holds, restarts keep the centre's requests, and the widget in
// force at each prayer boundary names the right prayers. Then the clock-change days.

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
