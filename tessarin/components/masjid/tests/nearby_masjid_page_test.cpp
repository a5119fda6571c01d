// The nearest-mosque page and its radar on the headless tester: the radar's phases, its still
// form, and the page over a nearby session whose directory the test answers by hand.

#include "tessarin/components/masjid/nearby_masjid_page.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/masjid/nearby_masjid_session.h"
#include "tessarin/components/masjid/nearby_radar_animation.h"
#include "tessarin/components/masjid/tests/masjid_ui_test_support.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"
#include "ui/testing/screen_checks.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

using core::Duration;
using core::Json;

// Wraps a widget in the app shell that the radar and page tests share, with English as the one
// locale. The backdrop is navy in day cases too, so the contrast test passes its own page colour
// instead of relying on this box.
ui::WidgetPtr inApp(ui::WidgetPtr home) {
  return ui::App({.home = ui::ColoredBox({.color = ui::Color(0xFF001A3E), .child = std::move(home)}),
                  .supportedLocales = {ui::Locale("en")},
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

// The app's artwork, as the app bundles it.
void registerAppAssets() { ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR); }

// --- the radar ---

class RadarTest : public ::testing::Test {
 protected:
  // The artwork has to be registered before the first show: a radar that cannot load it takes its
  // still form, and shownAsset() would then be empty.
  void SetUp() override { registerAppAssets(); }
  // Each call pumps the radar under the same key, so a second call updates the mounted radar
  // instead of starting a new one. The tests rely on this to turn ready on, or change the colour,
  // in the middle of a run. Both callbacks write to one list, which records their order as well as
  // their number.
  void show(bool ready, ui::Color color = ui::Color(0xFFFFFFFF)) {
    t.pumpWidget(inApp(ui::Center({.child = NearbyRadarAnimation({.ready = ready,
                                                                  .color = color,
                                                                  .onFoundStarted = [this] { calls.push_back("found"); },
                                                                  .onDone = [this] { calls.push_back("done"); },
                                                                  .key = ui::Key("radar")})})));
  }
  // The artwork drawn now, empty for the still radar.
  std::string shownAsset() {
    auto f = ui::find::byType<ui::raster::VectorAnimationView>();
    return t.any(f) ? t.widget<ui::raster::VectorAnimationView>(f).args.asset : std::string();
  }
  ui::WidgetTester t;
  std::vector<std::string> calls;
};

TEST_F(RadarTest, ToneFollowsTheColoursLuminance) {
  EXPECT_EQ(NearbyRadarAnimation::toneFor(ui::Color(0xFFFFFFFF)), "white");
  EXPECT_EQ(NearbyRadarAnimation::toneFor(ui::Color(0xFFFBBC91)), "white");
  EXPECT_EQ(NearbyRadarAnimation::toneFor(ui::Color(0xFF00193E)), "navy");
  // The done phase has no artwork of its own and stays on the found one, which is why the loop
  // below leaves it out.
  EXPECT_EQ(NearbyRadarAnimation::assetFor(RadarPhase::done, "navy"), "assets/masjid_radar/radar-found-navy.json");
  for (const char* tone : {"white", "navy"})
    for (RadarPhase p : {RadarPhase::startup, RadarPhase::searching, RadarPhase::found})
      EXPECT_TRUE(ui::raster::VectorAnimationCache::get(NearbyRadarAnimation::assetFor(p, tone)))
          << NearbyRadarAnimation::assetFor(p, tone);
}

TEST_F(RadarTest, LoopsTheSweepUntilReadyThenFindsAndReportsBothMoments) {
  show(false);
  EXPECT_EQ(shownAsset(), "assets/masjid_radar/radar-startup-white.json");
  // The start-up is over by 900 ms; the next test sees it still running at 400 ms.
  t.pump(Duration::milliseconds(900));
  EXPECT_EQ(shownAsset(), "assets/masjid_radar/radar-searching-white.json");
  t.pump(Duration::seconds(4));
  EXPECT_EQ(shownAsset(), "assets/masjid_radar/radar-searching-white.json");
  EXPECT_TRUE(calls.empty());
  show(true);
  // The sweep ends its turn, then the found animation: its highlight, then its end.
  for (int i = 0; i < 20 && shownAsset() != "assets/masjid_radar/radar-found-white.json"; ++i) t.pump(Duration::milliseconds(100));
  // The loop gives the running sweep at most 20 * 100 ms = 2 s to end its turn. Stopping at the
  // first frame with the found artwork makes the times below count from the start of that
  // animation, to within 100 ms.
  ASSERT_EQ(shownAsset(), "assets/masjid_radar/radar-found-white.json");
  // The highlight is not reported after 1000 ms but is by 1150 ms, and the end follows within
  // another 600 ms. The narrow steps prove that the two callbacks come at separate moments.
  t.pump(Duration::milliseconds(1000));
  EXPECT_TRUE(calls.empty());
  t.pump(Duration::milliseconds(150));
  EXPECT_EQ(calls, (std::vector<std::string>{"found"}));
  t.pump(Duration::milliseconds(600));
  EXPECT_EQ(calls, (std::vector<std::string>{"found", "done"}));
}

TEST_F(RadarTest, ReadyWhenTheStartUpEndsSkipsTheSearchingSweep) {
  show(true);
  // Ready from the first frame, yet the start-up is not cut short. The next phase is chosen when
  // it ends, and goes straight to found.
  t.pump(Duration::milliseconds(400));
  EXPECT_EQ(shownAsset(), "assets/masjid_radar/radar-startup-white.json");
  t.pump(Duration::milliseconds(500));
  EXPECT_EQ(shownAsset(), "assets/masjid_radar/radar-found-white.json");
  t.pump(Duration::seconds(2));
  EXPECT_EQ(calls, (std::vector<std::string>{"found", "done"}));
}

TEST_F(RadarTest, WithoutMotionTheStillRadarAndBothCallbacksAfterTheNextFrame) {
  // Set before the first show, so the radar is mounted without motion from the start.
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = true; });
  show(false);
  t.pump(Duration::seconds(2));
  EXPECT_EQ(shownAsset(), "");
  EXPECT_TRUE(calls.empty());
  // Ready: both at the end of the frame that saw it, found-started first.
  show(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"found", "done"}));
  // More time brings no second report: each callback runs once for a radar that has become ready.
  t.pump(Duration::seconds(2));
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(RadarTest, AMissingAssetIsTheStillRadarAndStillEnds) {
  const std::string key = NearbyRadarAnimation::assetFor(RadarPhase::found, "white");
  // The real bytes are kept for putting back at the end, because the asset registry is not part of
  // the fixture and outlives this test.
  ui::AssetBytes real = ui::loadAsset(key);
  ASSERT_TRUE(real);
  // Artwork already parsed would be served from the cache, so it is emptied before the bytes are
  // replaced.
  ui::raster::VectorAnimationCache::clear();
  ui::registerAssetBytes(key, std::make_shared<const std::string>("not an animation"));
  show(false);
  // Only the found artwork is broken, and the radar is not ready yet, but it is still from the
  // first frame: one unreadable phase rules out the moving form altogether, not just its own part.
  EXPECT_EQ(shownAsset(), "");
  show(true);
  t.pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"found", "done"}));
  // The checks after the replacement are EXPECTs, which let the test go on when they fail, so this
  // line is reached and later tests get the real artwork.
  ui::registerAssetBytes(key, real);
}

