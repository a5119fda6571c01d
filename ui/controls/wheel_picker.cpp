/*
 * Draws a list of texts as a wheel and keeps the selected item in step with how far the wheel is
 * turned. The state holds a selected index and an offset in pixels, where item i is centred at an
 * offset of i times the item extent. Drags and animated turns move the offset and derive the index
 * from it by rounding; taps and jumps set both from an index. Changes made by a drag, tap, step or
 * animated turn pass through one method that clicks and reports, while jumps and corrections after
 * a widget update bypass it. The popup wraps the same wheel in a bottom sheet.
 */
#include "ui/controls/wheel_picker.h"

#include <algorithm>
#include <cmath>

#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/painting/decoration.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/text.h"

namespace ui {

// Reaches the private callbacks of the controller, which names this class as a friend. It
// therefore has to stay in namespace ui, outside the unnamed namespace below, to be the class that
// the friend declaration means.
class WheelPickerAttachment {
 public:
  static void attach(WheelPickerController& c, std::function<void(int)> jump,
                     std::function<void(int, core::Duration, CurvePtr)> animate, std::function<int()> selected) {
    c.jump_ = std::move(jump);
    c.animate_ = std::move(animate);
    c.selected_ = std::move(selected);
  }
  // All three are cleared together, since hasClients looks at the jump callback alone.
  static void detach(WheelPickerController& c) {
    c.jump_ = nullptr;
    c.animate_ = nullptr;
    c.selected_ = nullptr;
  }
};

namespace {

class WheelPickerState final : public State<WheelPicker> {
 public:
  void initState() override {
    // A start index outside the list is brought to the nearest item, and the starting selection is
    // not reported.
    index_ = clampIndex(widget().args.initialIndex);
    offset_ = index_ * extent();
    attach(widget().args.controller);
  }

  void dispose() override {
    // The controller's callbacks capture this state, so they must be gone before it is.
    if (widget().args.controller) WheelPickerAttachment::detach(*widget().args.controller);
    if (turn_) turn_->dispose();
  }

  void didUpdateWidget(const WheelPicker& old) override {
    // The old controller is reached through the old widget, because widget() already gives the new
    // one here.
    if (old.args.controller != widget().args.controller) {
      if (old.args.controller) WheelPickerAttachment::detach(*old.args.controller);
      attach(widget().args.controller);
    }
    // The list may have shrunk under the wheel.
    int clamped = clampIndex(index_);
    // With item 9 selected and only 4 items left, the selection becomes item 3 and, at an extent
    // of 32, the offset 96. The owner changed the list itself and gets no report.
    if (clamped != index_) {
      index_ = clamped;
      offset_ = index_ * extent();
    }
  }

