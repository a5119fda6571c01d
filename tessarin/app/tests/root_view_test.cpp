// The root view over the headless tester, under the app-wide providers: the initial route,
// the deep-link queue and its handling, the launch payloads, the background fetch.

#include "tessarin/app/tessarin.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/app_links.h"
#include "platform/alarm_centre.h"
#include "platform/app_group_items.h"
#include "platform/live_activities.h"
#include "platform/channels.h"
#include "platform/heading_host.h"
#include "platform/local_notifications.h"
#include "platform/channel_registry.h"
#include "platform/notification_centre.h"
#include "platform/shared_preferences.h"
#include "platform/system_ui.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/test_home.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/app/app_campaign_wiring.h"
#include "tessarin/app/app_providers.h"
#include "tessarin/app/app_tabs.h"
#include "tessarin/app/app_wiring.h"
#include "runtime/future_utils.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/bootstrap.h"
#include "tessarin/app/deep_links.h"
#include "tessarin/app/startup/launch_notification_store.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/campaign_overlay/campaign_overlay_sheet.h"
#include "tessarin/components/campaigns/iftar_modal.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/fasting_tracker_whats_new_modal.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/menstruation_state_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/push/firebase_notification_service.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/onboarding/post_onboarding_splash_screen.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "tessarin/screens/habits_screen_old/habits_old.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "tessarin/screens/prayers_screen/prayer_screen.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/qibla/qibla_diagnostics_service.h"
#include "tessarin/services/support/full_support_diagnostics.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/screens/ramadan_screen/ramadan_screen.h"
#include "ui/widgets/scroll_position.h"
#include "tessarin/utils/asset_cache_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/notifications/iftar_navigation.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "tessarin/widgets/screenshot_context.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/image_precache.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;

// Nothing is built until a test calls start(), so preferences, flags, links and channel handlers
// are arranged first. Much of the app's state is shared by the whole process, which is why
// resetAll() runs both before and after a test. Tests that loop over cases call TearDown() and
// SetUp() by hand to give each case its own app.
class RootViewTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir home{"root-view"};
  // Made once per fixture object: a SetUp() called by hand puts this same store back, not a new
  // one. A case that depends on an absent value has to remove it itself.
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  std::unique_ptr<ui::WidgetTester> tester;
  std::vector<std::string> lines;

  void SetUp() override {
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    // Only the console output is silenced. The entries are still kept by the logger, and logged()
    // searches them.
    ZandrelLogger::setConsole([](std::string_view) {});
    resetAll();
  }
  void TearDown() override {
    // Some tests never build an app and have no tester. Otherwise the tree is replaced by an empty
    // box while the tester and its loop still live, so the widgets' states can be disposed and
    // their last tasks run before the tester goes.
    if (tester) {
      PrayerLaNudgeService::resetForTesting();
      tester->pumpWidget(ui::SizedBox({}));
      tester->loop().runUntilIdle();
      tester.reset();
    }
    // Runs after the tree is gone, so no widget is still using the singletons being reset.
    resetAll();
    platform::ChannelRegistry::instance().reset();
    platform::AppLifecycle::instance().reset();
    platform::SharedPrefs::reset();
  }
  // Resets the process-wide state but neither the preferences nor the channel handlers; TearDown()
  // drops those registrations itself.
  void resetAll() {
    resetBootstrapForTesting();
    resetDeepLinkStateForTesting();
    resetAppCollaboratorsForTesting();
    FeatureFlagManager::resetForTesting();
    AnalyticsService::resetForTesting();
    FirebaseNotificationService::configure({});
    PrayerLaNudgeService::resetForTesting();
    RamadanLiveActivityService::resetForTesting();
    LocalNotificationLaunchStore::resetForTesting();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    StartupTimingTracker::resetForTesting();
    ScreenshotContext::instance().resetForTesting();
    TabHelper::resetForTesting();
    Dimensions::resetForTesting();
    platform::AppLinks::resetForTesting();
    platform::BackgroundFetch::resetForTesting();
    platform::BackgroundLocation::resetForTesting();
    // A fresh set of hooks without the app's tab pages. A test that looks for the real screens
    // calls installAppTabPages() on its own set before start().
    MainScaffoldHooks::shared() = std::make_shared<MainScaffoldHooks>();
    SupportSectionRegistry::resetForTesting();
    NavigationState::app().currentTabIndex = 0;
    // The app's start installs the Iftar sheet; a test that needs it installs it too.
    iftarSheet() = nullptr;
  }

  // Stores what a finished onboarding leaves: the flag and a place. It does not fill the AppData
  // record, so onboard() with start(false) gives an onboarded app whose record has no coordinates.
  void onboard() {
    prefs->setBool("onboardingComplete", true).onComplete([](auto&) {});
    prefs->setDouble("latitude", 51.5).onComplete([](auto&) {});
    prefs->setDouble("longitude", -0.12).onComplete([](auto&) {});
  }

  // The app as the shell builds it, resumed.
  TessarinState& start(bool hasCoords = true) {
    // Only the record is filled here. Without coordinates its latitude and longitude keep their
    // defaults, whatever the preferences hold.
    AppData record;
    record.hasCoords = hasCoords;
    if (hasCoords) {
      record.latitude = 51.5;
      record.longitude = -0.12;
    }
    return start(record);
  }
  // Builds a new tester and app from the given record. The returned state belongs to the tree, so
  // the reference ends with the next pumpWidget() of something else or with TearDown().
  TessarinState& start(const AppData& record) {
    tester = std::make_unique<ui::WidgetTester>();
    // Set before the first frame, because queued links are held back while the app is not in the
    // foreground.
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
    tester->pumpWidget(ui::MediaQuery::fromView(
        ui::Builder([record](ui::BuildContext& c) { return buildMultiProviderApp(c, record); })));
    // Half a second lets the first route and the work after the first frame happen. Tests that
    // measure delays have to count this time in.
    tester->pump(Duration::milliseconds(500));
    return tester->state<TessarinState>(ui::find::byType<Tessarin>());
  }
  std::vector<std::string> routeNames() {
    std::vector<std::string> out;
    for (const auto& r : tester->routes()) out.push_back(r.name);
    return out;
  }
  // The notification plug-in's native side, with these requests pending.
  static void answerLocalNotifications(core::Json pending = core::Json::array()) {
    // Any other method is answered with null. The handler goes when TearDown() resets the
    // registry, so a test with several cases calls this again for each.
    platform::ChannelRegistry::instance().setMethodHandler(
        platform::LocalNotifications::kChannel, platform::syncHandler([pending](const platform::MethodCall& call) -> core::Json {
          if (call.method() == "pendingNotificationRequests") return pending;
          return nullptr;
        }));
  }
  bool handled(TessarinState& root, const std::string& url) {
    // The handling has to finish within 10 ms of pumped time; animations it starts are pumped by
    // the caller. get() passes on an exception of the handler, which is how a malformed link
    // reaches an EXPECT_THROW.
    auto f = root.handleDeepLink(url);
    tester->pump(Duration::milliseconds(10));
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  static bool logged(const std::string& message) {
    // The whole message must match. Every entry since the last logger reset counts, so a hit tells
    // that the line was written at some time in the test, not when.
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.message == message) return true;
    }
    return false;
  }
};

