#include "tessarin/app/app_wiring.h"

#include "core/json.h"
#include "platform/json_lines_log.h"
#include "platform/local_notifications.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/app/app_blocking/app_blocking_wiring.h"
#include "tessarin/app/app_campaign_wiring.h"
#include "tessarin/app/app_fasting_wiring.h"
#include "tessarin/app/app_masjid_wiring.h"
#include "tessarin/app/app_settings_wiring.h"
#include "tessarin/app/app_tabs.h"
#include "tessarin/app/headless/notifications.h"
#include "tessarin/app/startup/startup_hooks.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/shortcuts_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/backend/managers/tracker_storage_feature_flag.h"
#include "tessarin/backend/push/fcm_country_topic_manager.h"
#include "tessarin/components/hijri_explainer/hijri_calendar_explainer.h"
#include "tessarin/app/sheet_wiring.h"
#include "tessarin/components/moon_sighting/ramadan_moon_sighting_modal.h"
#include "tessarin/components/support/support_report_launcher.h"
#include "tessarin/components/settings/settings_sheet_hooks.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/habits_screen/habits_screen_services.h"
#include "tessarin/screens/habits_screen/share_app_modal.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "tessarin/screens/onboarding_v9/exits/onboarding_v9_exits.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/push_registry/push_registry_service.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "tessarin/utils/notifications/iftar_navigation.h"
#include "tessarin/utils/notifications/notification_payload.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/backend/managers/notifications/notification_tap_handler.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "tessarin/widgets/screenshot_context.h"
#include "runtime/timer.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

bool& installed() {
  static bool v = false;
  return v;
}

std::shared_ptr<AppPushLocalNotifications> pushNotifications() {
  static auto* n = new std::shared_ptr<AppPushLocalNotifications>(std::make_shared<AppPushLocalNotifications>());
  return *n;
}

// Taps of the app's local notifications: a push shown as one goes to the push service, the
// rest to the prayer notifications' handling.
runtime::Future<void> routeForegroundResponse(platform::NotificationResponse response) {
  if (response.payload && response.payload->find("fcm") != std::string::npos) {
    co_await FirebaseNotificationService::instance().handleNotificationResponse(response.payload);
    co_return;
  }
  co_await handleNotificationResponse(std::move(response));
}

runtime::Future<void> rescheduleFrom(NotificationManager* notifications, PrayerTimeManager* prayers) {
  if (notifications && prayers) co_await notifications->resetAndScheduleNotifications(*prayers);
}

runtime::Future<void> pendingFrom(NotificationManager* notifications) {
  if (notifications) co_await notifications->getPendingNotifications();
}

}  // namespace

runtime::Future<void> AppPushLocalNotifications::initialize(TapHandler) {
  // Taps reach the push service through the app's routing of the plug-in's answers.
  co_await NotificationService::ensureInitializedForShow();
}

runtime::Future<void> AppPushLocalNotifications::show(PushNotificationRequest request) {
  platform::NotificationDetails details;
  details.presentAlert = details.presentSound = details.presentBanner = details.presentList = true;
  co_await platform::LocalNotifications::instance().show(request.id, std::move(request.title), std::move(request.body),
                                                         details, std::move(request.payload));
}

WidgetTrackerSource appWidgetTrackerSource() {
  WidgetTrackerSource s;
  // Coroutines without captures, so the manager lives in the frame while its reads wait.
  s.prayerValuesForWidget = [](core::DateTime now) -> runtime::Future<std::string> {
    TrackerManager tracker;
    co_return co_await tracker.getPrayerValuesForWidget(now);
  };
  s.currentPrayerStreak = [](core::DateTime now) -> runtime::Future<int64_t> {
    TrackerManager tracker;
    co_return co_await tracker.calculateCurrentPrayerStreak(now);
  };
  return s;
}

namespace {
// A weak handle: a late tap or push after the app's tree is gone finds no navigator.
struct NavigatorHandle {
  ui::NavigatorState* state = nullptr;
  std::weak_ptr<void> alive;
};
NavigatorHandle& navigatorHandle() {
  static NavigatorHandle h;
  return h;
}
}  // namespace

ui::NavigatorState* appNavigator() {
  auto& h = navigatorHandle();
  if (!h.state || h.alive.expired() || !h.state->mounted()) return nullptr;
  return h.state;
}

