/*
 * Checks how text and icon sizes follow the screen height. A size is the height divided by a
 * constant, chosen so that the design values come out at a height of 852. The height comes either
 * from the widget tester's view or from setScreenHeight, and once known it is kept. Because that
 * height and the log are static, the fixture clears both before and after each test.
 */
#include "tessarin/utils/dimensions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tessarin/utils/zandrel_logger.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

class DimensionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dimensions::resetForTesting();
    ZandrelLogger::resetForTesting();
    // Drops the console output; the entries are still kept in logs(), where warnings() counts
    // them.
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  void TearDown() override {
    Dimensions::resetForTesting();
    ZandrelLogger::resetForTesting();
  }
  static ui::ViewConfiguration view(double width, double height, double ratio = 3) {
    ui::ViewConfiguration v;
    v.size = {width, height};
    v.devicePixelRatio = ratio;
    return v;
  }
  static size_t warnings() {
    size_t n = 0;
    for (const auto& e : ZandrelLogger::logs()) n += e.level == LogLevel::warning;
    return n;
  }
};

TEST_F(DimensionsTest, ScalesByTheScreenHeight) {
  ui::WidgetTester t(view(430, 932));
  t.pumpWidget(ui::SizedBox::shrink());
  EXPECT_NEAR(Dimensions::fontSize12(), 932.0 / 71, 1e-9);
  // 100 × 932 / 852 = 109.389671.
  EXPECT_NEAR(Dimensions::dynamicSizeOf(100), 109.389671, 1e-6);
  EXPECT_EQ(Dimensions::screenHeight(), 932);  // measured once, then kept
  EXPECT_EQ(Dimensions::referenceScaleFactor(), 1);
  EXPECT_TRUE(std::isinf(Dimensions::maxPhoneWidth()));
  Dimensions::setScreenHeight(667);
  // The divisor is 852 / 15 = 56.8, so 667 / 56.8 = 11.742958.
  EXPECT_NEAR(Dimensions::fontSize15(), 11.742958, 1e-6);
}

TEST_F(DimensionsTest, TheDesignValuesAtTheReference) {
  Dimensions::setScreenHeight(852);
  const std::pair<double, double> sizes[] = {
      {Dimensions::fontSize10(), 10},          {Dimensions::fontSize11(), 852 / 77.45}, {Dimensions::fontSize12(), 12},
      {Dimensions::fontSize15(), 15},          {Dimensions::fontSize18(), 852 / 47.33}, {Dimensions::fontSize20(), 20},
      {Dimensions::fontSize7(), 852 / 121.714}, {Dimensions::iconSize11(), 852 / 77.454},
      {Dimensions::fontSize28(), 852 / 30.42}, {Dimensions::iconSize16(), 16},
  };
  for (const auto& [got, want] : sizes) EXPECT_DOUBLE_EQ(got, want);
  EXPECT_NEAR(Dimensions::fontSize11(), 11.0006, 1e-4);
  EXPECT_NEAR(Dimensions::fontSize18(), 18.0013, 1e-4);
}

TEST_F(DimensionsTest, FixedReferenceModeOnAFoldable) {
  Dimensions::setFixedReferenceMode(true);
  // Twice the reference height: fontSize12 would be 24 if sizes still followed the screen. In this
  // mode they stay at the reference and the factor becomes 852 / 1704 = 0.5.
  Dimensions::setScreenHeight(1704);
  EXPECT_EQ(Dimensions::fontSize12(), 12);
  EXPECT_EQ(Dimensions::fontSize20(), 20);
  EXPECT_DOUBLE_EQ(Dimensions::fontSize11(), 852 / 77.45);
  EXPECT_EQ(Dimensions::dynamicSizeOf(20), 20);
  EXPECT_EQ(Dimensions::referenceScaleFactor(), 0.5);
  EXPECT_EQ(Dimensions::maxPhoneWidth(), 393);
}

TEST_F(DimensionsTest, BeforeTheWindowHasASize) {
  EXPECT_DOUBLE_EQ(Dimensions::fontSize14(), 852 / 60.857);
  EXPECT_DOUBLE_EQ(Dimensions::fontSize12(), 12);
  EXPECT_FALSE(Dimensions::screenHeight());
  // Several reads came before any size was known, yet one warning was logged.
  EXPECT_EQ(warnings(), 1u);
  EXPECT_EQ(ZandrelLogger::logs().back().message,
            "Dimensions read before the window had a size (height=null); using the reference size until it does");
  ui::WidgetTester t(view(400, 926));
  t.pumpWidget(ui::SizedBox::shrink());
  EXPECT_DOUBLE_EQ(Dimensions::fontSize14(), 926 / 60.857);
  EXPECT_EQ(Dimensions::screenHeight(), 926);
}

TEST_F(DimensionsTest, LargeScreens) {
  struct Case {
    double ratio, longSide;
    bool large;
  };
  // Neither physical nor logical length decides alone: 1919 pixels at ratio 2 is not large while
  // 1000 at ratio 1.5 is, although the latter is only about 667 logical units.
  for (const auto& c : {Case{2, 2048, true}, Case{3, 2796, false}, Case{1, 1024, true}, Case{1, 999, false},
                        Case{2, 1919, false}, Case{1.5, 1000, true}}) {
    ui::WidgetTester t(view(c.longSide / c.ratio / 2, c.longSide / c.ratio, c.ratio));
    EXPECT_EQ(Device::get().isLargeScreen, c.large) << c.ratio << " " << c.longSide;
  }
  EXPECT_FALSE(Device::get().isLargeScreen);
}

}  // namespace
}  // namespace tessarin
