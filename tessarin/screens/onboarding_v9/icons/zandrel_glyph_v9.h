#pragma once
// The v9 onboarding's line icons, drawn in code on a 24 × 24 grid (origin top left, y down):
// each glyph gives its marks at a motion phase t (1 is its resting picture). Stroked marks are
// drawn 1.75 units wide with round caps and joins, in the icon's one colour.
//
// So far only the resting pictures of `chevronBack` and `shield` are drawn; every other glyph
// has no marks yet (the icon shows nothing), and no glyph moves.

#include <vector>

#include "ui/painting/canvas.h"

namespace tessarin {

enum class ZandrelGlyphV9 {
  check, cross, people, search, play, chat, more, bell, bellPlus, speaker, alarm, clock, compass, widgets, lock,
  watch, phone, liveActivity, crescent, crescentStar, mosque, tasbih, sparkle, sun, sunrise, cloudSun, fullMoon,
  flame, drop, hourglass, heart, bolt, shield, chevronBack
};

// One drawable piece of a glyph, in grid units.
struct GlyphMarkV9 {
  ui::Path path;
  bool filled = false;  // else stroked
  double opacity = 1;
};

inline constexpr double kGlyphGridV9 = 24;
inline constexpr double kGlyphStrokeWidthV9 = 1.75;

// The glyph's marks at phase t, in painting order.
std::vector<GlyphMarkV9> glyphMarksV9(ZandrelGlyphV9 glyph, double t);
// Whether the glyph is drawn flipped (x becomes 24 − x) in right-to-left text: only the back chevron.
bool glyphMirrorsV9(ZandrelGlyphV9 glyph);

}  // namespace tessarin