void setAppNavigator(ui::NavigatorState* navigator) {
  navigatorHandle() = navigator ? NavigatorHandle{navigator, navigator->lifetime()} : NavigatorHandle{};
}

std::weak_ptr<TrackerMetricsNotifier>& appTrackerMetrics() {
  static std::weak_ptr<TrackerMetricsNotifier> m;
  return m;
}

std::shared_ptr<MainScaffoldHooks> appMainScaffoldHooks() {
  auto h = std::make_shared<MainScaffoldHooks>();
  installAppTabPages(*h);
  installFastingScaffoldHooks(*h);
  installCampaignScaffoldHooks(*h);
  h->notificationsEnabled = [] {
    return platform::SharedPrefs::instance().getBool("allNotifications").value_or(true);
  };
  h->getPendingNotifications = [](ui::BuildContext& c) { return pendingFrom(ui::maybeRead<NotificationManager>(c)); };
  h->resetAndScheduleNotifications = [](ui::BuildContext& c) {
    return rescheduleFrom(ui::maybeRead<NotificationManager>(c), ui::maybeRead<PrayerTimeManager>(c));
  };
  h->cancelOnboardingReminder = [](ui::BuildContext& c) {
    auto* n = ui::maybeRead<NotificationManager>(c);
    return n ? n->cancelOnboardingReminder() : runtime::Future<void>::done();
  };
  h->scheduleAfterWidgetWrite = [](runtime::Future<void> write) {
    // The app-blocking windows follow the record once it is written.
    if (auto* nav = appNavigator(); nav && nav->mounted()) {
      if (auto* orvessa = ui::maybeRead<OrvessaStateManager>(nav->context())) {
        runtime::unawaited(orvessa->scheduleAfterWidgetWrite(std::move(write)), "windows after the widget write");
      }
    }
  };
  h->updateAutomaticLocation = [](ui::BuildContext& c, MainScaffoldHooks::Still still) -> runtime::Future<void> {
    auto* prayers = ui::maybeRead<PrayerTimeManager>(c);
    ZandrelLocationManager location;  // in the frame while the update waits
    co_await location.updateAutomaticLocation(LocationContext{prayers, still.mounted});
  };
  h->shouldRefreshAutomaticLocation = [] { return ZandrelLocationManager::shouldRefreshAutomaticLocation(); };
  h->locationPermanentlyDenied = []() -> runtime::Future<bool> {
    auto status = co_await platform::Permissions::status(platform::Permission::location);
    co_return status == platform::PermissionStatus::permanentlyDenied;
  };
  // A coroutine without captures: the manager and the context live in its frame until the
  // write ends (the write reads both after it first waits).
  h->saveWidgets = [](ui::BuildContext& c) -> runtime::Future<void> {
    WidgetExportContext context{ui::maybeRead<PrayerTimeManager>(c), ui::maybeRead<DateTimeManager>(c)};
    if (!context.prayerTimeManager) co_return;
    WidgetDataManager widgets(appWidgetTrackerSource());
    co_await widgets.saveWidgets(context);
  };
  SettingsSheetHooks::shared().saveWidgets = h->saveWidgets;
  // Resume: back to the prayers tab after an alarm asked for it.
  h->checkNavigateToHome = []() -> runtime::Future<bool> {
    PrayerAlarmService alarms;  // in the frame while the host answers
    co_return co_await alarms.checkNavigateToHome();
  };
  h->shouldPromptLiveActivitiesOff = [] { return PrayerLaNudgeService::instance().shouldPromptLiveActivitiesOff(); };
  h->markLiveActivitiesOffPromptShown = [] {
    runtime::unawaited(PrayerLaNudgeService::instance().markLiveActivitiesOffPromptShown(), "Live Activities prompt mark");
  };
  // The location follow-up of a resume, as the prayers screen's.
  h->initLocationPermissions = [](ui::BuildContext& c, MainScaffoldHooks::Still still) {
    return ZandrelLocationManager::initLocationPermissions({ui::maybeRead<PrayerTimeManager>(c), still.mounted});
  };
  h->handleLocationPermissions = [](ui::BuildContext& c, MainScaffoldHooks::Still still) {
    return ZandrelLocationManager::handleLocationPermissions({ui::maybeRead<PrayerTimeManager>(c), still.mounted},
                                                             still.rebuild);
  };
  // The share prompt of the launch, as small as the share sheet is until the campaigns bring more.
  h->shareModalDue = [](ui::BuildContext& c) {
    auto* share = ui::maybeRead<ShareManager>(c);
    return share && share->shareModalDue();
  };
  h->clearShareModalDue = [](ui::BuildContext& c) {
    if (auto* share = ui::maybeRead<ShareManager>(c)) share->clearShareModalDue();
  };
  h->openShareModal = [](ui::BuildContext& c, const std::string& entryPoint) -> runtime::Future<void> {
    co_await ui::showModalBottomSheet(c, {.builder = [entryPoint](ui::BuildContext&) -> ui::WidgetPtr {
                                            return ShareAppModal({.entryPoint = entryPoint});
                                          },
                                          .backgroundColor = ui::Color(0x00000000),
                                          .elevation = 0.0,
                                          .isScrollControlled = true,
                                          .routeSettings = {.name = "share_app"}});
  };
  h->drainAndReportAlarmFires = [] {
    if (auto* nav = appNavigator(); nav && nav->mounted()) {
      if (auto* n = ui::maybeRead<NotificationManager>(nav->context())) return n->drainAndReportAlarmFires();
    }
    return runtime::Future<void>::done();
  };
  h->checkSystemNotificationPermission = [] {
    if (auto* nav = appNavigator(); nav && nav->mounted()) {
      if (auto* n = ui::maybeRead<NotificationManager>(nav->context())) return n->checkAndUpdateSystemNotificationPermission();
    }
    return runtime::Future<void>::done();
  };
  return h;
}

