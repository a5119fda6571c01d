/*
 * Keeps a retained tree of elements in step with the widgets that describe it. A setState or a
 * changed inherited widget marks an element dirty and queues it with the BuildOwner; `buildScope`
 * rebuilds the queue from the shallowest down, and `updateChild` decides for each child whether to
 * keep, update or replace it. Removed elements are parked as inactive, where a global key can
 * still claim them, until `finalizeTree` unmounts and frees them. Render objects attach to the
 * nearest render object element above, and multi-child parents get their child order once the
 * builds are done. Errors thrown by widget and state code are mostly caught per element and
 * reported.
 */
#include "ui/widgets/framework.h"

#include <algorithm>
#include <cxxabi.h>

#include "core/errors.h"
#include "runtime/loop.h"
#include "runtime/scope.h"
#include "ui/animation/ticker.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/element.h"
#include "ui/widgets/notification.h"
#include "ui/widgets/ticker_mode.h"

namespace ui {

// Widgets

std::string demangledTypeName(const std::type_info& type) {
  int status = 0;
  // The returned buffer is malloc'ed, hence std::free, which also accepts the null of a failure.
  // In that case the raw type name is used.
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string s = (status == 0 && d) ? d : type.name();
  std::free(d);
  // Only a leading namespace is cut: "ui::Text" becomes "Text".
  if (s.rfind("ui::", 0) == 0) s = s.substr(4);
  return s;
}

std::string Widget::typeName() const { return demangledTypeName(typeid(*this)); }

namespace {
// Calls `fn`, reporting anything it throws as "<what> of <the element's type>". The type's
// name is demangled only then: these run for every element of every frame.
template <class Fn>
void guardedOf(const Element& element, const char* what, Fn&& fn) {
  // The error stops here, so one element's failing hook does not end the build of the others.
  try {
    fn();
  } catch (...) {
    reportError(std::current_exception(), std::string(what) + " of " + element.typeName());
  }
}
}  // namespace

// Decides whether an element, and with it its State, survives a new widget. Changing the key is
// therefore enough to force a fresh State for a widget of the same type.
bool Widget::canUpdate(const Widget& a, const Widget& b) { return typeid(a) == typeid(b) && a.key == b.key; }

std::unique_ptr<Element> StatelessWidget::createElement() const { return std::make_unique<StatelessElement>(); }
std::unique_ptr<Element> StatefulWidget::createElement() const { return std::make_unique<StatefulElement>(*this); }
std::unique_ptr<Element> InheritedWidget::createElement() const { return std::make_unique<InheritedElement>(); }
std::unique_ptr<Element> InheritedModelBase::createElement() const { return std::make_unique<InheritedModelElement>(); }
std::unique_ptr<Element> ParentDataWidget::createElement() const { return std::make_unique<ParentDataElement>(); }
std::unique_ptr<Element> LeafRenderObjectWidget::createElement() const { return std::make_unique<LeafRenderObjectElement>(); }
std::unique_ptr<Element> SingleChildRenderObjectWidget::createElement() const {
  return std::make_unique<SingleChildRenderObjectElement>();
}
std::unique_ptr<Element> MultiChildRenderObjectWidget::createElement() const {
  return std::make_unique<MultiChildRenderObjectElement>();
}
std::unique_ptr<RenderObject> ErrorWidget::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderErrorBox>(message);
}

std::optional<Size> BuildContext::size() {
  RenderObject* ro = findRenderObject();
  // A render object that has not been laid out yet has no size, so callers must expect nullopt
  // during the first build.
  if (!ro || !ro->hasSize()) return std::nullopt;
  return ro->size();
}

// Tickers of a State, muted by the nearest TickerMode.

namespace {

class StateTickerProvider final : public TickerProvider {
 public:
  // Shared so that a ticker can tell whether the provider still exists. Tickers belong to whoever
  // called `createTicker`; this list holds plain pointers, which each ticker removes in its
  // destructor.
  struct Core {
    std::vector<Ticker*> tickers;
    bool muted = false;
  };

  class StateTicker final : public Ticker {
   public:
    StateTicker(std::function<void(core::Duration)> onTick, std::weak_ptr<Core> core)
        : Ticker(std::move(onTick)), core_(std::move(core)) {}
    ~StateTicker() override {
      if (auto c = core_.lock()) std::erase(c->tickers, this);
    }

   private:
    std::weak_ptr<Core> core_;
  };

  explicit StateTickerProvider(StateBase& s) : state_(s) {}
  ~StateTickerProvider() override { unsubscribe(); }

  std::unique_ptr<Ticker> createTicker(std::function<void(core::Duration)> onTick) override {
    // The subscription waits for the first ticker, so a provider without tickers listens to
    // nothing. A new ticker then takes over the current muted state.
    if (!subscribed_ && state_.mounted()) updateTickerMode();
    auto t = std::make_unique<StateTicker>(std::move(onTick), core_);
    t->setMuted(core_->muted);
    core_->tickers.push_back(t.get());
    return t;
  }

