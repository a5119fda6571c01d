// The onboarding's prayer-day pictures: the day frame's arithmetic, the weather cycle, the sky's
// palette and precipitation, the mock screen's texts, rows and reveal, and the timelapse.

#include <gtest/gtest.h>

#include <set>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_screen_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_sky_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_timelapse_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/widgets/session_replay_mask.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/animation.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using P = TimelapsePrayer;
using W = WeatherCondition;
using testing::inV9App;

// Checks the prayer-day pictures from the arithmetic up to the built widgets. A TimelapseFrame
// holds the day, the minute, the weather and the sky weights; palette, layers, header and rows are
// all tested as results of such a frame. Most frames come from the helper at(), built on one
// London day whose marks are minutes 291, 363, 731, 927, 1094 and 1170. Painters are read back
// through a recording canvas, widgets through the tester, and the reveal and timelapse helpers are
// called directly.
TimelapseDay london() { return onboardingV9LondonDay(core::DateTime::utc(2026, 3, 10, 12)); }

// Full daylight whatever the minute: the weights do not follow from the time, so a night test has
// to set dayWeight to 0 itself. Without nextFajr the frame must work out the next day's Fajr from
// this day's.
TimelapseFrame at(double minute, std::optional<int> nextFajr = std::nullopt) {
  TimelapseFrame f{.day = london(), .minute = minute, .dayWeight = 1};
  f.day.nextFajr = nextFajr;
  return f;
}

TEST(TimelapseFrameV9Test, CurrentNextAndTheCountdown) {
  struct Case {
    double minute;
    P current, next;
    bool beforeFajr;
    int64_t seconds;
    std::optional<int> nextFajr{};
  };
  // Before Fajr and after Isha both give Isha as current and Fajr as next; beforeFajr tells them
  // apart. At 1200 with no nextFajr the wait is 291 + 1440 - 1200 = 531 minutes, or 31860 s; with
  // nextFajr 1735 it is 535 minutes. In the last case 1319.999999994 s are left, which must count
  // as 1320, so plain truncation would fail.
  const Case cases[] = {
      {100, P::isha, P::fajr, true, (291 - 100) * 60},
      {291, P::fajr, P::sunrise, false, 72 * 60},  // exactly at a mark: that mark is current
      {731.5, P::dhuhr, P::asr, false, int64_t((927 - 731.5) * 60)},
      {1200, P::isha, P::fajr, false, 31860},  // after Isha: Fajr a day on
      {1200, P::isha, P::fajr, false, (1735 - 1200) * 60, 1735},
      {1072.0 + 1e-10, P::asr, P::maghrib, false, 22 * 60},  // a floating excess adds no second
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minute);
    const auto f = at(c.minute, c.nextFajr);
    EXPECT_EQ(f.current(), c.current);
    EXPECT_EQ(f.next(), c.next);
    EXPECT_EQ(f.beforeFajr(), c.beforeFajr);
    EXPECT_EQ(f.untilNext().inSeconds(), c.seconds);
  }
  // Minute 291 is 4 h 51 min after midnight UTC, and a half minute must survive as 30 seconds.
  EXPECT_EQ(london().at(291).toIso8601String(), "2026-03-10T04:51:00.000Z");
  EXPECT_EQ(london().at(291.5).second(), 30);
}

TEST(TimelapseFrameV9Test, SkySharesAddUp) {
  // The day covers what is under it, and Fajr covers the night: with both weights at 0.5, day
  // takes 0.5, Fajr 0.25 and night 0.25. With both at 1 the day takes everything and the Fajr
  // share falls to 0, though fajrWeight is still 1.
  for (auto [fajr, day, night] : std::initializer_list<std::array<double, 3>>{{0, 0, 1}, {1, 1, 0}, {1, 0, 0}, {0.5, 0.5, 0.25}}) {
    TimelapseFrame f{.fajrWeight = fajr, .dayWeight = day};
    EXPECT_NEAR(f.nightWeight(), night, 1e-12);
    EXPECT_NEAR(f.nightWeight() + f.fajrShare() + f.dayWeight, 1, 1e-12);
  }
}

