/*
 * Turns a GestureDetector's callbacks into gesture recognizers and semantics actions. The state
 * syncs its recognizers with the widget's callbacks on init and after each widget update, holding
 * one for a gesture kind while some callback wants it. A pointer-down reaches the render object,
 * goes through a closure to the state and is offered to the recognizers held at that moment.
 * Semantics actions bypass the recognizers and call the widget's callbacks directly. Both paths
 * look the callback up in the current widget when they fire, so a rebuild needs no rewiring of a
 * gesture under way.
 */
#include "ui/widgets/gesture_detector.h"

#include <cmath>

#include "ui/rendering/semantics.h"
#include "ui/widgets/element.h"

namespace ui {

// Without a child the box takes as much room as it may. An unbounded axis counts as 0 and
// constrain() then raises it to the minimum: with width up to 300, unbounded height and a minimum
// height of 20, the size is 300 by 20.
void RenderGestureDetector::performLayout() {
  if (child_) {
    RenderProxyBox::performLayout();
  } else {
    Size b = constraints().biggest();
    setSize(constraints().constrain({std::isfinite(b.width) ? b.width : 0, std::isfinite(b.height) ? b.height : 0}));
  }
}

void RenderGestureDetector::handleEvent(const PointerEvent& e, const HitTestEntry&) {
  // Moves and ups stop here; a recognizer gets hold of a pointer through addPointer() on its down
  // event.
  if (e.isDown() && onPointerDown) onPointerDown(e);
}

void RenderGestureDetector::describeSemanticsConfiguration(SemanticsConfiguration& c) {
  // Exclusion wins over callbacks that are set, but touch input still works, as handleEvent() does
  // not look at this flag.
  if (excludeFromSemantics) return;
  if (semanticsTap) c.addAction(SemanticsAction::tap, semanticsTap);
  if (semanticsLongPress) c.addAction(SemanticsAction::longPress, semanticsLongPress);
  if (semanticsScrollLeft) c.addAction(SemanticsAction::scrollLeft, semanticsScrollLeft);
  if (semanticsScrollRight) c.addAction(SemanticsAction::scrollRight, semanticsScrollRight);
  if (semanticsScrollUp) c.addAction(SemanticsAction::scrollUp, semanticsScrollUp);
  if (semanticsScrollDown) c.addAction(SemanticsAction::scrollDown, semanticsScrollDown);
}

namespace {

class GestureRenderWidget final : public SingleChildRenderObjectWidget {
 public:
  GestureRenderWidget(WidgetPtr child, HitTestBehavior behavior, std::function<void(const PointerEvent&)> down,
                      std::function<void()> tap, std::function<void()> longPress, bool exclude)
      : SingleChildRenderObjectWidget(std::move(child)), behavior(behavior), down(std::move(down)), tap(std::move(tap)),
        longPress(std::move(longPress)), exclude(exclude) {}
  HitTestBehavior behavior;
  std::function<void(const PointerEvent&)> down;
  std::function<void()> tap, longPress;
  bool exclude;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& c) const override {
    auto r = std::make_unique<RenderGestureDetector>(behavior);
    // Creation shares the update path, so a field added to updateRenderObject() is also set on a
    // new render object.
    updateRenderObject(c, *r);
    return r;
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    auto& r = static_cast<RenderGestureDetector&>(ro);
    r.behavior = behavior;
    r.onPointerDown = down;
    r.semanticsTap = tap;
    r.semanticsLongPress = longPress;
    r.excludeFromSemantics = exclude;
    // Marked on each update because two std::function values cannot be compared to see whether an
    // action changed.
    r.markNeedsSemanticsUpdate();
  }
};

class GestureDetectorState final : public State<GestureDetector> {
 public:
  void initState() override { syncRecognizers(); }
  void didUpdateWidget(const GestureDetector&) override { syncRecognizers(); }
  void dispose() override {
    for (auto* r : all()) r->dispose();
  }

