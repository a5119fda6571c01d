/*
 * Runs the prayer times screen from start-up to teardown. A one-second tick, change listeners and
 * app lifecycle events alter the state, and a content build first settles the sources, then
 * computes one theme frame, sky_.frame, which the header, row and backdrop builders read. The day
 * pager and the pager of sources (nearby, location, welcome, saved mosques) share one group of
 * state, the look and its transitions another. Changes that must not happen during a build are put
 * off until after the frame. Work that can outlast the screen carries a weak lifetime token and
 * tests it before it touches a member.
 */
#include "tessarin/screens/prayers_screen/prayer_screen.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/device_time_zone.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "platform/system_ui.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/prayer/solar_day_night.h"
#include "tessarin/components/mtn/mtn_banners.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/masjid/masjid_map_view.h"
#include "tessarin/components/masjid/masjid_page_actions.h"
#include "tessarin/components/masjid/masjid_report_sheet.h"
#include "tessarin/components/masjid/masjid_source_card.h"
#include "tessarin/components/masjid/masjid_timetable_list.h"
#include "tessarin/components/masjid/nearby_masjid_page.h"
#include "tessarin/components/swipe_glow/swipe_glow.h"
#include "tessarin/components/notification_modal/notification_modal.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"  // SizeConfig
#include "tessarin/screens/prayers_screen/prayer_countdown.h"
#include "tessarin/screens/prayers_screen/prayer_frame_days.h"
#include "tessarin/screens/prayers_screen/prayer_screen_header.h"
#include "tessarin/screens/prayers_screen/prayer_screen_state.h"
#include "tessarin/screens/prayers_screen/prayer_time_slot.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/bottom_nav_bar.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

// Scales a design size to the device. Numbers written without it, such as the 14 added to each
// row's height, stay the same on every screen size.
double u(double v) { return Dimensions::dynamicSizeOf(v); }
// The page number that stands for the current day. Day pages are counted from it, so page minus
// today() is the day offset: 0 for today, -1 for yesterday, 2 for the day after tomorrow.
int today() { return AdditionalPrayersService::calendarStartIndex(); }

// Runs the work once a frame has been drawn. The frame is requested explicitly because a
// post-frame callback does not ask for one itself, and on an idle screen it would wait until
// something else caused a redraw. The callback is not tied to the screen, so work that touches the
// screen has to test the lifetime token first.
template <class F>
void afterFrame(F work) {
  ui::Binding::instance().addPostFrameCallback([work](core::Duration) mutable { work(); });
  ui::Binding::instance().scheduleFrame();
}

// Starts work the screen does not wait for; a failure is logged, never shown.
void spawn(runtime::Future<void> work, const char* what) { runtime::unawaited(std::move(work), what); }

// A plain sheet with one line of text when no location permission sheet is plugged in (the
// screen alone, in tests; the app always plugs it in).
runtime::Future<void> plainSheet(ui::BuildContext& context, std::string text) {
  ui::ModalBottomSheetArgs a;
  // The sheet itself is transparent and flat, since the rounded container below draws the visible
  // surface. A colour here would show as square corners behind the rounding.
  a.backgroundColor = ui::Color(0x00000000);
  a.elevation = 0;
  // The text is captured by copy, so the builder has its own string for as long as the sheet goes
  // on building.
  a.builder = [text](ui::BuildContext&) -> ui::WidgetPtr {
    return ui::Container(
        {.padding = ui::EdgeInsets::all(24),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                         .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(20), {})},
         .child = ui::SafeArea({.top = false,
                                .child = ui::Text(text, {.style = ZandrelTextStyle::white16(),
                                                         .textAlign = ui::TextAlign::center})})});
  };
  co_await ui::showModalBottomSheet(context, std::move(a));
}

// Names for the prayer numbers 0 to 5 in the order of the day, with sunrise as 1. The numbering
// must match the table in prayerTimeAt, because a row takes its name from here and its time from
// there.
std::string prayerNameAt(const AppLocalizations& l, int p) {
  switch (p) {
    case 0: return l.fajr();
    case 1: return l.sunrise();
    case 2: return l.dhuhr();
    case 3: return l.asr();
    case 4: return l.maghrib();
    default: return l.isha();
  }
}

// The time kind for a prayer number. The clamp keeps the table access in range: 7 reads entry 5,
// isha, and a negative number reads entry 0, fajr.
PrayerTime prayerTimeAt(int p) {
  static constexpr PrayerTime six[] = {PrayerTime::fajr, PrayerTime::sunrise, PrayerTime::dhuhr,
                                       PrayerTime::asr,  PrayerTime::maghrib, PrayerTime::isha};
  return six[std::clamp(p, 0, 5)];
}

}  // namespace

std::unique_ptr<ui::StateBase> PrayerScreen::createState() const { return std::make_unique<PrayerScreenState>(); }

// Creates what does not depend on the widget. The day page starts at today here and is set again
// in initState, where the widget's arguments with the initial day offset can be read.
PrayerScreenState::PrayerScreenState()
    : refreshController_(std::make_shared<ui::RefreshController>()),
      scrollOffset_(std::make_shared<runtime::ValueNotifier<double>>(0.0)),
      scrollController_(std::make_unique<ui::ScrollController>()) {
  pagers_.dayPageIndex = today();
  pagers_.dayPagerController = std::make_shared<PrayerDayPagerController>();
}

// Nothing is unhooked here. Listeners, observers and animation controllers are let go in dispose,
// which has to run before the object is destroyed.
PrayerScreenState::~PrayerScreenState() = default;

// --- start-up ---

void PrayerScreenState::initState() {
  // An initial offset of 1 opens the screen on tomorrow's page, today() + 1.
  pagers_.dayPageIndex = today() + widget().args.initialDayOffset;
  // The widget's own services win, then the shared set, then a default one, so services_ is not
  // null from here on. The optional hooks in it may be empty and are tested before use, while
  // mosques and additionalTimes are dereferenced directly and have to be present.
  services_ = widget().args.services ? widget().args.services : PrayerScreenServices::shared();
  if (!services_) services_ = std::make_shared<PrayerScreenServices>();
  // The time manager is required. The theme and notification managers may be absent, and code that
  // uses their pointers has to test them first.
  prayerTimeManager_ = &ui::read<PrayerTimeManager>(context());
  themeManager_ = ui::maybeRead<ThemeManager>(context());
  notificationManager_ = ui::maybeRead<NotificationManager>(context());

  retapListener_ = prayerTabRetapped().addListener([this] { returnToLocationPage(); });           // 1
  initWeather();                                                                                  // 2
  extraPrayersExpanded_ = false;                                                                  // 3
  // Has to exist before the steps further down: the catch-up start may write to it, the first look
  // is made from its value, and build listens to it.
  sky_.isNightNotifier = std::make_shared<runtime::ValueNotifier<bool>>(computeIsNight());
  sky_.themeTransitionController = ui::AnimationController::create(                                  // 4
      vsync(), {.duration = ThemeTransitionDurations::total()});
  sky_.themeStatusListener =
      sky_.themeTransitionController->addStatusListener([this](ui::AnimationStatus s) { onThemeTransitionStatus(s); });
  // The navigation bar takes its colours from a notifier, so each step of the theme animation
  // pushes the current blend there.
  sky_.themeValueListener = sky_.themeTransitionController->addListener([this] {
    if (mounted()) syncNavBarColors();
  });
  // Both moon controllers start at 1.0, so without a transition the moon stands in place at full
  // strength from the first frame. A theme transition sets them to 0 and later plays them one
  // after the other: a 300 ms slide, a pause of 100 ms, then a 400 ms fade.
  sky_.moonSlideController = ui::AnimationController::create(                                         // 5
      vsync(), {.duration = core::Duration::milliseconds(300), .value = 1.0});
  sky_.moonFadeController = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(400), .value = 1.0});
  sky_.moonSlideStatusListener = sky_.moonSlideController->addStatusListener([this](ui::AnimationStatus s) {
    if (s != ui::AnimationStatus::completed) return;
    scope().add(runtime::Timer::run(core::Duration::milliseconds(100), [this] {
      if (mounted()) runtime::unawaited(sky_.moonFadeController->forward(0.0));
    }));
  });
  // Two observers are registered with the binding: this handler, for resume and suspend, and
  // further down the state itself, for didChangeAppLifecycleState. A return to the app can
  // therefore run both paths, and dispose has to remove both.
  lifecycleHandler_ = std::make_unique<LifecycleEventHandler>(                                     // 7
      [this] { if (mounted()) spawn(onResume(), "prayers screen resume"); }, [this] { onSuspend(); });
  ui::Binding::instance().addObserver(lifecycleHandler_.get());
  spawn(checkSystemNotificationPermissions(), "notification permission");                         // 8
  ui::Binding::instance().addObserver(this);
  updateLocation();
  asyncInInit();
  spawn(checkBannerVisibility(), "banner check");
  runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::prayerScreenViewed));     // 9
  if (weatherOn()) {                                                                              // 10
    // The first weather work waits for a frame. The cached condition comes first, so there is
    // something to show while the request runs. A second request follows two seconds later, by
    // which time the location asked for above may have arrived.
    afterFrame([this, alive = lifetime()] {
    if (alive.expired()) return;  // the screen went before the frame
      if (!mounted()) return;
      loadCachedWeatherCondition();
      requestWeatherRefresh();
      scope().add(runtime::Timer::run(core::Duration::seconds(2), [this] {
        // A latitude and longitude of exactly 0 are taken to mean that no place is known yet, and
        // no request is made for them.
        auto c = prayerTimeManager_->coordinates();
        if (mounted() && !(c.latitude == 0 && c.longitude == 0)) requestWeatherRefresh();
      }));
    });
  } else {
    ZandrelLogger::debug("🌡️ [PrayerScreen] initState: Weather feature NOT enabled");
  }
  auto& additional = *services_->additionalTimes;                                                 // 11
  additionalTimesListener_ = additional.addListener([this] { onAdditionalTimesNavigationRequested(); });
  // The request to open the additional times may have been raised before the listener above was
  // added, and then no notification would come. The flag is therefore read once by hand, after the
  // first frame, when there is a list to scroll.
  if (additional.shouldExpandAdditionalTimes()) afterFrame([this, alive = lifetime()] {
    if (!alive.expired() && mounted()) onAdditionalTimesNavigationRequested();
  });
  // Comes after the notifier and the controllers are made, because it may set the shown night
  // value and a starting look. The next line fills in the present look only if this step has left
  // currentTheme empty.
  initCatchUpTransition();                                                                         // 12
  if (!sky_.currentTheme) sky_.currentTheme = createThemeSnapshot(sky_.isNightNotifier->value());
  // Put off until the frame is done, so that the colour notifier does not call its listeners while
  // the tree is still being built.
  afterFrame([this, alive = lifetime()] {                                                          // 13
    if (!alive.expired() && mounted()) syncNavBarColors();
  });
}

// Marks the list as ready and starts the one-second clock. Until isReady_ is set,
// buildDayPageContent shows a spinner in place of the rows. The tick state is reset first, so that
// the first tick starts its comparisons afresh.
void PrayerScreenState::asyncInInit() {
  if (mounted()) setState([&] { isReady_ = true; });
  clock_.tickState.reset();
  clock_.tick = runtime::Timer::periodic(core::Duration::seconds(1), [this](runtime::Timer&) { onTick(); });
}

// Collects the present facts once a second and lets tickState decide what follows from them. The
// actions are applied in a fixed order: the shown night value first, then the look, then the page
// theme, and the plain rebuild last, when the other changes are already in place.
void PrayerScreenState::onTick() {
  if (!mounted()) return;
  mirvex::Prayer current = mirvex::Prayer::none;
  try {
    current = prayerTimeManager_->getCurrentPrayer();
  } catch (const std::exception&) {
    // No times without a place: nothing is current.
  }
  bool night = computeIsNight();
  PrayerScreenTickActions a = clock_.tickState.tick({.now = core::DateTime::now(),
                                               .mosqueAccessActive = isMasjidFeatureEnabled(),
                                               .night = night,
                                               .shownNight = sky_.isNightNotifier->value(),
                                               .current = current});
  if (a.setShownNight) sky_.isNightNotifier->setValue(night);
  // Held back while the catch-up start is waiting. The screen then shows the saved look on
  // purpose, and the catch-up timer asks for the change itself.
  if (a.askForTheme && !sky_.catchUpWaiting) maybeStartThemeTransition(createThemeSnapshot(night));
  if (a.pageTheme && themeManager_) themeManager_->updateTheme(*a.pageTheme);
  if (a.rebuild) setState([] {});
}

// Asks for a position only if automatic location is permitted within the app; otherwise no request
// is made.
void PrayerScreenState::updateLocation() {
  if (prayerTimeManager_->inAppAutomaticLocationPermission()) spawn(prayerTimeManager_->getLocation(), "location");
}

// Can run many times, whenever something this screen depends on changes, so the manager pointers
// are read anew: an ancestor may have supplied other objects.
void PrayerScreenState::didChangeDependencies() {
  prayerTimeManager_ = &ui::read<PrayerTimeManager>(context());
  themeManager_ = ui::maybeRead<ThemeManager>(context());
  notificationManager_ = ui::maybeRead<NotificationManager>(context());
  setupWeatherListener();
  // The flag keeps repeated calls from adding a second listener. It is set after the listener was
  // added, so if adding throws, the flag stays false and the next call tries again.
  if (!sky_.themeListenerAdded && mounted()) {
    try {
      sky_.themeListener = prayerTimeManager_->addListener([this] { onPrayerThemeChanged(); });
      sky_.themeListenerAdded = true;
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Error setting up theme listener: ") + e.what());
    }
  }
}

// Asks for new weather after the place or times have changed. Storing a new timer over the old one
// restarts the wait: changes at 0.0, 0.4 and 0.9 seconds lead to a single request at 1.9 seconds.
void PrayerScreenState::onPrayerTimeManagerChanged() {
  if (!mounted() || !weatherOn()) return;
  auto c = prayerTimeManager_->coordinates();
  if (c.latitude == 0 && c.longitude == 0) return;
  // A burst of changes gives one refresh, a second after the last.
  sky_.weatherDebounceTimer = runtime::Timer::run(core::Duration::seconds(1), [this] {
    if (mounted()) requestWeatherRefresh();
  });
}

// Reacts to a change in the time manager at once, without waiting for the next tick. It acts only
// when night and day have swapped; a change of the Fajr look alone ends at the comparison with the
// shown value.
void PrayerScreenState::onPrayerThemeChanged() {
  if (!mounted()) return;
  bool night = computeIsNight();
  if (night == sky_.isNightNotifier->value()) return;
  sky_.isNightNotifier->setValue(night);
  maybeStartThemeTransition(createThemeSnapshot(night));
}

// --- lifecycle ---