  // Also called when the element is activated under another parent, where a different TickerMode
  // may apply; the old listener has to go first.
  void updateTickerMode() {
    unsubscribe();
    if (!state_.mounted()) return;
    notifier_ = TickerMode::notifierOf(state_.context());
    subscribed_ = true;
    if (!notifier_) {
      apply(false);
      return;
    }
    std::weak_ptr<Core> core = core_;
    listener_ = notifier_->addListener([this, core] {
      // Only the provider keeps the core alive, so an expired core means `this` is gone and must
      // not be touched.
      if (core.expired()) return;
      apply(!notifier_->value());
    });
    apply(!notifier_->value());
  }

  void unsubscribe() {
    if (notifier_) notifier_->removeListener(listener_);
    notifier_.reset();
    subscribed_ = false;
  }

 private:
  void apply(bool muted) {
    core_->muted = muted;
    // Walks a copy, so a change to the list during `setMuted` cannot invalidate the loop.
    auto list = core_->tickers;
    for (auto* t : list) t->setMuted(muted);
  }
  StateBase& state_;
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
  std::shared_ptr<runtime::ValueNotifier<bool>> notifier_;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
  bool subscribed_ = false;
};

}  // namespace

StateBase::StateBase() = default;
StateBase::~StateBase() = default;

std::weak_ptr<void> StateBase::coroutineToken() { return scope().token(); }

runtime::Scope& StateBase::scope() {
  if (!scope_) {
    scope_ = std::make_unique<runtime::Scope>();
    // A scope first asked for after disposal is created already ended, so late work gets the same
    // answer as work begun before it.
    if (disposed_) scope_->end();
  }
  return *scope_;
}

BuildContext& StateBase::context() const {
  if (!element_) throw core::StateError("This State is not mounted: it has no context.");
  return *element_;
}

void StateBase::setState(const std::function<void()>& fn) {
  // `disposed_` is set while `element_` is still there, so both are tested: the first covers calls
  // from within dispose(), the second calls before the element exists or after it has let go.
  if (!element_ || disposed_) {
    throw core::StateError(std::string(disposed_ ? "setState() called in or after dispose(): "
                                                 : "setState() called after dispose() (or before mount): ") +
                           (widget_ ? widget_->typeName() : std::string("State")));
  }
  // The change is applied before the element is marked. If `fn` throws, no rebuild is asked for.
  if (fn) fn();
  element_->markNeedsBuild();
}

TickerProvider& StateBase::vsync() {
  if (!tickers_) tickers_ = std::make_unique<StateTickerProvider>(*this);
  return *tickers_;
}

// Elements

Element::Element() = default;

Element::~Element() {
  // The owner's dirty list holds plain pointers; an element freed while queued would be left
  // dangling there.
  if (owner_) owner_->forgetElement(*this);
  if (widget_ && widget_->key) GlobalKeyBase::unregisterElement(widget_->key, this);
}

std::string Element::typeName() const { return widget_ ? widget_->typeName() : "Element"; }

InheritedElement* Element::getElementForInheritedWidgetOfExactType(std::type_index type) {
  if (inherited_) {
    auto it = inherited_->find(type);
    if (it != inherited_->end()) return it->second;
  }
  // Remembers a lookup that found nothing. If a global key later moves this element below such an
  // ancestor, `activate` uses the flag to report changed dependencies even though none were
  // registered.
  hadUnsatisfiedDependencies_ = true;
  return nullptr;
}

// Reads without registering: the caller is not rebuilt when that widget changes, unlike with
// `dependOnInheritedElement`.
const Widget* Element::inheritedWidgetOfExactType(std::type_index type) {
  if (!inherited_) return nullptr;
  auto it = inherited_->find(type);
  return it == inherited_->end() ? nullptr : &it->second->widget();
}

const Widget* Element::dependOnInheritedElement(InheritedElement& ancestor, std::any aspect) {
  // The link is kept on both sides: this set lets the element sign off when it leaves, the
  // ancestor's map lets it notify. Whichever side goes first has to clear the other.
  dependencies_.insert(&ancestor);
  ancestor.updateDependencies(*this, aspect);
  return &ancestor.widget();
}

const Widget* Element::ancestorWidgetOfExactType(std::type_index type) {
  for (Element* p = parent_; p; p = p->parent_) {
    const Widget& w = p->widget();
    if (std::type_index(typeid(w)) == type) return &w;
  }
  return nullptr;
}

void Element::visitAncestorElements(const std::function<bool(Element&)>& visitor) {
  for (Element* p = parent_; p; p = p->parent_) {
    if (!visitor(*p)) return;
  }
}

void Element::visitAncestorStates(const std::function<bool(StateBase&)>& visitor) {
  for (Element* p = parent_; p; p = p->parent_) {
    if (auto* s = dynamic_cast<StatefulElement*>(p)) {
      if (!visitor(s->state())) return;
    }
  }
}

void Element::dispatchNotification(Notification& n) {
  // Starts at this element itself, while the ancestor visits above start at its parent.
  for (Element* e = this; e; e = e->parent_) {
    if (e->onNotification(n)) return;
  }
}

void Element::mount(Element* parent) {
  parent_ = parent;
  lifecycle_ = ElementLifecycle::active;
  // The root has depth 1 and each child one more than its parent. `buildScope` sorts by this, so
  // it must be right before the element can be queued.
  depth_ = parent ? parent->depth_ + 1 : 1;
  if (parent) owner_ = parent->owner_;
  if (widget_->key && GlobalKeyBase::isGlobal(widget_->key)) {
    try {
      // A key that cannot be registered is reported, and the element is mounted all the same.
      GlobalKeyBase::registerElement(widget_->key, this);
    } catch (...) {
      reportError(std::current_exception(), "mounting " + typeName());
    }
  }
  updateInheritance();
}

