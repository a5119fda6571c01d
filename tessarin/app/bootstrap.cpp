/*
 * Takes the app from process start to the settings record the root view opens on. bootstrapApp
 * runs its steps in a fixed order: preferences and language, Firebase, migrations, the record, the
 * environment and official-times store, launch links, analytics, crash reporting. Steps that may
 * hang go through the start-up task runner with a budget, and where a late result still matters a
 * second callback applies it. splashHold wraps that run and spends what is left of the splash
 * minimum on warm-ups. The hooks, facts and store holder live in one process-wide state, so the
 * steps and their late callbacks see the same objects.
 */
#include "tessarin/app/bootstrap.h"

#include <chrono>

#include "core/errors.h"
#include "platform/crash_reporter.h"
#include "platform/local_notifications.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/deep_links.h"
#include "tessarin/app/startup/launch_notification_store.h"
#include "tessarin/app/startup/startup_hooks.h"
#include "tessarin/app/startup/startup_task_runner.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/backend/push/firebase_notification_service.h"
#include "tessarin/l10n/app_localization_loader.h"
#include "tessarin/migrations/migration_handler.h"
#include "tessarin/migrations/tracker_sqlite_content_validator.h"
#include "tessarin/migrations/tracker_store_recovery.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"
#include "tessarin/services/push_registry/push_registry_service.h"
#include "tessarin/services/telemetry/install_classification_service.h"
#include "tessarin/services/tracker_migration_telemetry.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_effects.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_salaam_page_v9.h"
#include "tessarin/screens/prayers_screen/prayer_screen_warm_up.h"
#include "ui/widgets/binding.h"

