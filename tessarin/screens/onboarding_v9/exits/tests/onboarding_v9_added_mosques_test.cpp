// A mosque picked on the v9 mosque page while the mosque platform cannot take it yet: the page
// stores it for the flow, the completion hands it to the app's mosque manager, and it is saved
// (in the manager's own store) as soon as the platform can take it.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_http_client.h"
#include "platform/testing/recording_vendors.h"
#include "platform/testing/test_home.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_records.h"
#include "tessarin/screens/onboarding_v9/exits/onboarding_v9_exits.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_page_v9.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/distance_units.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Duration;
using core::Json;

// Everything the completion does but the mosques: done at once.
OnboardingExitServices quietServices() {
  OnboardingExitServices s;
  // Shared by every step that yields nothing; the future is already done, so awaiting it costs the
  // completion no time.
  auto none = [] { return runtime::Future<void>::done(); };
  auto yes = [] { return runtime::Future<bool>::value(true); };
  s.settleAthanSetup = none;
  s.reschedulePrayerAlarms = yes;
  s.ensureOrvessaLoaded = none;
  s.optInLaNudge = none;
  s.laNudgeAppActive = [] {};
  // Notifications count as allowed, so the completion isn't held back by a permission question
  // that has no bearing on the mosques.
  s.notificationsAllowed = [] { return std::optional<bool>(true); };
  s.resetAndScheduleNotifications = yes;
  s.resetAndScheduleLocalNotifications = yes;
  s.scheduleOnboardingReminder = none;
  s.cancelOnboardingReminder = none;
  s.sendDataToWatch = [] {};
  return s;
}