void installAppCollaborators() {
  if (installed()) return;
  installed() = true;
  // The tracker's stores read the storage switches of the feature flags.
  TrackerRepositoryProvider::setStorageSwitches(TrackerStorageFeatureFlag::switches());
  // The onboarding's exits reach the managers through the app's navigator.
  onboardingAppNavigatorContext() = []() -> ui::BuildContext* {
    auto* nav = appNavigator();
    return nav && nav->mounted() ? &nav->context() : nullptr;
  };
  // Taps: the app's routing, the tracker and the app-blocking sync.
  installNotificationTapHandling();
  NotificationTapRouting::current().foreground = routeForegroundResponse;
  auto& t = NotificationTapTargets::current();
  // A prayer's day by the app's own times while it runs; before its screens are up, by the stored
  // settings (the background worker's way).
  t.prayerDayOf = [stored = t.prayerDayOf](PrayerName prayer, core::DateTime time) -> runtime::Future<core::DateTime> {
    if (auto* nav = appNavigator(); nav && nav->mounted()) {
      if (auto* prayers = ui::maybeRead<PrayerTimeManager>(nav->context())) {
        return runtime::Future<core::DateTime>::value(prayers->prayerDayOf(prayer, time));
      }
    }
    return stored(prayer, time);
  };
  t.openIftarOverMainTabs = [](int index) {
    auto* nav = appNavigator();
    if (!nav || !nav->mounted()) return false;
    openIftarOverMainTabs(*nav, index, [](int i, std::function<void(ui::BuildContext&)> onStart) -> ui::WidgetPtr {
      return MainScaffold({.initialIndex = i, .onStart = std::move(onStart)});
    });
    return true;
  };
  // Push: the notification plug-in, the country topic, the registry, the background handler.
  FirebaseNotificationService::Dependencies push;
  push.notifications = pushNotifications();
  push.prayerTapHandler = [](std::string payload) {
    platform::NotificationResponse response;
    response.payload = std::move(payload);
    return handleNotificationResponse(std::move(response));
  };
  push.countryTopicSync = [] { return FcmCountryTopicManager::syncWithStoredCountryCode(); };
  push.registerWithPushRegistry = [](std::string trigger) -> runtime::Future<void> {
    co_await PushRegistryService::instance().registerIfNeeded(std::move(trigger));
  };
  FirebaseNotificationService::configure(std::move(push));
  auto& targets = StartupHookTargets::current();
  targets.handleBackgroundMessage = [](const platform::PushMessage& message) {
    return FirebaseNotificationService::handleBackgroundMessage(message, *pushNotifications());
  };
  targets.syncCountryTopic = [] { return FcmCountryTopicManager::syncWithStoredCountryCode(); };
  // The icon's quick action: the last-minute feedback form, its report without sections.
  targets.openFeedbackForm = []() -> runtime::Future<void> {
    co_await openSupportForm(support_sources::kAppDeletionQuickAction.entryPoint, nullptr);
  };
  // The Screen Time picker is a native presentation over the app.
  ScreenTimeService::instance().setPresentationRegistrar([](const std::map<std::string, std::string>& labels) {
    uint64_t token = ScreenshotContext::instance().beginPresentation(labels);
    return std::function<void()>([token] { ScreenshotContext::instance().endPresentation(token); });
  });
  MainScaffoldHooks::shared() = appMainScaffoldHooks();
  installSettingsFeatureSheets(*MainScaffoldHooks::shared());
  installCampaignSettingsHooks();
  installCampaignSheets();
  RamadanMoonSightingModal::setWidgetRefresh([](ui::BuildContext& c) -> runtime::Future<void> {
    auto hooks = MainScaffoldHooks::shared();
    return hooks && hooks->saveWidgets ? hooks->saveWidgets(c) : runtime::Future<void>::done();
  });
  installMenstruationCollaborators();
  auto& prayerServices = PrayerScreenServices::shared();
  if (!prayerServices) prayerServices = std::make_shared<PrayerScreenServices>();
  installMoonSightingBanner(*prayerServices);
  if (!prayerServices->forceRefreshShortcuts)
    prayerServices->forceRefreshShortcuts = []() -> runtime::Future<void> {
      try {
        co_await ShortcutsManager::forceRefresh();
      } catch (...) {
        // Logged by the manager; the pull to refresh goes on with the rest.
      }
    };
  // The scaffold's compass answer and the one mark of a location set by hand, which leaving the
  // app clears from the prayers tab and either tracker.
  auto& tracker = HabitsScreenServices::shared();
  prayerServices->deviceHasCompass = tracker->deviceHasCompass = [] { return NavigationState::app().deviceHasCompass; };
  prayerServices->clearQiblaLocationJustUpdated = tracker->clearManualLocationUpdated = [] {
    locationJustUpdated() = false;
  };
  // The settings sheets behind the screens' hooks.
  installSettingsSheets();
  // The calendar sheet behind the prayers screen's date button, the Hijri explainer behind its
  // Hijri line and in the scaffold's start.
  installCalendarSheet();
  installHijriExplainer();
  // Prayers the tracker records off the screen (widgets, background) lift the shield too.
  connectAppBlocking();
  // A mosque-discovery tap opens the main tabs and then the mosque's preview.
  installMasjidDiscoveryRouting();
  installPrayerSourcesSheet();
}

