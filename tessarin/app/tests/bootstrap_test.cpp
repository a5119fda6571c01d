#include "tessarin/app/bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/json.h"
#include "platform/paths.h"
#include "runtime/future_utils.h"
#include "tessarin/app/app_providers.h"
#include "tessarin/app/tests/app_test_support.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/official_times_store/official_times_store.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_effects.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_salaam_page_v9.h"
#include "ui/painting/warm_up.h"
#include "ui/widgets/view.h"

namespace tessarin {
namespace {

using core::Duration;

class BootstrapTest : public testing::AppTest {
 protected:
  // The bootstrap's task events, as "<task> <phase>".
  std::vector<std::string> events;
  void SetUp() override {
    AppTest::SetUp();
    setStartupEventObserver([this](const StartupTaskEvent& e) {
      events.push_back(e.task + " " + std::string(startupTaskPhaseLabel(e.phase)));
    });
  }
  bool sawEvent(const std::string& line) const { return std::find(events.begin(), events.end(), line) != events.end(); }

  // Runs `f` on the loop, moving time in 50 ms steps, and gives the virtual milliseconds it took.
  template <class T>
  int64_t timed(runtime::Future<T>& f, int64_t limitMs = 60'000) {
    const int64_t start = loop.elapsed().inMilliseconds();
    loop.runUntilIdle();
    while (!f.isDone() && loop.elapsed().inMilliseconds() - start < limitMs) loop.advance(Duration::milliseconds(50));
    EXPECT_TRUE(f.isDone());
    return loop.elapsed().inMilliseconds() - start;
  }
};

// A hold prepares the first screen's frame once, and lasts as long as before.
TEST_F(BootstrapTest, TheSplashHoldsFromTheBootstrapsStartWithinItsBounds) {
  struct Case {
    std::optional<int64_t> overrideMs, remoteMs;
    int64_t bootstrapMs;
    int64_t heldMs;  // the bootstrap's start to the record
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, 200, 1500},  // the default, from the start
      {20'000, std::nullopt, 0, 10'000},        // clamped
      {-5, std::nullopt, 0, 0},                 // none
      {std::nullopt, 3000, 100, 3000},          // the remote value
      {2000, 3000, 100, 2000},                  // the override first
      {std::nullopt, std::nullopt, 2400, 2400}, // a slow bootstrap is not held further
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bootstrapMs);
    prefs->clear().onComplete([](auto&) {});
    if (c.overrideMs) prefs->setInt(FeatureFlagManager::kSplashOverrideKey, *c.overrideMs).onComplete([](auto&) {});
    if (c.remoteMs) prefs->setInt(FeatureFlagManager::kSplashMinDurationKey, *c.remoteMs).onComplete([](auto&) {});
    loop.runUntilIdle();
    int64_t bootstrapMs = c.bootstrapMs;
    int warmUps = 0;
    BootstrapHooks::current().warmUpFirstScreen = [&warmUps] { ++warmUps; };
    auto f = splashHold([bootstrapMs]() -> runtime::Future<AppData> {
      co_await runtime::delay(Duration::milliseconds(bootstrapMs));
      co_return AppData{};
    });
    int64_t took = timed(f);
    EXPECT_NEAR(double(took), double(c.heldMs), 50.0);
    EXPECT_EQ(BootstrapFacts::current().splashHoldMs, std::max<int64_t>(0, c.heldMs - c.bootstrapMs));
    EXPECT_EQ(warmUps, c.heldMs > c.bootstrapMs ? 1 : 0);
  }
}