TEST(TimelapseFrameV9Test, TheWeatherCycle) {
  EXPECT_EQ(WeatherMoment::at(0), (WeatherMoment{W::clear, W::partlyCloudy, 0, 0}));
  // 7/60 is 0.7 of one sixth of the cycle. The blend towards the next weather has not begun there,
  // so t is still 0.
  const auto start = WeatherMoment::at(7.0 / 60);
  EXPECT_EQ(start.from, W::clear);
  EXPECT_EQ(start.to, W::partlyCloudy);
  EXPECT_NEAR(start.t, 0, 1e-12);
  // The end of the cycle is back at clear, but seconds keeps the full 19.2 and does not wrap to 0.
  // Progress below 0 is held at the start.
  const auto end = WeatherMoment::at(1);
  EXPECT_EQ(end.from, W::clear);
  EXPECT_NEAR(end.seconds, 19.2, 1e-12);
  EXPECT_EQ(WeatherMoment::at(-3), WeatherMoment::at(0));
  // 4.5 sixths is halfway through the fifth step of the cycle, the one that leads from
  // thunderstorms to snow.
  const auto storm = WeatherMoment::at(4.5 / 6);
  EXPECT_EQ(storm.from, W::thunderstorms);
  EXPECT_EQ(storm.to, W::snow);
}

TEST(OnboardingPrayerSkyV9Test, PalettesAndTheirBlend) {
  using onboarding_v9::PrayerPalette;
  // The line and date colours differ in the red channel alone, FF against FB, so they cannot share
  // one constant.
  EXPECT_EQ(PrayerPalette::night().line, ui::Color(0xFFFFBC91));
  EXPECT_EQ(PrayerPalette::night().date, ui::Color(0xFFFBBC91));
  // Breezy takes its first sky colour from clear, while its track colour is checked by value.
  EXPECT_EQ(PrayerPalette::day(W::breezy).sky[0], PrayerPalette::day(W::clear).sky[0]);
  EXPECT_EQ(PrayerPalette::day(W::breezy).track, ui::Color(0xFFBBC4CF));
  EXPECT_EQ(PrayerPalette::day(W::clear).tree, 1);
  EXPECT_EQ(PrayerPalette::day(W::rain).tree, 0);
  // The gradient stops are blended as well as the colours, so a palette halfway between two has
  // its own stop positions.
  const auto half = PrayerPalette::lerp(PrayerPalette::night(), PrayerPalette::fajr(), 0.5);
  EXPECT_NEAR(half.stops[0], 0.2, 1e-12);
  EXPECT_EQ(half.ink, ui::Color::lerp(ui::Color(0xFFFFFFFF), ui::Color(0xFF00193E), 0.5));
  TimelapseFrame fajr{.fajrWeight = 1, .dayWeight = 0};
  // Exact equality: a frame wholly in one state must give that palette unchanged, with no rounding
  // left over from a blend.
  EXPECT_EQ(PrayerPalette::of(fajr), PrayerPalette::fajr());
  TimelapseFrame night{};
  EXPECT_EQ(PrayerPalette::of(night), PrayerPalette::night());
}

TEST(OnboardingPrayerSkyV9Test, RainSnowAndLightning) {
  // Takes rain, snow and flash, the order of the painter's own first arguments, and returns the
  // recorded draws, so counts and paint order can be checked without pixels.
  auto draws = [](double rain, double snow, double flash) {
    ui::RecordingCanvas canvas;
    onboarding_v9::PrecipitationPainter(rain, snow, flash, 3.3).paint(canvas, {366, 300});
    return canvas.draws();
  };
  EXPECT_TRUE(draws(0, 0, 0).empty());
  const auto rain = draws(0.7, 0, 0);
  // The streak count and their opacity both scale with the rain: 70 * 0.7 = 49 streaks, at 0.55 *
  // 0.7 = 0.385. The tolerance of 0.003 leaves room for an alpha rounded to 255 steps.
  ASSERT_EQ(rain.size(), 49u);
  EXPECT_NEAR(rain[0].paint.color.opacity(), 0.385, 0.003);
  const auto storm = draws(1, 0, 0.5);
  // One flash plus 70 streaks. The flash must stay first in the list, since index 0 is read as the
  // flash and index 1 as a streak; at strength 0.5 its opacity is 0.45 * 0.5 = 0.225.
  ASSERT_EQ(storm.size(), 71u);  // the flash, then the streaks
  EXPECT_NEAR(storm[1].paint.color.opacity(), 0.55, 0.003);
  EXPECT_NEAR(storm[0].paint.color.opacity(), 0.225, 0.003);
  EXPECT_EQ(draws(0, 1, 0).size(), 46u);

  // The moment's fields are from, to, t and seconds. With no thunderstorm on either side there is
  // no flash, even at a time when a storm would show one.
  EXPECT_EQ(onboarding_v9::flashAt({W::clear, W::rain, 0.5, 0.04}), 0);
  EXPECT_NEAR(onboarding_v9::flashAt({W::thunderstorms, W::snow, 0, 1.6 + 0.04}), 0.5, 1e-9);
  // The flash is scaled by the storm's share of the blend: a storm half blended in turns a
  // strength of 0.5 into 0.25.
  EXPECT_NEAR(onboarding_v9::flashAt({W::rain, W::thunderstorms, 0.5, 0.08 + 0.11}), 0.25, 1e-9);
  EXPECT_EQ(onboarding_v9::flashAt({W::thunderstorms, W::snow, 0, 0.5}), 0);
}

