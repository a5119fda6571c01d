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
};

// The colour at position t of a gradient. `stops`, when given, has one ascending position per
// colour; without it the colours are spread evenly. `colors` must not be empty.
ui::Color gradientColorAt(const std::vector<ui::Color>& colors, const std::optional<std::vector<double>>& stops,
                          double t);

}  // namespace tessarin