void PrayerScreenState::didChangeAppLifecycleState(ui::AppLifecycleState state) {
  // Handles the way out and the way back. Leaving drops the welcome page; returning brings up to
  // date what may have changed in the meantime, which is the notification permission, the
  // scheduled notifications and the position of the source pager.
  switch (state) {
    case ui::AppLifecycleState::paused:
    case ui::AppLifecycleState::detached:
      // Only the flag is cleared here. The pager itself is moved to the selected source later, by
      // scheduleSourcePagerSync, after the next content build.
      pagers_.isOnStackWelcome = false;
      break;
    case ui::AppLifecycleState::resumed: {
      if (!mounted() || !notificationManager_) break;
      spawn(notificationManager_->checkAndUpdateSystemNotificationPermission(), "notification permission");
      // Read before that check has finished: absent or true rebuild everything, false only
      // the prayer alarms (they ring even while notifications are off).
      std::optional<bool> allowed = notificationManager_->notifsAllowed();
      if (allowed.value_or(true)) {
        spawn(resetAndScheduleNotifications(), "notification rebuild");
        setState([] {});
      } else {
        runtime::unawaited(notificationManager_->reschedulePrayerAlarms(*prayerTimeManager_), "prayer alarms");
      }
      // Runs whether or not notifications are allowed, provided that a state manager is found
      // above this screen.
      if (auto* orvessa = ui::maybeRead<OrvessaStateManager>(context()))
        spawn(orvessa->schedulePrayerActivities(), "prayer windows");
      scheduleNearbyHomeSync();
      break;
    }
    default:
      break;
  }
}

// Tests the manager for itself, so it can be spawned without preparation. The manager pointer is
// used before the first wait, and nothing in the screen is touched after it.
runtime::Future<void> PrayerScreenState::resetAndScheduleNotifications() {
  if (!mounted() || !notificationManager_) co_return;
  co_await notificationManager_->resetAndScheduleNotifications(*prayerTimeManager_);
}

// Starts the permission checks side by side and waits for the location flow alone. The weather is
// requested after that flow, because the flow may have changed the place.
runtime::Future<void> PrayerScreenState::onResume() {
  spawn(checkSystemNotificationPermissions(), "notification permission");
  spawn(initLocationPermissions(), "location permissions");
  if (notificationManager_) spawn(notificationManager_->checkAndUpdateSystemNotificationPermission(), "notification permission");
  // The token is taken before the wait, because afterwards the object itself may be gone. Its test
  // has to come before mounted(), which is a member call and needs a living object. The other
  // coroutines in this screen follow the same order.
  auto alive = lifetime();
  co_await handleLocationPermissions();
  if (alive.expired() || !mounted()) co_return;
  if (weatherOn()) requestWeatherRefresh();
}

void PrayerScreenState::onSuspend() {
  if (!mounted()) return;
  setState([&] {
    spawn(checkSystemNotificationPermissions(), "notification permission");
    if (services_->clearQiblaLocationJustUpdated) services_->clearQiblaLocationJustUpdated();
    // The stored compass accuracy is measured again next time.
    if (services_->deviceHasCompass && services_->deviceHasCompass() && platform::SharedPrefs::isInitialized())
      runtime::unawaited(platform::SharedPrefs::instance().remove("deviation"), "deviation");
  });
}

// Asks the platform directly for the permission. Only "granted" counts as on; denied and the other
// states count as off. When there is a notification manager, buildContent overwrites this flag
// with the manager's value, so the manager is told to look again as well.
runtime::Future<void> PrayerScreenState::checkSystemNotificationPermissions() {
  auto alive = lifetime();
  platform::PermissionStatus status = co_await platform::Permissions::status(platform::Permission::notification);
  if (alive.expired() || !mounted()) co_return;
  setState([&] { banners_.systemNotificationsGranted = status == platform::PermissionStatus::granted; });
  if (notificationManager_) spawn(notificationManager_->checkAndUpdateSystemNotificationPermission(), "notification permission");
}

// Settles whether the partner banner is shown; both the feature flag and the share manager must
// say yes. Until the answer arrives showPartnerBanner is unset, and in that state neither the
// partner banner nor the setup banner appears, so one does not flash up before the other.
runtime::Future<void> PrayerScreenState::checkBannerVisibility() {
  auto alive = lifetime();
  bool flag = FeatureFlagManager::isEnabled(FeatureFlag::mtnBannerPrayer);
  bool answer = false;
  if (auto* share = ui::maybeRead<ShareManager>(context())) answer = co_await share->shouldShowBanner("prayer");
  if (alive.expired() || !mounted()) co_return;
  setState([&] { banners_.showPartnerBanner = flag && answer; });
}

// Lets the location manager run its permission flow and redraw the screen through the callback.
// The manager gets a test it can still call after the screen has gone, because the token is
// checked before the member call.
runtime::Future<void> PrayerScreenState::handleLocationPermissions() {
  auto alive = lifetime();
  auto there = [this, alive] { return !alive.expired() && mounted(); };
  co_await ZandrelLocationManager::handleLocationPermissions({.manager = prayerTimeManager_, .mounted = there},
                                                             [this] { setState([] {}); });
}

runtime::Future<void> PrayerScreenState::initLocationPermissions() {
  auto alive = lifetime();
  co_await ZandrelLocationManager::initLocationPermissions(
      {.manager = prayerTimeManager_, .mounted = [this, alive] { return !alive.expired() && mounted(); }});
}

// False as long as the preferences are not initialised, and also when the key has not been stored.
bool PrayerScreenState::isManualLocation() const {
  return platform::SharedPrefs::isInitialized() && platform::SharedPrefs::instance().getBool("manualMode").value_or(false);
}

// --- pull to refresh ---

runtime::Future<void> PrayerScreenState::onRefresh() {
  // There are three ways through a pull: the nearby page with automatic location, a manual place,
  // and the ordinary case. Each of them calls refreshCompleted itself to end the pull, and each
  // wait is followed by a test that the screen is still there.
  auto alive = lifetime();
  auto gone = [&] { return alive.expired() || !mounted(); };
  bool manual = isManualLocation();
  // The value of the token has no meaning of its own. It reaches the map headers as resetToken,
  // and a new number tells them to reset. The nearby page is left out here.
  if (isOnMosquePage() && !isOnNearbyPage()) setState([&] { ++mapRefreshToken_; });
  if (isOnNearbyPage() && !manual) {
    // The epoch marks the period of mosque access in which the pull was made. Handing it to the
    // search ties the search to that period, even if access changes during the waits in between.
    std::optional<int64_t> epoch = services_->mosques->activeAccessEpoch();  // before any wait
    co_await prayerTimeManager_->getLocation();
    if (gone()) co_return;
    co_await afterLocationRefreshed();
    if (gone()) co_return;
    // The pull is ended before the search starts, so the header does not stay open for as long as
    // the search takes.
    refreshController_->refreshCompleted();
    co_await runtime::delay(core::Duration::milliseconds(600));
    if (gone() || !epoch) co_return;
    co_await services_->mosques->searchNearby(*epoch);
    co_return;
  }
  if (manual) {
    // With a manual place there is no position to fetch, and the pull answers with the location
    // sheet instead. The sheet is spawned and not awaited, so the pull ends while the sheet is
    // still open.
    ui::BuildContext& c = context();
    if (services_->openNoPermissionSheet) {
      spawn(services_->openNoPermissionSheet(c), "location permission sheet");
    } else {
      auto* l10n = AppLocalizations::of(c);
      spawn(plainSheet(c, l10n->settingsLocationOffNotice()), "location permission sheet");
    }
    refreshController_->refreshCompleted();
    co_return;
  }
  co_await runtime::delay(core::Duration::seconds(1));
  if (gone()) co_return;
  co_await prayerTimeManager_->getLocation();
  if (gone()) co_return;
  co_await afterLocationRefreshed();
  if (gone()) co_return;
  refreshController_->refreshCompleted();
}

// Follow-up work once a new position is in. The shortcuts refresh runs on its own, and a failure
// there does not hold up the rest. The activity schedule is awaited, which is why the lifetime is
// tested again before the state changes.
runtime::Future<void> PrayerScreenState::afterLocationRefreshed() {
  auto alive = lifetime();
  if (services_->forceRefreshShortcuts) {
    // The function is passed as a parameter, so the coroutine keeps its own copy. A capture would
    // belong to the lambda object, which is destroyed on return from this method while the
    // coroutine may still be suspended.
    auto refreshing = [](std::function<runtime::Future<void>()> f) -> runtime::Future<void> {
      try {
        co_await f();
      } catch (const std::exception& e) {
        ZandrelLogger::error(std::string("Error refreshing shortcuts on pull to refresh: ") + e.what());
      }
    };
    spawn(refreshing(services_->forceRefreshShortcuts), "shortcuts");
  }
  if (auto* orvessa = ui::maybeRead<OrvessaStateManager>(context())) co_await orvessa->schedulePrayerActivities();
  if (alive.expired() || !mounted()) co_return;
  setState([&] { prayerTimeManager_->setGpsLocationEnabled(true); });
}

// --- the theme ---

bool PrayerScreenState::computeIsNight() const {
  // Both times are read in one try block. If reading Maghrib throws, sunrise is not read either
  // and both stay empty, and the decision then rests on the fallback moments.
  std::optional<core::DateTime> maghrib, sunrise;
  try {
    maghrib = prayerTimeManager_->getPrayerTime(PrayerTime::maghrib);
    sunrise = prayerTimeManager_->getPrayerTime(PrayerTime::sunrise);
  } catch (const std::exception&) {
    // A missing time counts as the fixed fallback moment.
  }
  // The namespace is needed: without it the name would find this member function, which takes no
  // arguments, instead of the free function that makes the decision.
  return tessarin::computeIsNight(prayerTimeManager_->prayerPageTheme(), core::DateTime::now(), maghrib, sunrise);
}

// The value on display, which can lag behind computeIsNight, for example while the catch-up start
// is waiting. It is false before initState has created the notifier.
bool PrayerScreenState::isNightShown() const { return sky_.isNightNotifier && sky_.isNightNotifier->value(); }

// Describes the look for the given night value with the weather known now. The Fajr look is on if
// its override is set, or if Fajr is the current prayer and the page theme is not fixed to NIGHT;
// without times it stays off. At Fajr before sunrise both isNight and showFajrTheme can be true,
// so builders that want the dark style test isNight && !showFajrTheme.
PrayerThemeSnapshot PrayerScreenState::createThemeSnapshot(bool night) const {
  bool fajr = ThemeManager::fajrThemeOverrideEnabled();
  if (!fajr) {
    try {
      fajr = prayerTimeManager_->getCurrentPrayer() == mirvex::Prayer::fajr &&
             prayerTimeManager_->prayerPageTheme() != PrayerPageTheme::NIGHT;
    } catch (const std::exception&) {
    }
  }
  return {.isNight = night, .showFajrTheme = fajr, .conditionCode = std::string(weatherConditionName(sky_.weatherCondition))};
}

// Decides whether a requested look is ignored, switched to at once or animated. The first look is
// taken over as it is. After that, a change of theme is parked in pendingTheme, and
// startPendingThemeTransition takes it up after the frame.
void PrayerScreenState::maybeStartThemeTransition(const PrayerThemeSnapshot& s) {
  if (!ThemeTransitionService::themeTransitionsEnabled()) {
    // Without the transitions every new look is an immediate switch.
    if (sky_.currentTheme && sky_.currentTheme->matches(s)) return;
    setState([&] {
      sky_.currentTheme = s;
      sky_.themeFrom.reset();
      sky_.themeTo.reset();
    });
    syncNavBarColors();
    return;
  }
  if (!sky_.currentTheme) {
    setState([&] { sky_.currentTheme = s; });
    return;
  }
  // sameTheme leaves the weather out of the comparison and matches includes it. Together they tell
  // a change of weather from a change of theme.
  if (sky_.currentTheme->sameTheme(s)) {
    // A weather-only change never animates here.
    if (!sky_.currentTheme->matches(s)) sky_.currentTheme = s;
    return;
  }
  // The tick can ask for the same look again and again, so repeats have to be harmless. A look the
  // running animation already heads for, or one that is already waiting, is not queued a second
  // time.
  if (isThemeTransitioning() && sky_.themeTo->sameTheme(s)) return;
  if (sky_.pendingTheme && sky_.pendingTheme->matches(s)) return;
  // A later request replaces the waiting one. Suppose the day look is shown, night is waiting, and
  // the Fajr look comes in before the frame: two callbacks are queued, the first starts the Fajr
  // transition and the second finds nothing waiting and returns.
  sky_.pendingTheme = s;
  afterFrame([this, alive = lifetime()] {
    if (!alive.expired()) startPendingThemeTransition();
  });
}

// Takes the waiting look out before anything else, so that it is handled once even if several
// callbacks were queued. The comparisons are made again because the shown look may have changed
// between the request and the end of the frame.
void PrayerScreenState::startPendingThemeTransition() {
  if (!mounted() || !sky_.pendingTheme) return;
  PrayerThemeSnapshot next = *sky_.pendingTheme;
  sky_.pendingTheme.reset();
  if (!sky_.currentTheme || sky_.currentTheme->sameTheme(next)) {
    sky_.currentTheme = next;
    return;
  }
  if (isThemeTransitioning() && sky_.themeTo->sameTheme(next)) return;
  // An interrupted transition starts again from the look shown before it, not from the
  // half-blended picture.
  if (isThemeTransitioning()) sky_.themeTransitionController->stop();
  // Hides the date row's moon for the length of the transition. onThemeTransitionStatus starts the
  // slide again afterwards, and the end of the slide starts the fade.
  sky_.moonSlideController->setValue(0);
  sky_.moonFadeController->setValue(0);
  // The two ends of the transition are set together and cleared together. Code guarded by
  // isThemeTransitioning() dereferences both, so a state with only one of them must not arise.
  setState([&] {
    sky_.themeFrom = sky_.currentTheme;
    sky_.themeTo = next;
  });
  runtime::unawaited(sky_.themeTransitionController->forward(0.0));
}

// Finishes a transition: the target is saved for the next start, passed to the theme manager and
// made the current look. A transition that was stopped half-way does not get past the first test,
// because its status is not "completed".
void PrayerScreenState::onThemeTransitionStatus(ui::AnimationStatus status) {
  if (status != ui::AnimationStatus::completed || !mounted() || !sky_.themeTo) return;
  PrayerThemeSnapshot to = *sky_.themeTo;
  try {
    // If saving fails, the transition still finishes. The saved look serves the catch-up at the
    // next start, so the loss does not affect what is on screen now.
    ThemeTransitionService::saveLastTheme(to.isNight, to.showFajrTheme);
  } catch (const std::exception& e) {
    ZandrelLogger::debug(std::string("[PrayerScreen] last theme not saved: ") + e.what());
  }
  if (themeManager_ && themeManager_->isNight() != to.isNight) themeManager_->updateIsNight(to.isNight);
  setState([&] {
    sky_.currentTheme = to;
    sky_.themeTo.reset();
    sky_.themeFrom.reset();
  });
  // Comes after the two ends have been cleared, so the bar receives the plain colours of the new
  // look and not a blend.
  syncNavBarColors();
  // The date row's moon slides in half a second later, then fades in.
  scope().add(runtime::Timer::run(core::Duration::milliseconds(500), [this] {
    if (mounted()) runtime::unawaited(sky_.moonSlideController->forward(0.0));
  }));
}