TEST(OnboardingPrayerSkyV9Test, OnlyTheLayersThatShowAreBuilt) {
  struct Case {
    const char* name;
    TimelapseFrame frame;
    std::set<std::string> layers;
  };
  // Weather layers appear by day, both of them while one blends into the other. In the last case
  // the day weight of 0.995 leaves Fajr a share of just 0.005, which is too little to build its
  // layer.
  const Case cases[] = {
      {"clear day", {.dayWeight = 1}, {"clear"}},
      {"night", {}, {"night"}},
      {"fajr", {.fajrWeight = 1}, {"fajr"}},
      {"cloudy to rain", {.weather = {W::cloudy, W::rain, 0.5, 1}, .dayWeight = 1}, {"cloudy", "rain"}},
      {"dawn into day", {.fajrWeight = 1, .dayWeight = 0.995}, {"clear"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::WidgetTester t;
    t.pumpWidget(inV9App(ui::SizedBox({.width = 366, .height = 345, .child = OnboardingPrayerSkyV9(c.frame)})));
    std::set<std::string> keys;
    // Layers are recognised by these five keys; a case that expects another layer needs its key
    // added here, or the sets cannot match.
    for (const std::string k : {"clear", "night", "fajr", "cloudy", "rain"})
      if (t.any(ui::find::byKey(ui::Key(k)))) keys.insert(k);
    EXPECT_EQ(keys, c.layers);
  }
}

class OnboardingPrayerScreenV9Test : public testing::V9Test {};

std::vector<std::string> textsOf(ui::WidgetTester& t) { return t.texts(); }

// Compares whole strings, so "Isha" is not found inside a longer sentence.
bool hasText(ui::WidgetTester& t, const std::string& s) {
  for (const auto& x : t.texts())
    if (x == s) return true;
  return false;
}

TEST_F(OnboardingPrayerScreenV9Test, TheHeaderNameAndCountdown) {
  struct Case {
    double minute;
    std::string name, countdown;
  };
  // The name turns from Sunrise to Duha 15 minutes after the sunrise at 363, while the countdown
  // goes on to Dhuhr: 731 - 377 = 354 minutes is 5 hrs 54, and one minute later 5 hrs 53.
  const Case cases[] = {
      {200, "Isha", "1 hr 31 mins until Fajr"},
      {291, "Fajr", "1 hr 12 mins until Sunrise"},
      {363 + 14, "Sunrise", "5 hrs 54 mins until Dhuhr"},
      {363 + 15, "Duha", "5 hrs 53 mins until Dhuhr"},
      {1072, "Asr", "22 mins until Maghrib"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minute);
    ui::WidgetTester t;
    t.pumpWidget(inV9App(OnboardingPrayerScreenV9({.frame = at(c.minute), .screenSize = {366, 800}})));
    EXPECT_TRUE(hasText(t, c.name));
    EXPECT_TRUE(hasText(t, c.countdown)) << ::testing::PrintToString(textsOf(t));
  }
}

TEST_F(OnboardingPrayerScreenV9Test, ArrowsTradePlacesInRightToLeftAndTheNightClockIsWhite) {
  for (bool rtl : {false, true}) {
    ui::WidgetTester t;
    t.pumpWidget(inV9App(OnboardingPrayerScreenV9({.frame = at(1300), .screenSize = {366, 800}}), rtl));
    auto x = [&](const std::string& asset) {
      // Both arrows are the same widget type, so the asset name is what tells them apart.
      return t.getRect(ui::find::byElementPredicate([asset](ui::Element& e) {
                         const auto* w = dynamic_cast<const SVGImage*>(&e.widget());
                         return w && w->args.assetName == asset;
                       }))
          .left;
    };
    // The row reads from the right in right-to-left text; the arrows trade places in it, so the
    // left-pointing one stays on the left.
    EXPECT_LT(x("left_arrow.svg"), x("right_arrow.svg"));
  }
  // At night (after Isha, no day weight) the status bar's clock is white.
  TimelapseFrame night = at(1300);
  // at() gives full daylight, so this is what turns the frame to night; fajrWeight is already 0.
  night.dayWeight = 0;
  ui::WidgetTester t;
  t.pumpWidget(inV9App(OnboardingPrayerScreenV9({.frame = night, .screenSize = {366, 800}})));
  // Minute 1300 is 21 * 60 + 40, which is the text the clock is found by.
  const auto& clock = t.widget<ui::Text>(ui::find::text("21:40"));
  EXPECT_EQ(clock.args.style->color, ui::Color(0xFFFFFFFF));
}

TEST_F(OnboardingPrayerScreenV9Test, RowsHighlightedAndDimmed) {
  auto rows = [](double minute) {
    ui::WidgetTester t;
    t.pumpWidget(inV9App(OnboardingPrayerScreenV9({.frame = at(minute), .screenSize = {366, 800}})));
    int highlighted = 0, dimmed = 0;
    // Rows are counted by their look: an Opacity of exactly 0.35 is a dimmed row and a Container
    // with a top border 3 wide is the highlighted one. Changing either value in the screen, or
    // using it for something else there, changes these counts.
    for (auto* e : t.elements(ui::find::byType<ui::Opacity>()))
      dimmed += static_cast<const ui::Opacity&>(e->widget()).opacity == 0.35;
    for (auto* e : t.elements(ui::find::byType<ui::Container>())) {
      const auto& d = static_cast<const ui::Container&>(e->widget()).args.decoration;
      highlighted += d && d->border && d->border->top.width == 3;
    }
    return std::pair{highlighted, dimmed};
  };
  // At 200 the current prayer is Isha, yet its row is not highlighted, because that Isha belongs
  // to the evening before. At 1300 Isha is highlighted and the five rows before it are dimmed.
  EXPECT_EQ(rows(200), (std::pair{0, 0}));   // before Fajr: none
  EXPECT_EQ(rows(1072), (std::pair{1, 3}));  // Asr; Fajr, Sunrise and Dhuhr dimmed
  EXPECT_EQ(rows(1300), (std::pair{1, 5}));  // after Isha
}

TEST_F(OnboardingPrayerScreenV9Test, TimesAreTwentyFourHourInStaticModeAndFollowTheRevealsClock) {
  TimelapseDay noon = london();
  // Minutes 720 and 750 are 12:00 and 12:30, so the two clock formats can be compared around noon,
  // and 1170 must read 19:30 in the 24-hour one.
  noon.minutes = {291, 363, 720, 750, 1094, 1170};
  auto shown = [&](std::optional<OnboardingPrayerRevealV9> reveal) {
    ui::WidgetTester t;
    t.pumpWidget(inV9App(OnboardingPrayerScreenV9({.frame = {.day = noon, .minute = 800, .dayWeight = 1},
                                                   .screenSize = {402, 800},
                                                   .reveal = std::move(reveal)})));
    return t.texts();
  };
  auto has = [](const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); };
  const auto plain = shown(std::nullopt);
  EXPECT_TRUE(has(plain, "12:00"));
  EXPECT_TRUE(has(plain, "12:30"));
  EXPECT_TRUE(has(plain, "19:30"));
  OnboardingPrayerRevealV9 reveal{.headlineText = [](const std::string& p, const std::string& c) { return "It's currently " + p + " in " + c; },
                                  .city = "London",
                                  .use24h = false};
  const auto twelve = shown(reveal);
  {
    ui::WidgetTester t;
    t.pumpWidget(inV9App(OnboardingPrayerScreenV9({.frame = {.day = noon, .minute = 800, .dayWeight = 1}, .reveal = reveal})));
    // The headline, with the user's city, is kept out of screen replays.
    EXPECT_EQ(t.count(ui::find::descendant(ui::find::byType<SessionReplayMask>(), ui::find::byType<onboarding_v9::TypedHeadline>())), 1u);
  }
  EXPECT_TRUE(has(twelve, "12:00"));
  // The match is on the whole string: "12:30" without its suffix would fail here, and so would a
  // 24-hour time.
  EXPECT_TRUE(has(twelve, "12:30 PM")) << ::testing::PrintToString(twelve);
}

TEST_F(OnboardingPrayerScreenV9Test, TheLiveCountdownAndTheHeadlineSpans) {
  ui::WidgetTester t;
  // An empty box put in the tree just to get an element below the app, from which the
  // localizations can be looked up.
  t.pumpWidget(inV9App(ui::SizedBox({.key = ui::Key("probe")})));
  const auto& l10n = *AppLocalizations::of(t.element(ui::find::byKey(ui::Key("probe"))));
  // Units ahead of the first non-zero one are left out, but those after it stay even at zero: 3599
  // s has no hours, while 3600 s shows 0 mins and 0 secs.
  EXPECT_EQ(onboarding_v9::liveCountdownText(l10n, core::Duration::seconds(3599)), "59 mins 59 secs left");
  EXPECT_EQ(onboarding_v9::liveCountdownText(l10n, core::Duration::seconds(3600)), "1 hr 0 mins 0 secs left");
  EXPECT_EQ(onboarding_v9::liveCountdownText(l10n, core::Duration::seconds(42)), "42 secs left");

  const ui::Color dim(0x99FFFFFF);
  OnboardingPrayerRevealV9 reveal{.headlineText = [](const std::string& p, const std::string& c) { return "It's currently " + p + " in " + c; },
                                  .city = "London"};
  // A "~" marks a span with a style of its own. The prayer and the city carry none and so keep the
  // headline's base style.
  auto texts = [](const std::vector<onboarding_v9::HeadlineSpan>& spans) {
    std::vector<std::string> out;
    for (const auto& s : spans) out.push_back(s.text + (s.style ? "~" : ""));
    return out;
  };
  // With the prayer ahead of the city, the space that starts the text between them becomes a line
  // break, so " in " turns into "\nin ".
  EXPECT_EQ(texts(onboarding_v9::headlineSpans(reveal, "Dhuhr", dim)),
            (std::vector<std::string>{"It's currently ~", "Dhuhr", "\nin ~", "London"}));
  // Markers out of order, or one missing: no line break, each present one still replaced.
  reveal.headlineText = [](const std::string& p, const std::string& c) { return c + " has " + p + " now"; };
  EXPECT_EQ(texts(onboarding_v9::headlineSpans(reveal, "Asr", dim)), (std::vector<std::string>{"London", " has ~", "Asr", " now~"}));
  reveal.headlineText = [](const std::string& p, const std::string&) { return "Now " + p + " time"; };
  EXPECT_EQ(texts(onboarding_v9::headlineSpans(reveal, "Asr", dim)), (std::vector<std::string>{"Now ~", "Asr", " time~"}));
}

TEST(TypedHeadlineV9Test, TypesByGraphemesWithTheRestTransparent) {
  using onboarding_v9::HeadlineSpan;
  // Three graphemes in each span, six in all, though the combining accent and the skin tone are
  // separate code points. In the first literal the t ends the \x81 escape; a hex digit in its
  // place would be read as part of it.
  const std::vector<HeadlineSpan> spans{{"e\xCC\x81t\xC3\xA9"}, {"\n\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!"}};  // é (combining), té, newline, 👍🏽, !
  EXPECT_EQ(onboarding_v9::typedTotal(spans), 6);
  const auto two = onboarding_v9::typedSpans(spans, 2);
  // Two graphemes cut the first span into a shown and a transparent part, and the second span
  // stays whole and transparent: three pieces.
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0].text, "e\xCC\x81t");
  EXPECT_EQ(two[1].style->color, ui::Color(0x00000000));
  EXPECT_EQ(two[2].style->color, ui::Color(0x00000000));
  // Nothing typed gives the two spans back, with no empty shown piece ahead of them.
  EXPECT_EQ(onboarding_v9::typedSpans(spans, 0).size(), 2u);
  // Five is all three of the first span and two of the second, so the emoji comes in whole and
  // just the "!" is still hidden.
  EXPECT_EQ(onboarding_v9::typedSpans(spans, 5)[1].text, "\n\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
}

