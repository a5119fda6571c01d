/*
 * Builds the app's managers from one AppData record as a list of nested providers, and renews the
 * native texts after a language change. The list's order is a dependency order: a create function
 * can read only what was pushed before it, as MasjidManager reads the timetables service and the
 * client. Some objects are also published outside the tree, through PrayerScreenServices and
 * appTrackerMetrics, for code that has no context. The language path reaches its managers through
 * a ContextRef and must ask it again after each wait.
 */
#include "tessarin/app/app_providers.h"

#include "core/errors.h"
#include "platform/local_notifications.h"
#include "platform/shared_preferences.h"
#include "platform/system_ui.h"
#include "tessarin/app/app_masjid_wiring.h"
#include "tessarin/app/app_tabs.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/bootstrap.h"
#include "tessarin/app/headless/manager_settings.h"
#include "tessarin/app/startup/startup_hooks.h"
#include "tessarin/app/tessarin.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/app_locale.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/masjid/nearby_masjid_session.h"
#include "tessarin/backend/managers/menstruation_state_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/l10n/app_localization_loader.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_records.h"
#include "tessarin/screens/onboarding_v2/providers/onboarding_provider_v2.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/qibla/qibla_diagnostics_service.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "tessarin/widgets/navigation_state.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

// An object of an outer provider for an inner one: the outer provider owns it and outlives the
// inner one, so the handle owns nothing.
template <class T>
std::shared_ptr<T> provided(ui::BuildContext& c) {
  // The aliasing constructor with an empty owner: the handle points at the object but has no
  // reference count, so dropping its last copy deletes nothing.
  return std::shared_ptr<T>(std::shared_ptr<void>(), &ui::read<T>(c));
}

}  // namespace

PrayerPageTheme getTheme() {
  int64_t v = platform::SharedPrefs::instance().getInt("prayerPageTheme").value_or(0);
  if (v == 0) return PrayerPageTheme::AUTO;
  if (v == 1) return PrayerPageTheme::DAY;
  return PrayerPageTheme::NIGHT;
}

std::shared_ptr<PrayerTimeManager> createPrayerTimeManager(const AppData& record) {
  PrayerTimeManagerSettings settings = prayerTimeManagerSettings(record);
  PrayerTimeManagerDependencies deps;
  // Runs before the assignments below, so that where both set the same member, the value given
  // here wins.
  WidgetDataManager::installManagerHooks(deps);
  deps.location = ZandrelLocationManager::refreshServices();
  deps.trackerWidgetValues = []() -> runtime::Future<std::string> {
    TrackerManager tracker;  // in the frame while its read waits
    co_return co_await tracker.getPrayerValuesForWidget(core::DateTime::now());
  };
  // Goes through a weak pointer: while the metrics notifier is not made yet, or is already gone,
  // the streak is absent rather than 0. Asking for it does not make the lazy provider.
  deps.prayerStreak = []() -> std::optional<int64_t> {
    auto metrics = appTrackerMetrics().lock();
    return metrics ? metrics->currentStreak() : std::nullopt;
  };
  auto manager = std::make_shared<PrayerTimeManager>(settings, deps);
  manager->followStoreHolder(officialTimesStoreHolder());
  return manager;
}

runtime::Future<void> syncNotificationLanguage(ContextRef context) {
  ui::BuildContext* c = context();
  if (!c) co_return;
  // Both managers are read before the first wait, while the context is known to be mounted. The
  // context pointer itself is not used after this; later steps ask context() again.
  auto* notifications = ui::maybeRead<NotificationManager>(*c);
  std::shared_ptr<PrayerTimeManager> prayers;
  if (auto* p = ui::maybeRead<PrayerTimeManager>(*c)) prayers = std::shared_ptr<PrayerTimeManager>(std::shared_ptr<void>(), p);
  auto texts = co_await AppLocalizationLoader::load();
  // Each registration has its own catch, so a failure in one is logged and the next step still
  // runs, down to the rebuilding of the notifications. A failed load of the texts above is not
  // caught and ends the function.
  try {
    co_await registerNotificationActions(platform::LocalNotifications::instance(), *texts);
  } catch (...) {
    ZandrelLogger::warning("Notification actions not re-registered: " + describeError(std::current_exception()));
  }
  try {
    co_await platform::QuickActions::setShortcutItems(StartupHooks::appShortcutItems(*texts));
  } catch (...) {
    ZandrelLogger::warning("Quick actions not re-registered: " + describeError(std::current_exception()));
  }
  // The view may have gone during the waits, and the managers with it, since neither pointer owns
  // its object. They are touched only if the context still answers.
  if (!context() || !notifications || !prayers) co_return;
  // Until onboarding is complete only the texts are renewed and nothing is scheduled.
  if (!OnboardingGuard::isOnboardingComplete(platform::SharedPrefs::instance())) co_return;
  auto all = platform::SharedPrefs::instance().getBool("allNotifications");
  // An absent setting counts as on: absent or true rebuilds all notifications, and only a stored
  // false leads to the prayer alarms alone.
  if (!all || *all) {
    co_await notifications->resetAndScheduleNotifications(*prayers);
  } else {
    co_await notifications->reschedulePrayerAlarms(*prayers);
  }
}

