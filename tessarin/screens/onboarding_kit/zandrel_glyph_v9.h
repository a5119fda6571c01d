#pragma once
// The v9 onboarding's line icons, drawn in code on a 24 × 24 grid (origin top left, y down):
// each glyph gives its marks at a motion phase t (1 is its resting picture). Stroked marks are
// drawn 1.75 units wide with round caps and joins, in the icon's one colour. Most motions vanish
// at both ends (terms in sin πt, or damped oscillations); `sunrise`, `crescent` and
// `liveActivity` end in another pose, and `clock`, `watch`, `sun` and `hourglass` turn by whole
// steps (the clock's hour hand ends a twelfth of a turn on). Only ZandrelIconPainterV9 reads marks.

#include <array>

#include <vector>

#include "ui/painting/canvas.h"

namespace tessarin {

enum class ZandrelGlyphV9 {
  check, cross, people, search, play, chat, more, bell, bellPlus, speaker, alarm, clock, compass, widgets, lock,
  watch, phone, liveActivity, crescent, crescentStar, mosque, tasbih, sparkle, sun, sunrise, cloudSun, fullMoon,
  flame, drop, hourglass, heart, bolt, shield, chevronBack
};

// Every glyph, in declaration order.
inline constexpr int kZandrelGlyphCountV9 = 34;
std::array<ZandrelGlyphV9, kZandrelGlyphCountV9> allZandrelGlyphsV9();

// One drawable piece of a glyph, in grid units.
struct GlyphMarkV9 {
  ui::Path path;
  bool filled = false;  // else stroked
  double opacity = 1;
};

inline constexpr double kGlyphGridV9 = 24;
inline constexpr double kGlyphStrokeWidthV9 = 1.75;

// The glyph's marks at phase t (0 to 1), in painting order (also the order they are drawn on);
// new marks on every call.
std::vector<GlyphMarkV9> glyphMarksV9(ZandrelGlyphV9 glyph, double t);
// Whether the glyph is drawn flipped (x becomes 24 − x) in right-to-left text: only the back chevron.
bool glyphMirrorsV9(ZandrelGlyphV9 glyph);

}  // namespace tessarin