  WidgetPtr build(BuildContext&) override {
    const auto& a = widget().args;
    double itemExtent = extent();
    int count = int(a.items.size());
    WidgetPtr wheel = LayoutBuilder([this, itemExtent, count](BuildContext&, const BoxConstraints& c) -> WidgetPtr {
      const auto& args = widget().args;
      // Without a bounded height the wheel shows seven rows, which is 224 at the default extent of
      // 32.
      double height = std::isfinite(c.maxHeight) ? c.maxHeight : itemExtent * 7;
      double middle = height / 2;
      // The band is the first layer so that the items are painted over it.
      WidgetList layers{Positioned({.left = 8,
                                    .top = middle - itemExtent / 2,
                                    .right = 8,
                                    .height = itemExtent,
                                    .child = DecoratedBox({.decoration = {.color = args.textColor.withOpacity(0.10),
                                                                          .borderRadius = BorderRadius::circular(8)}})})};
      if (!args.showBand) layers.clear();
      // On a cylinder of radius r an item a distance d from the centre stands at angle d / r:
      // drawn at r·sin, squeezed by cos, and farther back by the perspective.
      const double radius = args.diameterRatio > 0 ? args.diameterRatio * height / 2 : 0;
      for (int i = 0; i < count; ++i) {
        // Top of the row on a flat wheel. With a height of 224, an extent of 32 and an offset of
        // 64, item 2 has its top at 96 and its centre at 112, the middle; item 4 is 64 below that.
        double y = middle - itemExtent / 2 + i * itemExtent - offset_;
        const double fromCentre = y + itemExtent / 2 - middle;
        double scaleY = 1, scale = 1;
        if (radius > 0) {
          const double angle = fromCentre / radius;
          // From a quarter turn on, the item is on the far side of the cylinder, where the cosine
          // is zero or negative and would flatten or flip the text.
          if (std::fabs(angle) >= M_PI / 2) continue;
          // With a radius of 168, an item 64 from the centre stands at about 0.38 radians, so it
          // is drawn about 62.5 from the centre and squeezed to about 0.93 of its height.
          y = middle + radius * std::sin(angle) - itemExtent / 2;
          scaleY = std::cos(angle);
          scale = 1 / (1 + args.perspective * radius * (1 - std::cos(angle)));
        }
        // Checked after the cylinder has moved the row, so rows it pulls into view are kept.
        if (y + itemExtent < 0 || y > height) continue;
        const bool centred = std::fabs(fromCentre) < itemExtent / 2;
        double distance = std::fabs(fromCentre) / std::max(1.0, middle);
        // The default fade reaches 0.3 at the wheel's edge and never falls below 0.25; an item 64
        // from the centre of a wheel 224 high gets 0.6. The lower bound on the divisor avoids
        // dividing by zero when the wheel has no height.
        double opacity = args.offAxisOpacity ? (centred ? 1.0 : *args.offAxisOpacity) : std::clamp(1.0 - 0.7 * distance, 0.25, 1.0);
        if (centred) scale *= args.magnification;
        TextStyle style = args.textStyle ? *args.textStyle
                                         : TextStyle{.color = args.textColor, .fontSize = 20,
                                                     .fontWeight = i == index_ ? FontWeight::w600 : FontWeight::w400};
        // The fade multiplies the alpha a style already has: a colour at 0.5 on an item faded to
        // 0.6 is drawn at 0.3.
        style.color = style.color ? style.color->withOpacity(style.color->opacity() * opacity) : args.textColor.withOpacity(opacity);
        WidgetPtr label = Center({.child = Text(args.items[size_t(i)], {.style = style, .maxLines = 1})});
        // Only the label is transformed. The row around it keeps its full extent, so a squeezed
        // item is as easy to tap as the others.
        if (scale != 1 || scaleY != 1)
          label = Transform({.transform = Transform2D::scaling(scale, scale * scaleY), .alignment = Alignment::center(), .child = label});
        layers.push_back(Positioned(
            {.left = 0,
             .top = y,
             .right = 0,
             .height = itemExtent,
             .child = GestureDetector(
                 {.onTap = [this, i] { turnTo(i); },
                  .behavior = HitTestBehavior::opaque,
                  .child = label})}));
      }
      // Rows at the top and bottom may stick out by part of their extent, and the clip cuts them
      // there.
      return ClipRect({.child = SizedBox({.height = height, .child = Stack({.children = std::move(layers),
                                                                           .fit = StackFit::expand})})});
    });
    // At either end of the list the matching action stays empty, so a screen reader is not offered
    // a step that leads nowhere.
    std::function<void()> increase, decrease;
    std::optional<std::string> increased, decreased;
    if (index_ + 1 < count) {
      increase = [this] { step(1); };
      increased = a.items[size_t(index_ + 1)];
    }
    if (index_ > 0) {
      decrease = [this] { step(-1); };
      decreased = a.items[size_t(index_ - 1)];
    }
    // The value is left out for an empty list, where index 0 names no item. The semantics of the
    // rows are excluded so that the wheel remains a single node.
    return Semantics(
        {.label = a.semanticsLabel,
         .value = count > 0 ? std::optional<std::string>(a.items[size_t(index_)]) : std::nullopt,
         .onIncrease = increase,
         .onDecrease = decrease,
         .increasedValue = increased,
         .decreasedValue = decreased,
         .excludeSemantics = true,
         .child = GestureDetector({.onVerticalDragStart = [this](const DragStartDetails&) { dragging_ = true; },
                                   .onVerticalDragUpdate = [this](const DragUpdateDetails& d) { dragBy(d.delta.dy); },
                                   .onVerticalDragEnd = [this](const DragEndDetails&) { settle(); },
                                   .onVerticalDragCancel = [this] { settle(); },
                                   .behavior = HitTestBehavior::opaque,
                                   .excludeFromSemantics = true,
                                   // The wheel follows the finger from where it landed.
                                   .dragStartBehavior = DragStartBehavior::down,
                                   .child = wheel})});
  }

 private:
  // At least 1, because offsets are divided by it to find the item.
  double extent() const { return std::max(1.0, widget().args.itemExtent); }
  int clampIndex(int i) const {
    int count = int(widget().args.items.size());
    // The empty list is handled apart because std::clamp needs its lower bound not to exceed the
    // upper, which would be -1. Callers that index the list must still check that it has items.
    return count == 0 ? 0 : std::clamp(i, 0, count - 1);
  }

  // Called on every move of the wheel, so an unchanged index returns early. The index is stored
  // before the callback runs, so an owner that asks the controller for the selected item from
  // there gets the new one.
  void select(int i) {
    if (i == index_) return;
    index_ = i;
    HapticFeedback::selectionClick();
    if (const auto& f = widget().args.onSelectedItemChanged) f(i);
  }

