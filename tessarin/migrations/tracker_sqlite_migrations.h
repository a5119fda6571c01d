#pragma once
// The tracker's two other entries of the app's migration list, around the copy to SQL:
//
// MigrateMenstruationExcusedBackfill turns the prayers that the stored menstruation periods and
// the user's own selections excuse into explicit status 3, in the preference store and the SQL
// store, where the slot is unmarked; it first fills the SQL periods table from the stored
// periods when that table is empty. Periods spanning more than 60 days are taken as corrupt and
// skipped. It never fails; its log goes to the platform's debug log as "MenstruationBackfill".
//
// ValidateTrackerSqliteData marks the SQL copy's content validation as pending, for the
// validation that runs after the first frame.

#include <vector>

#include "core/date_time.h"
#include "goose/src/migration.h"
#include "tessarin/models/prayer_tracking.h"

namespace tessarin {

class MigrateMenstruationExcusedBackfill final : public goose::Migration {
 public:
  std::string_view name() const override { return "migrate_menstruation_excused_backfill"; }
  std::string_view description() const override {
    return "Materialise period-derived menstruation days as explicit habit=3 statuses";
  }
  runtime::Future<void> up() const override;

  // The excused slots of the stored periods and selections, each once, in the order added.
  static std::vector<PrayerIdentifier> deriveExcusedSlots();
};

class ValidateTrackerSqliteData final : public goose::Migration {
 public:
  std::string_view name() const override { return "validate_tracker_sqlite_data"; }
  std::string_view description() const override {
    return "Queue post-frame validation of the tracker SQLite copy";
  }
  runtime::Future<void> up() const override;
};

}  // namespace tessarin
