// The v4 Orvessa intro and app-picker demo on the virtual clock. The intro: the title done at 1,250 ms, the content at 1,590
// ("Bismillah" ignored before), the demo started when the title is done, from its first frame;
// reduced motion at its end at once; a dependency change restarting nothing. The demo: the
// blocked screen growing from the tap, taps ignored while it launches, the v4 Next.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_intro_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_setup_question_page_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using Page = OnboardingOrvessaIntroPageV4;

// Fixture with its own clock: a page is pumped once, then at() moves to absolute times, so the
// tests can name the milliseconds at which a stage begins or ends.
class OrvessaIntroV4 : public testing::OnboardingV4PagesTest {
 protected:
  // Milliseconds pumped through at(). Direct calls to tester->pump are not counted.
  int64_t now = 0;
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  // Taps the place where the label stands whether or not the button reacts yet, which is what the
  // tests of ignored taps need.
  void tapBismillah() { tester->tapAt(tester->getCenter(ui::find::text("Bismillah"))); }
  void showIntro(bool reduced = false, double textScale = 1) { showPage(Page([this] { ++continued; }), reduced, textScale); }
  // Builds the app by hand so that text scale and reduced motion can be set. It leaves the clock
  // alone, so showing a page again in mid-test does not reset the times.
  void showPage(ui::WidgetPtr page, bool reduced = false, double textScale = 1) {
    // Has to match the height given to MediaQuery below, as the two are set separately.
    Dimensions::setScreenHeight(852);
    ui::WidgetPtr app = ui::App(
        {.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}, .textScaler = ui::TextScaler::linear(textScale), .disableAnimations = reduced},
                                 .child = page}),
         .locale = ui::Locale("en"),
         .localizationsDelegates = {appLocalizationsDelegate()},
         .debugShowCheckedModeBanner = false});
    tester->pumpWidget(app);
  }
  // Advances to the absolute time t in steps of at most 10 ms, so that the frames in between are
  // run as well; the last step is shortened to land exactly on t. From 1,240 to 1,260 it stops at
  // 1,250 on the way. A time already passed does nothing.
  void at(int64_t t) {
    while (now < t) {
      const int64_t step = std::min<int64_t>(t - now, 10);
      tester->pump(core::Duration::milliseconds(step));
      now += step;
    }
  }
  double opacity() { return tester->widget<ui::Opacity>(ui::find::byKey(ui::Key("orvessa_intro_content_opacity"))).opacity; }
  bool hasDemo() { return tester->any(ui::find::byKey(ui::Key("orvessa-intro-story-lottie"))); }
  // From 0 to 1. The view must exist, so a test that may lack it asks hasDemo() first.
  double demo() {
    return tester->widget<ui::raster::VectorAnimationView>(ui::find::byKey(ui::Key("orvessa-intro-story-lottie"))).args.progress->value();
  }
  ui::Offset headerTop() { return tester->getTopLeft(ui::find::byKey(ui::Key("orvessa_intro_header"))); }
};

TEST_F(OrvessaIntroV4, TheTitleRisesThenTheContentFadesInThenTheDemoPlays) {
  showIntro();
  ASSERT_TRUE(hasDemo());
  at(600);
  const double startY = headerTop().dy;
  // 852 * 0.3 is about 256, so at 600 ms the title is still well down the screen; once risen it
  // lies above 60.
  EXPECT_GT(startY, 852 * 0.3);
  EXPECT_EQ(opacity(), 0);
  tapBismillah();
  at(1240);
  EXPECT_EQ(opacity(), 0);
  EXPECT_EQ(demo(), 0);
  at(1260);  // the title done at 1,250
  EXPECT_LT(headerTop().dy, 60);
  EXPECT_GT(opacity(), 0);
  EXPECT_GT(demo(), 0);
  EXPECT_LT(demo(), 0.1);  // from its first frame
  tapBismillah();
  at(1580);
  tapBismillah();
  // The taps at 600, 1,260 and 1,580 ms have all been ignored, even though the content was already
  // partly visible for the last two.
  EXPECT_EQ(continued, 0);
  at(1600);  // the content in at 1,590
  EXPECT_EQ(opacity(), 1);
  tapBismillah();
  EXPECT_EQ(continued, 1);
}

TEST_F(OrvessaIntroV4, ReducedMotionShowsTheEndAtOnce) {
  showIntro(true);
  // One frame with no time added: the end state may not depend on any animation having run.
  tester->pump();
  EXPECT_EQ(opacity(), 1);
  EXPECT_EQ(demo(), 1);
  EXPECT_LT(headerTop().dy, 60);
  tapBismillah();
  EXPECT_EQ(continued, 1);
}

