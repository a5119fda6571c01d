// The v9 mosque page at London over a directory the test answers: the ten nearest arriving with
// their pins (or all at once when the map never reports), the local filter and the debounced
// search listing each mosque once, picks through the preview and what Next stores.

#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_page_v9.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_http_client.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/components/masjid/masjid_map_view.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_preview_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_times_screen_v9.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/distance_units.h"
#include "ui/controls/text_field.h"
#include "ui/painting/text_layout.h"
#include "ui/raster/text_engine.h"
#include "ui/testing/screen_checks.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Duration;
using core::Json;
using Page = OnboardingMosquePageV9;

Json mosqueJson(const std::string& id, const std::string& name, double lat, double lng) {
  return {{"id", id}, {"name", name}, {"lat", lat}, {"lng", lng}, {"timezone", "Europe/London"}};
}

// The id doubles as the name, which is why the error texts below end in "for n1". The result of
// fromJson is dereferenced unchecked, so the JSON must be one it accepts.
MasjidSummary mosque(const std::string& id, double lat, double lng) { return *MasjidSummary::fromJson(mosqueJson(id, id, lat, lng)); }

class MosquePageV9 : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    // Answers by the request's path and counts both kinds; any other path gets an empty list with
    // status 200. Tests that need timetables set a handler of their own over this one.
    http->setHandler([this](const platform::HttpRequest& r) {
      platform::HttpResponse out;
      out.status = 200;
      out.url = r.url;
      Json list = Json::array();
      if (r.url.find("/v1/masjids/nearby") != std::string::npos) {
        ++nearbyRequests;
        // The list is given farthest first: n0 lies 0.024° north of the centre, about 2.7 km, and
        // n11 0.002°, about 220 m. The page therefore has to sort it, and cutting to ten drops n0
        // and n1.
        for (int i = 0; i < 12; ++i) list.push_back(mosqueJson("n" + std::to_string(i), i == 3 ? "Alpha Hall" : "Masjid " + std::to_string(i),
                                                               51.5074 + 0.002 * (12 - i), -0.1278));
      } else if (r.url.find("/v1/masjids/search") != std::string::npos) {
        ++searchRequests;
        // The same mosque as n3 in the nearby list, so a search for it tests the merge; "far",
        // about 55 km away, comes from the search alone.
        list.push_back(mosqueJson("n3", "Alpha Hall", 51.5074 + 0.002 * 9, -0.1278));
        list.push_back(mosqueJson("far", "Alpha Far", 52.0, -0.1278));
      }
      out.body = Json{{"data", {{"masjids", list}}}}.dump();
      return out;
    });
  }
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    DistanceUnits::resetForTesting();
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  void show(bool settled = true) {
    t.pumpWidget(ui::Provider<MasjidTimesClient>::value(
        client, testing::inV9App(Page({.next = [this] { ++nexts; },
                                       .isSettled = settled,
                                       .preview = [this](ui::BuildContext&, const MasjidSummary& m) {
                                         // Takes the place of the preview sheet: it notes which
                                         // mosque was asked about and answers at once with
                                         // whatever previewAnswer holds at that moment.
                                         previewed.push_back(m.id);
                                         return runtime::Future<bool>::value(previewAnswer);
                                       }}))));
    // The directory's answer arrives on the loop, and the frame after it shows the result.
    t.loop().runUntilIdle();
    t.pump();
  }
  std::string title() { return t.widget<ui::Text>(ui::find::byKey(ui::Key("onboarding_mosque_title"))).data; }
  size_t cards() {
    size_t n = 0;
    // Counts the nearby mosques n0 to n11 only, so a card that came from the search is not
    // included.
    for (int i = 0; i < 12; ++i) n += t.any(ui::find::byKey(ui::Key("onboarding_mosque_card_n" + std::to_string(i))));
    return n;
  }
  void landed(int count, int total) {
    // Calls the callback the page gave its map, so the test decides when pins have landed. The map
    // has to be on screen, which needs a settled page.
    t.widget<MasjidMapView>(ui::find::byKey(ui::Key("onboarding_mosque_map"))).args.onPinsDropped(count, total);
    t.pump();
  }
  void type(const std::string& text) {
    t.enterText(ui::find::byType<ui::TextField>(), text);
    t.pump();
  }

  ui::WidgetTester t;
  // Declared before the client, whose initialiser takes it.
  std::shared_ptr<platform::testing::FakeHttpClient> http = std::make_shared<platform::testing::FakeHttpClient>();
  std::shared_ptr<MasjidTimesClient> client = std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, http);
  int nexts = 0, nearbyRequests = 0, searchRequests = 0;
  bool previewAnswer = true;
  std::vector<std::string> previewed;
};

