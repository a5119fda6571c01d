/*
 * Keeps a stack of routes and shows them as overlay entries, animating them in and out. Calls
 * reach a NavigatorState, whose history_ runs from bottom to top; a route makes its overlay
 * entries in install(), and allEntries() flattens them for the Overlay. A popped route, or one
 * that a push replaces, is first marked leaving: it no longer counts as active but is still drawn
 * until dropEntry erases and disposes it. A route's future completes once, through didComplete.
 * ModalRoute contributes a barrier and a ModalScope, whose state caches the page while the
 * transitions around it rebuild.
 */
#include "ui/widgets/navigator.h"

#include <algorithm>

#include "core/errors.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/element.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/transitions.h"

namespace ui {

// Route

Route::Route(RouteSettings settings) : settings_(std::move(settings)) {
  completer_ = std::make_shared<runtime::Completer<std::any>>();
  popped_ = completer_->future();
}

Route::~Route() {
  // Whoever waits on popped() gets an empty result if the route dies without ever having
  // completed, instead of waiting forever.
  if (completer_ && !completer_->isCompleted()) completer_->complete(std::any{});
}

bool Route::isCurrent() const { return navigator_ && navigator_->isCurrent(*this); }
bool Route::isFirst() const { return navigator_ && navigator_->isFirst(*this); }
bool Route::isActive() const { return navigator_ && navigator_->isActive(*this); }

void Route::install() { entries_ = createOverlayEntries(); }

// Returning true lets the pop go ahead. On false, NavigatorState::pop clears the leaving mark
// again and the route stays.
bool Route::didPop(std::any result) {
  didComplete(std::move(result));
  return true;
}

// The first call wins. A route popped with a result meets didComplete again in dropEntry with an
// empty std::any, and that later call must not replace the result. The flag is set before the
// future completes, so a nested call returns at once.
void Route::didComplete(std::any result) {
  if (completed_) return;
  completed_ = true;
  if (completer_ && !completer_->isCompleted()) completer_->complete(std::move(result));
}

// Clearing navigator_ makes isCurrent, isFirst and isActive false from here on, and keeps a late
// dismissed status from asking the navigator to finalize the route a second time.
void Route::dispose() {
  for (auto& e : entries_) e->remove();
  entries_.clear();
  navigator_ = nullptr;
}

RoutePredicate withName(std::string name) {
  return [name = std::move(name)](const Route& r) { return r.settings().name == name; };
}

// TransitionRoute

TransitionRoute::~TransitionRoute() {
  // The controller is disposed here and merely stopped in dispose(), because dispose() can run
  // from inside the controller's own status listener: dismissed, finalizeRoute, dropEntry,
  // dispose.
  if (controller_) controller_->dispose();
}

// Needs navigator_ to be set and the route to be owned by a shared_ptr already, since it uses the
// navigator's vsync and weak_from_this(). pushInternal and replace see to both before they call
// install().
void TransitionRoute::install() {
  NavigatorState* nav = navigator();
  controller_ = AnimationController::create(nav->vsync(), AnimationControllerArgs{.duration = transitionDuration(),
                                                                                  .reverseDuration = reverseTransitionDuration(),
                                                                                  .debugLabel = "route " + settings().name});
  animation_ = controller_;
  // The route owns the controller, so a strong pointer in the listener would form a cycle and keep
  // both alive.
  std::weak_ptr<Route> weak = weak_from_this();
  controller_->addStatusListener([weak](AnimationStatus s) {
    if (auto r = weak.lock()) static_cast<TransitionRoute&>(*r).handleStatus(s);
  });
  Route::install();
}

void TransitionRoute::handleStatus(AnimationStatus s) {
  switch (s) {
    case AnimationStatus::completed:
      // At rest an opaque route lets the overlay leave out what lies below. While the route moves,
      // the routes below show around it, so the forward and reverse cases turn this off.
      if (!entries_.empty()) entries_.front()->setOpaque(opaque());
      break;
    case AnimationStatus::forward:
    case AnimationStatus::reverse:
      if (!entries_.empty()) entries_.front()->setOpaque(false);
      break;
    case AnimationStatus::dismissed:
      // The end of the exit animation is what takes a popped route out of the history. A
      // controller that is dismissed while the route is still active must not remove it, hence the
      // isActive() test.
      if (!isActive() && navigator()) navigator()->finalizeRoute(*this);
      break;
  }
}

// Puts the route in place without an entrance animation; the navigator uses this for its initial
// route.
void TransitionRoute::didAdd() {
  controller_->setValue(controller_->upperBound);
  if (!entries_.empty()) entries_.front()->setOpaque(opaque());
}

// The future ends with the entrance animation. pushReplacement and pushAndRemoveUntil wait for it
// before they drop the routes underneath.
runtime::Future<void> TransitionRoute::didPush() {
  if (!entries_.empty()) entries_.front()->setOpaque(false);
  return controller_->forward();
}

// Takes over the old route's animation value, so the swap causes no jump: over a settled route at
// 1.0 the new one also starts at 1.0, counts as completed and may become opaque at once.
void TransitionRoute::didReplace(Route* oldRoute) {
  if (auto* t = dynamic_cast<TransitionRoute*>(oldRoute); t && t->controller_) {
    controller_->setValue(t->controller_->value());
  } else {
    controller_->setValue(controller_->upperBound);
  }
  if (!entries_.empty() && controller_->isCompleted()) entries_.front()->setOpaque(opaque());
}

// The result is delivered right away, while the route is still sliding out. The entry itself goes
// later, when the reverse animation reports dismissed.
bool TransitionRoute::didPop(std::any result) {
  didComplete(std::move(result));
  runtime::unawaited(controller_->reverse());
  return true;
}

// The secondary animation follows the route above. Tied to the popped route's animation, it runs
// backwards along with that route's exit.
void TransitionRoute::didPopNext(Route& next) {
  if (auto* t = dynamic_cast<TransitionRoute*>(&next)) {
    secondary_->setParent(t->animation());
  } else {
    secondary_->setParent(alwaysDismissedAnimation());
  }
}

// A null next, or one without a transition, fails the cast and parks the secondary animation at
// dismissed. dropEntry relies on this to detach the route from an animation whose owner is going
// away.
void TransitionRoute::didChangeNext(Route* next) {
  if (auto* t = dynamic_cast<TransitionRoute*>(next)) {
    secondary_->setParent(t->animation());
  } else {
    secondary_->setParent(alwaysDismissedAnimation());
  }
}

void TransitionRoute::dispose() {
  if (controller_) controller_->stop();
  Route::dispose();
}

// ModalRoute and its scope

namespace {

// Carries the route's status down to its page. Widgets that called ModalRoute::of depend on it and
// rebuild when one of the three compared values changes.
class ModalScopeStatus final : public InheritedWidget {
 public:
  ModalScopeStatus(ModalRoute* route, bool isCurrent, bool canPop, WidgetPtr child)
      : InheritedWidget(std::move(child)), route(route), isCurrent(isCurrent), canPop(canPop) {}
  ModalRoute* route;
  bool isCurrent, canPop;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    const auto& o = static_cast<const ModalScopeStatus&>(old);
    return o.route != route || o.isCurrent != isCurrent || o.canPop != canPop;
  }
};

// The key is the route's identity, so when the overlay entries are reordered a scope's state stays
// with its own route and is not reused for another. The shared_ptr keeps the route alive as long
// as the widget exists.
class ModalScope final : public StatefulWidget {
 public:
  explicit ModalScope(std::shared_ptr<ModalRoute> route) : StatefulWidget(ObjectKey(route.get())), route(std::move(route)) {}
  std::shared_ptr<ModalRoute> route;
  std::unique_ptr<StateBase> createState() const override;
};

// Covers the routes below, takes their taps and fades in the barrier colour. It has two
// animations: one drives the colour, the other decides whether semantics below are blocked.
class ModalBarrier final : public StatelessWidget {
 public:
  ModalBarrier(AnimationPtr<Color> color, AnimationPtr<double> route, bool dismissible, std::optional<std::string> label,
               std::function<void()> onDismiss)
      : color(std::move(color)),
        route(std::move(route)),
        dismissible(dismissible),
        label(std::move(label)),
        onDismiss(std::move(onDismiss)) {}
  AnimationPtr<Color> color;
  AnimationPtr<double> route;  // the route's own animation
  bool dismissible;
  std::optional<std::string> label;
  std::function<void()> onDismiss;
  WidgetPtr build(BuildContext&) const override {
    // What the route covers is out of the screen reader's reach while the route is in or
    // coming in; on its way out the routes below are read again.
    if (!route) return barrier();
    auto r = route;
    // Built once and passed as the child, so a change in the route's animation rebuilds just the
    // BlockSemantics wrapper.
    WidgetPtr inner = barrier();
    return AnimatedBuilder({.listenable = Listenable(r),
                            .builder = [r](BuildContext&, const WidgetPtr& child) -> WidgetPtr {
                              const AnimationStatus s = r->status();
                              return BlockSemantics(
                                  {.blocking = s != AnimationStatus::reverse && s != AnimationStatus::dismissed, .child = child});
                            },
                            .child = inner});
  }

