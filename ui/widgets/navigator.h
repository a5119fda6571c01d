#pragma once
// The navigator: a stack of routes shown in an overlay. Routes animate in and out
// (transition routes); modal routes (pages, sheets, dialogs) block what is below them and
// can be dismissed through their barrier. A pushed route's future completes with the
// result it is popped with (an empty std::any when none).
//
// Routes are shared: the navigator and the views built for a route keep it alive until
// both are done with it, so a route can finish its exit animation and be disposed safely.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "runtime/lifetime.h"
#include "ui/animation/animation.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/overlay.h"

namespace ui {

class NavigatorState;

struct RouteSettings {
  std::string name{};
  std::any arguments{};
};

class Route : public std::enable_shared_from_this<Route> {
 public:
  explicit Route(RouteSettings settings = {});
  virtual ~Route();
  Route(const Route&) = delete;
  Route& operator=(const Route&) = delete;

  const RouteSettings& settings() const { return settings_; }
  NavigatorState* navigator() const { return navigator_; }
  const std::vector<OverlayEntryPtr>& overlayEntries() const { return entries_; }
  // The topmost route that is not being popped or removed.
  bool isCurrent() const;
  bool isFirst() const;
  // In the navigator and not on its way out.
  bool isActive() const;
  // Completes with the pop result.
  runtime::Future<std::any> popped() const { return popped_; }
  // What the tester calls the route: "page", "sheet", "dialog", "popup" or "route".
  virtual std::string kind() const { return "route"; }

  // Lifecycle, called by the navigator.
  virtual void install();
  virtual void didAdd() {}
  // Starts the entry; the future completes when the route is fully in.
  virtual runtime::Future<void> didPush() { return runtime::Future<void>::done(); }
  virtual void didReplace(Route* oldRoute) { (void)oldRoute; }
  // True when the route accepts the pop (it then leaves, possibly animating).
  virtual bool didPop(std::any result);
  virtual void didComplete(std::any result);
  virtual void didPopNext(Route& nextRoute) { (void)nextRoute; }
  virtual void didChangeNext(Route* nextRoute) { (void)nextRoute; }
  virtual void didChangePrevious(Route* previousRoute) { (void)previousRoute; }
  virtual void changedInternalState() {}
  virtual void changedExternalState() {}
  virtual void dispose();
  // Asked after didPop: whether the route is gone at once (no exit animation to wait for).
  virtual bool finishesOnPop() const { return true; }

 protected:
  virtual std::vector<OverlayEntryPtr> createOverlayEntries() { return {}; }
  std::vector<OverlayEntryPtr> entries_;
  RouteSettings settings_;

 private:
  friend class NavigatorState;
  NavigatorState* navigator_ = nullptr;
  std::shared_ptr<runtime::Completer<std::any>> completer_;
  runtime::Future<std::any> popped_;
  bool completed_ = false;
};
using RoutePtr = std::shared_ptr<Route>;
using RoutePredicate = std::function<bool(const Route&)>;

// True for the route with this name (for popUntil and pushNamedAndRemoveUntil).
RoutePredicate withName(std::string name);

class TransitionRoute : public Route {
 public:
  using Route::Route;
  ~TransitionRoute() override;
  virtual core::Duration transitionDuration() const = 0;
  virtual core::Duration reverseTransitionDuration() const { return transitionDuration(); }
  virtual bool opaque() const = 0;
  // 0 (out) to 1 (in); and the next route's animation, for the transition out of the way.
  AnimationPtr<double> animation() const { return animation_; }
  AnimationPtr<double> secondaryAnimation() const { return secondary_; }
  AnimationController* controller() const { return controller_.get(); }

  void install() override;
  void didAdd() override;
  runtime::Future<void> didPush() override;
  void didReplace(Route* oldRoute) override;
  bool didPop(std::any result) override;
  void didPopNext(Route& nextRoute) override;
  void didChangeNext(Route* nextRoute) override;
  void dispose() override;
  // Done at once when already out (a sheet dragged all the way down).
  bool finishesOnPop() const override { return !controller_ || controller_->isDismissed(); }