void Element::update(const WidgetPtr& newWidget) { widget_ = newWidget; }

std::unique_ptr<Element> Element::createRoot(const WidgetPtr& widget, BuildOwner& owner) {
  std::unique_ptr<Element> e = widget->createElement();
  e->widget_ = widget;
  // Set by hand, because `mount` takes the owner from a parent and the root has none.
  e->owner_ = &owner;
  e->mount(nullptr);
  return e;
}

// Shares the parent's map instead of copying it. Only an InheritedElement makes a new one, so a
// lookup is one hash access at any depth.
void Element::updateInheritance() { inherited_ = parent_ ? parent_->inherited_ : nullptr; }

void Element::unmount() {
  if (widget_ && widget_->key) GlobalKeyBase::unregisterElement(widget_->key, this);
  for (auto* d : dependencies_) d->removeDependent(*this);
  dependencies_.clear();
  lifecycle_ = ElementLifecycle::defunct;
}

void Element::activate() {
  // Read before both are cleared below; `deactivate` leaves `dependencies_` filled for this
  // purpose.
  bool hadDependencies = !dependencies_.empty() || hadUnsatisfiedDependencies_;
  lifecycle_ = ElementLifecycle::active;
  dependencies_.clear();
  hadUnsatisfiedDependencies_ = false;
  updateInheritance();
  // A dirty element that was inactive during a build pass was skipped there and dropped from the
  // queue, so it has to be queued again.
  if (dirty_ && owner_) owner_->scheduleBuildFor(*this);
  if (hadDependencies) didChangeDependencies();
}

void Element::deactivate() {
  for (auto* d : dependencies_) d->removeDependent(*this);
  inherited_.reset();
  lifecycle_ = ElementLifecycle::inactive;
}

void Element::deactivateRecursively() {
  deactivate();
  visitChildren([](Element& c) { c.deactivateRecursively(); });
}

void Element::activateWithParent(Element* parent) {
  parent_ = parent;
  owner_ = parent->owner_;
  std::function<void(Element&, int)> updateDepth = [&](Element& e, int d) {
    e.depth_ = d;
    e.visitChildren([&](Element& c) { updateDepth(c, d + 1); });
  };
  // Depths come first, since activating can queue elements and the queue is sorted by depth. Under
  // a parent of depth 4 this element gets 5 and its children 6.
  updateDepth(*this, parent->depth_ + 1);
  // Goes from the top down: each element takes its inherited map from its parent, which must have
  // its own by then. Render objects are attached last, when the ancestors are in place.
  std::function<void(Element&)> act = [&](Element& e) {
    e.activate();
    e.visitChildren(act);
  };
  act(*this);
  attachRenderObject();
}

void Element::markNeedsBuild() {
  if (lifecycle_ != ElementLifecycle::active) return;
  // Both flags are needed: a new element is dirty from the start without being in the queue.
  if (dirty_ && inDirtyList_) return;
  dirty_ = true;
  if (owner_) owner_->scheduleBuildFor(*this);
}

void Element::markSubtreeNeedsBuild() {
  markNeedsBuild();
  visitChildren([](Element& c) { c.markSubtreeNeedsBuild(); });
}

void Element::rebuild(bool force) {
  if (lifecycle_ != ElementLifecycle::active || (!dirty_ && !force)) return;
  performRebuild();
}

void Element::didChangeDependencies() { markNeedsBuild(); }

void Element::attachRenderObject() {
  visitChildren([](Element& c) { c.attachRenderObject(); });
}

void Element::detachRenderObject() {
  visitChildren([](Element& c) { c.detachRenderObject(); });
}

RenderObject* Element::renderObjectOrNull() {
  RenderObject* found = nullptr;
  visitChildren([&](Element& c) {
    // The visitor cannot stop the walk, so the test keeps the first render object found.
    if (!found) found = c.renderObjectOrNull();
  });
  return found;
}

RenderObjectElement* Element::ancestorRenderObjectElement() const {
  for (Element* p = parent_; p; p = p->parent_) {
    if (auto* r = dynamic_cast<RenderObjectElement*>(p)) return r;
  }
  return nullptr;
}

// Takes ownership of the old child and returns the one to keep, so the caller must store the
// result. No new widget removes the child; a matching one updates it in place; any other replaces
// it.
std::unique_ptr<Element> Element::updateChild(std::unique_ptr<Element> child, const WidgetPtr& newWidget) {
  if (!newWidget) {
    if (child) deactivateChild(std::move(child));
    return nullptr;
  }
  if (child) {
    // The very same widget object ends the update here: nothing below is rebuilt unless it is
    // dirty itself. Reusing a widget instance is thus a way to spare a subtree.
    if (child->widget_ == newWidget) return child;
    if (Widget::canUpdate(*child->widget_, *newWidget)) {
      child->update(newWidget);
      return child;
    }
    deactivateChild(std::move(child));
  }
  return inflateWidget(newWidget);
}

