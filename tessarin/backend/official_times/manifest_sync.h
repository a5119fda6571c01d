#pragma once
// When the store asks the service for a new manifest: a small per-process state machine with
// the artifacts' back-off (1, 2, 4 … 256 minutes, then 6 hours), and the staleness rule of
// the manifest carried across launches in three preference keys. Pure: the store owner reads
// the keys and the clock and passes them in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/date_time.h"
#include "core/duration.h"

namespace tessarin {

inline constexpr std::string_view kManifestPrefsKey = "official_times.manifest";
// Milliseconds since the epoch of the last fetch answered 200 or 404.
inline constexpr std::string_view kManifestFetchedAtPrefsKey = "official_times.manifest.fetchedAt";
// The service environment of that fetch: "development", "staging" or "production".
inline constexpr std::string_view kManifestEnvironmentPrefsKey = "official_times.manifest.environment";

// A stored manifest older than this is fetched again.
inline constexpr core::Duration kManifestMaxAge = core::Duration::hours(6);

struct NotSyncedThisSession {
  bool operator==(const NotSyncedThisSession&) const = default;
};
struct SyncedThisSession {
  bool operator==(const SyncedThisSession&) const = default;
};
struct SyncBackoff {
  int64_t failures = 1;
  core::DateTime until;
  bool operator==(const SyncBackoff&) const = default;
};
using ManifestSync = std::variant<NotSyncedThisSession, SyncedThisSession, SyncBackoff>;

struct SyncSucceeded {};
struct SyncFailed {
  core::DateTime at;
};
using ManifestSyncEvent = std::variant<SyncSucceeded, SyncFailed>;

ManifestSync transitionManifestSync(const ManifestSync& state, const ManifestSyncEvent& event);

// Whether a fetch should run now. `storedManifestStale` is only asked in SyncedThisSession.
template <class Stale>
bool isDue(const ManifestSync& state, const core::DateTime& now, Stale&& storedManifestStale) {
  if (std::holds_alternative<NotSyncedThisSession>(state)) return true;
  if (const auto* b = std::get_if<SyncBackoff>(&state)) return !now.isBefore(b->until);
  return storedManifestStale();
}

// The stored manifest is stale without a fetch time, when it was fetched in another (or an
// unknown) environment, or when more than six hours have passed since; exactly six is fresh.
bool storedManifestStale(std::optional<int64_t> fetchedAtMillis, const std::optional<std::string>& fetchedEnvironment,
                         std::string_view runningEnvironment, const core::DateTime& now);

// "NotSyncedThisSession", "SyncedThisSession", "SyncBackoff(4, 2026-01-01 00:08:00.000)"
std::string toString(const ManifestSync& state);

}  // namespace tessarin