 private:
  void handleStatus(AnimationStatus s);
  AnimationControllerPtr controller_;
  AnimationPtr<double> animation_;
  std::shared_ptr<ProxyAnimation> secondary_ = std::make_shared<ProxyAnimation>(alwaysDismissedAnimation());
};

// A route that blocks interaction with what is below it.
class ModalRoute : public TransitionRoute {
 public:
  using TransitionRoute::TransitionRoute;
  virtual bool barrierDismissible() const { return false; }
  virtual std::optional<Color> barrierColor() const { return std::nullopt; }
  virtual std::optional<std::string> barrierLabel() const { return std::nullopt; }
  virtual bool maintainState() const { return true; }
  virtual CurvePtr barrierCurve() const { return Curves::ease; }
  virtual WidgetPtr buildPage(BuildContext& context, AnimationPtr<double> animation, AnimationPtr<double> secondary) = 0;
  virtual WidgetPtr buildTransitions(BuildContext& context, AnimationPtr<double> animation,
                                     AnimationPtr<double> secondary, WidgetPtr child) {
    (void)context;
    (void)animation;
    (void)secondary;
    return child;
  }
  virtual WidgetPtr buildModalBarrier(BuildContext& context);
  // The route's state changed (the page is rebuilt with the route's scope).
  void setState(const std::function<void()>& fn = nullptr);
  void changedInternalState() override;
  // Something the page is built from changed outside the route: the page is built again.
  void changedExternalState() override;

  // The route that contains `context` (null outside every route); depends on its status.
  static ModalRoute* of(BuildContext& context);

 protected:
  std::vector<OverlayEntryPtr> createOverlayEntries() override;

 private:
  friend class ModalScopeState;
  StateBase* scopeState_ = nullptr;
};

class PageRoute : public ModalRoute {
 public:
  using ModalRoute::ModalRoute;
  bool opaque() const override { return true; }
  std::string kind() const override { return "page"; }
  bool fullscreenDialog = false;
};

// A page route built from functions.
class PageRouteBuilder : public PageRoute {
 public:
  using PageBuilder = std::function<WidgetPtr(BuildContext&, AnimationPtr<double>, AnimationPtr<double>)>;
  using TransitionsBuilder = std::function<WidgetPtr(BuildContext&, AnimationPtr<double>, AnimationPtr<double>, WidgetPtr)>;
  struct Args {
    RouteSettings settings{};
    PageBuilder pageBuilder{};
    TransitionsBuilder transitionsBuilder{};
    core::Duration transitionDuration = core::Duration::milliseconds(300);
    std::optional<core::Duration> reverseTransitionDuration{};
    bool opaque = true;
    bool barrierDismissible = false;
    std::optional<Color> barrierColor{};
    bool maintainState = true;
  };
  explicit PageRouteBuilder(Args a) : PageRoute(a.settings), args_(std::move(a)) {}
  core::Duration transitionDuration() const override { return args_.transitionDuration; }
  core::Duration reverseTransitionDuration() const override {
    return args_.reverseTransitionDuration.value_or(args_.transitionDuration);
  }
  bool opaque() const override { return args_.opaque; }
  bool barrierDismissible() const override { return args_.barrierDismissible; }
  std::optional<Color> barrierColor() const override { return args_.barrierColor; }
  bool maintainState() const override { return args_.maintainState; }
  WidgetPtr buildPage(BuildContext& c, AnimationPtr<double> a, AnimationPtr<double> s) override { return args_.pageBuilder(c, a, s); }
  WidgetPtr buildTransitions(BuildContext& c, AnimationPtr<double> a, AnimationPtr<double> s, WidgetPtr child) override {
    return args_.transitionsBuilder ? args_.transitionsBuilder(c, a, s, std::move(child)) : child;
  }

 private:
  Args args_;
};

// The platform's page: slides in from the trailing edge in 300 ms.
class MaterialPageRoute : public PageRoute {
 public:
  MaterialPageRoute(WidgetBuilder builder, RouteSettings settings = {}) : PageRoute(std::move(settings)), builder_(std::move(builder)) {}
  core::Duration transitionDuration() const override { return core::Duration::milliseconds(300); }
  WidgetPtr buildPage(BuildContext& c, AnimationPtr<double>, AnimationPtr<double>) override { return builder_(c); }
  WidgetPtr buildTransitions(BuildContext& c, AnimationPtr<double> a, AnimationPtr<double> s, WidgetPtr child) override;