// Lets the screen open on the look it last finished with and then move on to the present one. If
// reading fails the present look is used, and if nothing was saved yet the present look is saved
// as the starting point. Example: day was saved and it is now night, so the screen opens in day
// colours and the change to night begins two seconds after the first frame.
void PrayerScreenState::initCatchUpTransition() {
  if (!ThemeTransitionService::themeTransitionsEnabled()) return;
  std::optional<std::pair<bool, bool>> saved;
  try {
    saved = ThemeTransitionService::loadLastTheme();
  } catch (const std::exception& e) {
    ZandrelLogger::debug(std::string("[PrayerScreen] last theme not read: ") + e.what());
    return;
  }
  bool night = computeIsNight();
  // The snapshot is made for its Fajr flag alone. The rule for that flag stays in
  // createThemeSnapshot and is not repeated here.
  bool fajr = createThemeSnapshot(night).showFajrTheme;
  if (!saved) {
    try {
      ThemeTransitionService::saveLastTheme(night, fajr);
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("[PrayerScreen] last theme not saved: ") + e.what());
    }
    return;
  }
  if (saved->first == night && saved->second == fajr) return;
  // Open on the look last finished, and catch up with the present two seconds after the first
  // frame (the Fajr flag and the weather as they are then).
  sky_.currentTheme = PrayerThemeSnapshot{.isNight = saved->first, .showFajrTheme = saved->second,
                                      .conditionCode = std::string(weatherConditionName(sky_.weatherCondition))};
  sky_.isNightNotifier->setValue(saved->first);
  // Stops onTick from starting a transition during the wait. Only the timer below clears it, so a
  // path that sets the flag without starting that timer would leave the tick's theme requests
  // blocked.
  sky_.catchUpWaiting = true;
  afterFrame([this, alive = lifetime(), night] {
    if (alive.expired() || !mounted()) return;
    // The flag is cleared before the look is requested, so later ticks can ask for themes again.
    // The night value is the one computed at start-up, carried along by copy.
    scope().add(runtime::Timer::run(core::Duration::seconds(2), [this, night] {
      sky_.catchUpWaiting = false;
      if (mounted()) maybeStartThemeTransition(createThemeSnapshot(night));
    }));
  });
}

// The blend amounts for the present position of the animation. Outside a transition it returns
// default values, so callers that need a meaningful blend test isThemeTransitioning() first.
ThemeTransitionValues PrayerScreenState::themeTransitionValues() const {
  if (!isThemeTransitioning()) return {};
  return ThemeTransitionValues::at(sky_.themeTransitionController->value());
}

// Sends the bar a blend during a transition and the plain palette otherwise. Before a first look
// exists nothing is sent, and the bar keeps the colours it has.
void PrayerScreenState::syncNavBarColors() {
  NavBarColors c;
  if (isThemeTransitioning()) {
    c = PrayerThemePalette::navBarDuring(*sky_.themeFrom, *sky_.themeTo, themeTransitionValues().background);
  } else if (sky_.currentTheme) {
    c = PrayerThemePalette::navBar(*sky_.currentTheme);
  } else {
    return;
  }
  BottomNavBarAnimationNotifier::instance().updateColors(c.background, c.canvas, c.selected, c.unselected);
}

// --- the additional times ---

void PrayerScreenState::onAdditionalTimesNavigationRequested() {
  // The listener is called for each notification, not only for a request to expand, so the flag is
  // tested first. The request is reset once it has been acted on, which keeps a later visit from
  // opening the rows again.
  auto& n = *services_->additionalTimes;
  if (!n.shouldExpandAdditionalTimes()) return;
  expandAndScrollToAdditionalTimes();
  n.reset();
}

// Opens the extra rows and then scrolls down to them. Unlike toggleExtraPrayers it does not flip
// the state, so a request that finds the rows open leaves them open.
void PrayerScreenState::expandAndScrollToAdditionalTimes() {
  if (!mounted()) return;
  setState([&] { extraPrayersExpanded_ = true; });
  scrollToBottomLater();
}

// The wait of 300 ms gives the opened rows time to be laid out. Read straight after setState, the
// scroll extent would still be that of the shorter list, and the scroll would stop above the new
// rows.
void PrayerScreenState::scrollToBottomLater() {
  scope().add(runtime::Timer::run(core::Duration::milliseconds(300), [this] {
    if (!mounted() || !scrollController_->hasClients()) return;
    double bottom = scrollController_->position().maxScrollExtent();
    runtime::unawaited(scrollController_->animateTo(bottom, core::Duration::milliseconds(500), ui::Curves::easeOut));
  }));
}

// Closing goes back to the top before the page gets shorter, so the scroll position cannot end up
// beyond its end. scrollOffset_ is set by hand as well, because the backdrop and the collapsing
// bar follow that notifier and not the controller.
void PrayerScreenState::toggleExtraPrayers() {
  ZandrelHaptics::light(context());
  bool wasExpanded = extraPrayersExpanded_;
  if (wasExpanded) {
    scrollOffset_->setValue(0.0);
    if (scrollController_->hasClients()) scrollController_->jumpTo(0);
  }
  setState([&] { extraPrayersExpanded_ = !extraPrayersExpanded_; });
  if (!wasExpanded) scrollToBottomLater();
}

// --- do not disturb ---

void PrayerScreenState::showDoNotDisturb() {
  // The corner tap has no effect while the extra rows are open. Otherwise the flag makes
  // buildContent return the do-not-disturb view in place of the whole screen, and the display is
  // kept awake from the end of the frame.
  if (extraPrayersExpanded_) return;
  afterFrame([] { runtime::unawaited(platform::KeepAwake::toggle(true), "keep awake"); });
  setState([&] { doNotDisturb_ = true; });
  if (themeManager_) themeManager_->toggleDoNotDisturb(true);
}

// Undoes showDoNotDisturb step by step. The keep-awake request has to be taken back here, or the
// display would stay on after the view has closed.
void PrayerScreenState::endDoNotDisturb() {
  afterFrame([] { runtime::unawaited(platform::KeepAwake::toggle(false), "keep awake"); });
  setState([&] { doNotDisturb_ = false; });
  if (themeManager_) themeManager_->toggleDoNotDisturb(false);
}

// --- day pages and dates ---

void PrayerScreenState::jumpToDayPage(int page) {
  // The day pager is not attached when the tree does not contain it at the moment. Then only the
  // index is stored, and the pager receives it as its page when it is next built. An attached
  // pager is moved instead and reports back through onPageChanged.
  if (!pagers_.dayPagerController->isAttached()) {
    setState([&] { pagers_.dayPageIndex = page; });
  } else {
    pagers_.dayPagerController->jumpToPage(page);
  }
}

// Moves one day back or forward. Without an attached pager the index is changed directly, and a
// step below page 0 is refused. An attached pager takes single steps: a delta of 3 is passed on as
// 1, and -3 as -1.
void PrayerScreenState::shiftDayPage(int delta) {
  ZandrelHaptics::light(context());
  if (!pagers_.dayPagerController->isAttached()) {
    int p = pagers_.dayPageIndex + delta;
    if (p >= 0) setState([&] { pagers_.dayPageIndex = p; });
    return;
  }
  runtime::unawaited(pagers_.dayPagerController->shift(delta < 0 ? -1 : 1), "day pager");
}

runtime::Future<void> PrayerScreenState::onDatePressed() {
  auto alive = lifetime();
  std::optional<std::string> tz;
  if (services_->readCalendarTimeZoneId) {
    tz = co_await services_->readCalendarTimeZoneId();
  } else {
    // The time zone lookup gets at most half a second. A timeout and a failure give the same
    // result, no zone id, so a slow platform answer cannot keep the calendar from opening. The
    // lambda captures nothing, so its coroutine does not depend on the temporary lambda object.
    tz = co_await runtime::withTimeout(
        [](void) -> runtime::Future<std::optional<std::string>> {
          try {
            co_return co_await platform::DeviceTimeZone::localTimezone();
          } catch (const std::exception&) {
            co_return std::nullopt;
          }
        }(),
        core::Duration::milliseconds(500), std::optional<std::string>());
  }
  if (alive.expired() || !mounted()) co_return;
  // The source is read after the wait, so that the one noted is the source in force when the sheet
  // opens. The epoch and the mosque's id are kept for comparison when a day is picked.
  auto& mosques = *services_->mosques;
  bool active = mosques.isActive();
  std::optional<MasjidSummary> mosque = active ? mosques.activeMasjid() : std::nullopt;
  std::optional<int64_t> epoch = active ? mosques.activeAccessEpoch() : std::nullopt;
  std::optional<std::string> keptId = mosque ? std::optional(mosque->id) : std::nullopt;
  // With a mosque as the source, "today" is the mosque's; else the prayer day's, the page titled
  // today.
  core::DateTime opening = mosque ? MasjidLocalClock::localNow(*mosque) : prayerDayNow();
  // Converts between page numbers and dates, with today()'s page as the base. If that page were
  // 500 and the opening date the 10th, page 502 would stand for the 12th.
  DayPages pages{.startIndex = today()};
  CalendarSheetRequest request{.opening = opening,
                               .first = pages.firstDate(opening),
                               .initial = pages.initialDate(opening, pagers_.dayPageIndex),
                               .last = DayPages::lastDate(opening),
                               .timeZoneId = tz};
  if (mosque) {
    // Lets the sheet ask for the time again while it is open. This closure holds its own copy of
    // the mosque and does not need the screen; the one for the location page reads the screen and
    // returns nothing once the screen has gone.
    request.clock = [m = *mosque]() -> std::optional<core::DateTime> { return MasjidLocalClock::localNow(m); };
  } else {
    request.clock = [this, alive]() -> std::optional<core::DateTime> {
      if (alive.expired()) return std::nullopt;
      return prayerDayNow();
    };
  }
  request.onDaySelected = [this, alive, active, epoch, keptId, mosque](core::DateTime picked) {
    if (alive.expired() || !mounted()) return;
    auto& m = *services_->mosques;
    // A source changed while the sheet was open drops the pick.
    if (active) {
      // Two things are compared. The epoch tells whether access ended in the meantime, even if it
      // has started again since, and the id tells whether another mosque was chosen within the
      // same period. On the location page both ids are empty and so equal, and the pick stands.
      auto now = m.activeMasjid();
      std::optional<std::string> id = now ? std::optional(now->id) : std::nullopt;
      if (!epoch || !m.isCurrentAccessEpoch(*epoch) || id != keptId) return;
    }
    // The mosque's today is worked out at the moment of the pick, not when the sheet was opened,
    // so a midnight that passed in between is counted.
    jumpToSelectedDate(picked, mosque ? std::optional(MasjidLocalClock::dateAtOffset(*mosque, 0)) : std::nullopt);
  };
  if (!services_->openCalendarSheet) co_return;
  co_await services_->openCalendarSheet(context(), std::move(request));
}

// Counts pages from the source's own today. With the 10th as the base, picking the 12th gives
// today() + 2. Without a mosque the base is the prayer day, the same base the calendar was opened
// with.
void PrayerScreenState::jumpToSelectedDate(const core::DateTime& date, std::optional<core::DateTime> mosqueToday) {
  core::DateTime base = mosqueToday.value_or(prayerDayNow());
  DayPages pages{.startIndex = today()};
  int page = int(pages.pageFor(base, date));
  jumpToDayPage(page);
}

// --- sources ---

bool PrayerScreenState::isMasjidFeatureEnabled() const { return services_ && services_->mosques->isActive(); }

// Worked out anew on each call from the mosque state. Without access no extra page is enabled and
// the location page stands alone. Page order is nearby if offered, location, then welcome or the
// saved mosques. Example: nearby offered and nothing saved gives 0 nearby, 1 location, 2 welcome;
// with two saved mosques these take pages 2 and 3.
SourcePagerLayout PrayerScreenState::sourceLayout() const {
  auto& m = *services_->mosques;
  bool active = m.isActive();
  return {.nearbyEnabled = active && m.nearbyOffered(),
          .welcomeEnabled = active && m.savedCount() == 0,
          .savedCount = active ? m.savedCount() : 0};
}

// The stored flag counts only while the layout has a nearby page, so a leftover flag cannot claim
// a page that is not there.
bool PrayerScreenState::isOnNearbyPage() const {
  return sourceLayout().nearbyEnabled && services_->mosques->nearbyPageActive;
}
bool PrayerScreenState::isOnStackWelcomePage() const { return sourceLayout().welcomeEnabled && pagers_.isOnStackWelcome; }
// Source index 0 is the location, and 1 and above are saved mosques. The nearby and welcome pages
// have no source index, which is why each of them is tracked by a flag of its own.
bool PrayerScreenState::isOnMosquePage() const {
  return isMasjidFeatureEnabled() &&
         (isOnNearbyPage() || isOnStackWelcomePage() || services_->mosques->activeSourceIndex() >= 1);
}

// Brings the page flags back in line with the layout. buildContent calls it before the flags are
// used, so the rest of the build can rely on them.
void PrayerScreenState::normalizeSources() {
  auto& m = *services_->mosques;
  SourcePagerLayout l = sourceLayout();
  // While access is not active and no source pager has been made yet, the shared flag is left as
  // it is. Once either is the case, a layout without a nearby page clears it.
  if ((m.isActive() || pagers_.sourcePageController) && !l.nearbyEnabled) m.nearbyPageActive = false;
  if (!l.welcomeEnabled) pagers_.isOnStackWelcome = false;
  if (m.isActive()) scheduleSourcePagerSync();
}