std::unique_ptr<Element> Element::inflateWidget(const WidgetPtr& newWidget) {
  const Key& key = newWidget->key;
  if (key && GlobalKeyBase::isGlobal(key)) {
    // A global key already in the tree brings its element along, State included, instead of
    // building a new one. This holds only if type and key match the new widget.
    if (Element* e = GlobalKeyBase::elementOf(key); e && e != this && Widget::canUpdate(*e->widget_, *newWidget)) {
      std::unique_ptr<Element> owned;
      if (e->parent_) {
        // The present parent must give up the child. If it returns null, the code falls through
        // and creates a fresh element.
        owned = e->parent_->forgetChild(*e);
        if (owned) {
          owned->parent_ = nullptr;
          owned->detachRenderObject();
          if (owned->lifecycle_ == ElementLifecycle::active) owned->deactivateRecursively();
        }
      } else if (owner_) {
        // No parent means the element was removed earlier and may still be parked with the owner.
        owned = owner_->takeInactive(e);
      }
      if (owned) {
        owned->activateWithParent(this);
        return updateChild(std::move(owned), newWidget);
      }
    }
  }
  std::unique_ptr<Element> e = newWidget->createElement();
  // Widget and owner are set before mounting, because `mount` reads the widget's key and mounting
  // can already queue builds.
  e->widget_ = newWidget;
  e->owner_ = owner_;
  e->mount(this);
  return e;
}

void Element::deactivateChild(std::unique_ptr<Element> child) {
  // A cleared parent is how `inflateWidget` recognises a parked element. Detaching still works
  // afterwards, since render object elements remember the ancestor they joined.
  child->parent_ = nullptr;
  child->detachRenderObject();
  if (owner_) {
    owner_->addInactive(std::move(child));
  } else {
    // Without an owner there is no later `finalizeTree`, so the subtree is unmounted at once,
    // children before parents, and freed on return.
    child->deactivateRecursively();
    std::function<void(Element&)> unmountAll = [&](Element& e) {
      e.visitChildren(unmountAll);
      e.unmount();
    };
    unmountAll(*child);
  }
}

std::vector<std::unique_ptr<Element>> Element::updateChildren(std::vector<std::unique_ptr<Element>> old,
                                                             const WidgetList& newWidgets) {
  // Empty slots are left behind by `forgetChild`; dropping them keeps the indexes below
  // meaningful.
  std::erase_if(old, [](const std::unique_ptr<Element>& e) { return !e; });
  const int newCount = int(newWidgets.size());
  std::vector<std::unique_ptr<Element>> result(newCount);
  int newTop = 0, oldTop = 0, newBottom = newCount - 1, oldBottom = int(old.size()) - 1;
  // While this runs, an old child that a global key moves elsewhere is taken from here
  // (its slot is then empty).
  std::unordered_map<Key, std::unique_ptr<Element>, KeyHash> keyed;
  // The caller has moved its list in here, so `forgetChild` cannot find these children in it and
  // looks through these pointers instead. They refer to locals, so `Done` clears them on every way
  // out, exceptions included.
  updating_ = {&old, &keyed};
  struct Done {
    ChildrenBeingUpdated& u;
    ~Done() { u = {}; }
  } done{updating_};

  // Matching heads.
  while (oldTop <= oldBottom && newTop <= newBottom) {
    // With keyed children A B C D becoming A C B D, the head loop takes A and stops at B against
    // C. The tail loop then sets D aside, B and C go into the map, and the middle loop picks C and
    // B from it.
    if (!old[oldTop] || !Widget::canUpdate(*old[oldTop]->widget_, *newWidgets[newTop])) break;
    result[newTop] = updateChild(std::move(old[oldTop]), newWidgets[newTop]);
    ++newTop;
    ++oldTop;
  }
  // Matching tails (updated at the end, in order).
  while (oldTop <= oldBottom && newTop <= newBottom) {
    if (!old[oldBottom] || !Widget::canUpdate(*old[oldBottom]->widget_, *newWidgets[newBottom])) break;
    // Only counted here. Updating waits until the middle is done, so children are updated from
    // first to last.
    --oldBottom;
    --newBottom;
  }
  // The middle: keyed old children can be reused anywhere; unkeyed ones are dropped.
  for (int i = oldTop; i <= oldBottom; ++i) {
    if (!old[i]) continue;
    if (old[i]->widget_->key) {
      auto [it, fresh] = keyed.try_emplace(old[i]->widget_->key);
      if (fresh) {
        it->second = std::move(old[i]);
      } else {
        // Two siblings with one key: the later one cannot be matched, so it leaves the tree
        // (disposed like any removed child, not dropped while still mounted).
        reportError(std::make_exception_ptr(core::StateError("Duplicate keys found among the children of " + typeName() +
                                                             ": " + it->first.toString())),
                    "updating the children of " + typeName());
        deactivateChild(std::move(old[i]));
      }
    } else {
      deactivateChild(std::move(old[i]));
    }
  }
  for (; newTop <= newBottom; ++newTop) {
    const WidgetPtr& w = newWidgets[newTop];
    std::unique_ptr<Element> match;
    if (w->key) {
      auto it = keyed.find(w->key);
      // The slot can be empty although its key is in the map: a global key may have taken the
      // child while an earlier sibling was being built.
      if (it != keyed.end() && it->second && Widget::canUpdate(*it->second->widget_, *w)) {
        match = std::move(it->second);
        keyed.erase(it);
      }
    }
    result[newTop] = updateChild(std::move(match), w);
  }
  for (auto& [k, e] : keyed) {
    // Keyed children that no new widget claimed leave the tree.
    if (e) deactivateChild(std::move(e));
  }
  // The tails.
  int oi = oldBottom + 1;
  for (int ni = newBottom + 1; ni < newCount; ++ni, ++oi) {
    // Head and tail matches pair one to one, so both indexes run out together. If a global key has
    // emptied the old slot meanwhile, `updateChild` gets null and creates a new element.
    result[ni] = updateChild(std::move(old[oi]), newWidgets[ni]);
  }
  return result;
}

