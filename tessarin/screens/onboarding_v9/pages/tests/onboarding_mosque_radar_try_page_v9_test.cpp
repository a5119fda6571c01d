// The mosque radar to try: the search around the stored position (central London without one)
// and its nearest mosque, the hint and the one haptic of reaching the radar, a failed search
// leaving the radar, the timetable only after the radar's end, and the back fling.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_http_client.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_radar_try_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_times_screen_v9.h"
#include "tessarin/screens/onboarding_v9/pages/tests/onboarding_profile_pages_v9_test_support.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;
using core::Json;
using Page = OnboardingMosqueRadarTryPageV9;
using HT = ui::HapticFeedbackType;

// A service that never answers.
class SilentHttp final : public platform::HttpClient {
 public:
  // Every request gets the future of the same completer, so a test can hold all of them open and
  // finish them together through pending.
  runtime::Future<platform::HttpResponse> send(platform::HttpRequest) override { return pending.future(); }
  runtime::Completer<platform::HttpResponse> pending;
};

// The id doubles as the name, so one word identifies a mosque both in the state and in the widget
// tree.
Json mosqueJson(const std::string& id, double lat, double lng) {
  return {{"id", id}, {"name", id}, {"lat", lat}, {"lng", lng}, {"timezone", "Europe/London"}};
}

class MosqueRadarTryV9 : public testing::ProfilePageTest {
 protected:
  // The prayer day is state shared by the process, so it is cleared here and again in TearDown.
  void SetUp() override {
    ProfilePageTest::SetUp();
    OnboardingPrayerDayV9::resetForTesting();
    manager = std::make_shared<PrayerTimeManager>(PrayerTimeManagerSettings{}, testing::quietPrayerTimeDependencies(&revision));
    // The handler reads failing at each request, so a test can set it after SetUp as long as that
    // comes before show().
    http->setHandler([this](const platform::HttpRequest& r) {
      platform::HttpResponse out;
      out.url = r.url;
      out.status = failing ? 500 : 200;
      if (r.url.find("/v1/masjids/nearby") == std::string::npos) {
        out.body = R"({"data":{"days":[]}})";  // the timetable: no day, the mock screen's error
        return out;
      }
      // Recorded whether or not the search is made to fail, so the size of the list is the number
      // of searches.
      nearbyUrls.push_back(r.url);
      // The service's order is not the distance's: "far" first.
      Json list = Json::array({mosqueJson("far", 51.60, -0.118092), mosqueJson("near", 51.5101, -0.1181), mosqueJson("mid", 51.52, -0.118092)});
      // From the default centre at 51.509865, "near" is 0.000235 degrees north, about 26 m. "mid"
      // is about 1.1 km away and "far" about 10 km, so picking the first entry of the list would
      // fail the test.
      out.body = Json{{"data", {{"masjids", list}}}}.dump();
      return out;
    });
  }
  // The page is removed and the loop drained before the manager is let go, so late answers find no
  // page to update.
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    manager.reset();
    OnboardingPrayerDayV9::resetForTesting();
    ProfilePageTest::TearDown();
  }
  // The surface size is fixed because the fling test uses absolute coordinates. The second pump is
  // enough for the fake's answer to arrive, and one test checks searched() directly after this
  // call.
  void show(bool settled = true, bool reduceMotion = false, bool rtl = false) {
    t.setSurfaceSize({393, 852});
    ui::WidgetPtr page = Page({.onNext = [this] { ++nexts; }, .onBack = [this] { ++backs; }, .isSettled = settled});
    ui::WidgetPtr inApp = ui::Builder([page, reduceMotion](ui::BuildContext& c) {
      auto data = ui::MediaQuery::of(c);
      data.disableAnimations = reduceMotion;
      return ui::MediaQuery({.data = data, .child = page});
    });
    t.pumpWidget(ui::Provider<MasjidTimesClient>::value(
        client, testing::inV9App(ui::ChangeNotifierProvider<PrayerTimeManager>::value(manager, inApp), rtl)));
    t.pump();
  }
  // Looks the state up anew each time, since tests that empty the tree and call show() again get a
  // different state object.
  OnboardingMosqueRadarTryPageV9State& state() { return t.state<OnboardingMosqueRadarTryPageV9State>(ui::find::byType<Page>()); }
  int count(HT type) {
    const auto h = t.haptics();
    return int(std::count(h.begin(), h.end(), type));
  }
  // Moves the clock in 50 ms frames so that a timer or animation started in one frame can run in
  // the next. The division drops a remainder, so pass multiples of 50.
  void settle(int ms) {
    for (int i = 0; i < ms / 50; ++i) t.pump(Duration::milliseconds(50));
  }
  // Index 0 is the radar. The jump skips the swipe but counts as reaching the page.
  void toRadar() {
    state().pager().jumpToPage(0);
    t.pump();
  }

  // The manager is built with this notifier's address. It is declared first so that it is
  // destroyed last.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> manager;
  ui::WidgetTester t;
  std::shared_ptr<platform::testing::FakeHttpClient> http = std::make_shared<platform::testing::FakeHttpClient>();
  // Must stay below http, since members are initialised in the order of declaration and the client
  // is built from it.
  std::shared_ptr<MasjidTimesClient> client = std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, http);
  std::vector<std::string> nearbyUrls;
  bool failing = false;
  int nexts = 0, backs = 0;
};

