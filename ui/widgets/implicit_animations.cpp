/*
 * Runs animations that start by themselves when a widget's values change. Opacity, padding,
 * position and slide share a state template: on an update a subclass moves its tween's begin to
 * the value now shown and its end to the new target, and the controller restarts from 0.
 * AnimatedSize does the same during layout, because its target is the child's measured size.
 * AnimatedSwitcher gives each child its own controller and keeps a replaced child until its
 * reverse run has ended.
 */
#include "ui/widgets/implicit_animations.h"

#include <algorithm>
#include <array>

#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "ui/widgets/element.h"
#include "ui/widgets/transitions.h"

namespace ui {

// ImplicitAnimation

void ImplicitAnimation::init(StateBase& state, const ImplicitAnimationArgs& args, std::function<void()> onTick) {
  controller_ = AnimationController::create(state.vsync(), {.duration = args.duration, .debugLabel = "implicit animation"});
  curved_ = CurvedAnimation::create(controller_, args.curve ? args.curve : Curves::linear);
  onEnd_ = args.onEnd;
  // Ticks are taken from the controller rather than from curved_, so update() can replace curved_
  // without subscribing again.
  controller_->addListener(std::move(onTick));
  // The listener holds this and reads onEnd_ when the run completes, so a callback replaced in
  // update() takes effect for a run already started. The object must therefore stay at its address
  // while the controller can notify.
  controller_->addStatusListener([this](AnimationStatus s) {
    if (s == AnimationStatus::completed && onEnd_) onEnd_();
  });
}

void ImplicitAnimation::update(const ImplicitAnimationArgs& args) {
  controller_->duration = args.duration;
  onEnd_ = args.onEnd;
  CurvePtr c = args.curve ? args.curve : Curves::linear;
  curved_ = CurvedAnimation::create(controller_, c);
}

// Starting from 0 in the middle of a run causes no jump when the tween's begin has just been set
// to the value on screen.
void ImplicitAnimation::restart() { runtime::unawaited(controller_->forward(0.0)); }

void ImplicitAnimation::dispose() {
  if (controller_) controller_->dispose();
}

// Before init() this is 1, the end of the tween.
double ImplicitAnimation::t() const { return curved_ ? curved_->value() : 1.0; }

namespace {

// Common life cycle of the tween-based states. A subclass supplies the tween through settle() and
// retarget() and reads anim.t() in its build(), which runs again on each tick through setState().
template <class W>
class ImplicitState : public State<W> {
 public:
  void initState() override {
    const auto& a = this->widget().args;
    anim.init(*this, {a.duration, a.curve, a.onEnd}, [this] {
      if (this->mounted()) this->setState();
    });
    // With begin equal to end, the first build shows the target whatever the controller's value
    // is, so nothing animates on first appearance.
    settle();
  }
  void didUpdateWidget(const W&) override {
    const auto& a = this->widget().args;
    anim.update({a.duration, a.curve, a.onEnd});
    // retarget() has to come before restart(): it reads anim.t(), which the restart sends back to
    // 0.
    if (retarget()) anim.restart();
  }
  void dispose() override { anim.dispose(); }

 protected:
  virtual void settle() = 0;     // begin = end = target
  virtual bool retarget() = 0;   // begin = current, end = new target; true when it changed
  ImplicitAnimation anim;
};

class AnimatedOpacityState final : public ImplicitState<AnimatedOpacity> {
 public:
  WidgetPtr build(BuildContext&) override {
    const auto& a = widget().args;
    return Opacity({.opacity = tween.transform(anim.t()),
                    .alwaysIncludeSemantics = a.alwaysIncludeSemantics,
                    .child = a.child});
  }

 private:
  void settle() override { tween = Tween<double>(widget().args.opacity, widget().args.opacity); }
  // The new target is compared with the tween's end, not with the value on screen, so a rebuild
  // with the same opacity leaves a run alone. Example: on the way from 0 to 1 at t = 0.25 the
  // target becomes 0.5; the tween is now 0.25 to 0.5 and the restarted run begins at the 0.25
  // already shown.
  bool retarget() override {
    if (widget().args.opacity == tween.end) return false;
    tween = Tween<double>(tween.transform(anim.t()), widget().args.opacity);
    return true;
  }
  Tween<double> tween;
};

class AnimatedPaddingState final : public ImplicitState<AnimatedPadding> {
 public:
  WidgetPtr build(BuildContext&) override {
    return Padding({.padding = tween.transform(anim.t()), .child = widget().args.child});
  }