TEST_F(RadarTest, LightToDarkReloadsTheNavyArtworkFromTheStart) {
  show(false, ui::Color(0xFFFFFFFF));
  t.pump(Duration::milliseconds(900));
  t.pump(Duration::milliseconds(700));
  ASSERT_EQ(shownAsset(), "assets/masjid_radar/radar-searching-white.json");
  // 1600 ms in, the sweep is well under way. The progress must be visibly above 0 here, or the
  // restart below would prove nothing.
  auto& view = t.widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>());
  EXPECT_GT(view.args.progress->value(), 0.2);
  show(false, ui::Color(0xFF00193E));
  ASSERT_EQ(shownAsset(), "assets/masjid_radar/radar-searching-navy.json");
  // Looked up again because show() has put a new widget in place of the old one. The phase is
  // kept, searching, while the sweep begins again from 0.
  auto& navy = t.widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>());
  EXPECT_LT(navy.args.progress->value(), 0.05);
}

// --- the page ---

class NearbyPageTest : public testing::MosqueManagerTest {
 protected:
  // The base class comes first, since it creates the manager. The session's callback captures the
  // fixture and reads the manager's selection count when it is called.
  void SetUp() override {
    MosqueManagerTest::SetUp();
    registerAppAssets();
    session = std::make_shared<NearbyMasjidSession>([this] { return manager->sourceSelectionCount(); });
  }
  // The order matters: the page leaves the tree before the session it listens to is disposed, and
  // the session goes before the base class disposes the manager that its callback reads.
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    session->dispose();
    MosqueManagerTest::TearDown();
  }
  // Pumps the page under the three providers with the fixture's present fields, so a change to
  // night, ink, pageHeight or introUnseen reaches the page only at the next show(). Mosque access
  // must be on, as SetUp leaves it, because the epoch is dereferenced unchecked.
  void show(bool active = true) {
    int64_t epoch = *access->activeAccessEpoch();
    t.pumpWidget(ui::ChangeNotifierProvider<MasjidTimetablesService>::value(
        access,
        ui::ChangeNotifierProvider<MasjidManager>::value(
            manager, ui::ChangeNotifierProvider<NearbyMasjidSession>::value(
                         session, inApp(ui::Align({.alignment = ui::Alignment::topCenter(),
                                                   .child = ui::SizedBox({.height = pageHeight, .child = NearbyMasjidPage({.isNight = night,
                                                          .ink = ink,
                                                          .epoch = epoch,
                                                          .isActive = active,
                                                          .introUnseen = introUnseen,
                                                          .onIntroSeen = [this] { introUnseen = false; },
                                                          .openPermissionSheet = [this](ui::BuildContext&) {
                                                            // The sheet is only counted and its future is done
                                                            // at once, so no sheet opens over the page.
                                                            ++permissionSheets;
                                                            return runtime::Future<void>::done();
                                                          }})})}))))));
  }
  void answerNearby() {
    // Seen from the fixture's position, "a" is about 0.6 km away and "b" about 1.4 km. The list is
    // in that order, so "a" is the mosque the page shows and "b" is index 1 in the picker.
    Json list = Json::array({testing::masjidJson("a", 51.51, -0.12), testing::masjidJson("b", 51.52, -0.13)});
    http->answer(200, Json{{"data", {{"masjids", list}}}}.dump());
    t.loop().runUntilIdle();
  }
  // Answers the oldest timetable request with today's day for mosque "a".
  void answerToday() {
    // The date is taken from the mosque's own clock, not the machine's, so that the day in the
    // reply is the mosque's today wherever the test runs. Two athan times and no iqama are enough
    // for the day to count as cached.
    MasjidSummary a = *MasjidSummary::fromJson(testing::masjidJson("a", 51.51, -0.12));
    http->answer(200, R"({"data":{"days":[{"date":")" + MasjidManager::dateKey(MasjidLocalClock::dateAtOffset(a, 0)) +
                          R"(","athan":{"fajr":"05:10","dhuhr":"12:15"},"iqamah":{}}],"times_reliable":true}})");
    t.loop().runUntilIdle();
  }
  bool shows(const char* key) { return t.any(ui::find::byKey(ui::Key(key))); }
  // A session keeps its search and what it has revealed when the page goes away, so a case that
  // must begin from nothing needs a new one. The page receives it at the next show().
  void freshSession() {
    session->dispose();
    session = std::make_shared<NearbyMasjidSession>([this] { return manager->sourceSelectionCount(); });
  }
  // The page shown, the search answered and today's day of the found mosque: revealed.
  void findAndReveal() {
    // The order follows the requests: the page's first frames send the search, its answer leads to
    // the timetable requests, and today's day lets the radar finish. Afterwards
    // session->revealed() should hold, with "a" on the page.
    show();
    t.pump();
    answerNearby();
    t.pump(Duration::seconds(3));
    answerToday();
    frames(Duration::seconds(4));
  }
  // Moves time on in frames of 50 ms, 80 of them for 4 s, so that what one frame starts has later
  // frames to run in. A total that is not a multiple of 50 is rounded up: 120 ms takes three
  // frames.
  void frames(Duration total) {
    for (Duration d; d < total; d += Duration::milliseconds(50)) t.pump(Duration::milliseconds(50));
  }
  // Counts waiting and answered requests together, so the number does not fall when a reply is
  // given. The path keeps timetable requests out of it.
  size_t nearbyRequests() {
    size_t n = 0;
    for (const auto& p : http->pending) n += p.request.url.find("/v1/masjids/nearby") != std::string::npos;
    for (const auto& r : http->answered) n += r.url.find("/v1/masjids/nearby") != std::string::npos;
    return n;
  }

  std::shared_ptr<NearbyMasjidSession> session;
  // What show() hands to the page. Tests set these before calling it, and the defaults describe a
  // later visit at night with unlimited height.
  bool night = true;
  ui::Color ink{0xFFFFFFFF};
  double pageHeight = ui::kInfinity;  // the page's box (the prayers screen's list slot is short)
  bool introUnseen = false;
  int permissionSheets = 0;
};