 private:
  WidgetBuilder builder_;
};

// A route that leaves what is below it visible.
class PopupRoute : public ModalRoute {
 public:
  using ModalRoute::ModalRoute;
  bool opaque() const override { return false; }
  std::string kind() const override { return "popup"; }
};

// Told of the navigator's changes. It must outlive the navigators it is given to.
class NavigatorObserver {
 public:
  virtual ~NavigatorObserver() = default;
  virtual void didPush(Route& route, Route* previousRoute) { (void)route; (void)previousRoute; }
  virtual void didPop(Route& route, Route* previousRoute) { (void)route; (void)previousRoute; }
  virtual void didRemove(Route& route, Route* previousRoute) { (void)route; (void)previousRoute; }
  virtual void didReplace(Route* newRoute, Route* oldRoute) { (void)newRoute; (void)oldRoute; }
  NavigatorState* navigator() const { return navigator_; }

 private:
  friend class NavigatorState;
  NavigatorState* navigator_ = nullptr;
};

using RouteFactory = std::function<std::unique_ptr<Route>(const RouteSettings&)>;

class Navigator : public StatefulWidget {
 public:
  struct Args {
    std::string initialRoute = "/";
    RouteFactory onGenerateRoute{};
    RouteFactory onUnknownRoute{};
    std::vector<NavigatorObserver*> observers{};
    Key key{};
  };
  explicit Navigator(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;

  static NavigatorState& of(BuildContext& context, bool rootNavigator = false);
  static NavigatorState* maybeOf(BuildContext& context, bool rootNavigator = false);
  static runtime::Future<std::any> pushNamed(BuildContext& context, std::string name, std::any arguments = {});
  static runtime::Future<std::any> push(BuildContext& context, std::unique_ptr<Route> route);
  static void pop(BuildContext& context, std::any result = {});
  static bool canPop(BuildContext& context);
  static bool maybePop(BuildContext& context, std::any result = {});
};

class NavigatorState : public State<Navigator> {
 public:
  NavigatorState();
  ~NavigatorState() override;
  void initState() override;
  void didUpdateWidget(const Navigator& old) override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

  runtime::Future<std::any> push(std::unique_ptr<Route> route);
  runtime::Future<std::any> pushNamed(std::string name, std::any arguments = {});
  // Pushes `route` and, once it is in, removes the route that was current (completing it with `result`).
  runtime::Future<std::any> pushReplacement(std::unique_ptr<Route> route, std::any result = {});
  runtime::Future<std::any> pushReplacementNamed(std::string name, std::any arguments = {}, std::any result = {});
  // Pushes `route` and removes the routes below it until `predicate` holds for one.
  runtime::Future<std::any> pushAndRemoveUntil(std::unique_ptr<Route> route, RoutePredicate predicate);
  runtime::Future<std::any> pushNamedAndRemoveUntil(std::string name, RoutePredicate predicate, std::any arguments = {});
  // Puts `newRoute` in place of `oldRoute` without animations.
  void replace(Route& oldRoute, std::unique_ptr<Route> newRoute);
  void pop(std::any result = {});
  bool canPop() const;
  bool maybePop(std::any result = {});
  void popUntil(const RoutePredicate& predicate);
  void removeRoute(Route& route);
  void removeRouteBelow(Route& anchor);

  // The routes that are in (bottom first), without those on their way out.
  std::vector<Route*> routes() const;
  Route* currentRoute() const;
  bool isCurrent(const Route& r) const { return currentRoute() == &r; }
  bool isFirst(const Route& r) const;
  bool isActive(const Route& r) const;
  OverlayState* overlay() const;
  // A route whose exit is over; the navigator drops it.
  void finalizeRoute(Route& route);

 private:
  struct Entry {
    RoutePtr route;
    bool leaving = false;  // popped or removed, still in the overlay until finalised
  };
  std::unique_ptr<Route> generate(const RouteSettings& settings);
  RoutePtr pushInternal(std::unique_ptr<Route> route);
  void refresh();
  std::vector<OverlayEntryPtr> allEntries() const;
  Entry* findEntry(const Route& r);
  Route* previousActive(const Route& r) const;
  void dropEntry(Route& route);
  void notifyObservers(const std::function<void(NavigatorObserver&)>& fn);

  std::vector<Entry> history_;
  std::vector<RoutePtr> graveyard_;
  GlobalKey<OverlayState> overlayKey_;
  runtime::Lifetime untilTeardown_;
};

}  // namespace ui
