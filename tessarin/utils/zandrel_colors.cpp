/*
 * Derives a translucent text colour and samples multi-stop gradients, clamping positions outside
 * the stops to the end colours.
 */
#include "tessarin/utils/zandrel_colors.h"

#include "core/errors.h"

namespace tessarin {

ui::Color ZandrelColor::secondaryTextColor() { return ZandrelColor::sheetNavy.withOpacity(0.71); }

ui::Color gradientColorAt(const std::vector<ui::Color>& colors, const std::optional<std::vector<double>>& stops,
                          double t) {
  if (colors.empty()) throw core::ArgumentError("gradientColorAt needs at least one colour");
  if (colors.size() == 1) return colors.front();
  std::vector<double> s;
  if (stops) {
    if (stops->size() != colors.size()) throw core::ArgumentError("gradientColorAt needs one stop per colour");
    s = *stops;
  } else {
    // At least two colours are left here, so the divisor is never zero. Three colours get stops 0,
    // 0.5 and 1; t = 0.75 then falls between the last two with f = 0.5.
    for (size_t i = 0; i < colors.size(); ++i) s.push_back(double(i) / double(colors.size() - 1));
  }
  if (t <= s.front()) return colors.front();
  if (t >= s.back()) return colors.back();
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] >= t) {
      double lo = s[i - 1], hi = s[i];
      double f = hi == lo ? 1.0 : (t - lo) / (hi - lo);
      return ui::Color::lerp(colors[i - 1], colors[i], f);
    }
  }
  // Only a t that compares false with every stop (NaN) gets here.
  return colors.back();
}

}  // namespace tessarin
