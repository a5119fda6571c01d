#pragma once
// DualWriteTrackerRepository: the tracker store the whole app uses (through
// TrackerRepositoryProvider), over the preference-key store and the SQL store.
//
// - Reads: SQL answers while SQL reads are in effect (tracker_storage_switches.h) and this
//   session has not fallen back; an SQL read that fails or takes more than 750 ms makes the
//   session fall back for good (the session health reports it once) and the preference store
//   answers instead.
// - Writes: with the dual-writes switch on, the preference half starts, then at once the SQL half;
//   neither waits for the other and each catches its own failure. A write that reaches one store
//   only quarantines SQL for the session and in the persisted validation state, and is reported.
//   A failed preference half is the caller's error; a failed SQL half alone is not: the write
//   stands in the preference store, which now answers every read, so the caller sees success
//   and the hooks run (a logged prayer lifts the app-blocking shield while SQL is broken).
// - A status outside 0-3 is refused before either half starts (logged, nothing stored).
// - A dual status write is noted in the preference store (on disk) before its halves start, under
//   a key of its own (the writing process and a number), and the note dropped after them, so that
//   a process killed between the halves is mended by whichever process next opens the tracker
//   (reconcileInterruptedStatusWrites; the provider's instance runs it before its first
//   operation); no writer replaces another's note.
// - After each read, with the shadow-queries switch on, the other store is read in the background
//   (one at a time, on a later loop turn) and a difference not explained by a concurrent dual
//   write is logged and reported; the counters are getReadStatistics().
//
// Made with std::make_shared; loop-bound. Background work holds the shared state, not the object.

#include <memory>
#include <optional>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/repositories/tracker_repository.h"

namespace tessarin {

class TrackerSqliteSessionHealth;

class DualWriteTrackerRepository : public TrackerRepository {
 public:
  static constexpr core::Duration kSqliteReadTimeout = core::Duration::milliseconds(750);
  static constexpr const char* kCategory = "🗄️ [TRACKER_MIGRATION]";

  // What the coordinator stands on; every member left empty takes the app's own.
  struct Stores {
    std::shared_ptr<SharedPrefsTrackerRepository> sharedPrefs;
    std::shared_ptr<TrackerRepository> sqlite;
    TrackerSqliteSessionHealth* sessionHealth = nullptr;
    core::Duration sqliteReadTimeout = kSqliteReadTimeout;
  };

  DualWriteTrackerRepository();
  explicit DualWriteTrackerRepository(Stores stores);
  ~DualWriteTrackerRepository() override;

  // The preference store's stamp while it answers the reads; none while SQL does.
  std::optional<uint64_t> readStamp() const override;
  runtime::Future<int64_t> getPrayerStatus(core::DateTime date, PrayerName prayer) override;
  runtime::Future<void> setPrayerStatus(core::DateTime date, PrayerName prayer, int64_t status,
                                        PrayerSource source = PrayerSource::ui) override;
  runtime::Future<void> setPrayerExcusedForMenstruation(core::DateTime date, PrayerName prayer) override;
  runtime::Future<std::vector<PrayerIdentifier>> markPrayersExcusedForMenstruationIfUnmarked(
      std::vector<PrayerIdentifier> slots) override;
  runtime::Future<DayPrayerStatuses> getPrayerStatusesForDateRange(core::DateTime start, core::DateTime end) override;
  runtime::Future<ExcusedPrayersByDay> getExcusedPrayers(core::DateTime start, core::DateTime end) override;
  runtime::Future<DayPrayerStatuses> getPrayerStatusesWithMenstruationInfo(core::DateTime start, core::DateTime end,
                                                                           std::vector<PrayerName> prayers) override;
  runtime::Future<std::set<core::DateTime>> getCompletedDaysForRange(core::DateTime start, core::DateTime end,
                                                                    ExcusedPrayersByDay excused,
                                                                    std::vector<PrayerName> requiredPrayers) override;

