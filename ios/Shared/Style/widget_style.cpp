/*
 * Supplies the widgets' shared look: named colours resolved per colour scheme, gradients, the
 * tinted hilal image, a capsule, a progress bar, equal-slot rows and columns, and conditional
 * mirroring. Colour requests by name end in one lookup that tries the program's own colours before
 * the built-in catalogue. Widgets take scheme, accent and rendering mode from the view environment
 * at build time, while the equal-slot widgets hand their work to a render object that measures and
 * places the children. The program colours are the only mutable state shared across calls.
 */
#include "ios/Shared/Style/widget_style.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ui/widgets/basic.h"

namespace ios {

namespace {

using view::ColorScheme;

// Our values for the catalogue (docs/assets.md): the app's navy and peach, sky blues by day.
constexpr std::array<NamedColor, 15> kColors = {{
    {"hilal", ui::Color(0xFFFBBC91), ui::Color(0xFFF6AE7E)},
    {"lighterBlue", ui::Color(0xFF3A6EA5), ui::Color(0xFF2F5F93)},
    {"darkerBlue", ui::Color(0xFF062447), ui::Color(0xFF031833)},
    {"prayerColor", ui::Color(0xFFFFF3EA), ui::Color(0xFFFFF3EA)},
    {"locationColour", ui::Color(0xFFE6EEF8), ui::Color(0xFFD9E4F2)},
    {"progressViewBG", ui::Color(0x47FFFFFF), ui::Color(0x40FFFFFF)},
    {"waveProgressBarBackground", ui::Color(0x66FFFFFF), ui::Color(0x59FFFFFF)},
    {"zandrelWidgetBackgroundDay", ui::Color(0xFFC4E1F6), ui::Color(0xFF9FC3E2)},
    {"zandrelWidgetBackgroundNight", ui::Color(0xFF0B1F3F), ui::Color(0xFF071630)},
    {"zandrelNightGradientTop", ui::Color(0xFF071735), ui::Color(0xFF050F26)},
    {"zandrelNightGradientBottom", ui::Color(0xFF1D3B6B), ui::Color(0xFF152D55)},
    {"zandrelCapsuleBackgroundDay", ui::Color(0xC7FFFFFF), ui::Color(0xB3FFFFFF)},
    {"zandrelCapsuleBackgroundNight", ui::Color(0x29FFFFFF), ui::Color(0x24FFFFFF)},
    {"sun", ui::Color(0xFFFFC85A), ui::Color(0xFFF5BC4C)},
    {"sunOuter", ui::Color(0xFFFFE2A0), ui::Color(0xFFF2D38C)},
}};

// A name found in neither table gives transparent: a misspelt colour name makes the shape
// invisible instead of raising an error.
ui::Color colorOrClear(std::string_view name, ColorScheme scheme) {
  return namedColor(name, scheme).value_or(ui::Colors::transparent);
}

}  // namespace

// The built-in catalogue only; colours registered by the program are not in this span.
std::span<const NamedColor> namedColors() { return kColors; }

namespace {
// Empty until set. A span does not own its elements, so the array handed to `setProgramColors`
// must live as long as colours are looked up.
std::span<const NamedColor> gProgramColors;
}  // namespace

// Replaces the earlier set as a whole instead of adding to it; an empty span brings back the
// catalogue alone.
void setProgramColors(std::span<const NamedColor> colors) { gProgramColors = colors; }

// The program's entries are searched first, so one with a catalogue name overrides that colour for
// both schemes. Within a table the first match wins.
std::optional<ui::Color> namedColor(std::string_view name, ColorScheme scheme) {
  for (const auto& c : gProgramColors) {
    if (c.name == name) return scheme == ColorScheme::dark ? c.dark : c.light;
  }
  for (const auto& c : kColors) {
    if (c.name == name) return scheme == ColorScheme::dark ? c.dark : c.light;
  }
  return std::nullopt;
}

ui::Color assetColor(ui::BuildContext& context, std::string_view name) {
  return colorOrClear(name, view::Environment::of(context).colorScheme);
}

SharedColors SharedColors::forScheme(ColorScheme s, ui::Color accent) {
  // The values are matched by position, not by name, so this order has to follow the declaration
  // of `SharedColors`: swapping two lines would compile and exchange two colours. White and the
  // accent are the two that do not come from the name lookup.
  return {colorOrClear("darkerBlue", s),
          colorOrClear("lighterBlue", s),
          colorOrClear("hilal", s),
          colorOrClear("prayerColor", s),
          colorOrClear("sun", s),
          colorOrClear("sunOuter", s),
          ui::Colors::white,
          accent,
          colorOrClear("zandrelCapsuleBackgroundNight", s),
          colorOrClear("zandrelCapsuleBackgroundDay", s),
          colorOrClear("zandrelWidgetBackgroundDay", s),
          colorOrClear("zandrelWidgetBackgroundNight", s)};
}

SharedColors SharedColors::of(ui::BuildContext& context) {
  const auto& env = view::Environment::of(context);
  return forScheme(env.colorScheme, env.accentColor);
}

view::LinearGradientStyle dayGradient(ColorScheme s) {
  // Only the top colour varies with the scheme; the bottom is one constant for both. The night
  // gradient looks up both ends.
  return view::LinearGradientStyle::topToBottom({colorOrClear("zandrelWidgetBackgroundDay", s), kDayGradientBottom});
}

view::LinearGradientStyle nightGradient(ColorScheme s) {
  return view::LinearGradientStyle::topToBottom(
      {colorOrClear("zandrelNightGradientTop", s), colorOrClear("zandrelNightGradientBottom", s)});
}

ui::Color tertiarySystemFill(ColorScheme scheme) {
  // The same grey in both schemes; just the leading alpha byte differs, 0x3D (61/255, about 24 %)
  // in dark and 0x1F (31/255, about 12 %) in light.
  return scheme == ColorScheme::dark ? ui::Color(0x3D767680) : ui::Color(0x1F767680);
}

ui::WidgetPtr hilalImage(std::optional<ui::Color> color) {
  // Templated rendering uses the picture as a stencil filled with one colour, so the colours
  // stored in the file do not show.
  return view::Image(SharedImages::hilalPng,
                     {.resizable = true, .renderingMode = view::ImageRenderingMode::templated, .color = color});
}

// `isDarkMode` chooses between the night and day look, and the environment's scheme then picks the
// shade of that look; the two are independent, so a night capsule can be built under a light
// scheme.
ui::WidgetPtr ZandrelCapsule::build(ui::BuildContext& context) const {
  const auto& env = view::Environment::of(context);
  const auto colors = SharedColors::of(context);
  // In the vibrant and accented modes from system version 16 on, the fill is cut to a tenth; on
  // earlier versions it keeps its full strength in every mode.
  const bool translucent = env.osVersion >= 16 && (env.renderingMode == view::WidgetRenderingMode::vibrant ||
                                                   env.renderingMode == view::WidgetRenderingMode::accented);
  const ui::Color fill = isDarkMode ? colors.nightCapsuleBackground : colors.dayCapsuleBackground;
  const ui::Color foreground = (isDarkMode ? ui::Colors::white : colors.lighterBlue).withOpacity(0.5);
  // The foreground colour wraps the content alone. The background is added outside it and brings
  // its own fill.
  ui::WidgetPtr column = view::multilineTextAlignment(
      view::TextAlignment::center, view::foregroundColor(foreground, view::VStack({.children = {content}})));
  return view::background(
      std::move(column),
      view::ShapeView({.shape = view::roundedRectangle(15),
                       .fill = fill.withOpacity(fill.opacity() * (translucent ? 0.1 : 1.0))}));
}

namespace {

// A fixed-size track with a filled part on top, rebuilt for each fraction by the builder from
// `zandrelProgressViewStyle`.
class ZandrelProgressBar final : public ui::StatelessWidget {
 public:
  ZandrelProgressBar(double length, double height, ui::Color color, std::optional<double> fraction)
      : length(length), height(height), color(color), fraction(fraction) {}
  double length, height;
  ui::Color color;
  // Null when the progress is not known; the bar is then drawn empty, as for 0.
  std::optional<double> fraction;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    using namespace view;
    const Shape shape = roundedRectangle(5);
    // Clamped so that the fill cannot outgrow the track or get a negative width. With length 120,
    // a fraction of 0.25 gives 30 and 1.4 gives 120.
    const double filled = length * std::clamp(fraction.value_or(0), 0.0, 1.0);
    // The track comes first and so lies beneath the fill, and leading alignment makes the fill
    // grow from the leading edge. Only the fill is marked accentable, which lets it stand apart
    // from the track when the system tints the widget.
    ui::WidgetPtr bar = ZStack(
        {.alignment = Alignment::leading(),
         .children = {Frame({.width = length, .height = height,
                             .child = ShapeView({.shape = shape, .fill = assetColor(context, "progressViewBG")})}),
                      Accentable(Frame({.width = filled, .height = height,
                                        .child = ShapeView({.shape = shape, .fill = color})}))}});
    // The clip is applied to the whole stack: a very narrow fill has its own rounded shape, and
    // its corners could otherwise stick out past the rounded end of the track.
    return FlexFrame({.maxWidth = kInfinity, .maxHeight = kInfinity, .child = clipShape(shape, std::move(bar))});
  }
};

// The equal slots of a row (or a column) of subviews measured at their ideal sizes.
class RenderEqualSlots final : public ui::ContainerRenderBox {
 public:
  // The axis is fixed for the object's life; only the direction can change later, through `set`.
  explicit RenderEqualSlots(ui::Axis axis, ui::TextDirection dir) : axis_(axis), dir_(dir) {}
  void set(ui::TextDirection dir) {
    // An unchanged direction returns early, so a rebuild of the widget does not force a new layout
    // by itself.
    if (dir == dir_) return;
    dir_ = dir;
    markNeedsLayout();
  }

