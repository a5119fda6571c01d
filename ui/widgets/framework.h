#pragma once
// The view framework: immutable widgets describe the interface; a retained tree of elements
// keeps them, reconciles each new description with the old one (same type and key: update,
// otherwise replace) and holds the State of stateful widgets across rebuilds.
//
// Lifecycle of a State, as the toolkit's: initState, didChangeDependencies, build; then
// didUpdateWidget when the parent gives a new configuration, didChangeDependencies when an
// inherited scope it depends on changes, deactivate when taken out of the tree (it may come
// back in the same frame under a global key), dispose at the end of the frame it left in.
//
// Ownership: the parent element owns its children; widgets are shared, immutable values
// (WidgetPtr); a State belongs to its element and must not outlive it.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "runtime/lifetime.h"
#include "ui/foundation/error_sink.h"
#include "ui/foundation/geometry.h"
#include "ui/foundation/key.h"

namespace runtime {
class Scope;
}

namespace ui {

class Element;
class BuildContext;
class BuildOwner;
class RenderObject;
class InheritedElement;
class StatefulElement;
class TickerProvider;
class Notification;
class Widget;

// A shared, immutable widget. Any widget value converts to it: `WidgetPtr w = Text("hi");`.
class WidgetPtr {
 public:
  WidgetPtr() = default;
  WidgetPtr(std::nullptr_t) {}
  WidgetPtr(std::shared_ptr<const Widget> p) : p_(std::move(p)) {}
  template <class W, class D = std::remove_cvref_t<W>,
            class = std::enable_if_t<std::is_base_of_v<Widget, D> && !std::is_same_v<D, Widget>>>
  WidgetPtr(W&& w) : p_(std::make_shared<const D>(std::forward<W>(w))) {}

  const Widget* get() const { return p_.get(); }
  const Widget& operator*() const { return *p_; }
  const Widget* operator->() const { return p_.get(); }
  explicit operator bool() const { return p_ != nullptr; }
  const std::shared_ptr<const Widget>& shared() const { return p_; }
  bool operator==(const WidgetPtr& o) const { return p_ == o.p_; }

 private:
  std::shared_ptr<const Widget> p_;
};

using WidgetList = std::vector<WidgetPtr>;
using WidgetBuilder = std::function<WidgetPtr(BuildContext&)>;
using TransitionBuilder = std::function<WidgetPtr(BuildContext&, WidgetPtr child)>;

class Widget {
 public:
  explicit Widget(Key key = {}) : key(std::move(key)) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = default;
  Widget(Widget&&) = default;
  Widget& operator=(const Widget&) = default;
  Widget& operator=(Widget&&) = default;

  Key key;

  virtual std::unique_ptr<Element> createElement() const = 0;
  // The demangled class name, for diagnostics and finders.
  std::string typeName() const;
  static bool canUpdate(const Widget& oldWidget, const Widget& newWidget);
};

class StatelessWidget : public Widget {
 public:
  using Widget::Widget;
  virtual WidgetPtr build(BuildContext& context) const = 0;
  std::unique_ptr<Element> createElement() const override;
};

class StateBase;

class StatefulWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::unique_ptr<StateBase> createState() const = 0;
  std::unique_ptr<Element> createElement() const override;
};

// The mutable part of a stateful widget. Subclass State<YourWidget>.
class StateBase {
 public:
  StateBase();
  virtual ~StateBase();
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;

  // True from creation of the element until dispose.
  bool mounted() const { return element_ != nullptr; }
  // The element of this state; throws core::StateError when not mounted.
  BuildContext& context() const;

  virtual void initState() {}
  virtual void didChangeDependencies() {}
  virtual void reassemble() {}
  virtual void activate() {}
  virtual void deactivate() {}
  virtual void dispose() {}
  virtual WidgetPtr build(BuildContext& context) = 0;

  // Runs `fn` (if any) and schedules a rebuild. Throws core::StateError before mount, and
  // from dispose() on (inside dispose too): a disposed state is never rebuilt.
  void setState(const std::function<void()>& fn = nullptr);

