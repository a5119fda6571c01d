#pragma once
// The prayers screen's state: the hub the list, the pagers, the header and the countdown read.
// Declared here so that tests can look at it; the screen's own code is prayer_screen.cpp.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/date_time.h"
#include "runtime/change_notifier.h"
#include "runtime/timer.h"
#include "tessarin/screens/prayers_screen/mosque_discovery_hints.h"
#include "tessarin/screens/prayers_screen/prayer_day_pager.h"
#include "tessarin/screens/prayers_screen/prayer_list_layout.h"
#include "tessarin/screens/prayers_screen/prayer_screen.h"
#include "tessarin/screens/prayers_screen/prayer_screen_navigation.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/screens/prayers_screen/prayer_screen_tick.h"
#include "tessarin/screens/prayers_screen/prayer_theme.h"
#include "tessarin/screens/prayers_screen/weather_refresh_queue.h"
#include "tessarin/services/weather/weather_condition.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/controls/pull_to_refresh.h"
#include "ui/widgets/overlay.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {

class PrayerTimeManager;
class PrayerFrameDays;
class NotificationManager;
class ThemeManager;

// One swipe glow kept in the screen's overlay: its entry while shown, its colour and strength.
struct OverlayGlow {
  ui::OverlayEntryPtr entry{};
  ui::Color color = ZandrelColor::peach;
  double intensity = 1;
  bool shown() const { return entry != nullptr; }
  void remove() {
    if (entry) entry->remove();
    entry.reset();
  }
};

// The screen's state by concern; the state class below holds one of each and runs them.

// The one-second tick the countdown, the current prayer and the look follow.
struct PrayerScreenClock {
  runtime::Timer tick;
  PrayerScreenTick tickState;
};

// The day pager and the source pager (home, nearby mosques, the stack welcome) with their swipe
// glows and the discovery hints.
struct PrayerScreenPagers {
  int dayPageIndex = 0;
  std::shared_ptr<PrayerDayPagerController> dayPagerController;
  std::unique_ptr<ui::PageController> sourcePageController;
  MosqueDiscoveryHints discoveryHints;
  OverlayGlow nearbyGlow, stackGlow;
  std::optional<std::string> pendingNearbyEntryPoint, pendingStackWelcomeEntryPoint;
  bool isOnStackWelcome = false;
  int64_t stackWelcomeSelectionMark = 0;
  bool isProgrammaticSlide = false;
  std::optional<int64_t> sourcePagerEpoch;  // the access epoch the source pager was built with
};

// What the banners of the main column decide on.
struct PrayerScreenBanners {
  bool systemNotificationsGranted = false;
  std::optional<bool> showPartnerBanner;
};

// The sky: the day or night look with its transitions and the moon, and the weather over it.
struct PrayerScreenSky {
  std::optional<PrayerThemeSnapshot> currentTheme, themeFrom, themeTo, pendingTheme;
  std::shared_ptr<ui::AnimationController> themeTransitionController;
  // Between the open and the catch-up's request the tick leaves the look to the catch-up.
  bool catchUpWaiting = false;
  // The look of the frame being built (set at the top of each build of the content).
  PrayerThemeFrame frame{};
  std::shared_ptr<runtime::ValueNotifier<bool>> isNightNotifier;
  std::shared_ptr<ui::AnimationController> moonSlideController, moonFadeController;
  WeatherCondition weatherCondition = WeatherCondition::clear;
  std::optional<WeatherCondition> displayedWeather, weatherFrom, weatherTo;
  std::shared_ptr<ui::AnimationController> weatherTransitionController;
  std::shared_ptr<WeatherRefreshQueue> weatherRefreshQueue = WeatherRefreshQueue::create();
  runtime::Timer weatherDebounceTimer;
  bool weatherListenerAdded = false, themeListenerAdded = false;
  runtime::ChangeNotifier::ListenerId weatherListener = 0, themeListener = 0, moonSlideStatusListener = 0,
                                      themeStatusListener = 0, themeValueListener = 0, weatherStatusListener = 0;
};

class PrayerScreenState : public ui::State<PrayerScreen>, public ui::WidgetsBindingObserver {
 public:
  PrayerScreenState();
  ~PrayerScreenState() override;