std::shared_ptr<SessionReplayFacilities> localSessionReplayFacilities() {
  auto f = std::make_shared<SessionReplayFacilities>();
  f->enabled = true;
  f->throttleDelay = core::Duration::milliseconds(500);
  f->watchChanges = [](std::function<void()> onChange) -> std::function<void()> {
    auto last = std::make_shared<int>(-1);
    auto timer = std::make_shared<runtime::Timer>(runtime::Timer::periodic(
        core::Duration::milliseconds(250), [last, onChange](runtime::Timer&) {
          auto* binding = ui::Binding::maybeInstance();
          if (!binding || binding->frameCount() == *last) return;
          *last = binding->frameCount();
          onChange();
        }));
    return [timer] { timer->cancel(); };
  };
  auto ids = std::make_shared<int>(0);
  f->capture = [ids]() -> runtime::Future<std::optional<ReplayCapture>> {
    auto* binding = ui::Binding::maybeInstance();
    if (!binding) return runtime::Future<std::optional<ReplayCapture>>::value(std::nullopt);
    ReplayCapture c;
    c.id = ++*ids;
    c.width = binding->view().size.width;
    c.height = binding->view().size.height;
    c.needsMetaEvent = c.id == 1;
    return runtime::Future<std::optional<ReplayCapture>>::value(c);
  };
  f->sendMetaEvent = [](double width, double height) {
    platform::JsonLinesLog::append("vendor-calls", "session-replay", {{"event", "meta"}, {"width", width}, {"height", height}});
  };
  f->sendFullSnapshot = [](const ReplayCapture& c) {
    platform::JsonLinesLog::append("vendor-calls", "session-replay",
                                   {{"event", "full_snapshot"}, {"id", c.id}, {"width", c.width}, {"height", c.height}});
  };
  return f;
}

void resetAppCollaboratorsForTesting() {
  installed() = false;
  setAppNavigator(nullptr);
  onboardingAppNavigatorContext() = nullptr;
  appTrackerMetrics().reset();
}

}  // namespace tessarin