  // Tickers for animation controllers, muted while the subtree is offstage (TickerMode).
  // They must be disposed (their controllers disposed) by dispose().
  TickerProvider& vsync();

  const Widget& widgetBase() const { return *widget_; }

  // Expires when this State object is destroyed (after dispose, at the end of that frame).
  // A coroutine of the state checks it before touching the state after a co_await:
  //   auto alive = lifetime(); co_await work; if (alive.expired() || !mounted()) co_return;
  std::weak_ptr<void> lifetime() const { return lifetime_.token(); }
  // The state's timers, stream subscriptions and bound coroutines (runtime/scope.h): they end
  // right after dispose(), so none calls back into a disposed state.
  runtime::Scope& scope();
  // Every coroutine that is a member of a State is bound to scope() (runtime/future.h): after
  // dispose() none resumes; its frame is destroyed at its next wake-up and its future breaks.
  std::weak_ptr<void> coroutineToken();

 private:
  friend class StatefulElement;
  runtime::Lifetime lifetime_;
  std::unique_ptr<runtime::Scope> scope_;
  bool disposed_ = false;
  virtual void didUpdateWidgetErased(const Widget& oldWidget) = 0;
  StatefulElement* element_ = nullptr;
  WidgetPtr widget_;
  std::unique_ptr<TickerProvider> tickers_;
};

template <class W>
class State : public StateBase {
 public:
  const W& widget() const { return static_cast<const W&>(widgetBase()); }
  virtual void didUpdateWidget(const W& oldWidget) { (void)oldWidget; }

 private:
  void didUpdateWidgetErased(const Widget& oldWidget) final { didUpdateWidget(static_cast<const W&>(oldWidget)); }
};

// What build methods see of their place in the tree.
class BuildContext {
 public:
  virtual ~BuildContext() = default;
  virtual bool mounted() const = 0;
  virtual const Widget& widget() const = 0;
  virtual Element& element() = 0;
  virtual BuildOwner* owner() const = 0;

  // The nearest inherited widget of type T, registering a dependency (this context rebuilds
  // when the scope says it changed). `aspect` narrows the dependency for inherited models.
  template <class T>
  const T* dependOnInheritedWidgetOfExactType(std::any aspect = {}) {
    InheritedElement* e = getElementForInheritedWidgetOfExactType(typeid(T));
    return e ? static_cast<const T*>(dependOnInheritedElement(*e, std::move(aspect))) : nullptr;
  }
  // The same without a dependency.
  template <class T>
  const T* getInheritedWidgetOfExactType() {
    return static_cast<const T*>(inheritedWidgetOfExactType(typeid(T)));
  }
  template <class T>
  InheritedElement* getElementForInheritedWidgetOfExactType() {
    return getElementForInheritedWidgetOfExactType(typeid(T));
  }
  template <class S>
  S* findAncestorStateOfType() {
    S* found = nullptr;
    visitAncestorStates([&](StateBase& s) {
      if (auto* x = dynamic_cast<S*>(&s)) {
        found = x;
        return false;
      }
      return true;
    });
    return found;
  }
  template <class S>
  S* findRootAncestorStateOfType() {
    S* found = nullptr;
    visitAncestorStates([&](StateBase& s) {
      if (auto* x = dynamic_cast<S*>(&s)) found = x;
      return true;
    });
    return found;
  }
  template <class W>
  const W* findAncestorWidgetOfExactType() {
    return static_cast<const W*>(ancestorWidgetOfExactType(typeid(W)));
  }

