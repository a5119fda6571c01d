// The v9 why-Zandrel page: the slides, the back claim and the page reports, a backward arrival,
// the glow's arrival and dip, the traced strokes, the team row's six taps, reduce motion and
// the third body's countries.

#include <gtest/gtest.h>

#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_why_zandrel_page_v9.h"
#include "ui/painting/path_metrics.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

using core::Duration;
using namespace onboarding_v9;

class WhyZandrelPageV9 : public testing::V9Test {
 protected:
  void show(bool backward = false, bool reduceMotion = false) {
    ui::WidgetPtr page = OnboardingWhyZandrelPageV9({.next = [this] { ++nexts; },
                                                     .claimBack =
                                                         [this](onboarding_route::BackHandler h) {
                                                           back = h;
                                                           ++claims;
                                                           return h;
                                                         },
                                                     .reportPage = [this](int i) { reports.push_back(i); },
                                                     .arrivedBackward = backward});
    page = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}, .disableAnimations = reduceMotion}, .child = page});
    t.pumpWidget(testing::inV9App(page));
    t.pump();
  }
  OnboardingWhyZandrelPageV9State& state() {
    return t.state<OnboardingWhyZandrelPageV9State>(ui::find::byType<OnboardingWhyZandrelPageV9>());
  }
  // A tap, and the frame that starts what it runs (the animations count from there).
  void tapNext() {
    t.tap(ui::find::text("Next"));
    t.pump();
  }
  int lightTaps() {
    int n = 0;
    for (auto h : t.haptics()) n += h == ui::HapticFeedbackType::lightImpact;
    return n;
  }
  int nexts = 0, claims = 0;
  onboarding_route::BackHandler back;
  std::vector<int> reports;
  ui::WidgetTester t;  // last: the page releases its back claim into the members above as it goes
};

TEST_F(WhyZandrelPageV9, NextWalksTheSlidesClaimingBackFromTheSecondAndReportingEachChange) {
  show();
  EXPECT_EQ(state().index(), 0);
  EXPECT_FALSE(back);  // released on the first slide: the engine goes back to salaam
  EXPECT_TRUE(reports.empty());
  tapNext();
  EXPECT_EQ(state().index(), 1);
  EXPECT_EQ(state().previous(), 0);
  EXPECT_TRUE(back);
  EXPECT_EQ(reports, (std::vector<int>{1}));
  t.pump(Duration::milliseconds(1140));
  EXPECT_EQ(state().previous(), 0);
  t.pump(Duration::milliseconds(20));
  t.pump();
  EXPECT_EQ(state().previous(), std::nullopt);  // the outgoing slide goes with the change
  back();
  t.pump();
  EXPECT_EQ(state().index(), 0);
  EXPECT_FALSE(back);
  EXPECT_EQ(reports, (std::vector<int>{1, 0}));
  for (int i = 0; i < 2; ++i) {
    tapNext();
    t.pump(Duration::milliseconds(1200));
  }
  EXPECT_EQ(state().index(), 2);
  EXPECT_EQ(nexts, 0);
  tapNext();
  tapNext();
  EXPECT_EQ(nexts, 2);  // each tap on the last slide; the engine ignores the second
  t.pumpWidget(ui::SizedBox({}));
  EXPECT_FALSE(back);  // released on disposal
}

TEST_F(WhyZandrelPageV9, ABackwardArrivalOpensTheLastSlideWithItsFullEntrance) {
  show(true);
  EXPECT_EQ(state().index(), 2);
  EXPECT_TRUE(back);
  EXPECT_TRUE(reports.empty());
  // The team row's delay is the body start + 250 ms: a tap as each photo pops, 90 ms apart.
  t.pump(Duration::milliseconds(1450 + 50));
  EXPECT_EQ(lightTaps(), 0);
  t.pump(Duration::milliseconds(20));
  EXPECT_EQ(lightTaps(), 1);
  for (int i = 0; i < 40; ++i) t.pump(Duration::milliseconds(16));
  EXPECT_EQ(lightTaps(), 6);
  back();
  t.pump();
  EXPECT_EQ(state().index(), 1);
  EXPECT_EQ(reports, (std::vector<int>{1}));
}

TEST_F(WhyZandrelPageV9, TheGlowComesInAfterTheFirstIconAndDipsDuringAChange) {
  show();
  t.pump(Duration::milliseconds(1890));
  EXPECT_DOUBLE_EQ(state().glowIn(), 0);
  t.pump(Duration::milliseconds(20));
  t.pump(Duration::milliseconds(900));
  t.pump(Duration::milliseconds(10));
  EXPECT_DOUBLE_EQ(state().glowIn(), 1);
  EXPECT_TRUE(state().breathing());
  const double before = state().glow().second;
  tapNext();
  t.pump(Duration::milliseconds(440));
  EXPECT_LT(state().glow().second, before * 0.5);
  t.pump(Duration::milliseconds(700));
  // Recovered by 1,100 ms (the breath alone moves it now).
  EXPECT_GT(state().glow().second, 0.6);
  // The dip's shape: 0 at both ends, deepest at 40 %.
  EXPECT_DOUBLE_EQ(whyZandrelGlowDip(0), 0);
  EXPECT_DOUBLE_EQ(whyZandrelGlowDip(0.4), 1);
  EXPECT_DOUBLE_EQ(whyZandrelGlowDip(1), 0);
}