 private:
  void settle() override { tween = Tween<EdgeInsets>(widget().args.padding, widget().args.padding); }
  bool retarget() override {
    if (widget().args.padding == tween.end) return false;
    tween = Tween<EdgeInsets>(tween.transform(anim.t()), widget().args.padding);
    return true;
  }
  Tween<EdgeInsets> tween;
};

// A tween for a value that may be unset. After settling or retargeting, begin and end are either
// both set or both empty.
struct OptionalTween {
  std::optional<double> begin, end;
  std::optional<double> at(double t) const {
    if (!end) return std::nullopt;
    if (!begin) return end;
    return lerpValue(*begin, *end, t);
  }
  // Interpolates only between two set values. Going from 10 to 30 at t = 0.5, a new target of 50
  // gives 20 to 50. From unset to 40 both ends become 40, and from 40 to unset both become empty,
  // so these changes show at once.
  bool retarget(std::optional<double> target, double t) {
    if (target == end) return false;
    auto current = at(t);
    begin = (current && target) ? current : target;
    end = target;
    return true;
  }
};

class AnimatedPositionedState final : public ImplicitState<AnimatedPositioned> {
 public:
  WidgetPtr build(BuildContext&) override {
    double t = anim.t();
    return Positioned({.left = f[0].at(t),
                       .top = f[1].at(t),
                       .right = f[2].at(t),
                       .bottom = f[3].at(t),
                       .width = f[4].at(t),
                       .height = f[5].at(t),
                       .child = widget().args.child});
  }

 private:
  // The order left, top, right, bottom, width, height must match the indices used in build().
  std::array<std::optional<double>, 6> targets() const {
    const auto& a = widget().args;
    return {a.left, a.top, a.right, a.bottom, a.width, a.height};
  }
  void settle() override {
    auto tg = targets();
    for (int i = 0; i < 6; ++i) f[i] = {tg[i], tg[i]};
  }
  bool retarget() override {
    auto tg = targets();
    double t = anim.t();
    bool changed = false;
    // The call stands left of || so that it runs for all six fields; the other way round, the
    // first change would short-circuit the rest.
    for (int i = 0; i < 6; ++i) changed = f[i].retarget(tg[i], t) || changed;
    return changed;
  }
  std::array<OptionalTween, 6> f;
};

class AnimatedSlideState final : public ImplicitState<AnimatedSlide> {
 public:
  WidgetPtr build(BuildContext&) override {
    return FractionalTranslation({.translation = tween.transform(anim.t()), .child = widget().args.child});
  }

 private:
  void settle() override { tween = Tween<Offset>(widget().args.offset, widget().args.offset); }
  bool retarget() override {
    if (widget().args.offset == tween.end) return false;
    tween = Tween<Offset>(tween.transform(anim.t()), widget().args.offset);
    return true;
  }
  Tween<Offset> tween;
};

// AnimatedSize

class RenderAnimatedSize final : public RenderProxyBox {
 public:
  RenderAnimatedSize(AnimationController* c, CurvePtr curve, Alignment a) : controller_(c), curve_(std::move(curve)), alignment_(a) {
    // A tick asks for layout, not just paint, because performLayout() is where the size for the
    // current moment is worked out.
    sub_ = ListenerSubscription(Listenable(makeSource()), [this] { markNeedsLayout(); });
  }
  void set(CurvePtr curve, Alignment a) {
    curve_ = std::move(curve);
    alignment_ = a;
    markNeedsLayout();
  }
  void paint(PaintingContext& context, Offset offset) override {
    if (!child_) return;
    // The child can be larger than the box while the box is growing. From 100 to 200 high, at 150
    // the child is already 200 high and its lower or upper part has to be cut off.
    bool clip = child_->size().width > size().width || child_->size().height > size().height;
    if (clip) {
      context.canvas.save();
      context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
    }
    RenderProxyBox::paint(context, offset);
    if (clip) context.canvas.restore();
  }