// By day the page's messages stand on the white page: the title and the action take the ink the
// prayers screen gives (its day text colour), readable at 4.5:1 or more; the body takes the
// message's day grey. At night they are white on navy.
TEST_F(NearbyPageTest, TheMessagesTitlesAndActionsAreReadableByDayAndByNight) {
  struct Case {
    const char* name;
    bool night;
    ui::Color ink, page;
  };
  const Case cases[] = {{"day", false, ui::Color(0xFF00193E), ui::Color(0xFFFFFFFF)},
                        {"night", true, ui::Color(0xFFFFFFFF), ui::Color(0xFF062447)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    night = c.night;
    ink = c.ink;
    introUnseen = true;
    (void)prefs->setBool("manualMode", false);
    // The day case ends in the failure message, and without a new session the night case would
    // start from that state instead of the introduction.
    freshSession();
    show();
    t.pump(Duration::seconds(1));
    ASSERT_TRUE(shows("nearbyIntro"));
    // The title on the page, the action's label on its capsule of ink.
    EXPECT_EQ(ui::lowContrastTexts(t, c.page, 4.5, {"Find Your Nearest Mosque"}), std::vector<std::string>{});
    // The action is measured against the ink, not the page, because its capsule is filled with the
    // ink: by day a label on 0xFF00193E, at night a label on white.
    EXPECT_EQ(ui::lowContrastTexts(t, c.ink, 4.5, {"Find Nearby Mosques"}), std::vector<std::string>{});
    if (!c.night) {
      const auto& body = t.widget<ui::Text>(ui::find::text("Discover the nearest mosque to you by swiping to this page at any time."));
      EXPECT_EQ(body.args.style->color, ui::Color(0xFF8493A4));
    }
    // The failure message: a location set by hand.
    introUnseen = false;
    (void)prefs->setBool("manualMode", true);
    // A new session again, so that the search begun by show() runs wholly with the location set by
    // hand.
    freshSession();
    show();
    t.pump();
    // The failure needs no reply from the directory: running the loop until idle settles the
    // search, and the 300 ms after it let the message come in.
    t.loop().runUntilIdle();
    t.pump(Duration::milliseconds(300));
    ASSERT_TRUE(shows("nearbyFailure"));
    EXPECT_EQ(ui::lowContrastTexts(t, c.page, 4.5, {"Location Needed"}), std::vector<std::string>{});
    EXPECT_EQ(ui::lowContrastTexts(t, c.ink, 4.5, {"Try Again"}), std::vector<std::string>{});
  }
}

TEST_F(NearbyPageTest, TheFirstVisitIntroducesAndSearchesOnlyWhenAsked) {
  introUnseen = true;
  show();
  t.pump(Duration::seconds(1));
  EXPECT_TRUE(shows("nearbyIntro"));
  // The page has been active for a second and still nothing was sent: the introduction holds back
  // the search until its button is tapped.
  EXPECT_EQ(nearbyRequests(), 0u);
  t.tap(ui::find::byKey(ui::Key("nearbyIntroTryItNow")));
  t.pump();
  EXPECT_FALSE(introUnseen);
  EXPECT_EQ(nearbyRequests(), 1u);
  // The reply is held until the test gives it, so the session stays in searching.
  EXPECT_EQ(session->status(), NearbyMasjidStatus::searching);
  // The tap changed only the fixture's introUnseen. This second show() passes the new value on,
  // and the page then swaps the introduction for the radar.
  show();
  t.pump(Duration::milliseconds(300));
  EXPECT_FALSE(shows("nearbyIntro"));
  EXPECT_TRUE(shows("nearby_radar"));
}

TEST_F(NearbyPageTest, ALaterVisitSearchesAtOnceAndAnIdlePageAwayOnlyShowsTheStillRadar) {
  // Mounted but not active. With introUnseen false there is nothing to wait for but the page
  // becoming active, which the second show() does.
  show(false);
  t.pump();
  EXPECT_TRUE(shows("nearby_still_radar"));
  EXPECT_EQ(nearbyRequests(), 0u);
  show(true);
  t.pump();
  EXPECT_EQ(nearbyRequests(), 1u);
}

TEST_F(NearbyPageTest, AHandSetLocationFailsAtOnceAndTryAgainOpensThePermissionSheet) {
  (void)prefs->setBool("manualMode", true);
  show();
  t.pump();
  t.loop().runUntilIdle();
  t.pump(Duration::milliseconds(300));
  EXPECT_TRUE(shows("nearbyFailure"));
  EXPECT_TRUE(t.any(ui::find::text("Location Needed")));
  // Trying again asks for the permission instead of repeating the search, so the request count
  // stays at 0 to the end.
  t.tap(ui::find::byKey(ui::Key("nearbyFailureTryAgain")));
  EXPECT_EQ(permissionSheets, 1);
  EXPECT_EQ(nearbyRequests(), 0u);
}

// In the prayers screen's short slot the found mosque's timetable scrolls, and its pills stay
// whole under it: none cut by the slot's edge (where the tab bar begins) or by the scroll view.
TEST_F(NearbyPageTest, TheFoundMosquesPillsStayWholeInAShortSlot) {
  // Set before findAndReveal(), whose show() reads it.
  pageHeight = 380;
  findAndReveal();
  t.pump(Duration::seconds(1));
  (void)t.renderToImage(1.0);  // laid out again with the fonts a picture is drawn with
  ASSERT_TRUE(shows("nearby_actions_a"));
  // The screen given to the check ends at 380, the height of the slot, so a pill reaching below
  // the slot counts as cut. The check is limited to the three pills, because timetable rows may
  // well be scrolled out of view.
  EXPECT_EQ(ui::cutOrCoveredControls(t, {.screen = ui::Rect::fromLTWH(0, 0, 393, 380), .inView = {"Report", "Add Mosque", "Share"},
                                         .only = {"Report", "Add Mosque", "Share"}}),
            std::vector<std::string>{});
}

TEST_F(NearbyPageTest, TheRadarHoldsUntilTodayIsCachedThenRevealsOnceAndShowsAtOnceOnReturn) {
  show();
  t.pump();
  answerNearby();
  t.pump(Duration::seconds(3));
  ASSERT_EQ(session->status(), NearbyMasjidStatus::found);
  // The warming fetches are still out: the radar keeps sweeping.
  t.pump(Duration::seconds(3));
  EXPECT_TRUE(shows("nearby_radar"));
  // Six seconds after the search was answered the mosque is known, but not its day. Finding a
  // mosque is not enough to start the found animation.
  EXPECT_FALSE(session->foundStarted());
  answerToday();
  // True as soon as the day has been taken in, before another frame is drawn; the radar's own end
  // still has to play in the frames that follow.
  EXPECT_TRUE(session->readyToReveal());
  frames(Duration::seconds(4));
  EXPECT_TRUE(session->foundStarted());
  EXPECT_TRUE(session->revealed());
  t.pump(Duration::milliseconds(300));
  EXPECT_TRUE(shows("nearby_timetable_a"));
  EXPECT_TRUE(shows("nearby_actions_a"));
  t.pump(Duration::seconds(1));
  // Kept in the session rather than in the page, so it survives the page being taken out of the
  // tree below.
  EXPECT_TRUE(session->listAnimated());

  // Away and back: the rows at once, fully shown.
  t.pumpWidget(ui::SizedBox({}));
  // A newly mounted page over the same session. Since that session is revealed and its list
  // already animated, the fades stand at 1 after a single frame.
  show();
  t.pump();
  for (auto* e : t.elements(ui::find::byType<ui::FadeTransition>()))
    EXPECT_DOUBLE_EQ(dynamic_cast<const ui::FadeTransition&>(e->widget()).opacity->value(), 1.0);
}

TEST_F(NearbyPageTest, AddingKeepsTheSourceAndThePickerSelects) {
  findAndReveal();
  ASSERT_TRUE(session->revealed());
  // Remembered before the tap, to show that adding a mosque saves it without switching the source
  // in use.
  int source = manager->activeSourceIndex();
  t.tap(ui::find::byKey(ui::Key("masjidPageAdd")));
  t.pump();
  EXPECT_TRUE(manager->isSaved("a"));
  EXPECT_EQ(manager->activeSourceIndex(), source);

  // The picker: the two results; a tap selects the second and closes.
  t.pumpWidget(ui::ChangeNotifierProvider<MasjidManager>::value(
      manager, ui::ChangeNotifierProvider<NearbyMasjidSession>::value(
                   session, inApp(ui::Builder([](ui::BuildContext& c) -> ui::WidgetPtr {
                     return ui::Center({.child = ui::GestureDetector(
                                            {.onTap = [&c] { (void)NearbyMosquesBottomSheet::show(c, true); },
                                             .behavior = ui::HitTestBehavior::opaque,
                                             .child = ui::SizedBox({.width = 100, .height = 100}),
                                             .key = ui::Key("open")})});
                   })))));
  // The page itself is gone by now; the picker works from the results that the session still
  // holds.
  t.tap(ui::find::byKey(ui::Key("open")));
  // Lets the sheet finish sliding in, so that the tap below lands on the row where it comes to
  // rest.
  frames(Duration::seconds(1));
  ASSERT_TRUE(shows("nearby_sheet_a"));
  ASSERT_TRUE(shows("nearby_sheet_b"));
  t.tap(ui::find::byKey(ui::Key("nearby_sheet_b")));
  frames(Duration::seconds(1));
  // Index 1 is "b", the second mosque in answerNearby()'s list. The same tap also closes the
  // sheet, which the next line checks.
  EXPECT_EQ(session->selectedIndex(), 1);
  EXPECT_FALSE(shows("nearby_mosques_sheet"));
}

}  // namespace
}  // namespace tessarin