  runtime::Future<std::vector<FastingDay>> getMissedFastingDays() override;
  runtime::Future<int64_t> getMissedFastingDaysCounter() override;
  runtime::Future<std::string> addMissedFastingDay(FastingDay fast) override;
  runtime::Future<void> updateMissedFastingDay(FastingDay fast) override;
  runtime::Future<void> removeMissedFastingDay(core::DateTime date) override;

  runtime::Future<std::vector<SunnahFastingDay>> getShawwalFastingDays() override;
  runtime::Future<std::vector<SunnahFastingDay>> getWhiteFastingDays(int64_t hijriMonth, int64_t hijriYear) override;
  runtime::Future<std::string> addSunnahFastingDay(SunnahFastingDay day) override;
  runtime::Future<void> removeSunnahFastingDay(SunnahFastingDay day) override;

  runtime::Future<bool> getIsMenstruating() override;
  runtime::Future<void> setIsMenstruating(bool value) override;
  runtime::Future<std::vector<MenstruationPeriodEntry>> getMenstruationPeriods() override;
  runtime::Future<std::string> addMenstruationPeriod(core::DateTime startDate, PrayerName startPrayer) override;
  runtime::Future<void> closeLatestOpenMenstruationPeriod(core::DateTime endDate, PrayerName endPrayer) override;
  runtime::Future<bool> isPrayerExcusedForMenstruation(core::DateTime date, PrayerName prayer) override;

  runtime::Future<bool> getBadgeStatus(int64_t badge) override;
  runtime::Future<void> setBadgeStatus(int64_t badge, bool unlocked) override;
  runtime::Future<bool> getBadgeModalShown(int64_t badge) override;
  runtime::Future<void> setBadgeModalShown(int64_t badge, bool shown) override;
  runtime::Future<int64_t> getFeedbackPrayerDayStreak() override;
  runtime::Future<void> setFeedbackPrayerDayStreak(int64_t value) override;
  runtime::Future<bool> getFeedbackModalShown() override;
  runtime::Future<void> setFeedbackModalShown(bool shown) override;

  // A status write whose two halves have not both finished, noted in the preference store before
  // they start: "<prefix><process identity>.<n>", a list of "habit,<y>,<m>,<d>,<Prayer>=<status>".
  static constexpr const char* kStatusWriteNotePrefix = "tracker_status_write_in_flight.";
  // The one list earlier versions kept for every write of the process; mended like a note.
  static constexpr const char* kStatusWritesInFlightKey = "tracker_status_writes_in_flight";
  // A status write cut off between its halves (its process killed) left the stores apart. Under
  // the preference file's lock this process takes over the notes of writers that no longer run
  // (platform/process_identity.h); each noted slot whose stores differ then gets the cut-off status
  // in both where either holds it, else the preference store's. Gives how many slots were mended;
  // a note is cleared once every slot of it could be read and written (else it stays, and the next
  // process takes it over once this one has ended). Runs once per instance; later calls share it.
  runtime::Future<int64_t> reconcileInterruptedStatusWrites();
  // Makes the first operation wait for reconcileInterruptedStatusWrites (the provider's instance).
  void reconcileBeforeFirstUse();

  // The counters, keys in a fixed order ("shared_prefs_reads" ... "sqlite_writes"), with
  // "discrepancy_rate" as "12.50%".
  core::Json getReadStatistics() const;
  void resetStatistics();

  // True once SQL is out for this process.
  bool sqliteSessionFallback() const;
  // The shadow comparison now running, if any (tests await it).
  std::optional<runtime::Future<void>> shadowTask() const;

  // The two stores (the migration and the validation work on them directly).
  SharedPrefsTrackerRepository& sharedPrefsRepository() const;
  TrackerRepository& sqliteRepository() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// "2024-3-5": a tracker day without zero padding, as the discrepancy reports write it.
std::string unpaddedDayText(const core::DateTime& day);
// The signatures the shadow comparison matches list entries by (ids left out).
std::string sunnahFastingSignature(const SunnahFastingDay& day);
std::string menstruationPeriodSignature(const MenstruationPeriodEntry& period);

}  // namespace tessarin
