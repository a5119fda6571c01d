#include "tessarin/services/support/host_diagnostics.h"

#include <array>
#include <memory>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

constexpr std::array kPrayerSwitches = {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications",
                                        "asrNotifications",  "maghribNotifications", "ishaNotifications"};
constexpr std::array kAdhanSwitches = {"fajrAdhan", "dhuhrAdhan", "asrAdhan", "maghribAdhan", "ishaAdhan"};
constexpr std::array kReminderSwitches = {"dhuhrReminder", "asrReminder", "maghribReminder", "ishaReminderOn"};
constexpr std::array kAlarmSwitches = {"fajrAlarm", "dhuhrAlarm", "asrAlarm", "maghribAlarm", "ishaAlarm"};

template <size_t N>
int countOn(platform::SharedPreferences& prefs, const std::array<const char*, N>& keys) {
  int n = 0;
  for (const char* k : keys) n += platform::strictValue<bool>(prefs, k) == true;
  return n;
}

// A switch or count of another type fails the section (the report then shows its error).
bool flag(platform::SharedPreferences& prefs, const char* key) {
  return platform::strictValue<bool>(prefs, key).value_or(false);
}
int64_t count(platform::SharedPreferences& prefs, const char* key) {
  return platform::strictValue<int64_t>(prefs, key).value_or(0);
}

}  // namespace

NotificationDiagnosticsService::NotificationDiagnosticsService()
    : probe_([] { return platform::Permissions::status(platform::Permission::notification); }) {}

runtime::Future<core::Json> NotificationDiagnosticsService::buildLog(core::DateTime generatedAt,
                                                                     platform::SharedPreferences& prefs) const {
  std::string status;
  try {
    auto probe = probe_;
    platform::PermissionStatus s = co_await probe();
    status = std::string(platform::toString(s));
  } catch (...) {
    status = "unavailable:" + describeErrorType(std::current_exception());
  }

  core::Json permission = core::Json::object();
  permission["status"] = status;
  permission["in_app_master_enabled"] = flag(prefs, "allNotifications");

  core::Json configuration = core::Json::object();
  configuration["enabled_prayer_notification_types"] = countOn(prefs, kPrayerSwitches);
  configuration["enabled_adhan_types"] = countOn(prefs, kAdhanSwitches);
  configuration["enabled_supporter_reminder_types"] = countOn(prefs, kReminderSwitches);
  configuration["enabled_prayer_alarm_types"] = countOn(prefs, kAlarmSwitches);
  configuration["white_days_enabled"] = flag(prefs, "whiteDaysNotifications");
  configuration["istijabah_enabled"] = flag(prefs, "istijabahNotifications");
  configuration["fajr_smart_alarm_enabled"] = flag(prefs, "fajrSmartAlarmEnabled");
  configuration["background_location_mode_enabled"] = flag(prefs, "backgroundLocationMode");

  core::Json last = core::Json::object();
  auto scheduledAt = platform::strictValue<std::string>(prefs, "notification_last_scheduled_at");
  last["scheduled_at"] = scheduledAt ? core::Json(*scheduledAt) : core::Json(nullptr);
  int64_t prayer = count(prefs, "notification_prayer_count");
  int64_t reminder = count(prefs, "notification_reminder_count");
  int64_t misc = count(prefs, "notification_misc_count");
  last["prayer_count"] = prayer;
  last["reminder_count"] = reminder;
  last["misc_count"] = misc;
  last["total_count"] = prayer + reminder + misc;
  last["istijabah_count"] = count(prefs, "notification_istijabah_count");
  last["white_days_count"] = count(prefs, "notification_white_days_count");
  last["keep_awake_count"] = count(prefs, "notification_keep_awake_count");

  core::Json out = core::Json::object();
  out["generated_at"] = generatedAt.toIso8601String();
  out["permission"] = std::move(permission);
  out["configuration"] = std::move(configuration);
  out["last_schedule"] = std::move(last);
  out["privacy"] = core::Json{{"notification_content_included", false},
                              {"device_token_included", false},
                              {"delivered_notification_history_included", false},
                              {"coordinates_included", false}};
  co_return out;
}

runtime::Future<core::Json> NotificationDiagnosticsAdapter::collect(const SupportDiagnosticsContext& context) {
  platform::SharedPreferences& prefs = context.prefs();
  co_return co_await service_.buildLog(context.generatedAt, prefs);
}

HostSnapshotDiagnosticsService::HostSnapshotDiagnosticsService(std::string channel, core::Duration timeLimit,
                                                               core::Json privacy)
    : channel_(std::move(channel)), timeLimit_(timeLimit), privacy_(std::make_shared<const core::Json>(std::move(privacy))) {}

runtime::Future<core::Json> HostSnapshotDiagnosticsService::buildLog(core::DateTime generatedAt) const {
  core::Json out = core::Json::object();
  out["generated_at"] = generatedAt.toIso8601String();
  out["supported_platform"] = true;
  std::string channel = channel_;
  auto privacy = privacy_;
  try {
    platform::MethodChannel ch(channel);
    core::Json answer = co_await runtime::withTimeout(ch.invokeMethod("getDiagnosticsSnapshot"), timeLimit_);
    if (answer.is_object()) {
      for (auto it = answer.begin(); it != answer.end(); ++it) out[it.key()] = it.value();
    } else if (!answer.is_null()) {
      throw core::FormatError("The host's diagnostics snapshot is not a map");
    }
    out.erase("privacy");
    out["privacy"] = *privacy;
    co_return out;
  } catch (const platform::PlatformException& e) {
    out["snapshot_error"] = core::Json{{"type", "platform_exception"}, {"code", e.code()}};
  } catch (...) {
    out["snapshot_error"] = core::Json{{"type", describeErrorType(std::current_exception())}};
  }
  // A host answer may have been copied in before it failed; the failure form has none of it.
  core::Json failed = core::Json::object();
  failed["generated_at"] = out["generated_at"];
  failed["supported_platform"] = true;
  failed["snapshot_error"] = out["snapshot_error"];
  co_return failed;
}

WidgetDiagnosticsService::WidgetDiagnosticsService(core::Duration timeLimit)
    : HostSnapshotDiagnosticsService(kChannel, timeLimit,
                                     core::Json{{"widget_payload_included", false},
                                                {"coordinates_included", false},
                                                {"city_name_included", false},
                                                {"raw_error_details_included", false}}) {}

AppleWatchDiagnosticsService::AppleWatchDiagnosticsService(core::Duration timeLimit)
    : HostSnapshotDiagnosticsService(kChannel, timeLimit,
                                     core::Json{{"watch_name_included", false},
                                                {"coordinates_included", false},
                                                {"prayer_history_included", false},
                                                {"notification_content_included", false},
                                                {"device_tokens_included", false}}) {}

runtime::Future<core::Json> WidgetDiagnosticsAdapter::collect(const SupportDiagnosticsContext& context) {
  core::Json section = co_await service_.buildLog(context.generatedAt);
  platform::SharedPreferences& prefs = context.prefs();
  section["setup_state"] = core::Json{{"home_screen_marked_complete", flag(prefs, "isHomeScreenPremiumWidgetSetup")},
                                      {"lock_screen_marked_complete", flag(prefs, "isLockScreenPremiumWidgetSetup")},
                                      {"streak_widget_marked_complete", flag(prefs, "isStreakWidgetSetup")}};
  co_return section;
}

runtime::Future<core::Json> AppleWatchDiagnosticsAdapter::collect(const SupportDiagnosticsContext& context) {
  co_return co_await service_.buildLog(context.generatedAt);
}

}  // namespace tessarin
