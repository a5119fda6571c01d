#pragma once
// Providers: how screens reach the app's managers. A provider scope hands one object down
// the tree; screens read it with watch<T> (rebuild when it notifies), read<T> (no rebuild),
// or select<T>(…) (rebuild only when the selected part changes).
//
// - ChangeNotifierProvider<T>: creates a ChangeNotifier (lazily by default, or eagerly),
//   listens to it and disposes it with the scope; ::value hands down one made elsewhere
//   (not disposed by the scope).
// - Provider<T>: a plain value (no listening).
// - ChangeNotifierProxyProvider<T, Deps...>: derives T from other provided objects and
//   updates it whenever they notify.
// - MultiProvider nests a list of providers around one child.
//
// A lookup without a provider of that type above throws ProviderNotFoundException.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "core/errors.h"
#include "runtime/change_notifier.h"
#include "ui/widgets/element.h"

namespace ui {

class ProviderNotFoundException : public core::StateError {
 public:
  ProviderNotFoundException(std::string valueType, std::string widgetType)
      : core::StateError("Could not find the correct Provider<" + valueType + "> above this " + widgetType + " Widget"),
        valueType(std::move(valueType)), widgetType(std::move(widgetType)) {}
  std::string valueType, widgetType;
};

// A widget that can be re-created around another child (what MultiProvider nests).
class SingleChildWidget {
 public:
  virtual ~SingleChildWidget() = default;
  virtual WidgetPtr withChild(WidgetPtr child) const = 0;
};

class MultiProvider : public StatelessWidget {
 public:
  struct Args {
    WidgetList providers{};
    WidgetPtr child{};
    Key key{};
  };
  explicit MultiProvider(Args a)
      : StatelessWidget(std::move(a.key)), providers(std::move(a.providers)), child(std::move(a.child)) {}
  WidgetList providers;
  WidgetPtr child;
  WidgetPtr build(BuildContext& context) const override;
};

namespace detail {

// Where a provided object lives: made on first use (or given), released with the scope.
template <class T>
struct ProviderSlot {
  std::function<std::shared_ptr<T>()> create;
  std::shared_ptr<T> value;
  bool owned = false;
  std::function<void()> onCreated;
  T* get() {
    if (!value && create) {
      auto make = std::move(create);
      create = nullptr;
      value = make();
      owned = true;
      if (onCreated) onCreated();
    }
    return value.get();
  }
};

// Per-dependent selections, reset at each build of the dependent.
struct Selections {
  uint64_t generation = 0;
  std::vector<std::function<bool()>> changed;
};

class ProviderScopeElement final : public InheritedElement {
 public:
  void updateDependencies(Element& dependent, const std::any& aspect) override;

 protected:
  void notifyDependent(const InheritedWidget& oldWidget, Element& dependent, const Dependency& d) override;
};

template <class T>
class InheritedProvider final : public InheritedWidget {
 public:
  InheritedProvider(std::shared_ptr<ProviderSlot<T>> slot, uint64_t revision, WidgetPtr child)
      : InheritedWidget(std::move(child)), slot(std::move(slot)), revision(revision) {}
  std::shared_ptr<ProviderSlot<T>> slot;
  uint64_t revision;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    const auto& o = static_cast<const InheritedProvider&>(old);
    return o.revision != revision || o.slot != slot;
  }
  std::unique_ptr<Element> createElement() const override { return std::make_unique<ProviderScopeElement>(); }
};

template <class T>
InheritedElement* providerElement(BuildContext& context) {
  InheritedElement* e = context.getElementForInheritedWidgetOfExactType<InheritedProvider<T>>();
  if (!e) throw ProviderNotFoundException(demangledTypeName(typeid(T)), context.widget().typeName());
  return e;
}

template <class T>
T& valueOf(InheritedElement& e) {
  T* v = static_cast<const InheritedProvider<T>&>(e.widget()).slot->get();
  if (!v) throw core::StateError("The Provider<" + demangledTypeName(typeid(T)) + "> holds no value");
  return *v;
}

// The state shared by the notifier-based providers: listens to the current value.
template <class T>
class NotifierScope {
 public:
  std::shared_ptr<ProviderSlot<T>> slot = std::make_shared<ProviderSlot<T>>();
  uint64_t revision = 0;