TEST_F(MosquePageV9, TheTenNearestArriveWithTheirPins) {
  show();
  EXPECT_EQ(nearbyRequests, 1);
  // The list has already arrived, but each card waits for its pin to land.
  EXPECT_EQ(cards(), 0u);
  EXPECT_EQ(title(), "Finding nearby mosques…");
  landed(1, 10);
  EXPECT_EQ(title(), "1 mosque near you");
  landed(2, 10);
  EXPECT_EQ(title(), "2 mosques near you");
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("onboarding_mosque_card_n11"))));  // the nearest first
  landed(10, 10);
  EXPECT_EQ(cards(), 10u);
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("onboarding_mosque_card_n0"))));  // the two farthest are cut
}

TEST_F(MosquePageV9, WithoutLandingReportsEveryCardShowsAfterTwoSeconds) {
  show();
  // 1900 ms is before the two-second fallback and 2100 ms after it.
  t.pump(Duration::milliseconds(1900));
  EXPECT_EQ(cards(), 0u);
  t.pump(Duration::milliseconds(200));
  EXPECT_EQ(cards(), 10u);
  EXPECT_EQ(title(), "10 mosques near you");
}

TEST_F(MosquePageV9, OneLetterFiltersLocallyAndASearchListsEachMosqueOnce) {
  show();
  // Past the two-second fallback, so the cards are up without any pin reports.
  t.pump(Duration::seconds(3));
  type("a");
  t.pump(Duration::seconds(1));
  EXPECT_EQ(searchRequests, 0);
  // Each of the ten listed names contains an "a". The filter works on the ten kept, not on the
  // twelve received, and one letter sends no request even after a second.
  EXPECT_EQ(title(), "10 mosques found");
  type("alpha");
  // The search goes out 400 ms after the last change: 399 ms sends nothing and 2 ms more do. Until
  // it answers, the title counts the local match, Alpha Hall, alone.
  t.pump(Duration::milliseconds(399));
  EXPECT_EQ(searchRequests, 0);
  EXPECT_EQ(title(), "1 mosque found");
  t.pump(Duration::milliseconds(2));
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_EQ(searchRequests, 1);
  // n3 is in both lists and counts once; with "far" that makes two.
  EXPECT_EQ(title(), "2 mosques found");
  EXPECT_EQ(t.count(ui::find::byKey(ui::Key("onboarding_mosque_card_n3"))), 1u);
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("onboarding_mosque_card_far"))));
  // Cleared: the nearby list again.
  t.tap(ui::find::byKey(ui::Key("onboarding_mosque_search_clear")));
  t.pump();
  EXPECT_EQ(title(), "10 mosques near you");
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("onboarding_mosque_search_clear"))));
}

TEST_F(MosquePageV9, PicksGoThroughThePreviewAndNextStoresThem) {
  show();
  t.pump(Duration::seconds(3));
  // n11 is the nearest mosque. The loop has to run for the preview's answer to reach the page
  // before the next frame.
  auto toggle = [this] {
    t.tap(ui::find::byKey(ui::Key("onboarding_mosque_toggle_n11")));
    t.loop().runUntilIdle();
    t.pump();
  };
  previewAnswer = false;  // a no adds nothing
  toggle();
  previewAnswer = true;
  toggle();
  // Two previews for two taps: after the no, the mosque was still not added, so the second tap
  // asked again.
  EXPECT_EQ(previewed, (std::vector<std::string>{"n11", "n11"}));
  t.tap(ui::find::byKey(ui::Key("onboarding_mosque_next")));
  t.loop().runUntilIdle();
  EXPECT_EQ(nexts, 1);
  auto stored = platform::SharedPrefs::instance().getStringList("onboardingV9AddedMosques");
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  // Each stored entry is a JSON text of its own inside the string list.
  EXPECT_EQ(Json::parse((*stored)[0])["id"], "n11");
  // Removing is at once, with no preview; Next without picks removes the key.
  toggle();
  EXPECT_EQ(previewed.size(), 2u);
  t.tap(ui::find::byKey(ui::Key("onboarding_mosque_next")));
  t.loop().runUntilIdle();
  EXPECT_FALSE(platform::SharedPrefs::instance().getStringList("onboardingV9AddedMosques"));
}