// Moves the pager when a source has been selected by other means than a swipe. The nearby and
// welcome pages note the selection count when they open. An unchanged count means that the user is
// still there by choice, and the pager stays; a different count means that a source was picked
// since, and the page gives way to it.
void PrayerScreenState::scheduleSourcePagerSync() {
  afterFrame([this, alive = lifetime()] {
    if (alive.expired()) return;  // the screen went before the frame
    if (!mounted() || !pagers_.sourcePageController || !pagers_.sourcePageController->hasClients()) return;
    auto& m = *services_->mosques;
    if (isOnNearbyPage()) {
      if (m.sourceSelectionCount() == m.activatedAtSelection) return;
      m.nearbyPageActive = false;
      setState([] {});
    } else if (isOnStackWelcomePage()) {
      if (m.sourceSelectionCount() == pagers_.stackWelcomeSelectionMark) return;
      setState([&] { pagers_.isOnStackWelcome = false; });
    }
    // Source 2 with a nearby page in front is page 3. If the pager already stands closest to page
    // 3 there is no jump. A jump lands on the page that onSourcePageChanged expects, so it is not
    // mistaken for a swipe.
    int target = m.activeSourceIndex() + sourceLayout().nearbyOffset();
    auto page = pagers_.sourcePageController->page();
    if (page && int(std::lround(*page)) != target) pagers_.sourcePageController->jumpToPage(target);
  });
}

// Puts the pager back on page 0 when the nearby page is marked as active but the pager stands
// elsewhere. Here the pager follows the flag, whereas in scheduleSourcePagerSync the flag gives
// way to a newer selection.
void PrayerScreenState::scheduleNearbyHomeSync() {
  afterFrame([this, alive = lifetime()] {
    if (alive.expired()) return;  // the screen went before the frame
    if (!mounted() || !pagers_.sourcePageController || !pagers_.sourcePageController->hasClients()) return;
    auto page = pagers_.sourcePageController->page();
    if (isOnNearbyPage() && page && std::lround(*page) != 0) {
      pagers_.sourcePageController->jumpToPage(0);
      setState([] {});
    }
  });
}

void PrayerScreenState::returnToLocationPage() {
  if (!mounted() || !isMasjidFeatureEnabled() || !pagers_.sourcePageController || !pagers_.sourcePageController->hasClients()) return;
  // The offset is also the number of the location page: 1 if the nearby page comes before it,
  // otherwise 0. If the pager cannot tell its page yet, it is taken to be there already and
  // nothing moves.
  int o = sourceLayout().nearbyOffset();
  auto page = pagers_.sourcePageController->page();
  int current = page ? int(std::lround(*page)) : o;
  if (current == o) return;
  ZandrelHaptics::light(context());
  // The slide can pass over several pages, and onSourcePageChanged would treat each as a swipe and
  // give a haptic. The flag tells it that the movement is the screen's own.
  pagers_.isProgrammaticSlide = true;
  // The coroutine outlives this lambda object, so everything it needs comes in as parameters and
  // nothing is captured. After the slide the token is tested before the flag is written, because
  // the screen may have gone during the 350 ms.
  auto slide = [](PrayerScreenState* self, std::weak_ptr<void> alive, int to) -> runtime::Future<void> {
    co_await self->pagers_.sourcePageController->animateToPage(to, core::Duration::milliseconds(350), ui::Curves::easeOutCubic);
    if (!alive.expired()) self->pagers_.isProgrammaticSlide = false;
  };
  spawn(slide(this, lifetime(), o), "source pager");
}

// Returns false if there is no pager to move. The glow callbacks depend on this: they record
// "glow_tap" only for a slide that was really started.
bool PrayerScreenState::slidePagerTo(int page) {
  if (!pagers_.sourcePageController || !pagers_.sourcePageController->hasClients()) return false;
  runtime::unawaited(pagers_.sourcePageController->animateToPage(page, core::Duration::milliseconds(350), ui::Curves::easeOutCubic),
                     "source pager");
  return true;
}

// --- the swipe glows ---

bool PrayerScreenState::showNearbyGlow() const {
  // The glow invites to a page that the layout has and that is not on screen, for as long as the
  // hint has not been marked as seen. Both special pages suppress it, so neither glow lies over
  // them.
  return sourceLayout().nearbyEnabled && !isOnNearbyPage() && !isOnStackWelcomePage() && pagers_.discoveryHints.showNearbyGlow();
}

bool PrayerScreenState::showStackGlow() const {
  return sourceLayout().welcomeEnabled && !isOnStackWelcomePage() && !isOnNearbyPage() && pagers_.discoveryHints.showStackGlow();
}

// Runs in each content build, before the do-not-disturb view can return early. The glows sit in
// the overlay, above this screen, so they have to be taken down explicitly for that view and for a
// route that covers this one.
void PrayerScreenState::syncGlows(const PrayerThemeSnapshot& current) {
  ui::Color color = current.isNight ? ZandrelColor::peach : ZandrelColor::navy;
  double intensity = current.isNight ? 1 : 2;
  auto* route = ui::ModalRoute::of(context());
  bool routeCurrent = !route || route->isCurrent();
  syncGlow(pagers_.nearbyGlow, true, color, showNearbyGlow() && !doNotDisturb_ && routeCurrent, intensity);
  syncGlow(pagers_.stackGlow, false, color, showStackGlow() && !doNotDisturb_ && routeCurrent, intensity);
}

// Compares the glow that is due with the one on display and returns if nothing differs, so
// ordinary rebuilds queue no work. A glow that is not due needs no comparison of colour and
// strength.
void PrayerScreenState::syncGlow(OverlayGlow& glow, bool nearby, ui::Color color, bool due, double intensity) {
  if (due == glow.shown() && (!due || (glow.color == color && glow.intensity == intensity))) return;
  // The glow is captured by reference and belongs to this state. The reference is therefore good
  // only as long as the lifetime token is, which is why the token is tested first.
  afterFrame([this, alive = lifetime(), &glow, nearby, color, due, intensity] {
    if (alive.expired() || !mounted()) return;
    if (!due) {
      glow.remove();
      return;
    }
    bool changed = glow.color != color || glow.intensity != intensity;
    glow.color = color;
    glow.intensity = intensity;
    // The entry's builder reads colour and strength from the glow when it runs. An existing entry
    // therefore needs only a rebuild after a change and does not have to be replaced. Without an
    // overlay no entry is made, and a later build can try again.
    if (!glow.entry) {
      auto* overlay = ui::Overlay::maybeOf(context());
      if (!overlay) return;
      glow.entry = ui::OverlayEntry::create([this, nearby](ui::BuildContext&) { return buildGlow(nearby); });
      overlay->insert(glow.entry);
    } else if (changed) {
      glow.entry->markNeedsBuild();
    }
  });
}

ui::WidgetPtr PrayerScreenState::buildGlow(bool nearby) {
  const OverlayGlow& glow = nearby ? pagers_.nearbyGlow : pagers_.stackGlow;
  auto* l10n = AppLocalizations::of(context());
  // A tap notes its entry point before the pager arrives. onSourcePageChanged picks it up for the
  // analytics event and falls back to "swipe" when nothing was noted.
  std::function<void()> onTap;
  if (nearby) {
    onTap = [this] {
      if (slidePagerTo(0)) pagers_.pendingNearbyEntryPoint = "glow_tap";
    };
  } else {
    onTap = [this] {
      // The layout is read at the time of the tap, not when the glow was built: a mosque saved in
      // the meantime removes the welcome page. The nearby page needs no such lookup, because its
      // number is 0.
      SourcePagerLayout l = sourceLayout();
      if (l.welcomeEnabled && slidePagerTo(l.stackWelcomePage())) pagers_.pendingStackWelcomeEntryPoint = "glow_tap";
    };
  }
  // The overlay lays its entries out over the whole screen; the glow keeps to its edge.
  return ui::Stack({.children = {ui::Positioned::directional(
      {.textDirection = ui::Directionality::of(context()),
       .start = nearby ? std::optional<double>(0.0) : std::nullopt,
       .top = 0.0,
       .end = nearby ? std::nullopt : std::optional<double>(0.0),
       .bottom = 0.0,
       .width = 72.0,
       .child = SwipeGlow({.intensity = glow.intensity,
                           .color = glow.color,
                           .onTap = onTap,
                           .semanticsLabel = nearby ? l10n->masjidNearbyDiscoverHint() : l10n->masjidStackDiscoverHint(),
                           .edge = nearby ? SwipeGlowEdge::start : SwipeGlowEdge::end,
                           .width = 72,
                           .tapStripWidth = 28,
                           .pulsePeriod = core::Duration::milliseconds(1400),
                           .key = ui::Key(nearby ? "nearbySwipeGlow" : "stackSwipeGlow")})})},
                    .fit = ui::StackFit::expand});
}

// The overlay entries are not part of this widget's subtree and do not vanish with it. Both
// deactivate and dispose call this, and the second call may find nothing left to remove.
void PrayerScreenState::removeGlows() {
  pagers_.nearbyGlow.remove();
  pagers_.stackGlow.remove();
}

// Turns the pager's new page into state. It first tells a user's move from the screen's own, then
// deals with the welcome page, the nearby page and finally a real source. The flags of the page
// being left are read before they are cleared, because the decision to rebuild depends on them.
void PrayerScreenState::onSourcePageChanged(int i) {
  auto& m = *services_->mosques;
  SourcePagerLayout l = sourceLayout();
  int o = l.nearbyOffset();
  // The page that the state already points to. Another number outside a programmatic slide means
  // that the user moved the pager, by swipe or by tapping a glow. That also settles the launch
  // page, so buildSourcePager will not choose one afterwards.
  int expected = isOnNearbyPage() ? 0 : (l.welcomeEnabled && pagers_.isOnStackWelcome) ? l.stackWelcomePage() : m.activeSourceIndex() + o;
  if (i != expected && !pagers_.isProgrammaticSlide) {
    ZandrelHaptics::medium(context());
    m.launchPageApplied = true;
  }
  bool wasWelcome = l.welcomeEnabled && pagers_.isOnStackWelcome;
  pagers_.isOnStackWelcome = false;
  // The welcome page comes directly after the location page, whose number is o. The selection
  // count is noted so that scheduleSourcePagerSync can tell when a source has been picked since.
  if (l.welcomeEnabled && i == o + 1) {
    pagers_.isOnStackWelcome = true;
    pagers_.stackWelcomeSelectionMark = m.sourceSelectionCount();
    m.nearbyPageActive = false;
    // Taken once and then cleared, so that the next visit by swipe is not counted as another tap
    // on the glow.
    std::string entry = pagers_.pendingStackWelcomeEntryPoint.value_or("swipe");
    pagers_.pendingStackWelcomeEntryPoint.reset();
    pagers_.discoveryHints.markStackGlowSeen();
    setState([] {});
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::masjidStackWelcomeOpened,
                                                                 core::Json{{"entry_point", entry}}));
    return;
  }
  // An offset of 1 means that there is a nearby page, and then page 0 is that page. With an offset
  // of 0, page 0 is the location and is handled further down.
  if (o == 1 && i == 0) {
    // Already marked as active, for instance after a jump made by the screen itself: this is not
    // counted as another opening.
    if (m.nearbyPageActive) return;
    m.nearbyPageActive = true;
    m.activatedAtSelection = m.sourceSelectionCount();
    std::string entry = pagers_.pendingNearbyEntryPoint.value_or("swipe");
    pagers_.pendingNearbyEntryPoint.reset();
    pagers_.discoveryHints.markNearbyGlowSeen();
    setState([] {});
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::masjidNearbyPageOpened,
                                                                 core::Json{{"entry_point", entry}}));
    return;
  }
  bool wasNearby = isOnNearbyPage();
  m.nearbyPageActive = false;
  if (wasNearby || wasWelcome) setState([] {});
  int previous = m.activeSourceIndex();
  // From page number to source index: with a nearby page in front, page 1 is source 0, the
  // location, and page 3 is source 2, the second saved mosque.
  int k = i - o;
  // The epoch of the build that made the pages: a page of an earlier period of access is refused.
  if (!pagers_.sourcePagerEpoch || !m.selectSourceIndex(k, *pagers_.sourcePagerEpoch) || k == previous) return;
  // Reached only when the selection was accepted and the source really changed. These values
  // describe the location and are replaced below for a mosque.
  core::Json props = core::Json{{"source", "location"}, {"entry_point", "swipe"}};
  if (k > 0) {
    auto mosque = m.savedMosque(k);
    // If the mosque's data is not at hand, its saved name alone is sent. The assignment replaces
    // the whole object, so the source and the entry point have to be set again after it.
    props = mosque ? mosque->analyticsProps() : core::Json{{"masjid_name", m.savedName(k)}};
    props["source"] = "masjid";
    props["entry_point"] = "swipe";
  }
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::masjidSourceSelected, props));
}

