/*
 * Carries out the start-up work that needs the platform and remote services, and hands the parts
 * owned elsewhere to replaceable targets. Push handling and topic syncing both wait for one shared
 * core start, whose future is kept in process-wide state next to the flag for the background
 * handler. Orientation, quick actions, analytics and crash reporting are separate sequences that
 * do not use that state.
 */
#include "tessarin/app/startup/startup_hooks.h"

#include <memory>

#include "foldable/src/platform/foldable_platform.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/analytics/crash_reporting_service.h"
#include "tessarin/app/startup/startup_task_runner.h"
#include "tessarin/l10n/app_localization_loader.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

struct HookState {
  std::optional<runtime::Future<void>> core;
  bool backgroundHandler = false;
};
HookState& hooks() {
  static HookState s;
  return s;
}

// Each target gets a callable that completes at once, so the hooks can call them without testing
// for an empty std::function, which would throw.
StartupHookTargets emptyTargets() {
  StartupHookTargets t;
  t.handleBackgroundMessage = [](const platform::PushMessage&) { return runtime::Future<void>::done(); };
  t.syncCountryTopic = [] { return runtime::Future<void>::done(); };
  t.openFeedbackForm = [] { return runtime::Future<void>::done(); };
  return t;
}

runtime::Future<void> startCore() {
  try {
    auto starting = platform::Vendors::startRemoteServices();
    co_await starting;
  } catch (...) {
    hooks().core.reset();  // the next caller starts again; this failure still reaches every awaiter
    throw;
  }
}

}  // namespace

StartupHookTargets& StartupHookTargets::current() {
  static StartupHookTargets t = emptyTargets();
  return t;
}

void StartupHookTargets::reset() { current() = emptyTargets(); }

runtime::Future<void> StartupHooks::initializeFirebaseCore() {
  auto& s = hooks();
  // The future is kept, not a flag, so a caller arriving during the start awaits the same work,
  // and one arriving later gets the finished result.
  if (!s.core) s.core = startCore();
  return *s.core;
}

void StartupHooks::registerFirebaseBackgroundHandler() {
  auto& s = hooks();
  if (s.backgroundHandler) return;
  platform::Vendors::push().setBackgroundMessageHandler(
      [](const platform::PushMessage& m) { return firebaseMessagingBackgroundHandler(m); });
  // Set after the registration, so if that throws, a later call tries again.
  s.backgroundHandler = true;
}

bool StartupHooks::backgroundHandlerRegistered() { return hooks().backgroundHandler; }

runtime::Future<void> StartupHooks::firebaseMessagingBackgroundHandler(platform::PushMessage message) {
  try {
    // The core and the preferences are both brought up here because this process may not have run
    // the start-up, and the target is called only once both are ready.
    auto core = initializeFirebaseCore();
    co_await core;
    auto prefs = platform::SharedPrefs::init();
    co_await prefs;
    auto handling = StartupHookTargets::current().handleBackgroundMessage(message);
    co_await handling;
  } catch (...) {
    ZandrelLogger::error("Failed background FCM handling: " + describeErrorType(std::current_exception()));
  }
}

runtime::Future<void> StartupHooks::syncFcmTopicsAfterFirebaseCore() {
  auto core = initializeFirebaseCore();
  co_await core;
  auto syncing = StartupHookTargets::current().syncCountryTopic();
  co_await syncing;
}

std::vector<platform::ShortcutItem> StartupHooks::appShortcutItems(const AppLocalizations& texts) {
  return {{kQuickActionType, texts.quickActionFeedbackTitle(), texts.quickActionFeedbackSubtitle(), "feedback"}};
}

runtime::Future<void> StartupHooks::initializeQuickActions() {
  // The handler is in place before the shortcuts are published, so a tap on a new one has
  // something to receive it.
  auto initializing = platform::QuickActions::initialize(handleQuickActions);
  co_await initializing;
  auto loading = AppLocalizationLoader::load();
  auto texts = co_await loading;
  auto setting = platform::QuickActions::setShortcutItems(appShortcutItems(*texts));
  co_await setting;
}

runtime::Future<void> StartupHooks::handleQuickActions(std::string type) {
  // Unknown shortcut types are ignored without an error.
  if (type != kQuickActionType) co_return;
  auto opening = StartupHookTargets::current().openFeedbackForm();
  co_await opening;
}

runtime::Future<void> StartupHooks::lockOrientation() {
  auto asking = foldable::Foldable::isFoldable();
  bool isFoldable = co_await asking;
  if (isFoldable) co_return;
  // The lock is applied on the first answer; the later check runs unawaited so the start-up does
  // not wait for the snapshot to settle.
  auto locking = platform::SystemChrome::setPreferredOrientations({"portraitUp"});
  co_await locking;
  // A device whose snapshot settles as foldable later gets every orientation back.
  runtime::unawaited(
      [] () -> runtime::Future<void> {
        auto settling = foldable::FoldableDevice::settledData();
        auto data = co_await settling;
        if (!data.capabilities.isFoldable) co_return;
        auto unlocking = platform::SystemChrome::setPreferredOrientations({});
        co_await unlocking;
      }(),
      "unlocking the orientation on a foldable");
}

runtime::Future<void> StartupHooks::initializeAnalytics(std::string environmentName, bool analyticsEnabled) {
  (void)environmentName;  // the service tells the host the environment it runs in
  auto& service = AnalyticsService::instance();
  auto initializing = service.initialize(analyticsEnabled);
  co_await initializing;
  auto telling = service.sendAnalyticsState();
  co_await telling;
  // Installed last, so the host's questions reach a service that is already initialised.
  service.installHostHandler(analyticsEnabled);
}

runtime::Future<void> StartupHooks::initializeCrashReporting(std::string deviceId, std::string environmentName,
                                                             bool isStaging, bool analyticsEnabled) {
  if (!isStaging && !analyticsEnabled) co_return;
  if (isStaging) {
    // On staging only a stored false stops the start; an absent consent, or one of another type,
    // lets it go on, and analyticsEnabled is not consulted.
    auto stored = platform::SharedPrefs::instance().get(AnalyticsService::kConsentKey);
    if (stored && std::holds_alternative<bool>(*stored) && !std::get<bool>(*stored)) co_return;
  }
  // The values are captured by copy because the work may run on past its budget, after this
  // coroutine has ended. The last callback covers that late finish and just logs it.
  auto running = startupTaskRunner().run<void>(
      [deviceId, environmentName, isStaging] {
        return CrashReportingService::initialize(deviceId, environmentName, isStaging);
      },
      "sentry_launch", core::Duration::milliseconds(750), [] {
        ZandrelLogger::debug("Sentry initialized after launch budget; crash capture starts once ready");
        return runtime::Future<void>::done();
      });
  co_await running;
}

// Forgets the core start and the registration flag; the StartupHookTargets have their own reset.
void StartupHooks::resetForTesting() { hooks() = HookState{}; }

}  // namespace tessarin