TEST_F(MosquePageV9, WithoutMotionTheSheetAndEveryCardShowBeforeSettlingAndNoPinDrops) {
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = true; });
  show(false);
  // The cards came up with the page unsettled, so the nearby request does not wait for settling,
  // although the map does.
  EXPECT_EQ(cards(), 10u);
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("onboarding_mosque_map"))));  // the map waits for the page to settle
  show(true);
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("onboarding_mosque_map"))));
  EXPECT_FALSE(t.widget<MasjidMapView>(ui::find::byKey(ui::Key("onboarding_mosque_map"))).args.popInTrigger);
}

TEST_F(MosquePageV9, ThePreviewShowsTheErrorAndRetryWhenTheServiceHasNoDay) {
  MasjidSummary m = mosque("n1", 51.51, -0.12);
  int timetables = 0;
  // Takes over from the fixture's handler and counts each request, so the retry can be seen as a
  // second one.
  http->setHandler([&timetables](const platform::HttpRequest& r) {
    ++timetables;
    platform::HttpResponse out;
    out.status = 200;
    out.url = r.url;
    // A successful answer with no days counts as an error too, not only a failed request.
    out.body = R"({"data":{"days":[]}})";
    return out;
  });
  // The sheet gets a bare pointer; the fixture's shared pointer keeps the client alive while it is
  // shown.
  t.pumpWidget(testing::inV9App(OnboardingMosquePreviewSheetV9({.mosque = m, .client = client.get()})));
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_TRUE(t.any(ui::find::text("Couldn't load prayer times for n1")));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("onboarding_mosque_preview_report"))));  // no timetables access here
  t.tap(ui::find::byKey(ui::Key("onboarding_mosque_preview_retry")));
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_EQ(timetables, 2);
}

// On a phone the day's times run on under the actions' scrim (clear at its top, 85 % at 45 % of
// its height, whole at its foot): each row scrolls clear of Add Mosque and Cancel.
TEST_F(MosquePageV9, ThePreviewsTimesScrollClearOfItsActions) {
  MasjidSummary m = mosque("n1", 51.51, -0.12);
  // The day's key comes from the mosque's own local time, so the timetable below has an entry for
  // the day the sheet looks up.
  const std::string key = MasjidManager::dateKey(MasjidLocalClock::localNow(m));
  http->setHandler([key](const platform::HttpRequest& r) {
    platform::HttpResponse out;
    out.status = 200;
    out.url = r.url;
    out.body =
        R"({"data":{"days":[{"date":")" + key +
        R"(","athan":{"fajr":"05:00","sunrise":"06:35","dhuhr":"12:16","asr":"15:11","maghrib":"17:52","isha":"19:10"},)"
        R"("iqamah":{"fajr":"05:20","dhuhr":"12:30","asr":"15:30","maghrib":"17:57","isha":"19:25"}}]}})";
    return out;
  });
  t.setSurfaceSize({393, 852});
  t.updateView(
      [](ui::ViewConfiguration& v) { v.padding = v.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34); });
  // Laid out with the shaping engine's metrics, for this case alone.
  ui::setTextLayoutEngine(std::make_shared<ui::raster::PangoTextEngine>());
  t.pumpWidget(testing::inV9App(
      ui::Align({.alignment = ui::Alignment::bottomCenter(),
                 .child = OnboardingMosquePreviewSheetV9({.mosque = m, .client = client.get()})})));
  t.loop().runUntilIdle();
  t.pump();
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("onboarding_mosque_preview_times"))));
  // Run with a phone's insets and real text metrics, since both decide whether the times can
  // scroll clear.
  EXPECT_EQ(ui::screenOffences(t), std::vector<std::string>{});
  // The scrim: the container around the actions with a gradient of its own.
  const auto holdsTheActions = ui::find::ancestor(
      ui::find::byKey(ui::Key("onboarding_mosque_preview_add")), ui::find::byWidgetPredicate([](const ui::Widget& w) {
        // Other containers may surround the button, so the one looked for must have a decoration
        // with a gradient.
        const auto* c = dynamic_cast<const ui::Container*>(&w);
        return c && c->args.decoration && c->args.decoration->gradient;
      }));
  const auto& scrim =
      std::get<ui::LinearGradient>(*t.widget<ui::Container>(holdsTheActions.first()).args.decoration->gradient);
  // All three stops are the same colour and differ in opacity alone: 0x00, then 0xD9, which is 217
  // of 255 or 85 %, then 0xFF.
  EXPECT_EQ(scrim.colors, (std::vector<ui::Color>{ui::Color(0x00062447), ui::Color(0xD9062447), ui::Color(0xFF062447)}));
  EXPECT_EQ(scrim.stops, (std::vector<double>{0, 0.45, 1}));
  // The engine is process-wide, so the sheet laid out with it is removed before it is cleared.
  t.pumpWidget(ui::SizedBox({}));
  ui::setTextLayoutEngine(nullptr);
}

