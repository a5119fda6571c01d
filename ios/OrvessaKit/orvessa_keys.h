#pragma once
// The app-blocking feature's shared vocabulary: the suite, every key the feature keeps there
// with its value type, the per-prayer completion keys, the names of the bypass-end schedules,
// and the bypass store (the apps, categories and web domains let through the shield for a
// while). The widget extension, the Screen Time extensions and the native host read and write
// these keys from their own processes; every writer rewrites a whole value (a write leaves the
// handle reading the file as written), and the last writer wins. Nothing here throws or logs.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"

namespace core {
class TimeZone;
}
namespace platform {
class UserDefaults;
}

namespace orvessa {

struct OrvessaKeys {
  OrvessaKeys() = delete;

  static constexpr std::string_view appGroupIdentifier = "group.com.zandrel";
  // A new handle on the suite on every access; null when it cannot be opened.
  static std::shared_ptr<platform::UserDefaults> sharedDefaults();

  static constexpr std::string_view isFeatureEnabled = "screen_time_feature_enabled";          // bool
  static constexpr std::string_view selectedAppsData = "screen_time_selected_apps_data";       // data
  static constexpr std::string_view hasBeenAuthorized = "screen_time_has_been_authorized";     // bool
  static constexpr std::string_view currentPrayerKey = "screen_time_current_prayer";           // string
  static constexpr std::string_view isBlocking = "screen_time_is_blocking";                    // bool
  static constexpr std::string_view bypassedAppsKey = "screen_time_bypassed_apps";             // data
  static constexpr std::string_view widgetDataKey = "widgetData";                              // string
  static constexpr std::string_view shieldActionDebugLog = "shield_action_debug";              // string
  static constexpr std::string_view deviceActivityMonitorLog = "device_activity_monitor_log";  // string

  // "prayer_status_<prayer>_<year>_<month>_<day>": the name as given, the day of `date` in
  // `timeZone`, numbers unpadded (prayer_status_Fajr_2025_3_7).
  static std::string completionKey(std::string_view prayerName, const core::DateTime& date,
                                   const core::TimeZone& timeZone);

  static constexpr std::string_view bypassEndActivityPrefix = "com.zandrel.bypass.end.";
  static std::string bypassEndActivityName(std::string_view id);
  // The text after the prefix (empty for the prefix alone); nothing without the prefix.
  static std::optional<std::string> bypassId(std::string_view activityName);
};

// The Screen Time extensions' text logs (shieldActionDebugLog, deviceActivityMonitorLog): each
// entry is a newline and "[<UTC time>] <message>", so a log begins with a newline; once a log
// is longer than 10,000 characters only its last 5,000 remain.
struct OrvessaTextLog {
  OrvessaTextLog() = delete;
  static constexpr size_t kMaxCharacters = 10000;
  static constexpr size_t kKeptCharacters = 5000;
  // Appends; false without a store or when the write fails.
  static bool append(std::string_view key, std::string_view message, platform::UserDefaults* defaults,
                     const core::DateTime& now);
};

enum class BypassKind { application, category, webDomain };
std::string_view rawValue(BypassKind kind);  // "application", "category", "webDomain"
std::optional<BypassKind> bypassKindFromRawValue(std::string_view raw);  // exactly those three

struct BypassedShieldProfile {
  std::string id;  // the bypass id, an upper-case UUID from the shield action
  BypassKind kind = BypassKind::application;
  std::vector<uint8_t> tokenData;  // the token's JSON encoding
  double expirationTimestamp = 0;  // seconds since 1970

  bool operator==(const BypassedShieldProfile&) const = default;
  bool isExpired(const core::DateTime& at) const;
};

// The bypasses by id, stored under "screen_time_bypassed_apps" as compact UTF-8 JSON of
// id -> {"id", "kind", "tokenData" (base64), "expirationTimestamp"}.
struct OrvessaBypassStore {
  OrvessaBypassStore() = delete;
  using Map = std::map<std::string, BypassedShieldProfile>;

  // The stored map; empty without a store, without data under the key, or when any part of it
  // does not decode (nothing partial).
  static Map load(platform::UserDefaults* defaults);
  // Stores the whole map; false without a store or when a time cannot be
  // encoded (the stored value is then left as it was).
  static bool save(const Map& map, platform::UserDefaults* defaults);

  static std::optional<std::string> encode(const Map& map);
  static std::optional<Map> decode(std::string_view json);
};

}  // namespace orvessa