runtime::Future<void> syncNativeSurfaces(ContextRef context) {
  PrayerTimeManager* prayers = nullptr;
  if (ui::BuildContext* c = context()) prayers = ui::maybeRead<PrayerTimeManager>(*c);
  // Called without a mounted context too, with a null manager. The steps run one after another, so
  // an exception from one ends the function before the later ones.
  co_await WidgetDataManager::sendDataToWatch(prayers);
  co_await WidgetDataManager::rerenderLiveActivities();
  co_await PrayerLaNudgeService::instance().refreshPushToStartToken();
  // Asked afresh, because three waits have passed since the context was first read.
  if (context()) co_await syncNotificationLanguage(context);
}

// PrayerScreenServices is process-wide and outlives the provider tree. Its two fields that the
// tree filled get fresh objects, so the old ones are no longer held from there, while the fields
// stay non-null for their readers. The other fields are left as they are.
void releaseProvidedServices() {
  auto& services = PrayerScreenServices::shared();
  if (!services) return;
  services->additionalTimes = std::make_shared<AdditionalTimesNavigationNotifier>();
  services->mosques = std::make_shared<PrayerScreenMosques>();
}

ui::WidgetPtr buildMultiProviderApp(ui::BuildContext&, const AppData& record) {
  // The create functions capture this shared copy: a lazy one may run long after this function has
  // returned, when the referenced record need not exist any more.
  auto shared = std::make_shared<AppData>(record);
  ui::WidgetList providers;
  // 1 The legacy v2 flow's provider (it holds nothing; the v2 screen has one of its own too).
  providers.push_back(ui::ChangeNotifierProvider<OnboardingProviderV2>(
      {.create = [](ui::BuildContext&) { return std::make_shared<OnboardingProviderV2>(); }}));
  providers.push_back(ui::ChangeNotifierProvider<MasjidTimetablesService>(
      {.create = [](ui::BuildContext&) { return std::make_shared<MasjidTimetablesService>(); }}));
  providers.push_back(ui::ChangeNotifierProvider<QiblaViewModel>(
      {.create = [shared](ui::BuildContext&) { return createQiblaViewModel(*shared); }}));
  // Every support report carries the compass's section, on a phone without one too.
  installQiblaSupportSection([]() -> std::shared_ptr<const QiblaDiagnosticsSource> { return appQiblaViewModel(); });
  // Made while the list is built: its loads start with the app.
  providers.push_back(ui::ChangeNotifierProvider<FastingTrackerManager>::value(std::make_shared<FastingTrackerManager>()));
  providers.push_back(ui::ChangeNotifierProvider<DateTimeManager>(
      {.create = [](ui::BuildContext&) { return std::make_shared<DateTimeManager>(); }}));
  providers.push_back(ui::ChangeNotifierProvider<PrayerTimeManager>(
      {.create = [shared](ui::BuildContext&) { return createPrayerTimeManager(*shared); }}));
  providers.push_back(ui::ChangeNotifierProvider<ThemeManager>(
      {.create = [](ui::BuildContext&) { return std::make_shared<ThemeManager>(getTheme()); }}));
  providers.push_back(ui::Provider<platform::LocalNotifications>(
      {.create = [](ui::BuildContext&) {
         // The plugin is a process-wide singleton, so the handle has an empty owner and the
         // provider cannot delete it.
         return std::shared_ptr<platform::LocalNotifications>(std::shared_ptr<void>(),
                                                              &platform::LocalNotifications::instance());
       }}));
  providers.push_back(ui::ChangeNotifierProvider<NotificationManager>(
      {.create = [shared](ui::BuildContext&) {
         NotificationManagerSettings settings = notificationManagerSettings(*shared);
         return std::make_shared<NotificationManager>(settings, notificationManagerDependencies());
       }}));
  providers.push_back(ui::ChangeNotifierProvider<LanguageManager>(
      {.create = [](ui::BuildContext& c) {
         // The creating element is the provider's own; it disposes the manager before it goes, so
         // a sync still running after the app is gone finds no context.
         ui::BuildContext* creator = &c;
         // The manager's constructor takes the callback, so the callback must exist before the
         // manager does. This shared box is filled right after construction, and until then ref
         // answers null. It holds a weak pointer because a strong one would make the manager own
         // itself through its callback and never be freed.
         auto made = std::make_shared<std::weak_ptr<LanguageManager>>();
         ContextRef ref = [creator, made]() -> ui::BuildContext* {
           auto manager = made->lock();
           // The order of the tests matters: creator is dereferenced only after the manager is
           // found alive and not disposed, since after disposal the element may be gone.
           return manager && !manager->isDisposed() && creator->mounted() ? creator : nullptr;
         };
         auto manager = std::make_shared<LanguageManager>(LanguageManager::readStoredSelection(), nullptr,
                                                          [ref] { return syncNativeSurfaces(ref); });
         *made = manager;
         return manager;
       }}));
  providers.push_back(ui::ChangeNotifierProvider<ShareManager>(
      {.create = [shared](ui::BuildContext&) {
         return std::make_shared<ShareManager>(shared->nextShareItem, shared->showNextShareDialogDate);
       }}));
  providers.push_back(ui::ChangeNotifierProvider<AdditionalTimesNavigationNotifier>(
      {.create = [](ui::BuildContext&) {
         // The prayers tab listens to the same request through its services.
         auto request = std::make_shared<AdditionalTimesNavigationNotifier>();
         // An existing services object is kept and only this one field is replaced, so the sheet
         // openers set by installPrayerSourcesSheet survive.
         auto& services = PrayerScreenServices::shared();
         if (!services) services = std::make_shared<PrayerScreenServices>();
         services->additionalTimes = request;
         return request;
       }}));
  providers.push_back(ui::ChangeNotifierProvider<BannerStateManager>(
      {.create = [](ui::BuildContext&) { return std::make_shared<BannerStateManager>(); }}));
  providers.push_back(ui::Provider<MasjidTimesClient>(
      {.create = [](ui::BuildContext&) { return MasjidManager::defaultClient(); }}));
  providers.push_back(ui::ChangeNotifierProvider<MasjidManager>({.create = [](ui::BuildContext& c) {
    // Reading the two here also makes them if no screen has read them yet.
    auto manager = std::make_shared<MasjidManager>(provided<MasjidTimetablesService>(c),
                                                   provided<MasjidTimesClient>(c));
    manager->init();
    // Comes after init(), so the mosques added during onboarding are handed to an initialised
    // manager. While the flag is absent or false, this step is left out.
    if (platform::SharedPrefs::instance().getBool("onboardingComplete").value_or(false))
      OnboardingV9AddedMosques::commitWhenAccessible(OnboardingServices::process(), *manager);
    return manager;
  }}));
  // Not lazy: the outbox is made and initialised with the tree, without waiting for a screen to
  // read it. Its create function reads MasjidTimesClient, so the client is made then as well.
  providers.push_back(ui::ChangeNotifierProvider<MasjidReportOutbox>(
      {.create =
           [](ui::BuildContext& c) {
             auto outbox = std::make_shared<MasjidReportOutbox>(provided<MasjidTimesClient>(c),
                                                                platform::SharedPrefs::shared());
             outbox->init();
             return outbox;
           },
       .lazy = false}));
  providers.push_back(ui::ChangeNotifierProvider<NearbyMasjidSession>({.create = [](ui::BuildContext& c) {
    std::weak_ptr<MasjidManager> manager = provided<MasjidManager>(c);
    return std::make_shared<NearbyMasjidSession>([manager] {
      auto m = manager.lock();
      return m ? m->sourceSelectionCount() : int64_t{0};
    });
  }}));
  // The prayers screen's view of the four above; it finds them when the screen first asks.
  providers.push_back(ui::ChangeNotifierProvider<PrayerScreenMosques>(
      {.create =
           [](ui::BuildContext& c) {
             // Made with the tree rather than on first read, because it is also published through
             // PrayerScreenServices, and reading it there would not run a lazy create function.
             // The object gets a way to ask for the context instead of the context itself, and the
             // answer is null once the element is unmounted.
             ui::BuildContext* creator = &c;
             auto mosques = std::make_shared<AppPrayerScreenMosques>(
                 [creator]() -> ui::BuildContext* { return creator->mounted() ? creator : nullptr; });
             auto& services = PrayerScreenServices::shared();
             if (!services) services = std::make_shared<PrayerScreenServices>();
             services->mosques = mosques;
             // The provider is typed by the base class; the cast pointer shares its count with the
             // one published above.
             return std::static_pointer_cast<PrayerScreenMosques>(mosques);
           },
       .lazy = false}));
  providers.push_back(ui::ChangeNotifierProvider<TrackerMetricsNotifier>(
      {.create = [](ui::BuildContext&) {
         auto metrics = std::make_shared<TrackerMetricsNotifier>();
         // Published for the streak that createPrayerTimeManager reads. The provider remains the
         // owner, as the reader only locks a weak pointer.
         appTrackerMetrics() = metrics;
         return metrics;
       }}));
  providers.push_back(ui::ChangeNotifierProvider<OrvessaStateManager>(
      {.create = [](ui::BuildContext&) { return std::make_shared<OrvessaStateManager>(); }}));
  // Made from the app-blocking manager on first read; kept when that one notifies.
  providers.push_back(ui::ChangeNotifierProxyProvider<MenstruationStateManager, OrvessaStateManager>(
      {.update = [](ui::BuildContext&, OrvessaStateManager& orvessa, std::shared_ptr<MenstruationStateManager> previous) {
         // Returning the previous object keeps its state and its listeners when the outer manager
         // notifies. The raw pointer relies on the outer provider outliving this one.
         return previous ? previous : std::make_shared<MenstruationStateManager>(&orvessa);
       },
       .lazy = true}));
  // The main tabs' navigation state and the services the onboarding flows use, handed down to
  // every screen and sheet.
  return NavigationState::provide(OnboardingServices::provide(
      OnboardingServices::process(), ui::MultiProvider({.providers = std::move(providers), .child = Tessarin(record.hasCoords)})));
}

}  // namespace tessarin