std::unique_ptr<Element> Element::takeChildBeingUpdated(Element& child) {
  if (updating_.old) {
    for (auto& e : *updating_.old) {
      // Moving the pointer out leaves an empty slot, which `updateChildren` checks for.
      if (e.get() == &child) return std::move(e);
    }
  }
  if (updating_.keyed) {
    for (auto& [k, e] : *updating_.keyed) {
      if (e.get() == &child) return std::move(e);
    }
  }
  return nullptr;
}

// ComponentElement

void ComponentElement::mount(Element* parent) {
  Element::mount(parent);
  // Comes after the base mount, because a build needs the parent, the inherited map and the active
  // state.
  firstBuild();
}

void ComponentElement::performRebuild() {
  WidgetPtr built;
  try {
    // A build that throws yields an error widget in the child's place, so the rest of the tree
    // still builds.
    built = build();
  } catch (...) {
    auto e = std::current_exception();
    reportError(e, "building " + typeName());
    built = ErrorWidget(describeError(e));
  }
  dirty_ = false;
  ++buildGeneration_;
  child_ = updateChild(std::move(child_), built);
}

void ComponentElement::visitChildren(const std::function<void(Element&)>& visitor) {
  if (child_) visitor(*child_);
}

std::unique_ptr<Element> ComponentElement::forgetChild(Element& child) {
  if (child_.get() != &child) return nullptr;
  return std::move(child_);
}

WidgetPtr StatelessElement::build() {
  return static_cast<const StatelessWidget&>(widget()).build(*this);
}

void StatelessElement::update(const WidgetPtr& newWidget) {
  Element::update(newWidget);
  // Forced, because a new widget has to be built even when the element was not marked dirty.
  rebuild(true);
}

// StatefulElement

StatefulElement::StatefulElement(const StatefulWidget& widget) : state_(widget.createState()) {
  state_->element_ = this;
}

StatefulElement::~StatefulElement() {
  // The State is destroyed after this body, so its destructor finds no element rather than one
  // half torn down.
  if (state_) state_->element_ = nullptr;
}

void StatefulElement::firstBuild() {
  // The State gets its widget here and not in the constructor, because the element itself receives
  // its widget only after it has been created.
  state_->widget_ = widgetPtr();
  try {
    state_->initState();
    state_->didChangeDependencies();
  } catch (...) {
    auto e = std::current_exception();
    reportError(e, "initialising the state of " + typeName());
    setUpFailed_ = true;
    dirty_ = false;
    child_ = updateChild(std::move(child_), ErrorWidget(describeError(e)));
    return;
  }
  // Runs the first build, as a new element starts out dirty. If initState has already queued the
  // element, the queue finds it no longer dirty and skips it.
  rebuild();
}

WidgetPtr StatefulElement::build() { return state_->build(*this); }

void StatefulElement::performRebuild() {
  if (setUpFailed_) {
    // Reported once when it failed; an ancestor's rebuild or a late setState leaves the error.
    dirty_ = false;
    didChangeDependencies_ = false;
    return;
  }
  if (didChangeDependencies_) {
    // Several notifications before one rebuild end in a single call to the State, made just before
    // it builds.
    didChangeDependencies_ = false;
    guardedOf(*this, "didChangeDependencies", [&] { state_->didChangeDependencies(); });
  }
  ComponentElement::performRebuild();
}

void StatefulElement::update(const WidgetPtr& newWidget) {
  // Keeps the old widget alive past the replacement below, since the State is handed a reference
  // to it.
  WidgetPtr old = widgetPtr();
  Element::update(newWidget);
  // Set before didUpdateWidget, so that there `widget()` is the new one and the argument the old
  // one.
  state_->widget_ = newWidget;
  if (setUpFailed_) return;
  guardedOf(*this, "didUpdateWidget", [&] { state_->didUpdateWidgetErased(*old); });
  rebuild(true);
}

void StatefulElement::activate() {
  Element::activate();
  // The new place may lie under another TickerMode, so the subscription is renewed.
  if (state_->tickers_) static_cast<StateTickerProvider&>(*state_->tickers_).updateTickerMode();
  if (setUpFailed_) return;
  guardedOf(*this, "activate", [&] { state_->activate(); });
  markNeedsBuild();
}

void StatefulElement::deactivate() {
  // The State goes first, while its dependencies and inherited map are still in place.
  if (!setUpFailed_) guardedOf(*this, "deactivate", [&] { state_->deactivate(); });
  Element::deactivate();
}

void StatefulElement::unmount() {
  Element::unmount();
  // From here on the state may still read its context, but it can no longer ask for a build.
  state_->disposed_ = true;
  guardedOf(*this, "dispose", [&] { state_->dispose(); });
  if (state_->scope_) state_->scope_->end();
  // Follows dispose(), which may still use the tickers. The context is taken away last.
  if (state_->tickers_) static_cast<StateTickerProvider&>(*state_->tickers_).unsubscribe();
  state_->element_ = nullptr;
}