// Builds one page per position in the source layout, around the location page handed in. The epoch
// is stored together with the pages, so a later page change can be checked against the build it
// came from. Without an epoch there is no access, and an empty box is returned.
ui::WidgetPtr PrayerScreenState::buildSourcePager(ui::BuildContext& context, ui::WidgetPtr locationPage, ui::Color text,
                                                  const MosquePageGeometry& geometry) {
  auto& m = *services_->mosques;
  if (!m.activeAccessEpoch()) return ui::SizedBox::shrink();
  pagers_.sourcePagerEpoch = m.activeAccessEpoch();
  int64_t epoch = *pagers_.sourcePagerEpoch;
  SourcePagerLayout l = sourceLayout();
  // Chooses the launch page once. The flag is set before the question is asked, so a later build
  // does not move the user again, whatever the answer was.
  if (!m.launchPageApplied && l.nearbyEnabled) {
    m.launchPageApplied = true;
    if (m.shouldOpenNearbyOnLaunch()) {
      m.nearbyPageActive = true;
      m.activatedAtSelection = m.sourceSelectionCount();
      // A controller that already exists takes no notice of the initial page, so it has to be
      // moved after the frame. If there is none yet, the one created below starts on the right
      // page by itself.
      if (pagers_.sourcePageController) scheduleNearbyHomeSync();
    }
  }
  // Created once and then kept, because a new controller would lose the pager's position. When the
  // layout changes later, scheduleSourcePagerSync moves the existing one.
  if (!pagers_.sourcePageController)
    pagers_.sourcePageController = std::make_unique<ui::PageController>(l.initialPage(isOnNearbyPage(), m.activeSourceIndex()));
  auto* l10n = AppLocalizations::of(context);
  const PrayerThemeSnapshot& theme = sky_.frame.current;
  bool nightNotFajr = theme.isNight && !theme.showFajrTheme;
  bool tablet = Device::get().isLargeScreen;
  bool military = PrayerTimeManager::militaryTimeDebugOverride().value_or(prayerTimeManager_->militaryTime());
  std::array<std::string, 6> names{l10n->fajr(), l10n->sunrise(), l10n->dhuhr(), l10n->asr(), l10n->maghrib(), l10n->isha()};
  // One moment serves all the saved pages of this build, so a mosque's date and its clock cannot
  // fall on different sides of midnight.
  core::DateTime now = core::DateTime::now();
  int offset = int(pagers_.dayPageIndex - today());
  ui::WidgetList pages;
  for (int i = 0; i < l.pageCount(); ++i) {
    if (i == l.locationPage()) {
      pages.push_back(locationPage);
      continue;
    }
    if (l.welcomeEnabled && i == l.locationPage() + 1) {
      ui::WidgetPtr welcome = MosqueStackWelcomePage({.isNight = nightNotFajr,
                                                      .color = text,
                                                      .bottomInset = geometry.mapHeight,
                                                      .onAdd = [this] { addMosqueFromWelcome(); }});
      pages.push_back(buildMosquePageBody(context, welcome, std::nullopt, false, geometry, {}));
      continue;
    }
    if (l.nearbyEnabled && i == 0) {
      ui::WidgetPtr nearby = NearbyMasjidPage(
          {.dayOffset = offset,
           .isNight = nightNotFajr,
           .isLargeScreen = tablet,
           .militaryTime = military,
           .ink = text,
           .prayerNames = names,
           .epoch = epoch,
           .bottomInset = geometry.mapHeight,
           .isActive = isOnNearbyPage(),
           .introUnseen = pagers_.discoveryHints.showNearbyIntro(),
           .onIntroSeen = [this] {
             if (pagers_.discoveryHints.markNearbyIntroSeen() && mounted()) setState([] {});
           },
           .openPermissionSheet = services_->openNoPermissionSheet,
           .key = ui::Key("masjid_nearby_page")});
      // The results are read only once the search has begun to deliver; until then the map gets an
      // empty list of pins.
      bool started = m.nearbyFoundStarted();
      MosquePins pins{.pins = started ? m.nearbyResults() : std::vector<MasjidSummary>{},
                      .selected = m.nearbySelectedIndex(),
                      .onSelected = [this](int index) {
                        auto& mosques = *services_->mosques;
                        // Tapping the pin that is already chosen ends here, with no haptic and no
                        // new selection.
                        if (index == mosques.nearbySelectedIndex()) return;
                        ZandrelHaptics::light(this->context());
                        mosques.selectNearby(index);
                      }};
      pages.push_back(buildMosquePageBody(context, nearby, nearbyMasjid(), m.nearbyRevealed(), geometry, std::move(pins)));
      continue;
    }
    std::optional<MasjidSummary> mosque = m.savedMosque(l.savedMosqueOf(i));
    // An empty page keeps the place of a mosque that cannot be read. Leaving it out would shift
    // the pages after it, and their numbers would no longer match their source indexes.
    if (!mosque) {
      pages.push_back(ui::SizedBox::shrink());
      continue;
    }
    // The offset is counted from the mosque's own local date, which can differ from the device's
    // around midnight when the two are in different time zones.
    core::DateTime date = MasjidLocalClock::dateAtOffset(*mosque, offset, now);
    // A Friday's sessions can outgrow the list's box: the timetable scrolls rather than cut
    // them, and the pills stay whole below it.
    ui::WidgetPtr list = ui::Column(
             {.children = {ui::Flexible({.child = ui::SingleChildScrollView(
                               {.padding = ui::EdgeInsets::symmetric(u(20), 0),
                                .child = MasjidTimetableList({.masjid = *mosque,
                                                .date = date,
                                                .isToday = offset == 0,
                                                .isNight = nightNotFajr,
                                                .isLargeScreen = tablet,
                                                .militaryTime = military,
                                                .ink = text,
                                                .now = MasjidLocalClock::localNow(*mosque, now),
                                                .accessEpoch = epoch,
                                                .prayerNames = names,
                                                .onRowTap = MasjidReportSheet::rowTap(context, epoch, *mosque,
                                                                                      MasjidReportSurface::saved),
                                                .key = ui::Key("masjid_timetable_" + mosque->id)}),
                                .key = ui::Key("masjid_page_scroll_" + mosque->id)})}),
                           ui::Padding({.padding = ui::EdgeInsets::symmetric(u(20), 0),
                                        .child = MasjidPageActions({.mosque = *mosque,
                                                                    .epoch = epoch,
                                                                    .surface = MasjidReportSurface::saved,
                                                                    .isNight = nightNotFajr,
                                                                    .isSaved = true})})},
              .mainAxisSize = ui::MainAxisSize::min,
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    // The key ties the page to the mosque and not to its position, so when the saved mosques
    // change, one page does not take over the state kept for another.
    pages.push_back(ui::KeyedSubtree(buildMosquePageBody(context, list, mosque, true, geometry, {}),
                                     ui::Key("masjid_source_page_" + mosque->id)));
  }
  return ui::PageView({.controller = pagers_.sourcePageController.get(),
                       .physics = std::make_shared<ui::ClampingScrollPhysics>(),
                       .onPageChanged = [this](int p) { onSourcePageChanged(p); },
                       .children = std::move(pages),
                       .clipBehavior = ui::Clip::none,
                       .key = ui::Key("prayers_source_pager")});
}

namespace {

// The page's backdrop at height y: the look's gradient there, else its plain colour.
ui::Color mapFadeColor(const PrayerThemeSnapshot& s, bool weatherOn, double y, double screenHeight) {
  // Reads the gradient at y as a fraction of the screen height: y = 200 on a screen 800 high reads
  // it at 0.25. Values past the end are clamped to 1, and a screen height of 0 reads the start of
  // the gradient instead of dividing by it.
  ui::LinearGradient g = PrayerThemePalette::gradient(s, weatherOn);
  if (!g.colors.empty()) {
    std::optional<std::vector<double>> stops;
    if (!g.stops.empty()) stops = g.stops;
    return gradientColorAt(g.colors, stops, screenHeight > 0 ? std::clamp(y / screenHeight, 0.0, 1.0) : 0.0);
  }
  return s.isNight ? ZandrelColor::sheetNavy : ui::Color(0xFFFFFFFF);
}

}  // namespace

// The common frame of the welcome, nearby and saved mosque pages: the map header on top, then the
// rows shared with the location page, then the given list in a box of fixed height. The header
// takes whatever height is left over.
ui::WidgetPtr PrayerScreenState::buildMosquePageBody(ui::BuildContext& context, ui::WidgetPtr list,
                                                     std::optional<MasjidSummary> masjid, bool showRoute,
                                                     const MosquePageGeometry& geometry, MosquePins pins) {
  const auto& frame = sky_.frame;
  // Outside a transition both ends are the current look and the progress is 1, so the blending
  // below gives the plain colour without a case of its own.
  double progress = frame.transitioning ? frame.values.background : 1.0;
  const PrayerThemeSnapshot& from = frame.transitioning ? frame.from : frame.current;
  const PrayerThemeSnapshot& to = frame.transitioning ? frame.to : frame.current;
  // The map style knows only day and night and cannot be blended, so it changes over at the
  // half-way point, while the fade colour moves gradually.
  const PrayerThemeSnapshot& shown = progress < 0.5 ? from : to;
  bool night = shown.isNight && !shown.showFajrTheme;
  bool weather = weatherOn();
  double screenHeight = ui::MediaQuery::sizeOf(context).height;
  auto position = services_->mosques->userPosition();
  int token = mapRefreshToken_;
  // The fade colour depends on the height at which the map ends, and that is known only during
  // layout. The builder runs after this method has returned, so it holds copies; from and to are
  // references here, but capturing them copies the snapshots.
  ui::WidgetPtr header = ui::LayoutBuilder(
      [masjid, night, from, to, progress, weather, screenHeight, position, showRoute, token, pins](
          ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
        // An unbounded height would make y infinite, so it counts as 0. A header 300 high reads
        // the backdrop at 336.
        double y = (std::isfinite(box.maxHeight) ? box.maxHeight : 0) + 36;
        ui::Color fade = ui::Color::lerp(mapFadeColor(from, weather, y, screenHeight), mapFadeColor(to, weather, y, screenHeight),
                                         progress);
        return MasjidMapHeader({.masjid = masjid,
                                .isNight = night,
                                .fadeTo = fade,
                                .userPosition = position,
                                .showRoute = showRoute,
                                .resetToken = token,
                                .pins = pins.pins,
                                .selectedPin = pins.selected,
                                .onSelectMosque = pins.onSelected});
      });
  ui::WidgetList rows = mainColumnChildren(context);
  // The same formula as in buildPrayerTimesList and calculateMainContentHeight. The three have to
  // change together, or the header rows would jump when moving from one source page to the next.
  double listHeight = listSlotCount() * (prayerSlotHeight(context) + 14);
  rows.push_back(ui::SizedBox({.height = listHeight, .child = list}));
  return ui::SizedBox(
      {.height = geometry.mainHeight + geometry.navReserve,
       .child = ui::Column(
           {.children = {ui::Expanded({.child = header}),
                         ui::MediaQuery::removePadding(
                             context, {.removeTop = true,
                                       .child = ui::SafeArea({.child = ui::Padding(
                                                                  {.padding = ui::EdgeInsets::only(0, 0, 0, geometry.bottomPadding),
                                                                   .child = ui::Column({.children = std::move(rows),
                                                                                        .mainAxisSize = ui::MainAxisSize::min})})})})}})});
}

// The nearby result that is currently selected, if there is one. The selected index is clamped,
// because it can lie outside the present results: index 4 with three results gives the third.
std::optional<MasjidSummary> PrayerScreenState::nearbyMasjid() const {
  auto& m = *services_->mosques;
  if (!isOnNearbyPage() || !m.nearbyFoundStarted()) return std::nullopt;
  auto results = m.nearbyResults();
  if (results.empty()) return std::nullopt;
  return results[size_t(std::clamp(m.nearbySelectedIndex(), 0, int(results.size()) - 1))];
}

// On the nearby page this is the selected result or nothing. The active saved mosque does not
// stand in there, so the header does not name a mosque that is not on the page.
std::optional<MasjidSummary> PrayerScreenState::displayedMasjid() const {
  if (isOnNearbyPage()) return nearbyMasjid();
  if (!isMasjidFeatureEnabled()) return std::nullopt;
  return services_->mosques->activeMasjid();
}

bool PrayerScreenState::isNearbyIntroShowing() const {
  return isOnNearbyPage() && services_->mosques->nearbyIdle() && pagers_.discoveryHints.showNearbyIntro();
}

// Found by elimination: the nearby page is open and shows neither a mosque nor a failure nor the
// intro. A new state of that page has to be excluded here too, or it would count as searching.
bool PrayerScreenState::isNearbySearching() const {
  return isOnNearbyPage() && !nearbyMasjid() && !services_->mosques->nearbyFailed() && !isNearbyIntroShowing();
}

void PrayerScreenState::addMosqueFromWelcome() {
  ZandrelHaptics::medium(context());
  if (services_->openPrayerTimetables) spawn(services_->openPrayerTimetables(context(), true), "prayer sources");
}

// --- the list ---

PrayerListLayout PrayerScreenState::layout() const {
  // Built from the present settings on each call. The meaning of a row index depends on it, so an
  // index belongs together with the layout it was made with.
  return {.expanded = extraPrayersExpanded_,
          .showBothAsr = prayerTimeManager_->showBothAsrMithl(),
          .earlierAsr = prayerTimeManager_->earlierAsr()};
}

// The number of rows that the list area makes room for. A source index above the number of saved
// mosques is treated like the location page, so it still gets a usable height.
int PrayerScreenState::listSlotCount() const {
  // Mosque pages have their own rows; the location page has the list's.
  if (!isMasjidFeatureEnabled()) return layout().rowCount();
  if (isOnStackWelcomePage() || isOnNearbyPage()) return 7;
  int k = services_->mosques->activeSourceIndex();
  if (k == 0 || k > services_->mosques->savedCount()) return layout().rowCount();
  return 7;
}

// A row is 6.2 percent of the height without system insets, times the device's scale: 800 units at
// a scale of 1 give 49.6. If SizeConfig has no height yet, the same quantity is worked out from
// the media query.
double PrayerScreenState::prayerSlotHeight(ui::BuildContext& context) const {
  double usable = SizeConfig::safeHeight;
  if (usable <= 0) {
    auto size = ui::MediaQuery::sizeOf(context);
    auto pad = ui::MediaQuery::paddingOf(context);
    usable = size.height - pad.top - pad.bottom;
  }
  return usable * 0.062 * Dimensions::referenceScaleFactor();
}

// Says whether the moon-sighting banner is due. It returns the two values the decision was made
// with, the user's Hijri offset and whether it is evening, because the banner is built from them
// as well.
std::optional<std::pair<int64_t, bool>> PrayerScreenState::moonBannerDue() const {
  if (!services_->moonBannerDue) return std::nullopt;
  int64_t offset = 0;
  if (auto* dates = ui::maybeRead<DateTimeManager>(const_cast<PrayerScreenState*>(this)->context())) offset = dates->hijriOffset();
  // The Hijri day at the moment, against the calendar day the banner's service counts from.
  const core::DateTime now = core::DateTime::now();
  // Starts with a value that needs no prayer times. If the schedule cannot be had, the exception
  // leaves this value in place and a decision can still be made.
  HijriDayAt hijri = HijriDayAt::withoutTimes(now);
  try {
    hijri = HijriDayAt::of(frameDays()->schedule());
  } catch (const std::exception&) {
  }
  bool evening = hijri.isEveningOf(now);
  if (!services_->moonBannerDue(offset, evening)) return std::nullopt;
  return std::pair{offset, evening};
}

// Comparing the optional with false is different from testing it for a missing yes. While the
// partner answer is still open the comparison fails, and the setup banner does not count as shown.
bool PrayerScreenState::bannerShown() const {
  bool moon = moonBannerDue().has_value();
  bool setup = banners_.showPartnerBanner == false && services_->setupBannerDue && services_->setupBannerDue();
  return moon || banners_.showPartnerBanner.value_or(false) || setup;
}

// Adds up the content's height from its known parts without measuring it, so a row added in
// mainColumnChildren needs its share here too. With a scale of 1, no banner and seven slots 50
// high, it gives 120 + 7 * 64 + 10 = 578; a banner that is not the moon's makes it 678.
double PrayerScreenState::calculateMainContentHeight(ui::BuildContext& context) const {
  double s = Dimensions::designHeight() / Dimensions::kReferenceHeight;
  double h = 30 * s + 60 * s + 30 * s;
  // The moon-sighting banner takes 120 design points, the others 100.
  if (bannerShown()) h += (moonBannerDue() ? 120 : 100) * s;
  h += listSlotCount() * (prayerSlotHeight(context) + 14);
  h += (extraPrayersExpanded_ ? 15 : 10) * s;
  return h;
}

core::Duration PrayerScreenState::pageOffset(int page) const { return core::Duration::days(page - today()); }

// The present time, moved to the day whose prayers are running. If tomorrow's Fajr begins before
// midnight the shift is one day, and 23:50 on the 10th becomes 23:50 on the 11th. Calendar days
// are added, not spans of 24 hours, so a clock change leaves the time of day alone.
core::DateTime PrayerScreenState::prayerDayNow() const {
  const core::DateTime now = core::DateTime::now().toLocal();
  try {
    return addCalendarDaysKeepingTime(now, frameDays()->prayerDayShift().inDays());
  } catch (const std::exception&) {
    return now;  // no times without a place: the calendar's day
  }
}

// Shares one set of day times among all callers within the same build phase, so the rows of a
// frame agree with each other. Outside the build phase, as in a tap or a timer, a new one is made
// on each call, because the frame number could not show there that the old one is out of date. A
// different manager also forces a new one.
std::shared_ptr<const PrayerFrameDays> PrayerScreenState::frameDays() const {
  auto* binding = ui::Binding::maybeInstance();
  bool building = binding && binding->schedulerPhase() == ui::SchedulerPhase::persistentCallbacks;
  int frame = binding ? binding->frameCount() : -1;
  if (!frameDays_ || !building || frameDaysFrame_ != frame || &frameDays_->manager() != prayerTimeManager_) {
    frameDays_ = std::make_shared<const PrayerFrameDays>(*prayerTimeManager_);
    frameDaysFrame_ = frame;
  }
  return frameDays_;
}

// Gathers the times that the choice depends on and leaves the choice to the free function of the
// same name. Rows compare their own time with the result to find out whether they are the current
// one.
core::DateTime PrayerScreenState::screenCurrentPrayerTime(int page) const {
  AdditionalPrayersService extra;
  // The shared pointer is held for as long as the reference below is in use, because another call
  // to frameDays() can replace the stored object.
  auto days = frameDays();
  const PrayerFrameDays& m = *days;
  CurrentTimeInputs in{.currentPrayerIndex = m.getCurrentPrayerIndex(),
                       .managerTime = m.getCurrentPrayerTime(),
                       .now = core::DateTime::now(),
                       .pageIsToday = page == today(),
                       .duha = extra.duha(m, page).toLocal(),
                       .middleOfNight = extra.middleOfTheNight(m, page).toLocal(),
                       .lastThirdOfNight = extra.lastThirdOfTheNight(m, page).toLocal(),
                       .asrShafiToday = m.getAsrTimeByMadhab(mirvex::Madhab::shafi),
                       .asrHanafiToday = m.getAsrTimeByMadhab(mirvex::Madhab::hanafi)};
  return tessarin::screenCurrentPrayerTime(layout(), in);
}

// Tells whether a row's time is over, given its list index i, its prayer number p and the day
// page. A prayer ends when the next row with a time begins, so the answer depends on which rows
// are shown: with the extra rows open, sunrise already ends at Duha.
bool PrayerScreenState::isPrayerTimeFinished(int i, int p, int page) const {
  auto days = frameDays();
  const PrayerFrameDays& m = *days;
  PrayerListLayout l = layout();
  core::DateTime now = core::DateTime::now();
  core::Duration offset = pageOffset(page);
  if (l.expanded && p == 1) return now.isAfter(AdditionalPrayersService().duha(m, page).toLocal());
  if (l.showBothAsr && (i == l.dhuhrListIndex() || i == l.firstAsrListIndex())) {
    // Finished once the next row with a time begins: a madhab without an Asr that day has none,
    // and after the last Asr row comes Maghrib.
    const std::optional<core::DateTime> one = m.getAsrTimeByMadhab(mirvex::Madhab::shafi, offset);
    // The condition of the ternary is the whole of "is the Dhuhr row and has a first Asr". Dhuhr
    // therefore ends at the first Asr, or at the second if there is no first, and the first Asr
    // row ends at the second. With Asr at 15:30 and 16:20, at 16:00 Dhuhr is over and the first
    // Asr is not.
    const std::optional<core::DateTime> next =
        i == l.dhuhrListIndex() && one ? one : m.getAsrTimeByMadhab(mirvex::Madhab::hanafi, offset);
    if (next) return now.isAfter(*next);
    return m.additionalPrayerTimeFinished(PrayerTime::asr, offset);
  }
  if (l.showBothAsr && i == l.secondAsrListIndex()) return m.additionalPrayerTimeFinished(PrayerTime::asr, offset);
  return m.additionalPrayerTimeFinished(prayerTimeAt(p), offset);
}

// Opens the notification settings for a row. The list index has to be converted first, because the
// toggle and the extra rows shift it away from the prayer number. Rows that offer no settings
// return before the haptic.
void PrayerScreenState::handlePrayerSlotTap(int listIndex) {
  PrayerListLayout l = layout();
  if (!l.offersSettings(listIndex)) return;
  ZandrelHaptics::light(context());
  int prayerIndex = l.prayerIndex(listIndex);
  ui::BuildContext& c = context();
  if (services_->openNotificationModal) {
    spawn(services_->openNotificationModal(c, prayerIndex), "notification settings");
  } else {
    spawn(showNotificationModal(c, prayerIndex), "notification settings");
  }
}

// Builds a single list row. It first finds the name and the time, then whether the row is over,
// current and which icon it has, and finally wraps the visible slot in the semantics that also
// handle the tap. Exceptions from missing times are not caught here; buildDayPageContent turns
// them into a message.
ui::WidgetPtr PrayerScreenState::buildRow(ui::BuildContext& context, int page, int i) {
  auto* l10n = AppLocalizations::of(context);
  PrayerListLayout l = layout();
  const auto& m = *prayerTimeManager_;
  auto days = frameDays();
  const PrayerFrameDays& d = *days;
  auto* nm = notificationManager_;
  const PrayerThemeSnapshot& theme = sky_.frame.current;
  ui::Color color = sky_.frame.text[0];
  core::DateTime current = screenCurrentPrayerTime(page);
  core::Duration offset = pageOffset(page);
  bool pageIsToday = page == today();

  std::string name;
  core::DateTime time;
  bool finished = false, additional = false, noTime = false;
  std::string suffix;
  int p = l.prayerIndex(i);
  // These rows are judged against the screen's current time instead of through
  // isPrayerTimeFinished: if the current one began at 22:00, a row at 20:00 is over.
  if (l.takesExtraPath(i)) {
    AdditionalPrayersService extra;
    if (i == l.ishaListIndex()) {
      name = l10n->isha();
      time = d.getPrayerTime(PrayerTime::isha, offset);
    } else {
      int n = l.extraPrayerNumber(i);
      name = n == 6 ? l10n->duha() : n == 8 ? l10n->middleOfTheNight() : l10n->lastThirdOfNight();
      time = extra.getExtraPrayerTime(d, page, n).toLocal();
      additional = true;
    }
    finished = time.isBefore(current);
  } else {
    name = prayerNameAt(*l10n, p);
    if (l.showBothAsr && (i == l.firstAsrListIndex() || i == l.secondAsrListIndex())) {
      const bool first = i == l.firstAsrListIndex();
      const std::optional<core::DateTime> asr =
          d.getAsrTimeByMadhab(first ? mirvex::Madhab::shafi : mirvex::Madhab::hanafi, offset);
      // A madhab without an Asr that day: the row shows none and is never the current one.
      if (asr) {
        time = *asr;
      } else {
        noTime = true;
      }
      suffix = first ? l10n->onboardingOneMithl() : l10n->onboardingTwoMithl();
    } else {
      time = d.getPrayerTime(prayerTimeAt(p), offset);
    }
    finished = isPrayerTimeFinished(i, p, page);
  }
  bool sys = nm && nm->systemNotificationsEnabled();
  // An unanswered permission counts as not allowed for the icon and the spoken status, although
  // the resume handler reads the same unset value as allowed.
  bool app = nm && nm->notifsAllowed().value_or(false);
  bool offers = l.offersSettings(i);
  int n = l.notificationIndex(i);
  bool inertIcon = l.isOtherMadhabAsr(i) || l.isDuhaRow(i);
  PrayerRowIcon icon = nm ? prayerRowIcon(*nm, n, inertIcon, sys, app) : PrayerRowIcon::none;
  // noTime is tested first, because time then still holds its default value, which means nothing.
  // The page matters too: a row on another day's page is not marked as the current one.
  bool rowIsCurrent = !noTime && time.isAtSameMomentAs(current) && pageIsToday;
  SeparatorInputs sep{.rowNumber = l.rowNumber(i),
                      .isDuhaRow = l.isDuhaRow(i),
                      .pageIsToday = pageIsToday,
                      .rowIsCurrent = rowIsCurrent,
                      .currentPrayerIndex = d.getCurrentPrayerIndex(),
                      .now = core::DateTime::now(),
                      .screenCurrentTime = current,
                      .managerTime = d.getCurrentPrayerTime(),
                      .asrShafiToday = d.getAsrTimeByMadhab(mirvex::Madhab::shafi),
                      .asrHanafiToday = d.getAsrTimeByMadhab(mirvex::Madhab::hanafi)};
  bool military = PrayerTimeManager::militaryTimeDebugOverride().value_or(m.militaryTime());
  ui::WidgetPtr slot = PrayerTimeSlot({.prayerTime = time,
                                       .noTimeText = noTime ? std::optional<std::string>(l10n->prayerTimeNoneShort())
                                                            : std::nullopt,
                                       .currentPrayerTime = current,
                                       .isFinished = finished,
                                       .isAdditionalTime = additional,
                                       .isNight = theme.isNight && !theme.showFajrTheme,
                                       .fajrTheme = theme.showFajrTheme,
                                       .pageIndex = page,
                                       .militaryTime = military,
                                       .isTablet = Device::get().isLargeScreen,
                                       .prayerName = name,
                                       .mithlSuffix = suffix,
                                       .rowNumber = l.rowNumber(i),
                                       .isDuhaRow = l.isDuhaRow(i),
                                       .bannerShown = bannerShown(),
                                       .beforeCurrent = isBeforeCurrentPrayer(l, sep),
                                       .icon = icon,
                                       .color = color});
  std::optional<std::string> status;
  if (offers) {
    const bool allowed[] = {nm && nm->fajrAllowed(), nm && nm->sunriseAllowed(), nm && nm->dhuhrAllowed(),
                            nm && nm->asrAllowed(),  nm && nm->maghribAllowed(), nm && nm->ishaAllowed()};
    // The range test has to stand before the table access, which has six entries. The status is
    // "on" only if the system, the app and this prayer all allow it.
    bool on = sys && app && n >= 0 && n <= 5 && allowed[n];
    status = on ? l10n->prayerTimeNotificationOn() : l10n->prayerTimeNotificationOff();
  }
  std::string label = suffix.empty() ? name : name + ", " + suffix;
  ui::WidgetPtr row = PrayerTimeSemantics({.label = label,
                                           .timeText = noTime ? l10n->prayerTimeNone()
                                                              : formatPrayerTimeForDisplay(military, time),
                                           .notificationStatus = status,
                                           .isCurrentPrayer = rowIsCurrent,
                                           .currentPrayerText = l10n->currentPrayer(),
                                           .hint = offers ? std::optional<std::string>(l10n->changeNotificationSettings())
                                                          : std::nullopt,
                                           .onTap = offers ? std::function<void()>([this, i] { handlePrayerSlotTap(i); })
                                                           : std::function<void()>(),
                                           .child = slot,
                                           .key = ui::Key("prayer_row_" + std::to_string(i))});
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(7, 0), .child = row});
}

