#pragma once
// Elements: the retained tree behind the widgets. Screens rarely touch these; custom render
// object widgets and the tester do.

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/widgets/framework.h"

namespace ui {

enum class ElementLifecycle { initial, active, inactive, defunct };

class RenderObjectElement;

class Element : public BuildContext {
 public:
  Element();
  ~Element() override;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // BuildContext
  bool mounted() const final { return widget_ && lifecycle_ != ElementLifecycle::defunct; }
  const Widget& widget() const final { return *widget_; }
  Element& element() final { return *this; }
  BuildOwner* owner() const final { return owner_; }
  InheritedElement* getElementForInheritedWidgetOfExactType(std::type_index type) final;
  const Widget* inheritedWidgetOfExactType(std::type_index type) final;
  const Widget* dependOnInheritedElement(InheritedElement& ancestor, std::any aspect = {}) final;
  const Widget* ancestorWidgetOfExactType(std::type_index type) final;
  void visitAncestorElements(const std::function<bool(Element&)>& visitor) final;
  void visitAncestorStates(const std::function<bool(StateBase&)>& visitor) final;
  void visitChildElements(const std::function<void(Element&)>& visitor) final { visitChildren(visitor); }
  RenderObject* findRenderObject() final { return renderObjectOrNull(); }
  void dispatchNotification(Notification& notification) final;

  const WidgetPtr& widgetPtr() const { return widget_; }
  Element* parent() const { return parent_; }
  int depth() const { return depth_; }
  bool dirty() const { return dirty_; }
  ElementLifecycle lifecycle() const { return lifecycle_; }
  std::string typeName() const;

  // Tree operations, for the framework and element subclasses.
  virtual void mount(Element* parent);
  virtual void update(const WidgetPtr& newWidget);
  virtual void unmount();
  virtual void activate();
  virtual void deactivate();
  virtual void visitChildren(const std::function<void(Element&)>& visitor) { (void)visitor; }
  // The children a finder or a screen reader can see (offstage children left out).
  virtual void visitOnstageChildren(const std::function<void(Element&)>& visitor) { visitChildren(visitor); }
  // Gives up ownership of a child that a global key moves elsewhere.
  virtual std::unique_ptr<Element> forgetChild(Element& child) { (void)child; return nullptr; }
  virtual bool isOffstage() const { return false; }

  void markNeedsBuild();
  void rebuild(bool force = false);
  virtual void performRebuild() { dirty_ = false; }
  // An inherited widget this element depends on changed.
  virtual void didChangeDependencies();
  virtual void attachRenderObject();
  virtual void detachRenderObject();
  // Own render object, or the one of the first render object element below.
  virtual RenderObject* renderObjectOrNull();
  // Notification bubbling: return true to stop it here.
  virtual bool onNotification(Notification& n) { (void)n; return false; }

  // Marks this element and everything below it for rebuild (a forced full refresh).
  void markSubtreeNeedsBuild();

  // Reconciliation.
  std::unique_ptr<Element> updateChild(std::unique_ptr<Element> child, const WidgetPtr& newWidget);
  std::vector<std::unique_ptr<Element>> updateChildren(std::vector<std::unique_ptr<Element>> oldChildren,
                                                      const WidgetList& newWidgets);
  std::unique_ptr<Element> inflateWidget(const WidgetPtr& newWidget);
  void deactivateChild(std::unique_ptr<Element> child);

  // Creates and mounts the root of a tree.
  static std::unique_ptr<Element> createRoot(const WidgetPtr& widget, BuildOwner& owner);
  RenderObjectElement* ancestorRenderObjectElement() const;
  void removeDependency(InheritedElement* e) { dependencies_.erase(e); }
  // Counts builds; providers use it to reset per-build selections.
  uint64_t buildGeneration() const { return buildGeneration_; }