  void initState() override;
  void didChangeDependencies() override;
  void didChangeAppLifecycleState(ui::AppLifecycleState state) override;
  void deactivate() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // What tests look at.
  int dayPageIndex() const { return pagers_.dayPageIndex; }
  bool isReady() const { return isReady_; }
  bool extraPrayersExpanded() const { return extraPrayersExpanded_; }
  bool doNotDisturb() const { return doNotDisturb_; }
  int mapRefreshToken() const { return mapRefreshToken_; }
  bool systemNotificationsGranted() const { return banners_.systemNotificationsGranted; }
  std::optional<bool> showPartnerBanner() const { return banners_.showPartnerBanner; }
  const std::optional<PrayerThemeSnapshot>& currentTheme() const { return sky_.currentTheme; }
  const std::optional<PrayerThemeSnapshot>& themeFrom() const { return sky_.themeFrom; }
  const std::optional<PrayerThemeSnapshot>& themeTo() const { return sky_.themeTo; }
  const std::optional<PrayerThemeSnapshot>& pendingTheme() const { return sky_.pendingTheme; }
  bool isThemeTransitioning() const { return sky_.themeFrom && sky_.themeTo; }
  // The four values of the running transition (the resting values outside one).
  ThemeTransitionValues themeTransitionValues() const;
  double moonSlide() const { return sky_.moonSlideController->value(); }
  double moonFade() const { return sky_.moonFadeController->value(); }
  ui::RefreshController& refreshController() { return *refreshController_; }
  PrayerScreenServices& services() { return *services_; }
  bool isNightShown() const;
  const OverlayGlow& nearbyGlow() const { return pagers_.nearbyGlow; }
  const OverlayGlow& stackGlow() const { return pagers_.stackGlow; }
  WeatherCondition weatherCondition() const { return sky_.weatherCondition; }
  const std::optional<WeatherCondition>& displayedWeather() const { return sky_.displayedWeather; }
  const std::optional<WeatherCondition>& weatherFrom() const { return sky_.weatherFrom; }
  const std::optional<WeatherCondition>& weatherTo() const { return sky_.weatherTo; }
  double weatherTransitionValue() const { return sky_.weatherTransitionController->value(); }
  WeatherRefreshQueue& weatherRefreshQueue() { return *sky_.weatherRefreshQueue; }

  // The operations the screen's controls run (public for the tests' direct drives).
  runtime::Future<void> onRefresh();
  runtime::Future<void> onDatePressed();
  void jumpToSelectedDate(const core::DateTime& date, std::optional<core::DateTime> mosqueToday);
  void jumpToDayPage(int page);
  void shiftDayPage(int delta);
  void showDoNotDisturb();
  void endDoNotDisturb();
  void toggleExtraPrayers();

 private:
  friend class PrayerScreenTestPeer;

  // Start-up and lifecycle.
  void asyncInInit();
  void onTick();
  void updateLocation();
  runtime::Future<void> checkSystemNotificationPermissions();
  runtime::Future<void> checkBannerVisibility();
  runtime::Future<void> onResume();
  void onSuspend();
  runtime::Future<void> handleLocationPermissions();
  runtime::Future<void> initLocationPermissions();
  runtime::Future<void> resetAndScheduleNotifications();
  runtime::Future<void> afterLocationRefreshed();
  void onPrayerTimeManagerChanged();
  void onPrayerThemeChanged();
  void onAdditionalTimesNavigationRequested();
  void expandAndScrollToAdditionalTimes();
  void scrollToBottomLater();
  void returnToLocationPage();
  bool isManualLocation() const;

  // The theme.
  bool computeIsNight() const;
  PrayerThemeSnapshot createThemeSnapshot(bool night) const;
  // Asks for a look: an immediate switch with the transitions off; else a transition queued for
  // the next frame, a silent update of the current snapshot, or nothing.
  void maybeStartThemeTransition(const PrayerThemeSnapshot& s);
  void startPendingThemeTransition();
  void onThemeTransitionStatus(ui::AnimationStatus status);
  void initCatchUpTransition();
  void syncNavBarColors();

  // The weather (prayer_screen_weather.cpp).
  bool weatherOn() const;
  void initWeather();
  void setupWeatherListener();
  void requestWeatherRefresh();
  runtime::Future<void> tryFetchWeatherData();
  runtime::Future<void> fetchWeatherForGeneration(WeatherRefreshGeneration g, WeatherRefreshQueue::IsLatest isLatest);
  bool isCurrentGeneration(const WeatherRefreshGeneration& g, const WeatherRefreshQueue::IsLatest& isLatest) const;
  void loadCachedWeatherCondition();
  std::optional<WeatherCondition> cachedWeatherCondition() const;
  void syncWeatherUi(WeatherCondition c, bool animate);
  void maybeStartWeatherTransition(WeatherCondition c);
  void onWeatherTransitionStatus(ui::AnimationStatus status);
  ui::WidgetPtr buildSkyLayer();
  ui::WidgetPtr buildThemeBackground(const PrayerThemeSnapshot& s);
  ui::WidgetPtr buildBackgroundAnimationForTheme(const PrayerThemeSnapshot& s);
  ui::WidgetPtr buildWeatherAnimation(WeatherCondition c, bool night) const;
  ui::WidgetPtr slidingSky(ui::WidgetPtr sky);
  ui::WidgetPtr buildCurveWidgets(ui::BuildContext& context);

