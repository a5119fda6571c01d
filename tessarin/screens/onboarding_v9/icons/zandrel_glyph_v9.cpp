/*
 * Builds glyph outlines as fixed paths in grid units and names the glyph that flips, leaving
 * scaling, flipping and stroking to the painter.
 */
#include "tessarin/screens/onboarding_v9/icons/zandrel_glyph_v9.h"

namespace tessarin {

namespace {

ui::Path polyline(std::initializer_list<ui::Offset> points, bool close = false) {
  ui::Path p;
  p.addPolygon(std::vector<ui::Offset>(points), close);
  return p;
}

std::vector<GlyphMarkV9> shield() {
  ui::Path outline;
  outline.moveTo(12, 2.5);
  outline.lineTo(19.5, 5.5);
  outline.lineTo(19.5, 11);
  // The two curves mirror each other about x = 12, so a moved control point needs its twin at 24 −
  // x, as 16.5 pairs with 7.5.
  outline.cubicTo(19.5, 16, 16.5, 19.5, 12, 21.5);
  outline.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11);
  outline.lineTo(4.5, 5.5);
  outline.close();
  // The order matters: the painter starts the tick only when the outline is complete.
  return {{outline}, {polyline({{8.75, 12}, {11, 14.25}, {15.25, 10}})}};
}

}  // namespace

std::vector<GlyphMarkV9> glyphMarksV9(ZandrelGlyphV9 glyph, double) {
  switch (glyph) {
    case ZandrelGlyphV9::chevronBack: return {{polyline({{15, 5}, {8, 12}, {15, 19}})}};
    case ZandrelGlyphV9::shield: return shield();
    default: return {};
  }
}

bool glyphMirrorsV9(ZandrelGlyphV9 glyph) { return glyph == ZandrelGlyphV9::chevronBack; }

}  // namespace tessarin
