/*
 * Sizes an image's box and draws the image into it. setConfig decides whether a change needs a new
 * layout or only a repaint. Layout and the four intrinsic queries share one sizing function, so
 * their answers follow the same rule, and paint then fits the image to the box that layout
 * settled.
 */
#include "ui/rendering/image.h"

#include <algorithm>
#include <cmath>

namespace ui {

// RenderImage

void RenderImage::setConfig(Config c) {
  if (c == config_) return;
  // Compared before the move below overwrites config_. Fit, alignment, colour and filter quality
  // play no part in sizing, so a change in them only repaints.
  bool relayout = c.width != config_.width || c.height != config_.height || !(c.image.size == config_.image.size);
  config_ = std::move(c);
  if (relayout) {
    markNeedsLayout();
  } else {
    markNeedsPaint();
  }
}

namespace {
// Width is settled first and height follows from the aspect ratio, then a height limit may push
// the width back: 200x400 under maxima of 100x100 becomes 100x200, then 50x100. The last constrain
// may break the ratio.
Size imageSizeFor(const RenderImage::Config& c, BoxConstraints bc) {
  bc = bc.tighten(c.width, c.height);
  Size natural = c.image.size;
  if (natural.width <= 0 || natural.height <= 0) return bc.smallest();
  double aspect = natural.width / natural.height;
  double w = std::clamp(natural.width, bc.minWidth, bc.maxWidth), h = w / aspect;
  if (h > bc.maxHeight) {
    h = bc.maxHeight;
    w = h * aspect;
  }
  if (h < bc.minHeight) {
    h = bc.minHeight;
    w = h * aspect;
  }
  return bc.constrain({w, h});
}
}  // namespace

void RenderImage::performLayout() {
  // The toolkit's rule: the given sizes, else the image's natural size scaled to fit.
  setSize(imageSizeFor(config_, constraints()));
}

double RenderImage::computeMinIntrinsicWidth(double h) {
  // An infinite height sets no limit. With no sizes given, a 400x200 image asked at height 50
  // answers 100.
  return imageSizeFor(config_, BoxConstraints::tightFor(std::nullopt, std::isfinite(h) ? std::optional<double>(h) : std::nullopt)).width;
}
double RenderImage::computeMaxIntrinsicWidth(double h) { return computeMinIntrinsicWidth(h); }
double RenderImage::computeMinIntrinsicHeight(double w) {
  return imageSizeFor(config_, BoxConstraints::tightFor(std::isfinite(w) ? std::optional<double>(w) : std::nullopt)).height;
}
double RenderImage::computeMaxIntrinsicHeight(double w) { return computeMinIntrinsicHeight(w); }

void RenderImage::paint(PaintingContext& context, Offset offset) {
  const Size box = size();
  const bool known = config_.image.size.width > 0 && config_.image.size.height > 0;
  const Size natural = known ? config_.image.size : box;
  // One scale both ways: what a fit leaves outside the box (cover, none, a fitted side) is cut
  // off the image's part drawn, never squeezed into the box.
  const FittedSizes f = applyBoxFit(config_.fit, natural, box);
  if (f.source.isEmpty() || f.destination.isEmpty()) return;
  std::optional<Rect> source;
  // Cover of 400x200 in a 100x100 box takes a 200x200 part; centred, it starts at (100, 0).
  if (known && !(f.source == natural)) source = Rect::fromOffsetSize(config_.alignment.alongOffset(natural, f.source), f.source);
  const Offset at = offset + config_.alignment.alongOffset(box, f.destination);
  Paint p;
  p.filterQuality = config_.filterQuality;
  if (config_.color) p.colorFilter = ColorFilter{*config_.color, config_.colorBlendMode};
  context.canvas.drawImageRect(config_.image, source, Rect::fromOffsetSize(at, f.destination), p);
}

}  // namespace ui
