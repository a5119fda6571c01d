/*
 * Paints a render tree into a recording while noting which render object drew each command, then
 * answers questions about the result. PaintRecord::of installs an observer for the length of the
 * painting; the observer compares the recording's command count at each start and end to share out
 * owners and ranges. A second canvas can receive the same calls in the same pass, and CanvasCalls
 * keeps calls as closures to be made later. The free functions at the end judge single commands
 * and boxes: where paint may land, what it hides, and what ancestors' clips leave visible.
 */
#include "ui/rendering/paint_record.h"

#include <algorithm>
#include <cstdio>

#include "ui/painting/text_layout.h"
#include "ui/rendering/paint_observer.h"
#include "ui/rendering/render_object.h"

namespace ui {

namespace {

// Keeps a stack of the objects now painting, each with the command count at its start. If a parent
// draws two commands, its child three and the parent one more, the owners read P, P, C, C, C, P,
// with ranges [2, 5) for the child and [0, 6) for the parent.
class CommandOwners final : public PaintObserver {
 public:
  explicit CommandOwners(PaintRecord& into) : into_(into) {}
  void willPaint(RenderObject& o) override {
    // Before the push, so that what the parent has drawn so far goes to the parent and not to the
    // object now starting.
    claim();
    open_.emplace_back(&o, into_.canvas.commands().size());
  }
  void didPaint(RenderObject&) override {
    // Before the pop, while the finishing object is still on top of the stack to receive its last
    // commands.
    claim();
    auto [o, first] = open_.back();
    open_.pop_back();
    // try_emplace keeps the first range of an object painted more than once; later paintings still
    // get their owners.
    into_.ranges.try_emplace(o, first, into_.canvas.commands().size());
  }
  // The commands drawn since the last start or end of a painting are the innermost painter's.
  void claim() {
    const RenderObject* painter = open_.empty() ? nullptr : open_.back().first;
    // resize fills only the new slots, so owners already given stay. With nothing on the stack the
    // owner is null.
    into_.owners.resize(into_.canvas.commands().size(), painter);
  }

 private:
  PaintRecord& into_;
  std::vector<std::pair<const RenderObject*, size_t>> open_;
};

// Every call on two canvases, the first answering what is asked.
class BothCanvases final : public Canvas {
 public:
  BothCanvases(Canvas& a, Canvas& b) : a_(a), b_(b) {}
  void save() override { a_.save(), b_.save(); }
  void saveLayer(std::optional<Rect> bounds, const Paint& paint) override { a_.saveLayer(bounds, paint), b_.saveLayer(bounds, paint); }
  void restore() override { a_.restore(), b_.restore(); }
  // Both canvases get the same saves and restores, but only the first one's count is reported.
  int getSaveCount() const override { return a_.getSaveCount(); }
  void translate(double dx, double dy) override { a_.translate(dx, dy), b_.translate(dx, dy); }
  void scale(double sx, double sy) override { a_.scale(sx, sy), b_.scale(sx, sy); }
  void rotate(double radians) override { a_.rotate(radians), b_.rotate(radians); }
  void transform(const Transform2D& t) override { a_.transform(t), b_.transform(t); }
  void clipRect(const Rect& r) override { a_.clipRect(r), b_.clipRect(r); }
  void clipRRect(const RRect& r) override { a_.clipRRect(r), b_.clipRRect(r); }
  void clipPath(const Path& p) override { a_.clipPath(p), b_.clipPath(p); }
  void drawColor(Color c, BlendMode mode) override { a_.drawColor(c, mode), b_.drawColor(c, mode); }
  void drawPaint(const Paint& p) override { a_.drawPaint(p), b_.drawPaint(p); }
  void drawLine(Offset p1, Offset p2, const Paint& paint) override { a_.drawLine(p1, p2, paint), b_.drawLine(p1, p2, paint); }
  void drawRect(const Rect& r, const Paint& paint) override { a_.drawRect(r, paint), b_.drawRect(r, paint); }
  void drawRRect(const RRect& r, const Paint& paint) override { a_.drawRRect(r, paint), b_.drawRRect(r, paint); }
  void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) override {
    a_.drawDRRect(outer, inner, paint), b_.drawDRRect(outer, inner, paint);
  }
  void drawOval(const Rect& r, const Paint& paint) override { a_.drawOval(r, paint), b_.drawOval(r, paint); }
  void drawCircle(Offset c, double radius, const Paint& paint) override {
    a_.drawCircle(c, radius, paint), b_.drawCircle(c, radius, paint);
  }
  void drawArc(const Rect& oval, double startAngle, double sweepAngle, bool useCenter, const Paint& paint) override {
    a_.drawArc(oval, startAngle, sweepAngle, useCenter, paint), b_.drawArc(oval, startAngle, sweepAngle, useCenter, paint);
  }
  void drawPath(const Path& path, const Paint& paint) override { a_.drawPath(path, paint), b_.drawPath(path, paint); }
  void drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) override {
    a_.drawParagraph(paragraph, offset), b_.drawParagraph(paragraph, offset);
  }
  void drawImageRect(const ImageRef& image, std::optional<Rect> src, const Rect& dst, const Paint& paint) override {
    a_.drawImageRect(image, src, dst, paint), b_.drawImageRect(image, src, dst, paint);
  }
  void drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) override {
    a_.drawShadow(path, color, elevation, transparentOccluder), b_.drawShadow(path, color, elevation, transparentOccluder);
  }
  void blurBackdrop(const RRect& area, double sigma) override { a_.blurBackdrop(area, sigma), b_.blurBackdrop(area, sigma); }

 private:
  Canvas& a_;
  Canvas& b_;
};

}  // namespace

