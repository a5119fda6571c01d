// The Apple Watch demo: the still frame until the file is read, a loop from 0 while it plays,
// back to the still frame when it stops or under reduced motion, never mirrored, the still
// picture for a file that cannot be shown, and the font styles of its text layers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "tessarin/screens/onboarding_v9/components/premium_demos/onboarding_watch_demo_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/text.h"


namespace tessarin {
namespace {

using Demo = OnboardingWatchDemoV9;

class OnboardingWatchDemoV9Test : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  static ui::WidgetPtr boxed(bool playing, bool reduceMotion = false, bool rtl = false) {
    return testing::inDemoBox(Demo(playing), 327, 302, reduceMotion, rtl);
  }
  static const ui::AnimationPtr<double>& clock(ui::WidgetTester& t) {
    return t.widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.progress;
  }
};

TEST_F(OnboardingWatchDemoV9Test, ShowsTheStillFrameUntilReadThenLoopsFromZeroAndStopsBackAtTheStill) {
  ui::WidgetTester t;
  t.pumpWidget(boxed(true));
  // The first frame reads the file; it is shown at the still frame before the loop starts.
  ASSERT_TRUE(clock(t));
  auto anim = ui::raster::VectorAnimationCache::get(Demo::kAsset);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->frameAt(Demo::kStill), 40u);
  EXPECT_NEAR(clock(t)->value(), 0.0, 1e-9) << "the loop starts at 0 once the file is read";
  EXPECT_TRUE(t.hasScheduledFrame());
  t.pump();
  t.pump(core::Duration::milliseconds(1000));
  EXPECT_NEAR(clock(t)->value(), 1000.0 / anim->duration().inMilliseconds(), 0.01);
  // Past the end it goes round again.
  t.pump(anim->duration());
  EXPECT_NEAR(clock(t)->value(), 1000.0 / anim->duration().inMilliseconds(), 0.01);

  // "No": it stops at the still frame; "Yes" starts it again from 0.
  t.pumpWidget(boxed(false));
  EXPECT_DOUBLE_EQ(clock(t)->value(), Demo::kStill);
  EXPECT_FALSE(t.hasScheduledFrame());
  t.pumpWidget(boxed(true));
  EXPECT_DOUBLE_EQ(clock(t)->value(), 0.0);
  t.pumpWidget(ui::SizedBox({}));
}

TEST_F(OnboardingWatchDemoV9Test, ReducedMotionKeepsTheStillFrameAndRightToLeftDoesNotMirror) {
  ui::WidgetTester t;
  t.pumpWidget(boxed(true, /*reduceMotion=*/true, /*rtl=*/true));
  t.pump(core::Duration::milliseconds(2000));
  EXPECT_DOUBLE_EQ(clock(t)->value(), Demo::kStill);
  EXPECT_FALSE(t.hasScheduledFrame());
  auto f = ui::find::byType<ui::raster::VectorAnimationView>();
  EXPECT_EQ(ui::Directionality::of(t.element(f)), ui::TextDirection::ltr);
}

TEST_F(OnboardingWatchDemoV9Test, AFileThatCannotBeShownGivesTheStillPictureAndNoAnimation) {
  ui::raster::VectorAnimationCache::clear();
  ui::registerAssetBytes(Demo::kAsset, std::make_shared<const std::string>("{\"not\": \"an animation\"}"));
  ui::WidgetTester t;
  t.pumpWidget(boxed(true));
  t.pump();
  EXPECT_FALSE(t.any(ui::find::byType<ui::raster::VectorAnimationView>()));
  auto& still = t.widget<ui::Image>(ui::find::byType<ui::Image>());
  EXPECT_EQ(still.assetName, Demo::kStillPicture);
  t.pump(core::Duration::milliseconds(500));
  EXPECT_FALSE(t.hasScheduledFrame());
  std::ifstream file(std::string(ZANDREL_ASSET_DIR) + "/onboarding/apple_watch_onboarding_demo_v9.json");
  ui::registerAssetBytes(Demo::kAsset, std::make_shared<const std::string>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

TEST_F(OnboardingWatchDemoV9Test, TextLayerFontsMapToWeightsWithoutRegardToCase) {
  struct Case {
    const char* family;
    const char* style;
    ui::FontWeight weight;
    bool poppins;
  };
  for (const Case& c : {Case{"Poppins", "SemiBold", ui::FontWeight::w600, true}, Case{"Poppins", "MEDIUM", ui::FontWeight::w500, true},
                        Case{"Poppins", "Regular", ui::FontWeight::w400, true}, Case{"SF Pro", "BOLD", ui::FontWeight::w600, false},
                        Case{"", "", ui::FontWeight::w400, false}}) {
    auto s = Demo::lottieTextStyle({.name = "x", .family = c.family, .style = c.style});
    EXPECT_EQ(s.fontWeight, c.weight) << c.style;
    EXPECT_EQ(s.fontFamily.has_value(), c.poppins) << c.family;
  }
  // The file's times are text layers in these fonts; the still frame shows Dhuhr's countdown.
  auto anim = ui::raster::VectorAnimationCache::get(Demo::kAsset);
  ASSERT_NE(anim, nullptr);
  std::vector<std::string> still;
  for (const auto& text : anim->textsAt(40)) {
    still.push_back(text.text);
    EXPECT_EQ(text.font.family, "Poppins");
  }
  EXPECT_EQ(still, (std::vector<std::string>{"12:12", "1:52", "15:22", "17:48"}));
  // One file serves every language: no frame shows a word, only times (the prayers are glyphs).
  for (size_t frame = 0; frame < 631; frame += 3) {
    for (const auto& text : anim->textsAt(frame)) {
      EXPECT_TRUE(std::all_of(text.text.begin(), text.text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == ':'; }))
          << "frame " << frame << ": " << text.text;
    }
  }
}

}  // namespace
}  // namespace tessarin
