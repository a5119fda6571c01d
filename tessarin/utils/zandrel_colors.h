#pragma once
// The app's named colours and the colour sampler of multi-stop gradients.

#include <optional>
#include <vector>

#include "ui/foundation/color.h"

namespace tessarin {

struct ZandrelColor {
  static constexpr ui::Color dayModeTopOfGradient{0xFF93CEF5};
  static constexpr ui::Color dayModeBottomOfGradient{0xFFE6F2FA};
  static constexpr ui::Color gradientBlueShade{0xFFC8E1F2};
  static constexpr ui::Color refreshDayModeShade{0xFF6A829B};
  // 0xFF062447 at 71 %.
  static ui::Color secondaryTextColor();

  // The shell's own colours, named once.
  static constexpr ui::Color navy{0xFF00193E};
  static constexpr ui::Color deepNavy{0xFF002449};
  static constexpr ui::Color sheetNavy{0xFF062447};
  static constexpr ui::Color coral{0xFFFF8F6E};
  static constexpr ui::Color peach{0xFFFBBC91};
  static constexpr ui::Color silver{0xFFC0C0C0};

  // Navies darker than the shell's: cards, demo screens and their skies.
  static constexpr ui::Color midnightNavy{0xFF00102C};
  static constexpr ui::Color abyssNavy{0xFF00102A};
  static constexpr ui::Color nightNavy{0xFF021224};
  static constexpr ui::Color oceanNavy{0xFF041C38};
  static constexpr ui::Color duskNavy{0xFF0E233C};
  static constexpr ui::Color steelNavy{0xFF0A2E57};
  static constexpr ui::Color slateBlue{0xFF1A3051};
  static constexpr ui::Color graphiteBlue{0xFF22364F};
  // The night sky runs from this to sheetNavy.
  static constexpr ui::Color nightModeTopOfGradient{0xFF031831};
  static constexpr ui::Color skyBlue{0xFFABD5F0};
  static constexpr ui::Color paleSkyBlue{0xFFC5DFF1};
  static constexpr ui::Color rosePink{0xFFFFC4C4};
  static constexpr ui::Color blushPink{0xFFFFCBCB};
  // Warmer than peach, and not to be taken for it.
  static constexpr ui::Color apricot{0xFFFFBC91};
  static constexpr ui::Color lightApricot{0xFFFFC9A7};
  static constexpr ui::Color palePeach{0xFFFFD3C4};
  static constexpr ui::Color nearWhite{0xFFF5F5F5};
  static constexpr ui::Color paleGold{0xFFEDC798};
  static constexpr ui::Color amber{0xFFF0A852};
  static constexpr ui::Color tangerine{0xFFF08352};
  // The confetti's four colours.
  static constexpr ui::Color offWhite{0xFFF6F6F6};
  static constexpr ui::Color sand{0xFFF3BE97};
  static constexpr ui::Color salmon{0xFFEE9475};
  static constexpr ui::Color dustyViolet{0xFF71708A};
};

// The colour at position t of a gradient. `stops`, when given, has one ascending position per
// colour; without it the colours are spread evenly. `colors` must not be empty.
ui::Color gradientColorAt(const std::vector<ui::Color>& colors, const std::optional<std::vector<double>>& stops,
                          double t);

}  // namespace tessarin
