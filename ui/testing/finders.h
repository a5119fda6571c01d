#pragma once
// Finders: what a test looks for in the element tree. Offstage subtrees (routes below an
// opaque route, offstage overlay entries) are skipped unless asked for.

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "ui/widgets/element.h"

namespace ui {

class Finder {
 public:
  using Predicate = std::function<bool(Element&)>;
  Finder(std::string description, Predicate match, bool skipOffstage = true)
      : description(std::move(description)), match_(std::move(match)), skipOffstage_(skipOffstage) {}

  // The matching elements under `root`, in tree order.
  std::vector<Element*> evaluate(Element* root) const;
  Finder first() const;
  Finder last() const;
  Finder at(int index) const;
  Finder includingOffstage() const;
  // Candidates from `source` instead of every element under the root.
  Finder withSource(std::function<std::vector<Element*>(Element*)> source) const;

  std::string description;

 private:
  friend Finder descendantFinder(const Finder&, const Finder&);
  friend Finder ancestorFinder(const Finder&, const Finder&);
  Predicate match_;
  bool skipOffstage_;
  std::function<std::vector<Element*>(std::vector<Element*>)> filter_;
  std::function<std::vector<Element*>(Element*)> source_;
};

namespace find {
// Text and RichText (not built by a Text) whose whole text is `text`.
Finder text(std::string text, bool skipOffstage = true);
Finder textContaining(std::string part, bool skipOffstage = true);
Finder byKey(Key key, bool skipOffstage = true);
Finder byType(std::type_index type, std::string name, bool skipOffstage = true);
template <class W>
Finder byType(bool skipOffstage = true) {
  return byType(typeid(W), typeid(W).name(), skipOffstage);
}
Finder byWidgetPredicate(std::function<bool(const Widget&)> predicate, std::string description = "widget predicate");
Finder byElementPredicate(std::function<bool(Element&)> predicate, std::string description = "element predicate");
// The elements whose render objects own a semantics node with this label.
Finder bySemanticsLabel(std::string label);
Finder bySemanticsLabelContaining(std::string part);
// The elements owning a semantics node with this tooltip (IconButton's tooltip).
Finder byTooltip(std::string message);
Finder descendant(const Finder& of, const Finder& matching);
Finder ancestor(const Finder& of, const Finder& matching);
}  // namespace find

// The onstage text of the tree, in order (Text data and RichText outside Text).
std::vector<std::string> collectTexts(Element* root);

}  // namespace ui
