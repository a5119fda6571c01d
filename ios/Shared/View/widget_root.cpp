/*
 * Builds and paints the frame around a widget's content. widgetRoot wraps the content in margins,
 * alignment, text direction and environment, with a root render box inside that clips to the
 * family's outline and applies the rendering mode. A containerBackground anywhere below registers
 * itself with that root box during layout, and the root paints it across the whole widget before
 * the content, in full colour only. Layout therefore has to run before paint, and the root has to
 * know its own size before it lays out its child. renderWidget sends the same tree through the
 * raster renderer, and renderWidgetPng encodes the result.
 */
#include "ios/Shared/View/widget_root.h"

#include <algorithm>
#include <vector>

#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ui/raster/renderer.h"
#include "ui/widgets/basic.h"

namespace ios::view {

namespace {

class RenderContainerBackground;

// The root box: as large as the view; paints the registered container backgrounds over the
// whole widget, then the content, in the rendering mode.
class RenderWidgetRoot final : public ui::RenderProxyBox {
 public:
  // What painting depends on besides size. The defaulted comparison lets setConfig skip a repaint,
  // so a new field that affects painting belongs here.
  struct Config {
    WidgetRenderingMode mode = WidgetRenderingMode::fullColor;
    ui::Color accent;
    bool dimmed = false;
    WidgetFamily family = WidgetFamily::systemMedium;
    bool operator==(const Config&) const = default;
  };
  explicit RenderWidgetRoot(Config c) : config_(c) {}
  ~RenderWidgetRoot() override;
  // Asks for a repaint and no layout, which holds as long as performLayout reads nothing from the
  // config.
  void setConfig(Config c) {
    if (c == config_) return;
    config_ = c;
    markNeedsPaint();
  }
  // Runs on each layout of a background, so a box already in the list is not added twice. The
  // list's order is the paint order: the first registered lies lowest.
  void add(RenderContainerBackground* b) {
    if (std::find(backgrounds_.begin(), backgrounds_.end(), b) == backgrounds_.end()) backgrounds_.push_back(b);
  }
  void remove(RenderContainerBackground* b) { std::erase(backgrounds_, b); }

  void paint(ui::PaintingContext& context, ui::Offset offset) override;

 protected:
  // The size is set before the child is laid out because backgrounds further down read it during
  // that layout. The child gets tight constraints and so fills the root exactly. The incoming
  // constraints need to be bounded, as the root takes the biggest size they allow.
  void performLayout() override {
    setSize(constraints().biggest());
    if (child_) {
      child_->layout(ui::BoxConstraints::tight(size()), true);
      child_->parentData().offset = {};
    }
  }

 private:
  void paintContent(ui::PaintingContext& context, ui::Offset offset);
  Config config_;
  // Not owned. A background takes itself out in its destructor.
  std::vector<RenderContainerBackground*> backgrounds_;
};

// Children: the background, then the content. The content decides the size; the background
// is laid out at the root's size and painted by the root.
class RenderContainerBackground final : public ui::ContainerRenderBox {
 public:
  // The root is touched only while its liveness token has not expired, since either of the two may
  // be destroyed first.
  ~RenderContainerBackground() override {
    if (registered_ && !registeredAlive_.expired()) registered_->remove(this);
  }
  // Asked at paint time, because a box that registered earlier may since have been moved out from
  // under this root.
  bool isUnder(const RenderWidgetRoot* r) const { return root() == r; }
  void paintBackground(ui::PaintingContext& context, ui::Offset rootOffset) {
    if (children_.size() == 2) context.paintChild(*children_[0], rootOffset);
  }
  // Under a root the background is left out here: the root has painted it already, or leaves it
  // out in the vibrant and accented modes. Without a root it is painted here, behind the content
  // and at the content's size.
  void paint(ui::PaintingContext& context, ui::Offset offset) override {
    if (children_.size() != 2) return;
    if (!root()) context.paintChild(*children_[0], offset);
    context.paintChild(*children_[1], offset + children_[1]->parentData().offset);
  }
  // Hits go to the content alone, so a background reaching past it takes no touches.
  bool hitTestChildren(ui::HitTestResult& result, ui::Offset position) override {
    if (children_.size() != 2) return false;
    auto* content = children_[1];
    return result.addWithPaintOffset(content->parentData().offset, position,
                                     [content](ui::HitTestResult& r, ui::Offset p) { return content->hitTest(r, p); });
  }
  void visitChildrenForSemantics(const std::function<void(ui::RenderObject&)>& visitor) override {
    if (children_.size() == 2) visitor(*children_[1]);
  }