TEST_F(BootstrapTest, AFreshStoreRunsEveryTaskAndTheDefaults) {
  auto f = bootstrapApp();
  timed(f, 30'000);
  AppData record = f.get();
  EXPECT_FALSE(record.hasCoords);
  const auto& facts = BootstrapFacts::current();
  EXPECT_TRUE(facts.storeTrusted);
  EXPECT_TRUE(facts.coreReady);
  EXPECT_TRUE(facts.defaultsInstalled);
  EXPECT_TRUE(facts.analyticsEnabled);  // no stored choice, onboarding not complete
  EXPECT_TRUE(StartupHooks::backgroundHandlerRegistered());
  loop.advance(Duration::seconds(20));  // the post-frame and the not-awaited tasks end
  std::set<std::string> tasks;
  for (const auto& e : events) tasks.insert(e.substr(0, e.find(' ')));
  for (const char* name :
       {"firebase_core_launch", "quick_actions_launch", "orientation_lock_launch", "local_notification_launch_details",
        "local_notifications_initialize", "firebase_notification_service_launch", "fcm_country_topic_launch",
        "environment_manager_launch", "official_times_store", "remote_config_defaults_launch",
        "qa_deeplink_injector_launch", "launch_deeplink_target", "analytics_core_launch", "install_classification",
        "sentry_launch", "tracker_migration_telemetry_flush", "widget_kit_error_reporting",
        "tracker_sqlite_validation_post_frame", "fcm_country_topic_post_frame", "push_registry_post_frame"}) {
    EXPECT_TRUE(tasks.count(name)) << name;
  }
  EXPECT_EQ(prefs->getInt("post_onboarding_experience_app_launch_count"), 1);
  EXPECT_TRUE(prefs->getInt("hijri_explainer_first_open_timestamp").has_value());
  EXPECT_EQ(prefs->getBool("weatherServiceEnabled"), true);
}

TEST_F(BootstrapTest, APushCoreTwoSecondsLateSkipsTheDefaultsAndRegistersTheHandlerWhenUp) {
  BootstrapHooks::current().initializeFirebaseCore = []() -> runtime::Future<void> {
    co_await runtime::delay(Duration::milliseconds(2600));
    co_await StartupHooks::initializeFirebaseCore();
  };
  auto f = bootstrapApp();
  // Until the record: the core is not up yet.
  loop.runUntilIdle();
  while (!f.isDone()) {
    loop.advance(Duration::milliseconds(50));
    if (!f.isDone()) EXPECT_FALSE(StartupHooks::backgroundHandlerRegistered() && !sawEvent("firebase_core_launch late_success"));
  }
  EXPECT_FALSE(BootstrapFacts::current().coreReady);
  EXPECT_FALSE(BootstrapFacts::current().defaultsInstalled);
  EXPECT_TRUE(sawEvent("firebase_core_launch timeout"));
  EXPECT_FALSE(sawEvent("remote_config_defaults_launch start"));
  loop.advance(Duration::seconds(3));
  EXPECT_TRUE(sawEvent("firebase_core_launch late_success"));
  EXPECT_TRUE(StartupHooks::backgroundHandlerRegistered());
  EXPECT_TRUE(logged(LogLevel::debug, "Firebase Core initialized after launch budget"));
}

TEST_F(BootstrapTest, AnUntrustedStoreCountsNothingAndMigratesNothing) {
  // A used container (the tracker's database is there) whose store reads empty.
  auto documents = platform::Paths::documentsDirectory();
  std::filesystem::create_directories(documents);
  std::ofstream(documents / PrefsStoreGate::kTrackerDatabaseFile) << "x";
  auto f = bootstrapApp();
  timed(f, 700'000);
  EXPECT_FALSE(BootstrapFacts::current().storeTrusted);
  EXPECT_FALSE(BootstrapFacts::current().postFrameScheduled);
  EXPECT_FALSE(prefs->containsKey("post_onboarding_experience_app_launch_count"));
  EXPECT_FALSE(prefs->containsKey("hijri_explainer_first_open_timestamp"));
  EXPECT_FALSE(prefs->containsKey("weatherServiceEnabled"));
  EXPECT_FALSE(prefs->containsKey(MigrationHandler::kMigrationStateKey));
  loop.advance(Duration::seconds(10));
  EXPECT_FALSE(sawEvent("tracker_sqlite_validation_post_frame start"));
}

TEST_F(BootstrapTest, TheLegacyLocationSwitchMovesAndAnalyticsFollowsOnboarding) {
  prefs->setBool("automaticLocationUpdateEnabled", false).onComplete([](auto&) {});
  prefs->setBool("onboardingComplete", true).onComplete([](auto&) {});
  prefs->setDouble("longitude", 10.0).onComplete([](auto&) {});
  prefs->setDouble("latitude", 50.0).onComplete([](auto&) {});
  auto f = bootstrapApp();
  timed(f, 30'000);
  EXPECT_EQ(prefs->getBool("inAppAutomaticLocationPermission"), false);
  EXPECT_FALSE(prefs->containsKey("automaticLocationUpdateEnabled"));
  EXPECT_FALSE(BootstrapFacts::current().analyticsEnabled);  // onboarded, no stored choice
}

TEST_F(BootstrapTest, AStoreOpeningAt900MsReachesTheRecordsManager) {
  std::shared_ptr<StoreOwner> opened;
  BootstrapHooks::current().openOfficialTimesOwner = [&opened]() -> runtime::Future<std::shared_ptr<StoreOwner>> {
    co_await runtime::delay(Duration::milliseconds(900));
    opened = co_await openOfficialTimesOwner(Environment::production, platform::SharedPrefs::shared());
    co_return opened;
  };
  prefs->setDouble("latitude", 3.14).onComplete([](auto&) {});
  prefs->setDouble("longitude", 101.69).onComplete([](auto&) {});
  auto f = bootstrapApp();
  loop.runUntilIdle();
  while (!f.isDone()) loop.advance(Duration::milliseconds(20));
  EXPECT_TRUE(sawEvent("official_times_store timeout"));
  AppData record = f.get();
  EXPECT_EQ(record.officialTimesOwner, nullptr);
  // The providers make the manager from the record before the store is there.
  auto manager = createPrayerTimeManager(record);
  EXPECT_EQ(officialTimesStoreHolder().owner(), nullptr);
  loop.advance(Duration::seconds(2));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(officialTimesStoreHolder().owner(), opened);
  EXPECT_EQ(&manager->officialTimesReader(), static_cast<StoreReader*>(opened.get()));
  manager->dispose();
  opened->dispose();
}

TEST_F(BootstrapTest, TheSlowSplashSwitchAddsSixSeconds) {
  prefs->setBool(StartupDebugOptions::kSlowSplashKey, true).onComplete([](auto&) {});
  auto f = bootstrapApp();
  int64_t took = timed(f, 60'000);
  EXPECT_GE(took, 6000);
}

// The hold prepares what the first screen shows: the onboarding's greeting, a colour emoji in
// its own style, when the onboarding opens first; the prayers tab's part otherwise, and a tab's
// own faces and pictures beyond it when that tab opens first.
TEST_F(BootstrapTest, TheWarmUpDrawsTheGreetingWhenTheOnboardingOpensFirst) {
  std::vector<ui::FrameWarmUp> warmed;
  ui::setFrameWarmer([&warmed](const ui::FrameWarmUp& w) { warmed.push_back(w); });
  const ui::ViewConfiguration view{};
  for (FirstScreen first : {FirstScreen::onboarding, FirstScreen::prayers, FirstScreen::settings}) {
    warmUpFirstScreen(&view, std::string("de"), first);
  }
  ui::setFrameWarmer(nullptr);  // a warm-up changes nothing the later tests see
  ASSERT_EQ(warmed.size(), 3u);
  ASSERT_EQ(warmed[0].texts.size(), 1u);
  EXPECT_EQ(warmed[0].texts[0].text, lookupAppLocalizations("de")->assalamualaykum());
  EXPECT_EQ(warmed[0].texts[0].style, OnboardingSalaamPageV9::greetingStyle());
  EXPECT_EQ(warmed[0].devicePixelRatio, view.devicePixelRatio);
  EXPECT_TRUE(warmed[1].texts.empty());
  EXPECT_NE(warmed[0].images, warmed[1].images);  // the onboarding's navigation, not the tabs'
  // The settings tab adds its faces and pictures to the prayers screen's.
  EXPECT_GT(warmed[2].styles.size(), warmed[1].styles.size());
  EXPECT_GT(warmed[2].images.size(), warmed[1].images.size());
}

// A start that resumes the onboarding at a later page warms that page's pictures and faces too;
// a page named for another screen, or none, adds nothing.
TEST_F(BootstrapTest, TheWarmUpAddsTheOnboardingPageItResumesAt) {
  std::vector<ui::FrameWarmUp> warmed;
  ui::setFrameWarmer([&warmed](const ui::FrameWarmUp& w) { warmed.push_back(w); });
  const ui::ViewConfiguration view{};
  warmUpFirstScreen(&view, std::string("en"), FirstScreen::onboarding);
  prefs->setString(OnboardingV9Effects::kLastStepKey, "mosqueRadarTry").onComplete([](auto&) {});
  warmUpFirstScreen(&view, std::string("en"), FirstScreen::onboarding);
  warmUpFirstScreen(&view, std::string("en"), FirstScreen::onboarding, std::string("updatePrompt"));
  warmUpFirstScreen(&view, std::string("en"), FirstScreen::qibla, std::string("updatePrompt"));
  warmUpFirstScreen(&view, std::string("en"), FirstScreen::qibla);
  ui::setFrameWarmer(nullptr);
  ASSERT_EQ(warmed.size(), 5u);
  auto has = [](const ui::FrameWarmUp& w, const std::string& key) {
    return std::find(w.images.begin(), w.images.end(), key) != w.images.end();
  };
  EXPECT_FALSE(has(warmed[0], "assets/tree_two.png"));
  EXPECT_TRUE(has(warmed[1], "assets/tree_two.png"));  // the try-out's mock of the prayers screen
  EXPECT_EQ(warmed[1].styles.size(), warmed[0].styles.size());
  EXPECT_EQ(warmed[2].images, warmed[0].images);
  EXPECT_TRUE(has(warmed[3], "assets/location_gps.svg"));
  EXPECT_GT(warmed[3].texts.size(), warmed[4].texts.size());  // its faces
  EXPECT_FALSE(has(warmed[4], "assets/location_gps.svg"));
}

}  // namespace
}  // namespace tessarin
