/*
 * Paints a box decoration back to front and answers geometry questions about it. Shadows go first,
 * then one fill from the colour or gradient, then the border, and each stage picks the circle,
 * rounded or plain outline. Hit testing follows the outline alone and ignores shadows and border.
 */
#include "ui/painting/decoration.h"

#include <cmath>

namespace ui {

EdgeInsets Border::dimensions() const {
  // A side with style none takes no room even when its width is still set.
  auto w = [](const BorderSide& s) { return s.style == BorderStyle::none ? 0.0 : s.width; };
  return {w(left), w(top), w(right), w(bottom)};
}

bool BoxDecoration::hitTest(Size size, Offset p) const {
  if (shape == BoxShape::circle) {
    Offset c = size.center();
    double r = size.shortestSide() / 2;
    // Squared distances avoid a root, and a point right on the edge counts as a hit.
    return (p - c).distanceSquared() <= r * r;
  }
  if (borderRadius) return RRect{Rect::fromLTWH(0, 0, size.width, size.height), *borderRadius}.contains(p);
  return size.contains(p);
}

void BoxDecoration::paint(Canvas& canvas, const Rect& rect) const {
  RRect rr{rect, borderRadius.value_or(BorderRadius{})};
  bool round = borderRadius && !borderRadius->isZero();
  auto fillShape = [&](const Paint& p) {
    if (shape == BoxShape::circle) {
      canvas.drawCircle(rect.center(), rect.size().shortestSide() / 2, p);
    } else if (round) {
      canvas.drawRRect(rr, p);
    } else {
      canvas.drawRect(rect, p);
    }
  };
  for (const auto& s : boxShadow) {
    Paint p = Paint::fill(s.color);
    // A blur radius r is drawn with sigma r·0.57735 + 0.5, as the toolkit converts it.
    p.maskBlurSigma = s.blurRadius > 0 ? s.blurRadius * 0.57735 + 0.5 : 0;
    Rect r = rect.shift(s.offset).inflate(s.spreadRadius);
    if (shape == BoxShape::circle) {
      canvas.drawCircle(r.center(), r.size().shortestSide() / 2, p);
    } else if (round) {
      canvas.drawRRect(RRect{r, rr.radii}, p);
    } else {
      canvas.drawRect(r, p);
    }
  }
  if (color || gradient) {
    Paint p;
    if (color) p.color = *color;
    if (gradient) {
      // With both set the gradient wins, as the plain colour is overwritten here.
      p.color = Color(0xFF000000);
      p.shader = createShader(*gradient, rect);
    }
    fillShape(p);
  }
  if (border) {
    const Border& b = *border;
    if (b.isUniform()) {
      if (b.top.style == BorderStyle::none || b.top.width <= 0) return;
      Paint p = Paint::stroke(b.top.color, b.top.width);
      // A stroke is centred on its path, so the path moves in by half the width to stay within
      // rect. For a circle in a 100 by 100 box with width 4, the radius is 50 - 2 = 48 and the
      // stroke covers 46 to 50.
      double half = b.top.width / 2;
      Rect inner = rect.deflate(half);
      if (shape == BoxShape::circle) {
        canvas.drawCircle(rect.center(), rect.size().shortestSide() / 2 - half, p);
      } else if (round) {
        BorderRadius k = rr.radii;
        // The radii shrink with the path: 10 becomes 8 for width 4, and 1 stops at 0.
        auto shrink = [half](Radius r) { return Radius::elliptical(std::max(0.0, r.x - half), std::max(0.0, r.y - half)); };
        canvas.drawRRect(RRect{inner, {shrink(k.topLeft), shrink(k.topRight), shrink(k.bottomLeft), shrink(k.bottomRight)}}, p);
      } else {
        canvas.drawRect(inner, p);
      }
    } else {
      // Strips span the full side and overlap in the corners, where left and right, drawn last,
      // cover top and bottom.
      auto side = [&](const BorderSide& s, Rect r) {
        if (s.style == BorderStyle::none || s.width <= 0) return;
        canvas.drawRect(r, Paint::fill(s.color));
      };
      side(b.top, Rect::fromLTWH(rect.left, rect.top, rect.width(), b.top.width));
      side(b.bottom, Rect::fromLTRB(rect.left, rect.bottom - b.bottom.width, rect.right, rect.bottom));
      side(b.left, Rect::fromLTWH(rect.left, rect.top, b.left.width, rect.height()));
      side(b.right, Rect::fromLTRB(rect.right - b.right.width, rect.top, rect.right, rect.bottom));
    }
  }
}

BoxDecoration BoxDecoration::lerp(const BoxDecoration& a, const BoxDecoration& b, double t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  // Everything but the colour switches from a to b at half way; the colour is blended, a missing
  // one counting as Color(0).
  BoxDecoration r = t < 0.5 ? a : b;
  if (a.color || b.color) r.color = Color::lerp(a.color.value_or(Color(0)), b.color.value_or(Color(0)), t);
  return r;
}

}  // namespace ui
