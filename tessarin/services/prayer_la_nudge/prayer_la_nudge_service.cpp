/*
 * Keeps the push server's registration for prayer Live Activities in step with the opt-in, the
 * menstruation suppression and the prayer windows, and carries status logs and activity reports to
 * the server. handleAppActive runs the whole chain in a fixed order, and host calls, timers and
 * status writes start single parts of it. Methods ending in Locked expect to run inside the token
 * queue and must not await that queue again. A schedule step may wait for the token queue but no
 * token step waits for the schedule queue, so the two cannot block each other. Progress is kept in
 * shared preferences, where a later pass picks it up.
 */
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"

#include <algorithm>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/repositories/tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

using core::DateTime;
using core::Json;

constexpr const char* kCat = PrayerLaNudgeService::kCategory;

// Empty until instance() is first called and again after resetForTesting; forwardStatusWrite
// relies on that to tell that no service exists.
std::unique_ptr<PrayerLaNudgeService>& slot() {
  static std::unique_ptr<PrayerLaNudgeService> s;
  return s;
}

// What the next instance is built from. instance() passes a copy, so changing this has no effect
// on a service that already exists.
PrayerLaNudgeService::Dependencies& pending() {
  static PrayerLaNudgeService::Dependencies d;
  return d;
}

int64_t nowMs() { return DateTime::now().millisecondsSinceEpoch(); }

void warn(const std::string& m) { ZandrelLogger::warning(m, kCat); }

std::string capitalized(std::string_view s) {
  std::string out(s);
  // Only an ASCII lower-case first letter changes: 'f' is 102, and 102 - 32 is 70, 'F'. An empty
  // text stays empty.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 32);
  return out;
}

// The match is exact, upper and lower case included. An unknown name gives none, which
// drainIntentLogsOnce treats as an entry that can never be applied.
std::optional<PrayerName> prayerNamed(const std::string& s) {
  for (PrayerName p : kAllPrayerNames) {
    if (name(p) == s) return p;
  }
  return std::nullopt;
}

bool nonEmptyText(const Json& j, const char* key) {
  // Checked from object to key to type, as each test relies on the one before. A null answer from
  // invokeNative stops at the first and gives false.
  return j.is_object() && j.contains(key) && j[key].is_string() && !j[key].get<std::string>().empty();
}

// The hooks keep their listeners for the thread's life: they reach whichever instance is current.
void forwardStatusWrite(const DateTime& date, PrayerName prayer, int64_t status) {
  // With no current instance the write is dropped; a status change does not create the service.
  if (slot()) slot()->onPrayerStatusWrite(date, prayer, status);
}

// Waits for f to end and ignores how it ended. serialize needs this so that a failed step does not
// also fail the one queued behind it.
runtime::Future<void> swallow(runtime::Future<void> f) {
  try {
    co_await f;
  } catch (...) {
  }
}

}  // namespace

std::string_view wireValue(PrayerLaNudgeOptInSource s) {
  switch (s) {
    case PrayerLaNudgeOptInSource::settings: return "settings";
    case PrayerLaNudgeOptInSource::labs: return "labs";
    case PrayerLaNudgeOptInSource::liveActivitiesOffSheet: return "live_activities_off_sheet";
    case PrayerLaNudgeOptInSource::onboarding: return "onboarding";
    case PrayerLaNudgeOptInSource::debug: return "debug";
  }
  // Reached only by a value that is none of the enumerators.
  return "settings";
}

// --- the instance ---

PrayerLaNudgeService& PrayerLaNudgeService::instance() {
  if (!slot()) slot().reset(new PrayerLaNudgeService(pending()));
  return *slot();
}

void PrayerLaNudgeService::resetForTesting() { resetForTesting(Dependencies{}); }

void PrayerLaNudgeService::resetForTesting(Dependencies d) {
  // The old instance goes first, so its destructor has removed its listener and channel handler
  // before a successor sets its own.
  slot().reset();
  pending() = std::move(d);
}

// Fills in each dependency that was left empty, so a test can replace one and keep the rest. The
// defaults look up their singletons when they are called, not when the service is built.
PrayerLaNudgeService::PrayerLaNudgeService(Dependencies d) : deps_(std::move(d)) {
  if (!deps_.isEnabled) {
    deps_.isEnabled = [] {
      try {
        return FeatureFlagManager::isEnabled(FeatureFlag::prayerLaNudge);
      } catch (...) {
        // A flag that cannot be read counts as opted out.
        return false;
      }
    };
  }
  if (!deps_.setOptInFlag) deps_.setOptInFlag = [](bool v) { FeatureFlagManager::setOverride(FeatureFlag::prayerLaNudge, v); };
  if (!deps_.prefs) deps_.prefs = []() -> platform::SharedPreferences& { return platform::SharedPrefs::instance(); };
  if (!deps_.tracker) deps_.tracker = []() -> TrackerRepository& { return TrackerRepositoryProvider::instance(); };
  if (!deps_.languageCode) deps_.languageCode = [] { return LanguageManager::storedEffective().code; };
  if (!deps_.buildChannel) deps_.buildChannel = currentBuildChannel;
  if (!deps_.track) {
    deps_.track = [](std::string event, Json props) {
      // Every name but the opt-in one maps to the drained-log event. The service sends just these
      // two, and a third would need its own case here.
      AnalyticsEvent e = event == "la_nudge_opt_in_changed" ? AnalyticsEvent::laNudgeOptInChanged : AnalyticsEvent::laNudgeLogDrained;
      return AnalyticsService::instance().trackWithMap(e, std::move(props));
    };
  }
  if (!deps_.identify) deps_.identify = [](Json props) { return AnalyticsService::instance().updateIdentifyProperties(std::move(props)); };
  if (!deps_.makeClient) {
    deps_.makeClient = [](PushRegistryEndpoint e) { return std::make_shared<HttpPrayerLaNudgeClient>(endpointSettings(e)); };
  }
}

PrayerLaNudgeService::~PrayerLaNudgeService() {
  // observedManager() gives null for a manager that has gone, so the listener is taken off a live
  // one only.
  if (auto* m = observedManager(); m && observedListener_) m->removeListener(*observedListener_);
  try {
    // The handler captures this and must not stay behind. A destructor must not let an exception
    // out, hence the catch.
    platform::MethodChannel(kChannel).setMethodCallHandler(nullptr);
  } catch (...) {
  }
}

// --- derived states ---

bool PrayerLaNudgeService::enabled() const { return deps_.isEnabled(); }

bool PrayerLaNudgeService::suppressed() const {
  try {
    return prefs().getBool(kSuppressedKey).value_or(false);
  } catch (...) {
    // An unreadable preference counts as not suppressed, the same as one never stored.
    return false;
  }
}

