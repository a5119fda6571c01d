/*
 * Draws one box's child at a point of another box, the two joined by a shared LayerLink. The
 * target enters itself in the link during layout and withdraws when it is relinked or destroyed,
 * which matters because the link holds a plain pointer. The follower works out its shift from the
 * link anew for painting, hit testing and coordinate mapping, so touches land where the child is
 * drawn.
 */
#include "ui/widgets/layer_link.h"

#include "ui/rendering/render_object.h"

namespace ui {

class RenderLinkTarget final : public RenderProxyBox {
 public:
  ~RenderLinkTarget() override { release(); }
  // The old link is left at once, but the new one gets its target only in performLayout, hence the
  // layout request.
  void setLink(LayerLinkPtr link) {
    if (link == link_) return;
    release();
    link_ = std::move(link);
    markNeedsLayout();
  }

 protected:
  void performLayout() override {
    RenderProxyBox::performLayout();
    if (link_) link_->target_ = this;
  }

 private:
  void release() {
    // Two targets can share a link for a while; the one laid out last holds it, and this check
    // keeps the other from clearing that entry.
    if (link_ && link_->target_ == this) link_->target_ = nullptr;
  }
  LayerLinkPtr link_;
};

namespace {

class RenderLinkFollower final : public RenderProxyBox {
 public:
  CompositedTransformFollower::Args args;

  // Where the child is drawn relative to this box's own place; none while unlinked.
  std::optional<Offset> shift() const {
    auto* target = args.link ? args.link->target() : nullptr;
    if (!target || !target->hasSize() || !hasSize()) return std::nullopt;
    const auto ts = target->size();
    // With plain translations, a 100x40 target at global (50, 200) with a bottom-left anchor gives
    // (50, 240). A follower box at (10, 10) with a top-left anchor sees that as (40, 230), and an
    // offset of (0, 8) makes the shift (40, 238).
    const Offset at = target->localToGlobal(args.targetAnchor.withinRect(Rect::fromLTWH(0, 0, ts.width, ts.height)));
    const Offset mine = args.followerAnchor.withinRect(Rect::fromLTWH(0, 0, size().width, size().height));
    const Offset local = globalToLocal(at);
    return Offset(local.dx - mine.dx + args.offset.dx, local.dy - mine.dy + args.offset.dy);
  }

  void paint(PaintingContext& context, Offset offset) override {
    if (!child_) return;
    const auto s = shift();
    if (!s && !args.showWhenUnlinked) return;
    const Offset d = s.value_or(Offset());
    context.paintChild(*child_, Offset(offset.dx + d.dx, offset.dy + d.dy));
  }

  // The child stands where it is drawn, outside this box's own place.
  bool hitTest(HitTestResult& result, Offset position) override {
    if (!hasSize() || !hitTestChildren(result, position)) return false;
    result.add(*this);
    return true;
  }

  bool hitTestChildren(HitTestResult& result, Offset position) override {
    if (!child_) return false;
    const auto s = shift();
    if (!s && !args.showWhenUnlinked) return false;
    const Offset d = s.value_or(Offset());
    return result.addWithPaintOffset(d, position, [this](HitTestResult& r, Offset p) { return child_->hitTest(r, p); });
  }

  void applyPaintTransform(const RenderObject& child, Transform2D& t) const override {
    RenderProxyBox::applyPaintTransform(child, t);
    // Adds the shift that paint() used, so coordinates mapped through the child agree with the
    // screen.
    if (const auto s = shift()) t = Transform2D::translation(*s) * t;
  }
};

}  // namespace

std::unique_ptr<RenderObject> CompositedTransformTarget::createRenderObject(BuildContext&) const {
  auto r = std::make_unique<RenderLinkTarget>();
  r->setLink(link);
  return r;
}

void CompositedTransformTarget::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderLinkTarget&>(ro).setLink(link);
}

std::unique_ptr<RenderObject> CompositedTransformFollower::createRenderObject(BuildContext&) const {
  auto r = std::make_unique<RenderLinkFollower>();
  r->args = args;
  // The render object needs the settings only, so it keeps no reference to the child widget.
  r->args.child = nullptr;
  return r;
}

void CompositedTransformFollower::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderLinkFollower&>(ro);
  r.args = args;
  r.args.child = nullptr;
  // Repainting is enough: these settings move the drawn child and change no size.
  r.markNeedsPaint();
}

}  // namespace ui
