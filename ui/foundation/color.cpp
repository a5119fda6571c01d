#include "ui/foundation/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

Color Color::withOpacity(double opacity) const {
  return withAlpha(int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255)));
}

Color Color::lerp(Color a, Color b, double t) {
  auto ch = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
  return fromARGB(ch(a.alpha(), b.alpha()), ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

std::string Color::toString() const {
  char buf[24];
  std::snprintf(buf, sizeof buf, "Color(0x%08x)", value_);
  return buf;
}

}  // namespace ui