void StatefulElement::didChangeDependencies() {
  Element::didChangeDependencies();
  // Only noted here; `performRebuild` tells the State, so the call happens within the build pass.
  didChangeDependencies_ = true;
}

// ProxyElement and inherited elements

WidgetPtr ProxyElement::build() { return static_cast<const ProxyWidget&>(widget()).child; }

void ProxyElement::update(const WidgetPtr& newWidget) {
  WidgetPtr old = widgetPtr();
  Element::update(newWidget);
  // Runs before the child is rebuilt. If the new widget carries the same child object,
  // `updateChild` stops there, and dependents further down rebuild only because they were marked
  // here.
  updated(*old);
  rebuild(true);
}

InheritedElement::~InheritedElement() {
  for (auto& [e, d] : dependents_) e->removeDependency(this);
}

void InheritedElement::unmount() {
  // Both sides are cleared now, so a dependent unmounted later does not reach for this element.
  for (auto& [e, d] : dependents_) e->removeDependency(this);
  dependents_.clear();
  ProxyElement::unmount();
}

void InheritedElement::updateInheritance() {
  auto map = std::make_shared<std::unordered_map<std::type_index, InheritedElement*>>();
  // Starts from a copy of the parent's map and then writes its own entry over any of the same
  // type. The nearest provider thus wins below this point, while elements outside keep theirs.
  if (parent() && parent()->inherited_) *map = *parent()->inherited_;
  const Widget& w = widget();
  (*map)[std::type_index(typeid(w))] = this;
  inherited_ = std::move(map);
}

void InheritedElement::updateDependencies(Element& dependent, const std::any&) { dependents_[&dependent].all = true; }

void InheritedElement::updated(const Widget& oldWidget) {
  const auto& w = static_cast<const InheritedWidget&>(widget());
  const auto& old = static_cast<const InheritedWidget&>(oldWidget);
  if (w.updateShouldNotify(old)) notifyClients(old);
}

void InheritedElement::notifyClients(const InheritedWidget& oldWidget) {
  // Works on a copy because a notification can change `dependents_`; the count below skips those
  // that have signed off meanwhile.
  std::vector<std::pair<Element*, Dependency>> list(dependents_.begin(), dependents_.end());
  for (auto& [e, d] : list) {
    if (dependents_.count(e)) notifyDependent(oldWidget, *e, d);
  }
}

void InheritedElement::notifyDependent(const InheritedWidget&, Element& dependent, const Dependency&) {
  dependent.didChangeDependencies();
}

void InheritedModelElement::updateDependencies(Element& dependent, const std::any& aspect) {
  auto& d = dependents_[&dependent];
  if (!aspect.has_value()) {
    // Depending on the whole widget outweighs single aspects, so none are collected after that.
    d.all = true;
  } else if (!d.all) {
    static_cast<const InheritedModelBase&>(widget()).addAspect(d.aspects, aspect);
  }
}

void InheritedModelElement::notifyDependent(const InheritedWidget& oldWidget, Element& dependent, const Dependency& d) {
  // No recorded aspects count as depending on everything; otherwise the model compares old and new
  // for the recorded aspects only.
  if (d.all || !d.aspects.has_value() ||
      static_cast<const InheritedModelBase&>(widget()).updateShouldNotifyDependentErased(oldWidget, d.aspects)) {
    dependent.didChangeDependencies();
  }
}

void ParentDataElement::applyParentDataTo(RenderObject& ro) const {
  guardedOf(*this, "applying parent data", [&] {
    static_cast<const ParentDataWidget&>(widget()).applyParentData(ro);
    // Parent data is read by the parent's layout, so it is the parent that needs a new one. A
    // render object not yet adopted has none to mark.
    if (ro.parent()) ro.parent()->markNeedsLayout();
  });
}

void ParentDataElement::updated(const Widget&) {
  std::vector<RenderObject*> ros;
  if (child_) collectTopRenderObjects(*child_, ros);
  for (auto* ro : ros) applyParentDataTo(*ro);
}

// Render object elements

void collectTopRenderObjects(Element& e, std::vector<RenderObject*>& out) {
  if (auto* r = dynamic_cast<RenderObjectElement*>(&e)) {
    out.push_back(&r->renderObject());
    // Does not look below a render object: what lies there belongs to it, not to the parent that
    // is collecting.
    return;
  }
  e.visitChildren([&](Element& c) { collectTopRenderObjects(c, out); });
}

RenderObjectElement::RenderObjectElement() = default;
RenderObjectElement::~RenderObjectElement() {
  if (owner()) owner()->forgetSync(*this);
}

void RenderObjectElement::mount(Element* parent) {
  Element::mount(parent);
  try {
    renderObject_ = roWidget().createRenderObject(*this);
  } catch (...) {
    auto e = std::current_exception();
    reportError(e, "creating the render object of " + typeName());
    renderObject_ = std::make_unique<RenderErrorBox>(describeError(e));
  }
  renderObject_->creator = this;
  // Happens before any children are mounted, so they find this render object when they attach in
  // turn.
  attachRenderObject();
  dirty_ = false;
}