TEST_F(MosqueRadarTryV9, SearchesAroundTheStoredPositionOrCentralLondonAndKeepsTheNearest) {
  show();
  settle(200);
  ASSERT_EQ(nearbyUrls.size(), 1u);
  EXPECT_NE(nearbyUrls[0].find("51.509865"), std::string::npos) << nearbyUrls[0];
  EXPECT_TRUE(state().searched());
  ASSERT_TRUE(state().nearest());
  EXPECT_EQ(state().nearest()->id, "near");

  // A page searches once, so a new one is needed for the second position. The two writes are
  // drained before it is shown, so that it finds both coordinates stored.
  t.pumpWidget(ui::SizedBox({}));
  runtime::unawaited(prefs->setDouble("latitude", 21.4225), "test");
  runtime::unawaited(prefs->setDouble("longitude", 39.8262), "test");
  t.loop().runUntilIdle();
  show();
  settle(200);
  ASSERT_EQ(nearbyUrls.size(), 2u);
  // The fake answers with the London mosques again, so only the requested position is checked
  // here.
  EXPECT_NE(nearbyUrls[1].find("21.4225"), std::string::npos) << nearbyUrls[1];
}

TEST_F(MosqueRadarTryV9, TheHintShows900msAfterTheFirstSettleAndReachingTheRadarTapsOnce) {
  show(false);
  // Well over 900 ms, yet no hint: the wait starts when the page settles, not when it is built.
  settle(1500);
  EXPECT_FALSE(state().hintShown());
  show(true);
  // 850 ms is just short of the hint's time, and the next 100 ms carry the clock to 950 ms, just
  // past it.
  t.pump(Duration::milliseconds(850));
  EXPECT_FALSE(state().hintShown());
  t.pump(Duration::milliseconds(100));
  EXPECT_TRUE(state().hintShown());
  settle(1200);  // the nudge out and back
  // The nudge moves the same pager, and it must not count as the user reaching the radar.
  EXPECT_FALSE(state().opened());
  toRadar();
  EXPECT_TRUE(state().opened());
  EXPECT_FALSE(state().hintShown());
  EXPECT_EQ(count(HT::mediumImpact), 1);
  // Leaves the radar and comes back: the haptic is not repeated and opened stays set.
  state().pager().jumpToPage(1);
  t.pump();
  toRadar();
  EXPECT_EQ(count(HT::mediumImpact), 1);
  EXPECT_TRUE(state().opened());
}

