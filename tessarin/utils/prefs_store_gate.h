#pragma once
// PrefsStoreGate: holds the start-up while the preference store reads empty on a container that
// was used before (the tracker database exists), polling it until keys appear or the time runs
// out. Its last result says, for the whole launch, whether the store can be trusted: a launch
// whose gate gave up writes nothing that would treat it as a first launch.
//
// Static members only; loop-bound.

#include <cstdint>
#include <optional>

#include "core/duration.h"
#include "platform/shared_preferences.h"
#include "runtime/future.h"

namespace tessarin {

struct PrefsStoreGateResult {
  int64_t prefsKeyCount = 0;
  // true: empty store on a fresh container; false: the gate had to wait; absent: keys at once.
  std::optional<bool> prefsContainerFresh;
  int64_t prefsStoreWaitedMs = 0;
  bool prefsStoreGaveUp = false;

  static PrefsStoreGateResult freshContainer() { return {0, true, 0, false}; }
  bool operator==(const PrefsStoreGateResult&) const = default;
};

class PrefsStoreGate {
 public:
  static constexpr const char* kTrackerDatabaseFile = "tracker_database.sqlite";
  static constexpr core::Duration kPollPeriod = core::Duration::seconds(3);
  static constexpr core::Duration kForegroundLimit = core::Duration::seconds(8);
  static constexpr core::Duration kTotalLimit = core::Duration::seconds(600);

  // Waits as needed, keeps the result as lastResult and gives it. Never fails. The store must
  // outlive the wait.
  static runtime::Future<PrefsStoreGateResult> waitForStore(platform::SharedPreferences& preferences);
  static const std::optional<PrefsStoreGateResult>& lastResult();
  // False exactly when the gate ran in this launch and gave up; true before it ran.
  static bool isStoreTrusted();

  // Tests: forget the last result, or set one.
  static void setLastResultForTesting(std::optional<PrefsStoreGateResult> result);

 private:
  static bool trackerDatabaseMissing();
};

}  // namespace tessarin