// Runs the real mosque page, mosque manager and completion over an in-memory store, a fake HTTP
// client and a fake remote configuration. The test calls SetUp() and TearDown() itself between its
// cases, so both have to work more than once on one fixture object.
class OnboardingV9AddedMosquesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dimensions::resetForTesting();
    // The store is installed before the managers below are made, and it is the same object the
    // tests inspect through `prefs`.
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    AnalyticsService::resetForTesting();
    // The remote configuration is not fetched yet: the mosque platform is off for now.
    remote->setServerValues({{"mosquePlatform", "true"}, {"labs", "true"}});
    platform::Vendors::setRemoteConfig(remote);
    // The nearby lookup gets three mosques, n0 to n2, with latitudes 51.51, 51.512 and 51.514; the
    // test picks n0 by that id. Any other address gets a timetable with no days.
    http->setHandler([](const platform::HttpRequest& r) {
      platform::HttpResponse out;
      out.url = r.url;
      out.status = 200;
      Json list = Json::array();
      if (r.url.find("/v1/masjids/nearby") != std::string::npos) {
        for (int i = 0; i < 3; ++i) {
          list.push_back({{"id", "n" + std::to_string(i)}, {"name", "Masjid " + std::to_string(i)},
                          {"lat", 51.51 + 0.002 * i}, {"lng", -0.1278}, {"timezone", "Europe/London"}});
        }
        out.body = Json{{"data", {{"masjids", list}}}}.dump();
      } else {
        out.body = R"({"data":{"days":[]}})";
      }
      return out;
    });
    // The access service comes first because the manager is built on it, and the test later builds
    // a second manager on the same one.
    access = std::make_shared<MasjidTimetablesService>();
    mosques = std::make_shared<MasjidManager>(access, client);
    mosques->init();
    prayers = std::make_shared<PrayerTimeManager>(PrayerTimeManagerSettings{}, testing::quietPrayerTimeDependencies(&revision));
  }
  // Takes things down from the outside in: widgets, then the pending mosque hand-over, then the
  // managers, then the process-wide state they used.
  void TearDown() override {
    // Replacing the app with an empty box unmounts the page and its providers while the managers
    // are still alive; draining the loop lets work in flight finish before they are disposed.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    OnboardingV9AddedMosques::resetForTesting();
    mosques->dispose();
    access->dispose();
    t.loop().runUntilIdle();
    FeatureFlagManager::resetForTesting();
    platform::Vendors::reset();
    DistanceUnits::resetForTesting();
    AnalyticsService::resetForTesting();
    ZandrelLogger::resetForTesting();
    platform::SharedPrefs::reset();
    Dimensions::resetForTesting();
  }

  // The app's managers over the onboarding route (the mosque page) and "/" after it.
  void showMosquePage() {
    // Any route name other than the onboarding one shows "tabs", and neither route has a
    // transition, so a page change needs no animation frames.
    ui::WidgetPtr app = ui::App(
        {.initialRoute = "/onboarding_v9",
         .onGenerateRoute = [this](const ui::RouteSettings& s) -> std::unique_ptr<ui::Route> {
           if (s.name == "/onboarding_v9") {
             return std::make_unique<ui::NamedPageRoute>(
                 [this](ui::BuildContext&) { return OnboardingMosquePageV9({.next = [this] { ++nexts; }, .isSettled = true}); },
                 s, ui::RouteTransition::none, Duration::zero());
           }
           return std::make_unique<ui::NamedPageRoute>([](ui::BuildContext&) { return ui::Text("tabs"); }, s,
                                                    ui::RouteTransition::none, Duration::zero());
         },
         .navigatorKey = navigator,
         .locale = ui::Locale("en"),
         .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
         .debugShowCheckedModeBanner = false});
    // Each provider wraps the result of the one before, so all of them sit above the app. The
    // navigator's context, which complete() hands to the exit, can therefore find the managers as
    // well as the page can.
    app = ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, app);
    app = ui::ChangeNotifierProvider<NotificationManager>::value(notifications, app);
    app = ui::ChangeNotifierProvider<MasjidManager>::value(mosques, app);
    app = ui::ChangeNotifierProvider<MasjidTimetablesService>::value(access, app);
    app = ui::Provider<MasjidTimesClient>::value(client, app);
    t.pumpWidget(app);
    pumpFor(Duration::seconds(3));  // the nearby lookup and the cards' arrival
  }
  void pumpFor(Duration d) {
    // Drains the loop before each frame, so that finished futures show up in it, and moves time in
    // steps of 100 ms. One second is ten frames, and a length between steps is rounded up: 250 ms
    // takes three.
    for (Duration at; at < d; at = at + Duration::milliseconds(100)) {
      t.loop().runUntilIdle();
      t.pump(Duration::milliseconds(100));
    }
  }
  // The remote configuration arrives with the mosque platform on.
  void platformReady() {
    // The remote services are started before the flags are initialised; one drain of the loop then
    // carries both as far as they can go, and the mosque manager may react within it.
    auto starting = platform::Vendors::startRemoteServices();
    auto init = FeatureFlagManager::init();
    t.loop().runUntilIdle();
  }
  // Runs the completion to its end. An assertion that fails in here leaves this helper but not the
  // calling test, which goes on to its own checks.
  void complete() {
    OnboardingV9ExitOptions o;
    // Asked at each call, since the navigator has a state just while the app is mounted; without
    // one the answer is null.
    o.navigatorContext = [this]() -> ui::BuildContext* {
      auto* state = navigator.currentState();
      return state ? &state->context() : nullptr;
    };
    // The real wiring of the mosques; the rest of the managers' work stays quiet here.
    o.services = [](ui::BuildContext& c) {
      // Starts from the quiet set and takes over the one function under test from the services
      // built for this context, so it reaches the provided manager.
      OnboardingExitServices s = quietServices();
      s.commitAddedMosques = onboardingExitServicesOf(c).commitAddedMosques;
      return s;
    };
    o.laNudgeFlag = [] { return false; };
    o.track = [](AnalyticsEvent, Json) { return runtime::Future<void>::done(); };
    o.refreshShortcuts = [] { return runtime::Future<void>::done(); };
    // No screen getter is given, so the navigator context from the options is what the completion
    // has to work with. It has one second of test time, and get() rethrows a failure that isDone()
    // alone would hide.
    auto done = completeOnboardingV9({}, OnboardingServices::process(), o);
    pumpFor(Duration::seconds(1));
    ASSERT_TRUE(done.isDone());
    done.get();
  }
  // Takes the manager as a parameter so that the same check serves a second manager made over the
  // same store.
  std::vector<std::string> savedIds(MasjidManager& manager) {
    std::vector<std::string> ids;
    for (const auto& m : manager.savedMasjids()) ids.push_back(m.id);
    return ids;
  }

  // Declared first, so it is made before the other members and destroyed after them; whatever they
  // do with files falls within its lifetime.
  platform::testing::ScopedDataDir home{"v9-added-mosques"};
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  std::shared_ptr<platform::testing::FakeRemoteConfig> remote = std::make_shared<platform::testing::FakeRemoteConfig>();
  std::shared_ptr<platform::testing::FakeHttpClient> http = std::make_shared<platform::testing::FakeHttpClient>();
  std::shared_ptr<MasjidTimesClient> client = std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, http);
  std::shared_ptr<MasjidTimetablesService> access;
  std::shared_ptr<MasjidManager> mosques;
  std::shared_ptr<NotificationManager> notifications = std::make_shared<NotificationManager>();
  // Declared before `prayers`, which holds a pointer to it through its dependencies and so has to
  // be destroyed first.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  ui::WidgetTester t;
  ui::GlobalKey<ui::NavigatorState> navigator;
  // Counts the page's `next` calls; the test clears it between cases.
  int nexts = 0;
};