TEST(TypedHeadlineV9Test, RebuildsOnlyWhenTheCountChanges) {
  // Set through its parent; listeners hear each change.
  auto dial = std::make_shared<ui::ProxyAnimation>();
  ui::WidgetTester t;
  t.pumpWidget(inV9App(onboarding_v9::TypedHeadline(dial, {}, {{"0123456789"}})));
  auto shown = [&] { return &t.widget<ui::RichText>(ui::find::byType<ui::RichText>()); };
  const auto* before = shown();
  // 0.04 of 10 characters is 0.4, which rounds down to 0, so the same RichText object must still
  // be in the tree. At 0.1 the first character shows and a new one is built.
  dial->setParent(std::make_shared<ui::AlwaysStoppedAnimation<double>>(0.04));  // still 0 of 10 shown
  t.pump();
  EXPECT_EQ(shown(), before);
  dial->setParent(std::make_shared<ui::AlwaysStoppedAnimation<double>>(0.1));
  t.pump();
  EXPECT_NE(shown(), before);
  EXPECT_EQ(ui::plainTextOf(*shown()->text), "0123456789");  // laid out whole from the start
}

TEST(RevealCurveV9Test, TheLineReachesTheSunriseDotAtFajr) {
  const std::array<double, 6> mins{291, 363, 731, 927, 1094, 1170};
  const ui::Size size{402, 282.9};
  const auto atFajr = onboarding_v9::RevealCurveLayout::make(size, mins, 291);
  // A dot's reach is its place along the drawn stretch, from 0 at its start to 1 at its end. At
  // minute 291 the line is already at the second dot, one mark ahead of the time.
  EXPECT_NEAR(atFajr.dots[1].reach, 1, 1e-9);  // the line ends on the sunrise dot
  // A mark is not past at its own minute.
  EXPECT_TRUE(atFajr.dots[0].past == false);
  const auto before = onboarding_v9::RevealCurveLayout::make(size, mins, 290);
  EXPECT_LT(before.to, atFajr.to);
  EXPECT_GT(before.dots[0].reach, 0.99);  // just before the Fajr dot
  const auto midnight = onboarding_v9::RevealCurveLayout::make(size, mins, 0);
  for (const auto& d : midnight.dots) EXPECT_EQ(d.reach, 0);
  const auto late = onboarding_v9::RevealCurveLayout::make(size, mins, 1439);
  double total = 0;
  for (const auto& m : late.metrics) total += m.length();
  EXPECT_GT(late.to, late.dots[5].reach * (late.to - late.from) + late.from - 1e-9);
  // Even at 23:59 the line stops short of the full length of the path.
  EXPECT_LT(late.to, total);
}