 protected:
  // Two passes: the first measures each child without a proposal to find the common slot, the
  // second measures it again with the slot as proposal and places it by the resulting size.
  void performLayout() override {
    const size_t n = children_.size();
    if (n == 0) {
      setSize(constraints().smallest());
      return;
    }
    double slotW = 0, slotH = 0;
    for (auto* c : children_) {
      const ui::Size s = view::detail::sizeThatFits(*c, std::nullopt, std::nullopt);
      // Width and height are maximised separately and may come from different children: 40 x 20
      // and 30 x 25 make a slot of 40 x 25.
      slotW = std::max(slotW, s.width);
      slotH = std::max(slotH, s.height);
    }
    // One gap per child, the last staying 0, so the placing loops can add gaps[i] without a
    // special case at the end.
    std::vector<double> gaps(n, 0);
    double totalGaps = 0;
    for (size_t i = 0; i + 1 < n; ++i) totalGaps += gaps[i] = view::detail::preferredSpacing(*children_[i], *children_[i + 1]);
    const bool row = axis_ == ui::Axis::horizontal;
    // Three children in a row with 40-wide slots and gaps of 8 need 3 * 40 + 16 = 136.
    const ui::Size own = row ? ui::Size{double(n) * slotW + totalGaps, slotH} : ui::Size{slotW, double(n) * slotH + totalGaps};
    // The minimum constraints can make the box larger than its content. The slots do not grow with
    // it; the extra room is left over.
    setSize({std::max(own.width, constraints().minWidth), std::max(own.height, constraints().minHeight)});
    const ui::Size bounds = size();
    if (row) {
      // x runs along the slot centres: with slots of 40 and gaps of 8 they are 20, 68 and 116.
      // Spare width stays at the trailing end.
      double x = slotW / 2;
      for (size_t i = 0; i < n; ++i) {
        const ui::Size s = view::detail::sizeThatFits(*children_[i], slotW, slotH);
        // Right to left, the centre is measured from the right edge of the actual box, so the
        // first child stands rightmost: in a width of 136 the centres become 116, 68 and 20.
        const double cx = dir_ == ui::TextDirection::rtl ? bounds.width - x : x;
        children_[i]->parentData().offset = {cx - s.width / 2, bounds.height / 2 - s.height / 2};
        x += slotW + gaps[i];
      }
    } else {
      // y is the bottom edge of a slot, and the group as a whole is centred in the box. Children
      // rest on that edge instead of being centred in their slot: two 20-high slots with a gap of
      // 4 in a height of 60 start at 30 - 22 + 20 = 28, so a child 12 high gets offset 16.
      double y = bounds.height / 2 - own.height / 2 + slotH;
      for (size_t i = 0; i < n; ++i) {
        const ui::Size s = view::detail::sizeThatFits(*children_[i], slotW, slotH);
        children_[i]->parentData().offset = {bounds.width / 2 - s.width / 2, y - s.height};
        y += slotH + gaps[i];
      }
    }
  }