void RenderObjectElement::update(const WidgetPtr& newWidget) {
  Element::update(newWidget);
  guardedOf(*this, "updating the render object", [&] { roWidget().updateRenderObject(*this, *renderObject_); });
  dirty_ = false;
}

void RenderObjectElement::performRebuild() {
  guardedOf(*this, "updating the render object", [&] { roWidget().updateRenderObject(*this, *renderObject_); });
  dirty_ = false;
}

void RenderObjectElement::unmount() {
  Element::unmount();
  // The widget's hook still receives the live render object, which is freed only afterwards.
  guardedOf(*this, "unmounting the render object", [&] { roWidget().didUnmountRenderObject(*renderObject_); });
  renderObject_.reset();
}

void RenderObjectElement::attachRenderObject() {
  ancestorRenderObjectElement_ = ancestorRenderObjectElement();
  if (ancestorRenderObjectElement_) ancestorRenderObjectElement_->insertRenderObjectChild(*renderObject_);
  // Only parent data elements between this one and its render ancestor apply; those further up
  // concern that ancestor. The nearest is applied first, so an outer one has the last word.
  for (Element* p = parent(); p && p != ancestorRenderObjectElement_; p = p->parent()) {
    if (auto* pd = dynamic_cast<ParentDataElement*>(p)) pd->applyParentDataTo(*renderObject_);
  }
}

void RenderObjectElement::detachRenderObject() {
  if (ancestorRenderObjectElement_) {
    // Does not go further down: lower render objects stay attached to this one, and the whole
    // piece moves together.
    ancestorRenderObjectElement_->removeRenderObjectChild(*renderObject_);
    ancestorRenderObjectElement_ = nullptr;
  }
}

void SingleChildRenderObjectElement::mount(Element* parent) {
  RenderObjectElement::mount(parent);
  child_ = updateChild(nullptr, static_cast<const SingleChildRenderObjectWidget&>(widget()).child);
}

void SingleChildRenderObjectElement::update(const WidgetPtr& newWidget) {
  RenderObjectElement::update(newWidget);
  child_ = updateChild(std::move(child_), static_cast<const SingleChildRenderObjectWidget&>(widget()).child);
}

void SingleChildRenderObjectElement::visitChildren(const std::function<void(Element&)>& visitor) {
  if (child_) visitor(*child_);
}

std::unique_ptr<Element> SingleChildRenderObjectElement::forgetChild(Element& child) {
  if (child_.get() != &child) return nullptr;
  return std::move(child_);
}

void SingleChildRenderObjectElement::insertRenderObjectChild(RenderObject& child) {
  renderObject_->setSingleChild(&child);
}

void SingleChildRenderObjectElement::removeRenderObjectChild(RenderObject& child) {
  // Clears the slot only while it still holds this child, so another that has taken its place
  // stays.
  if (renderObject_->singleChild() == &child) renderObject_->setSingleChild(nullptr);
}

MultiChildRenderObjectElement::~MultiChildRenderObjectElement() = default;

void MultiChildRenderObjectElement::mount(Element* parent) {
  RenderObjectElement::mount(parent);
  const auto& w = static_cast<const MultiChildRenderObjectWidget&>(widget());
  children_.reserve(w.children.size());
  for (const auto& c : w.children) {
    if (c) children_.push_back(inflateWidget(c));
  }
  markChildrenDirty();
}

void MultiChildRenderObjectElement::update(const WidgetPtr& newWidget) {
  RenderObjectElement::update(newWidget);
  const auto& w = static_cast<const MultiChildRenderObjectWidget&>(widget());
  WidgetList kids;
  kids.reserve(w.children.size());
  for (const auto& c : w.children) {
    if (c) kids.push_back(c);
  }
  // Null widgets were left out here and in `mount`, so positions count only real children.
  children_ = updateChildren(std::move(children_), kids);
  markChildrenDirty();
}

void MultiChildRenderObjectElement::unmount() { RenderObjectElement::unmount(); }

void MultiChildRenderObjectElement::visitChildren(const std::function<void(Element&)>& visitor) {
  for (auto& c : children_) {
    if (c) visitor(*c);
  }
}

std::unique_ptr<Element> MultiChildRenderObjectElement::forgetChild(Element& child) {
  for (auto& c : children_) {
    if (c.get() == &child) {
      markChildrenDirty();
      // Leaves an empty slot rather than shrinking the list, which may be in the middle of a walk;
      // the other loops skip it.
      return std::move(c);
    }
  }
  return takeChildBeingUpdated(child);
}

// The position is not known at this point, so the order is read from the element tree at the next
// sync.
void MultiChildRenderObjectElement::insertRenderObjectChild(RenderObject&) { markChildrenDirty(); }

void MultiChildRenderObjectElement::removeRenderObjectChild(RenderObject& child) {
  // Detached at once, not at the next sync, so the parent keeps no pointer to a child that may be
  // freed.
  renderObject_->detachChild(child);
  markChildrenDirty();
}

void MultiChildRenderObjectElement::markChildrenDirty() {
  if (owner()) {
    owner()->needsRenderChildSync(*this);
  } else {
    syncRenderChildren();
  }
}