std::optional<std::string> PrayerLaNudgeService::deviceId() const {
  auto id = prefs().getString("deviceID");
  // An empty id is treated as a missing one, so callers have a single case to test.
  if (!id || id->empty()) return std::nullopt;
  return id;
}

std::string PrayerLaNudgeService::apnsEnvironment() const { return std::string(apnsEnvironmentFor(deps_.buildChannel())); }

HttpPrayerLaNudgeClient& PrayerLaNudgeService::client() {
  // The endpoint is worked out from the build channel on each call, and one client per endpoint is
  // made on first need and kept.
  PushRegistryEndpoint e = endpointFor(deps_.buildChannel());
  auto& c = clients_[e];
  if (!c) c = deps_.makeClient(e);
  return *c;
}

runtime::Future<Json> PrayerLaNudgeService::invokeNative(std::string method) { return invokeNative(std::move(method), Json()); }

// Gives null both when nothing answers on the channel, which is silent, and when the native side
// reports an error, which is logged. Callers therefore test the type of the answer instead of
// catching. Other exceptions pass through.
runtime::Future<Json> PrayerLaNudgeService::invokeNative(std::string method, Json arguments) {
  try {
    co_return co_await platform::MethodChannel(kChannel).invokeMethod(method, std::move(arguments));
  } catch (const platform::MissingPluginException&) {
    co_return Json();
  } catch (const platform::PlatformException& e) {
    warn("Prayer LA nudge native call " + method + " failed: " + e.message().value_or(e.code()));
    co_return Json();
  }
}

// Runs step once everything queued on tail has ended, then makes this step the new tail. If A is
// queued and then B, B's run waits for A's ending before it calls its own step. Reading tail and
// replacing it happen in one call without a suspension, so two callers cannot both queue behind
// the same predecessor.
template <class T>
runtime::Future<T> PrayerLaNudgeService::serialize(runtime::Future<void>& tail, std::function<runtime::Future<T>()> step) {
  // The lambda captures nothing and takes what it needs as parameters, because those live in the
  // coroutine's frame while the lambda object is gone when serialize returns. This also keeps the
  // captures of step alive until the step has ended.
  auto run = [](runtime::Future<void> previous, std::function<runtime::Future<T>()> step) -> runtime::Future<T> {
    co_await swallow(std::move(previous));
    if constexpr (std::is_void_v<T>) {
      co_await step();
    } else {
      co_return co_await step();
    }
  };
  runtime::Future<T> result = run(tail, std::move(step));
  // The tail carries neither value nor failure, only the fact of having ended; the caller gets
  // both from result.
  auto asVoid = [](runtime::Future<T> f) -> runtime::Future<void> {
    try {
      co_await f;
    } catch (...) {
    }
  };
  tail = asVoid(result);
  return result;
}

// --- initialisation and the foreground pass ---

void PrayerLaNudgeService::ensureInitialized() {
  if (initialised_) return;
  // Set before the work below, so a repeated call, from a foreground pass and from registerLocked
  // for example, does not add the status listener twice.
  initialised_ = true;
  platform::MethodChannel(kChannel).setMethodCallHandler([this](const platform::MethodCall& call) { return handleNativeCall(call); });
  PrayerStatusWriteHooks::addListener(&forwardStatusWrite);
  invokeNative("startObserving").onComplete([this](const runtime::Future<Json>& f) {
    try {
      Json answer = f.get();
      if (!answer.is_object()) return;
      // Anything but a literal true counts as no support, a missing key included.
      bool supports = answer.contains("supportsInputPushToken") && answer["supportsInputPushToken"] == true;
      std::optional<bool> stored = prefs().getBool(kSupportsInputPushTokenKey);
      // stored is optional, so with nothing stored yet even false differs and gets written. Once
      // the two agree nothing is uploaded again.
      if (stored == supports) return;
      runtime::unawaited(prefs().setBool(kSupportsInputPushTokenKey, supports));
      // Without an upload time the token no longer looks fresh, so it is sent again with the new
      // capability although the token itself is unchanged.
      runtime::unawaited(prefs().remove(kLastTokenAtKey));
      if (active()) runtime::unawaited(inTokenQueue<void>([this] { return reseedTokenLocked(); }), "prayer LA reseed");
    } catch (...) {
      warn("Prayer LA nudge observation failed: " + describeError(std::current_exception()));
    }
  });
}

void PrayerLaNudgeService::observePrayerTimes(PrayerTimeManager* manager) {
  // The comparison goes through observedManager(), so a new manager that happens to sit at a dead
  // one's address is still observed afresh.
  if (!manager || manager == observedManager()) return;
  if (auto* m = observedManager(); m && observedListener_) m->removeListener(*observedListener_);
  observed_ = manager;
  observedAlive_ = manager->lifetime();
  observedListener_ = manager->addListener([this] {
    prayerTimer_ = runtime::Timer::run(kPrayerTimesDebounce, [this] {
      // The manager is looked up again when the timer fires, as it may have gone during the wait.
      if (auto* m = observedManager(); m && active()) runtime::unawaited(syncScheduleFromManager(m, false), "prayer LA schedule");
    });
  });
}

PrayerTimeManager* PrayerLaNudgeService::observedManager() const {
  // The lifetime is tested before observed_ is dereferenced. In the other order isDisposed() could
  // be called on a destroyed object.
  if (!observed_ || observedAlive_.expired() || observed_->isDisposed()) return nullptr;
  return observed_;
}

void PrayerLaNudgeService::reportOptedIn() {
  // The callback and the properties are parameters, and nothing refers to this, so the report can
  // finish even if the service is reset meanwhile. A failure is only logged.
  auto sent = [](std::function<runtime::Future<void>(Json)> identify, Json props) -> runtime::Future<void> {
    try {
      co_await identify(std::move(props));
    } catch (...) {
      warn("Prayer LA nudge opt-in analytics failed: " + describeError(std::current_exception()));
    }
  };
  runtime::unawaited(sent(deps_.identify, Json{{"la_nudge_opted_in", enabled()}}));
}

runtime::Future<void> PrayerLaNudgeService::handleAppActive(PrayerTimeManager* manager) {
  // The manager is its app's: it may be gone by the time the drains below have waited.
  std::weak_ptr<void> alive = manager ? manager->lifetime() : std::weak_ptr<void>();
  try {
    ensureInitialized();
    observePrayerTimes(manager);
    reportOptedIn();
    // These two steps run even when the service is not active: a prayer logged from an activity
    // still belongs in the tracker, and the reconciliation may itself register or unregister, so
    // it has to come before the active() test.
    co_await drainIntentLogs();
    co_await reconcileMenstruationSuppression();
    if (!active()) {
      // An inactive service can still owe the server a deletion that failed earlier.
      co_await retryPendingServerTokenDeletion();
      co_return;
    }
    co_await drainActivityReports();
    // The token goes before the schedule, so that the environment check in syncScheduleLocked
    // normally finds it already stored.
    co_await refreshPushToStartToken();
    co_await flushPendingLogs(true);
    // A manager that was given but has gone during the waits skips the step silently. A null one
    // goes through and ends in syncScheduleFromManager's warning.
    if (!manager || (!alive.expired() && !manager->isDisposed())) co_await syncScheduleFromManager(manager, false);
    co_await retryPendingServerTokenDeletion();
  } catch (...) {
    ZandrelLogger::log("Prayer LA nudge sync failed: " + describeError(std::current_exception()), kCat, LogLevel::error,
                       describeError(std::current_exception()));
  }
}

