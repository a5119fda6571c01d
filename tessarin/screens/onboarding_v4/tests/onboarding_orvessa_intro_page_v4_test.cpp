// The v4 Orvessa intro on the virtual clock: the title done at 1,250 ms, the content at 1,590
// ("Bismillah" ignored before), the demo started when the title is done, from its first frame;
// reduced motion at its end at once; a dependency change restarting nothing.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_intro_page_v4.h"
#include "tessarin/screens/onboarding_v4/tests/onboarding_v4_pages_test_support.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using Page = OnboardingOrvessaIntroPageV4;

class OrvessaIntroV4 : public testing::OnboardingV4PagesTest {
 protected:
  int64_t now = 0;
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  void tapBismillah() { tester->tapAt(tester->getCenter(ui::find::text("Bismillah"))); }
  void showIntro(bool reduced = false, double textScale = 1) {
    Dimensions::setScreenHeight(852);
    ui::WidgetPtr app = ui::App(
        {.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}, .textScaler = ui::TextScaler::linear(textScale), .disableAnimations = reduced},
                                 .child = Page([this] { ++continued; })}),
         .locale = ui::Locale("en"),
         .localizationsDelegates = {appLocalizationsDelegate()},
         .debugShowCheckedModeBanner = false});
    tester->pumpWidget(app);
  }
  void at(int64_t t) {
    while (now < t) {
      const int64_t step = std::min<int64_t>(t - now, 10);
      tester->pump(core::Duration::milliseconds(step));
      now += step;
    }
  }
  double opacity() { return tester->widget<ui::Opacity>(ui::find::byKey(ui::Key("orvessa_intro_content_opacity"))).opacity; }
  bool hasDemo() { return tester->any(ui::find::byKey(ui::Key("orvessa-intro-story-lottie"))); }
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
  EXPECT_EQ(continued, 0);
  at(1600);  // the content in at 1,590
  EXPECT_EQ(opacity(), 1);
  tapBismillah();
  EXPECT_EQ(continued, 1);
}

TEST_F(OrvessaIntroV4, ReducedMotionShowsTheEndAtOnce) {
  showIntro(true);
  tester->pump();
  EXPECT_EQ(opacity(), 1);
  EXPECT_EQ(demo(), 1);
  EXPECT_LT(headerTop().dy, 60);
  tapBismillah();
  EXPECT_EQ(continued, 1);
}

TEST_F(OrvessaIntroV4, ADependencyChangeRestartsNothing) {
  showIntro();
  at(2000);
  const double played = demo();
  showIntro(false, 1.2);  // a text-size change
  at(2010);
  EXPECT_EQ(opacity(), 1);
  EXPECT_GE(demo(), played);
}

TEST_F(OrvessaIntroV4, ADemoThatCannotLoadLeavesItsStillPreview) {
  const ui::AssetBytes real = ui::loadAsset(Page::kDemoAsset);
  ui::registerAssetBytes(Page::kDemoAsset, std::make_shared<const std::string>("not an animation"));
  ui::raster::VectorAnimationCache::clear();
  showIntro();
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

}  // namespace
}  // namespace tessarin