 private:
  WidgetPtr barrier() const {
    auto c = color;
    WidgetPtr painted = AnimatedBuilder(
        {.listenable = Listenable(c), .builder = [c](BuildContext&, const WidgetPtr&) -> WidgetPtr {
           Color v = c ? c->value() : Colors::transparent;
           // A fully transparent barrier paints nothing but still fills the space, and the opaque
           // hit test below makes it catch taps all the same.
           return v.alpha() == 0 ? WidgetPtr(SizedBox::expand())
                                 : WidgetPtr(ColoredBox({.color = v, .child = SizedBox::expand()}));
         }});
    // Without a dismiss callback the detector still swallows taps, so a barrier that can't be
    // dismissed shields the routes below too.
    std::function<void()> dismiss = dismissible ? onDismiss : nullptr;
    WidgetPtr detector = GestureDetector({.onTap = dismiss,
                                          .behavior = HitTestBehavior::opaque,
                                          .excludeFromSemantics = true,
                                          .child = painted});
    // The dismiss action is offered to screen readers only when there is a label to announce. The
    // detector is excluded from semantics, so the action isn't reported twice.
    if (dismissible && label) {
      return Semantics({.label = *label, .onTap = dismiss, .child = detector});
    }
    return ExcludeSemantics({.child = detector});
  }
};

}  // namespace

