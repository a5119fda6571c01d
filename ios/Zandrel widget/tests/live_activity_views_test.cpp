// The Live Activities' views pumped headless and read back: the reminder card's countdown, bar,
// palette, title and trees, the island's arcs and checks, the star field, and the Ramadan
// activity's phases and no-data look.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/progress.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/localized_strings.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_contracts.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_render.h"
#include "ios/Zandrel widget/LiveActivity/prayer_reminder_scenery.h"
#include "ios/Zandrel widget/LiveActivity/prayer_reminder_views.h"
#include "ios/Zandrel widget/LiveActivity/ramadan_live_activity.h"
#include "ios/Zandrel widget/tests/widget_test_support.h"
#include "ios/Zandrel widget/widget_render.h"
#include "ui/painting/text_layout.h"
#include "ui/rendering/paragraph.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace ios {
namespace {

using view::ViewEnvironment;

// Pumps views in a headless tester and reads back their texts, sizes and widgets. texts() leaves
// its tester in place, so a test can go on to query the tree it has just read.
class LiveActivityViewsTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    registerWidgetBundle();
    platform::LiveActivitySystem::clear();
  }
  void TearDown() override {
    tester.reset();  // it puts back the clock it found
    platform::LiveActivitySystem::clear();
    WidgetTest::TearDown();
  }
  // An empty language leaves the environment's own locale settings as they are. The layout
  // direction isn't set here, so tests that need right-to-left build their environment themselves.
  std::vector<std::string> texts(ui::WidgetPtr content, ui::Size size, const core::DateTime& at,
                                 const std::string& language = "") {
    ViewEnvironment e;
    e.displaySize = {size.width, size.height};
    e.contentMarginsDisabled = true;
    e.now = at;
    if (!language.empty()) e.locale = e.deviceLocale = e.localization = language;
    ui::ViewConfiguration v;
    v.size = size;
    // The old tester must be destroyed before the new one is built. Assigning alone would build
    // first and destroy second, and the old one would then put its clock back over the new one's.
    tester.reset();
    tester = std::make_unique<ui::WidgetTester>(v);
    tester->pumpWidget(view::widgetRoot(std::move(content), e));
    return tester->texts();
  }
  static bool contains(const std::vector<std::string>& all, const std::string& part) {
    for (const auto& s : all) {
      if (s.find(part) != std::string::npos) return true;
    }
    return false;
  }
  static int64_t epoch(const core::DateTime& t) { return t.microsecondsSinceEpoch() / 1'000'000; }
  PrayerReminderContext reminder(const std::string& prayer, int64_t start, int64_t end, bool logged = false) {
    return {{prayer, "2026-06-10", start, end, std::nullopt, std::nullopt}, {logged, end}};
  }
  std::unique_ptr<ui::WidgetTester> tester;
};

TEST_F(LiveActivityViewsTest, TheCardCountsDownAndFillsOverTheWindow) {
  // At 14:10 in a window from 14:00 to 14:30, 20 minutes are left and 10 of 30 have passed, hence
  // 20:00 and a third.
  const auto at = local(2026, 6, 10, 14, 10);
  auto c = reminder("dhuhr", epoch(local(2026, 6, 10, 14, 0)), epoch(local(2026, 6, 10, 14, 30)));
  auto shown = texts(PrayerReminderLockScreenView(c), {361, 128}, at);
  EXPECT_TRUE(contains(shown, "20:00"));
  EXPECT_TRUE(contains(shown, "NOW"));
  EXPECT_TRUE(contains(shown, "LOG"));
  EXPECT_TRUE(contains(shown, "Dhuhr"));
  const auto range = windowInterval(c.attributes);
  EXPECT_NEAR(view::ProgressView::fraction({range.lower, range.upper, false}, at), 1.0 / 3, 1e-9);
  // An earlier activity end ends both; without a start the bar covers the last 20 minutes;
  // past the end the countdown rests at zero.
  c.attributes.activityEndEpoch = epoch(local(2026, 6, 10, 14, 20));
  EXPECT_TRUE(contains(texts(PrayerReminderLockScreenView(c), {361, 128}, at), "10:00"));
  c.attributes.windowStartEpoch.reset();
  // The end is now 14:20, and 20 minutes back from it is 14:00.
  EXPECT_EQ(windowInterval(c.attributes).lower, local(2026, 6, 10, 14, 0));
  EXPECT_TRUE(contains(texts(PrayerReminderLockScreenView(c), {361, 128}, local(2026, 6, 10, 15, 0)), "0:00"));
  // A countdown that is over still gets a range of one second, so its upper end stays above the
  // lower one.
  const auto late = countdownInterval(c.attributes, local(2026, 6, 10, 15, 0));
  EXPECT_EQ(late.upper - late.lower, core::Duration::seconds(1));
  // A start at or after the end shrinks the bar to its last second.
  c.attributes.windowStartEpoch = epoch(local(2026, 6, 10, 16, 0));
  EXPECT_EQ(windowInterval(c.attributes).upper - windowInterval(c.attributes).lower, core::Duration::seconds(1));
}

