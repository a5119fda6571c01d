/*
 * Lets a row be dragged toward its leading edge, then either dismisses it or springs it back.
 * `move_` holds the offset as a fraction of the row's width, from 0 to 1, and `resize_` the height
 * factor, from 1 down to 0. Drag updates set `move_` directly, and the release hands it to an
 * animation. Each change calls setState, so `build` redraws from the two values; it also stores
 * the width that the drag handlers divide by.
 */
#include "ui/widgets/dismissible.h"

#include <algorithm>
#include <cmath>

#include "runtime/future_utils.h"
#include "ui/animation/animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"

namespace ui {
namespace {

class DismissibleState final : public State<Dismissible> {
 public:
  void initState() override {
    move_ = AnimationController::create(vsync(), {.duration = widget().args.movementDuration, .debugLabel = "dismiss move"});
    resize_ = AnimationController::create(vsync(), {.duration = widget().args.resizeDuration, .debugLabel = "dismiss resize"});
    // The row starts at full height. Setting this before the listeners are added keeps it from
    // calling setState.
    resize_->setValue(1);
    move_->addListener([this] { setState(); });
    resize_->addListener([this] { setState(); });
  }
  void dispose() override {
    move_->dispose();
    resize_->dispose();
  }

  WidgetPtr build(BuildContext& context) override {
    bool rtl = Directionality::of(context) == TextDirection::rtl;
    return LayoutBuilder([this, rtl](BuildContext&, const BoxConstraints& box) -> WidgetPtr {
      // An unbounded width is stored as 0, which makes the offset 0 and the drag updates do
      // nothing.
      width_ = std::isfinite(box.maxWidth) ? box.maxWidth : 0;
      // Leading is left in left-to-right text: the row moves by a negative x there.
      double dx = (rtl ? 1 : -1) * move_->value() * width_;
      WidgetList layers;
      if (move_->value() > 0 && widget().args.background) layers.push_back(Positioned::fill(widget().args.background));
      layers.push_back(Transform({.transform = Transform2D::translation(dx, 0), .child = widget().args.child}));
      WidgetPtr row = Stack({.children = std::move(layers)});
      if (resize_->value() < 1)
        row = ClipRect({.child = Align({.alignment = Alignment::topCenter(), .heightFactor = resize_->value(), .child = row})});
      return GestureDetector({.onHorizontalDragStart = [this](const DragStartDetails&) { dragging_ = !gone_; },
                              .onHorizontalDragUpdate =
                                  [this, rtl](const DragUpdateDetails& d) {
                                    if (!dragging_ || width_ <= 0) return;
                                    double toward = (rtl ? 1 : -1) * d.delta.dx;  // > 0: toward the leading edge
                                    // On a 300-point row in left-to-right text, a move of -30
                                    // gives `toward` 30 and adds 0.1. The clamp stops the row from
                                    // passing its resting place.
                                    move_->setValue(std::clamp(move_->value() + toward / width_, 0.0, 1.0));
                                  },
                              .onHorizontalDragEnd = [this, rtl](const DragEndDetails& d) { release(rtl ? d.velocity.pixelsPerSecond.dx
                                                                                                         : -d.velocity.pixelsPerSecond.dx); },
                              .behavior = HitTestBehavior::opaque,
                              .child = row});
    });
  }

 private:
  runtime::Future<void> dismiss() {
    // Never reset: once the row is leaving, new drags are ignored.
    gone_ = true;
    // Taken before the first wait, because the state may be destroyed during either animation. The
    // token lives in the coroutine and is tested before any member is touched.
    std::weak_ptr<void> alive = lifetime();
    co_await move_->animateTo(1);
    if (alive.expired() || !mounted()) co_return;
    co_await resize_->animateTo(0);
    if (alive.expired() || !mounted()) co_return;
    if (widget().args.onDismissed) widget().args.onDismissed();
  }
  // `toward`: the release velocity toward the leading edge.
  void release(double toward) {
    if (!dragging_) return;
    dragging_ = false;
    if (toward >= Dismissible::kFlingVelocity || move_->value() >= widget().args.dismissThreshold) {
      runtime::unawaited(dismiss(), "dismiss");
    } else {
      runtime::unawaited(move_->animateTo(0), "dismiss spring back");
    }
  }

  AnimationControllerPtr move_, resize_;
  double width_ = 0;
  bool dragging_ = false, gone_ = false;
};

}  // namespace

std::unique_ptr<StateBase> Dismissible::createState() const { return std::make_unique<DismissibleState>(); }

}  // namespace ui