// --- opt-in ---

runtime::Future<PrayerLaNudgeOptInResult> PrayerLaNudgeService::setOptIn(bool enabled, PrayerTimeManager* manager,
                                                                         PrayerLaNudgeOptInSource source) {
  return applyOptIn(enabled, manager, source);
}

runtime::Future<PrayerLaNudgeOptInResult> PrayerLaNudgeService::setDebugOptIn(bool enabled, PrayerTimeManager* manager) {
  return applyOptIn(enabled, manager, PrayerLaNudgeOptInSource::debug);
}

runtime::Future<PrayerLaNudgeOptInResult> PrayerLaNudgeService::applyOptIn(bool enabled, PrayerTimeManager* manager,
                                                                           PrayerLaNudgeOptInSource source) {
  // Taken before the first wait; afterwards the raw pointer alone could not tell whether the
  // manager still exists.
  std::weak_ptr<void> alive = manager ? manager->lifetime() : std::weak_ptr<void>();
  PrayerLaNudgeOptInResult r =
      co_await inTokenQueue<PrayerLaNudgeOptInResult>([this, enabled, source] { return setOptInLocked(enabled, source); });
  // Runs after the queued step has ended, not inside it. The foreground pass queues token work of
  // its own, and awaiting that from within the queue would wait for itself for good.
  if (enabled && manager && !alive.expired() && !manager->isDisposed()) co_await handleAppActive(manager);
  co_return r;
}

runtime::Future<void> PrayerLaNudgeService::optInFromOnboarding() {
  // Changes the flag and reports it, but uploads nothing; the registration is left to a later
  // foreground pass.
  co_await inTokenQueue<void>([this]() -> runtime::Future<void> { co_await setOptInFlag(true, PrayerLaNudgeOptInSource::onboarding); });
}

runtime::Future<void> PrayerLaNudgeService::setOptInFlag(bool value, PrayerLaNudgeOptInSource source) {
  // Read before the override is set, otherwise the change could not be seen. The identify property
  // is reported each time, the change event only when the value really differs.
  bool before = enabled();
  deps_.setOptInFlag(value);
  reportOptedIn();
  if (value == before) co_return;
  try {
    co_await deps_.track("la_nudge_opt_in_changed", Json{{"enabled", value}, {"source", std::string(wireValue(source))}});
  } catch (...) {
    warn("Prayer LA nudge opt-in analytics failed: " + describeError(std::current_exception()));
  }
}

runtime::Future<PrayerLaNudgeOptInResult> PrayerLaNudgeService::setOptInLocked(bool value, PrayerLaNudgeOptInSource source) {
  co_await setOptInFlag(value, source);
  if (value) {
    // Holds the failure text when an earlier deletion could not be completed. Opting in succeeds
    // all the same, and the text is added to the message.
    std::optional<std::string> pendingDeletion = co_await registerLocked();
    PrayerLaNudgeOptInResult r;
    // Suppression is tested first because it explains why nothing was registered, whatever token
    // is stored.
    if (suppressed()) {
      r.message = "Opted in; registration deferred until menstruation mode ends";
    } else if (!prefs().getString(kLastTokenKey).value_or("").empty()) {
      r.message = "Opted in: token + schedule re-registered";
    } else {
      r.message = "Opted in; waiting on a push-to-start token from iOS";
    }
    if (pendingDeletion) {
      r.message += "; an earlier registration is still awaiting deletion (" + *pendingDeletion + ") and will retry automatically";
    }
    r.serverDeletionPending = pendingDeletion.has_value();
    co_return r;
  }
  // The server deletion is keyed by device id, so without one there is only the device's own
  // activities to end.
  if (!deviceId()) {
    co_await endAllActivities();
    co_return PrayerLaNudgeOptInResult{"Opted out (no device id; nothing on server)", false};
  }
  std::optional<std::string> pendingDeletion = co_await unregisterLocked();
  if (!pendingDeletion) co_return PrayerLaNudgeOptInResult{"Opted out: activities ended, server token deleted", false};
  co_return PrayerLaNudgeOptInResult{
      "Opted out locally; server token deletion is pending (" + *pendingDeletion + ") and will retry automatically", true};
}

// --- tokens ---

runtime::Future<std::optional<std::string>> PrayerLaNudgeService::registerLocked() {
  // Settled before the upload, because uploadPushToStartTokenLocked does nothing while this
  // device's id stands under the pending-deletion key.
  std::optional<std::string> pendingDeletion = co_await resolvePendingTokenDeletionLocked();
  // With the last payload and its time forgotten, the next schedule sync sends the windows even if
  // they equal those sent before. Both removals are started before either is awaited.
  auto a = prefs().remove(kLastSchedulePayloadKey);
  auto b = prefs().remove(kLastScheduleAtKey);
  co_await a;
  co_await b;
  ensureInitialized();
  co_await reseedTokenLocked();
  co_return pendingDeletion;
}

runtime::Future<void> PrayerLaNudgeService::reseedTokenLocked() {
  // Dropping the upload time defeats the freshness check, so the same token is sent once more.
  co_await prefs().remove(kLastTokenAtKey);
  co_await uploadCurrentNativeTokenLocked();
}

runtime::Future<void> PrayerLaNudgeService::uploadCurrentNativeTokenLocked() {
  // A failed native call gives null, which the next two lines both treat as nothing to report and
  // nothing to upload.
  Json state = co_await invokeNative("getState");
  reportNativeState(state);
  if (nonEmptyText(state, "pushToStartToken")) co_await uploadPushToStartTokenLocked(state["pushToStartToken"].get<std::string>());
}

