// The widgets' views, pumped headless in their families and read back: texts, marks, links,
// and the wave's geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "ios/Shared/Providers/current_prayer_widget_provider.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/WidgetViews/current_prayer_views.h"
#include "ios/Shared/WidgetViews/wave_widget_views.h"
#include "ios/Shared/app_language.h"
#include "ios/Shared/hijri_date.h"
#include "ios/Shared/localized_strings.h"
#include "ios/Zandrel widget/Providers/zandrel_widget_provider.h"
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_views.h"
#include "ios/Zandrel widget/View/HomeScreenCountdownWidget/home_screen_countdown_views.h"
#include "ios/Zandrel widget/View/PrayerTrackerWidget/prayer_tracker_views.h"
#include "ios/Zandrel widget/View/ZandrelWidget/zandrel_widget_views.h"
#include "ios/Zandrel widget/tests/widget_test_support.h"
#include "ios/Zandrel widget/widget_render.h"
#include "ui/painting/text_layout.h"
#include "ui/rendering/paragraph.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace ios {
namespace {

using view::ViewEnvironment;
auto seconds(int64_t s) { return core::Duration::seconds(s); }

// Pumps one view at a time and reads back what it shows. Each pump replaces the tester, so
// imagesNamed and linkOf answer for the view pumped last and must be called before the next one.
class WidgetViewsTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    registerWidgetBundle();
  }
  ViewEnvironment env(WidgetFamily family, const core::DateTime& at, std::string locale = "en_US") {
    ViewEnvironment e;
    e.family = family;
    e.displaySize = defaultDisplaySize(family);
    // Accessories are drawn vibrant and system families in full colour; a test that reads colours
    // back from an accessory has to change this.
    e.renderingMode = isAccessory(family) ? view::WidgetRenderingMode::vibrant : view::WidgetRenderingMode::fullColor;
    e.now = at;
    e.locale = e.deviceLocale = locale;
    // The language is the first two letters of the locale, so "en_US" gives "en" and "ar" stays as
    // it is. A test may later change the locale alone, which leaves the language behind.
    e.localization = locale.substr(0, 2);
    return e;
  }
  // The texts a view shows in an environment.
  std::vector<std::string> texts(ui::WidgetPtr content, const ViewEnvironment& e) {
    pump(std::move(content), e);
    return tester->texts();
  }
  void pump(ui::WidgetPtr content, const ViewEnvironment& e) {
    ui::ViewConfiguration v;
    v.size = {e.displaySize.width, e.displaySize.height};
    tester = std::make_unique<ui::WidgetTester>(v);
    tester->pumpWidget(view::widgetRoot(std::move(content), e));
  }
  // Counts the Image widgets that carry this name in the tree; it does not look at pixels.
  size_t imagesNamed(const std::string& name) {
    return tester->count(ui::find::byWidgetPredicate([&](const ui::Widget& w) {
      auto* i = dynamic_cast<const view::Image*>(&w);
      return i && i->name == name;
    }));
  }
  // The value of the first link in the semantics tree, parents before children, or an empty string
  // when the view has no link.
  std::string linkOf() {
    const auto tree = tester->semantics();
    std::string found;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const ui::SemanticsNode&)> walk = [&](const ui::SemanticsNode& n) {
      if (n.flags.isLink && found.empty()) found = n.value;
      for (const auto& c : n.children) walk(c);
    };
    walk(tree);
    return found;
  }
  static bool contains(const std::vector<std::string>& all, const std::string& part) {
    for (const auto& s : all) {
      if (s.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::unique_ptr<ui::WidgetTester> tester;

  // A main-widget entry on a fixed day at a moment.
  PrayerTimeEntry prayerEntry(const core::DateTime& at) {
    writeRecord(test::kMakkahRecord);
    setNow(at);
    // Without this reset a second call in the same test could take over the schedule of the first.
    // The record and the clock are set before it, so the snapshot is computed from them. The clock
    // stays at this moment afterwards.
    resetSharedPrayerTimeManagerForTesting();
    ZandrelWidgetProvider provider;
    return provider.getSnapshot({WidgetFamily::systemMedium, {364, 170}, false});
  }
};

TEST_F(WidgetViewsTest, TheMainWidgetShowsTheNextPrayerAndMarksOnlyTheCurrentCell) {
  const auto at = local(2026, 6, 10, 12, 30);
  auto e = prayerEntry(at);
  // The prayers and the time are set by hand, so the expected texts do not hang on the computed
  // schedule.
  e.currentPrayer = Prayer::dhuhr;
  e.nextPrayer = Prayer::asr;
  e.nextPrayerTime = local(2026, 6, 10, 17, 45);
  e.militaryTime = true;
  auto shown = texts(ZandrelWidgetEntryView(e), env(WidgetFamily::systemMedium, at));
  EXPECT_TRUE(contains(shown, "17:45"));
  EXPECT_EQ(imagesNamed("kaaba"), 1u);
  EXPECT_EQ(imagesNamed("dhuhrWave"), 0u) << "the Dhuhr cell shows the Kaaba";
  e.militaryTime = false;
  shown = texts(ZandrelWidgetEntryView(e), env(WidgetFamily::systemMedium, at));
  EXPECT_TRUE(contains(shown, "5:45 ")) << "no marker, the blank kept";
  // With one of these current the Kaaba disappears, so it is the mark of a current Dhuhr and not a
  // fixed part of its cell.
  for (auto p : {Prayer::sunrise, Prayer::duha, Prayer::midnight}) {
    e.currentPrayer = p;
    pump(ZandrelWidgetEntryView(e), env(WidgetFamily::systemMedium, at));
    EXPECT_EQ(imagesNamed("kaaba"), 0u) << rawValue(p);
  }
}

// The top ellipse shows its lower half, 0.4555 H deep: its centre on the widget's top edge, and
// the next-prayer line inside the visible part.
TEST_F(WidgetViewsTest, TheMainWidgetsEllipseShowsItsLowerHalf) {
  const auto at = local(2026, 6, 10, 12, 30);
  auto e = prayerEntry(at);
  const auto environment = env(WidgetFamily::systemMedium, at);
  pump(ZandrelWidgetEntryView(e), environment);
  const double H = environment.displaySize.height;
  const ui::Rect ellipse = tester->getRect(ui::find::byWidgetPredicate([&](const ui::Widget& w) {
    auto* f = dynamic_cast<const view::Frame*>(&w);
    // The ellipse is recognised by its height alone. Frames that set no height are passed over
    // before the value is read. At a height of 170 the one sought is 154.87 high.
    return f && f->height && std::abs(*f->height - 0.911 * H) < 0.01;
  }));
  // With the centre at 0 the upper half lies above the widget and is cut off: at a height of 170
  // the visible part is 77.4 deep.
  EXPECT_NEAR(ellipse.top + ellipse.height() / 2, 0, 0.5);
  EXPECT_NEAR(ellipse.height(), 0.911 * H, 0.5);
}

TEST_F(WidgetViewsTest, WithoutANextTimeTheMainWidgetFallsBack) {
  const auto at = local(2026, 6, 10, 10, 0);
  auto e = prayerEntry(at);
  e.date = at;
  e.nextPrayerTime.reset();
  e.militaryTime = true;
  // With no next time the widget shows an hour after the entry's date, here 10:00 plus one hour.
  EXPECT_TRUE(contains(texts(ZandrelWidgetEntryView(e), env(WidgetFamily::systemMedium, at)), "11:00"));
  EXPECT_TRUE(contains(texts(ZandrelWidgetEntryView(e), env(WidgetFamily::accessoryCircular, at)), "11:00"));
  auto inlineEnv = env(WidgetFamily::accessoryInline, at, "de");
  auto line = texts(ZandrelWidgetEntryView(e), inlineEnv);
  ASSERT_EQ(line.size(), 1u);
  // Any wording with 10:00 in it passes. The inline line falls back to the entry's own time, not
  // to an hour later as the two families above do.
  EXPECT_TRUE(line[0].ends_with(" um 10:00") || line[0].ends_with(" at 10:00") || line[0].find("10:00") != std::string::npos)
      << line[0];
  EXPECT_EQ(linkOf(), "zandrel://");
  // In the gallery the line starts with the name.
  e.isPreview = true;
  line = texts(ZandrelWidgetEntryView(e), env(WidgetFamily::accessoryInline, at));
  ASSERT_EQ(line.size(), 1u);
  EXPECT_TRUE(line[0].starts_with(LocalizedText::key(shortPrayerName(e.nextPrayer)).resolve("en"))) << line[0];
}

// The language the app wrote into its record, as a drawing takes it: in Arabic the medium rows
// run from the right, Fajr first.
TEST_F(WidgetViewsTest, InTheAppsArabicTheMediumRowsMirror) {
  const auto at = local(2026, 6, 10, 12, 30);
  const auto e = prayerEntry(at);
  // The entry is taken once before the loop, so the two drawings differ only in the language.
  // English is the record without a language code.
  for (const std::string language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    auto record = core::Json::parse(test::kMakkahRecord);
    if (language == "ar") record["appLanguageCode"] = language;
    writeRecord(record.dump());
    // The language is read from the record, so the record has to be written before this line.
    auto environment = ViewEnvironment::forLanguage(AppLanguage::current(), WidgetFamily::systemMedium, at);
    environment.displaySize = defaultDisplaySize(WidgetFamily::systemMedium);
    pump(ZandrelWidgetEntryView(e), environment);
    const auto fajr = tester->getRect(ui::find::text(LocalizedText::key("Fajr").resolve(language)));
    const auto isha = tester->getRect(ui::find::text(LocalizedText::key("Isha").resolve(language)));
    // Compares two truth values: Fajr must lie right of Isha in Arabic and must not in English.
    EXPECT_EQ(fajr.left > isha.left, language == "ar");
  }
}

TEST_F(WidgetViewsTest, TheWaveLiesOnItsCurveAndItsEndsHoldOutOfRangeLocations) {
  const double W = 172, H = 40;
  // Fractions outside 0 to 1 are held at the ends, so -0.2 gives the same point as 0. For this
  // size the ends are at (0, 37.65) and (168.49, 37.65), short of the full width on the right.
  const auto start = wavePointAtArcFraction(-0.2, W, H), end = wavePointAtArcFraction(1.3, W, H);
  EXPECT_EQ(start, (ui::Offset{0, 0.94118 * H}));
  EXPECT_EQ(end, (ui::Offset{0.9796 * W, 0.94118 * H}));
  EXPECT_EQ(wavePointAtArcFraction(0, W, H), start);
  // wavePoint takes the curve's own parameter, not a share of its length. At 0.5 it is on the
  // crest, which touches the top edge at x = 84.39.
  const auto top = wavePoint(0.5, W, H);
  EXPECT_NEAR(top.dx, 0.49065 * W, 1e-9);
  EXPECT_NEAR(top.dy, 0, 1e-9);
  // Equal lengths along the curve: the middle of the length is near its middle.
  EXPECT_NEAR(wavePointAtArcFraction(0.5, W, H).dx, 0.49 * W, 2);
  const auto samples = timerSizingSamples("ar");
  // One sample for each digit, repeated in all six places, so sample 1 reads 11:11:11 in the
  // locale's own digits and sample 9 reads 99:99:99.
  ASSERT_EQ(samples.size(), 10u);
  EXPECT_EQ(samples[1], "\u0661\u0661:\u0661\u0661:\u0661\u0661");
  EXPECT_EQ(timerSizingSamples("en_US")[9], "99:99:99");
}

// An entry without times draws the bare track and the default dots, read back from the
// pixels: a dot covers the track's side, the first (a ring) is hollow, and the track alone
// leaves its side clear.
TEST_F(WidgetViewsTest, WithoutTimesTheWaveDrawsTheBareTrackAndTheDefaultDots) {
  // The curve is reckoned in points and the picture read in pixels, four to a point, so the image
  // is 800 by 320. That leaves enough pixels to tell a 2-point track from a 7-point dot.
  const double W = 200, H = 80, scale = 4;
  PrayerTimeEntry e;
  e.date = local(2026, 6, 10, 12, 0);
  e.hasData = true;
  e.waveBreakpoints = defaultWaveBreakpoints();
  auto look = env(WidgetFamily::accessoryRectangular, e.date);
  look.displaySize = {W, H};
  // The fixture's environment would draw an accessory vibrant; full colour keeps the red that the
  // checks look for.
  look.renderingMode = view::WidgetRenderingMode::fullColor;
  const ui::Color red{0xFFFF0000};
  const auto image = view::renderWidget(
      view::Frame({.width = W, .height = H, .child = waveGraph({.entry = e, .backgroundColor = red})}),
      {.environment = look, .scale = scale});
  // Scales a point to its nearest pixel: (50, 20) reads pixel (200, 80).
  auto at = [&](ui::Offset p) { return image.pixel(int(std::lround(p.dx * scale)), int(std::lround(p.dy * scale))); };
  auto isTrack = [&](ui::Offset p) {
    const auto c = at(p);
    // The limits leave room for blended edges. White fails on its green, so a passed part would
    // not count as track.
    return c.red() > 200 && c.green() < 60;
  };
  // A point 2.6 points off the curve: inside a dot (7 across), outside the track (2 wide).
  auto beside = [&](double f) {
    // Two points close on either side give the direction of the curve at f. Turning it by a right
    // angle and scaling it to 2.6 leads off the curve: on a level stretch, where dy is 0, the
    // point moves straight down. 2.6 lies between the track's half width of 1 and the dot's radius
    // of 3.5.
    const auto a = wavePointAtArcFraction(f - 0.002, W, H), b = wavePointAtArcFraction(f + 0.002, W, H);
    const double dx = b.dx - a.dx, dy = b.dy - a.dy, n = std::hypot(dx, dy);
    const auto p = wavePointAtArcFraction(f, W, H);
    return ui::Offset{p.dx - 2.6 * dy / n, p.dy + 2.6 * dx / n};
  };
  std::vector<double> locations;
  for (const auto& b : e.waveBreakpoints) locations.push_back(b.location);
  EXPECT_EQ(locations, (std::vector<double>{0.1, 0.45, 0.65, 0.9}));
  for (const auto& b : e.waveBreakpoints) {
    EXPECT_TRUE(isTrack(beside(b.location))) << "a dot at " << b.location;
    // The side shows that there is a dot at all; the centre tells a filled one from a ring, whose
    // middle is not red.
    EXPECT_EQ(isTrack(wavePointAtArcFraction(b.location, W, H)), b.isFilled) << "its centre at " << b.location;
  }
  EXPECT_FALSE(e.waveBreakpoints.front().isFilled);
  // These fractions lie between neighbouring dots, well away from each: 0.3 between 0.1 and 0.45,
  // 0.55 between 0.45 and 0.65, 0.78 between 0.65 and 0.9.
  for (double f : {0.3, 0.55, 0.78}) {
    EXPECT_TRUE(isTrack(wavePointAtArcFraction(f, W, H))) << "the track at " << f;
    EXPECT_FALSE(isTrack(beside(f))) << "no dot at " << f;
  }
  // No passed part: nothing is white.
  EXPECT_NE(at(wavePointAtArcFraction(0.3, W, H)), ui::Colors::white);
}

TEST_F(WidgetViewsTest, AfterMaghribTheDayWaveTurnsToTheNightWaveAtAQuarterOfAnHour) {
  const auto m = makkah();
  const auto day = local(2026, 6, 10, 0, 0);
  const auto maghrib = timeOf(Prayer::maghrib, day);
  // Yesterday's, today's and tomorrow's times. waveData takes all three because a night reaches
  // over midnight into a neighbouring day.
  const auto Y = m.getAllPrayerTimes(day - seconds(86400)), T = m.getAllPrayerTimes(day), M = m.getAllPrayerTimes(day + seconds(86400));
  EXPECT_FALSE(waveData(maghrib + seconds(600), Y, T, M).isNight) << "10 minutes after: still the day wave";
  // 900 seconds is already night, so the limit itself belongs to the night wave.
  const auto night = waveData(maghrib + seconds(900), Y, T, M);
  ASSERT_TRUE(night.isNight);
  PrayerTimeEntry e = prayerEntry(maghrib + seconds(900));
  const auto window = WaveWindow::of(e);
  // The next check divides by this duration, so the test stops here if it is not positive.
  ASSERT_GT(window.duration, 0);
  // Maghrib lies an hour into the night window, and its place is that hour as a share of the
  // whole. In a window of ten hours, 36000 seconds, it would be at 0.1.
  EXPECT_NEAR(night.breakpoints.front().location, 3600 / window.duration, 1e-9);
  EXPECT_TRUE(night.breakpoints.front().isFilled) << "Maghrib";
  // The night wave is drawn upside down.
  pump(waveGraph({.entry = e}), env(WidgetFamily::accessoryRectangular, e.date));
  const auto& flip = tester->widget<ui::Transform>(ui::find::byType<ui::Transform>());
  // The vertical scale of the transform: -1 mirrors top and bottom.
  EXPECT_EQ(flip.transform.d, -1);
  // The day's lead before sunrise is the build's: an hour here, a quarter on the watch.
  e.isNight = false;
  // The window follows the entry's isNight flag, so clearing it gives the day's window although
  // the moment is after Maghrib. The start is counted back from the second of the day's times.
  EXPECT_EQ(*WaveWindow::of(e).dayWaveStart, *e.prayerTimes[1] - seconds(3600));
  EXPECT_EQ(*WaveWindow::of(e, kWatchDayWaveLead).dayWaveStart, *e.prayerTimes[1] - seconds(900));
}

TEST_F(WidgetViewsTest, TheCircularWaveShowsTheQuarterHourPictureOnlyJustAfterFajr) {
  const auto fajr = timeOf(Prayer::fajr, local(2026, 6, 10, 0, 0));
  // 14 minutes after Fajr, within the quarter of an hour.
  auto e = prayerEntry(fajr + seconds(840));
  EXPECT_EQ(WaveWidgetSmallView::pictureName(e, false), "fajrAccessoryWave15");
  // At 17 minutes the quarter is over and the name is that of the current prayer's picture again.
  e = prayerEntry(fajr + seconds(17 * 60));
  EXPECT_EQ(WaveWidgetSmallView::pictureName(e, false), std::string(accessoryWave(e.currentPrayer, false)));
  // Every picture is in the bundle, drawn from the wave as the generator draws it.
  for (const auto& p : accessoryWavePictures()) {
    std::ifstream in(std::string(ZANDREL_WIDGET_ASSETS) + "/" + p.name + ".svg");
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The whole file is compared, so a change to the wave's drawing fails here until the pictures
    // are written again. A file that cannot be opened reads as empty text and fails as well.
    EXPECT_EQ(bytes.str(), accessoryWaveSvg(p)) << p.name << " (make_accessory_waves writes them)";
    EXPECT_TRUE(view::bundleImageKey(p.name)) << p.name;
  }
}

TEST_F(WidgetViewsTest, TheCurrentPrayerCountdownReadsTimerOrClock) {
  const auto at = local(2026, 6, 10, 15, 10);
  // From 15:10 to Asr at 15:30 is the 20:00 expected below.
  CurrentPrayerCountdownEntry e{at, Prayer::dhuhr, local(2026, 6, 10, 12, 20), Prayer::asr, local(2026, 6, 10, 15, 30), true, false};
  EXPECT_EQ(texts(CurrentPrayerCountdownEntryView(e), env(WidgetFamily::accessoryCircular, at)),
            (std::vector<std::string>{"Dhuhr", "20:00"}));
  auto dim = env(WidgetFamily::accessoryCircular, at);
  // On a dimmed screen the running timer gives way to a fixed text, the next prayer with its clock
  // time.
  dim.isLuminanceReduced = true;
  EXPECT_EQ(texts(CurrentPrayerCountdownEntryView(e), dim), (std::vector<std::string>{"Asr", "3:30"}));
  // Only the locale changes and the language stays English, so the 24-hour form follows from the
  // locale.
  dim.locale = "de";
  EXPECT_EQ(texts(CurrentPrayerCountdownEntryView(e), dim)[1], "15:30");
  auto line = texts(CurrentPrayerCountdownEntryView(e), env(WidgetFamily::accessoryInline, at));
  ASSERT_EQ(line.size(), 1u);
  EXPECT_TRUE(line[0].starts_with("|   Dhuhr ")) << line[0];
  EXPECT_TRUE(line[0].ends_with("20:00 left")) << line[0];
  auto dimLine = env(WidgetFamily::accessoryInline, at);
  dimLine.isLuminanceReduced = true;
  // The inline line keeps its leading bar when dimmed, but names the next prayer instead of the
  // current one.
  EXPECT_EQ(texts(CurrentPrayerCountdownEntryView(e), dimLine), std::vector<std::string>{"|   Asr at 3:30"});
  // In a preview the bar is dropped and the line starts with the prayer's name.
  e.isPreview = true;
  EXPECT_TRUE(texts(CurrentPrayerCountdownEntryView(e), env(WidgetFamily::accessoryInline, at))[0].starts_with("Dhuhr"));
}

TEST_F(WidgetViewsTest, TheCountdownWidgetTakesTheDayOrNightLook) {
  const auto at = local(2026, 6, 10, 16, 0);
  auto e = prayerEntry(at);
  e.currentPrayer = Prayer::asr;
  e.nextPrayer = Prayer::maghrib;
  e.prayerPageTheme = 0;
  auto shown = texts(HomeScreenCountdownWidgetView(e), env(WidgetFamily::systemMedium, at));
  EXPECT_EQ(shown.front(), "Asr");
  EXPECT_EQ(imagesNamed("threeTrees"), 1u);
  EXPECT_EQ(linkOf(), "zandrel://");
  e.currentPrayer = Prayer::isha;
  e.nextPrayer = Prayer::fajr;
  // Without a next time there is nothing to count down to, so a message takes the place of the
  // timer.
  e.nextPrayerTime.reset();
  shown = texts(HomeScreenCountdownWidgetView(e), env(WidgetFamily::systemSmall, at));
  EXPECT_EQ(shown, (std::vector<std::string>{"Isha", "Could not fetch prayer time"}));
  EXPECT_EQ(imagesNamed("smallWidgetStars"), 1u);
  EXPECT_EQ(imagesNamed("threeTrees"), 0u);
  // The cap counts the characters of the lead plus 11, times a width per character. "Maghrib in "
  // has 11 characters, giving 22 times 6.5, or 143. "Asr in " has 7, giving 18 times 5, or 90.
  EXPECT_EQ(RemainingTimeView::maxLineWidth("Maghrib in ", false), 22 * 6.5);
  EXPECT_EQ(RemainingTimeView::maxLineWidth("Asr in ", true), 18 * 5);
  // 15 characters plus 11 make 26, or 169. The first letter takes two bytes in UTF-8, so counting
  // bytes would give 27 and a wider cap.
  EXPECT_EQ(RemainingTimeView::maxLineWidth("İkindi vaktine ", false), 26 * 6.5) << "characters, not bytes";
  EXPECT_EQ(HomeScreenCountdownWidgetView::titleLines("Last 3rd", true), 2);
  EXPECT_EQ(HomeScreenCountdownWidgetView::titleLines("Last 3rd", false), 1);
}

// The countdown line keeps its words in every language, with the shaping engine's metrics:
// its cap counts the language's own text ("İkindi vak…" was cut in Turkish).
TEST_F(WidgetViewsTest, TheCountdownLineIsWholeInEveryLanguage) {
  const auto at = local(2026, 6, 10, 13, 0);
  auto e = prayerEntry(at);
  e.currentPrayer = Prayer::dhuhr;
  e.nextPrayer = Prayer::asr;
  // 3:23:45 ahead.
  e.nextPrayerTime = at + seconds(3 * 3600 + 23 * 60 + 45);
  for (const char* locale : {"tr_TR", "de_DE", "fr_FR", "es_ES", "it_IT", "nl_NL", "ar", "en_US"}) {
    for (auto family : {WidgetFamily::systemMedium, WidgetFamily::systemSmall}) {
      const auto environment = env(family, at, locale);
      pump(HomeScreenCountdownWidgetView(e), environment);
      tester->renderToImage();  // the raster backend's text metrics
      // Pumped a second time because the first layout was made before the drawing put its text
      // metrics in place. The checks below are about the layout with those metrics.
      tester->pumpWidget(view::widgetRoot(HomeScreenCountdownWidgetView(e), environment));
      // The lead is built as the view shows it: the prayer's name is translated first, then set
      // into the translated phrase, which in English gives "Asr in ".
      const std::string lead = LocalizedText::key("%@ in ", {LocalizedText::key("Asr").resolve(environment.localization)})
                                   .resolve(environment.localization);
      ASSERT_TRUE(tester->any(ui::find::text(lead))) << locale;
      auto& paragraph = dynamic_cast<ui::RenderParagraph&>(tester->renderObject(ui::find::text(lead)));
      // A lead that is too wide for its box shows up either as text past the last allowed line or
      // as a painted width above the box. Half a point is left for rounding.
      EXPECT_FALSE(paragraph.textPainter().didExceedMaxLines()) << locale << " " << lead;
      EXPECT_LE(paragraph.textPainter().width(), paragraph.size().width + 0.5) << locale << " " << lead;
    }
  }
  // The layout engine is shared by the whole process, so it is cleared before other tests lay out
  // their text.
  ui::setTextLayoutEngine(nullptr);
}

TEST_F(WidgetViewsTest, TheFastingWidgetShowsItsPhaseOrWhatToDo) {
  const auto at = local(2026, 3, 1, 12, 0);
  FastingWidgetEntry e;
  e.date = at;
  // The four times surround the day: the fast of 1 March runs from 05:00 to 18:11, and the next
  // one begins at 04:59 on the 2nd.
  e.yesterdayMaghribTime = local(2026, 2, 28, 18, 10);
  e.todayFajrTime = local(2026, 3, 1, 5, 0);
  e.todayMaghribTime = local(2026, 3, 1, 18, 11);
  e.tomorrowFajrTime = local(2026, 3, 2, 4, 59);
  e.cityName = "London";
  // The times stay fixed and only the entry's date moves through them. Noon counts down to 18:11,
  // 18:16 is just after Maghrib, 02:00 counts down to 04:59, and one second past that nothing is
  // left.
  struct Case {
    core::DateTime date;
    const char* medium;  // a text the medium widget shows
    const char* rectangular;
    const char* link;
  } cases[] = {
      {at, "Iftar in", "Iftar in", "zandrel://ramadan"},
      {*e.todayMaghribTime + seconds(300), "Time for Iftar", "Time for Iftar", "zandrel://iftar"},
      {local(2026, 3, 2, 2, 0), "Suhoor ends in", "Fajr in ", "zandrel://ramadan"},
      // Past its own tomorrow's Fajr the entry has nothing to count down to.
      {*e.tomorrowFajrTime + seconds(1), "Open Zandrel to Refresh", "Open Zandrel To Sync", "zandrel://ramadan"},
  };
  for (const auto& c : cases) {
    auto entry = e;
    entry.date = c.date;
    const auto medium = texts(FastingCountDownWidgetView(entry), env(WidgetFamily::systemMedium, c.date));
    EXPECT_TRUE(contains(medium, c.medium)) << c.medium;
    // Checked before the rectangular view is pumped, since the link is read from the last pumped
    // view.
    EXPECT_EQ(linkOf(), c.link) << c.medium;
    EXPECT_TRUE(contains(texts(FastingCountDownWidgetView(entry), env(WidgetFamily::accessoryRectangular, c.date)),
                         c.rectangular))
        << c.rectangular;
  }
  auto stale = e;
  // One second past the last time the entry knows, as in the last case above.
  stale.date = *e.tomorrowFajrTime + seconds(1);
  const auto medium = texts(FastingCountDownWidgetView(stale), env(WidgetFamily::systemMedium, stale.date));
  EXPECT_TRUE(contains(medium, "London")) << "the city kept";
  EXPECT_TRUE(contains(medium, "00:00 PM")) << "drawn redacted";
  EXPECT_FALSE(contains(medium, "Maghrib"));
  // The circular accessory: the crescent alone in a full ring.
  EXPECT_TRUE(texts(FastingCountDownWidgetView(stale), env(WidgetFamily::accessoryCircular, stale.date)).empty());
  auto out = e;
  // This value in place of a city marks the entry as out of step with the app, and the link then
  // leads to the settings instead of the Ramadan page.
  out.cityName = kOutOfSync;
  EXPECT_EQ(fastingWidgetURL(out), "zandrel://settings");
}

TEST_F(WidgetViewsTest, TheTrackerGridLeavesPrayersStillToComeClear) {
  PrayerTrackerEntry e;
  e.date = local(2026, 6, 10, 13, 0);
  // At 13:00 Fajr and Dhuhr have begun, while the other three are still ahead.
  e.todaysPrayerTimes = std::map<Prayer, core::DateTime>{{Prayer::fajr, local(2026, 6, 10, 4, 10)},
                                                         {Prayer::dhuhr, local(2026, 6, 10, 12, 20)},
                                                         {Prayer::asr, local(2026, 6, 10, 15, 30)},
                                                         {Prayer::maghrib, local(2026, 6, 10, 18, 50)},
                                                         {Prayer::isha, local(2026, 6, 10, 20, 20)}};
  const auto today = e.date;
  for (auto p : {Prayer::fajr, Prayer::dhuhr}) EXPECT_FALSE(trackerSquareIsClear(e, today, p));
  for (auto p : {Prayer::asr, Prayer::maghrib, Prayer::isha}) EXPECT_TRUE(trackerSquareIsClear(e, today, p));
  // Yesterday's Isha is past although today's time for it is not, so the comparison with the clock
  // counts for today's row alone.
  EXPECT_FALSE(trackerSquareIsClear(e, addingDays(today, -1), Prayer::isha));
  EXPECT_EQ(trackerGridDays(e, WidgetFamily::systemSmall).size(), 5u);
  const auto days = trackerGridDays(e, WidgetFamily::systemMedium);
  ASSERT_EQ(days.size(), 12u);
  // The list ends with today, given as the start of the day although the entry's time is 13:00.
  EXPECT_EQ(days.back(), startOfDay(today));
}

TEST_F(WidgetViewsTest, TheStreakRingCountsTheTrackerDayAndShowsTheStreakOnceComplete) {
  PrayerTrackerEntry e;
  // 02:00 is before Fajr at 05:10, so the tracker still counts the 9th. That is why the statuses
  // below go under that date and the link carries date=-1.
  e.date = local(2026, 6, 10, 2, 0);
  e.todaysPrayerTimes = std::map<Prayer, core::DateTime>{{Prayer::fajr, local(2026, 6, 10, 5, 10)}};
  e.prayerStreak = 12;
  e.currentPrayer = Prayer::isha;
  // The pair is the status and the excused flag; all five prayers have to be set for the day to be
  // complete.
  for (const char* p : {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}) e.monthlyData["2026,6,9"][p] = {1, false};
  const auto s = TrackerStreakState::of(e);
  EXPECT_TRUE(s.isBeforeFajr);
  EXPECT_TRUE(s.isDayComplete);
  EXPECT_EQ(texts(PrayerTrackerStreaksWidgetEntryView(e), env(WidgetFamily::accessoryCircular, e.date)),
            (std::vector<std::string>{"12", "Streak"}));
  EXPECT_EQ(linkOf(), "zandrel://tracker?date=-1");
  // A longer number is set smaller: two digits at 13.5, four at 11.
  EXPECT_EQ(streakFontSize(12), 13.5);
  EXPECT_EQ(streakFontSize(1234), 11);
  // One prayer without a done status is enough to leave the day incomplete. The ring then names
  // the current prayer, with a cross, instead of the streak.
  e.monthlyData["2026,6,9"]["Isha"] = {0, false};
  EXPECT_EQ(texts(PrayerTrackerStreaksWidgetEntryView(e), env(WidgetFamily::accessoryCircular, e.date)),
            std::vector<std::string>{"Isha"});
  EXPECT_EQ(imagesNamed("xmark"), 1u);
  // An excused day counts as done.
  e.date = local(2026, 6, 10, 14, 0);
  e.currentPrayer = Prayer::dhuhr;
  e.monthlyData["2026,6,10"]["Dhuhr"] = {3, true};
  EXPECT_TRUE(TrackerStreakState::of(e).isCurrentPrayerDone);
  // With neither a current prayer nor times, the ring falls back to a count out of five. The 10th
  // has only its Dhuhr, so this is 1 of 5 in Arabic digits; the 9th would have given 4.
  e.currentPrayer.reset();
  e.todaysPrayerTimes.reset();
  EXPECT_EQ(texts(PrayerTrackerStreaksWidgetEntryView(e), env(WidgetFamily::accessoryCircular, e.date, "ar")),
            std::vector<std::string>{"\u0661/\u0665"});
}

TEST_F(WidgetViewsTest, TheHijriLineTurnsAtMaghribAndStaysAfterMidnight) {
  // 14 Ramadan 1447 in the Umm al-Qura calendar.
  core::DateTime day = local(2026, 2, 20, 12, 0);
  // Walks forward from 20 February a day at a time until the calendar itself gives the 14th, so no
  // Gregorian date has to be written here. Noon is kept throughout, as the device's zone has no
  // clock changes.
  while (!(makeHijriDateInfo(day, 0, false).month == HijriMonth::ramadan && makeHijriDateInfo(day, 0, false).day == 14)) {
    day = day + seconds(86400);
  }
  EXPECT_EQ(hijriDateText(makeHijriDateInfo(day, 0, false)).resolve("en"), "14 Ramadan");
  EXPECT_EQ(hijriDateText(makeHijriDateInfo(day, 0, true)).resolve("en"), "15 Ramadan") << "from Maghrib on";
  // Noon plus 13 hours is 01:00 on the next day, whose own date is already the 15th. The flag for
  // Maghrib is therefore false here; the turn must be counted once, by the evening or by the new
  // date.
  EXPECT_EQ(hijriDateText(makeHijriDateInfo(day + seconds(13 * 3600), 0, false)).resolve("en"), "15 Ramadan")
      << "after midnight";
}

}  // namespace
}  // namespace ios