  void listen(const std::function<void()>& bump) {
    unlisten();
    if (!slot->value) return;
    if constexpr (std::is_base_of_v<runtime::ChangeNotifier, T>) {
      listened_ = slot->value;
      id_ = listened_->addListener(bump);
    }
  }
  void unlisten() {
    if constexpr (std::is_base_of_v<runtime::ChangeNotifier, T>) {
      if (listened_) listened_->removeListener(id_);
    }
    listened_.reset();
  }
  void release(bool disposeOwned) {
    unlisten();
    if (disposeOwned && slot->owned && slot->value) {
      if constexpr (std::is_base_of_v<runtime::ChangeNotifier, T>) slot->value->dispose();
    }
    slot->value.reset();
  }

 private:
  std::shared_ptr<T> listened_;
  runtime::ChangeNotifier::ListenerId id_ = 0;
};

}  // namespace detail

// The provided T, with a dependency: the caller rebuilds whenever T notifies.
template <class T>
T& watch(BuildContext& context) {
  InheritedElement* e = detail::providerElement<T>(context);
  context.dependOnInheritedElement(*e);
  return detail::valueOf<T>(*e);
}

// The provided T, without a dependency.
template <class T>
T& read(BuildContext& context) {
  return detail::valueOf<T>(*detail::providerElement<T>(context));
}

// The provided T or null when there is none above (no dependency).
template <class T>
T* maybeRead(BuildContext& context) {
  InheritedElement* e = context.getElementForInheritedWidgetOfExactType<detail::InheritedProvider<T>>();
  return e ? &detail::valueOf<T>(*e) : nullptr;
}

// The provided T with a dependency, or null (and no dependency) when there is none above.
template <class T>
T* maybeWatch(BuildContext& context) {
  InheritedElement* e = context.getElementForInheritedWidgetOfExactType<detail::InheritedProvider<T>>();
  if (!e) return nullptr;
  context.dependOnInheritedElement(*e);
  return &detail::valueOf<T>(*e);
}

// A part of the provided T; the caller rebuilds only when that part changes.
template <class T, class F>
auto select(BuildContext& context, F selector) -> std::decay_t<decltype(selector(std::declval<const T&>()))> {
  using R = std::decay_t<decltype(selector(std::declval<const T&>()))>;
  InheritedElement* e = detail::providerElement<T>(context);
  T& value = detail::valueOf<T>(*e);
  R selected = selector(static_cast<const T&>(value));
  // Compared against the value the scope holds when it notifies: the one selected from may
  // have been replaced (and freed) by then.
  std::function<bool()> changed = [e, selector, selected]() {
    const T* now = static_cast<const detail::InheritedProvider<T>&>(e->widget()).slot->value.get();
    return !now || !(selector(*now) == selected);
  };
  context.dependOnInheritedElement(*e, std::any(changed));
  return selected;
}