TEST_F(MosquePageV9, TheMockScreenShowsTheDayOrTheErrorAndRetry) {
  MasjidSummary m = mosque("n1", 51.51, -0.12);
  std::string key = MasjidManager::dateKey(MasjidLocalClock::localNow(m));
  // The handler reads this by reference at each request, so changing it later alters the answer to
  // the retry.
  bool withDay = false;
  http->setHandler([&](const platform::HttpRequest& r) {
    platform::HttpResponse out;
    out.status = 200;
    out.url = r.url;
    // A day with nothing but Fajr and an empty iqamah is enough for the screen to show it.
    out.body = withDay ? R"({"data":{"days":[{"date":")" + key + R"(","athan":{"fajr":"05:10"},"iqamah":{}}]}})"
                       : std::string(R"({"data":{"days":[]}})");
    return out;
  });
  t.pumpWidget(testing::inV9App(OnboardingMosqueTimesScreenV9({.masjid = m, .client = client.get(), .theme = TimelapseTheme::day})));
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_TRUE(t.any(ui::find::text("Couldn't load prayer times for n1")));
  withDay = true;
  t.tap(ui::find::byKey(ui::Key("onboarding_mock_times_retry")));
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("onboarding_mock_times_n1"))));
}

TEST_F(MosquePageV9, DistancesAndTheMergeFollowTheRules) {
  Page::Point london = Page::kLondon;
  // One degree of latitude is 111.32 km, checked to within 10 m.
  EXPECT_NEAR(Page::distanceKm(london, mosque("x", 51.5074 + 1, -0.1278)), 111.32, 0.01);
  auto near = mosque("near", 51.51, -0.1278), far = mosque("far", 51.6, -0.1278);
  // A query of spaces counts as none: the nearby list comes back in its own order, and the search
  // result adds no second "near".
  auto list = Page::shown({far, near}, {near}, "  ", london);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "far");  // no query: as given
  // "F" matches "far" whatever the case, while "near" has no f and is listed because the search
  // returned it. "far" appears once, and "near", about 0.3 km away, comes before it at about 10
  // km.
  list = Page::shown({far}, {near, far}, "F", london);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "near");
}

TEST_F(MosquePageV9, ThePreviewTakesTodaysDayElseTheFirst) {
  MasjidTimetableResult r;
  r.days = {*MasjidDay::fromJson(Json{{"date", "2026-03-05"}}), *MasjidDay::fromJson(Json{{"date", "2026-03-06"}})};
  // A matching date wins even when it isn't first; without a match the first day is used, and an
  // empty timetable gives no day at all.
  EXPECT_EQ(OnboardingMosquePreviewSheetV9::dayFor(r, "2026-03-06")->date, "2026-03-06");
  EXPECT_EQ(OnboardingMosquePreviewSheetV9::dayFor(r, "2026-03-07")->date, "2026-03-05");
  EXPECT_FALSE(OnboardingMosquePreviewSheetV9::dayFor({}, "2026-03-07"));
}

}  // namespace
}  // namespace tessarin