  WidgetPtr build(BuildContext&) override {
    const auto& a = widget().args;
    // With no behavior given, a childless detector is translucent: deferring to a child that does
    // not exist would leave it without hits.
    HitTestBehavior behavior = a.behavior.value_or(a.child ? HitTestBehavior::deferToChild : HitTestBehavior::translucent);
    std::function<void()> tap, longPress;
    // onTapCancel is left out on purpose of this test: alone it creates a recognizer in
    // syncRecognizers(), but gives a semantics tap nothing to run.
    if (a.onTap || a.onTapDown || a.onTapUp) {
      // A semantics tap has no real pointer, so the whole down, up, tap sequence is played at once
      // with default details.
      tap = [this] {
        const auto& w = widget().args;
        if (w.onTapDown) w.onTapDown(TapDownDetails{});
        if (w.onTapUp) w.onTapUp(TapUpDetails{});
        if (w.onTap) w.onTap();
      };
    }
    if (a.onLongPress || a.onLongPressStart || a.onLongPressUp || a.onLongPressEnd) {
      // As with the tap, one action stands for the whole press, in the order start, long press,
      // end, up.
      longPress = [this] {
        const auto& w = widget().args;
        if (w.onLongPressStart) w.onLongPressStart(LongPressStartDetails{});
        if (w.onLongPress) w.onLongPress();
        if (w.onLongPressEnd) w.onLongPressEnd(LongPressEndDetails{});
        if (w.onLongPressUp) w.onLongPressUp();
      };
    }
    // tap and longPress are still empty when nothing asked for them, and the render object then
    // offers no such action.
    return GestureRenderWidget(a.child, behavior, [this](const PointerEvent& e) { handlePointerDown(e); }, tap, longPress,
                               a.excludeFromSemantics);
  }

 private:
  // The pointers are borrowed and the list is built afresh per call, since syncRecognizers() may
  // free or replace a recognizer.
  std::vector<GestureRecognizer*> all() {
    std::vector<GestureRecognizer*> v;
    if (tap_) v.push_back(tap_.get());
    if (doubleTap_) v.push_back(doubleTap_.get());
    if (longPress_) v.push_back(longPress_.get());
    if (vertical_) v.push_back(vertical_.get());
    if (horizontal_) v.push_back(horizontal_.get());
    if (pan_) v.push_back(pan_.get());
    return v;
  }

  void handlePointerDown(const PointerEvent& e) {
    for (auto* r : all()) r->addPointer(e);
  }

  // Brings one slot to the wanted state. An existing recognizer that is still wanted is left
  // alone, so a rebuild in the middle of a gesture does not lose its progress; an unwanted one is
  // disposed before it is freed.
  template <class R>
  void ensure(std::unique_ptr<R>& r, bool wanted) {
    if (wanted && !r) r = std::make_unique<R>();
    if (!wanted && r) {
      r->dispose();
      r.reset();
    }
  }

