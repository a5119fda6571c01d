#pragma once
// Colours as 32-bit 0xAARRGGBB values, as the toolkit writes them.

#include <cstdint>
#include <string>

namespace ui {

class Color {
 public:
  constexpr Color() = default;
  constexpr explicit Color(uint32_t argb) : value_(argb) {}
  static constexpr Color fromARGB(int a, int r, int g, int b) {
    return Color((uint32_t(a & 0xff) << 24) | (uint32_t(r & 0xff) << 16) | (uint32_t(g & 0xff) << 8) | uint32_t(b & 0xff));
  }

  constexpr uint32_t value() const { return value_; }
  constexpr int alpha() const { return int(value_ >> 24); }
  constexpr int red() const { return int((value_ >> 16) & 0xff); }
  constexpr int green() const { return int((value_ >> 8) & 0xff); }
  constexpr int blue() const { return int(value_ & 0xff); }
  double opacity() const { return alpha() / 255.0; }

  constexpr Color withAlpha(int a) const { return fromARGB(a, red(), green(), blue()); }
  // The alpha becomes round(opacity·255), as the toolkit's withOpacity does.
  Color withOpacity(double opacity) const;

  // Channel-wise linear interpolation, each channel rounded to an integer and clamped.
  static Color lerp(Color a, Color b, double t);

  // Relative luminance of the colour's channels (sRGB, alpha ignored), 0 for black to 1 for white.
  double computeLuminance() const;
  // An opaque colour: this one laid at its opacity over `background` (whose alpha is ignored).
  Color over(Color background) const;

  constexpr bool operator==(const Color&) const = default;
  std::string toString() const;  // "Color(0xff062447)"

 private:
  uint32_t value_ = 0;
};

// The contrast ratio of two colours as readability guidelines count it: 1 (none) to 21 (black on
// white); body text wants at least 4.5. A translucent colour counts as laid over `b`.
double contrastRatio(Color a, Color b);

namespace Colors {
inline constexpr Color transparent{0x00000000};
inline constexpr Color black{0xFF000000};
inline constexpr Color black87{0xDD000000};
inline constexpr Color black54{0x8A000000};
inline constexpr Color black26{0x42000000};
inline constexpr Color white{0xFFFFFFFF};
inline constexpr Color white70{0xB3FFFFFF};
inline constexpr Color grey{0xFF9E9E9E};
inline constexpr Color red{0xFFF44336};
inline constexpr Color blue{0xFF2196F3};
}  // namespace Colors

}  // namespace ui