// The pill that opens and closes the extra rows. It is one of the list's own rows and is counted
// in the row count, so it takes up a slot in the height calculations.
ui::WidgetPtr PrayerScreenState::buildToggleRow(ui::BuildContext& context) {
  auto* l10n = AppLocalizations::of(context);
  const PrayerThemeSnapshot& theme = sky_.frame.current;
  bool night = theme.isNight && !theme.showFajrTheme;
  bool fajr = false;
  try {
    fajr = frameDays()->getCurrentPrayer() == mirvex::Prayer::fajr;
  } catch (const std::exception&) {
  }
  ui::Color text = sky_.frame.text[0];
  ui::WidgetPtr pill = ZandrelPill({.label = extraPrayersExpanded_ ? l10n->extraPrayersShowLessPill()
                                                                   : l10n->extraPrayersShowMorePill(),
                                    .labelColor = text,
                                    .isNight = night,
                                    .fajrTheme = fajr});
  // Touches go to the gesture detector and screen readers to the semantics node, which has its
  // own, longer label. Excluding the child's semantics keeps the pill from being announced a
  // second time.
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, u(15)),
       .child = ui::Center({.child = ui::Semantics(
                                {.label = extraPrayersExpanded_ ? l10n->extraPrayersShowLess() : l10n->extraPrayersShowMore(),
                                 .button = true,
                                 .onTap = [this] { toggleExtraPrayers(); },
                                 .excludeSemantics = true,
                                 .child = ui::GestureDetector({.onTap = [this] { toggleExtraPrayers(); },
                                                               .behavior = ui::HitTestBehavior::opaque,
                                                               .child = pill,
                                                               .key = ui::Key("extra_prayers_toggle")})})})});
}

// The content of one day page: a spinner until the screen is ready, then the rows, or a single
// line of text if the times cannot be had.
ui::WidgetPtr PrayerScreenState::buildDayPageContent(ui::BuildContext& context, int page) {
  auto* l10n = AppLocalizations::of(context);
  ui::WidgetPtr content;
  if (!isReady_) {
    content = ui::Center({.child = ui::SizedBox({.width = 24.0, .height = 24.0,
                                                 .child = ui::CircularProgressIndicator({.strokeWidth = 2})})});
  } else {
    PrayerListLayout l = layout();
    ui::WidgetList rows;
    // The try block spans the whole loop, so a failure in one row replaces the complete list with
    // the message. A list with some rows missing does not appear.
    try {
      for (int i = 0; i < l.rowCount(); ++i)
        rows.push_back(i == l.toggleIndex() ? buildToggleRow(context) : buildRow(context, page, i));
      content = ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min});
    } catch (const std::exception& e) {
      // No times for this place: the day says so instead of a list.
      ZandrelLogger::error(std::string("[PrayerScreen] prayer times unavailable: ") + e.what());
      content = ui::Center({.child = ui::Text(l10n->prayerNamesUnavailable(),
                                              {.style = ui::TextStyle{.color = ZandrelColor::navy}})});
    }
  }
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(u(20), 0),
                      .child = ui::Align({.alignment = ui::Alignment::topCenter(), .child = content})});
}

// Gives the day pager a fixed height, since it sits in a scrolling column. With mosque sources
// available, swiping between days is switched off, because sideways swipes then belong to the
// source pager; the arrows and the calendar still change the day.
ui::WidgetPtr PrayerScreenState::buildPrayerTimesList(ui::BuildContext& context) {
  double height = listSlotCount() * (prayerSlotHeight(context) + 14);
  return ui::SizedBox(
      {.height = height,
       .child = PrayerDayPager({.controller = pagers_.dayPagerController,
                                .page = pagers_.dayPageIndex,
                                .onPageChanged = [this](int p) { setState([&] { pagers_.dayPageIndex = p; }); },
                                .itemBuilder = [this](ui::BuildContext& c, int p) { return buildDayPageContent(c, p); },
                                .swipeEnabled = !isMasjidFeatureEnabled(),
                                .key = ui::Key("prayers_day_pager")})});
}