 protected:
  // The content goes first because its size becomes this box's size. The background then gets the
  // root's size, or this box's own where there is no root. Without exactly two children the box
  // shrinks to the smallest size allowed and paints nothing.
  void performLayout() override {
    const auto& c = constraints();
    if (children_.size() != 2) {
      setSize(c.smallest());
      return;
    }
    children_[1]->layout(c, true);
    children_[1]->parentData().offset = {};
    setSize(children_[1]->size());
    ui::Size full = size();
    if (auto* r = root()) {
      r->add(this);
      registered_ = r;
      registeredAlive_ = r->liveness();
      full = r->size();
    }
    children_[0]->layout(ui::BoxConstraints::tight(full), true);
  }

 private:
  // Finds the nearest root by walking up the parents, afresh on each call, so the answer follows
  // the tree as it changes.
  RenderWidgetRoot* root() const {
    for (auto* p = parent(); p; p = p->parent()) {
      if (auto* r = dynamic_cast<RenderWidgetRoot*>(p)) return r;
    }
    return nullptr;
  }
  RenderWidgetRoot* registered_ = nullptr;
  // Expires with the root, and guards the raw pointer above.
  std::weak_ptr<void> registeredAlive_;
};

RenderWidgetRoot::~RenderWidgetRoot() = default;

// When dimmed, the content is drawn into one layer that is blended at 60 % opacity, so overlapping
// pieces fade together instead of showing through each other. The restore has to stay under the
// same condition as the saveLayer.
void RenderWidgetRoot::paintContent(ui::PaintingContext& context, ui::Offset offset) {
  if (!child_) return;
  if (config_.dimmed) {
    ui::Paint p;
    p.color = ui::Colors::black.withOpacity(0.6);
    context.canvas.saveLayer(std::nullopt, p);
  }
  context.paintChild(*child_, offset);
  if (config_.dimmed) context.canvas.restore();
}

// The outer save and restore keep the clip from leaking to whatever is painted next. The inline
// family is not clipped.
void RenderWidgetRoot::paint(ui::PaintingContext& context, ui::Offset offset) {
  auto& canvas = context.canvas;
  const ui::Rect box = ui::Rect::fromOffsetSize(offset, size());
  canvas.save();
  if (config_.family != WidgetFamily::accessoryInline) canvas.clipPath(widgetShape(config_.family)(box));
  switch (config_.mode) {
    case WidgetRenderingMode::fullColor:
      for (auto* b : backgrounds_) {
        if (b->isUnder(this)) b->paintBackground(context, offset);
      }
      paintContent(context, offset);
      break;
    // The content is collected in a layer and the colour filter is applied to it as a whole on
    // restore.
    case WidgetRenderingMode::vibrant: {
      ui::Paint p;
      p.colorFilter = groupFilter(PaintGroup::primary, config_.mode, config_.accent);
      canvas.saveLayer(std::nullopt, p);
      paintContent(context, offset);
      canvas.restore();
      break;
    }
    // The content is painted once per group, each time through a canvas for that group and into a
    // layer with that group's filter. The first pass also records which groups the content uses,
    // so later ones without any content are skipped: with two groups and content in the first
    // alone, it is painted once. As painting may repeat within a frame, it must not change state.
    case WidgetRenderingMode::accented: {
      if (!isAccessory(config_.family)) canvas.drawRect(box, ui::Paint::fill(accentedBackdrop(config_.accent)));
      bool first = true;
      GroupFilterCanvas* survey = nullptr;
      // Declared outside the loop because the later rounds still ask it, through the survey
      // pointer, which groups were used.
      std::optional<GroupFilterCanvas> firstPass;
      for (const auto group : groupsOf(config_.mode)) {
        if (!first && survey && !survey->used(group)) continue;
        ui::Paint p;
        p.colorFilter = groupFilter(group, config_.mode, config_.accent);
        canvas.saveLayer(std::nullopt, p);
        if (first) {
          firstPass.emplace(canvas, group);
          survey = &*firstPass;
          ui::PaintingContext pc(*survey);
          paintContent(pc, offset);
        } else {
          GroupFilterCanvas filtered(canvas, group);
          ui::PaintingContext pc(filtered);
          paintContent(pc, offset);
        }
        canvas.restore();
        first = false;
      }
      break;
    }
  }
  canvas.restore();
}

class WidgetRootBox final : public ui::SingleChildRenderObjectWidget {
 public:
  WidgetRootBox(RenderWidgetRoot::Config c, ui::WidgetPtr child) : SingleChildRenderObjectWidget(std::move(child)), config(c) {}
  RenderWidgetRoot::Config config;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    return std::make_unique<RenderWidgetRoot>(config);
  }
  // The cast relies on createRenderObject above making this very type.
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override {
    static_cast<RenderWidgetRoot&>(ro).setConfig(config);
  }
};

// The order of the two children is a contract with the render box, which takes the first as
// background and the second as content.
class ContainerBackgroundBox final : public ui::MultiChildRenderObjectWidget {
 public:
  ContainerBackgroundBox(ui::WidgetPtr background, ui::WidgetPtr content)
      : MultiChildRenderObjectWidget({std::move(background), std::move(content)}) {}
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    return std::make_unique<RenderContainerBackground>();
  }
};