TEST_F(RootViewTest, AFreshInstallOpensOnboardingAndKeepsLinksPending) {
  auto& root = start(false);
  EXPECT_EQ(routeNames(), std::vector<std::string>{"/onboarding_loading"});
  // The settings link needs no coordinates, as the next test shows, so the false here comes from
  // the onboarding check alone.
  EXPECT_FALSE(handled(root, "zandrel://settings"));
  EXPECT_TRUE(logged("🔗 Ignoring deep link while onboarding is incomplete"));
}

TEST_F(RootViewTest, LinksOfBothGroups) {
  onboard();
  auto& root = start(false);
  EXPECT_EQ(routeNames(), std::vector<std::string>{"/"});
  // The settings tab on screen: nothing is rebuilt.
  NavigationState::app().currentTabIndex = TabHelper::indexOf(ZandrelTab::settingsScreen);
  // The link counts as handled although nothing opens, because the index set by hand already names
  // its tab.
  EXPECT_TRUE(handled(root, "zandrel://settings"));
  EXPECT_TRUE(logged("🔗 Already on settings screen, skipping navigation"));
  EXPECT_EQ(tester->routes().size(), 1u);
  // Without stored coordinates the feature links stay unhandled.
  EXPECT_FALSE(handled(root, "zandrel:///qibla"));
  // onboard() has stored a latitude and longitude, yet both feature links return false: the record
  // given to start() decides, not the preferences.
  EXPECT_FALSE(handled(root, "zandrel://ramadan"));
  // A string that is no URI is not reported as unhandled; its parse error comes out of the future.
  EXPECT_THROW(handled(root, "not a link"), core::FormatError);
}

TEST_F(RootViewTest, AnUnknownFeatureSegmentIsTakenCareOf) {
  onboard();
  auto& root = start(true);
  // With coordinates in the record an unknown name still returns true, so the caller treats the
  // link as done.
  EXPECT_TRUE(handled(root, "zandrel:///no-such-feature"));
  // The fasting widget's links carry their target in the host: they open the Ramadan tab.
  for (const char* link : {"zandrel://ramadan", "zandrel://iftar"}) {
    SCOPED_TRACE(link);
    // Put back to the first tab so that each link has to make the move itself; otherwise the
    // second would pass on the first one's result.
    NavigationState::app().currentTabIndex = 0;
    EXPECT_TRUE(handled(root, link));
    // Two frames, so that what the first one sets going can advance in the second.
    tester->pump(Duration::milliseconds(400));
    tester->pump(Duration::milliseconds(400));
    EXPECT_EQ(NavigationState::app().currentTabIndex, TabHelper::indexOf(ZandrelTab::ramadanScreen));
  }
  NavigationState::app().currentTabIndex = 0;
  // The fasting links open the real sheets over the tracker tab, the tracker on today's page.
  for (const std::string name : {"fasting_tracker", "fasting_tracker_whats_new"}) {
    // Route names use underscores and links use hyphens: "fasting_tracker_whats_new" is reached by
    // "fasting-tracker-whats-new".
    std::string link = name;
    std::replace(link.begin(), link.end(), '_', '-');
    EXPECT_TRUE(handled(root, "zandrel:///" + link));
    tester->pump(Duration::milliseconds(400));
    tester->pump(Duration::milliseconds(400));
    bool sheet = false;
    // All open sheets are searched, because the loop doesn't close the first sheet before it opens
    // the second.
    for (const auto& r : tester->openSheets()) sheet = sheet || r.name == name;
    EXPECT_TRUE(sheet) << name;
    EXPECT_EQ(NavigationState::app().currentTabIndex, TabHelper::indexOf(ZandrelTab::trackerScreen));
    EXPECT_FALSE(tester->any(ui::find::byKey(ui::Key("sheet:" + name)))) << name;
    if (name == "fasting_tracker") {
      EXPECT_EQ(tester->widget<FastingTrackerModal>(ui::find::byType<FastingTrackerModal>()).initialPage,
                AdditionalPrayersService::calendarStartIndex());
    } else {
      EXPECT_TRUE(tester->any(ui::find::byType<FastingTrackerWhatsNewInfoModal>()));
    }
  }
}

