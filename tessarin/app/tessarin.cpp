#include "tessarin/app/tessarin.h"

#include <algorithm>

#include "core/errors.h"
#include "core/json.h"
#include "foldable/src/widgets/foldable_provider.h"
#include "platform/app_links.h"
#include "platform/channels.h"
#include "platform/geocoding.h"
#include "platform/geolocation.h"
#include "platform/in_app_browser.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/app/app_providers.h"
#include "tessarin/app/app_tabs.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/deep_links.h"
#include "tessarin/app/startup/launch_notification_store.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/backend/managers/shortcuts_manager.h"
#include "tessarin/backend/managers/app_locale.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/masjid/masjid_discovery_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/prayer/effective_prayer_window.h"
#include "tessarin/components/campaigns/duah_modals.h"
#include "tessarin/components/campaigns/ramadan_partner_banner.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/campaign_overlay/campaign_overlay_sheet.h"
#include "tessarin/components/fasting_tracker_whats_new_modal.h"
#include "tessarin/backend/push/firebase_notification_service.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "tessarin/screens/onboarding/onboarding_v1.h"
#include "tessarin/screens/onboarding/post_onboarding_splash_screen.h"
#include "tessarin/screens/onboarding_loading/onboarding_loading_screen.h"
#include "tessarin/screens/onboarding_v2/onboarding_v2_coordinator.h"
#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_exits.h"
#include "tessarin/screens/onboarding_v8/steps/onboarding_v8_steps.h"
#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"
#include "tessarin/services/mushaf_reader/mushaf_reader_service.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/services/telemetry/experiment_variant_fetcher.h"
#include "tessarin/utils/mtn_url_helper.h"
#include "tessarin/utils/notifications/iftar_navigation.h"
#include "tessarin/utils/notifications/notification_payload.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/backend/managers/notifications/notification_tap_handler.h"
#include "tessarin/utils/asset_cache_helper.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/script_typography.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/display_change_scope.h"
#include "tessarin/widgets/navigation_layout.h"
#include "tessarin/widgets/screenshot_context.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/pull_to_refresh.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Duration;

void logDebug(const std::string& line) { ZandrelLogger::debug(line, "tessarin"); }

// The page of a route the hook answers nothing for (a test's), or of a tab whose providers are
// missing (never in the app): its name on the app's navy (an onboarding flow's under the
// wordmark).
class RouteStandIn : public ui::StatelessWidget {
 public:
  explicit RouteStandIn(std::string route) : route(std::move(route)) {}
  std::string route;
  ui::WidgetPtr build(ui::BuildContext&) const override {
    ui::WidgetList children;
    if (route.rfind("/onboarding", 0) == 0) {
      children.push_back(ui::Image("assets/zandrel_splash.png", {.width = 120.0, .excludeFromSemantics = true}));
      children.push_back(ui::SizedBox({.height = 24.0}));
    }
    children.push_back(MediumTextWidget({.text = route, .isBold = true}));
    return ui::ColoredBox(
        {.color = ui::Color(0xFF06122C),
         .child = ui::Semantics(
             {.label = route,
              .excludeSemantics = true,
              .child = ui::Center({.child = ui::Column({.children = std::move(children),
                                                        .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                        .mainAxisSize = ui::MainAxisSize::min})})})});
  }
};

// A sheet a link opens over its new scaffold: transparent, without elevation, full height.
void openSheet(ui::BuildContext& context, const std::string& name, ui::WidgetBuilder builder) {
  runtime::unawaited(ui::showModalBottomSheet(context, {.builder = std::move(builder),
                                                         .backgroundColor = ui::Color(0x00000000),
                                                         .elevation = 0.0,
                                                         .isScrollControlled = true,
                                                         .routeSettings = {.name = name}}),
                     "link sheet");
}

ui::WidgetPtr routePage(const std::string& route, ui::BuildContext& context) {
  auto& hooks = RootViewHooks::current();
  if (hooks.routePage) {
    if (auto page = hooks.routePage(route, context)) return page;
  }
  return RouteStandIn(route);
}

// The location mode's notice: the example-title form, 2 s later, id 125.
runtime::Future<bool> testNotification(std::string title, std::string body) {
  try {
    NotificationService service;
    co_await service.initializePlatformNotifications();
    co_await service.showScheduledLocalNotification(std::move(body), 125, 2, std::move(title));
    co_return true;
  } catch (...) {
    ZandrelLogger::error("Location notification preview failed: " + describeErrorType(std::current_exception()),
                         "tessarin");
    co_return false;
  }
}

std::string localTimeText(core::DateTime t) {
  // The form "showNextDialogDate" uses: ISO-8601 local time.
  return t.toLocal().toIso8601String();
}

// One line added to a stored log list as the store holds it now, under its lock (a line another
// process added meanwhile stays), keeping the newest 500: the list would otherwise grow with every
// move for ever.
runtime::Future<bool> appendLogLine(platform::SharedPreferences& store, std::string key, std::string line) {
  return store.updateStringList(std::move(key), [line = std::move(line)](std::vector<std::string>& logs) {
    logs.push_back(line);
    if (logs.size() > 500) logs.erase(logs.begin(), logs.end() - 500);
  });
}

}  // namespace

const std::vector<std::string>& appRouteNames() {
  static const std::vector<std::string> names = {"/",
                                                 "/settings",
                                                 "/tracker",
                                                 "/onboarding",
                                                 "/onboarding_v2",
                                                 "/onboarding_v3",
                                                 "/onboarding_v4",
                                                 "/onboarding_v8",
                                                 "/onboarding_v9",
                                                 "/onboarding_v5",
                                                 "/onboarding_loading"};
  return names;
}

RootViewHooks& RootViewHooks::current() {
  static RootViewHooks h;
  return h;
}
void RootViewHooks::reset() { current() = {}; }

std::unique_ptr<ui::StateBase> Tessarin::createState() const { return std::make_unique<TessarinState>(); }

bool TessarinState::isOnBoardingComplete() {
  return OnboardingGuard::isOnboardingComplete(platform::SharedPrefs::instance());
}

