#pragma once
// The catalogue of ready-made shortcuts: the remote list "shortcuts_list" (read as the remote
// client has activated it, followed through live updates), the last good copy in the store
// ("local_shortcuts_list", its raw text and sync time), else the four built-ins. One bad record
// fails a whole list and leaves the last good one; the list is never sorted. Only forceRefresh
// lets an error out.
//
// Static members only; loop-bound.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/models/ios_shortcut.h"

namespace tessarin {

class ShortcutsManager {
 public:
  using List = std::vector<std::shared_ptr<const IosShortcut>>;
  static constexpr const char* kRemoteKey = "shortcuts_list";
  static constexpr const char* kListKey = "local_shortcuts_list";
  static constexpr const char* kRawKey = "local_shortcuts_list_raw";
  static constexpr const char* kLastFetchedKey = "shortcuts_last_fetched";
  static constexpr const char* kNoData = "No shortcuts data available";

  // fetchAndSync, logged; never fails. The root start does not wait for it.
  static runtime::Future<void> init();
  // Follows the client's live updates (activate, then sync), then syncs once from what the
  // client has activated; it does not fetch. Never fails.
  static runtime::Future<void> fetchAndSync();
  // Fetch and activate, then sync. Rethrows after logging.
  static runtime::Future<void> forceRefresh();
  // The cache when not empty, else the stored list (cached, even empty), else the built-ins
  // (not cached).
  static List getShortcuts();
  // The stored sync time; throws "SharedPrefs not initialized" before the store is ready.
  static std::optional<std::string> getLastFetchedAt();
  // The last raw remote text, else the stored one, else kNoData.
  static std::string getRawJson();

  // No cache, no raw text (tests, between cases).
  static void resetForTesting();
};

}  // namespace tessarin