  // The source pager.
  SourcePagerLayout sourceLayout() const;
  bool isMasjidFeatureEnabled() const;
  bool isOnNearbyPage() const;
  bool isOnStackWelcomePage() const;
  bool isOnMosquePage() const;
  void normalizeSources();
  void scheduleSourcePagerSync();
  void scheduleNearbyHomeSync();
  void onSourcePageChanged(int page);
  bool slidePagerTo(int page);

  // The swipe glows.
  bool showNearbyGlow() const;
  bool showStackGlow() const;
  void syncGlows(const PrayerThemeSnapshot& current);
  void syncGlow(OverlayGlow& glow, bool nearby, ui::Color color, bool due, double intensity);
  ui::WidgetPtr buildGlow(bool nearby);
  void removeGlows();
  // What every mosque page's frame is built with (the body's heights).
  struct MosquePageGeometry {
    double mainHeight = 0, navReserve = 0, bottomPadding = 0, mapHeight = 0;
  };
  ui::WidgetPtr buildSourcePager(ui::BuildContext& context, ui::WidgetPtr locationPage, ui::Color textColor,
                                 const MosquePageGeometry& geometry);
  // A mosque page in its frame: the map header over the main column's rows and the page.
  // The nearby page's header shows its results as pins.
  struct MosquePins {
    std::vector<MasjidSummary> pins{};
    int selected = 0;
    std::function<void(int)> onSelected{};
  };
  ui::WidgetPtr buildMosquePageBody(ui::BuildContext& context, ui::WidgetPtr list, std::optional<MasjidSummary> masjid,
                                    bool showRoute, const MosquePageGeometry& geometry, MosquePins pins);
  // The nearby page's mosque once its result began showing; none before or elsewhere.
  std::optional<MasjidSummary> nearbyMasjid() const;
  // The mosque shown: the nearby page's, else the selected one.
  std::optional<MasjidSummary> displayedMasjid() const;
  // On the nearby page: the introduction shows; the search runs and nothing is shown yet.
  bool isNearbyIntroShowing() const;
  bool isNearbySearching() const;
  void addMosqueFromWelcome();

  // Building.
  ui::WidgetPtr buildContent(ui::BuildContext& context);
  ui::WidgetPtr buildBody(ui::BuildContext& context, double availableHeight);
  ui::WidgetList mainColumnChildren(ui::BuildContext& context);
  ui::WidgetPtr buildTodayWidget(ui::BuildContext& context);
  ui::WidgetPtr buildDateToggleWidget(ui::BuildContext& context);
  ui::WidgetPtr buildCountdownWidgets(ui::BuildContext& context);
  ui::WidgetPtr buildPrayerTimesList(ui::BuildContext& context);
  ui::WidgetPtr buildDayPageContent(ui::BuildContext& context, int page);
  ui::WidgetPtr buildRow(ui::BuildContext& context, int page, int listIndex);
  ui::WidgetPtr buildToggleRow(ui::BuildContext& context);
  void handlePrayerSlotTap(int listIndex);
  PrayerListLayout layout() const;
  int listSlotCount() const;
  double prayerSlotHeight(ui::BuildContext& context) const;
  double calculateMainContentHeight(ui::BuildContext& context) const;
  // The prayer days of the frame being built (the manager asked once per day); outside a
  // frame's build, new ones at each call.
  std::shared_ptr<const PrayerFrameDays> frameDays() const;
  core::DateTime screenCurrentPrayerTime(int page) const;
  bool isPrayerTimeFinished(int listIndex, int prayerIndex, int page) const;
  core::Duration pageOffset(int page) const;
  // The present moment on its prayer day, the day today's page shows (the same clock time on
  // tomorrow's date from tomorrow's Fajr begun before midnight): the calendar's today.
  core::DateTime prayerDayNow() const;
  // The moon-sighting banner's offset and evening flag while it is due.
  std::optional<std::pair<int64_t, bool>> moonBannerDue() const;
  bool bannerShown() const;

  std::shared_ptr<PrayerScreenServices> services_;
  PrayerTimeManager* prayerTimeManager_ = nullptr;
  ThemeManager* themeManager_ = nullptr;
  NotificationManager* notificationManager_ = nullptr;
  mutable std::shared_ptr<const PrayerFrameDays> frameDays_;
  mutable int frameDaysFrame_ = -1;

  PrayerScreenClock clock_;
  PrayerScreenPagers pagers_;
  PrayerScreenBanners banners_;
  PrayerScreenSky sky_;
  bool isReady_ = false;
  bool doNotDisturb_ = false;
  bool extraPrayersExpanded_ = false;
  std::shared_ptr<ui::RefreshController> refreshController_;
  std::shared_ptr<runtime::ValueNotifier<double>> scrollOffset_;
  std::unique_ptr<ui::ScrollController> scrollController_;
  std::unique_ptr<LifecycleEventHandler> lifecycleHandler_;
  int mapRefreshToken_ = 0;
  runtime::ChangeNotifier::ListenerId retapListener_ = 0, additionalTimesListener_ = 0;
};

}  // namespace tessarin
