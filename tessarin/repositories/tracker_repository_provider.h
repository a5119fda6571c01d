#pragma once
// TrackerRepositoryProvider: the one process-wide tracker store, always the dual-write
// coordinator. instance() makes it on first use; init() (started by the root view once the
// feature flags are up, not awaited) first finishes in both stores the status writes a killed
// run left half done, then runs the SQL readiness check when SQL reads are switched on and the
// SQL content is validated, so SQL can answer from the first read. The stores read the storage
// switches the start gave (setStorageSwitches; the in-app defaults until then).
//
// HabitTrackingService: the writer of a prayer answered from a notification in the background.
// It writes through the provider, then hands the completion to the app-blocking side through
// the completion sink (the Screen Time service sets it; none until then).
//
// Loop-bound. A worker thread with a loop of its own (the background notification handler) gets
// its own instance.

#include <functional>
#include <memory>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/repositories/dual_write_tracker_repository.h"
#include "tessarin/repositories/tracker_storage_switches.h"

namespace tessarin {

class TrackerStorageFeatureFlag;

class TrackerRepositoryProvider {
 public:
  static DualWriteTrackerRepository& instance();
  // The same object, shared (for owners that keep it past a call).
  static std::shared_ptr<DualWriteTrackerRepository> shared();
  // The flag object is accepted for the callers that pass one and not consulted.
  static runtime::Future<void> init(const TrackerStorageFeatureFlag* featureFlag = nullptr);
  // The developer tools' line after switching SQL reads on and calling init again.
  static std::string sqliteReadsStatusText();
  // The switches every store of the process reads from now on; one left empty gives the
  // in-app defaults back (tests, between cases).
  static void setStorageSwitches(TrackerStorageSwitches switches);

  // Tests: put a coordinator in place (nullptr: the next use makes a new one).
  static void setInstanceForTesting(std::shared_ptr<DualWriteTrackerRepository> repository);
};

class HabitTrackingService {
 public:
  // (the normalised prayer name, the status, the day) to the app-blocking side.
  using CompletionSink = std::function<runtime::Future<void>(std::string prayer, int64_t status, core::DateTime day)>;

  // Writes 1 (on time) or 2 (late) for the prayer of that day with the source
  // notificationBackground, then passes the completion on. Fails (logged) on an empty or unknown
  // prayer name ("Invalid prayer name: <name>"), a failing write or a failing hand-over.
  static runtime::Future<void> recordPrayerHabit(core::DateTime date, std::string prayerName,
                                                 PrayerHabitStatus status);

  static void setCompletionSink(CompletionSink sink);
  static void resetForTesting();
};

}  // namespace tessarin