// Links a route to its mounted widgets. The route reaches this state through scopeState_, which is
// set here and cleared when the state goes away; the page is held in page_ and survives scope
// rebuilds.
class ModalScopeState final : public State<ModalScope> {
 public:
  void initState() override {
    widget().route->scopeState_ = this;
    makePage();
  }
  void didUpdateWidget(const ModalScope& old) override {
    if (old.route != widget().route) {
      // Cleared only if it still points here, since another state may have registered with that
      // route in the meantime. dispose() makes the same check.
      if (old.route->scopeState_ == this) old.route->scopeState_ = nullptr;
      widget().route->scopeState_ = this;
    }
  }
  void dispose() override {
    if (widget().route->scopeState_ == this) widget().route->scopeState_ = nullptr;
  }
  WidgetPtr build(BuildContext&) override {
    auto route = widget().route;
    auto anim = route->animation();
    auto sec = route->secondaryAnimation();
    std::weak_ptr<Route> weak = route;
    // The same widget object is handed over on every build. Animation ticks therefore run
    // buildTransitions again, but not the route's buildPage.
    WidgetPtr page = page_;
    WidgetPtr transitions =
        AnimatedBuilder({.listenable = Listenable::merge({Listenable(anim), Listenable(sec)}),
                         .builder = [weak, anim, sec](BuildContext& c, const WidgetPtr& child) -> WidgetPtr {
                           auto r = std::static_pointer_cast<ModalRoute>(weak.lock());
                           if (!r) return child;
                           // No input while the route is on its way out.
                           WidgetPtr guarded = IgnorePointer(
                               {.ignoring = anim->status() == AnimationStatus::reverse, .child = child});
                           return r->buildTransitions(c, anim, sec, guarded);
                         },
                         .child = page});
    NavigatorState* nav = route->navigator();
    bool isCurrent = route->isCurrent();
    bool canPop = nav && nav->canPop();
    return ModalScopeStatus(
        route.get(), isCurrent, canPop,
        Semantics({.scopesRoute = true, .explicitChildNodes = true, .child = transitions}));
  }
  // The route's own state changed: the scope (status, transitions) rebuilds, the page is kept.
  void rebuildScope() {
    if (mounted()) setState();
  }
  // What the page is built from changed (the app was rebuilt): the page is built again.
  void rebuildPage() {
    makePage();
    if (mounted()) setState();
  }