TEST_F(RootViewTest, TheTrackerTabFollowsUseOldTracker) {
  // No app is started here: choosing the page needs only a build context, which the builder below
  // supplies.
  tester = std::make_unique<ui::WidgetTester>();
  for (bool flag : {false, true}) {
    FeatureFlagManager::setOverride(FeatureFlag::useOldTracker, flag);
    ui::WidgetPtr page;
    tester->pumpWidget(ui::Builder([&page](ui::BuildContext& c) {
      // The page is kept outside the tree and an empty box is shown instead, so the test looks at
      // the chosen type without building the screen.
      page = appTabPage(ZandrelTab::trackerScreen, c);
      return ui::SizedBox({});
    }));
    // Both casts are checked so that a page of some third type fails as well.
    EXPECT_EQ(dynamic_cast<const HabitsScreenOld*>(page.get()) != nullptr, flag);
    EXPECT_EQ(dynamic_cast<const HabitsScreen*>(page.get()) != nullptr, !flag);
  }
}

TEST_F(RootViewTest, QueuedLinksWaitForTheForegroundAndGoInOrder) {
  onboard();
  auto& root = start(true);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::inactive);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::paused);
  // The link names a day far in the past, so its effect can be told from a plain opening of the
  // tracker, which has no day offset.
  root.enqueueDeepLink("zandrel://tracker?day=2000-01-01", Duration::milliseconds(500));
  root.enqueueDeepLink("zandrel://settings", Duration::milliseconds(500));
  EXPECT_TRUE(logged("🔗 App state AppLifecycleState.paused; deferring queued deep link"));
  // Two seconds outlast both delays together, yet nothing leaves the queue: time spent in the
  // background doesn't use up a link's delay.
  tester->pump(Duration::seconds(2));
  EXPECT_EQ(root.queuedDeepLinks(), 2u);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  // From the return to the foreground the times add up. At 100 ms the first link is out of the
  // queue but inside its 500 ms delay; at 550 ms it has been handled. The second then waits its
  // own 500 ms, which the further 600 ms cover.
  tester->pump(Duration::milliseconds(100));
  EXPECT_EQ(root.queuedDeepLinks(), 1u);  // the first waits for its delay
  EXPECT_TRUE(root.processingDeepLink());
  tester->pump(Duration::milliseconds(450));
  EXPECT_TRUE(pendingTrackerDayOffset().has_value());
  // Twenty-six years are about 9,490 days, so the bound holds without fixing the test's clock.
  EXPECT_LT(*pendingTrackerDayOffset(), -9000);
  tester->pump(Duration::milliseconds(600));
  tester->pump(Duration::milliseconds(400));
  EXPECT_EQ(root.queuedDeepLinks(), 0u);
  EXPECT_FALSE(root.processingDeepLink());
  EXPECT_TRUE(logged("🔗 Opening settings screen"));
}

TEST_F(RootViewTest, TheInitialLinkIsQueuedAfterTheFirstFrame) {
  onboard();
  // Set before start(), since the app asks for the initial link while starting.
  platform::AppLinks::setInitialLink("zandrel://tracker");
  start(true);
  EXPECT_TRUE(logged("🔗 Initial link result: present"));
  EXPECT_TRUE(logged("🔗 Queueing deep link (delay: 1000ms)"));
  // start() has pumped 500 ms, less than the link's 1000 ms delay. These 1200 ms carry it past
  // that wherever in the start the link was queued.
  tester->pump(Duration::milliseconds(1200));
  // Either line is accepted: which one appears depends on whether the tracker tab is already
  // showing when the link is handled.
  EXPECT_TRUE(logged("🔗 Opening tracker screen") || logged("🔗 Already on tracker screen, skipping navigation"));
}