class ContainerBackground final : public ui::StatelessWidget {
 public:
  ContainerBackground(ui::WidgetPtr background, ui::WidgetPtr content)
      : background(std::move(background)), content(std::move(content)) {}
  ui::WidgetPtr background, content;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // Where the environment shows no container backgrounds, the background widget is dropped
    // before any render box is made for it.
    if (!Environment::of(context).showsWidgetContainerBackground()) return content;
    return ContainerBackgroundBox(background, content);
  }
};

class AccessoryBackground final : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    const auto& env = Environment::of(context);
    const ui::Color fill = ui::Colors::white.withOpacity(0.18);
    const Shape shape = env.family == WidgetFamily::accessoryCircular ? circle() : roundedRectangle(10);
    return ShapeView({.shape = shape, .fill = fill});
  }
};

}  // namespace

ui::WidgetPtr containerBackground(ui::WidgetPtr background, ui::WidgetPtr content) {
  return ContainerBackground(std::move(background), std::move(content));
}

ui::WidgetPtr accessoryWidgetBackground() { return AccessoryBackground(); }

// Families not named here get the 22-point corners of the home screen.
Shape widgetShape(WidgetFamily family) {
  switch (family) {
    case WidgetFamily::accessoryCircular: return circle();
    case WidgetFamily::accessoryRectangular: return roundedRectangle(12);
    case WidgetFamily::accessoryInline: return rectangle();
    default: return roundedRectangle(22);
  }
}

// Each channel moves 18 % of the way from the dark base to the accent: a white accent gives about
// (63, 66, 71).
ui::Color accentedBackdrop(ui::Color accent) {
  // The tint darkened into a glass of its own colour, as a tinted home screen shows widgets.
  return ui::Color::lerp(ui::Color(0xFF15181F), accent, 0.18);
}

// Works on a copy of the environment. Direction, alignment, config and margins are all taken from
// that copy before the last line moves it away, so anything new that reads it belongs above that
// line.
ui::WidgetPtr widgetRoot(ui::WidgetPtr content, const ViewEnvironment& env) {
  ViewEnvironment e = env;
  // An inline widget is one line of the system's own font.
  if (e.family == WidgetFamily::accessoryInline) {
    // The limit overrides what the caller set, whereas the font is a fallback for when none was
    // given.
    e.lineLimit = 1;
    if (!e.font) e.font = Font::system(15, ui::FontWeight::w600);
  }
  const auto direction = e.isRightToLeft() ? ui::TextDirection::rtl : ui::TextDirection::ltr;
  const auto alignment = e.family == WidgetFamily::accessoryInline ? ui::AlignmentGeometry(ui::AlignmentDirectional::centerStart())
                                                                   : ui::AlignmentGeometry(ui::Alignment::center());
  RenderWidgetRoot::Config config{e.renderingMode, e.accentColor, e.isLuminanceReduced, e.family};
  ui::WidgetPtr body = ui::Padding({.padding = e.contentMargins(),
                                    .child = ui::Align({.alignment = alignment, .child = std::move(content)})});
  return Environment(std::move(e), ui::Directionality({.textDirection = direction, .child = WidgetRootBox(config, std::move(body))}));
}

// The picture measures the display size times the scale, so 100 by 50 points at scale 3 is 300 by
// 150 pixels. The view's own padding is zero because widgetRoot already adds the margins, and the
// time is the environment's, not the clock's.
ui::raster::RasterImage renderWidget(ui::WidgetPtr content, const WidgetRenderOptions& options) {
  const auto& env = options.environment;
  ui::raster::RenderOptions o;
  o.view.size = {env.displaySize.width, env.displaySize.height};
  o.view.devicePixelRatio = options.scale;
  o.view.padding = {};
  o.at = env.now;
  if (isAccessory(env.family)) o.background = kLockScreenWallpaper;
  return ui::raster::renderToImage(widgetRoot(std::move(content), env), o);
}

std::string renderWidgetPng(ui::WidgetPtr content, const WidgetRenderOptions& options) {
  return renderWidget(std::move(content), options).encodePng();
}

}  // namespace ios::view