TEST_F(WhyZandrelPageV9, AChangeInterruptedRestartsFromTheIncomingSlideAndItsIconNeverBringsTheGlow) {
  show();
  t.pump(Duration::milliseconds(500));  // the first icon still drawing
  tapNext();
  t.pump(Duration::milliseconds(300));
  tapNext();
  EXPECT_EQ(state().index(), 2);
  EXPECT_EQ(state().previous(), 1);  // the slide that was leaving is gone at once
  EXPECT_LT(state().icon(state().iconSlot() ^ 1), 1);  // stopped where it was
  t.pump(Duration::milliseconds(1200));
  t.pump(Duration::milliseconds(950));
  EXPECT_DOUBLE_EQ(state().glowIn(), 1);  // from the last icon that finished drawing
}

TEST_F(WhyZandrelPageV9, ReduceMotionShowsTheSlideAtOnceAndCrossFades) {
  show(false, true);
  EXPECT_DOUBLE_EQ(state().icon(0), 1);
  EXPECT_DOUBLE_EQ(state().glowIn(), 1);
  EXPECT_FALSE(state().breathing());
  tapNext();
  tapNext();
  t.pump(Duration::milliseconds(2000));
  EXPECT_EQ(state().index(), 2);
  EXPECT_EQ(lightTaps(), 0);  // the photo row stands at once, silent
  EXPECT_FALSE(state().breathing());
}

TEST(WhyZandrelPieces, FlagsStrokesAndTheCountryList) {
  EXPECT_EQ(regionalIndicatorFlag("GB"), "\U0001F1EC\U0001F1E7");
  EXPECT_EQ(regionalIndicatorFlag("CA"), "\U0001F1E8\U0001F1E6");
  auto en = ArabicDigitLocalizations::load(ui::Locale("en"));
  auto countries = whyZandrelCountries(*en);
  ASSERT_EQ(countries.size(), 4u);
  std::vector<std::string> separators, names;
  for (const auto& c : countries) separators.push_back(c.separator), names.push_back(c.name);
  EXPECT_EQ(separators, (std::vector<std::string>{"", ", ", ", ", " and "}));
  EXPECT_EQ(names, (std::vector<std::string>{"UK", "USA", "Ireland", "Canada"}));
  EXPECT_EQ(countries[2].flag, regionalIndicatorFlag("IE"));
  // A stroke is traced per contour: the fingers' two strokes each half drawn.
  const auto strokes = whyZandrelStrokes(WhyZandrelPromise::builtByMuslims);
  ASSERT_EQ(strokes.size(), 3u);
  const auto& fingers = strokes[2].path;
  const auto half = tracedPath(fingers, 0, 0.5);
  EXPECT_NEAR(ui::pathLength(half), ui::pathLength(fingers) / 2, 1e-6);
  EXPECT_EQ(ui::computePathMetrics(half).size(), 2u);
  EXPECT_TRUE(tracedPath(fingers, 0.6, 0.6).isEmpty());  // retracted as far as drawn: nothing
  // The heart's arcs close it: its end meets its start.
  const auto heart = ui::computePathMetrics(strokes[0].path);
  ASSERT_EQ(heart.size(), 1u);
  const auto end = heart[0].getTangentForOffset(heart[0].length());
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->position.dx, 19.5, 0.01);
  EXPECT_NEAR(end->position.dy, 12.578, 0.01);
  // Both arcs are the large ones (a little over half a turn), not the small.
  const double large = 2 * 3.14159265358979 - 2 * std::asin(std::hypot(7.5, 6.566) / 10);
  EXPECT_NEAR(ui::pathLength(strokes[0].path), 2 * std::hypot(7.5, 7.428) + 2 * 5 * large, 0.3);
}

TEST_F(WhyZandrelPageV9, TheThirdBodyShowsTheCountriesBetweenItsTwoHalves) {
  show(true);
  t.pump(Duration::milliseconds(2000));
  EXPECT_TRUE(t.any(ui::find::textContaining("A small Muslim team from")));
  EXPECT_TRUE(t.any(ui::find::textContaining(", who want to become the best versions of themselves.")));
  EXPECT_TRUE(t.any(ui::find::text(" Canada")));
}

}  // namespace
}  // namespace tessarin