 protected:
  friend class BuildOwner;
  friend class InheritedElement;
  friend class StatefulElement;
  void setWidget(const WidgetPtr& w) { widget_ = w; }
  virtual void updateInheritance();
  // A child that updateChildren holds while it runs (a global key may move it into a new
  // sibling's subtree meanwhile); null when there is none.
  std::unique_ptr<Element> takeChildBeingUpdated(Element& child);
  void activateWithParent(Element* parent);

  std::shared_ptr<const std::unordered_map<std::type_index, InheritedElement*>> inherited_;
  bool dirty_ = true;
  bool inDirtyList_ = false;
  uint64_t buildGeneration_ = 0;

 private:
  void deactivateRecursively();
  struct ChildrenBeingUpdated {
    std::vector<std::unique_ptr<Element>>* old = nullptr;
    std::unordered_map<Key, std::unique_ptr<Element>, KeyHash>* keyed = nullptr;
  };
  ChildrenBeingUpdated updating_;
  WidgetPtr widget_;
  Element* parent_ = nullptr;
  BuildOwner* owner_ = nullptr;
  int depth_ = 0;
  ElementLifecycle lifecycle_ = ElementLifecycle::initial;
  std::unordered_set<InheritedElement*> dependencies_;
  bool hadUnsatisfiedDependencies_ = false;
};

class ComponentElement : public Element {
 public:
  void mount(Element* parent) override;
  void performRebuild() override;
  void visitChildren(const std::function<void(Element&)>& visitor) override;
  std::unique_ptr<Element> forgetChild(Element& child) override;
  Element* child() const { return child_.get(); }

 protected:
  virtual WidgetPtr build() = 0;
  virtual void firstBuild() { rebuild(); }
  std::unique_ptr<Element> child_;
};

class StatelessElement final : public ComponentElement {
 protected:
  WidgetPtr build() override;
  void update(const WidgetPtr& newWidget) override;
};

class StatefulElement final : public ComponentElement {
 public:
  explicit StatefulElement(const StatefulWidget& widget);
  ~StatefulElement() override;
  StateBase& state() const { return *state_; }
  void update(const WidgetPtr& newWidget) override;
  void unmount() override;
  void activate() override;
  void deactivate() override;
  void didChangeDependencies() override;
  void performRebuild() override;

 protected:
  WidgetPtr build() override;
  void firstBuild() override;

 private:
  std::unique_ptr<StateBase> state_;
  bool didChangeDependencies_ = false;
  // initState or the first didChangeDependencies threw: the state is never built or told of
  // changes again; the element shows the error until it is unmounted (dispose still runs).
  bool setUpFailed_ = false;
};

class ProxyElement : public ComponentElement {
 public:
  void update(const WidgetPtr& newWidget) override;

 protected:
  WidgetPtr build() override;
  virtual void updated(const Widget& oldWidget) { (void)oldWidget; }
};

class InheritedElement : public ProxyElement {
 public:
  ~InheritedElement() override;
  void unmount() override;
  // Registers a dependent, with an aspect for models (empty: depends on everything).
  virtual void updateDependencies(Element& dependent, const std::any& aspect);
  void removeDependent(Element& dependent) { dependents_.erase(&dependent); }
  bool hasDependent(const Element& e) const { return dependents_.count(const_cast<Element*>(&e)) != 0; }
  size_t dependentCount() const { return dependents_.size(); }
  // Tells every dependent that the widget changed (when the widget says it did).
  void notifyClients(const InheritedWidget& oldWidget);

 protected:
  struct Dependency {
    bool all = false;
    std::any aspects{};
  };
  void updateInheritance() override;
  void updated(const Widget& oldWidget) override;
  virtual void notifyDependent(const InheritedWidget& oldWidget, Element& dependent, const Dependency& d);
  std::unordered_map<Element*, Dependency> dependents_;
};

class InheritedModelElement final : public InheritedElement {
 public:
  void updateDependencies(Element& dependent, const std::any& aspect) override;

