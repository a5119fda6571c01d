// The v4 salaam page in virtual time: each way its opening can end (the timelapse reaching 88 %,
// a tap, reduced motion, a slow or broken timelapse) and the one outcome each reports; the v5
// option's event and its missing long press.

#include <gtest/gtest.h>

#include "tessarin/components/onboarding_experiments/onboarding_experiments_preview_sheet.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_salaam_page_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/utils/environment.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/text_engine.h"
#include "ui/raster/vector_animation.h"

namespace tessarin {
namespace {

using core::Duration;
using Page = OnboardingSalaamPageV4;
using Outcomes = std::vector<std::string>;

class SalaamPageV4 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  void TearDown() override {
    Page::holdTimelapseLoadsForTesting(false);
    setCurrentEnvironment(Environment::development);
    OnboardingV4PagesTest::TearDown();
  }
  void showPage(OnboardingPageFlow flow = OnboardingPageFlow::v4, bool reduceMotion = false) {
    show(Page({.onNext = [this] { ++continued; }, .flow = flow}), {393, 852}, reduceMotion);
  }
  OnboardingSalaamPageV4State& state() { return tester->state<OnboardingSalaamPageV4State>(ui::find::byType<Page>()); }
  Outcomes outcomes(const std::string& event = "onboarding_v4_animation_completed") {
    Outcomes out;
    for (const auto& e : captured(event)) {
      EXPECT_EQ(e["step_id"], "salaam");
      EXPECT_EQ(e["animation"], "prayer_timelapse");
      out.push_back(e["outcome"]);
    }
    return out;
  }
  bool finalState() { return state().timelapse() == 1.0 && state().reveal() == 1.0 && state().revealStarted(); }
  void tapPage() {
    tester->tapAt({200, 200});
    pumpFor(Duration::milliseconds(50));
  }
};

TEST_F(SalaamPageV4, TheTimelapseRevealsTheGreetingFrom88Percent) {
  showPage();
  EXPECT_EQ(captured("onboarding_viewed_salaam_page").size(), 1u);
  const auto duration = ui::raster::VectorAnimationCache::get(Page::kTimelapseAsset)->duration();
  // Short of 88 %: nothing revealed, the greeting hidden.
  pumpFor(duration * 80 / 100);
  EXPECT_LT(state().timelapse(), Page::kRevealFrom);
  EXPECT_FALSE(state().revealStarted());
  EXPECT_EQ(state().contentOpacity(), 0);
  EXPECT_TRUE(outcomes().empty());
  // Past it the reveal runs 680 ms beside the rest of the timelapse; the text waits for 66 %.
  pumpFor(duration * 10 / 100 + Duration::milliseconds(100));
  EXPECT_TRUE(state().revealStarted());
  EXPECT_GT(state().reveal(), 0);
  EXPECT_LT(state().reveal(), 0.66);
  EXPECT_EQ(state().contentOpacity(), 0);
  pumpFor(Page::kReveal);
  EXPECT_TRUE(finalState());
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  tapPage();  // a tap once revealed changes nothing
  pumpFor(Page::kFailsafe);
  EXPECT_EQ(outcomes(), Outcomes{"completed"});
  tapText("Bismillah");
  EXPECT_EQ(continued, 1);
}

TEST_F(SalaamPageV4, ReducedMotionOpensFinalReportingOnlyThat) {
  showPage(OnboardingPageFlow::v4, true);
  EXPECT_TRUE(finalState());
  pumpFor(Duration::seconds(5));
  EXPECT_EQ(outcomes(), Outcomes{"reduced_motion"});
}

// A tap before the timelapse has loaded skips; the late composition then shows the final state.
TEST_F(SalaamPageV4, ATapBeforeLoadingSkipsAndTheLoadEndsFinal) {
  Page::holdTimelapseLoadsForTesting(true);
  showPage();
  EXPECT_EQ(state().timelapse(), 0);
  tapPage();
  EXPECT_TRUE(state().revealStarted());
  EXPECT_EQ(outcomes(), Outcomes{"skipped"});
  Page::releaseHeldTimelapseLoadsForTesting();
  tester->pump();
  EXPECT_TRUE(finalState());
  pumpFor(Duration::seconds(5));
  EXPECT_EQ(outcomes(), Outcomes{"skipped"});
}

TEST_F(SalaamPageV4, ATapWhilePlayingFinishesTheTimelapseIn200Ms) {
  showPage();
  pumpFor(Duration::milliseconds(300));
  const double before = state().timelapse();
  ASSERT_LT(before, 0.5);
  tapPage();
  EXPECT_TRUE(state().revealStarted());
  pumpFor(Page::kSkip);
  EXPECT_EQ(state().timelapse(), 1.0);
  EXPECT_LT(state().reveal(), 1.0);
  pumpFor(Page::kReveal);
  EXPECT_TRUE(finalState());
  EXPECT_EQ(outcomes(), Outcomes{"skipped"});
}

TEST_F(SalaamPageV4, NothingLoadedWithin3SecondsIsTheFailsafe) {
  Page::holdTimelapseLoadsForTesting(true);
  showPage();
  pumpFor(Duration::milliseconds(2800));
  EXPECT_FALSE(state().revealStarted());
  pumpFor(Duration::milliseconds(300));
  EXPECT_TRUE(finalState());
  Page::releaseHeldTimelapseLoadsForTesting();  // a composition loading afterwards keeps it final
  tester->pump(Duration::milliseconds(16));
  EXPECT_TRUE(finalState());
  EXPECT_EQ(outcomes(), Outcomes{"failsafe"});
  tester->tap(ui::find::text("Bismillah"));  // the greeting takes touches from that frame on
  EXPECT_EQ(continued, 1);
}

TEST_F(SalaamPageV4, ATimelapseThatCannotLoadShowsTheStillAndTheFinalState) {
  ui::raster::VectorAnimationCache::clear();
  auto real = ui::loadAsset(Page::kTimelapseAsset);
  ui::registerAssetBytes(Page::kTimelapseAsset, std::make_shared<const std::string>("not an animation"));
  showPage();
  EXPECT_TRUE(state().stillShown());
  EXPECT_TRUE(finalState());
  EXPECT_EQ(outcomes(), Outcomes{"failsafe"});
  ui::registerAssetBytes(Page::kTimelapseAsset, real);
}

TEST_F(SalaamPageV4, TheV5OptionReportsItsOwnEvent) {
  showPage(OnboardingPageFlow::v5, true);
  EXPECT_TRUE(outcomes().empty());
  EXPECT_EQ(outcomes("onboarding_v5_animation_completed"), Outcomes{"reduced_motion"});
  EXPECT_EQ(captured("onboarding_viewed_salaam_page").size(), 1u);
}

// The experiments sheet opens on a long press only on staging and only in the v4 flow.
TEST_F(SalaamPageV4, TheLongPressOpensTheExperimentsSheetOnlyOnStagingInV4) {
  struct Case {
    Environment environment;
    OnboardingPageFlow flow;
    bool opens;
  };
  for (const auto& c : {Case{Environment::staging, OnboardingPageFlow::v4, true},
                        Case{Environment::production, OnboardingPageFlow::v4, false},
                        Case{Environment::staging, OnboardingPageFlow::v5, false}}) {
    SCOPED_TRACE(std::string(environmentName(c.environment)) + (c.flow == OnboardingPageFlow::v5 ? " v5" : " v4"));
    setCurrentEnvironment(c.environment);
    tester->pumpWidget(ui::SizedBox({}));
    showPage(c.flow, true);
    tester->longPressAt({200, 200});
    pumpFor(Duration::milliseconds(600));
    EXPECT_EQ(tester->any(ui::find::byType<OnboardingExperimentsPreviewSheet>()), c.opens);
  }
}

// On a short screen the animation shrinks with its area; it never exceeds 54 % of the page.
TEST_F(SalaamPageV4, TheAnimationFitsItsArea) {
  EXPECT_DOUBLE_EQ(Page::animationHeight(852, 600), 0.54 * 852);
  EXPECT_DOUBLE_EQ(Page::animationHeight(852, 0.29 * 852), 0.27 * 852);
  EXPECT_NEAR(Page::animationTop(852, 600), 0.54 * 852 * 0.04 + 0.008 * 852, 1e-9);
}

// The greeting's last line keeps the page's margin above "Bismillah" in every language, on the
// v4 flow's page and on the shorter one under the v8 stage's bar: a longer text grows the
// greeting instead (German "werden." stood 7 points above the button).
TEST_F(SalaamPageV4, TheButtonKeepsItsGapBelowTheGreetingInEveryLanguage) {
  ui::setTextLayoutEngine(std::make_shared<ui::raster::PangoTextEngine>());  // the drawn metrics
  for (double bar : {0.0, 216.0}) {  // the page alone; under a stage's bar, 636 points high
    for (const char* lang : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) {
      SCOPED_TRACE(std::string(lang) + " " + std::to_string(int(bar)));
      show(ui::Padding({.padding = ui::EdgeInsets::only(0, bar, 0, 0), .child = Page({.onNext = [this] { ++continued; }})}),
           {393, 852}, true, lang);
      const auto l10n = lookupAppLocalizations(lang);
      const double lastLine = tester->getRect(ui::find::text(l10n->onboardingSalaamSupport())).bottom;
      const ui::Rect button = tester->getRect(ui::find::bySemanticsLabel(l10n->onboardingBismillah()));
      EXPECT_GE(button.top - lastLine, Page::buttonGap() - 0.01) << "a gap of " << button.top - lastLine;
      EXPECT_LE(button.bottom, 852);
    }
  }
  EXPECT_DOUBLE_EQ(Page::buttonGap(), 24) << "the page's margin on the 852-point phone";
  ui::setTextLayoutEngine(nullptr);
}

}  // namespace
}  // namespace tessarin
