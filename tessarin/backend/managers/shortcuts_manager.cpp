/*
 * Fills the shortcut catalogue from Remote Config and serves it from memory, the preference store
 * or built-ins, in that order. fetchAndSync, forceRefresh and the live-update listener all end in
 * syncFromRemoteConfig, which parses the remote text, drops inactive records, saves the rest and
 * only then replaces the cache. The cache and the raw text are one process-wide state that the
 * getters also fill from the store. Errors inside a sync are logged there and do not reach its
 * callers.
 */
#include "tessarin/backend/managers/shortcuts_manager.h"

#include "core/date_time.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

constexpr const char* kTag = "🔧 ShortcutsManager: ";

// The two fields can disagree: raw is the last text that arrived, even one that failed to parse
// and with inactive records included, while cache is the last list that was accepted.
struct CatalogueState {
  std::optional<ShortcutsManager::List> cache;
  std::optional<std::string> raw;
};
CatalogueState& catalogueState() {
  static CatalogueState s;
  return s;
}

void log(const std::string& message) { ZandrelLogger::debug(kTag + message); }
// Rethrows to get at the message, so the pointer must not be null.
std::string describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// The exception itself is not printed; a caller that wants its text in the line adds
// describe(error) to the message.
void logError(const std::string& message, std::exception_ptr) { ZandrelLogger::error(kTag + message); }

// Throws while the client is not started, so callers make this call inside their try blocks.
platform::RemoteConfigClient& catalogueClient() {
  auto* c = platform::Vendors::remoteConfigIfStarted();
  if (!c) throw core::StateError("Remote Config is not available");
  return *c;
}

// Every element read with its index as the default order; one bad element fails the list.
ShortcutsManager::List parseList(const std::string& text) {
  core::Json json = core::Json::parse(text);
  if (!json.is_array()) throw core::FormatError("shortcuts list is not a JSON array");
  ShortcutsManager::List out;
  out.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    out.push_back(
        std::make_shared<const IosShortcut>(IosShortcut::fromJson(json[i], static_cast<int64_t>(i))));
  }
  return out;
}

ShortcutsManager::List fallbackShortcuts() {
  return {IosShortcut::fajrAlarm(), IosShortcut::tahajjudAlarm(), IosShortcut::createCalendar(),
          IosShortcut::createCalendarMonth()};
}

// Handles its own errors, so a store that cannot be written does not stop the sync from updating
// the cache. The list is taken by reference across suspensions, which holds because the caller
// awaits this and keeps the list in its own frame.
runtime::Future<void> saveToLocal(const ShortcutsManager::List& kept, std::string raw) {
  try {
    core::Json list = core::Json::array();
    for (const auto& s : kept) list.push_back(s->toJson());
    auto& prefs = platform::SharedPrefs::instance();
    co_await prefs.setString(ShortcutsManager::kListKey, list.dump());
    co_await prefs.setString(ShortcutsManager::kRawKey, std::move(raw));
    std::string now = core::DateTime::now().toIso8601String();
    // Written last, so a failure in either write above leaves the earlier sync time in place.
    co_await prefs.setString(ShortcutsManager::kLastFetchedKey, now);
    log("Saved " + std::to_string(kept.size()) + " shortcuts to local storage at " + now);
  } catch (...) {
    ZandrelLogger::error(kTag + std::string("Error saving shortcuts to local storage: ") +
                         describe(std::current_exception()));
  }
}

runtime::Future<void> syncFromRemoteConfig() {
  try {
    log("Fetching 'shortcuts_list' from Remote Config...");
    std::string text = catalogueClient().getString(ShortcutsManager::kRemoteKey);
    log("Config string length: " + std::to_string(text.size()));
    // An empty text is treated as no news: the cache, the raw text and the stored copy stay as
    // they were.
    if (text.empty()) {
      log("⚠️ No shortcuts found in Remote Config - config string is empty");
      co_return;
    }
    // Kept before parsing, so the developer menu shows what arrived even when it is bad.
    catalogueState().raw = text;
    log("Raw JSON stored: " + text.substr(0, 100) + "...");
    // A bad record throws from here, after raw was replaced but before the cache or the store is
    // touched.
    ShortcutsManager::List all = parseList(text);
    log("Parsed " + std::to_string(all.size()) + " shortcuts from JSON");
    log("Created " + std::to_string(all.size()) + " shortcut objects");
    ShortcutsManager::List kept;
    // Filtering comes before both saving and caching, so of three records with one inactive, two
    // are stored and served.
    for (const auto& s : all) {
      if (s->isActive) kept.push_back(s);
    }
    log("Filtered to " + std::to_string(kept.size()) + " active shortcuts");
    for (const auto& s : kept)
      log("  - " + s->id + ": " + s->title + " (order: " + std::to_string(s->displayOrder) + ")");
    // Until the save finishes, getShortcuts still answers from the previous cache.
    co_await saveToLocal(kept, text);
    catalogueState().cache = kept;
    log("✅ Synced " + std::to_string(kept.size()) + " active shortcuts");
  } catch (...) {
    auto e = std::current_exception();
    logError("❌ Error syncing shortcuts: " + describe(e), e);
  }
}

