#include "ui/rendering/paint_record.h"

#include <algorithm>
#include <cstdio>

#include "ui/painting/text_layout.h"
#include "ui/rendering/paint_observer.h"
#include "ui/rendering/render_object.h"

namespace ui {

namespace {

class CommandOwners final : public PaintObserver {
 public:
  explicit CommandOwners(PaintRecord& into) : into_(into) {}
  void willPaint(RenderObject& o) override {
    claim();
    open_.emplace_back(&o, into_.canvas.commands().size());
  }
  void didPaint(RenderObject&) override {
    claim();
    auto [o, first] = open_.back();
    open_.pop_back();
    into_.ranges.try_emplace(o, first, into_.canvas.commands().size());
  }
  // The commands drawn since the last start or end of a painting are the innermost painter's.
  void claim() {
    const RenderObject* painter = open_.empty() ? nullptr : open_.back().first;
    into_.owners.resize(into_.canvas.commands().size(), painter);
  }

 private:
  PaintRecord& into_;
  std::vector<std::pair<const RenderObject*, size_t>> open_;
};

}  // namespace

std::unique_ptr<PaintRecord> PaintRecord::of(RenderObject& root) {
  auto out = std::make_unique<PaintRecord>();
  CommandOwners observer(*out);
  {
    PaintObserver::Scope scope(observer);
    PaintingContext context(out->canvas);
    context.paintChild(root, {});
  }
  observer.claim();
  return out;
}

std::optional<std::pair<size_t, size_t>> PaintRecord::rangeOf(const RenderObject& o) const {
  auto it = ranges.find(&o);
  if (it == ranges.end()) return std::nullopt;
  return it->second;
}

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
  const bool clear = c.paint.color.alpha() == 0 && !c.paint.shader;
  const double stroke = c.paint.style == PaintingStyle::stroke ? std::max(c.paint.strokeWidth, 1.0) / 2 : 0;
  Rect r;
  switch (c.op) {
    case DrawOp::color:
    case DrawOp::paint:
      if (clear || !c.clip) return std::nullopt;
      return *c.clip;
    case DrawOp::line:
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
  if (clear && c.op != DrawOp::paragraph && c.op != DrawOp::image) return std::nullopt;
  r = c.matrix.apply(r);
  if (c.clip) {
    if (!r.overlaps(*c.clip)) return std::nullopt;
    r = r.intersect(*c.clip);
  }
  return r;
}

bool hidesWhatIsUnder(const DrawCommand& c) {
  return c.opacity >= 1 && !c.paint.shader && c.paint.color.alpha() == 255 &&
         c.paint.style == PaintingStyle::fill && !c.paint.colorFilter && c.paint.maskBlurSigma <= 0 &&
         (c.paint.blendMode == BlendMode::srcOver || c.paint.blendMode == BlendMode::src) &&
         (c.op == DrawOp::color || c.op == DrawOp::paint || c.op == DrawOp::rect || c.op == DrawOp::rrect);
}

Rect surelyCovered(const DrawCommand& c, const Rect& area) {
  if (c.op != DrawOp::rrect) return area;
  const auto& b = c.rrect.radii;
  const double corner = std::max({b.topLeft.x, b.topLeft.y, b.topRight.x, b.topRight.y, b.bottomLeft.x,
                                  b.bottomLeft.y, b.bottomRight.x, b.bottomRight.y});
  return area.deflate(corner);
}

SeenPart visiblePart(const RenderObject& ro, Rect global) {
  SeenPart out{global};
  const RenderObject* child = &ro;
  for (const RenderObject* a = ro.parent(); a; child = a, a = a->parent()) {
    if (a->typeName().find("Viewport") != std::string::npos) out.scrolls = true;
    if (auto clip = a->describeApproximatePaintClip(*child)) {
      Rect g = a->getTransformTo(nullptr).apply(*clip);
      out.rect = out.rect.overlaps(g) ? out.rect.intersect(g) : Rect::fromLTWH(out.rect.left, out.rect.top, 0, 0);
    }
  }
  return out;
}

std::string describeRect(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f, %.1f)", r.left, r.top, r.right, r.bottom);
  return buf;
}

}  // namespace ui