// The log pill's word keeps its letters in every language, with the shaping engine's metrics
// ("EINTRAG…" in German did not).
TEST_F(LiveActivityViewsTest, TheLogPillsWordIsWholeInEveryLanguage) {
  const auto at = local(2026, 6, 10, 14, 10);
  const auto c = reminder("dhuhr", epoch(local(2026, 6, 10, 14, 0)), epoch(local(2026, 6, 10, 14, 30)));
  for (const char* language : {"de", "ar", "en", "es", "fr", "it", "nl", "tr"}) {
    // The first pass may be laid out before the raster backend's metrics are in use. Rendering
    // brings them in, and the second pass builds the view again so that the word is measured with
    // them.
    texts(PrayerReminderLockScreenView(c), {361, 128}, at, language);
    tester->renderToImage();  // the raster backend's text metrics
    texts(PrayerReminderLockScreenView(c), {361, 128}, at, language);
    const std::string word = LocalizedText::key("LOG").resolve(language);
    ASSERT_TRUE(tester->any(ui::find::text(word))) << language;
    auto& paragraph = dynamic_cast<ui::RenderParagraph&>(tester->renderObject(ui::find::text(word)));
    // Two ways to lose letters: the text runs past the lines it may have, or it is wider than the
    // box it was given. Half a point allows for rounding.
    EXPECT_FALSE(paragraph.textPainter().didExceedMaxLines()) << language << " " << word;
    EXPECT_LE(paragraph.textPainter().width(), paragraph.size().width + 0.5) << language << " " << word;
  }
  // Removes the engine that the rendering brought in, so the tests after this one aren't laid out
  // with it.
  ui::setTextLayoutEngine(nullptr);
}