runtime::Future<void> applyUpdate() {
  try {
    log("Remote config updated");
    co_await catalogueClient().activate();
  } catch (...) {
    auto e = std::current_exception();
    logError("❌ Error syncing shortcuts: " + describe(e), e);
    // Without activation the client would still hand out the old values, so the sync is skipped.
    co_return;
  }
  co_await syncFromRemoteConfig();
}

}  // namespace

void ShortcutsManager::resetForTesting() { catalogueState() = {}; }

runtime::Future<void> ShortcutsManager::init() {
  log("Initializing...");
  try {
    co_await fetchAndSync();
    // Counts only the cache: a failed sync can log 0 here although getShortcuts still has the
    // stored list or the built-ins to offer.
    log("Initialized with " + std::to_string(catalogueState().cache ? catalogueState().cache->size() : 0) + " shortcuts");
  } catch (...) {
    logError("Error initializing", std::current_exception());
  }
}

runtime::Future<void> ShortcutsManager::fetchAndSync() {
  log("Starting fetchAndSync...");
  try {
    // Subscribes before the first sync, so an update that arrives while that sync is suspended is
    // still heard. detach lets the listener go on without a handle being kept here.
    catalogueClient()
        .onConfigUpdated()
        .listen(
            [](const std::set<std::string>&) { runtime::unawaited(applyUpdate(), "shortcuts live update"); })
        .detach();
  } catch (...) {
    logError("Error fetching from Remote Config", std::current_exception());
    co_return;
  }
  co_await syncFromRemoteConfig();
}

runtime::Future<void> ShortcutsManager::forceRefresh() {
  log("Force refreshing shortcuts...");
  try {
    bool activated = co_await catalogueClient().fetchAndActivate();
    log(std::string("Remote config fetch and activate: ") + (activated ? "true" : "false"));
  } catch (...) {
    auto e = std::current_exception();
    logError("Error force refreshing shortcuts: " + describe(e), e);
    std::rethrow_exception(e);
  }
  // Outside the try block: only a failed fetch or activation reaches the caller. A bad list is
  // logged inside the sync, and the refresh still completes normally.
  co_await syncFromRemoteConfig();
  log("Force refresh completed");
}

ShortcutsManager::List ShortcutsManager::getShortcuts() {
  log("getShortcuts() called");
  auto& s = catalogueState();
  // An empty cache does not count as a hit. If a sync found only inactive records and saved "[]",
  // this falls through to the store, reads the empty list back and returns it, not the built-ins.
  if (s.cache && !s.cache->empty()) {
    log("Returning " + std::to_string(s.cache->size()) + " shortcuts from cache");
    return *s.cache;
  }
  log("No cached shortcuts, trying local storage...");
  try {
    auto stored = platform::SharedPrefs::instance().getString(kListKey);
    log("Local storage JSON: " +
        (stored ? "found (" + std::to_string(stored->size()) + " chars)" : std::string("null")));
    if (stored && !stored->empty()) {
      // When parsing throws, the assignment does not happen and control goes on to the built-ins.
      s.cache = parseList(*stored);
      log("Loaded " + std::to_string(s.cache->size()) + " shortcuts from local storage");
      return *s.cache;
    }
  } catch (...) {
    auto e = std::current_exception();
    logError("Error loading shortcuts from local storage: " + describe(e), e);
  }
  // Leaving the cache alone lets a later call find a list that has been stored or synced since.
  List fallback = fallbackShortcuts();
  log("Using " + std::to_string(fallback.size()) + " fallback shortcuts");
  return fallback;
}

std::optional<std::string> ShortcutsManager::getLastFetchedAt() {
  return platform::SharedPrefs::instance().getString(kLastFetchedKey);
}

std::string ShortcutsManager::getRawJson() {
  auto& s = catalogueState();
  if (s.raw) return *s.raw;
  try {
    auto stored = platform::SharedPrefs::instance().getString(kRawKey);
    if (stored && !stored->empty()) {
      // Remembered, so later calls skip the store until a sync brings newer text.
      s.raw = *stored;
      return *stored;
    }
  } catch (...) {
    // A store that is not ready ends up here as well, so the caller gets kNoData where
    // getLastFetchedAt would throw.
    ZandrelLogger::error("Error loading raw JSON from local storage");
  }
  return kNoData;
}

}  // namespace tessarin
