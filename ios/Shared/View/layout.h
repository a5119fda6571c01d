#pragma once
// The extensions' layout in the platform's own terms over the kit's render boxes: a parent
// proposes a size (the box's loose constraints; an unbounded side asks for the ideal size),
// the child chooses its own, the parent places it. Stacks share their length out as the
// platform's do (higher layout priority first, then the least flexible child first), frames
// fix or bound a size and align their child, spacers take what is left, overlays and
// backgrounds take their base's size, offsets move the drawing without moving the layout
// (towards the trailing side, so they mirror right to left).
//
//   HStack({.spacing = 3, .children = {Text(...), Spacer(), LayoutPriority(1, Text(...))}})
//   Frame({.width = 50, .height = 16.5, .child = image})
//   FlexFrame({.maxWidth = kInfinity, .alignment = Alignment::leading(), .child = row})

#include <functional>
#include <optional>

#include "ui/foundation/geometry.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/framework.h"

namespace ios::view {

inline constexpr double kInfinity = ui::kInfinity;
// The space the system puts between two neighbouring views (none next to a spacer).
inline constexpr double kDefaultSpacing = 8;

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, firstTextBaseline, lastTextBaseline };

struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;
  static constexpr Alignment center() { return {}; }
  static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
  static constexpr Alignment trailing() { return {HorizontalAlignment::trailing, VerticalAlignment::center}; }
  static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
  static constexpr Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
  static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
  static constexpr Alignment topTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::top}; }
  static constexpr Alignment bottomLeading() { return {HorizontalAlignment::leading, VerticalAlignment::bottom}; }
  static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::bottom}; }
  constexpr bool operator==(const Alignment&) const = default;
  // The kit's directional alignment (baselines count as the centre).
  ui::AlignmentGeometry geometry() const;
};

enum class ContentMode { fit, fill };

// Where the first (or last) line of text below a render box sits, from its top: the
// baseline of the first paragraph met, else the box's bottom.
double firstBaseline(ui::RenderObject& box);
double lastBaseline(ui::RenderObject& box);

// Views in a row or a column. Without a spacing, neighbours get kDefaultSpacing (none beside
// a spacer).
class HStack : public ui::MultiChildRenderObjectWidget {
 public:
  struct Args {
    VerticalAlignment alignment = VerticalAlignment::center;
    std::optional<double> spacing{};
    ui::WidgetList children{};
    ui::Key key{};
  };
  explicit HStack(Args a);
  VerticalAlignment alignment;
  std::optional<double> spacing;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

class VStack : public ui::MultiChildRenderObjectWidget {
 public:
  struct Args {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<double> spacing{};
    ui::WidgetList children{};
    ui::Key key{};
  };
  explicit VStack(Args a);
  HorizontalAlignment alignment;
  std::optional<double> spacing;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

// Views on top of each other, each offered the whole proposal, aligned; the stack is as large
// as its largest child.
class ZStack : public ui::StatelessWidget {
 public:
  struct Args {
    Alignment alignment = Alignment::center();
    ui::WidgetList children{};
    ui::Key key{};
  };
  explicit ZStack(Args a) : StatelessWidget(std::move(a.key)), alignment(a.alignment), children(std::move(a.children)) {}
  Alignment alignment;
  ui::WidgetList children;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Takes the stack's free length, at least `minLength` (kDefaultSpacing when unset); outside
// a stack, the whole proposal.
class Spacer : public ui::LeafRenderObjectWidget {
 public:
  explicit Spacer(std::optional<double> minLength = {}, ui::Key key = {}) : LeafRenderObjectWidget(std::move(key)), minLength(minLength) {}
  std::optional<double> minLength;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

// A stack serves children of a higher priority first (0 by default).
class LayoutPriority : public ui::SingleChildRenderObjectWidget {
 public:
  LayoutPriority(double priority, ui::WidgetPtr child, ui::Key key = {})
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), priority(priority) {}
  double priority;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

// A fixed frame: the child is offered the frame's size (the proposal where one is unset) and
// aligned in it; the frame takes that size whatever the child chose.
class Frame : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::optional<double> width{}, height{};
    Alignment alignment = Alignment::center();
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit Frame(Args a);
  std::optional<double> width, height;
  Alignment alignment;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

// A flexible frame: the proposal clamped to the bounds is offered to the child; the frame's
// size is the child's within the bounds, growing to the (clamped) proposal on a side with a
// maximum (kInfinity: all of it) and to the minimum on a side with one.
class FlexFrame : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::optional<double> minWidth{}, maxWidth{}, minHeight{}, maxHeight{};
    Alignment alignment = Alignment::center();
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit FlexFrame(Args a);
  std::optional<double> minWidth, maxWidth, minHeight, maxHeight;
  Alignment alignment;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

// The child offered a size of this width-to-height ratio (the child's own ideal ratio when
// unset) that fits in the proposal, or fills it (and overflows).
class AspectRatio : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    std::optional<double> ratio{};
    ContentMode contentMode = ContentMode::fit;
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit AspectRatio(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), ratio(a.ratio), contentMode(a.contentMode) {}
  std::optional<double> ratio;
  ContentMode contentMode;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

// The child at its ideal size on the chosen sides, whatever the proposal.
class FixedSize : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    bool horizontal = true, vertical = true;
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit FixedSize(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), horizontal(a.horizontal), vertical(a.vertical) {}
  bool horizontal, vertical;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override;
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override;
};

// Insets on the leading, top, trailing and bottom sides.
struct Insets {
  double leading = 0, top = 0, trailing = 0, bottom = 0;
  static constexpr Insets all(double v) { return {v, v, v, v}; }
  static constexpr Insets horizontal(double v) { return {v, 0, v, 0}; }
  static constexpr Insets vertical(double v) { return {0, v, 0, v}; }
  static constexpr Insets symmetric(double h, double v) { return {h, v, h, v}; }
};
ui::WidgetPtr padding(Insets insets, ui::WidgetPtr child);

// The drawing moved by (x, y): x towards the trailing side, y down; the layout stays.
ui::WidgetPtr offset(double x, double y, ui::WidgetPtr child);

// `layer` over (or under) `base`, offered the base's size and aligned in it.
ui::WidgetPtr overlay(ui::WidgetPtr base, ui::WidgetPtr layer, Alignment alignment = Alignment::center());
ui::WidgetPtr background(ui::WidgetPtr base, ui::WidgetPtr layer, Alignment alignment = Alignment::center());

// Builds its content for the size proposed to it, and takes that size.
ui::WidgetPtr geometryReader(std::function<ui::WidgetPtr(ui::BuildContext&, ui::Size)> builder);

namespace detail {
// The render boxes of the layer (exposed for the style kit's layouts and for tests).
class RenderSpacer;
class RenderLayoutPriority;
double layoutPriorityOf(ui::RenderObject& child);
bool isSpacer(ui::RenderObject& child);
// The gap the system puts between two neighbours along a stack.
double preferredSpacing(ui::RenderObject& a, ui::RenderObject& b);
// A child's size for a proposal (an unset side unbounded).
ui::Size sizeThatFits(ui::RenderObject& child, std::optional<double> width, std::optional<double> height);
}  // namespace detail

}  // namespace ios::view
