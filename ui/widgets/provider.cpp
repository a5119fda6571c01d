/*
 * Nests a list of providers around one child and decides which dependents of a provider scope
 * rebuild. Each select call leaves a closure through updateDependencies; notifyDependent later
 * runs those closures and stops at the first that reports a change. A dependent that also took the
 * whole value skips them and is always notified.
 */
#include "ui/widgets/provider.h"

namespace ui {

WidgetPtr MultiProvider::build(BuildContext&) const {
  WidgetPtr current = child;
  // Goes from last to first so the first provider ends up outermost: [A, B] around C becomes
  // A(B(C)), and B can read A.
  for (auto it = providers.rbegin(); it != providers.rend(); ++it) {
    auto* p = dynamic_cast<const SingleChildWidget*>(it->get());
    if (!p) throw core::StateError("MultiProvider: " + (*it)->typeName() + " cannot wrap a child");
    current = p->withChild(current);
  }
  return current;
}

namespace detail {

void ProviderScopeElement::updateDependencies(Element& dependent, const std::any& aspect) {
  auto& d = dependents_[&dependent];
  if (!aspect.has_value()) {
    d.all = true;
    return;
  }
  if (d.all) return;
  if (!d.aspects.has_value()) d.aspects = std::make_shared<Selections>();
  auto& sel = *std::any_cast<std::shared_ptr<Selections>&>(d.aspects);
  // A new build of the dependent starts a new list of selections.
  if (sel.generation != dependent.buildGeneration()) {
    sel.changed.clear();
    sel.generation = dependent.buildGeneration();
  }
  sel.changed.push_back(std::any_cast<std::function<bool()>>(aspect));
}

void ProviderScopeElement::notifyDependent(const InheritedWidget&, Element& dependent, const Dependency& d) {
  if (d.all || !d.aspects.has_value()) {
    dependent.didChangeDependencies();
    return;
  }
  auto sel = std::any_cast<std::shared_ptr<Selections>>(d.aspects);
  for (auto& changed : sel->changed) {
    if (changed()) {
      dependent.didChangeDependencies();
      return;
    }
  }
}

}  // namespace detail

}  // namespace ui