// Uploads the token unless the same one went up recently. Token, environment, language and time
// are stored only after success, and the next call compares against them.
runtime::Future<void> PrayerLaNudgeService::uploadPushToStartTokenLocked(std::string token) {
  auto& p = prefs();
  std::string environment = apnsEnvironment();
  // While inactive the token is only remembered. A changed one also loses its upload time, which
  // marks it as not yet sent, so the freshness check cannot skip it once the service is active.
  if (!active()) {
    if (p.getString(kLastTokenKey) != token || p.getString(kLastTokenEnvironmentKey) != environment) {
      auto a = p.setString(kLastTokenKey, token);
      auto b = p.setString(kLastTokenEnvironmentKey, environment);
      auto c = p.remove(kLastTokenAtKey);
      co_await a;
      co_await b;
      co_await c;
    }
    co_return;
  }
  std::optional<std::string> device = deviceId();
  // A device still waiting for deletion is not registered here. Otherwise the next deletion retry
  // would remove the fresh registration.
  if (!device || p.getString(kPendingDeletionKey) == device) co_return;
  std::string language = deps_.languageCode();
  std::optional<int64_t> at = p.getInt(kLastTokenAtKey);
  int64_t now = nowMs();
  // Skipped only when token, environment and language all match and the upload is younger than
  // kTokenRefreshMs. A negative age, as after the clock was set back, does not count as fresh;
  // without that test a time far in the future would hold uploads off until the clock caught up.
  if (p.getString(kLastTokenKey) == token && p.getString(kLastTokenEnvironmentKey) == environment &&
      p.getString(kLastTokenLanguageKey) == language && at && now - *at >= 0 && now - *at < kTokenRefreshMs) {
    co_return;
  }
  try {
    PrayerLaNudgeResponse r = co_await client().postToken(*device, token, environment,
                                                          p.getBool(kSupportsInputPushTokenKey).value_or(false), language);
    // Any other status stores nothing, so the next call tries again.
    if (r.ok()) {
      auto a = p.setString(kLastTokenKey, token);
      auto b = p.setString(kLastTokenEnvironmentKey, environment);
      auto c = p.setString(kLastTokenLanguageKey, language);
      auto d = p.setInt(kLastTokenAtKey, nowMs());
      co_await a;
      co_await b;
      co_await c;
      co_await d;
    }
  } catch (...) {
    warn("Prayer LA nudge token upload failed: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> PrayerLaNudgeService::uploadPushToStartToken(std::string token) {
  // The token is captured by value, since the step may run after this call has returned.
  return inTokenQueue<void>([this, token] { return uploadPushToStartTokenLocked(token); });
}

runtime::Future<void> PrayerLaNudgeService::refreshPushToStartToken() {
  return inTokenQueue<void>([this] { return uploadCurrentNativeTokenLocked(); });
}

// --- deleting the server registration ---

runtime::Future<std::optional<std::string>> PrayerLaNudgeService::unregisterLocked() {
  std::optional<std::string> device = deviceId();
  if (!device) {
    co_await endAllActivities();
    co_return std::nullopt;
  }
  // The id is stored before anything that can fail or be cut short. If the app ends during the
  // native call or the request, a later pass still finds the deletion to be done.
  co_await prefs().setString(kPendingDeletionKey, *device);
  co_await endAllActivities();
  co_return co_await deletePendingServerTokenLocked();
}

// Gives none when nothing is pending or the deletion succeeded, otherwise the reason for the
// failure. The key stays in the failing case, and that is what makes the retry happen.
runtime::Future<std::optional<std::string>> PrayerLaNudgeService::deletePendingServerTokenLocked() {
  std::optional<std::string> id = prefs().getString(kPendingDeletionKey);
  if (!id || id->empty()) co_return std::nullopt;
  std::optional<std::string> failure;
  try {
    PrayerLaNudgeResponse r = co_await client().deleteToken(*id);
    if (r.ok()) {
      // Removed only if it still names the id just deleted; an id written during the request stays
      // pending.
      if (prefs().getString(kPendingDeletionKey) == id) co_await prefs().remove(kPendingDeletionKey);
      co_return std::nullopt;
    }
    // A status of 503, for example, gives "HTTP 503", which setOptInLocked puts into its message.
    failure = "HTTP " + std::to_string(r.statusCode);
  } catch (...) {
    failure = describeError(std::current_exception());
  }
  warn("Prayer LA nudge token deletion remains pending: " + *failure);
  co_return failure;
}

runtime::Future<std::optional<std::string>> PrayerLaNudgeService::resolvePendingTokenDeletionLocked() {
  std::optional<std::string> id = prefs().getString(kPendingDeletionKey);
  if (!id || id->empty()) co_return std::nullopt;
  // With another device's id, or while inactive, no registration is going to replace the old one,
  // so the deletion is really sent.
  if (active() && id == deviceId()) {
    // The coming registration replaces the old one.
    co_await prefs().remove(kPendingDeletionKey);
    co_return std::nullopt;
  }
  co_return co_await deletePendingServerTokenLocked();
}

runtime::Future<void> PrayerLaNudgeService::retryPendingServerTokenDeletion() {
  // The failure text is dropped here: it has been logged already, and the stored id keeps the
  // retry alive.
  return inTokenQueue<void>([this]() -> runtime::Future<void> { co_await resolvePendingTokenDeletionLocked(); });
}

// --- the schedule ---

runtime::Future<void> PrayerLaNudgeService::syncScheduleFromManager(PrayerTimeManager* manager, bool force) {
  std::vector<DailyPrayerTimes> days;
  try {
    // The throw joins the missing manager to the other failures, so one handler logs them all. The
    // manager is used only before the co_await below and need not outlive the upload.
    if (!manager) throw std::invalid_argument("no prayer-time manager");
    days = daysFromManager(*manager);
  } catch (...) {
    warn("Prayer LA nudge could not compute prayer windows: " + describeError(std::current_exception()));
    co_return;
  }
  co_await syncSchedule(std::move(days), force);
}

runtime::Future<void> PrayerLaNudgeService::syncSchedule(std::vector<DailyPrayerTimes> days, bool force) {
  // Schedule uploads take turns, so each one sees the payload and time stored by the one before
  // and can skip a repeat.
  return serialize<void>(scheduleTail_, [this, days = std::move(days), force] { return syncScheduleLocked(days, force); });
}

runtime::Future<void> PrayerLaNudgeService::syncScheduleLocked(std::vector<DailyPrayerTimes> days, bool force) {
  if (!active()) co_return;
  std::optional<std::string> device = deviceId();
  if (!device) co_return;
  std::vector<PrayerWindow> windows = buildPrayerWindows(days);
  // An empty result is not uploaded, so it does not replace a schedule sent earlier.
  if (windows.empty()) co_return;
  Json list = Json::array();
  for (const auto& w : windows) list.push_back(w.toJson());
  // The dumped text stands for the schedule: it is compared with the stored one below and saved
  // after success.
  std::string payload = list.dump();
  auto& p = prefs();
  // A token stored for another environment, or none stored, means the registration has to be
  // renewed before the schedule. The test is repeated inside the queue because a token step that
  // was waiting there may already have done it.
  if (p.getString(kLastTokenEnvironmentKey) != apnsEnvironment()) {
    co_await inTokenQueue<void>([this]() -> runtime::Future<void> {
      if (active() && prefs().getString(kLastTokenEnvironmentKey) != apnsEnvironment()) co_await reseedTokenLocked();
    });
  }
  // The wait for the token queue can let an opt-out or a new device id in, so both are checked
  // again before anything is sent.
  if (!active() || deviceId() != device) co_return;
  if (!force) {
    std::optional<int64_t> at = p.getInt(kLastScheduleAtKey);
    int64_t now = nowMs();
    // Only an identical payload is held back, and only for kScheduleDebounceMs; changed windows go
    // at once. A stored time in the future does not count as recent.
    if (p.getString(kLastSchedulePayloadKey) == payload && at && now - *at >= 0 && now - *at < kScheduleDebounceMs) co_return;
  }
  try {
    PrayerLaNudgeResponse r = co_await client().postSchedule(*device, windows);
    if (!r.ok()) {
      warn("Prayer LA nudge schedule upload returned " + std::to_string(r.statusCode));
      co_return;
    }
    // Compared with false, not negated: an answer without the field gives none, which is not equal
    // to false and starts no new registration.
    if (r.hasToken() == false) {
      co_await inTokenQueue<void>([this, device]() -> runtime::Future<void> {
        if (active() && deviceId() == device) co_await reseedTokenLocked();
      });
    }
    // Stored only after a 2xx answer, so a refused or failed upload is tried again by the next
    // sync.
    auto a = p.setString(kLastSchedulePayloadKey, payload);
    auto b = p.setInt(kLastScheduleAtKey, nowMs());
    co_await a;
    co_await b;
  } catch (...) {
    warn("Prayer LA nudge schedule upload failed: " + describeError(std::current_exception()));
  }
}

// --- menstruation ---

runtime::Future<void> PrayerLaNudgeService::setMenstruationSuppressed(bool value) {
  std::exception_ptr failure;
  try {
    bool changed = co_await inTokenQueue<bool>([this, value] { return setMenstruationSuppressedLocked(value); });
    // A full pass follows only when suppression was really lifted. It runs after the queued step,
    // because it queues token work itself and would otherwise wait for its own end.
    if (auto* m = observedManager(); changed && !value && m) co_await handleAppActive(m);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    ZandrelLogger::log("Prayer LA nudge menstruation update failed: " + describeError(failure), kCat, LogLevel::error,
                       describeError(failure));
  }
}

runtime::Future<void> PrayerLaNudgeService::reconcileMenstruationSuppression() {
  bool isMenstruating = false;
  try {
    isMenstruating = co_await deps_.tracker().getIsMenstruating();
  } catch (...) {
    // When the tracker cannot answer, the stored suppression stands; taking the failure for "no"
    // could register again by mistake.
    co_return;
  }
  // Spares the queue when nothing differs. The queued step compares once more, since one ahead of
  // it may have changed the flag.
  if (isMenstruating == suppressed()) co_return;
  co_await inTokenQueue<bool>([this, isMenstruating] { return setMenstruationSuppressedLocked(isMenstruating); });
}

runtime::Future<bool> PrayerLaNudgeService::setMenstruationSuppressedLocked(bool value) {
  if (value == suppressed()) co_return false;
  co_await prefs().setBool(kSuppressedKey, value);
  if (value) {
    // Only an opted-in user's registration has to be removed; otherwise it is enough to end the
    // activities on the device.
    if (enabled()) {
      co_await unregisterLocked();
    } else {
      co_await endAllActivities();
    }
  } else if (enabled()) {
    co_await registerLocked();
  }
  // True tells setMenstruationSuppressed that the state really changed.
  co_return true;
}

void PrayerLaNudgeService::reportNativeState(const Json& state) {
  // An answer without a proper bool, such as the null of a failed native call, reports nothing
  // instead of claiming that activities are off.
  if (!enabled() || !state.is_object() || !state.contains("activitiesEnabled") || !state["activitiesEnabled"].is_boolean()) return;
  auto sent = [](std::function<runtime::Future<void>(Json)> identify, Json props) -> runtime::Future<void> {
    try {
      co_await identify(std::move(props));
    } catch (...) {
      warn("Prayer LA nudge state analytics failed: " + describeError(std::current_exception()));
    }
  };
  // Reports whether there is a token, not the token itself.
  runtime::unawaited(sent(deps_.identify, Json{{"la_nudge_activities_enabled", state["activitiesEnabled"].get<bool>()},
                                               {"la_nudge_has_push_to_start_token", nonEmptyText(state, "pushToStartToken")}}));
}

// --- the host ---

runtime::Future<Json> PrayerLaNudgeService::endAllActivities() { return invokeNative("endAllActivities"); }
runtime::Future<Json> PrayerLaNudgeService::fetchNativeState() { return invokeNative("getState"); }

runtime::Future<bool> PrayerLaNudgeService::shouldPromptLiveActivitiesOff() {
  if (!active()) co_return false;
  bool shown = true;
  try {
    shown = prefs().getBool(kOffPromptShownKey).value_or(false);
  } catch (...) {
    // If it is not known whether the prompt was shown, it is not shown.
    co_return false;
  }
  if (shown) co_return false;
  Json state = co_await invokeNative("getState");
  // Only an explicit false counts. A null answer, from a failed call or a host without this
  // channel, does not mean that Live Activities are switched off.
  co_return state.is_object() && state.contains("activitiesEnabled") && state["activitiesEnabled"] == false;
}

runtime::Future<void> PrayerLaNudgeService::markLiveActivitiesOffPromptShown() {
  co_await prefs().setBool(kOffPromptShownKey, true);
}

runtime::Future<void> PrayerLaNudgeService::resetLiveActivitiesOffPrompt() { co_await prefs().remove(kOffPromptShownKey); }

runtime::Future<Json> PrayerLaNudgeService::handleNativeCall(const platform::MethodCall& call) {
  // Both values are taken before the first co_await, because call is a reference and may not live
  // through a suspension.
  std::string method = call.method();
  Json args = call.arguments();
  if (method == "onPushToStartToken") {
    if (nonEmptyText(args, "token")) co_await uploadPushToStartToken(args["token"].get<std::string>());
  } else if (method == "onActivityReportsAvailable") {
    co_await drainIntentLogs();
    co_await drainActivityReports();
  } else if (method == "refreshPushToStartToken") {
    co_await refreshPushToStartToken();
  }
  // Unknown methods and tokens that are not text get the same null answer as handled calls.
  co_return Json();
}

// --- status logs ---

void PrayerLaNudgeService::onPrayerStatusWrite(const DateTime& date, PrayerName prayer, int64_t status) {
  if (!enabled()) return;
  std::string day = dayStringFor(date);
  // A status of 0 is queued too, with logged false, so taking a prayer back reaches the server as
  // well. Only a logged one ends its activity on the device.
  bool logged = status > 0;
  if (logged) runtime::unawaited(invokeNative("endActivity", Json{{"prayer", std::string(name(prayer))}, {"day", day}}));
  queueLog(day, logged, prayer);
}

namespace {

// Text that is missing, empty, unreadable or not an object counts as no logs, so a damaged value
// is replaced by the next write and does not block the queue. The parser is told not to throw.
Json pendingLogsOf(const std::optional<platform::PrefValue>& value) {
  auto text = platform::stringIn(value);
  if (!text || text->empty()) return Json::object();
  Json j = Json::parse(*text, nullptr, false);
  return j.is_object() ? j : Json::object();
}

// The pending logs changed as the store holds them now, under its lock: a status logged by another
// process (the log-prayer intent, a second run) meanwhile is kept.
runtime::Future<bool> changePendingLogs(platform::SharedPreferences& prefs, std::function<void(Json&)> change) {
  return prefs.updateValue(PrayerLaNudgeService::kPendingLogsKey,
                             [change = std::move(change)](std::optional<platform::PrefValue> current) {
                               Json logs = pendingLogsOf(current);
                               // change must edit the logs it is given and not write back a copy
                               // read earlier, or it would undo what was stored in between.
                               change(logs);
                               return std::optional<platform::PrefValue>(logs.dump());
                             });
}

}  // namespace

Json PrayerLaNudgeService::readPendingLogs() const {
  auto text = prefs().getString(kPendingLogsKey);
  return pendingLogsOf(text ? std::optional<platform::PrefValue>(std::move(*text)) : std::nullopt);
}

void PrayerLaNudgeService::queueLog(const std::string& day, bool logged, PrayerName prayer) {
  try {
    Json log{{"day", day}, {"prayer", std::string(name(prayer))}, {"logged", logged}};
    // One entry per day and prayer. Logging a prayer and taking it back before the flush leaves
    // just the later status, so the server gets the final state and not each step.
    std::string key = day + "|" + std::string(name(prayer));
    // In turn, and awaited by the upload: the store's memory holds a change only once it is written.
    runtime::unawaited(serialize<bool>(logWritesTail_, [this, key = std::move(key), log = std::move(log)] {
      return changePendingLogs(prefs(), [key, log](Json& logs) { logs[key] = log; });
    }));
    // The delay gives statuses written in quick succession the chance to travel in one upload.
    logFlushTimer_ = runtime::Timer::run(kLogFlushDelay, [this] { runtime::unawaited(flushPendingLogs(false), "prayer LA log flush"); });
  } catch (...) {
    warn("Prayer LA nudge log queue failed: " + describeError(std::current_exception()));
  }
}

int64_t PrayerLaNudgeService::pendingLogCount() const { return int64_t(readPendingLogs().size()); }

runtime::Future<void> PrayerLaNudgeService::flushPendingLogs(bool immediate) {
  if (immediate) logFlushTimer_.cancel();
  // One upload runs and one follow-up may wait. The first call starts the upload, a second during
  // it creates the follow-up, and a third gets that same follow-up. The follow-up is needed
  // because a log queued after the running upload took its snapshot is not part of it.
  if (!flushRunning_) {
    uint64_t serial = ++flushSerial_;
    runtime::Future<void> run = uploadPendingLogs();
    flushRunning_ = run;
    // Attached after flushRunning_ is set, so a run that is already finished still gets cleared.
    // The serial keeps a late callback from clearing the entry of a newer run.
    run.onComplete([this, serial](const runtime::Future<void>&) {
      if (flushSerial_ == serial) flushRunning_.reset();
    });
    return run;
  }
  if (!flushFollowUp_) flushFollowUp_ = flushFollowUp(*flushRunning_);
  return *flushFollowUp_;
}

runtime::Future<void> PrayerLaNudgeService::flushFollowUp(runtime::Future<void> running) {
  bool succeeded = true;
  try {
    co_await running;
  } catch (...) {
    succeeded = false;
  }
  // Cleared before the next flush starts, so calls made during that flush can queue a follow-up of
  // their own. Only an exception cancels the follow-up; a batch refused by the server ends the run
  // normally.
  flushFollowUp_.reset();
  if (succeeded) co_await flushPendingLogs(false);
}

runtime::Future<void> PrayerLaNudgeService::uploadPendingLogs() {
  std::optional<std::string> device = deviceId();
  if (!device) co_return;
  co_await swallow(logWritesTail_);  // the logs queued so far, written
  Json logs = readPendingLogs();
  Json kept = Json::object();
  DateTime cutoff = DateTime::now() - core::Duration::seconds(kLogExpirySeconds);
  // Whether an entry is still worth sending: its day must be readable and not before the cutoff,
  // and a day exactly at the cutoff stays. An entry with an unreadable day is dropped, as its age
  // could never be told.
  auto current = [cutoff](const Json& entry) {
    if (!entry.is_object() || !entry.contains("day") || !entry["day"].is_string()) return false;
    std::optional<DateTime> day = parseDayString(entry["day"].get<std::string>());
    return day && !(*day < cutoff);
  };
  for (const auto& [key, entry] : logs.items()) {
    if (current(entry)) kept[key] = entry;
  }
  // The store is touched only if something has expired. The test is applied to what is stored at
  // that moment instead of writing kept back, so a log added meanwhile survives.
  if (kept.size() != logs.size()) {
    auto pruning = changePendingLogs(prefs(), [current](Json& stored) {
      // erase returns the next element; stepping on from an erased iterator would be undefined.
      for (auto it = stored.begin(); it != stored.end();) it = current(*it) ? std::next(it) : stored.erase(it);
    });
    co_await pruning;
  }
  std::vector<std::pair<std::string, Json>> snapshot;
  for (const auto& [key, entry] : kept.items()) snapshot.emplace_back(key, entry);
  try {
    // Sent in slices of at most kLogBatch. With a batch of 50, for example, 120 entries would go
    // as 50, 50 and 20, the last cut short by the min.
    for (size_t start = 0; start < snapshot.size(); start += kLogBatch) {
      size_t end = std::min(snapshot.size(), start + kLogBatch);
      Json batch = Json::array();
      for (size_t i = start; i < end; ++i) batch.push_back(snapshot[i].second);
      PrayerLaNudgeResponse r = co_await client().postLogs(*device, std::move(batch));
      // Stops at the first refused batch. Those before it are already cleared, while this one and
      // the rest stay stored for a later flush.
      if (!r.ok()) co_return;
      std::vector<std::pair<std::string, Json>> sent(snapshot.begin() + long(start), snapshot.begin() + long(end));
      // Cleared after each batch and not once at the end, so a later failure does not cause
      // delivered logs to be sent again.
      auto clearing = changePendingLogs(prefs(), [sent = std::move(sent)](Json& stored) {
        for (const auto& [key, log] : sent) {
          // A status changed meanwhile stays for the next upload.
          if (stored.contains(key) && stored[key].value("logged", Json()) == log["logged"]) stored.erase(key);
        }
      });
      co_await clearing;
    }
  } catch (...) {
    warn("Prayer LA nudge log upload failed: " + describeError(std::current_exception()));
  }
}

// --- activity reports ---

runtime::Future<void> PrayerLaNudgeService::drainActivityReports() {
  // The follow-up is tested first, so a call that arrives after the running drain has ended but
  // before the follow-up has resumed joins it and starts no second drain beside it.
  if (activityFollowUp_) return *activityFollowUp_;
  if (!activityRunning_) {
    uint64_t serial = ++activitySerial_;
    runtime::Future<void> run = drainActivityReportsOnce();
    activityRunning_ = run;
    run.onComplete([this, serial](const runtime::Future<void>&) {
      // Only the latest drain may clear the entry; the serial tells a late callback that it
      // belongs to an older one.
      if (activitySerial_ == serial) activityRunning_.reset();
    });
    return run;
  }
  activityFollowUp_ = activityFollowUp(*activityRunning_);
  return *activityFollowUp_;
}

runtime::Future<void> PrayerLaNudgeService::activityFollowUp(runtime::Future<void> running) {
  // Unlike flushFollowUp, this goes on after a failed drain too. The entry is cleared before the
  // new drain, as drainActivityReports would otherwise hand back this very future and wait for
  // itself.
  co_await swallow(std::move(running));
  activityFollowUp_.reset();
  co_await drainActivityReports();
}

runtime::Future<void> PrayerLaNudgeService::drainActivityReportsOnce() {
  // The reports are only peeked at here and acknowledged by id at the end, so one whose post
  // failed is left out and can be offered again.
  Json reports = co_await invokeNative("peekPendingActivityReports");
  if (!reports.is_array() || reports.empty()) co_return;
  Json acknowledged = Json::array();
  for (const Json& item : reports) {
    // Without an id it cannot be acknowledged, so it is passed over.
    if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) continue;
    const Json args = item.value("arguments", Json());
    if (!args.is_object() || !args.contains("prayer") || !args["prayer"].is_string() || !args.contains("day") ||
        !args["day"].is_string()) {
      // Without a prayer and a day it could not be posted on a later try either, so it is
      // acknowledged unsent.
      acknowledged.push_back(item["id"]);
      continue;
    }
    std::string method = item.value("method", Json()).is_string() ? item["method"].get<std::string>() : "";
    std::optional<std::string> token;
    if (nonEmptyText(args, "token")) token = args["token"].get<std::string>();
    std::optional<int64_t> endEpoch;
    if (args.contains("activityEndEpoch") && args["activityEndEpoch"].is_number_integer()) endEpoch = args["activityEndEpoch"].get<int64_t>();
    // Starts as true, so an unknown method, or onActivityToken without a token, is acknowledged
    // without a request. Only a post that should be repeated turns it to false.
    bool ack = true;
    if (method == "onActivityToken" && token) {
      ack = co_await postActivity(args["day"].get<std::string>(), args["prayer"].get<std::string>(), token, endEpoch, false);
    } else if (method == "onActivityEnded") {
      // An ended activity is reported without an end time; its token is passed along if there is
      // one.
      ack = co_await postActivity(args["day"].get<std::string>(), args["prayer"].get<std::string>(), token, std::nullopt, true);
    }
    if (ack) acknowledged.push_back(item["id"]);
  }
  if (!acknowledged.empty()) co_await invokeNative("ackPendingActivityReports", Json{{"ids", acknowledged}});
}

// The result says whether the report is finished with, not whether the server took it: true lets
// the caller acknowledge it, false keeps it for another try.
runtime::Future<bool> PrayerLaNudgeService::postActivity(std::string day, std::string prayer, std::optional<std::string> token,
                                                         std::optional<int64_t> activityEndEpoch, bool ended) {
  std::optional<std::string> device = deviceId();
  // There is no device to report for, so the report is dropped.
  if (!device) co_return true;
  try {
    PrayerLaNudgeResponse r = co_await client().postActivity(*device, day, prayer, apnsEnvironment(), token, ended, activityEndEpoch);
    int s = r.statusCode;
    if (r.ok()) co_return true;
    // A 400 or 404 would be refused again in the same way. 401, 403, 408 and 429 may pass with
    // other credentials, more time or less load, and a 5xx is the server's own trouble, so those
    // are kept.
    if (s >= 400 && s < 500 && s != 401 && s != 403 && s != 408 && s != 429) co_return true;  // refused for good
    co_return false;
  } catch (...) {
    warn("Prayer LA nudge activity report failed: " + describeError(std::current_exception()));
    co_return false;
  }
}

// --- intent logs ---

runtime::Future<int64_t> PrayerLaNudgeService::drainIntentLogs() {
  // Works like drainActivityReports: one drain runs, one follow-up waits, and further callers
  // share the follow-up. Two drains at once could both read a status as 0 and count the same entry
  // twice.
  if (intentFollowUp_) return *intentFollowUp_;
  if (!intentRunning_) {
    uint64_t serial = ++intentSerial_;
    runtime::Future<int64_t> run = drainIntentLogsOnce();
    intentRunning_ = run;
    run.onComplete([this, serial](const runtime::Future<int64_t>&) {
      if (intentSerial_ == serial) intentRunning_.reset();
    });
    return run;
  }
  intentFollowUp_ = intentFollowUp(*intentRunning_);
  return *intentFollowUp_;
}

runtime::Future<int64_t> PrayerLaNudgeService::intentFollowUp(runtime::Future<int64_t> running) {
  try {
    co_await running;
  } catch (...) {
  }
  // Cleared before the call below, which would otherwise return this same future. The count given
  // back is that of the new drain, not of the one waited for.
  intentFollowUp_.reset();
  co_return co_await drainIntentLogs();
}

runtime::Future<int64_t> PrayerLaNudgeService::drainIntentLogsOnce() {
  Json logs = co_await invokeNative("peekPendingIntentLogs");
  if (!logs.is_array() || logs.empty()) co_return 0;
  int64_t count = 0;
  Json acknowledged = Json::array();
  for (const Json& item : logs) {
    if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) continue;
    bool texts = item.contains("prayer") && item["prayer"].is_string() && item.contains("day") && item["day"].is_string();
    // Both texts must be present before either is parsed, so half an entry ends as one that cannot
    // be applied.
    std::optional<PrayerName> prayer = texts ? prayerNamed(item["prayer"].get<std::string>()) : std::nullopt;
    std::optional<DateTime> day = texts ? parseDayString(item["day"].get<std::string>()) : std::nullopt;
    if (!prayer || !day) {
      acknowledged.push_back(item["id"]);  // can never be applied
      continue;
    }
    std::string prayerText = item["prayer"].get<std::string>(), dayText = item["day"].get<std::string>();
    bool applied = false;
    std::optional<std::string> failure;
    try {
      int64_t status = co_await deps_.tracker().getPrayerStatus(*day, *prayer);
      // Only an unset status is written. One the user has set meanwhile is left alone, and the
      // entry still counts as handled, with applied false in the analytics. The returned count
      // covers written statuses only.
      if (status == 0) {
        co_await deps_.tracker().setPrayerStatus(*day, *prayer, 1, PrayerSource::liveActivity);
        applied = true;
        ++count;
      }
    } catch (...) {
      failure = describeError(std::current_exception());
    }
    // Left unacknowledged, so a later drain can try this entry again. The remaining entries are
    // still handled.
    if (failure) {
      warn("Prayer LA intent log apply failed for " + prayerText + " " + dayText + ": " + *failure);
      continue;
    }
    Json props{{"prayer_name", capitalized(prayerText)}, {"date", day->toIso8601String()}, {"applied", applied}};
    if (item.contains("loggedAtEpoch") && item["loggedAtEpoch"].is_number_integer()) {
      // The clock is brought from milliseconds to seconds first. A tap at 1000 with the clock at
      // 1042 gives 42, and a tap stamped ahead of the clock gives 0 instead of a negative number.
      props["seconds_since_tap"] = std::max<int64_t>(0, nowMs() / 1000 - item["loggedAtEpoch"].get<int64_t>());
    }
    try {
      co_await deps_.track("la_nudge_log_drained", std::move(props));
    } catch (...) {
      // Failed analytics do not hold back the acknowledgement, because the tracker is already up
      // to date.
      warn("Prayer LA intent log analytics failed for " + prayerText + ": " + describeError(std::current_exception()));
    }
    acknowledged.push_back(item["id"]);
  }
  if (!acknowledged.empty()) co_await invokeNative("ackPendingIntentLogs", Json{{"ids", acknowledged}});
  co_return count;
}