// --- the header rows ---

ui::WidgetPtr PrayerScreenState::buildTodayWidget(ui::BuildContext& context) {
  const PrayerThemeSnapshot& theme = sky_.frame.current;
  // The text colours of the frame are used by position: 0 for the rows, 1 for the countdown, 2 for
  // the Gregorian date, 3 for the Hijri date, 4 for the day arrows, 5 and 6 for the today label
  // and its border. Code that fills this list has to keep to that order.
  const auto& colors = sky_.frame.text;
  auto* l10n = AppLocalizations::of(context);
  auto& m = *services_->mosques;
  std::optional<std::string> chipName;
  // The first match wins. The last branch covers a saved mosque whose full data is not there yet
  // and shows its stored name. On the location page none applies, and the widget gets no name.
  if (isNearbyIntroShowing()) {
    chipName = l10n->masjidNearbyIntroChip();
  } else if (isOnStackWelcomePage()) {
    chipName = l10n->masjidStackIntroChip();
  } else if (auto shown = displayedMasjid()) {
    chipName = shown->displayName();
  } else if (isMasjidFeatureEnabled() && m.activeSourceIndex() >= 1) {
    chipName = m.savedName(m.activeSourceIndex());
  }
  std::function<void()> sources;
  if (isMasjidFeatureEnabled()) {
    sources = [this] {
      if (pagers_.discoveryHints.markListDotSeen()) setState([] {});
      // On the nearby page with results, the tap opens the list of those results. Everywhere else,
      // and while there are no results, it opens the choice of timetables.
      if (isOnNearbyPage() && !services_->mosques->nearbyResults().empty() && services_->openNearbyMosques) {
        const PrayerThemeSnapshot& now = sky_.frame.current;
        spawn(services_->openNearbyMosques(this->context(), now.isNight && !now.showFajrTheme), "nearby mosques");
        return;
      }
      if (services_->openPrayerTimetables) spawn(services_->openPrayerTimetables(this->context(), false), "prayer sources");
    };
  }
  return TodayWidget({.borderColor = colors[6],
                      .pageIndex = pagers_.dayPageIndex,
                      .isNightTheme = theme.isNight,
                      .masjidName = chipName,
                      .onTap = [this] { jumpToDayPage(today()); },
                      .maxLabelWidth = ui::MediaQuery::sizeOf(context).width - u(160),
                      .colorOverride = colors[5],
                      .isLiveMasjid = isOnNearbyPage(),
                      .isSearchingMasjid = isNearbySearching(),
                      .onTapOnToday = sources,
                      .showDiscoveryDot = isMasjidFeatureEnabled() && !isOnNearbyPage() && pagers_.discoveryHints.showListDot(),
                      .tapTargetAlignment = ui::Alignment::bottomCenter()});
}

ui::WidgetPtr PrayerScreenState::buildDateToggleWidget(ui::BuildContext& context) {
  auto* l10n = AppLocalizations::of(context);
  const PrayerThemeSnapshot& theme = sky_.frame.current;
  const auto& colors = sky_.frame.text;
  bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  bool tablet = Device::get().isLargeScreen;
  // Makes the arrow for one direction. Worked through for the previous day: left to right gives
  // true != false, the left arrow; right to left gives true != true, the right arrow. Only the
  // picture changes; the previous day remains a step of -1.
  auto arrow = [&](bool previous) {
    // The previous day sits at the reading start and points back; the row mirrors in RTL.
    std::string asset = (previous != rtl) ? "left_arrow.svg" : "right_arrow.svg";
    int delta = previous ? -1 : 1;
    return ui::Semantics(
        {.label = previous ? l10n->accessibilityPreviousDay() : l10n->accessibilityNextDay(),
         .button = true,
         .onTap = [this, delta] { shiftDayPage(delta); },
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = [this, delta] { shiftDayPage(delta); },
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::ConstrainedBox(
                  {.constraints = ui::BoxConstraints{.minWidth = u(44), .minHeight = u(44)},
                   .child = ui::Center({.widthFactor = 1.0, .heightFactor = 1.0,
                                        .child = DateToggleIcon({.isNightTheme = theme.isNight, .asset = asset,
                                                                 .followsFajrTheme = true,
                                                                 .colorOverride = colors[4]})})}),
              .key = ui::Key(previous ? "previous_day" : "next_day")})});
  };
  auto choose = [this] {
    if (pagers_.discoveryHints.markCalendarSeen()) setState([] {});
    spawn(onDatePressed(), "calendar");
  };
  // The moon indicator receives a callback in either case. With the explainer switched off, or
  // with no hook to open it, the callback does nothing.
  std::function<void()> explainer;
  if (FeatureFlagManager::isEnabled(FeatureFlag::hijriExplainerModal) && services_->openHijriExplainer)
    explainer = [this] { spawn(services_->openHijriExplainer(this->context()), "Hijri explainer"); };
  else
    explainer = [] {};
  // A displayed mosque dates the row by its own calendar, its moon by its own sunset.
  std::optional<MasjidSummary> mosque = displayedMasjid();
  std::optional<core::DateTime> mosqueDate;
  std::optional<bool> mosqueAfterSunset;
  std::optional<bool> mosqueNight;
  if (mosque) {
    // The date, the sunset and the night are all worked out from the mosque's zone and
    // coordinates. The device's zone could put the row on another day than the timetable below it.
    mosqueDate = MasjidLocalClock::dateAtOffset(*mosque, int(pagers_.dayPageIndex - today()));
    std::string zone = MasjidLocalClock::zoneOf(*mosque).name();
    mosqueAfterSunset = SolarDayNight::isAfterSunsetAt(zone, mosque->lat, mosque->lng);
    mosqueNight = SolarDayNight::isNightAt(theme.isNight, mosque->lat, mosque->lng, std::nullopt, zone);
  }
  // The location page's date is its prayer day's (PrayerFrameDays::prayerDayShift), the Hijri
  // line's too: from tomorrow's Fajr begun before midnight it is tomorrow's own Hijri day, the
  // indicator the day after's.
  std::optional<core::DateTime> pageDate = mosqueDate;
  if (!mosque) {
    try {
      // A shift of 0 leaves pageDate empty, and the date widgets then get the page index alone.
      // With a shift of 1, today's page is dated like the page after it.
      if (const int64_t days = frameDays()->prayerDayShift().inDays())
        pageDate = calendarDateForPage(pagers_.dayPageIndex + days, core::DateTime::now(), today());
    } catch (const std::exception&) {
      // No times without a place: the calendar's date.
    }
  }
  ui::WidgetPtr gregorian = ui::ExcludeSemantics(
      {.child = ui::FittedBox(
           {.fit = ui::BoxFit::scaleDown,
            .child = DiscoveryDotBeside({.shown = pagers_.discoveryHints.showCalendarDot(), .color = colors[2],
                                         .child = CurrentDateWidget({.pageIndex = pagers_.dayPageIndex, .isNightTheme = theme.isNight,
                                                                     .isTablet = tablet, .followsFajrTheme = true,
                                                                     .colorOverride = colors[2], .date = pageDate}),
                                         .size = u(8), .gap = u(6), .key = ui::Key("calendarDiscoveryDot")})})});
  // During a transition the moon waits hidden, in the target's look.
  bool moonNight = sky_.frame.transitioning ? sky_.frame.to.isNight : mosqueNight.value_or(theme.isNight);
  // Outside a transition the two moon controllers decide. They rest at 1 when nothing has moved,
  // and stay at 0 from the end of a transition until the slide starts half a second later, so the
  // moon does not flash up in between.
  double moonOpacity = sky_.frame.transitioning ? 0.0 : sky_.moonFadeController->value();
  double moonReveal = sky_.frame.transitioning ? 0.0 : sky_.moonSlideController->value();
  ui::WidgetPtr hijri = HijriDateWidget({.pageIndex = pagers_.dayPageIndex,
                                         .isNightTheme = moonNight,
                                         .isTablet = tablet,
                                         .followsFajrTheme = true,
                                         .showYear = true,
                                         .showTomorrowIndicator = true,
                                         .showDayPair = true,
                                         .onIndicatorTap = explainer,
                                         .textColor = colors[3],
                                         .date = pageDate,
                                         .isIslamicNight = mosqueAfterSunset,
                                         .indicatorOpacity = moonOpacity,
                                         .indicatorReveal = moonReveal});
  ui::WidgetPtr dates = ui::Semantics(
      {.label = l10n->accessibilityChooseDate(), .button = true, .onTap = choose,
       .child = ui::GestureDetector(
           {.onTap = choose,
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::ConstrainedBox(
                {.constraints = ui::BoxConstraints{.minWidth = u(250), .maxWidth = u(250), .minHeight = u(50)},
                 .child = ui::Column({.children = {gregorian, hijri},
                                      .mainAxisAlignment = ui::MainAxisAlignment::center,
                                      .mainAxisSize = ui::MainAxisSize::min})}),
            .key = ui::Key("choose_date")})});
  return ui::Row({.children = {arrow(true), dates, arrow(false)},
                  .mainAxisAlignment = ui::MainAxisAlignment::center});
}

// The rows above the list, shared by the location page and the mosque pages, so that the headers
// stay in line while the source pager moves. The banners are appended in a fixed order, and the
// heights reserved for them are in calculateMainContentHeight.
ui::WidgetList PrayerScreenState::mainColumnChildren(ui::BuildContext& context) {
  const PrayerThemeSnapshot& theme = sky_.frame.current;
  ui::WidgetList rows{buildTodayWidget(context), ui::SizedBox({.height = u(20)}), buildDateToggleWidget(context),
                      ui::SizedBox({.height = u(10)})};
  if (banners_.showPartnerBanner.value_or(false)) {
    rows.push_back(ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(u(20), u(4)),
         .child = MtnBannerAlt({.showCloseButton = true, .placement = "prayer", .onClose = [this] {
                                  setState([&] { banners_.showPartnerBanner = false; });
                                  // The banner recorded its dismissal; the screen records it again.
                                  if (auto* share = ui::maybeRead<ShareManager>(this->context())) share->dismissBanner("prayer");
                                }})}));
  }
  if (banners_.showPartnerBanner == false && services_->setupBanner && services_->setupBannerDue &&
      services_->setupBannerDue()) {
    auto alive = lifetime();
    // The card can call back after the screen has gone, so the closure carries the lifetime token.
    // The rebuild asks setupBannerDue again and drops the card if it is no longer due.
    auto recheck = [this, alive] {
      if (!alive.expired() && mounted()) setState([] {});
    };
    if (auto card = services_->setupBanner(context, theme.isNight, recheck))
      rows.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(u(20), u(5)), .child = card}));
  }
  if (services_->moonBanner) {
    // The day offset and the evening flag are handed on from the very check that found the banner
    // due, so the banner cannot be built with other values.
    if (auto due = moonBannerDue()) {
      auto alive = lifetime();
      auto redraw = [this, alive] {
        if (!alive.expired() && mounted()) setState([] {});
      };
      if (auto card = services_->moonBanner(context, due->first, due->second, redraw)) rows.push_back(card);
    }
  }
  return rows;
}

