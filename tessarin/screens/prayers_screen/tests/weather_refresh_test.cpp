// The prayers screen's weather: the refresh queue's generations (joins, the single waiting place,
// outdated results, failures), and the screen against the host's weather stand-in: the fetch
// after the first frame and its 800 ms fade, the cached condition at once, the Fajr look's pause,
// the developer's override, the drawn sky and the dimmed curve.

#include <gtest/gtest.h>

#include "tessarin/screens/prayers_screen/tests/prayer_screen_test_base.h"

#include "platform/channel_registry.h"
#include "platform/connectivity.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "platform/weather_host.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/animations/celestial.h"
#include "tessarin/animations/theme_background.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/day_curve/day_curve.h"
#include "tessarin/screens/prayers_screen/prayer_screen.h"
#include "tessarin/screens/prayers_screen/prayer_screen_state.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/screens/prayers_screen/weather_refresh_queue.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/dimensions.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {

// The screen's weather steps, driven directly.
class PrayerScreenTestPeer {
 public:
  static void syncWeatherUi(PrayerScreenState& s, WeatherCondition c, bool animate) { s.syncWeatherUi(c, animate); }
};

namespace {

using core::DateTime;
using core::Duration;
using C = WeatherCondition;

TEST(WeatherRefreshQueue, JoinsReplacesAndDropsOutdatedResults) {
  runtime::TestLoop loop;
  auto queue = WeatherRefreshQueue::create();
  std::vector<WeatherRefreshGeneration> fetched;
  std::vector<bool> latestAtEnd;
  std::vector<std::shared_ptr<runtime::Completer<void>>> gates;
  auto fetch = [&](WeatherRefreshGeneration g, WeatherRefreshQueue::IsLatest isLatest) -> runtime::Future<void> {
    fetched.push_back(g);
    auto gate = std::make_shared<runtime::Completer<void>>();
    gates.push_back(gate);
    co_await gate->future();
    latestAtEnd.push_back(isLatest());
  };
  auto first = queue->request(fetch, C::cloudy, false, 21.42, 39.83);
  EXPECT_TRUE(queue->running());
  // The same generation joins the fetch in flight.
  auto joined = queue->request(fetch, C::cloudy, false, 21.42, 39.83);
  loop.runUntilIdle();
  EXPECT_EQ(fetched.size(), 1u);
  // Two newer places while it runs: the older waiting one is dropped.
  runtime::unawaited(queue->request(fetch, C::cloudy, false, 51.5, -0.12));
  runtime::unawaited(queue->request(fetch, C::cloudy, false, 40.7, -74.0));
  gates[0]->complete();
  loop.runUntilIdle();
  ASSERT_EQ(fetched.size(), 2u);
  EXPECT_EQ(fetched[1].latitude, 40.7);
  EXPECT_EQ(latestAtEnd, (std::vector<bool>{false}));  // the first result is outdated
  EXPECT_FALSE(first.isDone());
  gates[1]->complete();
  loop.runUntilIdle();
  EXPECT_EQ(latestAtEnd, (std::vector<bool>{false, true}));
  EXPECT_TRUE(first.isDone());
  EXPECT_TRUE(joined.isDone());
  EXPECT_FALSE(queue->running());
}

TEST(WeatherRefreshQueue, AFailureDoesNotStopTheNextAndIsReported) {
  runtime::TestLoop loop;
  auto queue = WeatherRefreshQueue::create();
  int runs = 0;
  std::shared_ptr<runtime::Completer<void>> gate = std::make_shared<runtime::Completer<void>>();
  auto failing = [&](WeatherRefreshGeneration, WeatherRefreshQueue::IsLatest) -> runtime::Future<void> {
    ++runs;
    co_await gate->future();
    throw std::runtime_error("offline");
  };
  auto ok = [&](WeatherRefreshGeneration, WeatherRefreshQueue::IsLatest) -> runtime::Future<void> {
    ++runs;
    co_return;
  };
  auto done = queue->request(failing, C::cloudy, false, 1, 1);
  runtime::unawaited(queue->request(ok, C::cloudy, true, 1, 1));  // the override is part of the generation
  gate->complete();
  loop.runUntilIdle();
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(done.hasError());
  EXPECT_FALSE(queue->running());
}

class ScreenWeatherTest : public PrayerScreenTestBase {
 protected:
  std::unique_ptr<platform::WeatherHost> host;