// --- the developer menu ---

std::optional<std::string> PrayerLaNudgeService::lastUploadedTokenPrefix() const {
  std::optional<std::string> t = prefs().getString(kLastTokenKey);
  if (!t) return std::nullopt;
  // At 12 bytes or more the first 12 are shown with an ellipsis; a shorter token is shown whole.
  if (t->size() >= 12) return t->substr(0, 12) + "…";
  return t;
}

std::optional<DateTime> PrayerLaNudgeService::lastScheduleUploadAt() const {
  std::optional<int64_t> at = prefs().getInt(kLastScheduleAtKey);
  // None before the first successful upload, and again after registerLocked has cleared the time.
  if (!at) return std::nullopt;
  return DateTime::fromMillisecondsSinceEpoch(*at);
}

runtime::Future<std::optional<Json>> PrayerLaNudgeService::fetchServerStatus() {
  std::optional<std::string> device = deviceId();
  // No device id, an answer other than 200 and a failed request all give none; only the failed
  // request is logged.
  if (!device) co_return std::nullopt;
  try {
    co_return co_await client().getStatus(*device);
  } catch (...) {
    warn("Prayer LA nudge server status fetch failed: " + describeError(std::current_exception()));
    co_return std::nullopt;
  }
}

Json PrayerLaNudgeService::previewWindows(PrayerTimeManager* manager) const {
  Json out = Json::array();
  try {
    if (!manager) throw std::invalid_argument("no prayer-time manager");
    for (const auto& w : buildPrayerWindows(daysFromManager(*manager))) out.push_back(w.toJson());
  } catch (...) {
    // A failure is returned as an array with a single error object, so the caller gets an array in
    // either case. Windows already collected in out are left behind.
    return Json::array({Json{{"error", describeError(std::current_exception())}}});
  }
  return out;
}