// The upper part of the location page: the current prayer's name, with the countdown and the birds
// beneath it.
ui::WidgetPtr PrayerScreenState::buildCountdownWidgets(ui::BuildContext&) {
  const PrayerThemeSnapshot& theme = sky_.frame.current;
  bool tablet = Device::get().isLargeScreen;
  bool weatherOn = this->weatherOn();
  ui::WidgetList row{PrayerPageCountdown({.isNight = theme.isNight && !theme.showFajrTheme,
                                          .fajrTheme = theme.showFajrTheme,
                                          .textColor = sky_.frame.text[1],
                                          .containerColor = sky_.frame.countdownTint})};
  // The birds of the look shown; during a transition the old ones fade out and the new ones in.
  auto birds = [&](const PrayerThemeSnapshot& s, double opacity) -> ui::WidgetPtr {
    // A null result means no birds, and the caller leaves them out of the stack. If neither look
    // has any, the row has no entry for them, and no empty padding remains.
    if (!birdsShownFor(s, weatherOn) || opacity <= 0) return nullptr;
    ui::WidgetPtr image = ImageAssetWidget({.assetName = "birds.png", .height = u(15)});
    if (opacity >= 1) return image;
    return ui::Opacity({.opacity = opacity, .child = image});
  };
  ui::WidgetList flock;
  if (sky_.frame.transitioning) {
    if (auto b = birds(sky_.frame.from, sky_.frame.values.exitOpacity)) flock.push_back(b);
    if (auto b = birds(sky_.frame.to, sky_.frame.values.enterOpacity)) flock.push_back(b);
  } else if (auto b = birds(theme, 1)) {
    flock.push_back(b);
  }
  if (!flock.empty())
    row.push_back(ui::Padding({.padding = ui::EdgeInsetsDirectional::only(u(8), 5),
                               .child = flock.size() == 1 ? flock[0] : ui::Stack({.children = std::move(flock)})}));
  return ui::Padding(
      {.padding = ui::EdgeInsetsDirectional::only(u(27), u(14)),
       .child = ui::Column({.children = {ui::Padding({.padding = ui::EdgeInsetsDirectional::only(u(7)),
                                                      .child = CurrentPrayerTextWidget({.isTablet = tablet, .color = sky_.frame.text[0]})}),
                                         ui::SizedBox({.height = u(2)}),
                                         ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min,
                                                  .crossAxisAlignment = ui::CrossAxisAlignment::start})},
                            .mainAxisSize = ui::MainAxisSize::min,
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

ui::WidgetPtr PrayerScreenState::buildBody(ui::BuildContext& context, double availableHeight) {
  auto size = ui::MediaQuery::sizeOf(context);
  auto pad = ui::MediaQuery::paddingOf(context);
  double safeHeight = SizeConfig::safeHeight > 0 ? SizeConfig::safeHeight : size.height - pad.top - pad.bottom;
  // The upper 36 percent of the safe height belongs to the countdown and the curve, and the
  // content is added below it. A safe height of 800 and content of 578 give 288 + 578 = 866, which
  // is taller than the screen and therefore scrolls.
  double mainHeight = 0.36 * safeHeight + calculateMainContentHeight(context);
  ui::WidgetList column = mainColumnChildren(context);
  column.push_back(buildPrayerTimesList(context));
  ui::WidgetPtr location = ui::SizedBox(
      {.height = mainHeight,
       .child = ui::Stack({.children = {ui::Positioned({.left = 0.0, .top = 0.0, .right = 0.0,
                                                        .child = ui::SafeArea({.bottom = false, .child = buildCountdownWidgets(context)})}),
                                        buildCurveWidgets(context),
                                        ui::SafeArea({.child = ui::Padding(
                                                          {.padding = ui::EdgeInsets::only(0, 0, 0, u(extraPrayersExpanded_ ? 15 : 10)),
                                                           .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                                               .child = ui::Column({.children = std::move(column),
                                                                                                    .mainAxisAlignment = ui::MainAxisAlignment::end,
                                                                                                    .mainAxisSize = ui::MainAxisSize::min})})})})}})});
  // The room kept free for the navigation bar. The bottom inset is subtracted because the safe
  // area already accounts for it: a bar of 90 with an inset of 20 leaves 90 - 20 - 11 = 59. The
  // lower limit of 0 covers a bar that is smaller than these deductions.
  double navReserve = std::max(0.0, bottomNavBarHeight() - pad.bottom - 11);
  // The no-location notice stands over the top of the page, one or two lines tall by language:
  // the content starts below it (a fixed 24-unit inset for the title left the title under it).
  double notice = isManualLocation() ? NoLocationPermissionHeaderWidget::footprint(context) : 0;
  if (notice > 0) location = ui::Padding({.padding = ui::EdgeInsets::only(0, notice), .child = location});
  ui::WidgetPtr content = ui::Align({.alignment = ui::Alignment::topCenter(), .child = location});
  if (isMasjidFeatureEnabled()) {
    double extra = u(extraPrayersExpanded_ ? 15 : 10);
    // How much of the content lies below the part visible above the navigation bar before any
    // scrolling. Content of 866 with an extra of 10, an inset of 20, a height of 800 and a bar of
    // 90 gives 866 - 30 - 710 = 126. With an unbounded height nothing can be said, and 0 is used.
    double mapHeight = std::isfinite(availableHeight)
                           ? std::max(0.0, mainHeight - extra - pad.bottom - (availableHeight - bottomNavBarHeight()))
                           : 0.0;
    content = buildSourcePager(context, content, sky_.frame.text[0],
                               {.mainHeight = mainHeight, .navReserve = navReserve, .bottomPadding = extra + navReserve,
                                .mapHeight = mapHeight});
  }
  return ui::SizedBox({.height = mainHeight + notice + navReserve, .child = content});
}

// Builds the screen's layers from back to front. The order at the top matters: the sources are
// settled first, then a look is made sure of, then sky_.frame is computed. The builders further
// down read that frame, so they must not run before it is set.
ui::WidgetPtr PrayerScreenState::buildContent(ui::BuildContext& context) {
  auto* l10n = AppLocalizations::of(context);
  if (notificationManager_) banners_.systemNotificationsGranted = notificationManager_->systemNotificationsEnabled();
  normalizeSources();
  if (!sky_.currentTheme) sky_.currentTheme = createThemeSnapshot(sky_.isNightNotifier->value());
  sky_.frame = PrayerThemeFrame::make(*sky_.currentTheme, sky_.themeFrom, sky_.themeTo, sky_.themeTransitionController->value());
  const PrayerThemeSnapshot theme = sky_.frame.current;
  bool night = theme.isNight;
  ui::Color background = sky_.frame.background;
  syncGlows(theme);
  if (doNotDisturb_)
    return ui::GestureDetector({.onTap = [this] { endDoNotDisturb(); }, .behavior = ui::HitTestBehavior::opaque,
                                .child = DoNotDisturb(), .key = ui::Key("do_not_disturb")});
  auto size = ui::MediaQuery::sizeOf(context);
  bool weatherOn = this->weatherOn();
  bool mosquePage = isOnMosquePage();
  bool fajr = theme.showFajrTheme;
  ui::WidgetList layers;
  // 1. The backdrop, 1.5 screens tall, moving up with the scroll: the source look's gradient
  // fading under the target's.
  auto offset = scrollOffset_;
  struct Layer {
    ui::LinearGradient gradient;
    double opacity;
  };
  // Outside a transition there is a single gradient at full opacity. During one the two opacities
  // add up to 1: at a background value of 0.3 the old look stands at 0.7 and the new one at 0.3.
  std::vector<Layer> gradients{{PrayerThemePalette::gradient(sky_.frame.from, weatherOn),
                                sky_.frame.transitioning ? 1 - sky_.frame.values.background : 1.0}};
  if (sky_.frame.transitioning) gradients.push_back({PrayerThemePalette::gradient(sky_.frame.to, weatherOn), sky_.frame.values.background});
  // Listens to the scroll offset by itself, so scrolling rebuilds this layer without rebuilding
  // the screen. The gradients and the size are captured by copy. An offset of 120 places the
  // backdrop 120 units above the top edge.
  layers.push_back(ui::ValueListenableBuilder<double>(
      {.valueListenable = offset.get(),
       .builder = [gradients, size](ui::BuildContext&, const double& v, const ui::WidgetPtr&) -> ui::WidgetPtr {
         ui::WidgetList boxes;
         for (const auto& g : gradients) {
           ui::WidgetPtr box = ui::DecoratedBox({.decoration = ui::BoxDecoration{.gradient = g.gradient}});
           // A fully opaque layer is used directly, without an opacity widget around it that would
           // have no effect.
           boxes.push_back(g.opacity >= 1 ? box : ui::WidgetPtr(ui::Opacity({.opacity = g.opacity, .child = box})));
         }
         return ui::Positioned({.left = 0.0, .top = -v, .right = 0.0, .height = size.height * 1.5,
                                .child = ui::Stack({.children = std::move(boxes), .fit = ui::StackFit::expand})});
       }}));
  // 2. The sky, moving with the source pager.
  layers.push_back(slidingSky(buildSkyLayer()));
  // 3. The scroll area.
  std::optional<std::string> searching;
  // The text appears in the case where a pull leads to a search in onRefresh: on the nearby page
  // with automatic location.
  if (isOnNearbyPage() && !isManualLocation()) searching = l10n->masjidNearbySearching();
  double top = ui::MediaQuery::paddingOf(context).top;
  layers.push_back(ui::PullToRefresh(
      {.controller = refreshController_,
       .header = [night, searching, mosquePage, fajr](ui::BuildContext&, ui::RefreshStatus s) -> ui::WidgetPtr {
         return CustomRefreshHeader({.isNight = night, .refreshingText = searching, .isOnMosquePage = mosquePage,
                                     .fajrTheme = fajr, .status = s});
       },
       .headerHeight = top + CustomRefreshHeader::kHeight,
       .completeDuration = core::Duration::milliseconds(CustomRefreshHeader::kCompletedMilliseconds),
       .onRefresh = [this] { spawn(onRefresh(), "pull to refresh"); },
       .child = ui::NotificationListener<ui::ScrollUpdateNotification>(
           {.onNotification = [this](ui::ScrollUpdateNotification& n) {
              // Inner scroll areas, such as a mosque's timetable and the sideways source pager,
              // send their notifications through here as well. Only the outermost vertical one may
              // move the backdrop and the collapsing bar.
              if (n.depth == 0 && n.metrics.axis() == ui::Axis::vertical) {
                // The bouncing scroll physics gives negative positions while the page is pulled
                // down. Limiting them to 0 keeps the backdrop from leaving a gap at the top.
                double v = std::max(0.0, n.metrics.pixels());
                if (v != scrollOffset_->value()) scrollOffset_->setValue(v);
              }
              // Returning false lets the notification travel on, so widgets further up can still
              // react to the same scroll.
              return false;
            },
            .child = ui::LayoutBuilder([this](ui::BuildContext& c, const ui::BoxConstraints& box) -> ui::WidgetPtr {
              // The always-scrollable physics lets the page be pulled to refresh even when the
              // content is shorter than the screen. The height from the layout box is passed on
              // because buildBody needs it to tell how much of the page is out of sight.
              return ui::SingleChildScrollView(
                  {.controller = scrollController_.get(),
                   .physics = std::make_shared<ui::BouncingScrollPhysics>(std::make_shared<ui::AlwaysScrollableScrollPhysics>()),
                   .child = buildBody(c, box.maxHeight)});
            })}),
       .key = ui::Key("prayers_scroll")}));
  // 4. The do-not-disturb corner.
  if (!mosquePage)
    layers.push_back(ui::Positioned({.top = 0.0, .right = 0.0, .width = u(200), .height = u(200),
                                     .child = ui::GestureDetector({.onTap = [this] { showDoNotDisturb(); },
                                                                   .behavior = ui::HitTestBehavior::translucent,
                                                                   .excludeFromSemantics = true,
                                                                   .key = ui::Key("do_not_disturb_corner")})}));
  // 5. The no-location notice.
  if (isManualLocation())
    layers.push_back(ui::Align({.alignment = ui::Alignment::topCenter(),
                                .child = ui::SafeArea({.bottom = false,
                                                       .child = NoLocationPermissionHeaderWidget(
                                                           {.isNight = theme.isNight && !theme.showFajrTheme,
                                                            .onTap = [this] {
                                                              // Tested again at the tap, because the place may
                                                              // have become automatic since the notice was built.
                                                              if (!isManualLocation()) return;
                                                              setState([] {});
                                                              ui::BuildContext& c = this->context();
                                                              auto* l = AppLocalizations::of(c);
                                                              auto opening = services_->openNoPermissionSheet
                                                                                 ? services_->openNoPermissionSheet(c)
                                                                                 : plainSheet(c, l->settingsLocationOffNotice());
                                                              // Waits until the sheet is closed and then redraws,
                                                              // so the notice goes away if the user has changed
                                                              // the setting. The screen and its token come in as
                                                              // parameters, because the coroutine outlives this
                                                              // lambda object.
                                                              auto after = [](runtime::Future<void> f, PrayerScreenState* s,
                                                                              std::weak_ptr<void> alive) -> runtime::Future<void> {
                                                                co_await f;
                                                                if (!alive.expired() && s->mounted()) s->setState([] {});
                                                              };
                                                              spawn(after(std::move(opening), this, lifetime()), "location sheet");
                                                            }})})}));
  // 6. The frosted strip once scrolled.
  layers.push_back(CollapsibleAppBar(scrollOffset_));
  return ui::ColoredBox({.color = background, .child = ui::Stack({.children = std::move(layers)})});
}

ui::WidgetPtr PrayerScreenState::build(ui::BuildContext& context) {
  // The watch calls are made for their effect, not their result: they rebuild this screen when one
  // of the managers changes. The notification manager is watched only if initState or a later
  // dependency change found one.
  if (notificationManager_) ui::watch<NotificationManager>(context);
  ui::maybeWatch<DateTimeManager>(context);
  ui::maybeWatch<BannerStateManager>(context);
  ui::maybeWatch<PrayerScreenMosques>(context);
  auto& m = *services_->mosques;
  core::Json props = prayerScreenshotProperties({.mosqueAccessActive = m.isActive(),
                                                 .onNearbyPage = isOnNearbyPage(),
                                                 .onStackWelcomePage = isOnStackWelcomePage(),
                                                 .activeSourceIndex = m.activeSourceIndex(),
                                                 .layout = sourceLayout()});
  std::map<std::string, std::string> labels;
  // String values are taken as they are, because dumping them would put quotation marks around the
  // text. Other values become their JSON text, so a number 2 gives "2".
  for (auto& [k, v] : props.items()) labels[k] = v.is_string() ? v.get<std::string>() : v.dump();
  auto night = sky_.isNightNotifier;
  return ScreenshotScope({.labels = labels,
                          .active = true,
                          .child = ui::ValueListenableBuilder<bool>(
                              {.valueListenable = night.get(),
                               .builder = [this](ui::BuildContext&, const bool&, const ui::WidgetPtr&) {
                                 // Rebuilds the content on each step of the theme and moon
                                 // animations. The frame and the moon's opacity are computed from
                                 // the controllers' values at build time, so without this an
                                 // animation would run unseen.
                                 return ui::AnimatedBuilder({.listenable = ui::Listenable::merge(
                                                                 {ui::Listenable(sky_.themeTransitionController),
                                                                  ui::Listenable(sky_.moonSlideController),
                                                                  ui::Listenable(sky_.moonFadeController)}),
                                                             .builder = [this](ui::BuildContext& cc, const ui::WidgetPtr&) {
                                                               return buildContent(cc);
                                                             }});
                               }})});
}

// --- teardown ---

void PrayerScreenState::deactivate() { removeGlows(); }

// Undoes what initState and didChangeDependencies set up: the overlay glows, the timers, the
// observers and listeners, and lastly the animation controllers. The flags and null tests are
// there because some parts, such as the weather controller, exist only in certain cases.
void PrayerScreenState::dispose() {
  removeGlows();
  clock_.tick.cancel();
  sky_.weatherDebounceTimer.cancel();
  // The notifier belongs to the services and not to this screen, so it may have been disposed of
  // before the screen. Its listener is removed only while it is still alive.
  if (services_ && services_->additionalTimes && !services_->additionalTimes->isDisposed())
    services_->additionalTimes->removeListener(additionalTimesListener_);
  ui::Binding::instance().removeObserver(this);
  // The binding was given a raw pointer to the handler. It has to be taken out before the reset on
  // the next line destroys the object, or the binding would keep a dangling pointer.
  if (lifecycleHandler_) ui::Binding::instance().removeObserver(lifecycleHandler_.get());
  lifecycleHandler_.reset();
  prayerTabRetapped().removeListener(retapListener_);
  // Removed only if it was really added and the manager still exists. An exception is caught and
  // logged so that the rest of the teardown is still carried out.
  if (sky_.weatherListenerAdded && !prayerTimeManager_->isDisposed()) {
    try {
      prayerTimeManager_->removeListener(sky_.weatherListener);
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Error removing weather listener: ") + e.what());
    }
  }
  if (sky_.themeListenerAdded && !prayerTimeManager_->isDisposed()) {
    try {
      prayerTimeManager_->removeListener(sky_.themeListener);
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Error removing theme listener: ") + e.what());
    }
  }
  // The listeners come off before the controller is disposed of, so nothing can call back into a
  // screen that is being taken down. The theme controller below is handled in the same order.
  if (sky_.moonSlideController) {
    sky_.moonSlideController->removeStatusListener(sky_.moonSlideStatusListener);
    sky_.moonSlideController->dispose();
  }
  if (sky_.moonFadeController) sky_.moonFadeController->dispose();
  if (sky_.weatherTransitionController) {
    sky_.weatherTransitionController->removeStatusListener(sky_.weatherStatusListener);
    sky_.weatherTransitionController->dispose();
  }
  if (sky_.themeTransitionController) {
    sky_.themeTransitionController->removeStatusListener(sky_.themeStatusListener);
    sky_.themeTransitionController->removeListener(sky_.themeValueListener);
    sky_.themeTransitionController->dispose();
  }
}

}  // namespace tessarin