 private:
  // Makes a new Builder, which is what causes buildPage to run again. Its context lies below
  // ModalScopeStatus, so ModalRoute::of works inside the page, and what the page depends on
  // rebuilds the page alone. The weak pointer avoids a cycle through the route's own widgets.
  void makePage() {
    std::weak_ptr<Route> weak = widget().route;
    page_ = RepaintBoundary(Builder([weak](BuildContext& c) -> WidgetPtr {
      auto r = std::static_pointer_cast<ModalRoute>(weak.lock());
      if (!r) return nullptr;
      return r->buildPage(c, r->animation(), r->secondaryAnimation());
    }));
  }
  WidgetPtr page_;
};

std::unique_ptr<StateBase> ModalScope::createState() const { return std::make_unique<ModalScopeState>(); }

// The change is applied first, then the scope and the overlay entries are marked, so they build
// from the new values. A null fn just forces the rebuild.
void ModalRoute::setState(const std::function<void()>& fn) {
  if (fn) fn();
  changedInternalState();
}

// Rebuilds the barrier as well as the scope, because barrier colour, label and dismissibility are
// read in the entry's builder. The cached page is left alone; changedExternalState is the call
// that renews it.
void ModalRoute::changedInternalState() {
  if (auto* s = dynamic_cast<ModalScopeState*>(scopeState_)) s->rebuildScope();
  for (auto& e : entries_) e->markNeedsBuild();
}

void ModalRoute::changedExternalState() {
  if (auto* s = dynamic_cast<ModalScopeState*>(scopeState_)) s->rebuildPage();
}

ModalRoute* ModalRoute::of(BuildContext& context) {
  auto* s = context.dependOnInheritedWidgetOfExactType<ModalScopeStatus>();
  return s ? s->route : nullptr;
}

// Runs in the barrier entry's builder. The colour fades from transparent along barrierCurve();
// with no colour, or one of alpha 0, a constant transparent animation stands in, so ModalBarrier
// always gets one.
WidgetPtr ModalRoute::buildModalBarrier(BuildContext& context) {
  std::optional<Color> color = barrierColor();
  AnimationPtr<Color> colorAnim;
  if (color && color->alpha() != 0) {
    colorAnim = ColorTween(Colors::transparent, *color).animate(CurvedAnimation::create(animation(), barrierCurve()));
  } else {
    colorAnim = std::make_shared<AlwaysStoppedAnimation<Color>>(Colors::transparent);
  }
  std::optional<std::string> label = barrierLabel();
  // The localized default label is looked up only for a dismissible barrier, as no other barrier
  // shows a label.
  if (!label && barrierDismissible()) {
    if (auto* m = Localizations::of<MaterialLocalizations>(context)) label = m->modalBarrierDismissLabel;
  }
  std::weak_ptr<Route> weak = weak_from_this();
  return ModalBarrier(colorAnim, animation(), barrierDismissible(), label, [weak] {
    auto r = weak.lock();
    // A tap can arrive after the route has been disposed or covered, so both are checked before
    // popping. maybePop also refuses to remove the last active route.
    if (r && r->navigator() && r->isCurrent()) r->navigator()->maybePop();
  });
}

// The order matters: the barrier comes first and is painted below the page, and it is the
// entries_.front() on which TransitionRoute sets the opaque flag. The builders hold weak pointers
// because the route owns the entries.
std::vector<OverlayEntryPtr> ModalRoute::createOverlayEntries() {
  std::weak_ptr<Route> weak = weak_from_this();
  auto barrier = OverlayEntry::create([weak](BuildContext& c) -> WidgetPtr {
    auto r = weak.lock();
    return r ? static_cast<ModalRoute&>(*r).buildModalBarrier(c) : nullptr;
  });
  auto scope = OverlayEntry::create(
      [weak](BuildContext&) -> WidgetPtr {
        auto r = weak.lock();
        return r ? WidgetPtr(ModalScope(std::static_pointer_cast<ModalRoute>(r))) : nullptr;
      },
      false, maintainState());
  return {barrier, scope};
}