runtime::Future<std::string> PrayerLaNudgeService::startLocalTestActivity(PrayerTimeManager* manager,
                                                                          std::optional<std::string> prayerOverride, bool logged) {
  ensureInitialized();
  std::vector<DailyPrayerTimes> days;
  try {
    if (!manager) throw std::invalid_argument("no prayer-time manager");
    days = daysFromManager(*manager);
  } catch (...) {
    co_return "Could not compute prayer windows: " + describeError(std::current_exception());
  }
  std::optional<PrayerWindow> w = currentOrNextWindow(days, DateTime::now());
  if (!w) co_return "No current or upcoming window found";
  // The override replaces only the prayer's name; the day and the times remain those of the window
  // found.
  std::string prayer = prayerOverride.value_or(std::string(name(w->prayer)));
  Json answer = co_await invokeNative("startTestActivity", Json{{"prayer", prayer},
                                                               {"day", w->day},
                                                               {"windowStartEpoch", w->start.millisecondsSinceEpoch() / 1000},
                                                               {"windowEndEpoch", w->end.millisecondsSinceEpoch() / 1000},
                                                               {"logged", logged}});
  if (answer == true) {
    co_return "Started local activity: " + prayer + " (" + w->day + ", ends " + w->end.toIso8601String() +
        ", logged: " + (logged ? "true" : "false") + ")";
  }
  // Null is what invokeNative gives when the call failed or nothing answered. Any other answer is
  // taken as the native side's reason, with text shown as it is and the rest dumped as JSON.
  if (answer.is_null()) co_return "Native start failed: channel unavailable (needs iOS 17.2+ build)";
  co_return "Native start failed: " + (answer.is_string() ? answer.get<std::string>() : answer.dump());
}

runtime::Future<std::string> PrayerLaNudgeService::requestServerTestNudge() {
  std::optional<std::string> device = deviceId();
  if (!device) co_return "No device id";
  try {
    PrayerLaNudgeResponse r = co_await client().postTestNudge(*device);
    // Gives a field only if there is a body and the field is text, so an unexpected answer leads
    // to a fallback word and not to an exception.
    auto field = [&](const char* k) -> std::optional<std::string> {
      if (!r.body || !r.body->contains(k) || !(*r.body)[k].is_string()) return std::nullopt;
      return (*r.body)[k].get<std::string>();
    };
    if (r.ok()) {
      co_return "Server push sent: " + field("prayer").value_or("") + " (" + field("apns_environment").value_or("") +
          ") — allow a few seconds";
    }
    // "error" is preferred, then "reason", then the word "unknown".
    std::optional<std::string> why = field("error");
    if (!why) why = field("reason");
    co_return "Server push failed (HTTP " + std::to_string(r.statusCode) + "): " + why.value_or("unknown");
  } catch (...) {
    co_return "Server push failed: " + describeError(std::current_exception());
  }
}

}  // namespace tessarin