  // A finger moving down turns the wheel towards the first item.
  void dragBy(double dy) {
    // The finger takes over from a running turn, which would otherwise go on writing the offset.
    if (turn_) turn_->stop();
    // The offset that centres the last item, such as 128 for five items of 32; the lower bound
    // keeps it at 0 for an empty list.
    double last = std::max(0.0, (double(widget().args.items.size()) - 1) * extent());
    setState([&] { offset_ = std::clamp(offset_ - dy, 0.0, last); });
    // Rounds to the nearest item: an offset of 50 at an extent of 32 is 1.56 and selects item 2.
    // Exactly half way goes to the later item.
    select(clampIndex(int(std::lround(offset_ / extent()))));
  }

  // Both the end and the cancellation of a drag come here, and the flag lets only the first after
  // a start act. The selection was already reported during the drag, so just the offset snaps:
  // with item 2 selected, 50 becomes 64.
  void settle() {
    if (!dragging_) return;
    dragging_ = false;
    setState([&] { offset_ = index_ * extent(); });
  }

  // Moves there at once, without animation. The index is clamped again because steps may ask for
  // one past the end.
  void turnTo(int i) {
    i = clampIndex(i);
    setState([&] { offset_ = i * extent(); });
    select(i);
  }

  void attach(WheelPickerController* c) {
    if (!c) return;
    // These callbacks stay in the controller until detach, so each one reads the state as it is
    // when called.
    WheelPickerAttachment::attach(
        *c,
        [this](int i) {
          // The turn is stopped first so that its next tick cannot undo the jump. The index is
          // then written directly, not through select, which keeps the jump free of click and
          // report.
          if (turn_) turn_->stop();
          i = clampIndex(i);
          setState([&] {
            index_ = i;
            offset_ = i * extent();
          });
        },
        [this](int i, core::Duration d, CurvePtr curve) { animateTo(i, d, std::move(curve)); }, [this] { return index_; });
  }

  void step(int by) {
    if (const auto& d = widget().args.stepDuration) animateTo(index_ + by, *d, Curves::easeOut);
    else turnTo(index_ + by);
  }

  // Turns the wheel; each item it passes is selected (and reported) as under a finger.
  void animateTo(int i, core::Duration d, CurvePtr curve) {
    i = clampIndex(i);
    if (!turn_) {
      // Created on the first turn and reused after that. It is unbounded because its value is an
      // offset in pixels, not a fraction from 0 to 1.
      turn_ = AnimationController::unbounded(vsync(), offset_);
      turn_->addListener([this] {
        if (!mounted()) return;
        setState([&] { offset_ = turn_->value(); });
        // Uses the same rounding as a drag: turning from item 0 to item 2 at an extent of 32
        // selects item 1 from an offset of 16 and item 2 from 48.
        select(clampIndex(int(std::lround(offset_ / extent()))));
      });
    }
    // A drag, tap or jump may have moved the wheel since the last turn, so the animation is set to
    // the present offset before it starts.
    turn_->setValue(offset_);
    runtime::unawaited(turn_->animateTo(i * extent(), d, std::move(curve)), "wheel turn");
  }

  // At rest the offset equals the index times the extent; between items, the index is the nearest
  // one.
  int index_ = 0;
  double offset_ = 0;
  bool dragging_ = false;
  std::shared_ptr<AnimationController> turn_;
};

}  // namespace

std::unique_ptr<StateBase> WheelPicker::createState() const { return std::make_unique<WheelPickerState>(); }

runtime::Future<std::any> showWheelPickerPopup(BuildContext& context, WheelPickerPopupArgs args) {
  // The sheet's builder runs after this function has returned and may run again, so it shares
  // ownership of the arguments instead of referring to the parameter.
  auto shared = std::make_shared<WheelPickerPopupArgs>(std::move(args));
  // Dragging the sheet is turned off so that vertical drags are left to the wheel. The background
  // lies outside the SafeArea and so also fills the inset at the bottom. Choices reach the owner
  // through onSelectedItemChanged while the popup is still open.
  return showModalBottomSheet(
      context, {.builder = [shared](BuildContext&) -> WidgetPtr {
                  return SizedBox({.width = kInfinity,
                                   .height = shared->height,
                                   .child = ColoredBox(
                                       {.color = shared->backgroundColor,
                                        .child = SafeArea({.top = false,
                                                           .child = WheelPicker({.items = shared->items,
                                                                                 .initialIndex = shared->initialIndex,
                                                                                 .onSelectedItemChanged =
                                                                                     shared->onSelectedItemChanged,
                                                                                 .textColor = shared->textColor,
                                                                                 .semanticsLabel =
                                                                                     shared->semanticsLabel})})})});
                },
                .backgroundColor = shared->backgroundColor,
                .isScrollControlled = true,
                .enableDrag = false,
                .routeSettings = {.name = "wheel_picker"}});
}

}  // namespace ui