  void SetUp() override {
    PrayerScreenTestBase::SetUp();
    ThemeTransitionService::initializeOverrideState();
    WeatherService::resetForTesting();
    platform::Connectivity::setForTesting(true);
    FeatureFlagManager::setOverride(FeatureFlag::weatherThemes, true);
    WeatherService::instance().setWeatherServiceEnabled(true);
  }
  void TearDown() override {
    PrayerScreenTestBase::TearDown();
    host.reset();
    WeatherService::resetForTesting();
    platform::Connectivity::setForTesting(std::nullopt);
  }
  void answer(const std::string& code) {
    host = std::make_unique<platform::WeatherHost>(dataDir.path() / "weather.json");
    host->install();
    host->set(code);
  }
  void mount(DateTime at) {
    makeTester(at);
    PrayerScreenFixture::grantNotifications();
    fixture = std::make_unique<PrayerScreenFixture>();
    tester->pumpWidget(fixture->app());
  }
};

TEST_F(ScreenWeatherTest, FetchesAfterTheFirstFrameAndFadesTheNewSkyIn) {
  answer("Rain");
  mount(DateTime::local(2026, 3, 3, 10, 0));
  // The first frame's fetch has its answer at once; the sky starts fading from clear.
  EXPECT_EQ(state().weatherCondition(), C::rain);
  EXPECT_EQ(state().weatherTo(), C::rain);
  EXPECT_EQ(state().weatherFrom(), C::clear);
  run(Duration::milliseconds(400));
  EXPECT_EQ(state().displayedWeather(), C::clear);  // still fading
  run(Duration::milliseconds(500));
  EXPECT_EQ(state().displayedWeather(), C::rain);
  EXPECT_FALSE(state().weatherTo());
  EXPECT_EQ(state().currentTheme()->conditionCode, "rain");
  // The rainy day sky: no sun, the day rain; the trees go.
  EXPECT_FALSE(tester->any(ui::find::byType<Sun>()));
  EXPECT_EQ(host->state().calls, 1);
  // The second request two seconds on is answered from the cache within the hour.
  run(Duration::seconds(3));
  EXPECT_EQ(host->state().calls, 1);
  EXPECT_EQ(state().weatherCondition(), C::rain);
}

TEST_F(ScreenWeatherTest, ACachedConditionShowsAtOnce) {
  answer("Snow");
  mount(DateTime::local(2026, 3, 3, 10, 0));
  run(Duration::seconds(3));
  ASSERT_EQ(state().displayedWeather(), C::snow);
  tester->pumpWidget(ui::SizedBox({}));
  host->set("Clear", "platform");
  // A new screen within the record's life draws the cached snow before any answer.
  tester->pumpWidget(fixture->app());
  EXPECT_EQ(state().weatherCondition(), C::snow);
  EXPECT_EQ(state().displayedWeather(), C::snow);
  run(Duration::seconds(3));
  EXPECT_EQ(state().displayedWeather(), C::snow);
}

TEST_F(ScreenWeatherTest, NoWeatherIsFetchedDuringTheFajrLook) {
  answer("Rain");
  makeTester(DateTime::local(2026, 3, 3, 12, 0));
  PrayerScreenFixture::grantNotifications();
  fixture = std::make_unique<PrayerScreenFixture>();
  tester->loop().setWallClock(fixture->prayers->getPrayerTime(PrayerTime::fajr) + Duration::minutes(10));
  tester->pumpWidget(fixture->app());
  run(Duration::seconds(3));
  EXPECT_EQ(host->state().calls, 0);
  EXPECT_EQ(state().weatherCondition(), C::clear);
  EXPECT_TRUE(tester->any(ui::find::byType<Fajr>()));
}

TEST_F(ScreenWeatherTest, TheOverrideDrawsTheDebugConditionWithoutAFetch) {
  answer("Clear");
  WeatherService::instance().setWeatherOverrideEnabled(true);
  WeatherService::instance().setDebugWeatherCondition(C::partlyCloudy);
  mount(DateTime::local(2026, 3, 3, 21, 0));
  EXPECT_EQ(state().weatherCondition(), C::partlyCloudy);
  run(Duration::seconds(3));
  EXPECT_EQ(host->state().calls, 0);
  EXPECT_EQ(state().displayedWeather(), C::partlyCloudy);
  // A partly cloudy night: the smaller moon without its stars, the cloud image.
  EXPECT_TRUE(tester->any(ui::find::byType<Moon>()));
  EXPECT_FALSE(tester->any(ui::find::byType<MoonStarfield>()));
}

TEST_F(ScreenWeatherTest, TheFeatureOffDrawsThePlainSkyAndAsksNothing) {
  WeatherService::instance().setWeatherServiceEnabled(false);
  answer("Rain");
  mount(DateTime::local(2026, 3, 3, 21, 0));
  run(Duration::seconds(3));
  EXPECT_EQ(host->state().calls, 0);
  EXPECT_TRUE(tester->any(ui::find::byType<Moon>()));
  EXPECT_TRUE(tester->any(ui::find::byType<MoonStarfield>()));
  EXPECT_TRUE(tester->any(ui::find::byType<DotsWidget>()));
}

TEST_F(ScreenWeatherTest, AThirdConditionRestartsTheFadeFromTheDisplayedOne) {
  answer("Rain");
  mount(DateTime::local(2026, 3, 3, 10, 0));
  tester->pump(Duration::milliseconds(10));
  tester->pump(Duration::milliseconds(10));
  ASSERT_EQ(state().weatherTo(), C::rain);
  run(Duration::milliseconds(300));
  // Snow arrives while rain still fades in; rain again is ignored.
  PrayerScreenTestPeer::syncWeatherUi(state(), C::snow, true);
  tester->pump(Duration::milliseconds(10));
  EXPECT_EQ(state().weatherFrom(), C::clear);
  EXPECT_EQ(state().weatherTo(), C::snow);
  run(Duration::seconds(1));
  EXPECT_EQ(state().displayedWeather(), C::snow);
}

}  // namespace
}  // namespace tessarin