// The caller owns the record. Its ranges and owners hold bare pointers into the tree, so they must
// not be followed once those render objects are gone.
std::unique_ptr<PaintRecord> PaintRecord::of(RenderObject& root, Canvas* alsoOnto) {
  auto out = std::make_unique<PaintRecord>();
  // Declared outside the scope's block, so it outlives the Scope that refers to it and can still
  // make the last claim.
  CommandOwners observer(*out);
  {
    PaintObserver::Scope scope(observer);
    if (alsoOnto) {
      // The other canvas first: what a painter asks of its canvas is the one it is drawn for.
      BothCanvases both(*alsoOnto, out->canvas);
      PaintingContext context(both);
      context.paintChild(root, {});
    } else {
      PaintingContext context(out->canvas);
      context.paintChild(root, {});
    }
  }
  // Gives an owner slot to commands drawn after the last painting ended, leaving owners as long as
  // the command list.
  observer.claim();
  return out;
}

// Leaves the stored calls untouched, so the same picture can be replayed several times.
void CanvasCalls::replay(Canvas& onto) const {
  for (const auto& call : calls_) call(onto);
}
void CanvasCalls::save() {
  ++saveCount_;
  calls_.emplace_back([](Canvas& c) { c.save(); });
}
void CanvasCalls::saveLayer(std::optional<Rect> bounds, const Paint& paint) {
  ++saveCount_;
  // This closure and those below capture by value: the arguments arrive by reference and may be
  // gone by the time of the replay.
  calls_.emplace_back([bounds, paint](Canvas& c) { c.saveLayer(bounds, paint); });
}
void CanvasCalls::restore() {
  // The count starts at 1 and never drops below it, as on a canvas with nothing saved. The surplus
  // restore is still stored and replayed.
  if (saveCount_ > 1) --saveCount_;
  calls_.emplace_back([](Canvas& c) { c.restore(); });
}
void CanvasCalls::translate(double dx, double dy) {
  calls_.emplace_back([dx, dy](Canvas& c) { c.translate(dx, dy); });
}
void CanvasCalls::scale(double sx, double sy) {
  calls_.emplace_back([sx, sy](Canvas& c) { c.scale(sx, sy); });
}
void CanvasCalls::rotate(double radians) {
  calls_.emplace_back([radians](Canvas& c) { c.rotate(radians); });
}
void CanvasCalls::transform(const Transform2D& t) {
  calls_.emplace_back([t](Canvas& c) { c.transform(t); });
}
void CanvasCalls::clipRect(const Rect& r) {
  calls_.emplace_back([r](Canvas& c) { c.clipRect(r); });
}
void CanvasCalls::clipRRect(const RRect& r) {
  calls_.emplace_back([r](Canvas& c) { c.clipRRect(r); });
}
void CanvasCalls::clipPath(const Path& p) {
  calls_.emplace_back([p](Canvas& c) { c.clipPath(p); });
}
void CanvasCalls::drawColor(Color color, BlendMode mode) {
  calls_.emplace_back([color, mode](Canvas& c) { c.drawColor(color, mode); });
}
void CanvasCalls::drawPaint(const Paint& p) {
  calls_.emplace_back([p](Canvas& c) { c.drawPaint(p); });
}
void CanvasCalls::drawLine(Offset p1, Offset p2, const Paint& paint) {
  calls_.emplace_back([p1, p2, paint](Canvas& c) { c.drawLine(p1, p2, paint); });
}
void CanvasCalls::drawRect(const Rect& r, const Paint& paint) {
  calls_.emplace_back([r, paint](Canvas& c) { c.drawRect(r, paint); });
}
void CanvasCalls::drawRRect(const RRect& r, const Paint& paint) {
  calls_.emplace_back([r, paint](Canvas& c) { c.drawRRect(r, paint); });
}
void CanvasCalls::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  calls_.emplace_back([outer, inner, paint](Canvas& c) { c.drawDRRect(outer, inner, paint); });
}
void CanvasCalls::drawOval(const Rect& r, const Paint& paint) {
  calls_.emplace_back([r, paint](Canvas& c) { c.drawOval(r, paint); });
}
void CanvasCalls::drawCircle(Offset centre, double radius, const Paint& paint) {
  calls_.emplace_back([centre, radius, paint](Canvas& c) { c.drawCircle(centre, radius, paint); });
}
void CanvasCalls::drawArc(const Rect& oval, double startAngle, double sweepAngle, bool useCenter, const Paint& paint) {
  // [=] copies the objects that the reference parameters name, not the references.
  calls_.emplace_back([=](Canvas& c) { c.drawArc(oval, startAngle, sweepAngle, useCenter, paint); });
}
void CanvasCalls::drawPath(const Path& path, const Paint& paint) {
  calls_.emplace_back([path, paint](Canvas& c) { c.drawPath(path, paint); });
}
void CanvasCalls::drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) {
  // The copied shared_ptr keeps the paragraph alive until this recording is destroyed.
  calls_.emplace_back([paragraph, offset](Canvas& c) { c.drawParagraph(paragraph, offset); });
}
void CanvasCalls::drawImageRect(const ImageRef& image, std::optional<Rect> src, const Rect& dst, const Paint& paint) {
  calls_.emplace_back([image, src, dst, paint](Canvas& c) { c.drawImageRect(image, src, dst, paint); });
}
void CanvasCalls::drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) {
  calls_.emplace_back([=](Canvas& c) { c.drawShadow(path, color, elevation, transparentOccluder); });
}
void CanvasCalls::blurBackdrop(const RRect& area, double sigma) {
  calls_.emplace_back([area, sigma](Canvas& c) { c.blurBackdrop(area, sigma); });
}

