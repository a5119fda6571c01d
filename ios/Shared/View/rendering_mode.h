#pragma once
// How a widget is drawn in the system's rendering modes. In full colour everything is drawn
// as it is. In the accented mode (a tinted home screen) the content falls into groups that
// the system colours apart: the primary group in white, the accented group (marked
// `Accentable`) in the accent tint, desaturated images by their luminance in either, and
// full-colour images as they are; in the vibrant mode (the lock screen) everything is white by
// its luminance. The widget's root paints its content once per group through a
// `GroupFilterCanvas`, which lets through only the drawing of the group being painted, and
// composites each pass with the group's filter.

#include <optional>
#include <vector>

#include "ios/Shared/View/environment.h"
#include "ui/painting/canvas.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/framework.h"

namespace ios::view {

enum class PaintGroup { primary, accent, primaryDesaturated, accentDesaturated, fullColor };

// How an image takes part in the accented mode: in the group around it, by its luminance in
// the primary or the accented group, or in full colour.
enum class AccentedRenderingMode { inherited, desaturated, accentedDesaturated, fullColor };

// Forwards everything to `target`, but draws only while the current group is the one being
// painted, or always without one (saves, layers, transforms and clips always pass, so the
// stack stays the same). It notes which groups had something to draw.
class GroupFilterCanvas final : public ui::Canvas {
 public:
  GroupFilterCanvas(ui::Canvas& target, std::optional<PaintGroup> painted) : target_(target), painted_(painted) {}
  bool used(PaintGroup g) const { return (used_ >> int(g)) & 1u; }
  PaintGroup current() const { return stack_.back(); }
  void pushGroup(PaintGroup g) { stack_.push_back(g); }
  void popGroup() {
    if (stack_.size() > 1) stack_.pop_back();
  }

  void save() override { target_.save(); }
  void saveLayer(std::optional<ui::Rect> bounds, const ui::Paint& paint) override { target_.saveLayer(bounds, paint); }
  void restore() override { target_.restore(); }
  int getSaveCount() const override { return target_.getSaveCount(); }
  void translate(double dx, double dy) override { target_.translate(dx, dy); }
  void scale(double sx, double sy) override { target_.scale(sx, sy); }
  void rotate(double r) override { target_.rotate(r); }
  void transform(const ui::Transform2D& t) override { target_.transform(t); }
  void clipRect(const ui::Rect& r) override { target_.clipRect(r); }
  void clipRRect(const ui::RRect& r) override { target_.clipRRect(r); }
  void clipPath(const ui::Path& p) override { target_.clipPath(p); }
  void drawColor(ui::Color c, ui::BlendMode m) override { if (on()) target_.drawColor(c, m); }
  void drawPaint(const ui::Paint& p) override { if (on()) target_.drawPaint(p); }
  void drawLine(ui::Offset a, ui::Offset b, const ui::Paint& p) override { if (on()) target_.drawLine(a, b, p); }
  void drawRect(const ui::Rect& r, const ui::Paint& p) override { if (on()) target_.drawRect(r, p); }
  void drawRRect(const ui::RRect& r, const ui::Paint& p) override { if (on()) target_.drawRRect(r, p); }
  void drawDRRect(const ui::RRect& o, const ui::RRect& i, const ui::Paint& p) override { if (on()) target_.drawDRRect(o, i, p); }
  void drawOval(const ui::Rect& r, const ui::Paint& p) override { if (on()) target_.drawOval(r, p); }
  void drawCircle(ui::Offset c, double r, const ui::Paint& p) override { if (on()) target_.drawCircle(c, r, p); }
  void drawArc(const ui::Rect& o, double s, double w, bool u, const ui::Paint& p) override {
    if (on()) target_.drawArc(o, s, w, u, p);
  }
  void drawPath(const ui::Path& path, const ui::Paint& p) override { if (on()) target_.drawPath(path, p); }
  void drawParagraph(const std::shared_ptr<const ui::Paragraph>& para, ui::Offset o) override {
    if (on()) target_.drawParagraph(para, o);
  }
  void drawImageRect(const ui::ImageRef& i, std::optional<ui::Rect> s, const ui::Rect& d, const ui::Paint& p) override {
    if (on()) target_.drawImageRect(i, s, d, p);
  }
  void drawShadow(const ui::Path& path, ui::Color c, double e, bool t) override { if (on()) target_.drawShadow(path, c, e, t); }
  void blurBackdrop(const ui::RRect& area, double sigma) override { if (on()) target_.blurBackdrop(area, sigma); }

 private:
  bool on() {
    used_ |= 1u << int(stack_.back());
    return !painted_ || stack_.back() == *painted_;
  }
  ui::Canvas& target_;
  std::optional<PaintGroup> painted_;
  unsigned used_ = 0;
  std::vector<PaintGroup> stack_{PaintGroup::primary};
};

// The group a subtree's drawing belongs to while it is painted (no effect outside the
// accented and vibrant passes).
class GroupScope {
 public:
  GroupScope(ui::Canvas& canvas, PaintGroup group);
  ~GroupScope();
  GroupScope(const GroupScope&) = delete;
  GroupScope& operator=(const GroupScope&) = delete;
  // The group an image of this mode falls in, within the group being painted.
  static PaintGroup forImage(ui::Canvas& canvas, AccentedRenderingMode mode);

 private:
  GroupFilterCanvas* canvas_;
};

// The filter a pass of a group is composited with.
ui::ColorFilter groupFilter(PaintGroup group, WidgetRenderingMode mode, ui::Color accent);
// The groups a mode paints, in order (full colour: none, the content is painted as it is).
std::vector<PaintGroup> groupsOf(WidgetRenderingMode mode);

// Marks a subtree as the widget's accented content (the platform's accentable flag).
class Accentable : public ui::SingleChildRenderObjectWidget {
 public:
  explicit Accentable(ui::WidgetPtr child, bool accentable = true, ui::Key key = {})
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), accentable(accentable) {}
  bool accentable;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

}  // namespace ios::view