// Takes one mosque from the page to the manager's store, with the platform becoming ready on
// either side of the completion. In both orders the end is the same: n0 is saved once and the
// stored pick is gone.
TEST_F(OnboardingV9AddedMosquesTest, AMosquePickedOnThePageIsSavedAfterTheCompletion) {
  struct Case {
    const char* name;
    bool readyBeforeCompletion;
  };
  for (const Case& c : {Case{"the platform ready only after the completion", false},
                        Case{"the platform ready by the completion", true}}) {
    SCOPED_TRACE(c.name);
    showMosquePage();
    // The starting condition: without an access epoch the platform can't take a mosque, so the
    // page has to store the pick.
    ASSERT_FALSE(access->activeAccessEpoch());
    // Add through the onboarding preview, then Next.
    t.tap(ui::find::byKey(ui::Key("onboarding_mosque_toggle_n0")));
    pumpFor(Duration::seconds(1));
    t.tap(ui::find::text("Add Mosque"));
    pumpFor(Duration::seconds(1));
    t.tap(ui::find::byKey(ui::Key("onboarding_mosque_next")));
    t.loop().runUntilIdle();
    EXPECT_EQ(nexts, 1);
    // The pick is in the flow's store and the manager knows nothing of it yet. The size is
    // asserted because the rest of the case means nothing without it.
    ASSERT_EQ(OnboardingV9AddedMosques::read(platform::SharedPrefs::instance()).size(), 1u);
    EXPECT_TRUE(savedIds(*mosques).empty());

    if (c.readyBeforeCompletion) platformReady();
    complete();
    EXPECT_EQ(prefs->getBool("onboardingComplete"), true);
    // In the late case the completion succeeds with the mosque still waiting: its key has to
    // outlive the completion, or the pick would be lost. The platform's arrival alone then
    // triggers the save, with no second completion.
    if (!c.readyBeforeCompletion) {
      EXPECT_TRUE(savedIds(*mosques).empty()) << "waits for the platform";
      EXPECT_TRUE(prefs->containsKey(OnboardingV9AddedMosques::kKey));
      platformReady();
      pumpFor(Duration::milliseconds(500));
    }
    EXPECT_EQ(savedIds(*mosques), std::vector<std::string>{"n0"});
    // The key goes once the manager has the mosque, so a later start doesn't hand it over again.
    EXPECT_FALSE(prefs->containsKey(OnboardingV9AddedMosques::kKey));
    // In the manager's own store: a manager made afresh (the next start) has it.
    auto again = std::make_shared<MasjidManager>(access, client);
    again->init();
    pumpFor(Duration::milliseconds(500));
    EXPECT_EQ(savedIds(*again), std::vector<std::string>{"n0"});
    again->dispose();

    // The next case needs a clean state. The store is replaced after TearDown(), which still works
    // with the old one, and before SetUp(), which installs whatever `prefs` holds. The framework's
    // own TearDown() then matches the last SetUp() made here.
    TearDown();
    prefs = platform::SharedPreferences::inMemory();
    nexts = 0;
    SetUp();
  }
}

}  // namespace
}  // namespace tessarin