std::string TessarinState::initialRoute() const { return isOnBoardingComplete() ? "/" : "/onboarding_loading"; }

ui::NavigatorState* TessarinState::navigator() const {
  return navigatorKey_ ? navigatorKey_->currentState() : nullptr;
}

void TessarinState::afterFirstFrame(std::function<void()> step) {
  auto alive = lifetime();
  ui::Binding::instance().addPostFrameCallback([alive, step = std::move(step)](Duration) {
    if (!alive.expired()) step();
  });
}

void TessarinState::initState() {
  navigatorKey_.emplace();
  runtime::unawaited(ScreenshotTrackingService::instance().initialize(), "screenshot tracking");
  ui::Binding::instance().addObserver(this);
  const std::string route = initialRoute();
  const bool onboarded = route == "/";
  afterFirstFrame([this, route, onboarded] {
    setAppNavigator(navigator());
    runtime::unawaited(StartupTimingTracker::instance().markAppSubtreeMounted(route, onboarded), "subtree mounted");
    if (mounted()) runtime::unawaited(PrayerLaNudgeService::instance().handleAppActive(prayerTimeManager), "nudge");
  });
  urlUpdatesListener_ =
      FirebaseNotificationService::pendingNotificationUrlUpdates().addListener([this] { consumePendingNotificationUrls(); });
  payloadSubscription_ = LocalNotificationLaunchStore::payloads().listen([this](const std::string& payload) {
    if (launchPayloadsReady_) runtime::unawaited(drainLocalNotificationLaunchPayload(payload), "launch payload");
  });
  runtime::unawaited(initBackgroundLocator(), "background locator");
  afterFirstFrame([this] {
    auto alive = lifetime();
    FeatureFlagManager::init().onComplete([this, alive](const runtime::Future<void>&) {
      if (!alive.expired()) runFlagsReadySteps();
    });
    runtime::unawaited(ShortcutsManager::init(), "shortcuts");
    showQaConfigAppliedToast();
  });
  runtime::unawaited(initUniLinks(), "initUniLinks");
  consumePendingNotificationUrls();
  afterFirstFrame([this] {
    auto alive = lifetime();
    runtime::unawaited(AssetCacheHelper::precacheAssets([this, alive] { return !alive.expired() && mounted(); }),
                       "image warm-up");
  });
  ramadanTabEnabled_ = FeatureFlagManager::isEnabled(FeatureFlag::ramadanPage2026);
  ramadanOnStartup_ = FeatureFlagManager::isEnabled(FeatureFlag::ramadanPageAppStartup);
  runtime::unawaited(initializeBackgroundFetch(), "background fetch");
  runtime::unawaited(initPlatformState(), "initPlatformState");
  afterFirstFrame([this] {
    if (prayerTimeManager) {
      // The app's own MediaQuery stands below this widget: the phone's switch is the view's.
      const auto* media = ui::MediaQuery::maybeOf(context());
      prayerTimeManager->setMilitaryTime(media ? media->alwaysUse24HourFormat
                                               : ui::Binding::instance().view().alwaysUse24HourFormat);
    }
    reconcileOrvessaShield();
  });
}

void TessarinState::didChangeDependencies() { prayerTimeManager = ui::maybeRead<PrayerTimeManager>(context()); }

void TessarinState::dispose() {
  if (appNavigator() == navigator()) setAppNavigator(nullptr);
  ui::Binding::instance().removeObserver(this);
  payloadSubscription_ = {};
  if (urlUpdatesListener_) FirebaseNotificationService::pendingNotificationUrlUpdates().removeListener(urlUpdatesListener_);
  linkSubscription_.reset();
  deepLinkTimer_.cancel();
  deepLinkQueue_.clear();
  // The screens below are gone already (a subtree is disposed before its root).
  releaseProvidedServices();
}

void TessarinState::runFlagsReadySteps() {
  runtime::unawaited(TrackerRepositoryProvider::init(), "tracker repository");
  runtime::unawaited(PosthogFlagRefreshService::maybeRefresh(AnalyticsService::instance().isEnabled(),
                                                             FeatureFlagManager::isEnabled(FeatureFlag::posthogExperimentsActive),
                                                             isOnBoardingComplete())
                         ,
                     "posthog flags");
  if (!mounted()) return;
  launchPayloadsReady_ = true;
  if (!mushafFontsPrefetched_ && FeatureFlagManager::isEnabled(FeatureFlag::quranMushaf)) {
    mushafFontsPrefetched_ = true;
    runtime::unawaited(MushafReaderService::prefetchFonts(), "mushaf fonts");
  }
  consumePendingLocalNotificationLaunchPayload();
  runtime::unawaited(MasjidDiscoveryService::instance().handleAppActive(), "mosque discovery");
  if (FeatureFlagManager::isEnabled(FeatureFlag::fastingLiveActivityEst2026)) initializeLiveActivity();
}

void TessarinState::initializeLiveActivity() {
  auto alive = lifetime();
  runtime::unawaited(
      [](TessarinState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
        auto& service = RamadanLiveActivityService::instance();
        co_await service.initialize();
        if (!co_await service.isSupported()) co_return;
        if (alive.expired()) co_return;
        auto stored = platform::SharedPrefs::instance().getString("ramadanLiveActivityId");
        if (!stored && !(FeatureFlagManager::isEnabled(FeatureFlag::activateLiveActivityOnLaunch) &&
                         service.shouldActivateLiveActivityOnLaunch())) {
          co_return;
        }
        if (co_await service.checkSystemActivityState()) {
          if (alive.expired()) co_return;
          co_await service.updateLiveActivityIfActive(self->prayerTimeManager);
          ZandrelLogger::info("Updated existing Ramadan Live Activity on app launch", "tessarin");
        } else if (isOnBoardingComplete()) {
          if (alive.expired()) co_return;
          co_await service.startLiveActivity(self->prayerTimeManager);
          ZandrelLogger::info("Started Ramadan Live Activity on app launch", "tessarin");
        }
      }(this, alive),
      "Ramadan Live Activity at launch");
}