TEST_F(OrvessaIntroV4, ADependencyChangeRestartsNothing) {
  showIntro();
  // Later than 1,590, so title and content are both finished and a restart would be plain to see.
  at(2000);
  const double played = demo();
  showIntro(false, 1.2);  // a text-size change
  // One 10 ms frame is enough: an intro that had started again would have its content back at
  // opacity 0.
  at(2010);
  EXPECT_EQ(opacity(), 1);
  EXPECT_GE(demo(), played);
}

TEST_F(OrvessaIntroV4, ADemoThatCannotLoadLeavesItsStillPreview) {
  // Keeps the real bytes so that the last line of the test can register them again.
  const ui::AssetBytes real = ui::loadAsset(Page::kDemoAsset);
  ui::registerAssetBytes(Page::kDemoAsset, std::make_shared<const std::string>("not an animation"));
  // A demo parsed earlier would otherwise be served from the cache and the load would not fail.
  ui::raster::VectorAnimationCache::clear();
  showIntro();
  // Past 1,590 ms: the content has to come in on time even without a demo.
  at(1700);
  EXPECT_FALSE(hasDemo());
  EXPECT_TRUE(tester->any(ui::find::byWidgetPredicate([](const ui::Widget& w) {
    const auto* image = dynamic_cast<const ui::Image*>(&w);
    return image && image->assetName == Page::kPreviewAsset;
  })));
  EXPECT_EQ(opacity(), 1);
  tapBismillah();
  EXPECT_EQ(continued, 1);
  ui::registerAssetBytes(Page::kDemoAsset, real);
}

// The blocked screen's scale origin, read from its transform: the alignment it grows from.
ui::Alignment launchAlignment(ui::WidgetTester& t) {
  // The alignment is dereferenced, so the transform found above the clip must have one.
  auto transform = ui::find::ancestor(ui::find::byType<ui::ClipRRect>(), ui::find::byType<ui::Transform>());
  return *t.widget<ui::Transform>(transform.first()).alignment;
}

TEST_F(OrvessaIntroV4, TheBlockedScreenGrowsFromTheTapAndNextIsTheV4Button) {
  showPage(OnboardingOrvessaAppPickerDemoPageV4([this] { ++continued; }));
  tester->pump();
  const ui::Rect target = tester->getRect(ui::find::byKey(ui::Key("orvessa_app_picker_tap_target")));
  // One pixel inside the target's left edge, to tell an origin taken from the tap or app rectangle
  // from a default in the centre.
  tester->tapAt({target.left + 1, target.center().dy});
  tester->pump(core::Duration::milliseconds(10));
  const ui::Alignment from = launchAlignment(*tester);
  // The app rectangle's left edge (0.22 of the box) within the screen (0.064 to 0.934).
  EXPECT_NEAR(from.x, (0.22 - 0.06419939577039276) / (0.9342900302114804 - 0.06419939577039276) * 2 - 1, 0.02);
  // The expression above comes to about -0.64, where -1 is the left edge of the screen and 0 its
  // middle.
  EXPECT_LT(from.x, -0.5);
  // The clock still stands at 0, since the pump above went past at(); this tap therefore falls 420
  // ms after the first one, and the next 520 ms after it.
  at(10 + 400);
  tester->tapAt(tester->getCenter(ui::find::byKey(ui::Key("orvessa_blocked_demo_tap_target"))));
  EXPECT_EQ(continued, 0);  // still launching
  at(10 + 500);
  tester->tapAt(tester->getCenter(ui::find::byKey(ui::Key("orvessa_blocked_demo_tap_target"))));
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(tester->any(ui::find::byType<OnboardingButton>()));
}

TEST_F(OrvessaIntroV4, WithReducedMotionOneTapShowsTheBlockedScreenAndNext) {
  showPage(OnboardingOrvessaAppPickerDemoPageV4([this] { ++continued; }), true);
  tester->pump();
  tester->tap(ui::find::byKey(ui::Key("orvessa_app_picker_tap_target")));
  tester->pump();
  auto opacity = ui::find::ancestor(ui::find::byType<OnboardingButton>(), ui::find::byType<ui::Opacity>());
  // A single frame after the tap the button is already fully visible, with no launch to wait for.
  EXPECT_NEAR(tester->widget<ui::Opacity>(opacity.first()).opacity, 1, 1e-3);
  tester->tap(ui::find::text("Next"));
  EXPECT_EQ(continued, 1);
}

}  // namespace
}  // namespace tessarin