WidgetPtr MaterialPageRoute::buildTransitions(BuildContext&, AnimationPtr<double> a, AnimationPtr<double>, WidgetPtr child) {
  auto curved = CurvedAnimation::create(a, Curves::linearToEaseOut, Curves::easeInToLinear);
  return SlideTransition(
      {.position = Tween<Offset>(Offset(1, 0), Offset(0, 0)).animate(curved), .child = child});
}

// Navigator

std::unique_ptr<StateBase> Navigator::createState() const { return std::make_unique<NavigatorState>(); }

// The context's own element is checked too, so a navigator's own context finds that navigator and
// not an outer one. With rootNavigator the outermost ancestor wins, and the navigator itself is
// the fallback when there is none above.
NavigatorState* Navigator::maybeOf(BuildContext& context, bool rootNavigator) {
  NavigatorState* self = nullptr;
  if (auto* se = dynamic_cast<StatefulElement*>(&context.element())) self = dynamic_cast<NavigatorState*>(&se->state());
  if (rootNavigator) {
    NavigatorState* root = context.findRootAncestorStateOfType<NavigatorState>();
    return root ? root : self;
  }
  return self ? self : context.findAncestorStateOfType<NavigatorState>();
}

NavigatorState& Navigator::of(BuildContext& context, bool rootNavigator) {
  if (auto* n = maybeOf(context, rootNavigator)) return *n;
  throw core::StateError("Navigator operation requested with a context that does not include a Navigator (" +
                         context.widget().typeName() + ")");
}

runtime::Future<std::any> Navigator::pushNamed(BuildContext& context, std::string name, std::any arguments) {
  return of(context).pushNamed(std::move(name), std::move(arguments));
}
runtime::Future<std::any> Navigator::push(BuildContext& context, std::unique_ptr<Route> route) {
  return of(context).push(std::move(route));
}
void Navigator::pop(BuildContext& context, std::any result) { of(context).pop(std::move(result)); }
// Without a Navigator above, canPop and maybePop answer false, whereas push and pop go through
// of() and throw.
bool Navigator::canPop(BuildContext& context) {
  auto* n = maybeOf(context);
  return n && n->canPop();
}
bool Navigator::maybePop(BuildContext& context, std::any result) {
  auto* n = maybeOf(context);
  return n && n->maybePop(std::move(result));
}

NavigatorState::NavigatorState() = default;

NavigatorState::~NavigatorState() {
  // Ends the token first, so callbacks still waiting on a push or a microtask find it expired and
  // don't touch this object. Routes are shared and may outlive the navigator, so their back
  // pointers are cleared as well.
  untilTeardown_.end();
  for (auto& e : history_) {
    if (e.route) e.route->navigator_ = nullptr;
  }
}

void NavigatorState::initState() {
  for (auto* o : widget().args.observers) o->navigator_ = this;
  RouteSettings s{widget().args.initialRoute, {}};
  if (auto r = generate(s)) {
    RoutePtr route = pushInternal(std::move(r));
    // The first route appears in place, with no entrance animation and no previous route. No
    // refresh is needed, since build() reads the history afterwards.
    route->didAdd();
    notifyObservers([&](NavigatorObserver& o) { o.didPush(*route, nullptr); });
  }
}

void NavigatorState::didUpdateWidget(const Navigator& old) {
  // Detach first, then attach: an observer in both lists must end up pointing to this navigator.
  for (auto* o : old.args.observers) o->navigator_ = nullptr;
  for (auto* o : widget().args.observers) o->navigator_ = this;
  // The pages may be built from what the navigator's owner holds (the app's home and routes).
  for (auto& e : history_) e.route->changedExternalState();
}

void NavigatorState::dispose() {
  for (auto* o : widget().args.observers) o->navigator_ = nullptr;
  // The history is emptied before any future completes, so code that runs in response finds no
  // current route. Routes that have already completed keep their result; the others get an empty
  // one.
  auto list = std::move(history_);
  history_.clear();
  for (auto& e : list) {
    e.route->didComplete(std::any{});
    e.route->dispose();
  }
  graveyard_.clear();
}