 protected:
  void performLayout() override {
    const BoxConstraints& c = constraints();
    if (!child_) {
      setSize(c.smallest());
      return;
    }
    child_->layout(c, true);
    Size target = child_->size();
    // The first measured size is taken as it is, without animation.
    if (!has_) {
      has_ = true;
      begin_ = end_ = target;
    } else if (!(target == end_)) {
      // current() depends on both end_ and the controller, so it must be read before either
      // changes. Halfway from 100 to 200 on a linear curve, a child that becomes 80 high gives a
      // run from 150 to 80.
      begin_ = current();
      end_ = target;
      runtime::unawaited(controller_->forward(0.0));
    }
    setSize(c.constrain(current()));
    // Needs the size set on the line above. A centred child 200 high in a box 150 high sits at
    // -25, so it overflows equally on both sides.
    child_->parentData().offset = alignment_.alongOffset(size(), target);
  }

 private:
  // Wraps the raw controller as a listenable source for the subscription. It shares no ownership,
  // so it does not keep the controller alive.
  std::shared_ptr<ListenableSource> makeSource() {
    struct Src final : ListenableSource {
      AnimationController* c;
      explicit Src(AnimationController* c) : c(c) {}
      ListenerId addListener(std::function<void()> l) override { return c->addListener(std::move(l)); }
      void removeListener(ListenerId id) override { c->removeListener(id); }
    };
    return std::make_shared<Src>(controller_);
  }
  Size current() const {
    // At rest the progress counts as 1 whatever value the controller holds, so the box has the
    // size end_.
    double t = controller_->isAnimating() ? controller_->value() : 1.0;
    t = curve_ ? curve_->transform(t) : t;
    return Size::lerp(begin_, end_, t);
  }
  AnimationController* controller_;
  CurvePtr curve_;
  Alignment alignment_;
  ListenerSubscription sub_;
  bool has_ = false;
  Size begin_, end_;
};

class AnimatedSizeBox final : public SingleChildRenderObjectWidget {
 public:
  AnimatedSizeBox(AnimationController* c, CurvePtr curve, Alignment a, WidgetPtr child)
      : SingleChildRenderObjectWidget(std::move(child)), controller(c), curve(std::move(curve)), alignment(a) {}
  AnimationController* controller;
  CurvePtr curve;
  Alignment alignment;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderAnimatedSize>(controller, curve, alignment);
  }
  // The controller is not passed on: the state keeps the same one for its whole life and changes
  // its duration in place.
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    static_cast<RenderAnimatedSize&>(ro).set(curve, alignment);
  }
};

class AnimatedSizeState final : public State<AnimatedSize> {
 public:
  void initState() override {
    controller_ = AnimationController::create(vsync(), {.duration = widget().args.duration, .value = 1.0, .debugLabel = "AnimatedSize"});
  }
  void didUpdateWidget(const AnimatedSize&) override { controller_->duration = widget().args.duration; }
  void dispose() override { controller_->dispose(); }
  WidgetPtr build(BuildContext&) override {
    const auto& a = widget().args;
    return AnimatedSizeBox(controller_.get(), a.curve, a.alignment, a.child);
  }

 private:
  AnimationControllerPtr controller_;
};

// AnimatedSwitcher

class AnimatedSwitcherState final : public State<AnimatedSwitcher> {
 public:
  void initState() override { addEntryForNewChild(false); }

  void didUpdateWidget(const AnimatedSwitcher&) override {
    const auto& a = widget().args;
    bool hasNew = bool(a.child);
    bool hasOld = current_ != nullptr;
    // A swap is animated when a child appears, disappears or cannot update the old one. Otherwise
    // the new child takes over the current entry without a fade: a text widget that changes its
    // words but keeps its type and key is simply updated.
    if (hasNew != hasOld || (hasNew && !Widget::canUpdate(*a.child, *current_->widgetChild))) {
      ++childNumber_;
      addEntryForNewChild(true);
    } else if (current_) {
      current_->widgetChild = a.child;
      current_->transition = makeTransition(a.child, current_->animation, current_->number);
    }
  }

  void dispose() override {
    if (current_) current_->controller->dispose();
    for (auto& e : outgoing_) e->controller->dispose();
    // Entries in here had their controllers disposed when they were put in, so they are just
    // released.
    graveyard_.clear();
  }

  WidgetPtr build(BuildContext&) override {
    WidgetList previous;
    for (auto& e : outgoing_) previous.push_back(e->transition);
    WidgetPtr cur = current_ ? current_->transition : WidgetPtr();
    const auto& lb = widget().args.layoutBuilder;
    return lb ? lb(cur, previous) : AnimatedSwitcher::defaultLayoutBuilder(cur, previous);
  }

 private:
  struct Entry {
    WidgetPtr widgetChild;
    AnimationControllerPtr controller;
    AnimationPtr<double> animation;
    WidgetPtr transition;
    int number = 0;
  };

