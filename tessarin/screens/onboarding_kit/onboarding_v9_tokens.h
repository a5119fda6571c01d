#pragma once
// What the v9 onboarding's visuals share: the design scale (a design value v is drawn at
// v × H / 852 of the screen height H, with no clamp; the factor is 1 until the height is known
// and on foldables), the colour tokens, the entrance curve and the text font.

#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"
#include "ui/foundation/color.h"

namespace tessarin {

struct OnboardingV9Colors {
  static constexpr ui::Color coral = ZandrelColor::coral;                // the primary button, the back chevron, the alert's ring
  static constexpr ui::Color navy = ZandrelColor::navy;                  // pages, sheets, the footer's fade
  static constexpr ui::Color midnightNavy = ZandrelColor::midnightNavy;  // answer cards
  static constexpr ui::Color peach = ZandrelColor::peach;                // a chosen answer, the sheet's label
  static constexpr ui::Color ink = ZandrelColor::sheetNavy;              // the label on coral
  static constexpr ui::Color supportingWhite = ui::Colors::white.withAlpha(0xB8);  // 72 %: supporting and sheet texts
  static constexpr ui::Color noteWhite = ui::Colors::white.withAlpha(0x8C);        // 55 %: notes, footnotes
};

// A v9 design size on this screen.
inline double onboardingV9Size(double designValue) { return Dimensions::dynamicSizeOf(designValue); }

// The v9 entrance curve, the cubic (0.2, 0.8, 0.2, 1.0).
const ui::CurvePtr& onboardingEntranceCurveV9();

inline constexpr const char* kOnboardingV9Font = "Poppins";
// The phone's own text font (the mock alert's); the host draws it in Noto Sans.
inline constexpr const char* kOnboardingV9SystemFont = "Noto Sans";

}  // namespace tessarin