TEST_F(MosqueRadarTryV9, NoHintOnceTheRadarWasReachedBeforeItsTime) {
  show();
  t.pump(Duration::milliseconds(300));
  toRadar();
  // Brings the clock to 1800 ms, twice the hint's time, so a timer that was still running would
  // have shown it.
  settle(1500);
  EXPECT_FALSE(state().hintShown());
}

TEST_F(MosqueRadarTryV9, AFailedSearchLeavesTheRadar) {
  // Set before show(), because the search starts with the page.
  failing = true;
  show(true, true);
  toRadar();
  settle(2000);
  EXPECT_TRUE(state().searched());
  EXPECT_FALSE(state().nearest());
  // The radar ends even without a mosque, but with nothing to show a timetable for it stays in
  // place.
  EXPECT_TRUE(state().radarDone());
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("radar"))));
  EXPECT_FALSE(t.any(ui::find::byType<OnboardingMosqueTimesScreenV9>()));
}

TEST_F(MosqueRadarTryV9, TheTimetableComesOnlyAfterTheRadarsEnd) {
  show(true, true);
  // The mosque is known from the start here, so what holds the timetable back below is only the
  // radar.
  EXPECT_TRUE(state().searched());
  settle(500);
  EXPECT_FALSE(state().radarDone());  // the still radar until the user swipes
  toRadar();
  settle(500);
  ASSERT_TRUE(state().radarDone());
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("radar"))));
  // The timetable is keyed by the mosque's id, which also shows that the nearest one was passed
  // on.
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("near"))));
}

TEST_F(MosqueRadarTryV9, ASearchUnansweredFor10sCountsAsNothingFoundAndTheRadarWaitsForIt) {
  auto silent = std::make_shared<SilentHttp>();
  // Replaced before show(), which reads the member when it builds the provider.
  client = std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, silent);
  show(true, true);
  toRadar();
  settle(5000);
  EXPECT_FALSE(state().searched());
  // The radar was reached, but it does not end while the search is still open.
  EXPECT_FALSE(state().radarDone());
  settle(5200);  // the client's own limit or the page's 10 s, whichever comes first
  EXPECT_TRUE(state().searched());
  EXPECT_FALSE(state().nearest());
  // The radar ends after the search has been given up, so it gets a few more frames.
  settle(200);
  EXPECT_TRUE(state().radarDone());
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("radar"))));
  // The page is removed before the late answer is delivered, so the answer arrives with nobody on
  // screen and the loop can run dry.
  t.pumpWidget(ui::SizedBox({}));
  silent->pending.complete(platform::HttpResponse{});
  t.loop().runUntilIdle();
}

TEST_F(MosqueRadarTryV9, AFastFlingInTheReadingDirectionGoesBack) {
  struct Case {
    bool rtl;
    double dx, speed;
    int backs;
  };
  // Going back needs both the reading direction and speed: 1000 is enough and 200 is not. Right to
  // left mirrors the sign of dx. The flings run from 50 to 200 or from 340 to 190, inside the
  // width of 393.
  for (const auto& c : {Case{false, 150, 1000, 1}, Case{false, 150, 200, 0}, Case{false, -150, 1000, 0}, Case{true, -150, 1000, 1},
                        Case{true, 150, 1000, 0}}) {
    backs = 0;
    show(true, false, c.rtl);
    // Over the title, outside the phone.
    t.flingFrom({c.dx > 0 ? 50.0 : 340.0, 20}, {c.dx, 0}, c.speed);
    t.pump();
    EXPECT_EQ(backs, c.backs) << "rtl " << c.rtl << " dx " << c.dx << " speed " << c.speed;
    // Each case starts on a new page, so a fling or a text direction does not carry over to the
    // next.
    t.pumpWidget(ui::SizedBox({}));
  }
}

}  // namespace
}  // namespace tessarin
