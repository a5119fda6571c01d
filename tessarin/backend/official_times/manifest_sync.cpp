/*
 * Turns the outcome of each manifest fetch into the next sync state, which isDue then reads to
 * decide whether another fetch should run.
 */
#include "tessarin/backend/official_times/manifest_sync.h"

#include "tessarin/backend/official_times/artifact_state.h"

namespace tessarin {

ManifestSync transitionManifestSync(const ManifestSync& state, const ManifestSyncEvent& event) {
  if (std::holds_alternative<SyncSucceeded>(event)) return SyncedThisSession{};
  const core::DateTime& at = std::get<SyncFailed>(event).at;
  int64_t failures = 1;
  // Only failures in a row count: from either other state the count starts at 1. A failure in
  // SyncBackoff with 3 gives 4, which waits 8 minutes from the moment of that failure.
  if (const auto* b = std::get_if<SyncBackoff>(&state)) failures = b->failures + 1;
  return SyncBackoff{failures, at + retryBackoff(failures)};
}

bool storedManifestStale(std::optional<int64_t> fetchedAtMillis, const std::optional<std::string>& fetchedEnvironment,
                         std::string_view runningEnvironment, const core::DateTime& now) {
  if (!fetchedAtMillis) return true;
  if (!fetchedEnvironment || *fetchedEnvironment != runningEnvironment) return true;
  // Written so that no stored value, however odd, overflows.
  return *fetchedAtMillis < now.millisecondsSinceEpoch() - kManifestMaxAge.inMilliseconds();
}

std::string toString(const ManifestSync& state) {
  if (std::holds_alternative<NotSyncedThisSession>(state)) return "NotSyncedThisSession";
  if (std::holds_alternative<SyncedThisSession>(state)) return "SyncedThisSession";
  const auto& b = std::get<SyncBackoff>(state);
  return "SyncBackoff(" + std::to_string(b.failures) + ", " + b.until.toString() + ")";
}

}  // namespace tessarin