// Falls back to onUnknownRoute when onGenerateRoute is missing or returns null, and throws when
// neither gives a route. It never returns null, and the named pushes call it before they change
// the history.
std::unique_ptr<Route> NavigatorState::generate(const RouteSettings& s) {
  std::unique_ptr<Route> r;
  if (widget().args.onGenerateRoute) r = widget().args.onGenerateRoute(s);
  if (!r && widget().args.onUnknownRoute) r = widget().args.onUnknownRoute(s);
  if (!r) throw core::StateError("Could not find a generator for route RouteSettings(\"" + s.name + "\")");
  return r;
}

// Leaving routes are included, since they must stay visible until their exit or the new route's
// entrance is over.
std::vector<OverlayEntryPtr> NavigatorState::allEntries() const {
  std::vector<OverlayEntryPtr> out;
  for (const auto& e : history_) {
    for (const auto& oe : e.route->overlayEntries()) out.push_back(oe);
  }
  return out;
}

OverlayState* NavigatorState::overlay() const { return overlayKey_.currentState(); }

WidgetPtr NavigatorState::build(BuildContext&) { return Overlay(allEntries(), overlayKey_); }

void NavigatorState::refresh() {
  if (auto* o = overlay()) o->rearrange(allEntries());
  if (mounted()) setState();
}

void NavigatorState::notifyObservers(const std::function<void(NavigatorObserver&)>& fn) {
  for (auto* o : widget().args.observers) guarded("a navigator observer", [&] { fn(*o); });
}

// The pointer is good only until history_ changes. Callers therefore copy the RoutePtr out of it,
// or look the entry up again after an insertion or a callback.
NavigatorState::Entry* NavigatorState::findEntry(const Route& r) {
  for (auto& e : history_) {
    if (e.route.get() == &r) return &e;
  }
  return nullptr;
}

std::vector<Route*> NavigatorState::routes() const {
  std::vector<Route*> out;
  for (const auto& e : history_) {
    if (!e.leaving) out.push_back(e.route.get());
  }
  return out;
}

// The topmost route that isn't leaving: with A, B and a leaving C, this is B, even though C is
// still drawn above it.
Route* NavigatorState::currentRoute() const {
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (!it->leaving) return it->route.get();
  }
  return nullptr;
}

bool NavigatorState::isFirst(const Route& r) const {
  for (const auto& e : history_) {
    if (!e.leaving) return e.route.get() == &r;
  }
  return false;
}

bool NavigatorState::isActive(const Route& r) const {
  for (const auto& e : history_) {
    if (e.route.get() == &r) return !e.leaving;
  }
  return false;
}

// The nearest route below r that isn't leaving, or null if there is none. If r isn't in the
// history, the result is the topmost active route.
Route* NavigatorState::previousActive(const Route& r) const {
  Route* prev = nullptr;
  for (const auto& e : history_) {
    if (e.route.get() == &r) return prev;
    if (!e.leaving) prev = e.route.get();
  }
  return prev;
}

// The route gets its shared owner and its navigator before install(), which needs both. The
// overlay is updated at once if it exists; otherwise the first build picks up the entries.
RoutePtr NavigatorState::pushInternal(std::unique_ptr<Route> r) {
  RoutePtr route(std::move(r));
  route->navigator_ = this;
  route->install();
  history_.push_back(Entry{route, false});
  if (auto* o = overlay()) o->rearrange(allEntries());
  return route;
}

runtime::Future<std::any> NavigatorState::push(std::unique_ptr<Route> r) {
  // Read before the insertion, after which currentRoute() would be the new route itself.
  Route* oldTop = currentRoute();
  RoutePtr route = pushInternal(std::move(r));
  runtime::unawaited(route->didPush());
  route->didChangePrevious(oldTop);
  if (oldTop) oldTop->didChangeNext(route.get());
  notifyObservers([&](NavigatorObserver& o) { o.didPush(*route, oldTop); });
  refresh();
  return route->popped();
}

runtime::Future<std::any> NavigatorState::pushNamed(std::string name, std::any arguments) {
  return push(generate(RouteSettings{std::move(name), std::move(arguments)}));
}

