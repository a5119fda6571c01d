/*
 * Runs single preference migrations against small in-memory stores and compares the keys they
 * leave behind. The fixture's runOn() installs a new store as the shared instance, because up()
 * takes no store argument, and waits for the migration to end. One further test pins the names and
 * order of the complete list, on which the saved position depends.
 */
#include "tessarin/migrations/preference_migrations.h"

#include <gtest/gtest.h>

#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::PrefValue;

class PreferenceMigrationsTest : public testing::TelemetryTest {
 protected:
  // Replaces the store on every call, so table cases cannot see each other's keys. The migration
  // may be a temporary: it is awaited before the call returns.
  void runOn(const goose::Migration& m, std::map<std::string, PrefValue> values) {
    prefs = platform::SharedPreferences::inMemory(std::move(values));
    platform::SharedPrefs::setInstance(prefs);
    await(m.up());
  }
  std::optional<std::string> dates() const { return prefs->getString("menstruationDates"); }
};

// The saved migration_state is a count into this list. Inserting, removing or swapping an entry
// would make existing installs skip a step or repeat one, so names are compared in order.
TEST_F(PreferenceMigrationsTest, TheListKeepsItsEightPositions) {
  auto list = appMigrations();
  std::vector<std::string> names;
  std::vector<bool> available;
  for (const auto& m : list) {
    names.emplace_back(m->name());
    available.push_back(m->isAvailable());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"migrate_onboarding_question_keys", "migrate_has_completed_onboarding_v3",
                                             "migrate_menstruation_parity", "migrate_menstruation_parity_active_period",
                                             "migrate_tracker_data_to_sqlite", "migrate_menstruation_excused_backfill",
                                             "migrate_obsolete_weather_preferences", "validate_tracker_sqlite_data"}));
  EXPECT_EQ(available, std::vector<bool>(8, true));
  EXPECT_EQ(list[4]->description(), "Migrate tracker data from LocalStore to SQLite database");
}

// The answer under the old key wins over one already stored under the new key: "Female" replaces
// "old". The old key is removed once its answer has moved.
TEST_F(PreferenceMigrationsTest, OnboardingKeysMoveToTheirStableNames) {
  runOn(MigrateOnboardingQuestionKeys(), {{"onboarding_question_are_you_female", std::string("Female")},
                                          {"onboarding_question_gender", std::string("old")},
                                          {"onboarding_question_multi_what_is_stopping_you_from_hitting_your_goal",
                                           std::string("Time|Focus")},
                                          {"onboarding_question_what_is_your_age", int64_t(3)}});
  // An answer of another type is left where it is.
  EXPECT_EQ(prefs->getInt("onboarding_question_what_is_your_age"), 3);
  EXPECT_FALSE(prefs->containsKey("onboarding_question_age"));
  EXPECT_EQ(prefs->getString("onboarding_question_gender"), "Female");
  EXPECT_FALSE(prefs->containsKey("onboarding_question_are_you_female"));
  EXPECT_EQ(prefs->getString("onboarding_question_multi_stopping_you"), "Time|Focus");
  EXPECT_FALSE(prefs->containsKey("onboarding_question_multi_what_is_stopping_you_from_hitting_your_goal"));
}

// An answer to the prayer routine question, under its old or its stable key, counts as completed
// onboarding. Without an answer the flag stays absent instead of becoming false, and a stored flag
// keeps its value.
TEST_F(PreferenceMigrationsTest, OnboardingV3Flag) {
  struct Case {
    std::map<std::string, PrefValue> values;
    std::optional<bool> flag;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{{"onboarding_question_prayer_routine", std::string("Sometimes")}}, true},
      {{{"onboarding_question_how_would_you_describe_your_current_prayer_routine", std::string("x")}}, true},
      {{{"hasCompletedOnboardingV3", false}}, false},
      {{{"hasCompletedOnboardingV3", true}}, true},
  };
  for (const auto& c : cases) {
    runOn(MigrateHasCompletedOnboardingV3(), c.values);
    EXPECT_EQ(prefs->getBool("hasCompletedOnboardingV3"), c.flag);
  }
}

// Entries pair up as start and end, so an even count fits a finished period and an odd count one
// still running. A repair acts when the count contradicts isMenstruating.
TEST_F(PreferenceMigrationsTest, MenstruationRepairs) {
  struct Case {
    bool activePeriodRepair;
    std::optional<bool> menstruating;
    std::optional<std::string> before;
    std::optional<std::string> after;
  };
  // The first repair cuts the tail: a|b|c becomes a|b. The active-period repair keeps the newest
  // entries and drops the stray one before them: a|b|c|d|e loses c when no period runs, and
  // a|b|c|d also loses c when one does, leaving d as its start. An absent list is not created.
  const Case cases[] = {
      {false, false, "a|b|c", "a|b"},
      {false, std::nullopt, "a|b|", "a|b"},
      {false, true, "a|b|c", "a|b|c"},
      {false, false, "a|b", "a|b"},
      {false, false, "", ""},
      {false, false, std::nullopt, std::nullopt},
      {true, false, "a|b|c|d|e", "a|b|d|e"},
      {true, false, "a", ""},
      {true, true, "a|b|c|d", "a|b|d"},
      {true, true, "a|b|c", "a|b|c"},
      {true, false, "a|b", "a|b"},
      {true, true, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before.value_or("(absent)"));
    std::map<std::string, PrefValue> values;
    // Written only when given, so that an absent flag is tested apart from false; the first repair
    // treats both alike.
    if (c.menstruating) values["isMenstruating"] = *c.menstruating;
    if (c.before) values["menstruationDates"] = *c.before;
    if (c.activePeriodRepair) {
      runOn(MigrateMenstruationParityActivePeriod(), values);
    } else {
      runOn(MigrateMenstruationParity(), values);
    }
    EXPECT_EQ(dates(), c.after);
  }
}

// The two keys hold different types, so removal must not depend on reading them as strings. The
// unrelated key shows that nothing else is cleared.
TEST_F(PreferenceMigrationsTest, WeatherKeysGo) {
  runOn(MigrateObsoleteWeatherPreferences(),
        {{"last_weather_condition", std::string("rain")}, {"last_weather_condition_code", int64_t(3)}, {"x", true}});
  EXPECT_EQ(prefs->getKeys(), std::set<std::string>{"x"});
}

}  // namespace
}  // namespace tessarin