template <class T>
class ChangeNotifierProvider : public StatefulWidget, public SingleChildWidget {
 public:
  struct Args {
    std::function<std::shared_ptr<T>(BuildContext&)> create{};
    bool lazy = true;
    WidgetPtr child{};
    Key key{};
  };
  explicit ChangeNotifierProvider(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  // Hands down an existing notifier; the scope does not dispose it.
  static ChangeNotifierProvider value(std::shared_ptr<T> value, WidgetPtr child = nullptr, Key key = {}) {
    ChangeNotifierProvider p(Args{nullptr, true, std::move(child), std::move(key)});
    p.existing = std::move(value);
    return p;
  }
  Args args;
  std::shared_ptr<T> existing;

  WidgetPtr withChild(WidgetPtr child) const override {
    ChangeNotifierProvider copy = *this;
    copy.args.child = std::move(child);
    return copy;
  }

  static T& of(BuildContext& context, bool listen = true) { return listen ? watch<T>(context) : read<T>(context); }

  std::unique_ptr<StateBase> createState() const override {
    struct S final : State<ChangeNotifierProvider> {
      detail::NotifierScope<T> scope;
      void bump() {
        if (this->mounted()) this->setState([this] { ++scope.revision; });
      }
      void adopt() {
        const auto& w = this->widget();
        if (w.existing) {
          scope.slot->value = w.existing;
          scope.slot->owned = false;
          scope.listen([this] { bump(); });
        } else if (w.args.create) {
          auto create = w.args.create;
          scope.slot->create = [this, create] { return create(this->context()); };
          scope.slot->onCreated = [this] { scope.listen([this] { bump(); }); };
          if (!w.args.lazy) scope.slot->get();
        }
      }
      void initState() override { adopt(); }
      void didUpdateWidget(const ChangeNotifierProvider& old) override {
        if (this->widget().existing != old.existing) {
          scope.release(true);  // disposes only what this scope made
          scope.slot = std::make_shared<detail::ProviderSlot<T>>();
          adopt();
          ++scope.revision;
        }
      }
      void dispose() override { scope.release(true); }
      WidgetPtr build(BuildContext&) override {
        return detail::InheritedProvider<T>(scope.slot, scope.revision, this->widget().args.child);
      }
    };
    return std::make_unique<S>();
  }
};

template <class T>
class Provider : public StatefulWidget, public SingleChildWidget {
 public:
  struct Args {
    std::function<std::shared_ptr<T>(BuildContext&)> create{};
    bool lazy = true;
    std::function<void(T&)> dispose{};
    WidgetPtr child{};
    Key key{};
  };
  explicit Provider(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  static Provider value(std::shared_ptr<T> value, WidgetPtr child = nullptr, Key key = {}) {
    Provider p(Args{nullptr, true, nullptr, std::move(child), std::move(key)});
    p.existing = std::move(value);
    return p;
  }
  Args args;
  std::shared_ptr<T> existing;

  WidgetPtr withChild(WidgetPtr child) const override {
    Provider copy = *this;
    copy.args.child = std::move(child);
    return copy;
  }

  static T& of(BuildContext& context, bool listen = true) { return listen ? watch<T>(context) : read<T>(context); }

  std::unique_ptr<StateBase> createState() const override {
    struct S final : State<Provider> {
      std::shared_ptr<detail::ProviderSlot<T>> slot = std::make_shared<detail::ProviderSlot<T>>();
      uint64_t revision = 0;
      void adopt() {
        const auto& w = this->widget();
        if (w.existing) {
          slot->value = w.existing;
        } else if (w.args.create) {
          auto create = w.args.create;
          slot->create = [this, create] { return create(this->context()); };
          if (!w.args.lazy) slot->get();
        }
      }
      void initState() override { adopt(); }
      void didUpdateWidget(const Provider& old) override {
        if (this->widget().existing != old.existing) {
          release(old);
          slot = std::make_shared<detail::ProviderSlot<T>>();
          adopt();
          ++revision;
        }
      }
      void release(const Provider& w) {
        if (slot->owned && slot->value && w.args.dispose) w.args.dispose(*slot->value);
        slot->value.reset();
      }
      void dispose() override { release(this->widget()); }
      WidgetPtr build(BuildContext&) override { return detail::InheritedProvider<T>(slot, revision, this->widget().args.child); }
    };
    return std::make_unique<S>();
  }
};

// T made from other provided objects. `update` runs at the first build and whenever one of
// them notifies; it gets the previous T (null the first time, or what `create` made) and
// returns the one to provide (usually the same object, updated). A lazy one makes T (and
// reads its dependencies) only when T is first read, then follows them as above.
template <class T, class... Deps>
class ChangeNotifierProxyProvider : public StatefulWidget, public SingleChildWidget {
 public:
  struct Args {
    std::function<std::shared_ptr<T>(BuildContext&)> create{};
    std::function<std::shared_ptr<T>(BuildContext&, Deps&..., std::shared_ptr<T> previous)> update{};
    WidgetPtr child{};
    Key key{};
    bool lazy = false;
  };
  explicit ChangeNotifierProxyProvider(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  WidgetPtr withChild(WidgetPtr child) const override {
    ChangeNotifierProxyProvider copy = *this;
    copy.args.child = std::move(child);
    return copy;
  }

  std::unique_ptr<StateBase> createState() const override {
    struct S final : State<ChangeNotifierProxyProvider> {
      detail::NotifierScope<T> scope;
      bool made = false;
      bool needsUpdate = true;
      static void disposeValue(const std::shared_ptr<T>& v) {
        if constexpr (std::is_base_of_v<runtime::ChangeNotifier, T>) v->dispose();
      }
      void bump() {
        if (this->mounted()) this->setState([this] { ++scope.revision; });
      }
      void didChangeDependencies() override { needsUpdate = true; }
      void didUpdateWidget(const ChangeNotifierProxyProvider&) override { needsUpdate = true; }
      void dispose() override {
        scope.slot->create = nullptr;
        scope.release(true);
      }
      // The first read of a lazy one, from a dependent's build: the dependencies it reads are
      // this element's, so their changes rebuild it as for an eager one.
      std::shared_ptr<T> makeOnFirstRead() {
        made = true;
        needsUpdate = false;
        BuildContext& context = this->context();
        const auto& a = this->widget().args;
        std::shared_ptr<T> previous = a.create ? a.create(context) : nullptr;
        std::shared_ptr<T> next = a.update ? a.update(context, watch<Deps>(context)..., previous) : previous;
        if (previous && previous != next) disposeValue(previous);
        return next;
      }
      WidgetPtr build(BuildContext& context) override {
        const auto& a = this->widget().args;
        if (a.lazy && !made) {
          if (!scope.slot->create) {
            scope.slot->create = [this] { return makeOnFirstRead(); };
            scope.slot->onCreated = [this] { scope.listen([this] { bump(); }); };
          }
          return detail::InheritedProvider<T>(scope.slot, scope.revision, a.child);
        }
        if (!needsUpdate) {
          (watch<Deps>(context), ...);
          return detail::InheritedProvider<T>(scope.slot, scope.revision, a.child);
        }
        needsUpdate = false;
        std::shared_ptr<T> current = scope.slot->value;
        std::shared_ptr<T> previous = current;
        if (!made) {
          made = true;
          if (a.create) previous = a.create(context);
        }
        std::shared_ptr<T> next = a.update ? a.update(context, watch<Deps>(context)..., previous) : previous;
        if (previous && previous != next && previous != current) disposeValue(previous);
        if (next != current) {
          scope.unlisten();
          if (current) disposeValue(current);
          scope.slot->value = next;
          scope.slot->owned = true;
          scope.listen([this] { bump(); });
        }
        ++scope.revision;
        return detail::InheritedProvider<T>(scope.slot, scope.revision, a.child);
      }
    };
    return std::make_unique<S>();
  }
};

// Builds with the provided T (and rebuilds when it notifies).
template <class T>
class Consumer : public StatelessWidget {
 public:
  struct Args {
    std::function<WidgetPtr(BuildContext&, T&, const WidgetPtr& child)> builder{};
    WidgetPtr child{};
    Key key{};
  };
  explicit Consumer(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override { return args.builder(context, watch<T>(context), args.child); }
};

// Builds with a part of the provided T (and rebuilds only when that part changes).
template <class T, class R>
class Selector : public StatelessWidget {
 public:
  struct Args {
    std::function<R(const T&)> selector{};
    std::function<WidgetPtr(BuildContext&, const R&, const WidgetPtr& child)> builder{};
    WidgetPtr child{};
    Key key{};
  };
  explicit Selector(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override {
    R v = select<T>(context, args.selector);
    return args.builder(context, v, args.child);
  }
};

}  // namespace ui