// The old route completes now but stays drawn beneath the new one until the entrance ends. With A
// and B, pushing C gives A, B (leaving), C and later A, C. With no active route this is a plain
// push, and result is not used.
runtime::Future<std::any> NavigatorState::pushReplacement(std::unique_ptr<Route> r, std::any result) {
  Route* old = currentRoute();
  if (!old) return push(std::move(r));
  RoutePtr oldRoute = findEntry(*old)->route;
  // Marked before the insertion so that previousActive skips it and the new route is linked to the
  // one below.
  findEntry(*old)->leaving = true;
  oldRoute->didComplete(std::move(result));
  RoutePtr route = pushInternal(std::move(r));
  route->didChangePrevious(previousActive(*route));
  if (Route* prev = previousActive(*route)) prev->didChangeNext(route.get());
  notifyObservers([&](NavigatorObserver& o) { o.didReplace(route.get(), oldRoute.get()); });
  std::weak_ptr<void> alive = untilTeardown_.token();
  std::weak_ptr<Route> weakOld = oldRoute;
  route->didPush().onComplete([this, alive, weakOld](const runtime::Future<void>&) {
    // The token is tested before `this` is used, because the navigator may be gone when the
    // animation ends.
    if (alive.expired()) return;
    if (auto o = weakOld.lock()) dropEntry(*o);
  });
  refresh();
  return route->popped();
}

runtime::Future<std::any> NavigatorState::pushReplacementNamed(std::string name, std::any arguments, std::any result) {
  return pushReplacement(generate(RouteSettings{std::move(name), std::move(arguments)}), std::move(result));
}

// Walks down from the top and stops at the first active route the predicate accepts, which stays.
// With A, B, C and a match on B, only C is removed and the new route follows B. A null predicate
// removes every active route.
runtime::Future<std::any> NavigatorState::pushAndRemoveUntil(std::unique_ptr<Route> r, RoutePredicate predicate) {
  Route* oldTop = currentRoute();
  std::vector<RoutePtr> removed;
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (it->leaving) continue;
    if (predicate && predicate(*it->route)) break;
    it->leaving = true;
    removed.push_back(it->route);
  }
  RoutePtr route = pushInternal(std::move(r));
  Route* prev = previousActive(*route);
  route->didChangePrevious(prev);
  if (prev) prev->didChangeNext(route.get());
  notifyObservers([&](NavigatorObserver& o) { o.didPush(*route, oldTop); });
  // The removed routes complete and are reported now, though their entries are dropped only when
  // the new route has covered them.
  for (auto& rr : removed) {
    rr->didComplete(std::any{});
    notifyObservers([&](NavigatorObserver& o) { o.didRemove(*rr, prev); });
  }
  std::weak_ptr<void> alive = untilTeardown_.token();
  std::vector<std::weak_ptr<Route>> weakRemoved(removed.begin(), removed.end());
  route->didPush().onComplete([this, alive, weakRemoved](const runtime::Future<void>&) {
    if (alive.expired()) return;
    for (auto& w : weakRemoved) {
      if (auto rr = w.lock()) dropEntry(*rr);
    }
  });
  refresh();
  return route->popped();
}

runtime::Future<std::any> NavigatorState::pushNamedAndRemoveUntil(std::string name, RoutePredicate predicate, std::any arguments) {
  return pushAndRemoveUntil(generate(RouteSettings{std::move(name), std::move(arguments)}), std::move(predicate));
}

// Swaps the entry in place at any depth, without a transition, and disposes the old route at once.
// Throws if the old route isn't in the history.
void NavigatorState::replace(Route& oldRoute, std::unique_ptr<Route> r) {
  auto it = std::find_if(history_.begin(), history_.end(), [&](const Entry& e) { return e.route.get() == &oldRoute; });
  if (it == history_.end()) throw core::StateError("replace: the old route is not in this navigator");
  RoutePtr old = it->route;
  RoutePtr route(std::move(r));
  route->navigator_ = this;
  route->install();
  *it = Entry{route, false};
  route->didReplace(old.get());
  Route* prev = previousActive(*route);
  route->didChangePrevious(prev);
  if (prev) prev->didChangeNext(route.get());
  // The route above (if any) now follows the new one.
  for (auto j = it + 1; j != history_.end(); ++j) {
    if (!j->leaving) {
      j->route->didChangePrevious(route.get());
      route->didChangeNext(j->route.get());
      break;
    }
  }
  notifyObservers([&](NavigatorObserver& o) { o.didReplace(route.get(), old.get()); });
  old->didComplete(std::any{});
  old->dispose();
  graveyard_.push_back(old);
  refresh();
}

