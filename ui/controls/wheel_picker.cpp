#include "ui/controls/wheel_picker.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/bottom_sheet.h"
#include "ui/painting/decoration.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/text.h"

namespace ui {

namespace {

class WheelPickerState final : public State<WheelPicker> {
 public:
  void initState() override {
    index_ = clampIndex(widget().args.initialIndex);
    offset_ = index_ * extent();
  }

  void didUpdateWidget(const WheelPicker&) override {
    // The list may have shrunk under the wheel.
    int clamped = clampIndex(index_);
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
      double height = std::isfinite(c.maxHeight) ? c.maxHeight : itemExtent * 7;
      double middle = height / 2;
      WidgetList layers{Positioned({.left = 8,
                                    .top = middle - itemExtent / 2,
                                    .right = 8,
                                    .height = itemExtent,
                                    .child = DecoratedBox({.decoration = {.color = args.textColor.withOpacity(0.10),
                                                                          .borderRadius = BorderRadius::circular(8)}})})};
      for (int i = 0; i < count; ++i) {
        double y = middle - itemExtent / 2 + i * itemExtent - offset_;
        if (y + itemExtent < 0 || y > height) continue;
        double distance = std::fabs(y + itemExtent / 2 - middle) / std::max(1.0, middle);
        double opacity = std::clamp(1.0 - 0.7 * distance, 0.25, 1.0);
        layers.push_back(Positioned(
            {.left = 0,
             .top = y,
             .right = 0,
             .height = itemExtent,
             .child = GestureDetector(
                 {.onTap = [this, i] { turnTo(i); },
                  .behavior = HitTestBehavior::opaque,
                  .child = Center({.child = Text(args.items[size_t(i)],
                                                 {.style = TextStyle{.color = args.textColor.withOpacity(opacity),
                                                                     .fontSize = 20,
                                                                     .fontWeight = i == index_ ? FontWeight::w600
                                                                                               : FontWeight::w400},
                                                  .maxLines = 1})})})}));
      }
      return ClipRect({.child = SizedBox({.height = height, .child = Stack({.children = std::move(layers),
                                                                           .fit = StackFit::expand})})});
    });
    std::function<void()> increase, decrease;
    std::optional<std::string> increased, decreased;
    if (index_ + 1 < count) {
      increase = [this] { turnTo(index_ + 1); };
      increased = a.items[size_t(index_ + 1)];
    }
    if (index_ > 0) {
      decrease = [this] { turnTo(index_ - 1); };
      decreased = a.items[size_t(index_ - 1)];
    }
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
  double extent() const { return std::max(1.0, widget().args.itemExtent); }
  int clampIndex(int i) const {
    int count = int(widget().args.items.size());
    return count == 0 ? 0 : std::clamp(i, 0, count - 1);
  }

  void select(int i) {
    if (i == index_) return;
    index_ = i;
    HapticFeedback::selectionClick();
    if (const auto& f = widget().args.onSelectedItemChanged) f(i);
  }

  // A finger moving down turns the wheel towards the first item.
  void dragBy(double dy) {
    double last = std::max(0.0, (double(widget().args.items.size()) - 1) * extent());
    setState([&] { offset_ = std::clamp(offset_ - dy, 0.0, last); });
    select(clampIndex(int(std::lround(offset_ / extent()))));
  }

  void settle() {
    if (!dragging_) return;
    dragging_ = false;
    setState([&] { offset_ = index_ * extent(); });
  }

  void turnTo(int i) {
    i = clampIndex(i);
    setState([&] { offset_ = i * extent(); });
    select(i);
  }

  int index_ = 0;
  double offset_ = 0;
  bool dragging_ = false;
};

}  // namespace

std::unique_ptr<StateBase> WheelPicker::createState() const { return std::make_unique<WheelPickerState>(); }

runtime::Future<std::any> showWheelPickerPopup(BuildContext& context, WheelPickerPopupArgs args) {
  auto shared = std::make_shared<WheelPickerPopupArgs>(std::move(args));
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