  void syncRecognizers() {
    const auto& a = widget().args;
    ensure(tap_, a.onTap || a.onTapDown || a.onTapUp || a.onTapCancel);
    if (tap_) {
      // Whether a handler is set at all is decided here, so the recognizer sees an empty function
      // for a missing callback. The closure tests again because it reads the widget current at the
      // time of the call.
      tap_->onTapDown = a.onTapDown ? [this](const TapDownDetails& d) { if (widget().args.onTapDown) widget().args.onTapDown(d); }
                                    : std::function<void(const TapDownDetails&)>();
      tap_->onTapUp = a.onTapUp ? [this](const TapUpDetails& d) { if (widget().args.onTapUp) widget().args.onTapUp(d); }
                                : std::function<void(const TapUpDetails&)>();
      tap_->onTap = a.onTap ? [this] { if (widget().args.onTap) widget().args.onTap(); } : std::function<void()>();
      tap_->onTapCancel = a.onTapCancel ? [this] { if (widget().args.onTapCancel) widget().args.onTapCancel(); } : std::function<void()>();
    }
    ensure(doubleTap_, bool(a.onDoubleTap));
    if (doubleTap_) doubleTap_->onDoubleTap = [this] { if (widget().args.onDoubleTap) widget().args.onDoubleTap(); };
    bool wantLongPress = a.onLongPress || a.onLongPressStart || a.onLongPressEnd || a.onLongPressUp;
    core::Duration hold = a.longPressDuration.value_or(kLongPressTimeout);
    // The hold time goes in through the constructor, so a change from 500 ms to 300 ms needs a new
    // object: this call empties the slot and the next line fills it with the new time.
    if (longPress_ && hold != longPressHold_) ensure(longPress_, false);  // made anew for the new hold time
    // Must run before ensure() below, which would build the recognizer without the hold time.
    if (wantLongPress && !longPress_) longPress_ = std::make_unique<LongPressGestureRecognizer>(hold);
    longPressHold_ = hold;
    // Here ensure() can only remove: if a long press is wanted, the slot is already filled.
    ensure(longPress_, wantLongPress);
    if (longPress_) {
      longPress_->onLongPress = a.onLongPress ? [this] { if (widget().args.onLongPress) widget().args.onLongPress(); } : std::function<void()>();
      longPress_->onLongPressStart = a.onLongPressStart ? [this](const LongPressStartDetails& d) { if (widget().args.onLongPressStart) widget().args.onLongPressStart(d); }
                                                        : std::function<void(const LongPressStartDetails&)>();
      longPress_->onLongPressEnd = a.onLongPressEnd ? [this](const LongPressEndDetails& d) { if (widget().args.onLongPressEnd) widget().args.onLongPressEnd(d); }
                                                    : std::function<void(const LongPressEndDetails&)>();
      longPress_->onLongPressUp = a.onLongPressUp ? [this] { if (widget().args.onLongPressUp) widget().args.onLongPressUp(); } : std::function<void()>();
    }
    // One callback out of the five is enough to take part in vertical drags; the horizontal and
    // pan groups work alike.
    bool wantVertical = a.onVerticalDragDown || a.onVerticalDragStart || a.onVerticalDragUpdate || a.onVerticalDragEnd || a.onVerticalDragCancel;
    ensure(vertical_, wantVertical);
    if (vertical_) wireDrag(*vertical_, &GestureDetector::Args::onVerticalDragDown, &GestureDetector::Args::onVerticalDragStart,
                            &GestureDetector::Args::onVerticalDragUpdate, &GestureDetector::Args::onVerticalDragEnd,
                            &GestureDetector::Args::onVerticalDragCancel);
    bool wantHorizontal = a.onHorizontalDragDown || a.onHorizontalDragStart || a.onHorizontalDragUpdate || a.onHorizontalDragEnd || a.onHorizontalDragCancel;
    ensure(horizontal_, wantHorizontal);
    if (horizontal_) wireDrag(*horizontal_, &GestureDetector::Args::onHorizontalDragDown, &GestureDetector::Args::onHorizontalDragStart,
                              &GestureDetector::Args::onHorizontalDragUpdate, &GestureDetector::Args::onHorizontalDragEnd,
                              &GestureDetector::Args::onHorizontalDragCancel);
    bool wantPan = a.onPanDown || a.onPanStart || a.onPanUpdate || a.onPanEnd || a.onPanCancel;
    ensure(pan_, wantPan);
    if (pan_) wireDrag(*pan_, &GestureDetector::Args::onPanDown, &GestureDetector::Args::onPanStart,
                       &GestureDetector::Args::onPanUpdate, &GestureDetector::Args::onPanEnd, &GestureDetector::Args::onPanCancel);
  }

  using A = GestureDetector::Args;
  // Pointers to members of Args pick the callback set, so one function serves the vertical,
  // horizontal and pan recognizers. Unlike the tap handlers, all five are set even when the widget
  // has no such callback: with just an update callback given, onEnd is called and does nothing.
  void wireDrag(DragGestureRecognizer& r, std::function<void(const DragDownDetails&)> A::*down,
                std::function<void(const DragStartDetails&)> A::*start, std::function<void(const DragUpdateDetails&)> A::*update,
                std::function<void(const DragEndDetails&)> A::*end, std::function<void()> A::*cancel) {
    r.dragStartBehavior = widget().args.dragStartBehavior;
    r.onDown = [this, down](const DragDownDetails& d) { if (widget().args.*down) (widget().args.*down)(d); };
    r.onStart = [this, start](const DragStartDetails& d) { if (widget().args.*start) (widget().args.*start)(d); };
    r.onUpdate = [this, update](const DragUpdateDetails& d) { if (widget().args.*update) (widget().args.*update)(d); };
    r.onEnd = [this, end](const DragEndDetails& d) { if (widget().args.*end) (widget().args.*end)(d); };
    r.onCancel = [this, cancel] { if (widget().args.*cancel) (widget().args.*cancel)(); };
  }

  // A null slot means that no callback of the current widget wants that gesture.
  std::unique_ptr<TapGestureRecognizer> tap_;
  std::unique_ptr<DoubleTapGestureRecognizer> doubleTap_;
  std::unique_ptr<LongPressGestureRecognizer> longPress_;
  // The hold time seen at the last sync, kept even while there is no recognizer, to be compared
  // with the next one.
  core::Duration longPressHold_ = kLongPressTimeout;
  std::unique_ptr<VerticalDragGestureRecognizer> vertical_;
  std::unique_ptr<HorizontalDragGestureRecognizer> horizontal_;
  std::unique_ptr<PanGestureRecognizer> pan_;
};

}  // namespace

std::unique_ptr<StateBase> GestureDetector::createState() const { return std::make_unique<GestureDetectorState>(); }

}  // namespace ui