  virtual InheritedElement* getElementForInheritedWidgetOfExactType(std::type_index type) = 0;
  virtual const Widget* inheritedWidgetOfExactType(std::type_index type) = 0;
  virtual const Widget* dependOnInheritedElement(InheritedElement& ancestor, std::any aspect = {}) = 0;
  virtual const Widget* ancestorWidgetOfExactType(std::type_index type) = 0;
  // `visitor` returns false to stop.
  virtual void visitAncestorElements(const std::function<bool(Element&)>& visitor) = 0;
  virtual void visitAncestorStates(const std::function<bool(StateBase&)>& visitor) = 0;
  virtual void visitChildElements(const std::function<void(Element&)>& visitor) = 0;
  // The nearest render object at or below this context (null before the first layout).
  virtual RenderObject* findRenderObject() = 0;
  // The laid-out size of findRenderObject(), when it has one.
  std::optional<Size> size();
  // Sends a notification up the tree from here.
  virtual void dispatchNotification(Notification& notification) = 0;
};

// A widget with one child that it passes through.
class ProxyWidget : public Widget {
 public:
  explicit ProxyWidget(WidgetPtr child, Key key = {}) : Widget(std::move(key)), child(std::move(child)) {}
  WidgetPtr child;
};

// Hands data down to the subtree; dependents rebuild when updateShouldNotify says so.
class InheritedWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  virtual bool updateShouldNotify(const InheritedWidget& oldWidget) const = 0;
  std::unique_ptr<Element> createElement() const override;
};

// An inherited widget whose dependents depend on aspects of it.
class InheritedModelBase : public InheritedWidget {
 public:
  using InheritedWidget::InheritedWidget;
  // Adds `aspect` to a dependent's stored aspects.
  virtual void addAspect(std::any& store, const std::any& aspect) const = 0;
  virtual bool updateShouldNotifyDependentErased(const InheritedWidget& oldWidget, const std::any& store) const = 0;
  std::unique_ptr<Element> createElement() const override;
};

template <class A>
class InheritedModel : public InheritedModelBase {
 public:
  using InheritedModelBase::InheritedModelBase;
  using Aspect = A;
  virtual bool updateShouldNotifyDependent(const InheritedModel& oldWidget, const std::set<A>& aspects) const = 0;

 private:
  void addAspect(std::any& store, const std::any& aspect) const final {
    if (!store.has_value()) store = std::set<A>{};
    std::any_cast<std::set<A>&>(store).insert(std::any_cast<A>(aspect));
  }
  bool updateShouldNotifyDependentErased(const InheritedWidget& old, const std::any& store) const final {
    return updateShouldNotifyDependent(static_cast<const InheritedModel&>(old), std::any_cast<const std::set<A>&>(store));
  }
};

// Data that a parent render object reads from a child (flex factors, positions).
struct ParentData;
class ParentDataWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  virtual void applyParentData(RenderObject& renderObject) const = 0;
  std::unique_ptr<Element> createElement() const override;
};

// Widgets that own a render object.
class RenderObjectWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const = 0;
  virtual void updateRenderObject(BuildContext& context, RenderObject& renderObject) const {
    (void)context;
    (void)renderObject;
  }
  virtual void didUnmountRenderObject(RenderObject& renderObject) const { (void)renderObject; }
};

class LeafRenderObjectWidget : public RenderObjectWidget {
 public:
  using RenderObjectWidget::RenderObjectWidget;
  std::unique_ptr<Element> createElement() const override;
};

class SingleChildRenderObjectWidget : public RenderObjectWidget {
 public:
  explicit SingleChildRenderObjectWidget(WidgetPtr child = nullptr, Key key = {})
      : RenderObjectWidget(std::move(key)), child(std::move(child)) {}
  WidgetPtr child;
  std::unique_ptr<Element> createElement() const override;
};

class MultiChildRenderObjectWidget : public RenderObjectWidget {
 public:
  explicit MultiChildRenderObjectWidget(WidgetList children = {}, Key key = {})
      : RenderObjectWidget(std::move(key)), children(std::move(children)) {}
  WidgetList children;
  std::unique_ptr<Element> createElement() const override;
};

// Shown in place of a subtree whose build threw.
class ErrorWidget : public LeafRenderObjectWidget {
 public:
  explicit ErrorWidget(std::string message) : message(std::move(message)) {}
  std::string message;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
};

// A type's readable name ("ui::Text" becomes "Text").
std::string demangledTypeName(const std::type_info& type);

}  // namespace ui