void TessarinState::didChangeAppLifecycleState(ui::AppLifecycleState state) {
  if (state == ui::AppLifecycleState::resumed) {
    if (prayerTimeManager) prayerTimeManager->onAppResumed();
    runtime::unawaited(refreshArabicDigits(), "Arabic digits");
    runtime::unawaited(
        [](PrayerTimeManager* manager) -> runtime::Future<void> {
          auto& service = RamadanLiveActivityService::instance();
          co_await service.initialize();
          if (co_await service.checkSystemActivityState()) co_await service.updateLiveActivityIfActive(manager);
        }(prayerTimeManager),
        "Ramadan Live Activity on resume");
    runtime::unawaited(WidgetDataManager::reportAndClearWidgetKitErrors(), "widget errors");
    runtime::unawaited(PrayerLaNudgeService::instance().handleAppActive(prayerTimeManager), "nudge");
    runtime::unawaited(MasjidDiscoveryService::instance().handleAppActive(), "mosque discovery");
    reconcileOrvessaShield();
    runtime::unawaited(AnalyticsService::instance().refreshStorefrontCountry(), "storefront");
    runtime::unawaited(LanguageManager::registerStoredLanguageAnalytics(), "language analytics");
    consumePendingNotificationUrls();
    consumePendingLocalNotificationLaunchPayload();
    processDeepLinkQueue();
  } else if (state == ui::AppLifecycleState::paused || state == ui::AppLifecycleState::inactive) {
    runtime::unawaited(RamadanLiveActivityService::instance().updateOnAppStateChange(prayerTimeManager),
                       "Ramadan Live Activity on pause");
  }
}

void TessarinState::didChangeLocales(const std::vector<ui::Locale>&) {
  runtime::unawaited(refreshArabicDigits(), "Arabic digits");
}

runtime::Future<void> TessarinState::refreshArabicDigits() {
  bool changed = co_await ArabicDigitSetting::refreshFromDevice();
  if (changed && FormattingLocale::defaultLocale().rfind("ar", 0) == 0) {
    if (auto* binding = ui::Binding::maybeInstance()) co_await binding->forceAppUpdate();
  }
}

void TessarinState::reconcileOrvessaShield() {
  if (!mounted() || !prayerTimeManager) return;
  auto* orvessa = ui::maybeRead<OrvessaStateManager>(context());
  if (!orvessa) return;
  PrayerTimeManager* manager = prayerTimeManager;
  auto window = [manager] {
    return EffectivePrayerWindow::of(manager->daySchedule());
  };
  runtime::unawaited(
      [](OrvessaStateManager* orvessa, std::function<EffectivePrayerWindow()> window) -> runtime::Future<void> {
        try {
          EffectivePrayerWindow w = window();
          co_await orvessa->reconcileShieldState([] { return PrayerLaNudgeService::instance().drainIntentLogs(); },
                                                 w.date, w.prayerName, window);
        } catch (...) {
          ZandrelLogger::debug("[Orvessa] Shield reconcile skipped: " + describeError(std::current_exception()));
        }
      }(orvessa, window),
      "shield reconcile");
}

// --- the app object ---

ui::WidgetPtr TessarinState::rootRoute(ui::BuildContext& context) {
  std::optional<int> launch = launchTabIndex();
  launchTabIndex().reset();
  int tab = 0;
  if (launch) {
    tab = *launch;
  } else if (ramadanTabEnabled_ && ramadanOnStartup_) {
    tab = TabHelper::indexOf(ZandrelTab::ramadanScreen);
  }
  ui::WidgetPtr scaffold = MainScaffold({.initialIndex = tab});
  auto* route = ui::ModalRoute::of(context);
  if (route) {
    if (const auto* args = std::any_cast<std::map<std::string, std::any>>(&route->settings().arguments)) {
      auto it = args->find(PostOnboardingSplashScreen::kRevealArgument);
      const bool* reveal = it != args->end() ? std::any_cast<bool>(&it->second) : nullptr;
      if (reveal && *reveal) {
        std::optional<bool> night;
        auto n = args->find(PostOnboardingSplashScreen::kNightArgument);
        if (const bool* b = n != args->end() ? std::any_cast<bool>(&n->second) : nullptr) night = *b;
        return PostOnboardingRevealHost({.child = scaffold, .isNightOverride = night});
      }
    }
  }
  return scaffold;
}

ui::WidgetPtr TessarinState::pageFrame(ui::BuildContext& context, ui::WidgetPtr child) {
  auto* media = ui::MediaQuery::maybeOf(context);
  ui::MediaQueryData fixed = media ? *media : ui::MediaQueryData{};
  fixed.textScaler = ui::TextScaler::noScaling();
  // The custom refresh header's rebound: critically damped, 2·√(2.2·850).
  ui::WidgetPtr page = ui::RefreshConfiguration(
      {.springDescription = {.mass = 2.2, .stiffness = 850, .damping = 86.48699324175861},
       .child = child ? child : ui::SizedBox::shrink()});
  return NavigationLayoutScope(foldable::FoldableProvider(
      DisplayChangeScope(ui::MediaQuery({.data = fixed, .child = ScriptTypographyScope(page)})),
      foldable::DisplayFeatureBridgeMode::none));
}