  WidgetPtr makeTransition(const WidgetPtr& child, const AnimationPtr<double>& animation, int number) {
    const auto& tb = widget().args.transitionBuilder;
    WidgetPtr t = tb ? tb(child, animation) : AnimatedSwitcher::defaultTransitionBuilder(child, animation);
    // The number is the entry's identity among the siblings. It stays the same when the child is
    // updated or becomes an outgoing one, so the element and its state are kept.
    return KeyedSubtree(t, ValueKey<int>(number));
  }

  void addEntryForNewChild(bool animate) {
    const auto& a = widget().args;
    if (current_) {
      // Filed as outgoing before reverse() starts, so that the dismissed listener finds the entry
      // there to erase.
      outgoing_.push_back(current_);
      runtime::unawaited(current_->controller->reverse());
      current_.reset();
    }
    // The child was removed without a successor; the old one still plays its reverse run.
    if (!a.child) {
      if (mounted()) setState();
      return;
    }
    auto controller = AnimationController::create(vsync(), {.duration = a.duration, .reverseDuration = a.reverseDuration,
                                                             .debugLabel = "AnimatedSwitcher"});
    AnimationPtr<double> animation = CurvedAnimation::create(controller, a.switchInCurve, a.switchOutCurve);
    auto entry = std::make_shared<Entry>(Entry{a.child, controller, animation, nullptr, childNumber_});
    entry->transition = makeTransition(a.child, animation, childNumber_);
    // The entry owns the controller, which holds this listener. A strong pointer here would form a
    // cycle and keep both alive.
    std::weak_ptr<Entry> weak = entry;
    controller->addStatusListener([this, weak](AnimationStatus s) {
      auto e = weak.lock();
      if (!e || s != AnimationStatus::dismissed) return;
      // Kept until after this event: the controller is the one calling us.
      graveyard_.push_back(e);
      std::erase(outgoing_, e);
      e->controller->dispose();
      if (mounted()) setState();
      // The state may be destroyed before the microtask runs, so it checks the lifetime token
      // before touching the graveyard. Without a loop the entry stays there until a later clear or
      // dispose().
      if (auto* loop = runtime::Loop::currentOrNull()) {
        std::weak_ptr<void> alive = lifetime();
        loop->scheduleMicrotask([this, alive] {
          if (!alive.expired()) graveyard_.clear();
        });
      }
    });
    current_ = entry;
    if (animate) {
      runtime::unawaited(controller->forward());
    } else {
      // The first child appears fully shown, with no entrance animation.
      controller->setValue(1.0);
    }
    if (mounted()) setState();
  }

  // An entry moves from current_ to outgoing_ to graveyard_. current_ is null while the widget has
  // no child.
  std::shared_ptr<Entry> current_;
  std::vector<std::shared_ptr<Entry>> outgoing_;
  std::vector<std::shared_ptr<Entry>> graveyard_;
  int childNumber_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedOpacity::createState() const { return std::make_unique<AnimatedOpacityState>(); }
std::unique_ptr<StateBase> AnimatedPadding::createState() const { return std::make_unique<AnimatedPaddingState>(); }
std::unique_ptr<StateBase> AnimatedPositioned::createState() const { return std::make_unique<AnimatedPositionedState>(); }
std::unique_ptr<StateBase> AnimatedSlide::createState() const { return std::make_unique<AnimatedSlideState>(); }
std::unique_ptr<StateBase> AnimatedSize::createState() const { return std::make_unique<AnimatedSizeState>(); }
std::unique_ptr<StateBase> AnimatedSwitcher::createState() const { return std::make_unique<AnimatedSwitcherState>(); }

WidgetPtr AnimatedSwitcher::defaultTransitionBuilder(WidgetPtr child, AnimationPtr<double> animation) {
  // The key is read first because the child is moved away in the list below.
  Key k = child ? child->key : Key();
  return FadeTransition({std::move(animation), false, std::move(child), k});
}

WidgetPtr AnimatedSwitcher::defaultLayoutBuilder(WidgetPtr current, const WidgetList& previous) {
  WidgetList children = previous;
  // Added last, so the Stack paints the current child over those fading out. With no current
  // child, just the outgoing ones are stacked.
  if (current) children.push_back(current);
  return Stack({.children = children, .alignment = Alignment::center()});
}

}  // namespace ui
