#pragma once
// PrayerLaNudgeService: the app's side of the prayer-reminder Live Activity, which the
// push-registry service starts by push at the beginning of each prayer's window. The service
// keeps the opt-in (the local override of the flag prayerLaNudge), uploads the push-to-start
// token and the coming windows, forwards the host's activity reports, writes prayers logged
// from the activity into the tracker, reports every status change of a tracked prayer, ends a
// logged prayer's activity, withdraws the registration while menstruation mode is on, and
// notices Live Activities switched off.
//
// The native host answers "com.zandrel.zandrel/prayer_reminder_la" (iOS 17.2 builds only;
// elsewhere every call finds no handler and gives nothing). Two serial queues order the work:
// the token queue (opt-in, registration, tokens, deletions, menstruation) and the schedule
// queue; a schedule step may wait for a token step, never the reverse. The status-log flush and
// the two drains each allow one run and one queued follow-up.
//
// One process-wide instance; loop-bound. Logs under "[PRAYER_LA_NUDGE]".

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/timer.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_client.h"
#include "tessarin/services/prayer_la_nudge/prayer_windows.h"

namespace platform {
class SharedPreferences;
class MethodCall;
}

namespace tessarin {

class PrayerTimeManager;
class TrackerRepository;

enum class PrayerLaNudgeOptInSource { settings, labs, liveActivitiesOffSheet, onboarding, debug };
std::string_view wireValue(PrayerLaNudgeOptInSource source);  // "live_activities_off_sheet"

struct PrayerLaNudgeOptInResult {
  std::string message;
  bool serverDeletionPending = false;
};

class PrayerLaNudgeService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/prayer_reminder_la";
  static constexpr const char* kCategory = "[PRAYER_LA_NUDGE]";
  static constexpr const char* kLastTokenKey = "prayer_la_nudge_last_token";
  static constexpr const char* kLastTokenEnvironmentKey = "prayer_la_nudge_last_token_environment";
  static constexpr const char* kLastTokenLanguageKey = "prayer_la_nudge_last_token_language";
  static constexpr const char* kLastTokenAtKey = "prayer_la_nudge_last_token_at";
  static constexpr const char* kSupportsInputPushTokenKey = "prayer_la_nudge_supports_input_push_token";
  static constexpr const char* kPendingDeletionKey = "prayer_la_nudge_pending_token_deletion_device_id";
  static constexpr const char* kLastSchedulePayloadKey = "prayer_la_nudge_last_schedule_payload";
  static constexpr const char* kLastScheduleAtKey = "prayer_la_nudge_last_schedule_at";
  static constexpr const char* kSuppressedKey = "prayer_la_nudge_menstruation_suppressed";
  static constexpr const char* kPendingLogsKey = "prayer_la_nudge_pending_logs";
  static constexpr const char* kOffPromptShownKey = "prayer_la_nudge_live_activities_off_prompt_shown";
  static constexpr int64_t kTokenRefreshMs = 86'400'000;
  static constexpr int64_t kScheduleDebounceMs = 21'600'000;
  static constexpr int64_t kLogExpirySeconds = 604'800;
  static constexpr size_t kLogBatch = 40;
  static constexpr core::Duration kPrayerTimesDebounce = core::Duration::seconds(2);
  static constexpr core::Duration kLogFlushDelay = core::Duration::seconds(2);

  // The service's surroundings; empty ones take the app's.
  struct Dependencies {
    std::function<bool()> isEnabled{};           // the flag prayerLaNudge (errors: false)
    std::function<void(bool)> setOptInFlag{};    // its local override
    std::function<platform::SharedPreferences&()> prefs{};
    std::function<TrackerRepository&()> tracker{};
    std::function<std::string()> languageCode{};  // the effective app language, "en"
    std::function<BuildChannel()> buildChannel{};
    std::function<runtime::Future<void>(std::string event, core::Json properties)> track{};
    std::function<runtime::Future<void>(core::Json properties)> identify{};
    std::function<std::shared_ptr<HttpPrayerLaNudgeClient>(PushRegistryEndpoint)> makeClient{};
  };

  static PrayerLaNudgeService& instance();
  static void resetForTesting();
  static void resetForTesting(Dependencies dependencies);

  // --- the public face ---
  runtime::Future<void> handleAppActive(PrayerTimeManager* manager);
  runtime::Future<PrayerLaNudgeOptInResult> setOptIn(bool enabled, PrayerTimeManager* manager,
                                                     PrayerLaNudgeOptInSource source);
  runtime::Future<PrayerLaNudgeOptInResult> setDebugOptIn(bool enabled, PrayerTimeManager* manager);
  runtime::Future<PrayerLaNudgeOptInResult> applyOptIn(bool enabled, PrayerTimeManager* manager,
                                                       PrayerLaNudgeOptInSource source);
  runtime::Future<void> optInFromOnboarding();
  runtime::Future<void> setMenstruationSuppressed(bool isMenstruating);
  runtime::Future<void> syncScheduleFromManager(PrayerTimeManager* manager, bool force = false);
  runtime::Future<void> syncSchedule(std::vector<DailyPrayerTimes> days, bool force = false);
  runtime::Future<void> refreshPushToStartToken();
  runtime::Future<core::Json> endAllActivities();
  runtime::Future<core::Json> fetchNativeState();
  runtime::Future<bool> shouldPromptLiveActivitiesOff();
  runtime::Future<void> markLiveActivitiesOffPromptShown();
  runtime::Future<void> resetLiveActivitiesOffPrompt();
  runtime::Future<core::Json> handleNativeCall(const platform::MethodCall& call);