namespace tessarin {
namespace {

using core::Duration;
constexpr Duration ms(int64_t v) { return Duration::milliseconds(v); }

// Built at the first call of state() and kept for the life of the process. The accessors below
// return references into it, and it has no lock, so it must be used from the loop only.
struct BootstrapState {
  std::unique_ptr<OfficialTimesStoreHolder> holder;
  BootstrapHooks hooks;
  BootstrapFacts facts;
};
BootstrapState& state() {
  static BootstrapState s;
  return s;
}

// Called from two tasks, firebase_core_launch and the notification service launch. The second
// awaits the core itself because the first may have failed or run over its budget by then.
runtime::Future<void> firebaseCore() {
  auto& h = state().hooks;
  return h.initializeFirebaseCore ? h.initializeFirebaseCore() : StartupHooks::initializeFirebaseCore();
}

// Picks the hook first, then the view binding, then an immediate call. The binding is also asked
// for a frame: with nothing else changing on screen the callback could otherwise wait for a redraw
// that does not come.
void afterNextFrame(std::function<void()> step) {
  auto& h = state().hooks;
  if (h.afterNextFrame) return h.afterNextFrame(std::move(step));
  if (auto* binding = ui::Binding::maybeInstance()) {
    binding->addPostFrameCallback([step = std::move(step)](core::Duration) { step(); });
    binding->scheduleFrame();
    return;
  }
  step();
}

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// The order matters: recovery is installed before the store is read, the gate decides whether the
// store is trusted, and only then may the database be rebuilt from it. The gate's result is
// recorded whether or not the store is trusted. The formatting locale is awaited because later
// steps format text with it, while the language analytics hold nothing up.
runtime::Future<void> loadPreferencesAndAppLanguage() {
  // A tracker store found damaged is rebuilt from the other before anything reads it: the
  // preference store as its file is set aside (before the gate, which would take it, emptied, for
  // one not yet readable), the database only over a trusted store (its rebuild writes the
  // migration sentinels).
  TrackerStoreRecovery::installPreferenceRecovery();
  co_await platform::SharedPrefs::init();
  auto waiting = PrefsStoreGate::waitForStore(prefs());
  PrefsStoreGateResult gate = co_await waiting;
  if (PrefsStoreGate::isStoreTrusted()) co_await TrackerStoreRecovery::replaceCorruptDatabase(prefs());
  StartupTimingTracker::instance().setPrefsStoreGateResult(gate);
  co_await LanguageManager::applyStoredFormattingLocale();
  runtime::unawaited(LanguageManager::registerStoredLanguageAnalytics(), "stored language analytics");
}

// Must run before the steps in bootstrapApp that ask whether the onboarding is complete (the
// launch link and the analytics consent), or a recovered user would count as new there. The
// widgets' copy is rewritten only when something was recovered.
runtime::Future<void> recoverLegacyOnboardingState() {
  auto recovering = OnboardingGuard::recoverLegacyCompletionIfNeeded(prefs());
  if (co_await recovering) co_await WidgetDataManager::syncOnboardingState(true);
}

// Used twice: at the regular place near the end of bootstrapApp, and again when analytics finishes
// after its budget, since the first flush may then have come too early.
void scheduleTrackerMigrationTelemetryFlush() {
  runtime::unawaited(startupTaskRunner().runGuarded<bool>([] { return TrackerMigrationTelemetry::flushPending(); },
                                                          "tracker_migration_telemetry_flush"),
                     "tracker_migration_telemetry_flush");
}

// The notification start-up tasks, between the record's reads.
runtime::Future<void> notificationStartupTasks() {
  auto& runner = startupTaskRunner();
  // Shared by both outcomes of the task below: details that arrive within the budget are recorded
  // after the run, and late ones through the runner's late callback. Without the second path, a
  // slow platform answer would lose the link of the notification that opened the app.
  auto recordDetails = [](platform::NotificationLaunchDetails details) -> runtime::Future<void> {
    NotificationLaunchDetails d;
    d.didNotificationLaunchApp = details.didNotificationLaunchApp;
    if (details.response) d.payload = details.response->payload;
    co_await recordLocalNotificationLaunchDetails(d, [](std::string url) {
      return FirebaseNotificationService::queuePendingUrl(std::move(url));
    });
  };
  auto details = co_await runner.run<platform::NotificationLaunchDetails>(
      [] { return platform::LocalNotifications::instance().getNotificationAppLaunchDetails(); },
      "local_notification_launch_details", ms(750), recordDetails);
  if (details.isSuccess()) co_await recordDetails(*details.value());

  // The action labels are localized, so the texts are loaded inside the same task and both parts
  // share the 750 ms.
  co_await runner.run<void>(
      []() -> runtime::Future<void> {
        auto texts = co_await AppLocalizationLoader::load();
        co_await registerNotificationActions(platform::LocalNotifications::instance(), *texts);
      },
      "local_notifications_initialize", ms(750));

  // The 2,000 ms cover the wait for the core as well as the service's own start. Going over them
  // only writes a log line, as the service needs no further step here when it finishes late.
  co_await runner.run<void>(
      []() -> runtime::Future<void> {
        co_await firebaseCore();
        co_await FirebaseNotificationService::instance().initialize(
            [](const platform::PushMessage&) { ZandrelLogger::debug("background firebase notif tapped"); },
            [](const platform::PushMessage&) { ZandrelLogger::debug("foreground firebase notif tapped"); },
            [](const platform::PushMessage&) { ZandrelLogger::debug("terminated state firebase notif tapped"); });
      },
      "firebase_notification_service_launch", ms(2000), []() -> runtime::Future<void> {
        ZandrelLogger::notification("Firebase notification service finished after launch budget");
        co_return;
      });

  // Not awaited, so its 4,000 ms do not lengthen the start. postFrameStep runs the same sync again
  // after the first frame.
  runtime::unawaited(runner.run<void>([] { return StartupHooks::syncFcmTopicsAfterFirebaseCore(); },
                                      "fcm_country_topic_launch", ms(4000)),
                     "fcm_country_topic_launch");
}

// The unfinished opening is handed to the holder, not awaited here first, so the holder receives
// the owner however late it comes. The record is taken by value to keep it alive in this coroutine
// after bootstrapApp has returned. For a store that opens only after that return, the caller's
// copy has no owner and the holder is the way to reach it.
runtime::Future<void> openOfficialTimesStore(std::shared_ptr<AppData> record) {
  auto& hooks = state().hooks;
  auto opening = hooks.openOfficialTimesOwner
                     ? hooks.openOfficialTimesOwner()
                     : openOfficialTimesOwner(EnvironmentManager::instance().environment(), platform::SharedPrefs::shared());
  auto owner = co_await officialTimesStoreHolder().attachWhenOpened(std::move(opening));
  record->officialTimesOwner = owner;
}

// Work put off until the first frame is out; none of it is awaited. Only the database validation
// depends on the trusted store, while the topic sync and the push registration run either way.
void postFrameStep(bool trusted) {
  auto& runner = startupTaskRunner();
  if (trusted) {
    // The runner is passed as a parameter and not captured: the lambda object is gone at the end
    // of this statement, while its coroutine is still waiting in the delay, so a capture would
    // dangle. The two seconds lie outside the task's 2,250 ms budget, which starts counting after
    // them.
    runtime::unawaited(
        [](StartupTaskRunner& r) -> runtime::Future<void> {
          co_await runtime::delay(Duration::seconds(2));
          co_await r.run<bool>([] { return TrackerSqliteValidationService::runPending(); },
                               "tracker_sqlite_validation_post_frame", ms(2250));
        }(runner),
        "tracker_sqlite_validation_post_frame");
  }
  runtime::unawaited(runner.run<void>([] { return StartupHooks::syncFcmTopicsAfterFirebaseCore(); },
                                      "fcm_country_topic_post_frame", ms(2000)),
                     "fcm_country_topic_post_frame");
  runtime::unawaited(runner.run<void>(
                         []() -> runtime::Future<void> {
                           co_await PushRegistryService::instance().registerIfNeeded("launch");
                         },
                         "push_registry_post_frame", ms(10000)),
                     "push_registry_post_frame");
}

}  // namespace

BootstrapHooks& BootstrapHooks::current() { return state().hooks; }
void BootstrapHooks::reset() { state().hooks = {}; }
BootstrapFacts& BootstrapFacts::current() { return state().facts; }

// Made at first use, so a caller may ask for the holder before the bootstrap has reached the store
// step.
OfficialTimesStoreHolder& officialTimesStoreHolder() {
  auto& h = state().holder;
  if (!h) h = std::make_unique<OfficialTimesStoreHolder>();
  return *h;
}

// Destroys the holder, so a reference taken from officialTimesStoreHolder() before this call must
// not be used afterwards. The next call makes a new one.
void resetBootstrapForTesting() {
  state().holder.reset();
  state().hooks = {};
  state().facts = {};
  WeatherService::resetForTesting();
}


int64_t splashMinimumMs() { return FeatureFlagManager::splashMinDuration().inMilliseconds(); }

// With a minimum of 1,500 ms and a bootstrap of 900 ms, 600 ms are left; if the warm-ups take 200
// of them, the final delay is 400 ms. With a bootstrap of 1,800 ms nothing is left: the warm-ups
// and the delay are skipped and the record is given at once. A fault in the bootstrap passes on to
// the caller.
runtime::Future<AppData> splashHold(std::function<runtime::Future<AppData>()> bootstrap) {
  // Taken before the bootstrap is called, so work done within the call itself counts towards the
  // minimum.
  const int64_t started = runtime::Loop::current().monotonicMicros();
  auto running = bootstrap ? bootstrap() : bootstrapApp();
  AppData record = co_await running;
  // Read after the bootstrap, which is what installs the remote config defaults the value may come
  // from.
  const int64_t minimum = splashMinimumMs();
  const int64_t elapsed = (runtime::Loop::current().monotonicMicros() - started) / 1000;
  const bool overrideSet = FeatureFlagManager::splashMinDurationOverrideMs().has_value();
  // The remainder is passed with its sign, so an overrun of 300 ms is recorded as -300, whereas
  // the splashHoldMs fact below is cut off at 0.
  StartupTimingTracker::instance().recordBootstrap(elapsed, minimum - elapsed, minimum, overrideSet);
  auto& facts = state().facts;
  facts.splashMinMs = minimum;
  facts.bootstrapMs = elapsed;
  facts.splashHoldMs = std::max<int64_t>(0, minimum - elapsed);
  if (minimum - elapsed > 0) {
    // The hold is spent preparing the first screen's first frame and the notification run that
    // follows it; the splash stays as long.
    warmUpFirstScreen();
    try {
      NotificationManager::warmUpRun(*lookupAppLocalizations(LanguageManager::storedEffective().code), core::DateTime::now());
    } catch (...) {
      // The run meets the same fault itself, where it is reported.
    }
    // Measured again, because the warm-ups run on the loop and have used up part of the hold. When
    // they took longer than the rest, no delay follows.
    const int64_t spent = (runtime::Loop::current().monotonicMicros() - started) / 1000;
    if (minimum - spent > 0) co_await runtime::delay(ms(minimum - spent));
  }
  co_return record;
}

// Fills in what the caller left out, in an order that counts: the screen must be known before the
// page, since only the onboarding has a stored page. With the hook set, the arguments are ignored.
// It also works before the preference store is open: the language falls back to English and the
// screen to the prayers tab.
void warmUpFirstScreen(const ui::ViewConfiguration* view, std::optional<std::string> languageCode,
                       std::optional<FirstScreen> first, std::optional<std::string> page) {
  auto& h = state().hooks;
  if (h.warmUpFirstScreen) return h.warmUpFirstScreen();
  // Without a given view and without a binding, the default configuration stands, so the warm-up
  // still has a size and a pixel ratio to work with.
  ui::ViewConfiguration shown;
  if (view) {
    shown = *view;
  } else if (auto* binding = ui::Binding::maybeInstance()) {
    shown = binding->view();
  }
  if (!languageCode) {
    try {
      languageCode = LanguageManager::storedEffective().code;
    } catch (...) {
      languageCode = "en";  // no store yet
    }
  }
  // The onboarding opens first until it is complete, else the prayers tab.
  if (!first) {
    // The store is checked first, because instance() is of use only after init(). An unopened
    // store therefore leads to the prayers tab, not to the onboarding.
    const bool onboards = platform::SharedPrefs::isInitialized() &&
                          !OnboardingGuard::isOnboardingComplete(platform::SharedPrefs::instance());
    first = onboards ? FirstScreen::onboarding : FirstScreen::prayers;
  }
  // The onboarding resumes at its stored step.
  if (!page && *first == FirstScreen::onboarding && platform::SharedPrefs::isInitialized()) {
    page = platform::SharedPrefs::instance().getString(OnboardingV9Effects::kLastStepKey);
  }
  ui::FrameWarmUp warmUp =
      firstScreenWarmUp(*first, shown.size, shown.devicePixelRatio, *languageCode, page.value_or(""));
  if (*first == FirstScreen::onboarding) {
    // The onboarding's first page greets with a colour emoji, a picture decoded at its size.
    if (auto l10n = lookupAppLocalizations(*languageCode)) {
      warmUp.texts.push_back({OnboardingSalaamPageV9::greetingStyle(), l10n->assalamualaykum()});
    }
  }
  try {
    warmUpPrayerScreenFormats(core::DateTime::now());
  } catch (...) {
    // A format the locale refuses fails the frame's own formatting alike, where it is reported.
  }
  // Last: it ends by bringing in the heap the frame grows by, which anything after would use.
  ui::warmUpFrame(warmUp);
}

// Steps further down rely on earlier ones, so moving one needs care: preferences come before
// nearly everything, the environment before the store opening, and the record before crash
// reporting, which needs its device ID. Task failures do not end the start, but a step awaited
// directly without a try block does pass its fault on.
runtime::Future<AppData> bootstrapApp() {
  auto& runner = startupTaskRunner();
  auto& facts = state().facts;
  co_await loadPreferencesAndAppLanguage();
  installAppCollaborators();
  // Read once after the gate and reused below. In a store that is not trusted a missing key proves
  // nothing, so the first-time values that depend on this flag are not written there.
  const bool trusted = PrefsStoreGate::isStoreTrusted();
  facts.storeTrusted = trusted;
  if (trusted) co_await PostOnboardingExperienceGate::recordAppLaunch();
  if (StartupDebugOptions::shouldSlowStartupSplash()) co_await runtime::delay(StartupDebugOptions::kSlowSplashWait);
  if (trusted) co_await startup_steps::initializeHijriExplainer();

  // Exactly one of two paths registers the background handler: the late callback, or the success
  // branch below. A core that comes up late still counts as not ready for this start, so the
  // remote config defaults are skipped.
  auto core = co_await runner.run<void>([] { return firebaseCore(); }, "firebase_core_launch", ms(2000),
                                        []() -> runtime::Future<void> {
                                          ZandrelLogger::debug("Firebase Core initialized after launch budget");
                                          StartupHooks::registerFirebaseBackgroundHandler();
                                          co_return;
                                        });
  const bool coreReady = core.isSuccess();
  facts.coreReady = coreReady;
  if (coreReady) StartupHooks::registerFirebaseBackgroundHandler();

  MigrationHandler migrations;
  // Kept and not reported at once, because the crash reporter is set up only further down. The
  // start goes on with the migrations undone.
  std::exception_ptr migrationError;
  try {
    co_await migrations.init();
  } catch (...) {
    migrationError = std::current_exception();
    ZandrelLogger::error("MigrationHandler.init() failed: " + describeError(migrationError));
  }

  co_await recoverLegacyOnboardingState();
  // Written only when the key is missing, so a stored false, the user's own choice, survives later
  // starts.
  if (trusted && !prefs().containsKey("weatherServiceEnabled")) {
    runtime::unawaited(prefs().setBool("weatherServiceEnabled", true), "weatherServiceEnabled");
  }
  WeatherService::initializeOverrideState();
  PrayerTimeManager::initializeMilitaryTimeDebugOverride();
  ThemeTransitionService::initializeOverrideState();

  co_await runner.run<void>([] { return StartupHooks::initializeQuickActions(); }, "quick_actions_launch", ms(750));
  runtime::unawaited(runner.run<void>([] { return StartupHooks::lockOrientation(); }, "orientation_lock_launch", ms(750)),
                     "orientation_lock_launch");

  // Moves the old key to the new one. The test is for presence, not for true, so a stored false is
  // carried over as well. As the old key is removed, the next start finds nothing to move and
  // leaves the new key alone.
  if (auto legacy = prefs().getBool("automaticLocationUpdateEnabled")) {
    runtime::unawaited(prefs().setBool("inAppAutomaticLocationPermission", *legacy), "inAppAutomaticLocationPermission");
    runtime::unawaited(prefs().remove("automaticLocationUpdateEnabled"), "automaticLocationUpdateEnabled");
  }

  AppDataStartupSteps steps = defaultAppDataStartupSteps();
  steps.notificationTasks = notificationStartupTasks;
  // Shared, so the store task may attach its owner after the record was returned.
  auto record = std::make_shared<AppData>(co_await initializeAppData(std::move(steps)));

  // Before the store task and the environment name below, as both read the environment from this
  // manager.
  co_await runner.run<void>([] { return EnvironmentManager::instance().initialize(); }, "environment_manager_launch",
                            ms(750));

  co_await runner.run<void>(
      // The assignment is the task's own: a store opening after the budget still reaches it.
      [record] { return openOfficialTimesStore(record); },
      "official_times_store", ms(750));

  if (coreReady) {
    co_await runner.run<void>([] { return FeatureFlagManager::installDefaults(); }, "remote_config_defaults_launch",
                              ms(750));
    facts.defaultsInstalled = true;
  }
  const std::string environment(environmentName(EnvironmentManager::instance().environment()));

  // Before the launch link's capture and the consent step: this may write preferences, and both of
  // those ask the preferences whether the onboarding is complete.
  co_await runner.run<void>([] { return QaDeeplinkInjector::maybeInjectFromInitialLink(); },
                            "qa_deeplink_injector_launch", ms(750));
  co_await runner.run<void>([] { return LaunchDeepLinkTarget::capture(); }, "launch_deeplink_target", ms(750));

  const bool analytics = AnalyticsService::consentAtStartup(OnboardingGuard::isOnboardingComplete(prefs()));
  facts.analyticsEnabled = analytics;
  co_await runner.run<void>([environment, analytics] { return StartupHooks::initializeAnalytics(environment, analytics); },
                            "analytics_core_launch", ms(750), []() -> runtime::Future<void> {
                              ZandrelLogger::debug("Analytics initialized after launch budget; queued events can flush");
                              scheduleTrackerMigrationTelemetryFlush();
                              co_return;
                            });
  runtime::unawaited(runner.run<void>([] { return InstallClassificationService::instance().classifyAndReportInstall(); },
                                      "install_classification", ms(15000)),
                     "install_classification");

  // Awaited without a budget, unlike the tasks around it, so that the reporter is ready for the
  // migration error sent next.
  co_await StartupHooks::initializeCrashReporting(record->deviceID, environment,
                                                  EnvironmentManager::instance().isStaging(), analytics);
  if (migrationError) {
    platform::CrashScope scope;
    scope.tags = {{"tracker_migration", "true"}, {"operation", "migration_handler_init"}};
    co_await platform::Vendors::crashReporter().captureException(describeErrorType(migrationError),
                                                                 describeError(migrationError), "", std::move(scope));
  }
  co_await migrations.reportMalaysiaStepFailure();
  scheduleTrackerMigrationTelemetryFlush();
  runtime::unawaited(runner.run<void>([] { return WidgetDataManager::reportAndClearWidgetKitErrors(); },
                                      "widget_kit_error_reporting", ms(750)),
                     "widget_kit_error_reporting");
  facts.postFrameScheduled = trusted;
  // The flag is captured by value, since this coroutine's own variables may be gone by the time
  // the frame is drawn.
  afterNextFrame([trusted] { postFrameStep(trusted); });
  // The store task keeps the shared record: a late owner reaches the copy through the holder.
  co_return *record;
}

namespace startup_steps {

// Writes the time only when none is stored, so later starts keep the moment of the first one.
runtime::Future<void> initializeHijriExplainer() {
  constexpr const char* key = "hijri_explainer_first_open_timestamp";
  if (prefs().getInt(key)) co_return;
  co_await prefs().setInt(key, core::DateTime::now().millisecondsSinceEpoch());
}

}  // namespace startup_steps

}  // namespace tessarin