 private:
  ui::Axis axis_;
  ui::TextDirection dir_;
};

}  // namespace

view::ProgressStyleBuilder zandrelProgressViewStyle(double length, double height, ui::Color color) {
  // Captures length, height and colour by value, so the builder may outlive the call that made it.
  return [=](std::optional<double> fraction) { return ui::WidgetPtr(ZandrelProgressBar(length, height, color, fraction)); };
}

std::unique_ptr<ui::RenderObject> EqualWidthHStack::createRenderObject(ui::BuildContext& c) const {
  return std::make_unique<RenderEqualSlots>(ui::Axis::horizontal, ui::Directionality::of(c));
}
void EqualWidthHStack::updateRenderObject(ui::BuildContext& c, ui::RenderObject& ro) const {
  // The cast relies on `createRenderObject` above making exactly this type. Direction is the one
  // input taken from the context, so it is all that needs refreshing.
  static_cast<RenderEqualSlots&>(ro).set(ui::Directionality::of(c));
}
std::unique_ptr<ui::RenderObject> EqualWidthVStack::createRenderObject(ui::BuildContext& c) const {
  return std::make_unique<RenderEqualSlots>(ui::Axis::vertical, ui::Directionality::of(c));
}
void EqualWidthVStack::updateRenderObject(ui::BuildContext& c, ui::RenderObject& ro) const {
  static_cast<RenderEqualSlots&>(ro).set(ui::Directionality::of(c));
}

// Naming an axis twice still flips it once, since the flags are set and not toggled.
ui::WidgetPtr Flipped(std::vector<FlipAxis> axes, bool condition, ui::WidgetPtr content) {
  view::FlipAxes f;
  if (condition) {
    for (auto a : axes) {
      if (a == FlipAxis::x) f.x = true;
      if (a == FlipAxis::y) f.y = true;
      if (a == FlipAxis::z) f.z = true;
    }
  }
  // Called even when the condition is false, with no axis set, so the content keeps the same
  // wrapper in the tree whether it is mirrored or not.
  return view::flipped(f, std::move(content));
}

}  // namespace ios