TEST_F(RootViewTest, TheBackgroundFetchIsConfiguredAndReschedules) {
  onboard();
  // The notification and alarm hosts are installed before the app starts, so that the scheduling
  // done by the fetch has something to answer it.
  platform::NotificationCentre centre;
  centre.install();
  platform::AlarmCentre alarms;
  alarms.install();
  auto& root = start(true);
  tester->pump(Duration::milliseconds(100));
  auto options = platform::BackgroundFetch::configuredOptions();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->minimumFetchInterval, 30);
  EXPECT_TRUE(options->enableHeadless);
  EXPECT_TRUE(root.backgroundFetchStarted());
  EXPECT_FALSE(platform::BackgroundFetch::headlessRegistered());  // the location mode is off
  // The future stands for the whole handling of the event, so it is done only after the
  // rescheduling, for which the two pumps below leave time.
  auto fired = platform::BackgroundFetch::fire("fetch-1");
  tester->pump(Duration::seconds(2));
  tester->pump(Duration::seconds(2));
  ASSERT_TRUE(fired.isDone());
  EXPECT_TRUE(fired.get());
  EXPECT_TRUE(logged("[BackgroundFetch] Event received fetch-1"));
  EXPECT_TRUE(logged("Notif Schedule Result: true"));
  // The id must appear exactly once: a task never finished and one finished twice both fail here.
  EXPECT_EQ(platform::BackgroundFetch::finishedTasks(), std::vector<std::string>{"fetch-1"});
}

// A scheduling run of the app's own notification manager ends by handing a running Ramadan Live
// Activity the new values (here a city renamed since it started).
TEST_F(RootViewTest, ASchedulingRunRefreshesARunningRamadanActivity) {
  RamadanLiveActivityService::Dependencies d;
  // Only this one flag is on for the service; every other feature it asks about is off.
  d.isFeatureEnabled = [](FeatureFlag f) { return f == FeatureFlag::fastingLiveActivityEst2026; };
  // SetUp() has already reset the service to its defaults, so the dependencies are given in a
  // second reset, before start().
  RamadanLiveActivityService::resetForTesting(d);
  onboard();
  platform::NotificationCentre centre;
  centre.install();
  platform::AlarmCentre alarms;
  alarms.install();
  platform::testing::FakeHostChannel host(RamadanLiveActivityService::kChannel);
  host.answer("scheduleBackgroundTask", true);
  host.answer("cancelBackgroundTasks", nullptr);
  auto& root = start(true);
  // Three seconds for the app's own start-up work to settle, so that it doesn't mix with the
  // update counted below.
  for (int i = 0; i < 30; ++i) tester->pump(Duration::milliseconds(100));
  auto& prayers = ui::read<PrayerTimeManager>(root.context());
  prefs->setString("cityName", "London").onComplete([](auto&) {});
  auto starting = RamadanLiveActivityService::instance().startLiveActivity(&prayers);
  tester->pump(Duration::milliseconds(100));
  ASSERT_TRUE(starting.isDone());
  const std::optional<std::string> id = starting.get();
  ASSERT_TRUE(id);
  // Reads the city the activity shows from the shared items, stored under the activity's id plus
  // "_cityName". A read that hasn't finished gives a null value, which fails the comparison
  // instead of throwing.
  auto city = [this, &id] {
    auto reading = platform::AppGroupItemWriter::instance().getItem(*id + "_cityName");
    tester->loop().runUntilIdle();
    return reading.isDone() ? reading.get() : core::Json();
  };
  ASSERT_EQ(city(), core::Json("London"));
  // The count is taken before the run, so the check is for one more update, whatever starting the
  // activity has used.
  const int64_t updates = platform::LiveActivitySystem::find(*id)->updates;

  prefs->setString("cityName", "Westminster").onComplete([](auto&) {});
  auto run = ui::read<NotificationManager>(root.context()).resetAndScheduleNotifications(prayers);
  // Stops as soon as the run ends, and after three seconds at the latest, so a stuck run fails the
  // assertion instead of hanging the test.
  for (int i = 0; i < 30 && !run.isDone(); ++i) tester->pump(Duration::milliseconds(100));
  ASSERT_TRUE(run.isDone());
  EXPECT_TRUE(run.get());
  // Exactly one more: a single scheduling run must not update the activity twice.
  EXPECT_EQ(platform::LiveActivitySystem::find(*id)->updates, updates + 1);
  EXPECT_EQ(city(), core::Json("Westminster"));
}