void MultiChildRenderObjectElement::syncRenderChildren() {
  // A sync may reach an element whose render object is gone after unmounting.
  if (!renderObject_) return;
  std::vector<RenderObject*> list;
  for (auto& c : children_) {
    if (c) collectTopRenderObjects(*c, list);
  }
  renderObject_->setChildren(list);
}

// BuildOwner

BuildOwner::BuildOwner(std::function<void()> onBuildScheduled) : onBuildScheduled_(std::move(onBuildScheduled)) {}
BuildOwner::~BuildOwner() = default;

void BuildOwner::scheduleBuildFor(Element& e) {
  if (e.inDirtyList_) {
    // The element may have been moved to another depth while queued, so the order has to be
    // checked again.
    dirtyNeedsResorting_ = true;
    return;
  }
  // Asks for a frame only outside a build; during one, the running loop picks up the new entry
  // itself.
  if (buildDepth_ == 0 && onBuildScheduled_) onBuildScheduled_();
  dirty_.push_back(&e);
  e.inDirtyList_ = true;
  if (buildDepth_ > 0) dirtyNeedsResorting_ = true;
}

void BuildOwner::buildScope(Element*, const std::function<void()>& callback) {
  ++buildDepth_;
  struct Leave {
    BuildOwner& o;
    ~Leave() { --o.buildDepth_; }
  } leave{*this};
  // Runs before the queue is worked through, so whatever the callback dirties is rebuilt in the
  // same pass.
  if (callback) guarded("a build scope callback", callback);
  // A scope opened inside another (a lazy list rebuilt during a build) leaves the dirty
  // elements to the outer one, which is still working through its list.
  if (buildDepth_ > 1) return;
  auto byDepth = [](const Element* a, const Element* b) { return a->depth() < b->depth(); };
  // Parents go first: if one of depth 3 updates a child of depth 5 that is queued too, the child
  // is no longer dirty at its turn and is skipped.
  std::stable_sort(dirty_.begin(), dirty_.end(), byDepth);
  dirtyNeedsResorting_ = false;
  // The size is read anew each time, as rebuilds can append. Elements they remove are parked, not
  // freed, so the pointers stay valid.
  for (size_t i = 0; i < dirty_.size(); ++i) {
    Element* e = dirty_[i];
    e->rebuild();
    if (dirtyNeedsResorting_) {
      // Only the part after the current element is sorted, so nothing already handled comes up
      // again.
      std::stable_sort(dirty_.begin() + long(i) + 1, dirty_.end(), byDepth);
      dirtyNeedsResorting_ = false;
    }
  }
  for (Element* e : dirty_) e->inDirtyList_ = false;
  dirty_.clear();
  if (buildDepth_ == 1) {
    // Waits until the builds are over, so each parent adopts its final order once. The loop
    // repeats because a sync may ask for another.
    while (!syncList_.empty()) {
      auto list = std::move(syncList_);
      syncList_.clear();
      for (auto* e : list) e->syncRenderChildren();
    }
  }
}

void BuildOwner::finalizeTree() {
  while (!inactive_.empty()) {
    auto list = std::move(inactive_);
    inactive_.clear();
    std::function<void(Element&)> unmountAll = [&](Element& e) {
      e.visitChildren(unmountAll);
      e.unmount();
    };
    // The whole batch is unmounted before any of it is freed: unmounting still calls the inherited
    // elements that were depended on, and those may be in the same batch.
    for (auto& e : list) unmountAll(*e);
    list.clear();
  }
}

void BuildOwner::addInactive(std::unique_ptr<Element> e) {
  if (e->lifecycle() == ElementLifecycle::active) e->deactivateRecursively();
  inactive_.push_back(std::move(e));
}

std::unique_ptr<Element> BuildOwner::takeInactive(Element* e) {
  for (auto it = inactive_.begin(); it != inactive_.end(); ++it) {
    if (it->get() == e) {
      auto owned = std::move(*it);
      inactive_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

bool BuildOwner::isInactive(const Element* e) const {
  return std::any_of(inactive_.begin(), inactive_.end(), [e](const auto& p) { return p.get() == e; });
}

void BuildOwner::needsRenderChildSync(RenderObjectElement& e) {
  // One entry per parent is enough, since a sync rereads all its children. Outside a build nothing
  // would run the list later, so it is worked off at once.
  if (std::find(syncList_.begin(), syncList_.end(), &e) == syncList_.end()) syncList_.push_back(&e);
  if (buildDepth_ == 0) {
    auto list = std::move(syncList_);
    syncList_.clear();
    for (auto* x : list) x->syncRenderChildren();
  }
}

void BuildOwner::forgetElement(Element& e) {
  if (e.inDirtyList_) {
    std::erase(dirty_, &e);
    e.inDirtyList_ = false;
  }
}

// Drops the plain pointer before the element is freed, as `forgetElement` does for the dirty list.
void BuildOwner::forgetSync(RenderObjectElement& e) { std::erase(syncList_, &e); }

// Global keys

BuildContext* GlobalKeyBase::currentContext() const { return currentElement(); }
const Widget* GlobalKeyBase::currentWidget() const {
  Element* e = currentElement();
  return e ? &e->widget() : nullptr;
}
StateBase* GlobalKeyBase::currentStateBase() const {
  // Null both when the key has no element and when its element is not a stateful one.
  auto* e = dynamic_cast<StatefulElement*>(currentElement());
  return e ? &e->state() : nullptr;
}

}  // namespace ui