TEST_F(LiveActivityViewsTest, PalettesAndTitlesFollowTheLowerCasedPrayer) {
  // The rows use upper, lower and mixed case, since the lookup must not depend on it. A name
  // outside the five isn't refused: tahajjud gets the night palette and its own name, capitalised,
  // as title.
  const struct {
    const char* prayer;
    const PrayerCardPalette* palette;
    const char* title;
  } cases[] = {
      {"FAJR", &PrayerCardPalette::fajrPalette(), "Fajr"},   {"dhuhr", &PrayerCardPalette::dayPalette(), "Dhuhr"},
      {"Asr", &PrayerCardPalette::dayPalette(), "Asr"},      {"maghrib", &PrayerCardPalette::nightPalette(), "Maghrib"},
      {"isha", &PrayerCardPalette::nightPalette(), "Isha"},  {"sunrise", &PrayerCardPalette::nightPalette(), "Sunrise"},
      {"tahajjud", &PrayerCardPalette::nightPalette(), "Tahajjud"}, {"", &PrayerCardPalette::nightPalette(), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(&PrayerCardPalette::forPrayer(c.prayer), c.palette) << c.prayer;
    EXPECT_EQ(prayerTitleText(c.prayer).resolve("en"), c.title) << c.prayer;
  }
  EXPECT_EQ(PrayerCardPalette::nightPalette().ink, ui::Colors::white);
  EXPECT_EQ(prayerTitleText("fajr").resolve("ar"), LocalizedText::key("Fajr").resolve("ar"));
}

TEST_F(LiveActivityViewsTest, TheLoggedCardHidesTheRunningPartsAndShowsTheMessage) {
  const auto at = local(2026, 6, 10, 14, 10);
  auto c = reminder("asr", epoch(local(2026, 6, 10, 14, 0)), epoch(local(2026, 6, 10, 14, 30)), true);
  EXPECT_TRUE(contains(texts(PrayerReminderLockScreenView(c), {361, 128}, at), "Alhamdulillah! Prayer logged."));
  // The pill, countdown and bar are there, fully transparent, so the card keeps its geometry.
  size_t hidden = tester->count(ui::find::byWidgetPredicate([](const ui::Widget& w) {
    auto* o = dynamic_cast<const ui::Opacity*>(&w);
    return o && o->opacity == 0;
  }));
  EXPECT_GE(hidden, 3u);
}

TEST_F(LiveActivityViewsTest, TreesGrowWithTheCard) {
  // The trees' space runs from 230 to 88 points short of the card's right edge, and they are full
  // size once it is 44 wide: scale = (width - 318) / 44, held between 0 and 1. At 340 that is 22 /
  // 44 = 0.5.
  const struct {
    double width, scale;
  } cases[] = {{300, 0}, {318, 0}, {340, 0.5}, {362, 1}, {400, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(treePlacement(c.width, 128).scale, c.scale) << c.width;
  const auto half = treePlacement(340, 128);
  // The trees are centred in their space and stand on the bottom edge. At 340 they are 22 wide in
  // a space of 22, so they start at 230, with the top at 128 - 22 = 106. At 400 there are 82
  // points for 44, which gives 230 + 19 = 249.
  EXPECT_DOUBLE_EQ(half.origin.dx, 230 + (22 - 22) / 2.0);
  EXPECT_DOUBLE_EQ(half.origin.dy, 128 - 22);
  EXPECT_DOUBLE_EQ(treePlacement(400, 128).origin.dx, 230 + (82 - 44) / 2.0);
  // A logged message reaching past 230 moves the band's start: the trees stand after it, or
  // give way when no room is left.
  const auto after = treePlacement(400, 128, 290);
  // From 290 a 400-point card leaves 312 - 290 = 22 points, so half size. At 361 the space would
  // end at 273, before it starts, and the scale is 0 rather than negative.
  EXPECT_DOUBLE_EQ(after.scale, 22 / 44.0);
  EXPECT_DOUBLE_EQ(after.origin.dx, 290);
  EXPECT_DOUBLE_EQ(treePlacement(361, 128, 290).scale, 0);
}

TEST_F(LiveActivityViewsTest, SunArcsAndChecks) {
  const auto& isha = sunArcSpec("Isha");
  EXPECT_FALSE(isha.travelled);
  EXPECT_EQ(isha.arcColor, ui::Colors::white.withOpacity(0.98));
  EXPECT_EQ(isha.sun, (ui::Offset{42.792, 14.315}));
  // Lookup ignores case, and sunrise, which has no arc, gets dhuhr's. Comparing addresses shows
  // that the shared table's own entry is returned and not a copy.
  EXPECT_EQ(&sunArcSpec("FAJR"), &sunArcSpecs().at("fajr"));
  EXPECT_EQ(&sunArcSpec("sunrise"), &sunArcSpecs().at("dhuhr"));
  EXPECT_EQ(sunArcSpecs().size(), 5u);
  // Moved arcs keep three decimals.
  const auto& first = sunArcSpecs().at("dhuhr").arc.verbs().front();
  EXPECT_DOUBLE_EQ(first.p1.dx, 2.278);
  EXPECT_DOUBLE_EQ(first.p1.dy, 15.378);

  // The drawing scales from 46 by 19 at size 16: at 14 the factor is 0.875, giving 40.25 by 16.625
  // with no rounding to whole points.
  texts(PrayerIslandSunArc("fajr", 14), {60, 30}, now());
  auto size = tester->getSize(ui::find::byType<view::Frame>().first());
  EXPECT_DOUBLE_EQ(size.width, 40.25);
  EXPECT_DOUBLE_EQ(size.height, 16.625);
  texts(PrayerIslandSunArc("fajr", 16), {60, 30}, now());
  EXPECT_EQ(tester->getSize(ui::find::byType<view::Frame>().first()), (ui::Size{46, 19}));
  for (double s : {22.0, 24.0}) {
    texts(PrayerIslandCheck(true, s), {60, 60}, now());
    EXPECT_EQ(tester->getSize(ui::find::byType<view::Frame>().first()), (ui::Size{s, s}));
  }
  // The tick's two strokes from the design, at the local origin.
  const auto tick = prayerLogTickPath(ui::Rect::fromLTWH(0, 0, 11.076, 6.125)).verbs();
  ASSERT_EQ(tick.size(), 4u);
  EXPECT_EQ(tick[0].p1, (ui::Offset{0, 2.3625}));
  EXPECT_EQ(tick[3].p1, (ui::Offset{11.076, 0}));
}

TEST_F(LiveActivityViewsTest, IslandRegionsFollowTheState) {
  const auto at = local(2026, 6, 10, 14, 10);
  auto c = reminder("isha", epoch(local(2026, 6, 10, 14, 0)), epoch(local(2026, 6, 10, 14, 30)));
  EXPECT_TRUE(contains(texts(PrayerIslandExpandedLeading(c), {290, 96}, at), "20:00"));
  // On the island the countdown leaves the tree once logged, where the lock screen card keeps it
  // in place, transparent.
  c.state.logged = true;
  EXPECT_FALSE(contains(texts(PrayerIslandExpandedLeading(c), {290, 96}, at), "20:00")) << "left out once logged";
  EXPECT_TRUE(contains(texts(PrayerIslandExpandedBottom(c), {371, 64}, at), "Alhamdulillah! Prayer logged."));
}

// The compact island's two items keep their paddings on the island's leading and trailing edges
// (4 and 2 points): in Arabic the items change sides and the ink's distances from the two ends
// mirror the English ones, clear of the island's rounded ends.
TEST_F(LiveActivityViewsTest, TheCompactIslandMirrorsWithItsPaddings) {
  struct Ink {
    double left, right;  // points from the island's left end
  };
  // The ink of the left and the right half of the island, drawn at 4 pixels a point.
  auto inkOf = [&](const std::string& language) {
    // renderActivity gets no environment from the test, so the language has to reach it through
    // the stored record.
    writeRecord(R"({"latitude": 51.5, "appLanguageCode": ")" + language + R"("})");
    const auto c = reminder("dhuhr", epoch(local(2026, 6, 10, 12, 16)), epoch(local(2026, 6, 10, 13, 16)));
    platform::LiveActivityRecord record;
    record.type = std::string(PrayerReminderAttributes::kTypeName);
    record.attributesJson = c.attributes.toJson().dump();
    record.contentJson = c.state.toJson().dump();
    const double k = 4;
    const auto picture = renderActivity(record, ActivityView::compact, local(2026, 6, 10, 12, 30), k);
    // Each half starts as an empty range, with its left end far to the right and its right end at
    // -1. A left half without ink keeps the -1, which the ASSERT_GT checks below catch.
    std::pair<Ink, Ink> halves{{1e9, -1}, {1e9, -1}};
    for (int x = 0; x < picture.width; ++x) {
      for (int y = 0; y < picture.height; ++y) {
        const ui::Color p = picture.pixel(x, y);
        // Pixels that are mostly transparent or nearly black count as the island's ground and not
        // as ink.
        if (p.alpha() < 128 || std::max({p.red(), p.green(), p.blue()}) < 60) continue;
        Ink& half = x < picture.width / 2 ? halves.first : halves.second;
        half.left = std::min(half.left, x / k);
        // A pixel covers x to x + 1, so the right end takes x + 1: pixel 15 at 4 pixels a point
        // ends at 16 / 4 = 4 points.
        half.right = std::max(half.right, (x + 1) / k);
      }
    }
    return halves;
  };
  const auto [enLeft, enRight] = inkOf("en");
  const auto [arLeft, arRight] = inkOf("ar");
  const double w = 300;
  ASSERT_GT(enLeft.right, 0);
  ASSERT_GT(arLeft.right, 0);
  EXPECT_NEAR(enLeft.left, 4, 1) << "the wave, 4 in from the leading end";
  EXPECT_NEAR(w - enRight.right, 2, 1) << "the check, 2 in from the trailing end";
  // Arabic: the check on the left, the wave on the right, each as far from its end.
  EXPECT_NEAR(arLeft.left, w - enRight.right, 0.75);
  // Mirroring turns x into 300 - x and so swaps a range's ends: the Arabic right end answers to
  // the English left one. The tolerance of 0.75 points is 3 pixels.
  EXPECT_NEAR(arLeft.right, w - enRight.left, 0.75);
  EXPECT_NEAR(w - arRight.right, enLeft.left, 0.75);
  EXPECT_NEAR(w - arRight.left, enLeft.right, 0.75);
}

// The expanded island's bar moves down by as much as a script's title line is taller than the
// Latin one; Arabic's face has the Latin line's height, so its bar stays where the Latin one is.
TEST_F(LiveActivityViewsTest, TheExpandedBarKeepsItsDistanceBelowATallerTitle) {
  const auto at = local(2026, 6, 10, 14, 10);
  const auto c = reminder("fajr", epoch(local(2026, 6, 10, 14, 0)), epoch(local(2026, 6, 10, 14, 30)));
  // Gives the top of the bar for a language. Unlike texts() it sets the layout direction too, and
  // it pumps the view again after rendering, so that the layout measured is the one with the new
  // metrics.
  auto barTop = [&](const std::string& language) {
    ViewEnvironment e;
    e.displaySize = {371, 64};
    e.contentMarginsDisabled = true;
    e.now = at;
    e.localization = language;
    e.locale = language;
    e.layoutDirection = language == "ar" ? LayoutDirection::rightToLeft : LayoutDirection::leftToRight;
    ui::ViewConfiguration v;
    v.size = {371, 64};
    tester.reset();
    tester = std::make_unique<ui::WidgetTester>(v);
    tester->pumpWidget(view::widgetRoot(PrayerIslandExpandedBottom(c), e));
    tester->renderToImage();  // the raster backend's text metrics
    tester->pumpWidget(view::widgetRoot(PrayerIslandExpandedBottom(c), e));
    return tester->getRect(ui::find::byType<view::ProgressView>()).top;
  };
  barTop("en");  // the raster backend's text metrics from the first build on
  const double latin = barTop("en"), arabic = barTop("ar");
  EXPECT_NEAR(arabic, latin, 1.0);
  EXPECT_LE(arabic + 10, 64) << "still inside the region";
}

TEST_F(LiveActivityViewsTest, TheStarField) {
  // A field with no area or with a negative side gives no stars instead of failing. In the third
  // call the circle and the rectangle lie outside the field, so neither keeps a star out.
  EXPECT_TRUE(makeStars(0, 0, {0, 0}, 1, ui::Rect::fromLTWH(0, 0, 1, 1)).empty());
  EXPECT_TRUE(makeStars(100, -1, {0, 0}, 1, ui::Rect::fromLTWH(0, 0, 1, 1)).empty());
  EXPECT_EQ(makeStars(1000, 400, {-100, -100}, 1, ui::Rect::fromLTWH(-10, -10, 1, 1)).size(), 129u);
  const auto& field = starField();
  ASSERT_EQ(field.size(), 20u);
  const auto T = ui::Rect::fromLTWH(0, 33, 236, 77);
  for (const auto& s : field) {
    // A star's whole disc must stay out of the circle, so its radius is added to the circle's: a
    // star of radius 1 needs a distance above 35.5.
    EXPECT_GT(std::hypot(s.position.dx - 326.5, s.position.dy - 10.1), 34.5 + s.radius);
    // The same holds for the rectangle, which is grown by the star's radius on its four sides.
    EXPECT_FALSE(T.left - s.radius <= s.position.dx && s.position.dx < T.right + s.radius && T.top - s.radius <= s.position.dy &&
                 s.position.dy < T.bottom + s.radius);
    EXPECT_GE(s.radius, 0.25);
    EXPECT_LT(s.radius, 1.55);
    EXPECT_GE(s.opacity, 0.2);
    EXPECT_LT(s.opacity, 0.9);
    // The whole disc lies between 0 and 338, not just its centre.
    EXPECT_GE(s.position.dx, s.radius);
    EXPECT_LE(s.position.dx, 338 - s.radius);
  }
  EXPECT_EQ(&starField(), &field) << "made once";
}

// --- Ramadan ---

class RamadanActivityTest : public LiveActivityViewsTest {
 protected:
  // The prefix of the activity's keys in the app suite: a value is stored as text under this id,
  // an underscore and the field's name, and makeRamadanEntry is given the same id to find it.
  const std::string id = "0B6F5A3E-1C2D-4E5F-8A9B-0C1D2E3F4A5B";
  void write(const char* field, const std::string& value) { appSuite().set(id + "_" + field, platform::DefaultsValue(value)); }
  static std::string secondsText(const core::DateTime& t) { return std::to_string(t.microsecondsSinceEpoch() / 1'000'000); }
  // A full day around March 2nd. Tomorrow's Fajr is a minute later than today's, so that 5:01 in a
  // text can only be tomorrow's.
  void writeDay() {
    write("yesterdayMaghribTime", secondsText(local(2026, 3, 1, 19, 0)));
    write("todayFajrTime", secondsText(local(2026, 3, 2, 5, 0)));
    write("todayMaghribTime", secondsText(local(2026, 3, 2, 19, 0)));
    write("tomorrowFajrTime", secondsText(local(2026, 3, 3, 5, 1)));
    write("cityName", "Riyadh");
    write("hijriOffset", "0");
  }
  FastingWidgetEntry entryAt(const core::DateTime& t) { return makeRamadanEntry({id}, &appSuite(), t); }
};

TEST_F(RamadanActivityTest, PhasesThroughTheDay) {
  writeDay();
  const auto noon = local(2026, 3, 2, 12, 0);
  auto e = entryAt(noon);
  EXPECT_EQ(fastingPhase(e), FastingPhase::fasting);
  // Noon is 7 hours into the 14 from 05:00 to 19:00. The card writes Maghrib on the 12-hour clock,
  // 7:00, while the timer's 7:00:00 is the time left.
  EXPECT_DOUBLE_EQ(fastingWindowProgress(e).fraction, 7.0 / 14);
  auto shown = texts(RamadanLockScreenView(e), {361, 160}, noon);
  EXPECT_TRUE(contains(shown, "Iftar in"));
  EXPECT_TRUE(contains(shown, "Maghrib 7:00"));
  EXPECT_TRUE(contains(shown, "7:00:00")) << "the timer towards 19:00";
  EXPECT_TRUE(contains(texts(RamadanCompactLeading(e), {87, 37}, noon), "Iftar"));
  const auto lead = texts(RamadanExpandedLeading(e), {110, 70}, noon);
  EXPECT_TRUE(contains(lead, "Fajr") && contains(lead, "5:00"));
  const auto trail = texts(RamadanExpandedTrailing(e), {110, 70}, noon);
  EXPECT_TRUE(contains(trail, "Maghrib") && contains(trail, "7:00"));

  // Five minutes past Maghrib lies inside the 600 s of Iftar, and the card already points to the
  // next Fajr.
  const auto iftar = local(2026, 3, 2, 19, 5);
  e = entryAt(iftar);
  EXPECT_EQ(fastingPhase(e), FastingPhase::iftarTime);
  shown = texts(RamadanLockScreenView(e), {361, 160}, iftar);
  EXPECT_TRUE(contains(shown, "Time for Iftar"));
  EXPECT_TRUE(contains(shown, "Fajr 5:01"));
  EXPECT_TRUE(contains(texts(RamadanExpandedCenter(e), {151, 70}, iftar), "Time for Iftar"));
  texts(RamadanCompactTrailing(e), {87, 37}, iftar);
  EXPECT_EQ(tester->count(ui::find::byWidgetPredicate([](const ui::Widget& w) {
              auto* s = dynamic_cast<const view::Symbol*>(&w);
              return s && s->name == "fork.knife";
            })),
            1u);

  // Eleven minutes are 660 s, past the 600 of Iftar, so the phase has moved on to Suhoor.
  const auto night = local(2026, 3, 2, 19, 11);
  e = entryAt(night);
  EXPECT_EQ(fastingPhase(e), FastingPhase::suhoor);
  EXPECT_TRUE(contains(texts(RamadanLockScreenView(e), {361, 160}, night), "Suhoor ends in"));
  EXPECT_TRUE(contains(texts(RamadanCompactLeading(e), {87, 37}, night), "Fajr"));
  EXPECT_FALSE(ramadanCardURL(e));
}

// The card's texts stand clear of its bar in every language, with the raster backend's fonts
// (the Arabic countdown once lay over the bar).
TEST_F(RamadanActivityTest, TheCardsTextsStandClearOfItsBar) {
  writeDay();
  const auto noon = local(2026, 3, 2, 12, 0);
  for (const std::string language : {"en", "de", "ar"}) {
    SCOPED_TRACE(language);
    ViewEnvironment e;
    e.displaySize = {361, 160};
    e.contentMarginsDisabled = true;
    e.now = noon;
    e.localization = language;
    e.locale = language;
    e.layoutDirection = language == "ar" ? LayoutDirection::rightToLeft : LayoutDirection::leftToRight;
    ui::ViewConfiguration v;
    v.size = {361, 160};
    tester.reset();
    tester = std::make_unique<ui::WidgetTester>(v);
    tester->pumpWidget(view::widgetRoot(RamadanLockScreenView(entryAt(noon)), e));
    tester->renderToImage();  // the raster backend's text metrics
    // The first tester served to bring in the raster metrics; a second one is built so that no
    // earlier layout is reused.
    tester.reset();
    tester = std::make_unique<ui::WidgetTester>(v);
    tester->pumpWidget(view::widgetRoot(RamadanLockScreenView(entryAt(noon)), e));
    const ui::Rect bar = tester->getRect(ui::find::byType<view::ProgressView>());
    const auto paragraphs = ui::find::byType<ui::RichText>();
    const size_t n = tester->count(paragraphs);
    // Guards the loop, which would pass without checking anything if no texts were found.
    ASSERT_GE(n, 3u);
    for (size_t i = 0; i < n; ++i) {
      const ui::Rect r = tester->getRect(paragraphs.at(int(i)));
      // A text must lie wholly above the bar or wholly below it, with half a point for rounding.
      EXPECT_TRUE(r.bottom <= bar.top + 0.5 || r.top >= bar.bottom - 0.5)
          << "a text from " << r.top << " to " << r.bottom << " over the bar from " << bar.top << " to " << bar.bottom;
      EXPECT_LE(r.bottom, 160.5) << "inside the card";
    }
  }
}

TEST_F(RamadanActivityTest, OutOfSyncAndMissingTimes) {
  writeDay();
  // The missing name alone puts the entry out of sync although its four times are good, and the
  // link then leads to the settings.
  appSuite().remove(id + "_cityName");
  const auto noon = local(2026, 3, 2, 12, 0);
  auto e = entryAt(noon);
  EXPECT_EQ(e.cityName, "Out of Sync");
  EXPECT_EQ(ramadanCardURL(e), "zandrel://settings");
  EXPECT_TRUE(contains(texts(RamadanLockScreenView(e), {361, 160}, noon), "Open Zandrel to Refresh"));

  // Yesterday's times, or one of them missing: no window.
  writeDay();
  // The pass that removes a time comes second, because the removal stays. The first uses noon on
  // the 3rd, past tomorrow's Fajr at 05:01, where the entry is stale.
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "a time missing" : "yesterday's times");
    const auto at = missing ? noon : local(2026, 3, 3, 12, 0);
    if (missing) appSuite().remove(id + "_todayMaghribTime");
    e = entryAt(at);
    EXPECT_TRUE(fastingWindowProgress(e).isEmpty());
    const auto shown = texts(RamadanLockScreenView(e), {361, 160}, at);
    EXPECT_TRUE(contains(shown, "Open Zandrel to Refresh"));
    // With no window the phase falls back to fasting, so this caption stays, and 00:00 PM stands
    // where the countdown would be.
    EXPECT_TRUE(contains(shown, "Iftar in"));
    EXPECT_TRUE(contains(shown, "00:00 PM"));
    EXPECT_TRUE(contains(texts(RamadanExpandedCenter(e), {151, 70}, at), "00:00 PM"));
    EXPECT_DOUBLE_EQ(1 - fastingWindowProgress(e).fraction, 1.0) << "the minimal ring full";
  }
}

TEST_F(RamadanActivityTest, TheStringsAreReadStrictly) {
  // The whole text must be a decimal number, exponent allowed. strtod would take " 12", 0x10 and
  // nan, which are refused here.
  const struct {
    const char* text;
    std::optional<double> value;
  } numbers[] = {{"1772420400", 1772420400}, {"1772420400.5", 1772420400.5}, {"-3", -3}, {"1e3", 1000},
                 {" 12", std::nullopt}, {"12 ", std::nullopt}, {"0x10", std::nullopt}, {"", std::nullopt},
                 {"nan", std::nullopt}, {".", std::nullopt}};
  for (const auto& c : numbers) EXPECT_EQ(strictDecimal(c.text), c.value) << c.text;
  // An offset is a whole number with an optional sign; 1.5 isn't cut to 1 but becomes 0, as other
  // unreadable text does.
  const struct {
    const char* text;
    int64_t value;
  } offsets[] = {{"+1", 1}, {"-2", -2}, {"1", 1}, {"1.5", 0}, {"one", 0}, {"", 0}, {"+", 0}};
  for (const auto& c : offsets) EXPECT_EQ(hijriOffsetValue(c.text), c.value) << c.text;
  // A present text that is not a number is 1970; a far one too, rather than overflow.
  write("todayFajrTime", "soon");
  write("todayMaghribTime", "1e300");
  const auto e = entryAt(local(2026, 3, 2, 12, 0));
  EXPECT_EQ(e.todayFajrTime->microsecondsSinceEpoch(), 0);
  EXPECT_EQ(e.todayMaghribTime->microsecondsSinceEpoch(), 0);
  EXPECT_FALSE(e.tomorrowFajrTime);
}

TEST_F(RamadanActivityTest, EveryPresentationDrawsFromTheSystemsRecord) {
  writeDay();
  const auto app = *platform::LiveActivitySystem::create("{}", false);
  const auto record = *platform::LiveActivitySystem::find(app);
  for (const char* name : {"lock", "expanded", "compact", "minimal"}) {
    const auto view = *activityViewFromName(name);
    const auto png = renderActivityPng(record, view, local(2026, 3, 2, 12, 0), 1);
    // A PNG file opens with the byte 0x89 followed by the letters PNG, so the comparison starts at
    // index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG") << name;
  }
  platform::LiveActivityRecord bad = record;
  bad.type = "SomethingElse";
  // An unknown activity type is refused with an error and not drawn as an empty picture.
  EXPECT_THROW(activityPresentation(bad, ActivityView::lock, now()), core::FormatError);
}

}  // namespace
}  // namespace ios