// A tap on the Maghrib notification of a fast's evening launched the app; the plug-in answers
// the pending list with or without that evening's Isha.
TEST_F(RootViewTest, AMaghribLaunchPayloadOpensTheRamadanTabWithTheIftarSheetAndIsCleared) {
  // A payload is the prayer's name, a space and its time. The date part decides the cases: this
  // fast's evening is March 1, so an Isha at 19:34 that day opens the sheet and one on March 2
  // doesn't.
  const std::string payload = "maghrib 2026-03-01T18:04:00.000";
  struct Case {
    const char* name;
    std::vector<std::string> pending;
    bool opens;
  };
  const Case cases[] = {
      {"Isha pending that evening", {"fajr 2026-03-02T05:12:00.000", "isha 2026-03-01T19:34:00.000"}, true},
      {"no Isha pending", {"fajr 2026-03-02T05:12:00.000"}, false},
      {"only the next evening's Isha", {"isha 2026-03-02T19:35:00.000"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    onboard();
    FeatureFlagManager::setOverride(FeatureFlag::iftarModalNotification2026, true);
    FeatureFlagManager::setOverride(FeatureFlag::ramadanPage2026, true);
    // Needed in each case, because the SetUp() at the end of the loop has taken the sheet away
    // again.
    installCampaignSheets();
    core::Json list = core::Json::array();
    for (size_t i = 0; i < c.pending.size(); ++i)
      list.push_back({{"id", int64_t(i)}, {"title", "t"}, {"body", ""}, {"payload", c.pending[i]}});
    answerLocalNotifications(list);
    // Recorded before start(), as it would be when the tap is what launches the app.
    LocalNotificationLaunchStore::recordPayload(payload).onComplete([](auto&) {});
    auto& root = start(true);
    tester->pump(Duration::milliseconds(500));
    tester->pump(Duration::milliseconds(500));
    EXPECT_TRUE(root.launchPayloadsReady());
    bool sheet = tester->any(ui::find::byType<IftarModal>());
    EXPECT_EQ(sheet, c.opens);
    if (c.opens) {
      EXPECT_EQ(tester->widget<IftarModal>(ui::find::byType<IftarModal>()).source, "notification");
      EXPECT_EQ(NavigationState::app().currentTabIndex, TabHelper::indexOf(ZandrelTab::ramadanScreen));
      // The plain number pins the tab's place in the bar; the line above would still pass if
      // helper and navigation moved together.
      EXPECT_EQ(NavigationState::app().currentTabIndex, 2);
      EXPECT_TRUE(logged("Found Isha notification, showing Iftar modal"));
    }
    // Checked in all cases, since a payload that opens nothing must be used up too and not act at
    // the next start. Absent and empty count as the same.
    EXPECT_EQ(LocalNotificationLaunchStore::peekPendingPayload().value_or(""), "") << "the payload is cleared";
    // Ends this case's app, so root must not be used after it. The SetUp() that follows leaves the
    // fixture ready for the next case and for the framework's own TearDown().
    TearDown();
    SetUp();
  }
}

// With the app's tab pages the scaffold's first two tabs are the prayers screen and the Qibla
// screen, the compass's view model pointing from the record's place.
TEST_F(RootViewTest, ThePrayersAndQiblaTabsAreTheirScreens) {
  onboard();
  platform::HeadingHost compass;
  // The scripted heading is 119, which the view model must report further down.
  compass.setScript({platform::HeadingStep::sample(0, 119, 5)});
  auto hooks = std::make_shared<MainScaffoldHooks>();
  installAppTabPages(*hooks);
  // Shared before start(), because the scaffold takes its pages from these hooks.
  MainScaffoldHooks::shared() = hooks;
  auto& root = start(true);
  tester->pump(Duration::milliseconds(200));
  EXPECT_TRUE(tester->any(ui::find::byType<PrayerScreen>()));
  EXPECT_FALSE(tester->any(ui::find::byType<QiblaScreen>()));
  EXPECT_EQ(ScreenshotContext::instance().snapshot(false)["screen"], "prayers");
  EXPECT_TRUE(handled(root, "zandrel:///qibla"));
  // One second of frames for the move to the Qibla tab, whose screen was not in the tree before.
  for (int i = 0; i < 10; ++i) tester->pump(Duration::milliseconds(100));
  EXPECT_TRUE(tester->any(ui::find::byType<QiblaScreen>()));
  EXPECT_EQ(ScreenshotContext::instance().snapshot(false)["screen"], "qibla");
  auto& vm = ui::read<QiblaViewModel>(root.context());
  // This is the bearing worked out from the record's 51.5, -0.12. The heading below has the same
  // number but comes from the scripted compass, so the two checks cover separate paths.
  EXPECT_NEAR(vm.qiblaManager().qiblaDirection(), 119.0, 0.1);  // London
  EXPECT_TRUE(vm.compassStreamActive());
  EXPECT_NEAR(vm.heading(), 119, 1e-9);
  // The tab opens the settings' location sheets, and support reports carry its compass.
  auto& hooksOfTab = ui::read<QiblaScreenHooks>(tester->element(ui::find::byType<QiblaScreen>()));
  EXPECT_TRUE(hooksOfTab.showNoPermissionSheet && hooksOfTab.showAutoPilotSheet && hooksOfTab.showAlwaysOnLocationInfo);
  EXPECT_NE(dynamic_cast<QiblaDiagnosticsAdapter*>(SupportSectionRegistry::qiblaSection().get()), nullptr);
  // The tree is removed here and not left to TearDown(), because the compass is a local and would
  // be gone by then.
  tester->pumpWidget(ui::SizedBox({}));
  tester->loop().runUntilIdle();
  EXPECT_FALSE(compass.isListening()) << "the streams end with the tab";
}

// A phone without a compass has no Qibla tab, so no screen makes the compass's view model: a
// support report makes it, and carries the compass's section all the same.
TEST_F(RootViewTest, ASupportReportCarriesTheCompassSectionOnAPhoneWithoutACompass) {
  onboard();
  platform::HeadingHost compass;
  // Set before start(), so that the tabs are laid out for a phone without a compass.
  compass.setHasCompass(false);
  auto hooks = std::make_shared<MainScaffoldHooks>();
  installAppTabPages(*hooks);
  MainScaffoldHooks::shared() = hooks;
  auto& root = start(true);
  tester->pump(Duration::milliseconds(200));
  EXPECT_FALSE(tester->any(ui::find::byType<QiblaScreen>()));
  SupportDiagnosticsService support([] { return runtime::Future<std::string>::value(""); },
                                    std::make_shared<DebugEventIntake>(nullptr, [] { return std::string("id"); }),
                                    [] { return core::DateTime::now(); });
  auto building = support.buildSupportLog(buildFullSupportDiagnostics(ui::read<PrayerTimeManager>(root.context())), *prefs,
                                          support_sources::kSettings, {});
  // The report is gathered over several turns of the loop, so frames are pumped until it is done,
  // for two seconds at most.
  for (int i = 0; i < 20 && !building.isDone(); ++i) tester->pump(Duration::milliseconds(100));
  ASSERT_TRUE(building.isDone());
  const core::Json qibla = building.get()["diagnostics"]["qibla"];
  // A section that can't be built would carry an "error" entry, so its absence is checked before
  // the values; the dump shows the section when a check fails.
  EXPECT_FALSE(qibla.contains("error")) << qibla.dump();
  // The false comes from the host set above, which shows that the section holds the phone's own
  // answer.
  EXPECT_EQ(qibla["sensor_data"]["native_has_compass"], false) << qibla.dump();
  EXPECT_NEAR(ui::read<QiblaViewModel>(root.context()).qiblaManager().qiblaDirection(), 119.0, 0.1);  // London
}

// With the Ramadan flag on, the scaffold's Ramadan tab is its screen.
TEST_F(RootViewTest, TheRamadanTabIsItsScreen) {
  onboard();
  // The flag is set before start(), so the Ramadan tab is there when the scaffold first lays out
  // its pages.
  FeatureFlagManager::setOverride(FeatureFlag::ramadanPage2026, true);
  auto hooks = std::make_shared<MainScaffoldHooks>();
  installAppTabPages(*hooks);
  MainScaffoldHooks::shared() = hooks;
  start(true);
  tester->pump(Duration::milliseconds(200));
  // A tab's screen is not built before it is shown, so this also proves that the later hit comes
  // from the jump.
  EXPECT_FALSE(tester->any(ui::find::byType<RamadanScreen>()));
  // The page controller is used directly, which tests the page itself without the handling of
  // links.
  NavigationState::app().mainPageController->jumpToPage(TabHelper::indexOf(ZandrelTab::ramadanScreen));
  for (int i = 0; i < 5; ++i) tester->pump(Duration::milliseconds(100));
  EXPECT_TRUE(tester->any(ui::find::byType<RamadanScreen>()));
}

TEST_F(RootViewTest, ScopesLabelTheScreenForScreenshots) {
  onboard();
  start(true);
  tester->pump(Duration::milliseconds(200));
  auto labels = ScreenshotContext::instance().snapshot(false);
  EXPECT_EQ(labels["screen"], "prayers");
  // A presentation puts its own labels over those of the tab. The token names it and is needed to
  // end it, after which the tab's "prayers" shows again.
  uint64_t token = ScreenshotContext::instance().beginPresentation({{"screen", "orvessa"}, {"view", "app_selection"}});
  EXPECT_EQ(ScreenshotContext::instance().snapshot(true)["view"], "app_selection");
  ScreenshotContext::instance().endPresentation(token);
  EXPECT_EQ(ScreenshotContext::instance().snapshot(true)["screen"], "prayers");
}

// A completion's reveal: "/" again, alone, its scaffold behind the splash; the scaffold's
// start-up sheets wait for the reveal's end.
TEST_F(RootViewTest, NavigateToSplashRevealsTheTabsBehindTheSplash) {
  onboard();
  start(true);
  // Asked for only after start(), since the navigator belongs to the running app.
  auto* navigator = appNavigator();
  ASSERT_TRUE(navigator);
  // Not awaited: the reveal lasts for many frames, and those have to be pumped by the lines below.
  runtime::unawaited(PostOnboardingSplashScreen::navigateToSplash(*navigator), "reveal");
  tester->pump();
  tester->pump(Duration::milliseconds(16));
  // The reveal must replace the earlier "/" route; if it were pushed on top, two names would be
  // listed.
  EXPECT_EQ(routeNames(), std::vector<std::string>{"/"});
  EXPECT_TRUE(tester->any(ui::find::byType<PostOnboardingRevealHost>()));
  // Stops when the splash is gone. The limit of 600 frames of 16 ms is 9.6 seconds, after which a
  // stuck reveal fails the next check.
  for (int i = 0; i < 600 && tester->any(ui::find::byType<PostOnboardingSplashScreen>()); ++i)
    tester->pump(Duration::milliseconds(16));
  EXPECT_FALSE(tester->any(ui::find::byType<PostOnboardingSplashScreen>()));
  // The splash being gone is not enough: the host must also have marked the reveal as over, which
  // is what the waiting sheets depend on.
  EXPECT_TRUE(tester->state<PostOnboardingRevealHostState>(ui::find::byType<PostOnboardingRevealHost>()).revealed());
  EXPECT_TRUE(tester->any(ui::find::byType<MainScaffold>()));
}

// What the record gives the app-wide managers: no place without coordinates (nor a Qibla
// direction from one), the Hanafi Asr unless the earlier Asr is stored.
TEST_F(RootViewTest, TheProvidedManagersStartFromTheRecord) {
  struct Case {
    const char* name;
    bool hasCoords;
    bool earlierAsr;
    mirvex::Madhab madhab;
  };
  // The two cases differ in both values at once: a true earlier Asr has to give Shafi, a false one
  // Hanafi.
  for (const Case& c : {Case{"a place, the earlier Asr", true, true, mirvex::Madhab::shafi},
                        Case{"names but no coordinates", false, false, mirvex::Madhab::hanafi}}) {
    SCOPED_TRACE(c.name);
    onboard();
    AppData record;
    record.hasCoords = c.hasCoords;
    if (c.hasCoords) {
      record.latitude = 51.5;
      record.longitude = -0.12;
    }
    // The names are set in both cases on purpose. Without coordinates the manager must drop them,
    // so the second case expects no city and no country.
    record.cityName = "London";
    record.countryName = "United Kingdom";
    record.earlierAsrTime = c.earlierAsr;
    auto& root = start(record);
    auto& prayers = ui::read<PrayerTimeManager>(root.context());
    EXPECT_EQ(prayers.madhab(), c.madhab);
    if (c.hasCoords) {
      EXPECT_EQ(prayers.coordinates(), (mirvex::Coordinates{51.5, -0.12}));
      EXPECT_EQ(prayers.cityName().value_or(""), "London");
      EXPECT_EQ(prayers.countryName().value_or(""), "United Kingdom");
      EXPECT_NEAR(ui::read<QiblaViewModel>(root.context()).qiblaManager().qiblaDirection(), 119.0, 0.1);
    } else {
      EXPECT_EQ(prayers.coordinates(), mirvex::Coordinates{});
      EXPECT_FALSE(prayers.cityName());
      EXPECT_FALSE(prayers.countryName());
      // Compared exactly, because without a place nothing is calculated and the direction stays at
      // zero.
      EXPECT_EQ(ui::read<QiblaViewModel>(root.context()).qiblaManager().qiblaDirection(), 0.0);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(RootViewTest, ThePageThemeComesFromItsStoredNumber) {
  struct Case {
    std::optional<int64_t> stored;
    PrayerPageTheme theme;
  };
  // An absent number and 0 both give AUTO, and 1 gives DAY. From there on it is NIGHT: 7, which
  // has no theme of its own, falls there and not back to AUTO.
  for (const Case& c : {Case{std::nullopt, PrayerPageTheme::AUTO}, Case{0, PrayerPageTheme::AUTO},
                        Case{1, PrayerPageTheme::DAY}, Case{2, PrayerPageTheme::NIGHT}, Case{7, PrayerPageTheme::NIGHT}}) {
    SCOPED_TRACE(c.stored.value_or(-1));
    // All cases share one store, so the number of the case before is removed; otherwise the absent
    // case could not be told from an earlier value.
    prefs->remove("prayerPageTheme").onComplete([](auto&) {});
    if (c.stored) prefs->setInt("prayerPageTheme", *c.stored).onComplete([](auto&) {});
    EXPECT_EQ(getTheme(), c.theme);
    // AUTO is expected to count as not night, the same as DAY.
    EXPECT_EQ(ThemeManager(getTheme()).isNight(), c.theme == PrayerPageTheme::NIGHT);
  }
}

// The fasting manager is made with the list; the menstruation manager is made from the
// app-blocking manager when first read and stays the one in use when that manager notifies.
TEST_F(RootViewTest, TheFastingAndMenstruationManagersAreProvided) {
  onboard();
  auto& root = start(true);
  auto& orvessa = ui::read<OrvessaStateManager>(root.context());
  auto& menstruation = ui::read<MenstruationStateManager>(root.context());
  // The addresses are compared, since a second manager of the same type would hold a state of its
  // own.
  EXPECT_EQ(menstruation.orvessaStateManager(), &orvessa);
  EXPECT_FALSE(menstruation.isEnabled());
  auto refreshed = orvessa.refreshState();
  for (int i = 0; i < 5; ++i) tester->pump(Duration::milliseconds(100));
  EXPECT_TRUE(refreshed.isDone());
  // If the provider built a new object on each notification, this address would differ and the
  // reference taken above would no longer be the one in use.
  EXPECT_EQ(&ui::read<MenstruationStateManager>(root.context()), &menstruation);
  // Reading a type that isn't provided throws, so this is enough to show that the manager is
  // there.
  EXPECT_NO_THROW(ui::read<FastingTrackerManager>(root.context()));
}

// After a language change the notification categories and quick actions are registered again
// with the new texts; notifications are rescheduled only once onboarding is complete, and with
// the master switch off only the prayer alarms are.
TEST_F(RootViewTest, TheLanguageSyncReschedulesAsTheMasterSwitchSays) {
  struct Case {
    const char* name;
    bool onboarded;
    std::optional<bool> allNotifications;
    bool resets;
  };
  for (const Case& c : {Case{"onboarded, the switch absent", true, std::nullopt, true},
                        Case{"onboarded, the switch off", true, false, false},
                        Case{"before onboarding", false, std::nullopt, false}}) {
    SCOPED_TRACE(c.name);
    // Also done for the case before onboarding, so that the app starts in the same way in all
    // three; the flag is taken back afterwards.
    onboard();
    platform::AlarmCentre alarms;
    alarms.install();
    auto& root = start(true);
    // Lets the start-up's own registrations and scheduling finish. The recorders go in after this,
    // so they see only what the language change causes.
    for (int i = 0; i < 30; ++i) tester->pump(Duration::milliseconds(100));
    if (!c.onboarded) prefs->setBool("onboardingComplete", false).onComplete([](auto&) {});
    if (c.allNotifications) prefs->setBool("allNotifications", *c.allNotifications).onComplete([](auto&) {});
    std::vector<std::string> calls;
    // The recorder refers to this pass's local variables. The TearDown() at the end of the pass
    // removes it before they go out of scope.
    platform::ChannelRegistry::instance().setMethodHandler(
        platform::LocalNotifications::kChannel, platform::syncHandler([&](const platform::MethodCall& call) -> core::Json {
          calls.push_back(call.method());
          if (call.method() == "pendingNotificationRequests") return core::Json::array();
          return nullptr;
        }));
    bool shortcuts = false;
    platform::ChannelRegistry::instance().setMethodHandler(
        platform::QuickActions::kChannel, platform::syncHandler([&](const platform::MethodCall& call) -> core::Json {
          shortcuts = shortcuts || call.method() == "setShortcutItems";
          return nullptr;
        }));
    ui::BuildContext* context = &root.context();
    // The context is handed over as a callback, so the sync can ask for it when it needs it
    // instead of holding one throughout.
    auto syncing = syncNotificationLanguage([context] { return context; });
    for (int i = 0; i < 30; ++i) tester->pump(Duration::milliseconds(100));
    ASSERT_TRUE(syncing.isDone());
    // Called for its effect: an error inside the sync would be thrown here.
    syncing.get();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "initialize"), calls.end()) << "the categories";
    EXPECT_TRUE(shortcuts);
    // "cancelAll" marks a full reset of the notifications. It is expected only with onboarding
    // complete and the switch not off; an absent switch counts as on.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "cancelAll") != calls.end(), c.resets);
    TearDown();
    SetUp();
  }
}


// The two campaign links open the overlay over the tracker tab: "mtn-popup-1" closes by its
// barrier or a drag only when the state allowed it as it opened (10 s after a first one was
// built), "mtn-calculator" never; a tap on the layer closes either.
TEST_F(RootViewTest, TheCampaignLinksOpenTheOverlay) {
  onboard();
  auto& root = start(true);
  // Looks the route up afresh on every call. The pointer belongs to the navigator, so it must not
  // be used once its sheet has closed.
  auto overlay = [this]() -> const ui::ModalBottomSheetRoute* {
    for (const auto& r : tester->openSheets()) {
      if (r.name == "campaign_overlay") return dynamic_cast<const ui::ModalBottomSheetRoute*>(r.route);
    }
    return nullptr;
  };
  // Opens a link and gives the sheet 800 ms to appear. The tracker tab is checked each time, as it
  // has to lie under the overlay.
  auto open = [&](const std::string& link) {
    EXPECT_TRUE(handled(root, link));
    for (int i = 0; i < 4; ++i) tester->pump(Duration::milliseconds(200));
    EXPECT_EQ(NavigationState::app().currentTabIndex, TabHelper::indexOf(ZandrelTab::trackerScreen));
    return overlay();
  };
  auto* first = open("zandrel:///mtn-popup-1");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->barrierDismissible());
  EXPECT_FALSE(first->args().enableDrag);
  EXPECT_EQ(tester->getSize(ui::find::byType<CampaignOverlaySheet>()).height, 852);
  EXPECT_FALSE(root.popupDismissible());
  // Ten more seconds come on top of the 800 ms spent in open(), which takes the state past its
  // limit.
  for (int i = 0; i < 10; ++i) tester->pump(Duration::seconds(1));
  EXPECT_TRUE(root.popupDismissible());
  EXPECT_FALSE(overlay()->barrierDismissible()) << "an open sheet keeps its options";
  // The tap works although barrier and drag are both off for this sheet, so closing by a tap
  // doesn't depend on those options.
  tester->tap(ui::find::byType<CampaignOverlaySheet>());
  tester->pump(Duration::milliseconds(400));
  EXPECT_EQ(overlay(), nullptr);
  auto* second = open("zandrel:///mtn-popup-1");
  ASSERT_NE(second, nullptr);
  // The second popup opens with the state already allowing it, so both options are now on.
  EXPECT_TRUE(second->barrierDismissible());
  EXPECT_TRUE(second->args().enableDrag);
  auto* calculator = open("zandrel:///mtn-calculator");
  ASSERT_NE(calculator, nullptr);
  // The state still allows closing at this point, which shows that the calculator's options don't
  // follow it.
  EXPECT_FALSE(calculator->barrierDismissible());
  EXPECT_FALSE(calculator->args().enableDrag);
}


// After the root's first frame the start-up images are warmed, the drawings first, in order.
TEST_F(RootViewTest, TheFirstFrameWarmsTheStartUpImagesInOrder) {
  std::vector<std::string> decoded;
  // Takes the place of real decoding and must be set before start(), since the warming begins with
  // the first frame.
  ui::setImagePrecacher([&decoded](const std::string& name, bool) {
    decoded.push_back(name);
    return true;
  });
  onboard();
  start(true);
  tester->pump(Duration::milliseconds(100));
  // Removed before the test ends, because the callback refers to the local list.
  ui::setImagePrecacher(nullptr);
  // The whole lists are compared, so a missing, repeated or misplaced image fails, not only a
  // wrong first one.
  std::vector<std::string> expected = AssetCacheHelper::vectorAssets();
  for (const auto& n : AssetCacheHelper::rasterAssets()) expected.push_back(n);
  EXPECT_EQ(decoded, expected);
}

}  // namespace
}  // namespace tessarin