TEST(OnboardingPrayerTimelapseV9Test, SweepEndsAndDots) {
  EXPECT_NEAR(timelapseMinuteAt(0), 291, 1e-9);
  EXPECT_NEAR(timelapseMinuteAt(1), 1072, 1e-9);  // 17:52
  // Progress outside the sweep is clamped, so a negative one gives the first minute.
  EXPECT_NEAR(timelapseMinuteAt(-1), 291, 1e-9);
  // The eased curve is solved to a thousandth: the found sweep's minute is within one of it.
  EXPECT_GE(timelapseMinuteAt(onboarding_v9::sweepAtMinute(760)), 760);
  EXPECT_NEAR(timelapseMinuteAt(onboarding_v9::sweepAtMinute(760)), 760, 1);
  // The sweep ends at 1072, 22 minutes before the 1094 mark, so the Maghrib and Isha dots stay
  // empty.
  const auto end = OnboardingPrayerTimelapseV9::frameAt(1, 0, core::Duration::seconds(4), core::DateTime::utc(2026, 3, 10, 12));
  EXPECT_EQ(end.current(), P::asr);
  EXPECT_EQ(end.untilNext().inMinutes(), 22);
  EXPECT_EQ(end.dotFill(1094), 0);
  EXPECT_EQ(end.dotFill(1170), 0);
  EXPECT_EQ(end.dotFill(291), 1);
  const auto start = OnboardingPrayerTimelapseV9::frameAt(0, 0, core::Duration::seconds(4), core::DateTime::utc(2026, 3, 10, 12));
  EXPECT_EQ(start.day.at(start.minute).toIso8601String(), "2026-03-10T04:51:00.000Z");
  // The sweep starts exactly on the Fajr mark, but the dot is still empty because filling begins
  // from there.
  EXPECT_EQ(start.dotFill(291), 0);
  // A dot fills over 300 ms of sweep time after the sweep passes it.
  const double w = onboarding_v9::sweepAtMinute(731);
  // 0.15 s is 0.15 / 4 of a four-second sweep, and half of the 0.3 s a dot takes, so the fill is
  // 0.5.
  EXPECT_NEAR(onboarding_v9::timelapseDotFill(731, 800, w + 0.15 / 4, core::Duration::seconds(4)), 0.5, 1e-6);
}

}  // namespace
}  // namespace tessarin