std::optional<std::pair<size_t, size_t>> PaintRecord::rangeOf(const RenderObject& o) const {
  auto it = ranges.find(&o);
  if (it == ranges.end()) return std::nullopt;
  return it->second;
}

// `k` must be below commands().size(). A command without an owner is put down to the root.
std::string PaintRecord::madeBy(size_t k) const {
  const RenderObject* owner = k < owners.size() ? owners[k] : nullptr;
  const DrawCommand& c = commands()[k];
  std::string what = owner ? owner->typeName() : std::string("the root");
  if (c.op == DrawOp::paragraph) what += " '" + c.text + "'";
  if (c.op == DrawOp::image && !c.image.asset.empty()) what += " " + c.image.asset;
  return what + " (" + drawOpName(c.op) + ")";
}

std::optional<Rect> paintedArea(const DrawCommand& c) {
  if (c.opacity <= 0) return std::nullopt;
  // A shader supplies its own colours, so a transparent paint colour counts as clear only without
  // one.
  const bool clear = c.paint.color.alpha() == 0 && !c.paint.shader;
  // Half of a stroke falls outside the outline: a width of 4 adds 2 on each side. Widths under 1
  // count as 1, so a hairline still adds 0.5.
  const double stroke = c.paint.style == PaintingStyle::stroke ? std::max(c.paint.strokeWidth, 1.0) / 2 : 0;
  Rect r;
  switch (c.op) {
    case DrawOp::color:
    case DrawOp::paint:
      // These fill the whole clip, so without one there is no finite area to give. The clip is
      // returned as it stands, without the matrix, being in view coordinates already.
      if (clear || !c.clip) return std::nullopt;
      return *c.clip;
    case DrawOp::line:
      // The end points may come in either order, hence the min and max. A line is widened whatever
      // the paint's style, and this also gives a level or upright line an area.
      r = Rect::fromLTRB(std::min(c.p1.dx, c.p2.dx), std::min(c.p1.dy, c.p2.dy), std::max(c.p1.dx, c.p2.dx),
                         std::max(c.p1.dy, c.p2.dy))
              .inflate(std::max(c.paint.strokeWidth, 1.0) / 2);
      break;
    case DrawOp::rect:
    case DrawOp::oval:
    case DrawOp::arc:
      r = c.rect.inflate(stroke);
      break;
    case DrawOp::rrect:
    case DrawOp::drrect:
      r = c.rrect.rect.inflate(stroke);
      break;
    case DrawOp::circle:
      r = Rect::fromCircle(c.p1, c.radius + stroke);
      break;
    case DrawOp::path:
      r = c.path.getBounds().inflate(stroke);
      break;
    case DrawOp::shadow:
      r = c.path.getBounds().inflate(c.elevation);
      break;
    case DrawOp::image:
      r = c.rect;
      break;
    case DrawOp::paragraph: {
      if (!c.paragraph || c.paragraph->lines.empty()) return std::nullopt;
      std::optional<Rect> ink;
      for (const auto& line : c.paragraph->lines) {
        // Lines of no width leave no ink and must not stretch the union. A paragraph made only of
        // such lines has no area.
        if (line.width <= 0) continue;
        Rect l = Rect::fromLTWH(c.p1.dx + line.left, c.p1.dy + line.top, line.width, line.height);
        ink = ink ? ink->expandToInclude(l) : l;
      }
      if (!ink) return std::nullopt;
      r = *ink;
      break;
    }
    default:
      return std::nullopt;
  }
  // Text and images are exempt because their colours do not come from the paint's colour:
  // drawParagraph takes no paint, and an image brings its own pixels.
  if (clear && c.op != DrawOp::paragraph && c.op != DrawOp::image) return std::nullopt;
  // The shape was measured, stroke included, in the command's own coordinates; the matrix brings
  // it to the view, where the clip is.
  r = c.matrix.apply(r);
  if (c.clip) {
    // Tested first, so that intersect only sees rectangles that do meet.
    if (!r.overlaps(*c.clip)) return std::nullopt;
    r = r.intersect(*c.clip);
  }
  return r;
}

