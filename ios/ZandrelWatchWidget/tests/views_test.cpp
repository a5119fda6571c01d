// The watch's own views, pumped headless at the complications' sizes and read back.

#include <gtest/gtest.h>

#include <cmath>

#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/WidgetViews/current_prayer_views.h"
#include "ios/Shared/WidgetViews/wave_widget_views.h"
#include "ios/Zandrel widget/widget_render.h"
#include "ios/ZandrelWatchWidget/Providers/next_prayer_widget_provider.h"
#include "ios/ZandrelWatchWidget/Providers/watch_widget_provider.h"
#include "ios/ZandrelWatchWidget/View/watch_colors.h"
#include "ios/ZandrelWatchWidget/View/watch_views.h"
#include "ios/ZandrelWatchWidget/tests/watch_test_support.h"
#include "ui/rendering/paragraph.h"
#include "ui/testing/widget_tester.h"

namespace ios::watch {
namespace {

using Style = TodaysPrayersEntryView::ColumnStyle;

// Keeps the last pumped tree in `tester`, so a test can pump a view and then query its texts,
// rectangles, semantics or drawing. `day` is the midnight that the prayer times are counted from.
class WatchViewsTest : public test::WatchTest {
 protected:
  void SetUp() override {
    WatchTest::SetUp();
    registerWidgetBundle();
    registerWatchColors();
  }
  void TearDown() override {
    // The widget tree is destroyed first, while the colours and the base fixture's state that it
    // was pumped with are still in place.
    tester.reset();
    setProgramColors({});
    WatchTest::TearDown();
  }
  static view::ViewEnvironment environment(WidgetFamily family, const core::DateTime& now, const std::string& locale,
                                           bool dimmed = false) {
    view::ViewEnvironment e;
    e.family = family;
    // Families other than the circular one get the rectangular size, so an inline test has to set
    // its own.
    e.displaySize = family == WidgetFamily::accessoryCircular ? DisplaySize{50, 50} : DisplaySize{170, 74};
    e.now = now;
    e.locale = e.deviceLocale = locale;
    // The first two letters pick the language, so both "ar" and "ar_US@calendar=gregorian" give
    // "ar" and with it the right-to-left layout.
    e.localization = locale.substr(0, 2);
    e.layoutDirection = e.localization == "ar" ? LayoutDirection::rightToLeft : LayoutDirection::leftToRight;
    e.isLuminanceReduced = dimmed;
    e.osVersion = 26;
    return e;
  }
  std::vector<std::string> pump(ui::WidgetPtr content, WidgetFamily family, const core::DateTime& now,
                                const std::string& locale = "en_US", bool dimmed = false) {
    const auto e = environment(family, now, locale, dimmed);
    ui::ViewConfiguration v;
    v.size = {e.displaySize.width, e.displaySize.height};
    // Each call replaces the tester, so references into the earlier tree are no longer valid after
    // this line.
    tester = std::make_unique<ui::WidgetTester>(v);
    tester->pumpWidget(view::widgetRoot(std::move(content), e));
    return tester->texts();
  }
  static size_t count(const std::vector<std::string>& texts, const std::string& t) {
    return size_t(std::count(texts.begin(), texts.end(), t));
  }
  // Draws `content` on the 50-point dial with the raster backend's text metrics and expects the
  // line `text` whole, its ends at the baseline within `radius` of the dial's centre.
  void expectLineInsideTheDial(ui::WidgetPtr content, const core::DateTime& now, const std::string& locale,
                               const std::string& text, double radius) {
    // `content` is passed as a copy because the same widget is pumped again below.
    pump(content, WidgetFamily::accessoryCircular, now, locale);
    tester->renderToImage();  // the raster backend's text metrics (Noto's lines are tall)
    // The second pump lays the line out after the raster metrics are in place; the measurements
    // below depend on that order.
    tester->pumpWidget(view::widgetRoot(content, environment(WidgetFamily::accessoryCircular, now, locale)));
    ASSERT_TRUE(tester->any(ui::find::text(text))) << text;
    auto& paragraph = dynamic_cast<ui::RenderParagraph&>(tester->renderObject(ui::find::text(text)));
    EXPECT_FALSE(paragraph.textPainter().didExceedMaxLines()) << text;
    // The 0.01 absorbs floating-point rounding, here and in the bounds of the inline test.
    EXPECT_LE(paragraph.textPainter().width(), paragraph.size().width + 0.01) << text;
    // Where the line is drawn: its ends at the baseline.
    bool drawn = false;
    for (const auto& d : tester->paint().draws(ui::DrawOp::paragraph)) {
      if (d.text != text) continue;
      drawn = true;
      // The paragraph can be wider than its line, and half the spare width is the gap before a
      // centred line. A paragraph 44 wide with a line of 40 has an inset of 2; drawn unscaled at x
      // 3, the line runs from 5 to 45. With its baseline at 30, both ends are hypot(20, 5), about
      // 20.6, from the centre.
      const double inset = (d.paragraph->width - paragraph.textPainter().maxIntrinsicWidth()) / 2;
      const double left = d.matrix.e + (d.p1.dx + inset) * d.matrix.a;
      const double right = left + paragraph.textPainter().maxIntrinsicWidth() * d.matrix.a;
      const double baseline = d.matrix.f + (d.p1.dy + d.paragraph->alphabeticBaseline) * d.matrix.d;
      // The centre of the 50-point dial is at 25, 25. Both ends are measured because a line that
      // sits off centre can leave the circle on one side only.
      for (double x : {left, right}) {
        EXPECT_LE(std::hypot(x - 25, baseline - 25), radius) << text << " at " << x << "," << baseline;
      }
    }
    // Without this, a line that was never drawn would pass, as the loop would have checked
    // nothing.
    EXPECT_TRUE(drawn) << text;
  }
  // A day's entry at `at`, from the Makkah schedule.
  WatchWidgetEntry entryAt(const core::DateTime& at) {
    setSharedPrayerTimeManager(std::make_shared<const PrayerTimeManager>(makkah()));
    return WatchWidgetProvider::entryAt(at, makkah(), "Makkah", true);
  }
  core::DateTime day = local(2026, 6, 10, 0, 0);
  std::unique_ptr<ui::WidgetTester> tester;
};

TEST_F(WatchViewsTest, TheFallbackShowsDashesInFiveColumnsUnderTheCity) {
  startAt(local(2026, 6, 10, 12, 0));
  const auto e = todaysPrayersFallbackEntry(false);
  const auto texts = pump(TodaysPrayersEntryView(e), WidgetFamily::accessoryRectangular, e.date);
  EXPECT_EQ(count(texts, "--:--"), 5u);
  EXPECT_EQ(count(texts, "LOCATION"), 1u);
  for (const char* code : {"FJR", "DHR", "ASR", "MGB", "ISH"}) EXPECT_EQ(count(texts, code), 1u) << code;
  // Dhuhr is emphasised although it has no time to show: the style comes from the fallback entry,
  // not from the dashes.
  EXPECT_EQ(TodaysPrayersEntryView::columnStyle(e, Prayer::dhuhr), Style::emphasised);
  for (auto p : {Prayer::fajr, Prayer::asr, Prayer::maghrib, Prayer::isha}) {
    EXPECT_EQ(TodaysPrayersEntryView::columnStyle(e, p), Style::plain);
  }
  // The fallback counts down one full hour from its own date, and pumping at e.date leaves all of
  // it on the timer.
  EXPECT_TRUE(tester->any(ui::find::text("1:00:00 LEFT")));
  // With reduced luminance the countdown's label is in lower case, so LEFT becomes left.
  pump(TodaysPrayersEntryView(e), WidgetFamily::accessoryRectangular, e.date, "en_US", true);
  EXPECT_TRUE(tester->any(ui::find::text("1:00:00 left")));
}

TEST_F(WatchViewsTest, ColumnsAreEmphasisedOrDimmedByTheEntrysMoment) {
  startAt(day);
  // A prayer is current from its exact minute, so at Maghrib the three columns before it are
  // dimmed and Isha is still plain. At 1:00 the night's Isha is still the current prayer, and the
  // new day's other columns are ahead and plain. Ten minutes into Duha nothing is emphasised,
  // since Duha has no column, but Fajr has passed and is dimmed.
  struct Case {
    core::DateTime at;
    Style fajr, dhuhr, asr, maghrib, isha;
  } cases[] = {
      {timeOf(Prayer::maghrib, day), Style::dimmed, Style::dimmed, Style::dimmed, Style::emphasised, Style::plain},
      {timeOf(Prayer::isha, day) + core::Duration::seconds(600), Style::dimmed, Style::dimmed, Style::dimmed,
       Style::dimmed, Style::emphasised},
      {local(2026, 6, 10, 1, 0), Style::plain, Style::plain, Style::plain, Style::plain, Style::emphasised},
      {timeOf(Prayer::duha, day) + core::Duration::seconds(600), Style::dimmed, Style::plain, Style::plain,
       Style::plain, Style::plain},
  };
  for (const auto& c : cases) {
    const auto e = entryAt(c.at);
    EXPECT_EQ(TodaysPrayersEntryView::columnStyle(e, Prayer::fajr), c.fajr);
    EXPECT_EQ(TodaysPrayersEntryView::columnStyle(e, Prayer::dhuhr), c.dhuhr);
    EXPECT_EQ(TodaysPrayersEntryView::columnStyle(e, Prayer::asr), c.asr);
    EXPECT_EQ(TodaysPrayersEntryView::columnStyle(e, Prayer::maghrib), c.maghrib);
    EXPECT_EQ(TodaysPrayersEntryView::columnStyle(e, Prayer::isha), c.isha);
  }
  // A passed prayer without a time stays plain.
  auto e = entryAt(timeOf(Prayer::maghrib, day));
  // Index 0 is Fajr, which the first case above found dimmed at this same moment, so the missing
  // time alone makes the difference.
  e.prayerTimes[0].reset();
  EXPECT_EQ(TodaysPrayersEntryView::columnStyle(e, Prayer::fajr), Style::plain);
}

TEST_F(WatchViewsTest, ArabicRunsRightToLeft) {
  startAt(local(2026, 6, 10, 13, 0));
  writeWatchRecord(R"({"latitude": 21.4225, "longitude": 39.8262, "appLanguageCode": "ar"})");
  const auto e = entryAt(local(2026, 6, 10, 13, 0));
  pump(TodaysPrayersEntryView(e), WidgetFamily::accessoryRectangular, e.date, "ar");
  const auto fajr = tester->getRect(ui::find::text("فجر"));
  const auto isha = tester->getRect(ui::find::text("عشاء"));
  // Fajr is the first column, so its lying to the right of Isha shows that the order is mirrored.
  EXPECT_GT(fajr.left, isha.left);
  // The times in the app language's locale.
  const auto texts = pump(NextPrayerTimeWidgetEntryView({day, Prayer::asr, local(2026, 6, 10, 15, 40), {}}),
                          WidgetFamily::accessoryCircular, day, "ar_US@calendar=gregorian;hours=h12;numbers=latn");
  // The language gives the Arabic code, while h12 and latn in the locale turn 15:40 into 3:40 with
  // Latin digits.
  EXPECT_EQ(texts, (std::vector<std::string>{"عصر", "3:40"}));
}

TEST_F(WatchViewsTest, TheNextPrayerShowsItsCodeAndTimeByLocale) {
  startAt(local(2026, 6, 10, 4, 0));
  // The time has no AM or PM mark, so 5:07 and 17:07 look alike in en_US; en_GB tells them apart
  // with its 24-hour clock. A missing time becomes dashes and keeps the prayer's code.
  struct Case {
    NextPrayerTimeEntry entry;
    std::string locale;
    std::vector<std::string> texts;
  } cases[] = {
      {{day, Prayer::sunrise, local(2026, 6, 10, 5, 7), {}}, "en_US", {"SUN", "5:07"}},
      {{day, Prayer::maghrib, local(2026, 6, 10, 17, 7), {}}, "en_US", {"MGB", "5:07"}},
      {{day, Prayer::maghrib, local(2026, 6, 10, 17, 7), {}}, "en_GB", {"MGB", "17:07"}},
      {{day, Prayer::dhuhr, std::nullopt, {}}, "en_US", {"DHR", "--:--"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pump(NextPrayerTimeWidgetEntryView(c.entry), WidgetFamily::accessoryCircular, day, c.locale), c.texts)
        << c.locale;
  }
  // The fallback names Dhuhr an hour on; the complication opens the app.
  const auto fallback = nextPrayerFallbackEntry();
  // The clock was started at 4:00, so an hour on reads 5:00, whatever moment the view is pumped
  // at.
  EXPECT_EQ(pump(NextPrayerTimeWidgetEntryView(fallback), WidgetFamily::accessoryCircular, day),
            (std::vector<std::string>{"DHR", "5:00"}));
  std::string link;
  // Held in a std::function so that the lambda can call itself. The walk is depth first and keeps
  // the first link with a value.
  std::function<void(const ui::SemanticsNode&)> walk = [&](const ui::SemanticsNode& n) {
    if (n.flags.isLink && link.empty()) link = n.value;
    for (const auto& child : n.children) walk(child);
  };
  walk(tester->semantics());
  EXPECT_EQ(link, "zandrel://");
}

// The circular wave complication's countdown stays inside its circle at every length the
// timer takes, the hours case too ("3:46:5" was cut at the circle's edge).
TEST_F(WatchViewsTest, TheCircularWaveCountdownFitsItsCircle) {
  const auto now = local(2026, 6, 10, 9, 0);
  startAt(now);
  // Under an hour the hours field is dropped: 13611 seconds read 3:46:51, but 2811 read 46:51. The
  // two-digit hour is the longest line, and the Arabic case has digits of other widths.
  struct Case {
    int seconds;
    std::string locale, text;
  } cases[] = {{3 * 3600 + 46 * 60 + 51, "en_US", "3:46:51"},
               {12 * 3600 + 8 * 60 + 8, "de_DE", "12:08:08"},
               {46 * 60 + 51, "en_US", "46:51"},
               {3 * 3600 + 46 * 60 + 51, "ar", "\u0663:\u0664\u0666:\u0665\u0661"}};
  for (const auto& c : cases) {
    PrayerTimeEntry e;
    e.date = now;
    e.hasData = true;
    e.currentPrayer = Prayer::duha;
    e.nextPrayer = Prayer::dhuhr;
    e.nextPrayerTime = now + core::Duration::seconds(c.seconds);
    // The entry carries a size of its own, which has to agree with the 50 by 50 that the
    // environment gives this family.
    e.displaySize = {50, 50};
    // A radius of 25 is the dial's edge itself, so the ends may touch the circle but not cross it.
    expectLineInsideTheDial(WaveWidgetSmallView(e), now, c.locale, c.text, 25);
  }
}

// The circular countdown's digits leave a round face: their ends at the baseline keep 3 points
// inside the 50-point dial, hours countdowns too ("9:02:59" ran from edge to edge).
TEST_F(WatchViewsTest, TheCircularCountdownLeavesARoundFace) {
  const auto now = local(2026, 6, 10, 9, 0);
  startAt(now);
  // Both hour lengths are covered, seven characters for 9:02:59 and eight for 11:59:59, along with
  // the short form and Arabic digits.
  struct Case {
    int seconds;
    std::string locale, text;
  } cases[] = {{9 * 3600 + 2 * 60 + 59, "en_US", "9:02:59"},
               {11 * 3600 + 59 * 60 + 59, "de_DE", "11:59:59"},
               {46 * 60 + 51, "en_US", "46:51"},
               {9 * 3600 + 2 * 60 + 59, "ar", "\u0669:\u0660\u0662:\u0665\u0669"}};
  for (const auto& c : cases) {
    CurrentPrayerCountdownEntry e;
    e.date = now;
    e.currentPrayer = Prayer::isha;
    e.nextPrayer = Prayer::fajr;
    e.nextPrayerTime = now + core::Duration::seconds(c.seconds);
    e.isOnLockScreen = false;
    // The limit of 22 is the dial's radius of 25 less the 3 points of margin.
    expectLineInsideTheDial(CurrentPrayerCountdownEntryView(e), now, c.locale, c.text, 22);
  }
}

// The inline countdown's line is for its time: at the watch's width (and the phone's), in every
// language and for every prayer's name, the logo and the timer are drawn whole and within the
// line, the words around them cut instead ("Sonnenaufgang …" once hid both).
TEST_F(WatchViewsTest, TheInlineCountdownKeepsItsLogoAndTimerWhole) {
  const auto now = local(2026, 3, 10, 9, 35);
  startAt(now);
  // 9659 seconds ahead, so the timer has an hours field and takes more of the line than a
  // countdown in minutes.
  const auto target = now + core::Duration::seconds(2 * 3600 + 40 * 60 + 59);
  const double widths[] = {170, 234};  // the watch's inline complication, the phone's
  for (double width : widths) {
    for (const char* locale : {"en_US", "ar", "de_DE", "es_ES", "fr_FR", "it_IT", "nl_NL", "tr_TR"}) {
      // Only the current prayer varies; the next prayer and the target stay fixed, so the name's
      // length is what competes with the timer for room.
      for (Prayer prayer : {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha,
                            Prayer::lastThirdOfNight}) {
        // Two widths, eight locales and seven prayers make 112 combinations, and the trace names
        // the one that failed.
        SCOPED_TRACE(std::string(locale) + " " + std::string(rawValue(prayer)) + " " + std::to_string(int(width)));
        CurrentPrayerCountdownEntry e;
        e.date = now;
        e.currentPrayer = prayer;
        e.nextPrayer = Prayer::dhuhr;
        e.nextPrayerTime = target;
        e.isOnLockScreen = false;
        auto env = environment(WidgetFamily::accessoryInline, now, locale);
        env.displaySize = {width, 20};
        ui::ViewConfiguration v;
        v.size = {width, 20};
        tester = std::make_unique<ui::WidgetTester>(v);
        tester->pumpWidget(view::widgetRoot(CurrentPrayerCountdownEntryView(e), env));
        tester->renderToImage();  // the raster backend's text metrics
        // As on the dial, the view is pumped again so that its layout and the picture taken next
        // use the raster metrics.
        tester->pumpWidget(view::widgetRoot(CurrentPrayerCountdownEntryView(e), env));
        const auto picture = tester->paint();
        auto& paragraph = dynamic_cast<ui::RenderParagraph&>(tester->renderObject(ui::find::byType<ui::RichText>()));
        const auto* laid = paragraph.textPainter().paragraph();
        ASSERT_NE(laid, nullptr);
        // These two checks stop the test on failure, because the lines below read through `laid`
        // and index its first line.
        ASSERT_EQ(laid->lines.size(), 1u);
        EXPECT_FALSE(laid->didExceedMaxLines);
        // The expected timer is made with the view's own locale, so its digits match in each
        // language, Arabic included.
        const std::string timer = view::timerText(target, now, env.locale);
        // The search is in the line as it was laid out, after any shortening, so a timer that was
        // cut would not be found.
        EXPECT_NE(laid->lines[0].text.find(timer), std::string::npos) << laid->lines[0].text;
        EXPECT_LE(laid->lines[0].width, width + 0.01);
        size_t logos = 0;
        for (const auto& d : picture.draws(ui::DrawOp::image)) {
          if (d.image.asset.find("ZandrelLarge") == std::string::npos) continue;
          ++logos;
          // The matrix takes the logo's rectangle to where it lands in the view, which is what the
          // line's edges are compared with.
          const ui::Rect drawn = d.matrix.apply(d.rect);
          EXPECT_GE(drawn.left, -0.01);
          EXPECT_LE(drawn.right, width + 0.01);
          // Nearly equal sides show that the logo was not squeezed along the line to make room for
          // the words.
          EXPECT_NEAR(drawn.width(), drawn.height(), 0.5) << "the logo is drawn whole";
        }
        // Exactly one logo is expected; zero would mean that the position checks above never ran.
        EXPECT_EQ(logos, 1u);
      }
    }
  }
}

}  // namespace
}  // namespace ios::watch
