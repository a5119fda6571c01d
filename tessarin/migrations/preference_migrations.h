#pragma once
// The migrations of the app's list, in its order. Each reads and writes the process-wide
// preference store (SharedPrefs) when it runs; errors of the store reach the runner.
//
// Positions 4, 5 and 7 are the tracker's: the copy to SQL, the excused-days backfill and the
// queued validation of the copy (migrate_tracker_data_to_sqlite.h, tracker_sqlite_migrations.h).

#include <memory>
#include <string>
#include <vector>

#include "goose/src/goose.h"
#include "goose/src/migration.h"

namespace tessarin {

// Moves each stored onboarding answer from its old text-derived key to its stable key.
class MigrateOnboardingQuestionKeys final : public goose::Migration {
 public:
  std::string_view name() const override { return "migrate_onboarding_question_keys"; }
  std::string_view description() const override {
    return "Migrate onboarding question keys from text-derived to stable keys";
  }
  runtime::Future<void> up() const override;
};

// Sets "hasCompletedOnboardingV3" for users with an answer of the earlier flow.
class MigrateHasCompletedOnboardingV3 final : public goose::Migration {
 public:
  std::string_view name() const override { return "migrate_has_completed_onboarding_v3"; }
  std::string_view description() const override {
    return "Set hasCompletedOnboardingV3 flag for users who already completed onboarding";
  }
  runtime::Future<void> up() const override;
};

// Drops the unmatched last entry of "menstruationDates" when no period is in progress.
// The entries of "menstruationDates" ("|"-separated; empty ones between separators counted).
std::vector<std::string> menstruationEntries(const std::string& text);

class MigrateMenstruationParity final : public goose::Migration {
 public:
  std::string_view name() const override { return "migrate_menstruation_parity"; }
  std::string_view description() const override {
    return "Trim dangling menstruationDates entry when isMenstruating is false";
  }
  runtime::Future<void> up() const override;
};

// Repairs the same list for users the previous migration skipped.
class MigrateMenstruationParityActivePeriod final : public goose::Migration {
 public:
  std::string_view name() const override { return "migrate_menstruation_parity_active_period"; }
  std::string_view description() const override {
    return "Repair menstruationDates parity for users skipped by the previous migration due to an active period";
  }
  runtime::Future<void> up() const override;
};

// Removes the standalone weather condition keys.
class MigrateObsoleteWeatherPreferences final : public goose::Migration {
 public:
  std::string_view name() const override { return "migrate_obsolete_weather_preferences"; }
  std::string_view description() const override { return "Remove legacy standalone weather condition keys"; }
  runtime::Future<void> up() const override;
};

// The app's list of eight.
goose::Goose::MigrationList appMigrations();

}  // namespace tessarin