// Errs towards false: a shader, colour filter, blur, stroke or any translucency rules a command
// out, and so does an opaque circle, oval or path. With an opaque colour, srcOver and src both
// replace what lies beneath.
bool hidesWhatIsUnder(const DrawCommand& c) {
  return c.opacity >= 1 && !c.paint.shader && c.paint.color.alpha() == 255 &&
         c.paint.style == PaintingStyle::fill && !c.paint.colorFilter && c.paint.maskBlurSigma <= 0 &&
         (c.paint.blendMode == BlendMode::srcOver || c.paint.blendMode == BlendMode::src) &&
         (c.op == DrawOp::color || c.op == DrawOp::paint || c.op == DrawOp::rect || c.op == DrawOp::rrect);
}

Rect surelyCovered(const DrawCommand& c, const Rect& area) {
  if (c.op != DrawOp::rrect) return area;
  const auto& b = c.rrect.radii;
  // Every side is drawn in by the largest radius of any corner. A 100x40 area with a largest
  // radius of 8 leaves 84x24 in the middle; this gives up some covered edge in order never to
  // claim a rounded corner.
  const double corner = std::max({b.topLeft.x, b.topLeft.y, b.topRight.x, b.topRight.y, b.bottomLeft.x,
                                  b.bottomLeft.y, b.bottomRight.x, b.bottomRight.y});
  return area.deflate(corner);
}

SeenPart visiblePart(const RenderObject& ro, Rect global) {
  SeenPart out{global};
  const RenderObject* child = &ro;
  // `child` trails one step behind `a`, because an ancestor is asked for its clip with regard to
  // the child through which the walk came up.
  for (const RenderObject* a = ro.parent(); a; child = a, a = a->parent()) {
    if (a->typeName().find("Viewport") != std::string::npos) out.scrolls = true;
    if (auto clip = a->describeApproximatePaintClip(*child)) {
      // The clip is in the ancestor's coordinates; it is taken to the root's, which `global` must
      // share.
      Rect g = a->getTransformTo(nullptr).apply(*clip);
      // A box wholly clipped away becomes an empty rectangle at its own corner. The walk goes on,
      // since a viewport further up must still set `scrolls`.
      out.rect = out.rect.overlaps(g) ? out.rect.intersect(g) : Rect::fromLTWH(out.rect.left, out.rect.top, 0, 0);
    }
  }
  return out;
}

std::string describeRect(const Rect& r) {
  char buf[96];
  // snprintf cuts text that would not fit in the buffer and still ends it with a null.
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f, %.1f)", r.left, r.top, r.right, r.bottom);
  return buf;
}

}  // namespace ui