  // --- status logs and drains ---
  void onPrayerStatusWrite(const core::DateTime& date, PrayerName prayer, int64_t status);
  runtime::Future<int64_t> drainIntentLogs();
  runtime::Future<void> drainActivityReports();
  runtime::Future<void> flushPendingLogs(bool immediate = false);
  runtime::Future<void> flushPendingLogsNow() { return flushPendingLogs(true); }
  int64_t pendingLogCount() const;

  // --- the developer menu ---
  std::optional<std::string> lastUploadedTokenPrefix() const;
  std::optional<core::DateTime> lastScheduleUploadAt() const;
  runtime::Future<std::optional<core::Json>> fetchServerStatus();
  core::Json previewWindows(PrayerTimeManager* manager) const;
  runtime::Future<std::string> startLocalTestActivity(PrayerTimeManager* manager,
                                                      std::optional<std::string> prayerOverride = std::nullopt,
                                                      bool logged = false);
  runtime::Future<std::string> requestServerTestNudge();

  // Derived states.
  bool enabled() const;
  bool suppressed() const;
  bool active() const { return enabled() && !suppressed(); }
  std::optional<std::string> deviceId() const;
  std::string apnsEnvironment() const;

  ~PrayerLaNudgeService();

 private:
  explicit PrayerLaNudgeService(Dependencies dependencies);
  platform::SharedPreferences& prefs() const { return deps_.prefs(); }
  HttpPrayerLaNudgeClient& client();
  runtime::Future<core::Json> invokeNative(std::string method);
  runtime::Future<core::Json> invokeNative(std::string method, core::Json arguments);

  template <class T>
  runtime::Future<T> serialize(runtime::Future<void>& tail, std::function<runtime::Future<T>()> step);
  template <class T>
  runtime::Future<T> inTokenQueue(std::function<runtime::Future<T>()> step) { return serialize<T>(tokenTail_, std::move(step)); }

  void ensureInitialized();
  void observePrayerTimes(PrayerTimeManager* manager);
  void reportOptedIn();
  runtime::Future<void> setOptInFlag(bool value, PrayerLaNudgeOptInSource source);
  runtime::Future<PrayerLaNudgeOptInResult> setOptInLocked(bool enabled, PrayerLaNudgeOptInSource source);
  runtime::Future<std::optional<std::string>> registerLocked();
  runtime::Future<void> reseedTokenLocked();
  runtime::Future<void> uploadCurrentNativeTokenLocked();
  runtime::Future<void> uploadPushToStartTokenLocked(std::string token);
  runtime::Future<void> uploadPushToStartToken(std::string token);
  runtime::Future<std::optional<std::string>> unregisterLocked();
  runtime::Future<std::optional<std::string>> deletePendingServerTokenLocked();
  runtime::Future<std::optional<std::string>> resolvePendingTokenDeletionLocked();
  runtime::Future<void> retryPendingServerTokenDeletion();
  runtime::Future<void> syncScheduleLocked(std::vector<DailyPrayerTimes> days, bool force);
  runtime::Future<bool> setMenstruationSuppressedLocked(bool value);
  runtime::Future<void> reconcileMenstruationSuppression();
  void reportNativeState(const core::Json& state);

  void queueLog(const std::string& day, bool logged, PrayerName prayer);
  core::Json readPendingLogs() const;
  runtime::Future<void> uploadPendingLogs();
  runtime::Future<void> flushFollowUp(runtime::Future<void> running);
  runtime::Future<void> drainActivityReportsOnce();
  runtime::Future<void> activityFollowUp(runtime::Future<void> running);
  runtime::Future<int64_t> drainIntentLogsOnce();
  runtime::Future<int64_t> intentFollowUp(runtime::Future<int64_t> running);
  runtime::Future<bool> postActivity(std::string day, std::string prayer, std::optional<std::string> token,
                                     std::optional<int64_t> activityEndEpoch, bool ended);

  Dependencies deps_;
  bool initialised_ = false;
  std::map<PushRegistryEndpoint, std::shared_ptr<HttpPrayerLaNudgeClient>> clients_;
  runtime::Future<void> tokenTail_ = runtime::Future<void>::done();
  runtime::Future<void> scheduleTail_ = runtime::Future<void>::done();
  runtime::Future<void> logWritesTail_ = runtime::Future<void>::done();  // the pending logs' writes, in turn
  // The manager whose changes resend the schedule; it may go first (the tree disposes it at
  // exit), so it is reached only through observedManager().
  PrayerTimeManager* observed_ = nullptr;
  std::weak_ptr<void> observedAlive_;
  PrayerTimeManager* observedManager() const;
  std::optional<runtime::ChangeNotifier::ListenerId> observedListener_;
  runtime::Timer prayerTimer_, logFlushTimer_;
  std::optional<runtime::Future<void>> flushRunning_, flushFollowUp_;
  std::optional<runtime::Future<void>> activityRunning_, activityFollowUp_;
  std::optional<runtime::Future<int64_t>> intentRunning_, intentFollowUp_;
  uint64_t flushSerial_ = 0, activitySerial_ = 0, intentSerial_ = 0;
};

}  // namespace tessarin