// The last active route doesn't count as poppable, and maybePop relies on this. pop() itself makes
// no such check.
bool NavigatorState::canPop() const {
  int active = 0;
  for (const auto& e : history_) {
    if (!e.leaving) ++active;
  }
  return active > 1;
}

bool NavigatorState::maybePop(std::any result) {
  if (!canPop()) return false;
  pop(std::move(result));
  return true;
}

void NavigatorState::pop(std::any result) {
  Route* top = currentRoute();
  if (!top) return;
  RoutePtr route = findEntry(*top)->route;
  // Must come before didPop: if the exit animation is dismissed straight away, handleStatus
  // finalizes the route only when it is no longer active.
  findEntry(*top)->leaving = true;
  if (!route->didPop(std::move(result))) {
    // Looked up afresh, because didPop may have changed the history.
    if (Entry* e = findEntry(*route)) e->leaving = false;
    return;
  }
  Route* newTop = currentRoute();
  notifyObservers([&](NavigatorObserver& o) { o.didPop(*route, newTop); });
  if (newTop) newTop->didPopNext(*route);
  // Routes that finish on pop are dropped now. The others stay in the history until their exit
  // animation finalizes them.
  if (route->finishesOnPop()) finalizeRoute(*route);
  refresh();
}

// The current route is tested before each pop, so the matching route stays. Ends as well when no
// active route is left.
void NavigatorState::popUntil(const RoutePredicate& predicate) {
  while (Route* top = currentRoute()) {
    if (predicate(*top)) return;
    pop();
  }
}

// Takes a route out at any depth without an exit animation, completing it with an empty result.
// Does nothing for a route that is unknown or already leaving.
void NavigatorState::removeRoute(Route& route) {
  Entry* e = findEntry(route);
  if (!e || e->leaving) return;
  // Holds the route through the callbacks and the erase; the entry pointer is no longer valid
  // after dropEntry.
  RoutePtr keep = e->route;
  Route* prev = previousActive(route);
  bool wasCurrent = isCurrent(route);
  e->leaving = true;
  keep->didComplete(std::any{});
  notifyObservers([&](NavigatorObserver& o) { o.didRemove(*keep, prev); });
  if (wasCurrent && currentRoute()) currentRoute()->didChangeNext(nullptr);
  dropEntry(*keep);
}

void NavigatorState::removeRouteBelow(Route& anchor) {
  Route* below = previousActive(anchor);
  if (below) removeRoute(*below);
}

void NavigatorState::finalizeRoute(Route& route) { dropEntry(route); }

void NavigatorState::dropEntry(Route& route) {
  auto it = std::find_if(history_.begin(), history_.end(), [&](const Entry& e) { return e.route.get() == &route; });
  // A route may be finalized by more than one path, so a second call finds nothing and returns.
  if (it == history_.end()) return;
  RoutePtr keep = it->route;
  // Erased before it completes and is disposed, so code that runs in response no longer finds it
  // in the history.
  history_.erase(it);
  keep->didComplete(std::any{});
  keep->dispose();
  // Dropped after the current event: the route's own animation may be calling us.
  graveyard_.push_back(keep);
  if (auto* loop = runtime::Loop::currentOrNull()) {
    std::weak_ptr<void> alive = untilTeardown_.token();
    loop->scheduleMicrotask([this, alive] {
      if (!alive.expired()) graveyard_.clear();
    });
  }
  // The new top lets go of the animation above it only when no entry is left there. With A below
  // leaving B and C, dropping C changes nothing for A; dropping B as well resets A's secondary
  // animation.
  if (Route* top = currentRoute()) {
    // The route above the new top is gone.
    bool hasNext = false;
    for (auto j = history_.rbegin(); j != history_.rend(); ++j) {
      if (j->route.get() == top) break;
      hasNext = true;
    }
    if (!hasNext) top->didChangeNext(nullptr);
  }
  refresh();
}

}  // namespace ui
