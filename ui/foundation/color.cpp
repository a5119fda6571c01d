/*
 * Blends, measures and prints colours channel by channel, with rounding to whole 0-255 values. The
 * contrast ratio builds on the rest: it composites one colour over the other, then compares their
 * luminances.
 */
#include "ui/foundation/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

Color Color::withOpacity(double opacity) const {
  return withAlpha(int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255)));
}

Color Color::lerp(Color a, Color b, double t) {
  // Rounds, then clamps, because a `t` outside 0..1 can overshoot and fromARGB() only masks: a
  // channel of 300 would wrap to 44.
  auto ch = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
  return fromARGB(ch(a.alpha(), b.alpha()), ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

double Color::computeLuminance() const {
  auto lin = [](int v) {
    double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(red()) + 0.7152 * lin(green()) + 0.0722 * lin(blue());
}

Color Color::over(Color background) const {
  const double a = opacity();
  auto mix = [a](int f, int b) { return int(std::lround(f * a + b * (1 - a))); };
  return fromARGB(255, mix(red(), background.red()), mix(green(), background.green()), mix(blue(), background.blue()));
}

double contrastRatio(Color a, Color b) {
  const double la = a.over(b).computeLuminance(), lb = b.withAlpha(255).computeLuminance();
  // The lighter luminance goes on top, so swapping two opaque colours gives the same ratio.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string Color::toString() const {
  char buf[24];
  std::snprintf(buf, sizeof buf, "Color(0x%08x)", value_);
  return buf;
}

}  // namespace ui