 protected:
  void notifyDependent(const InheritedWidget& oldWidget, Element& dependent, const Dependency& d) override;
};

class ParentDataElement final : public ProxyElement {
 public:
  void applyParentDataTo(RenderObject& ro) const;

 protected:
  void updated(const Widget& oldWidget) override;
};

class RenderObjectElement : public Element {
 public:
  RenderObjectElement();
  ~RenderObjectElement() override;
  void mount(Element* parent) override;
  void update(const WidgetPtr& newWidget) override;
  void unmount() override;
  void performRebuild() override;
  void attachRenderObject() override;
  void detachRenderObject() override;
  RenderObject* renderObjectOrNull() override { return renderObject_.get(); }
  RenderObject& renderObject() const { return *renderObject_; }

  // A descendant's render object joins or leaves this one's children.
  virtual void insertRenderObjectChild(RenderObject& child) { (void)child; }
  virtual void removeRenderObjectChild(RenderObject& child) { (void)child; }
  // Re-reads the order of the children from the element tree (multi-child parents).
  virtual void syncRenderChildren() {}

 protected:
  const RenderObjectWidget& roWidget() const { return static_cast<const RenderObjectWidget&>(widget()); }
  std::unique_ptr<RenderObject> renderObject_;
  RenderObjectElement* ancestorRenderObjectElement_ = nullptr;
};

class LeafRenderObjectElement final : public RenderObjectElement {};

class SingleChildRenderObjectElement : public RenderObjectElement {
 public:
  void mount(Element* parent) override;
  void update(const WidgetPtr& newWidget) override;
  void visitChildren(const std::function<void(Element&)>& visitor) override;
  std::unique_ptr<Element> forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObject& child) override;
  void removeRenderObjectChild(RenderObject& child) override;

 protected:
  std::unique_ptr<Element> child_;
};

class MultiChildRenderObjectElement : public RenderObjectElement {
 public:
  ~MultiChildRenderObjectElement() override;
  void mount(Element* parent) override;
  void update(const WidgetPtr& newWidget) override;
  void unmount() override;
  void visitChildren(const std::function<void(Element&)>& visitor) override;
  std::unique_ptr<Element> forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObject& child) override;
  void removeRenderObjectChild(RenderObject& child) override;
  void syncRenderChildren() override;
  const std::vector<std::unique_ptr<Element>>& children() const { return children_; }

 protected:
  void markChildrenDirty();
  std::vector<std::unique_ptr<Element>> children_;
};

// The render objects of an element's subtree that are its "top" render objects (the ones a
// parent render object adopts): the element's own, or those of the nearest below.
void collectTopRenderObjects(Element& e, std::vector<RenderObject*>& out);

// Schedules and runs builds; owns the elements removed from the tree until the frame ends.
class BuildOwner {
 public:
  explicit BuildOwner(std::function<void()> onBuildScheduled = {});
  ~BuildOwner();

  void scheduleBuildFor(Element& e);
  // Rebuilds the dirty elements in depth order (elements dirtied meanwhile included), then
  // runs `callback`; the order of a multi-child parent's render children is synced after.
  void buildScope(Element* context, const std::function<void()>& callback = {});
  // Unmounts (and frees) the elements that left the tree during this frame.
  void finalizeTree();
  bool hasDirtyElements() const { return !dirty_.empty(); }
  bool inBuildScope() const { return buildDepth_ > 0; }

  void addInactive(std::unique_ptr<Element> e);
  std::unique_ptr<Element> takeInactive(Element* e);
  bool isInactive(const Element* e) const;
  void needsRenderChildSync(RenderObjectElement& e);
  void forgetElement(Element& e);
  void forgetSync(RenderObjectElement& e);

 private:
  std::function<void()> onBuildScheduled_;
  std::vector<Element*> dirty_;
  bool dirtyNeedsResorting_ = false;
  int buildDepth_ = 0;
  std::vector<std::unique_ptr<Element>> inactive_;
  std::vector<RenderObjectElement*> syncList_;
};

}  // namespace ui