ui::WidgetPtr TessarinState::build(ui::BuildContext& context) {
  auto& language = ui::watch<LanguageManager>(context);
  std::vector<ui::AppRoute> routes;
  for (const std::string& name : appRouteNames()) {
    ui::AppRoute r{.name = name};
    if (name == "/") {
      r.builder = [this](ui::BuildContext& c) { return rootRoute(c); };
      r.transition = ui::RouteTransition::fadeIn;
      r.transitionDuration = Duration::milliseconds(450);
    } else if (name == "/tracker") {
      r.builder = [name](ui::BuildContext& c) {
        logDebug(std::string("useOldTracker: ") + (FeatureFlagManager::isEnabled(FeatureFlag::useOldTracker) ? "true" : "false"));
        if (!RootViewHooks::current().routePage) {
          if (auto page = appTabPage(ZandrelTab::trackerScreen, c)) return page;
        }
        return routePage(name, c);
      };
    } else if (name == "/settings") {
      r.builder = [name](ui::BuildContext& c) {
        if (!RootViewHooks::current().routePage) {
          if (auto page = appTabPage(ZandrelTab::settingsScreen, c)) return page;
        }
        return routePage(name, c);
      };
    } else if (name == "/onboarding") {
      r.builder = [name](ui::BuildContext& c) -> ui::WidgetPtr {
        if (RootViewHooks::current().routePage) return routePage(name, c);
        return Onboarding();
      };
    } else if (name == "/onboarding_v2") {
      r.builder = [name](ui::BuildContext& c) -> ui::WidgetPtr {
        if (RootViewHooks::current().routePage) return routePage(name, c);
        return OnboardingV2Coordinator();
      };
    } else if (name == "/onboarding_v3") {
      r.builder = [name](ui::BuildContext& c) -> ui::WidgetPtr {
        if (RootViewHooks::current().routePage) return routePage(name, c);
        return OnboardingV3Coordinator();
      };
    } else if (name == "/onboarding_v4") {
      r.builder = [name](ui::BuildContext& c) -> ui::WidgetPtr {
        if (RootViewHooks::current().routePage) return routePage(name, c);
        return OnboardingV4Coordinator();
      };
    } else if (name == "/onboarding_v5") {
      r.builder = [name](ui::BuildContext& c) -> ui::WidgetPtr {
        if (RootViewHooks::current().routePage) return routePage(name, c);
        return OnboardingV5Coordinator();
      };
    } else if (name == "/onboarding_v8") {
      r.builder = [name](ui::BuildContext& c) -> ui::WidgetPtr {
        if (RootViewHooks::current().routePage) return routePage(name, c);
        return onboarding_v8::productionStage();
      };
    } else if (name == "/onboarding_v9") {
      r.builder = [name](ui::BuildContext& c) -> ui::WidgetPtr {
        if (RootViewHooks::current().routePage) return routePage(name, c);
        return onboarding_v9::productionStage();
      };
    } else if (name == "/onboarding_loading") {
      r.builder = [name](ui::BuildContext& c) -> ui::WidgetPtr {
        if (RootViewHooks::current().routePage) return routePage(name, c);
        return OnboardingLoadingScreen();
      };
    } else {
      r.builder = [name](ui::BuildContext& c) { return routePage(name, c); };
    }
    routes.push_back(std::move(r));
  }
  std::vector<ui::Locale> supported;
  for (const auto& l : AppLocales::all()) supported.emplace_back(l.code);
  ui::ThemeData theme = ui::ThemeData::light();
  theme.textTheme = theme.textTheme.apply("Poppins");
  theme.primaryTextTheme = theme.primaryTextTheme.apply("Poppins");
  ui::WidgetPtr app = ui::App({.title = "Zandrel",
                  .routes = std::move(routes),
                  .initialRoute = initialRoute(),
                  .navigatorObservers = {&ScreenshotContext::instance()},
                  .navigatorKey = navigatorKey_,
                  .builder = [this](ui::BuildContext& c, ui::WidgetPtr child) { return pageFrame(c, std::move(child)); },
                  .theme = theme,
                  .themeMode = ui::ThemeMode::system,
                  .locale = ui::Locale(language.effective().code),
                  .supportedLocales = supported,
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
  if (!AnalyticsService::instance().sessionReplayActive()) return app;
  if (!replay_) replay_ = localSessionReplayFacilities();
  return AnalyticsLifecycleWrapper(replay_, app);
}

// --- deep links ---

runtime::Future<void> TessarinState::initUniLinks() {
  logDebug("🔗 initUniLinks() called");
  try {
    logDebug("🔗 Getting initial link...");
    std::optional<std::string> initial = co_await platform::AppLinks::initialLink();
    logDebug(std::string("🔗 Initial link result: ") + (initial ? "present" : "none"));
    if (initial) {
      logDebug("🔗 Initial deep link received (" + describeDeepLinkForLog(*initial) + ")");
      std::string link = *initial;
      afterFirstFrame([this, link] {
        logDebug("🔗 Processing initial deep link after delay");
        enqueueDeepLink(link, Duration::seconds(1));
      });
    }
    auto alive = lifetime();
    linkSubscription_ = platform::AppLinks::links().listen(
        [this, alive](const std::string& link) {
          if (alive.expired()) return;
          logDebug("🔗 Incoming deep link received");
          if (!switchTabImmediately(link)) enqueueDeepLink(link, Duration::milliseconds(500));
        },
        [](std::exception_ptr e) { logDebug("🔗 Error listening to links: " + describeError(e)); });
  } catch (const platform::PlatformException& e) {
    logDebug(std::string("🔗 Failed to get initial link: ") + e.what());
  }
}

void TessarinState::enqueueDeepLink(std::string url, Duration delay, std::optional<std::string> notificationLink) {
  logDebug("🔗 Queueing deep link (delay: " + std::to_string(delay.inMilliseconds()) + "ms)");
  deepLinkQueue_.push_back({std::move(url), delay, std::move(notificationLink)});
  processDeepLinkQueue();
}

void TessarinState::processDeepLinkQueue() {
  if (isProcessingDeepLink_ || deepLinkQueue_.empty()) return;
  auto state = platform::AppLifecycle::instance().state();
  if (state && *state != platform::AppLifecycleState::resumed) {
    logDebug("🔗 App state AppLifecycleState." + std::string(platform::toString(*state)) + "; deferring queued deep link");
    return;
  }
  isProcessingDeepLink_ = true;
  PendingDeepLink entry = std::move(deepLinkQueue_.front());
  deepLinkQueue_.pop_front();
  deepLinkTimer_.cancel();
  auto alive = lifetime();
  deepLinkTimer_ = runtime::Timer::run(entry.delay, [this, alive, entry]() mutable {
    if (alive.expired()) return;
    runtime::unawaited(handleQueued(std::move(entry)), "queued deep link");
  });
}

runtime::Future<void> TessarinState::handleQueued(PendingDeepLink entry) {
  auto alive = lifetime();
  try {
    bool handled = co_await handleDeepLink(entry.url);
    if (handled && entry.pendingNotificationDeepLink && !alive.expired()) {
      const std::string link = *entry.pendingNotificationDeepLink;
      co_await FirebaseNotificationService::clearPendingDeepLink(link);
      if (!alive.expired()) co_await clearLocalNotificationPayloadForUrl(link);
      if (!alive.expired()) {
        notificationDeepLinksInFlight_.erase(link);
        consumePendingNotificationDeepLink();
      }
    }
  } catch (...) {
    ZandrelLogger::error("Error handling queued deep link: " + describeErrorType(std::current_exception()), "tessarin");
  }
  if (alive.expired()) co_return;
  if (entry.pendingNotificationDeepLink) notificationDeepLinksInFlight_.erase(*entry.pendingNotificationDeepLink);
  isProcessingDeepLink_ = false;
  if (!deepLinkQueue_.empty()) processDeepLinkQueue();
}

void TessarinState::openScaffold(int tab, bool instant, std::function<void(ui::BuildContext&)> onStart) {
  auto* nav = navigator();
  if (!nav) return;
  auto builder = [tab, onStart](ui::BuildContext&) -> ui::WidgetPtr {
    return MainScaffold({.initialIndex = tab, .onStart = onStart});
  };
  std::unique_ptr<ui::Route> route;
  if (instant) {
    route = std::make_unique<ui::NamedPageRoute>(builder, ui::RouteSettings{.name = "/"}, ui::RouteTransition::none,
                                                 Duration::zero());
  } else {
    route = std::make_unique<ui::MaterialPageRoute>(builder, ui::RouteSettings{.name = "/"});
  }
  runtime::unawaited(nav->pushAndRemoveUntil(std::move(route), [](const ui::Route&) { return false; }),
                     "open scaffold");
}

runtime::Future<bool> TessarinState::handleDeepLink(std::string url) {
  logDebug("🔗 Handling deep link");
  if (!isOnBoardingComplete()) {
    logDebug("🔗 Ignoring deep link while onboarding is incomplete");
    co_return false;
  }
  LinkUri uri = LinkUri::parse(url);
  logDebug("🔗 Parsed deep link target");
  auto target = uri.target();
  if (target == "settings") {
    int tab = TabHelper::indexOf(ZandrelTab::settingsScreen);
    if (NavigationState::app().currentTabIndex == tab) {
      logDebug("🔗 Already on settings screen, skipping navigation");
    } else {
      logDebug("🔗 Opening settings screen");
      openScaffold(tab, false);
    }
    co_return true;
  }
  if (target == "tracker") {
    auto offset = trackerLinkDayOffset(uri, core::DateTime::now());
    if (offset) logDebug("🔗 Tracker date offset: " + std::to_string(*offset));
    pendingTrackerDayOffset() = offset;
    int tab = TabHelper::indexOf(ZandrelTab::trackerScreen);
    if (!offset && NavigationState::app().currentTabIndex == tab) {
      logDebug("🔗 Already on tracker screen, skipping navigation");
    } else {
      logDebug("🔗 Opening tracker screen");
      openScaffold(tab, true);
    }
    co_return true;
  }
  // The widgets' own links carry their target in the host ("zandrel://ramadan"); without a
  // path the host stands for the first segment, or a tap on them only brings the app forward.
  if (!widget().hasCoords || !target) co_return false;
  const std::string segment = uri.segments.empty() ? *target : uri.segments.front();
  const int ramadan = TabHelper::indexOf(ZandrelTab::ramadanScreen);
  const int tracker = TabHelper::indexOf(ZandrelTab::trackerScreen);
  auto alive = lifetime();
  if (segment == "my-ten-nights") {
    openScaffold(ramadan, false, [](ui::BuildContext&) {
      runtime::unawaited(platform::InAppBrowser::instance().open(
                             MtnUrlHelper::partnerBaseUrl() +
                             "?utm_source=zandrel&utm_medium=referral&utm_campaign=mtn-2024&utm_content=apple-events-deeplink"),
                         "partner page");
    });
  } else if (segment == "mtn-popup-1") {
    openScaffold(tracker, false, [this, alive](ui::BuildContext& c) {
      if (alive.expired()) return;
      // The sheet keeps the dismissal it opened with; 10 s after its first build the next one
      // may be closed by its barrier or a drag.
      auto started = std::make_shared<bool>(false);
      auto onFirstBuild = [this, alive, started] {
        if (*started) return;
        *started = true;
        runtime::unawaited(
            [](TessarinState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
              co_await runtime::delay(Duration::seconds(10));
              if (!alive.expired() && self->mounted()) self->setState([self] { self->popupDismissible_ = true; });
            }(this, alive),
            "overlay dismissible");
      };
      runtime::unawaited(showCampaignOverlaySheet(c, popupDismissible_, onFirstBuild), "campaign overlay");
    });
  } else if (segment == "mtn-calculator") {
    openScaffold(tracker, false, [](ui::BuildContext& c) {
      runtime::unawaited(showCampaignOverlaySheet(c, false), "campaign overlay");
    });
  } else if (segment == "fasting-tracker") {
    // On today's page (a fixed 365 would open a day years back).
    openScaffold(tracker, false, [](ui::BuildContext& c) {
      runtime::unawaited(showFastingTrackerModal(c, AdditionalPrayersService::calendarStartIndex()), "fasting tracker");
    });
  } else if (segment == "fasting-tracker-whats-new") {
    openScaffold(tracker, false, [](ui::BuildContext& c) {
      openSheet(c, "fasting_tracker_whats_new",
                [](ui::BuildContext&) -> ui::WidgetPtr { return FastingTrackerWhatsNewInfoModal(); });
    });
  } else if (segment == "qibla") {
    int tab = TabHelper::indexOf(ZandrelTab::qiblaScreen);
    if (NavigationState::app().currentTabIndex == tab) {
      logDebug("🔗 Already on qibla screen, skipping navigation");
    } else {
      openScaffold(tab, false);
    }
  } else if (segment == "ramadan") {
    if (NavigationState::app().currentTabIndex == ramadan) {
      logDebug("🔗 Already on ramadan screen, skipping navigation");
    } else {
      openScaffold(ramadan, false);
    }
  } else if (segment == "iftar") {
    openScaffold(ramadan, false, [](ui::BuildContext& c) {
      openSheet(c, "duah_list", [](ui::BuildContext&) -> ui::WidgetPtr { return DuahListModal(); });
    });
  }
  co_return true;
}

bool TessarinState::switchTabImmediately(const std::string& url) {
  std::optional<LinkUri> uri;
  try {
    uri = LinkUri::parse(url);
  } catch (const core::FormatError&) {
    return false;
  }
  auto target = uri->target();
  bool todayTracker = target == "tracker" && trackerLinkDayOffset(*uri, core::DateTime::now()) == 0;
  if (!uri->query.empty() && !todayTracker) return false;
  int tab;
  if (target == "tracker") {
    tab = TabHelper::indexOf(ZandrelTab::trackerScreen);
    pendingTrackerDayOffset().reset();
  } else if (target == "settings") {
    tab = TabHelper::indexOf(ZandrelTab::settingsScreen);
  } else {
    return false;
  }
  auto& controller = NavigationState::app().mainPageController;
  if (!controller || !controller->hasClients()) return false;
  if (auto* nav = navigator(); nav && nav->canPop()) {
    logDebug("🔗 Clearing the routes above the scaffold");
    nav->popUntil([](const ui::Route& r) { return r.isFirst(); });
  }
  if (todayTracker) trackerTodayLinkOpened().setValue(trackerTodayLinkOpened().value() + 1);
  if (NavigationState::app().currentTabIndex == tab) {
    logDebug("🔗 Already on the linked tab");
  } else {
    logDebug("🔗 Switching straight to tab " + std::to_string(tab));
    controller->jumpToPage(tab);
  }
  return true;
}

void TessarinState::showQaConfigAppliedToast() {
  std::optional<std::string> summary = qaConfigSummary();
  qaConfigSummary().reset();
  if (!summary || summary->empty()) return;
  logDebug("QA config applied: " + *summary);
  auto alive = lifetime();
  std::string text = *summary;
  runtime::unawaited(
      [](TessarinState* self, std::weak_ptr<void> alive, std::string text) -> runtime::Future<void> {
                       co_await runtime::delay(Duration::seconds(1));
                       if (alive.expired() || !self->mounted()) co_return;
                       auto* nav = self->navigator();
                       if (!nav) co_return;
                       auto* messenger = ui::ScaffoldMessenger::maybeOf(nav->context());
                       if (!messenger) co_return;
                       messenger->showSnackBar(ui::SnackBar(
                           {.content = ui::Column({.children = {ui::Text("QA config applied",
                                                                         {.style = ui::TextStyle{.fontSize = 16.0,
                                                                                                 .fontWeight = ui::FontWeight::w800}}),
                                                                ui::Text(text, {.style = ui::TextStyle{.fontSize = 14.0,
                                                                                                       .fontWeight = ui::FontWeight::w300}})},
                                                   .crossAxisAlignment = ui::CrossAxisAlignment::start}),
                            .backgroundColor = ui::Color(0x33808080),
                            .duration = Duration::seconds(6)}));
      }(this, alive, text),
      "QA toast");
}

// --- notification launch routing ---

void TessarinState::consumePendingNotificationUrls() {
  consumePendingNotificationDeepLink();
  consumePendingNotificationExternalUrl();
}

void TessarinState::consumePendingNotificationDeepLink() {
  auto link = FirebaseNotificationService::peekPendingDeepLink();
  if (!link || link->empty() || notificationDeepLinksInFlight_.count(*link)) return;
  notificationDeepLinksInFlight_.insert(*link);
  logDebug("🔗 Consuming queued notification deep link");
  std::string url = *link;
  auto alive = lifetime();
  ui::Binding::instance().addPostFrameCallback([this, alive, url](Duration) {
    if (!alive.expired()) enqueueDeepLink(url, Duration::milliseconds(800), url);
  });
  ui::Binding::instance().scheduleFrame();
}

runtime::Future<void> TessarinState::openExternal(std::string url) {
  auto alive = lifetime();
  try {
    co_await platform::InAppBrowser::instance().open(url);
    co_await FirebaseNotificationService::clearPendingExternalUrl(url);
    if (!alive.expired()) co_await clearLocalNotificationPayloadForUrl(url);
    if (!alive.expired()) {
      if (openingExternalUrl_ == url) openingExternalUrl_.reset();
      consumePendingNotificationExternalUrl();
    }
  } catch (...) {
    ZandrelLogger::error("Failed opening queued notification URL: " + describeErrorType(std::current_exception()),
                         "tessarin");
  }
  if (!alive.expired() && openingExternalUrl_ == url) openingExternalUrl_.reset();
}

void TessarinState::consumePendingNotificationExternalUrl() {
  auto url = FirebaseNotificationService::peekPendingExternalUrl();
  if (!url || url->empty() || openingExternalUrl_ == *url) return;
  openingExternalUrl_ = *url;
  logDebug("Opening queued notification URL");
  std::string u = *url;
  auto alive = lifetime();
  ui::Binding::instance().addPostFrameCallback([this, alive, u](Duration) {
    if (!alive.expired()) runtime::unawaited(openExternal(u), "external URL");
  });
  ui::Binding::instance().scheduleFrame();
}

runtime::Future<void> TessarinState::clearLocalNotificationPayloadForUrl(std::string url) {
  auto it = launchPayloadByUrl_.find(url);
  if (it != launchPayloadByUrl_.end()) {
    std::string payload = it->second;
    launchPayloadByUrl_.erase(it);
    co_await LocalNotificationLaunchStore::clearPayloadIfMatches(payload);
    co_return;
  }
  auto pending = LocalNotificationLaunchStore::peekPendingPayload();
  if (pending && !pending->empty() && LocalNotificationLaunchStore::extractFcmUrl(*pending) == url) {
    co_await LocalNotificationLaunchStore::clearPayloadIfMatches(*pending);
  }
}

void TessarinState::consumePendingLocalNotificationLaunchPayload() {
  if (!launchPayloadsReady_) return;
  auto payload = LocalNotificationLaunchStore::peekPendingPayload();
  if (payload && !payload->empty()) runtime::unawaited(drainLocalNotificationLaunchPayload(*payload), "launch payload");
}

runtime::Future<void> TessarinState::drainLocalNotificationLaunchPayload(std::string payload) {
  if (payload.empty() || launchPayloadsInFlight_.count(payload)) co_return;
  launchPayloadsInFlight_.insert(payload);
  auto alive = lifetime();
  try {
    if (co_await handleLocalNotificationLaunchPayload(payload)) {
      co_await LocalNotificationLaunchStore::clearPayloadIfMatches(payload);
    }
  } catch (...) {
    ZandrelLogger::error("Failed handling local notification launch payload: " +
                             describeErrorType(std::current_exception()),
                         "tessarin");
  }
  if (!alive.expired()) launchPayloadsInFlight_.erase(payload);
}

runtime::Future<bool> TessarinState::handleLocalNotificationLaunchPayload(std::string payload) {
  auto url = LocalNotificationLaunchStore::extractFcmUrl(payload);
  if (url && !url->empty()) {
    launchPayloadByUrl_[*url] = payload;
    co_await FirebaseNotificationService::queuePendingUrl(*url);
    consumePendingNotificationUrls();
    co_return false;
  }
  if (auto parsed = NotificationPayload::parse(payload); parsed && isIftarModalEligibleNotificationPayload(payload)) {
    co_await openIftarModalForMaghribTap(parsed->time);
  }
  co_return true;
}

runtime::Future<void> TessarinState::openIftarModalForMaghribTap(core::DateTime time) {
  if (!isOnBoardingComplete()) {
    logDebug("Ignoring local notification tap redirect because onboarding is incomplete");
    co_return;
  }
  logDebug("App opened via local notification tap");
  if (!FeatureFlagManager::isEnabled(FeatureFlag::iftarModalNotification2026)) {
    logDebug("Iftar modal feature flag disabled, skipping notification handling");
    co_return;
  }
  auto alive = lifetime();
  co_await ui::Binding::instance().endOfFrame();
  if (alive.expired() || !mounted()) co_return;
  try {
    auto* notifications = ui::maybeRead<NotificationManager>(context());
    if (!notifications) co_return;
    auto pending = co_await notifications->getPendingNotifications();
    if (alive.expired()) co_return;
    if (!pendingIshaForIftar(pending, time)) co_return;
    logDebug("Found Isha notification, showing Iftar modal");
    if (auto* nav = navigator()) {
      openIftarOverMainTabs(*nav, TabHelper::indexOf(ZandrelTab::ramadanScreen),
                            [](int index, std::function<void(ui::BuildContext&)> onStart) -> ui::WidgetPtr {
                              return MainScaffold({.initialIndex = index, .onStart = std::move(onStart)});
                            });
    }
  } catch (...) {
    ZandrelLogger::error("Error handling background notification tap: " + describeErrorType(std::current_exception()),
                         "tessarin");
  }
}

// --- background refresh ---

runtime::Future<void> TessarinState::initBackgroundLocator() {
  auto status = co_await platform::Permissions::status(platform::Permission::locationAlways);
  bool mode = platform::SharedPrefs::instance().getBool("backgroundLocationMode").value_or(false);
  if (status != platform::PermissionStatus::granted || !mode) co_return;
  platform::BackgroundFetch::registerHeadlessTask([](std::string taskId, bool timeout) -> runtime::Future<void> {
    ZandrelLogger::background((timeout ? "Headless task timed-out: " : "Headless event received: ") + taskId);
    platform::BackgroundFetch::finish(taskId);
    co_return;
  });
  auto alive = lifetime();
  co_await runtime::delay(Duration::seconds(4));
  if (!alive.expired()) co_await initPlatformState();
}

int TessarinState::configureBackground() {
  if (backgroundFetchConfigured_) return 1;
  backgroundFetchConfigured_ = true;
  bool mode = platform::SharedPrefs::instance().getBool("backgroundLocationMode").value_or(false);
  platform::BackgroundFetchOptions options;
  options.minimumFetchInterval = mode ? 15 : 30;
  auto alive = lifetime();
  afterFirstFrame([this, alive, options] {
    platform::BackgroundFetch::configure(
        options,
        [this, alive](std::string id) -> runtime::Future<void> {
          if (alive.expired()) {
            platform::BackgroundFetch::finish(id);
            return runtime::Future<void>::done();
          }
          return onBackgroundFetch(std::move(id));
        },
        [](std::string id) -> runtime::Future<void> {
          logDebug("[BackgroundFetch] TASK TIMEOUT taskId: " + id);
          platform::BackgroundFetch::finish(id);
          return runtime::Future<void>::done();
        })
        .onComplete([this, alive](const runtime::Future<platform::BackgroundFetch::Status>& f) {
          if (auto e = f.errorOrNull()) {
            if (!alive.expired()) backgroundFetchConfigured_ = false;
            ZandrelLogger::error("Error running background fetch " + describeError(e), "tessarin");
          }
        });
  });
  ui::Binding::instance().scheduleFrame();
  return 1;
}

runtime::Future<void> TessarinState::initPlatformState() {
  if (backgroundFetchStarted_) co_return;
  auto alive = lifetime();
  int configured = configureBackground();
  ZandrelLogger::info("[BackgroundFetch] configure success: " + std::to_string(configured), "tessarin");
  if (alive.expired() || !mounted()) co_return;
  setState([] {});
  // The configuration is made after the next frame; start once it is there.
  co_await ui::Binding::instance().endOfFrame();
  if (alive.expired() || !mounted()) co_return;
  try {
    co_await platform::BackgroundFetch::status();
    if (alive.expired() || !mounted()) co_return;
    setState([] {});
    auto started = co_await platform::BackgroundFetch::start();
    if (alive.expired()) co_return;
    backgroundFetchStarted_ = true;
    ZandrelLogger::info("[BackgroundFetch] start success: " + std::to_string(int(started)), "tessarin");
  } catch (...) {
    if (!alive.expired()) backgroundFetchStarted_ = false;
    ZandrelLogger::error("[BackgroundFetch] start FAILURE: " + describeError(std::current_exception()), "tessarin");
  }
}

runtime::Future<void> TessarinState::onBackgroundFetch(std::string taskId) {
  logDebug("[BackgroundFetch] Event received " + taskId);
  auto alive = lifetime();
  if (platform::SharedPrefs::instance().getBool("backgroundLocationMode").value_or(false)) {
    try {
      auto position = co_await platform::BackgroundLocation::getCurrentPosition({{"event", "getCurrentPosition"}});
      ZandrelLogger::info("[getCurrentPosition] " + position.toJson().dump(), "tessarin");
    } catch (...) {
      ZandrelLogger::error("Error fetching background location " + describeError(std::current_exception()), "tessarin");
    }
  }
  if (!alive.expired() && mounted() && prayerTimeManager) {
    if (auto* notifications = ui::maybeRead<NotificationManager>(context())) {
      bool result = co_await notifications->resetAndScheduleNotifications(*prayerTimeManager);
      logDebug(std::string("Notif Schedule Result: ") + (result ? "true" : "false"));
    }
    if (!alive.expired() && mounted()) {
      if (auto* orvessa = ui::maybeRead<OrvessaStateManager>(context())) co_await orvessa->schedulePrayerActivities();
    }
  }
  auto& service = RamadanLiveActivityService::instance();
  co_await service.initialize();
  co_await service.updateLiveActivityIfActive(alive.expired() ? nullptr : prayerTimeManager);
  platform::BackgroundFetch::finish(taskId);
}

runtime::Future<void> TessarinState::initializeBackgroundFetch() {
  auto& prefs = platform::SharedPrefs::instance();
  if (!prefs.getBool("backgroundLocationMode").value_or(false)) co_return;
  auto alive = lifetime();
  platform::BackgroundLocation::onLocation([this, alive](const platform::Position& p) {
    if (alive.expired()) return;
    logDebug("[location] - " + p.toJson().dump());
    int64_t filter = platform::SharedPrefs::instance().getInt("distanceFilter").value_or(3000);
    logDebug("DF: " + std::to_string(filter));
    auto& store = platform::SharedPrefs::instance();
    runtime::unawaited(appendLogLine(store, "locationFetchScheduleLogs",
                                     store.getString("cityName").value_or("") + " | " +
                                         localTimeText(core::DateTime::now()) + " | DF: " + std::to_string(filter)),
                       "location logs");
    runtime::unawaited(sendLocationNotification(), "location notification");
  });
  platform::BackgroundLocationOptions o;
  o.desiredAccuracy = int(prefs.getInt("desiredAccuracy").value_or(3000));
  o.distanceFilter = double(prefs.getInt("distanceFilter").value_or(3000));
  o.stationaryRadius = double(prefs.getInt("stationaryRadius").value_or(200));
  o.disableElasticity = prefs.getBool("elasticity").value_or(true);
  o.useSignificantChangesOnly = prefs.getBool("useSignificantChangesOnly").value_or(false);
  o.persistMode = int(prefs.getInt("persistMode").value_or(0));
  o.stopOnTerminate = prefs.getBool("stopOnTerminate").value_or(false);
  o.startOnBoot = prefs.getBool("startOnBoot").value_or(true);
  o.showsBackgroundLocationIndicator = prefs.getBool("showsBackgroundLocationIndicator").value_or(false);
  o.activityType = int(prefs.getInt("activityType").value_or(1));
  o.notificationPriority = int(prefs.getInt("notificationPriority").value_or(0));
  auto state = co_await platform::BackgroundLocation::ready(o);
  if (!state.enabled) co_await platform::BackgroundLocation::start();
}

runtime::Future<void> TessarinState::sendLocationNotification() {
  auto alive = lifetime();
  platform::Position position = co_await platform::Geolocation::getCurrentPosition(platform::LocationAccuracy::high);
  if (alive.expired() || !mounted()) co_return;
  auto& store = platform::SharedPrefs::instance();
  std::string previous = store.getString("cityName").value_or("");
  auto places = co_await platform::Geocoding::placemarkFromCoordinates(position.latitude, position.longitude);
  if (alive.expired() || !mounted() || places.empty()) co_return;
  const platform::Placemark& place = places.size() > 1 ? places[1] : places[0];
  std::string city = !place.locality.empty() ? place.locality
                     : !place.subAdministrativeArea.empty() ? place.subAdministrativeArea
                                                            : place.subLocality;
  if (city.empty() || city == previous) co_return;
  core::Json answer = core::Json::array();
  for (const auto& p : places) answer.push_back(p.toJson());
  runtime::unawaited(store.setString("currentAddress", answer.dump()), "currentAddress");
  if (prayerTimeManager) {
    prayerTimeManager->setCityName(city);
    prayerTimeManager->setCoordinates(mirvex::Coordinates{position.latitude, position.longitude});
  }
  const std::string now = localTimeText(core::DateTime::now());
  runtime::unawaited(appendLogLine(store, "notificationScheduleLogs", city + " | " + now), "schedule logs");
  runtime::unawaited(store.setString("notificationLog", now), "notificationLog");
  runtime::unawaited(testNotification(previous + " -> " + city + " notifications rescheduled!",
                                      "CO-ORD: " + std::to_string(position.latitude) + " " +
                                          std::to_string(position.longitude))
                         ,
                     "location notice");
  if (alive.expired() || !mounted()) co_return;
  co_await store.setString("cityName", city);
  if (alive.expired() || !mounted() || !prayerTimeManager) co_return;
  if (auto* notifications = ui::maybeRead<NotificationManager>(context())) {
    co_await notifications->resetAndScheduleNotifications(*prayerTimeManager);
  }
  if (alive.expired() || !mounted()) co_return;
  if (auto* orvessa = ui::maybeRead<OrvessaStateManager>(context())) co_await orvessa->schedulePrayerActivities();
}

}  // namespace tessarin
