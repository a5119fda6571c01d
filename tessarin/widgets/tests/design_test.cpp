/*
 * Checks gradient colour lookup and the text styles and decorations against literal colours and
 * sizes. Scaled sizes follow one rule, points times screen height over 852. The height lives in
 * static state of Dimensions, so the second test resets it at both ends and changes it in between.
 * That change separates styles computed at each call from styles built once or given in fixed
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/errors.h"

#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/zandrel_text_styles.h"

namespace tessarin {
namespace {

using ui::Color;

TEST(Design, GradientColorAt) {
  Color a(0xFF000000), b(0xFF0000FF), c(0xFFFF0000);
  std::vector<Color> three{a, b, c};
  // Without stops the colours are spread evenly, here at 0, 0.5 and 1. So 0.25 lies halfway
  // between the first two, and 0.5 falls exactly on the second.
  EXPECT_EQ(gradientColorAt(three, std::nullopt, 0.25), Color::lerp(a, b, 0.5));
  EXPECT_EQ(gradientColorAt(three, std::nullopt, 0.5), b);
  EXPECT_EQ(gradientColorAt(three, std::nullopt, -1), a);
  EXPECT_EQ(gradientColorAt(three, std::nullopt, 2), c);
  // NaN compares false with everything, so it needs its own expectation: it gives the last colour,
  // as a position past the end does.
  EXPECT_EQ(gradientColorAt(three, std::nullopt, std::nan("")), c);
  EXPECT_EQ(gradientColorAt({b}, std::nullopt, 0.7), b);
  // Given stops; two equal stops take the later colour.
  EXPECT_EQ(gradientColorAt(three, std::vector<double>{0, 0.25, 1}, 0.625), Color::lerp(b, c, 0.5));
  // At a stop shared by the last two colours: the last one.
  EXPECT_EQ(gradientColorAt(three, std::vector<double>{0, 0.5, 0.5}, 0.5), c);
  // With the shared stop in the middle of the list, a position exactly on it gives the first
  // colour of the pair. This differs from the case above, where the pair ends the list.
  EXPECT_EQ(gradientColorAt({a, b, c, a}, std::vector<double>{0, 0.5, 0.5, 1}, 0.5), b);
  EXPECT_THROW(gradientColorAt({}, std::nullopt, 0), core::ArgumentError);
}

TEST(Design, TextStylesAndDecorations) {
  Dimensions::resetForTesting();
  Dimensions::setScreenHeight(926);
  // Builders read the height at each call; the fixed ones keep their points.
  EXPECT_DOUBLE_EQ(*ZandrelTextStyle::labelMediumWithColor(ZandrelColor::coral).fontSize, 10 * 926.0 / 852);
  EXPECT_EQ(*ZandrelTextStyle::white16().fontSize, 16);
  EXPECT_EQ(*ZandrelTextStyle::white20Bold().fontSize, 20);
  // The first call fixes this style's size for the whole process, so the height of 926 has to be
  // set before it.
  double h1 = *ZandrelTextStyle::headingH1().fontSize;
  EXPECT_DOUBLE_EQ(h1, 24 * 926.0 / 852);
  Dimensions::setScreenHeight(700);
  EXPECT_DOUBLE_EQ(*ZandrelTextStyle::headingH1().fontSize, h1);  // built once
  EXPECT_DOUBLE_EQ(*ZandrelTextStyle::prayerSlotName(Color(0xFFFFFFFF), true, false).fontSize, 17 * 700.0 / 852);
  EXPECT_EQ(ZandrelTextStyle::prayerSlotName(Color(0xFFFFFFFF), true, false).fontWeight, ui::FontWeight::w600);
  EXPECT_EQ(ZandrelTextStyle::prayerSlotName(Color(0xFFFFFFFF), false, true).letterSpacing, 0.5);
  EXPECT_FALSE(ZandrelTextStyle::mithlSuffix(false, false, true, false).letterSpacing.has_value());
  // Night on and the Fajr theme on: navy; night on, Fajr off: white; day: navy.
  EXPECT_EQ(ZandrelTextStyle::mithlSuffix(true, false, true, false).color, ZandrelColor::navy.withOpacity(0.3));
  // Compared with the case above only the first argument changes, and navy turns to white.
  // Clearing the third as well brings navy back.
  EXPECT_EQ(ZandrelTextStyle::mithlSuffix(false, false, true, false).color, Color(0xFFFFFFFF).withOpacity(0.3));
  EXPECT_EQ(ZandrelTextStyle::mithlSuffix(false, false, false, false).color, ZandrelColor::navy.withOpacity(0.3));
  // The height is still 700 here, so an exact 45 shows that this size is not scaled.
  EXPECT_EQ(*ZandrelTextStyle::currentPrayerHeader(Color(0xFFFFFFFF), true).fontSize, 45);
  EXPECT_EQ(*textSpanPoppins(Color(0xFFFFFFFF), "x", 12.0)->style->fontSize, 12);
  Dimensions::setScreenHeight(852);
  AppTheme theme;
  EXPECT_EQ(theme.navyCardDecoration.borderRadius, ui::BorderRadius::circular(10));
  EXPECT_EQ(theme.coralDecoration.color, ZandrelColor::coral);
  EXPECT_TRUE(theme.navyOutlinedDecoration.border.has_value());
  Dimensions::resetForTesting();
}

}  // namespace
}  // namespace tessarin
