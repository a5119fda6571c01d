/*
 * Evaluates finders against an element tree. A finder is a pipeline: a source yields candidates
 * (by default a walk of the tree under the root), a predicate keeps the matching ones, and an
 * optional filter trims the finished list. The combinators copy a finder and replace one stage,
 * leaving the original untouched. Nothing is searched until evaluate is called, so a finder can be
 * built early and sees the tree as it is at each evaluation. The functions in find supply
 * predicates, or a source when the match comes from the semantics tree.
 */
#include "ui/testing/finders.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

#include "ui/rendering/semantics.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/text.h"

namespace ui {

namespace {

// Pre-order: an element comes before its children, which gives results their tree order.
// descendantFinder relies on the root being the first entry.
void walk(Element& e, bool skipOffstage, std::vector<Element*>& out) {
  out.push_back(&e);
  auto visit = [&](Element& c) { walk(c, skipOffstage, out); };
  if (skipOffstage) {
    e.visitOnstageChildren(visit);
  } else {
    e.visitChildren(visit);
  }
}

// A null root gives an empty list.
std::vector<Element*> allElements(Element* root, bool skipOffstage) {
  std::vector<Element*> out;
  if (root) walk(*root, skipOffstage, out);
  return out;
}

// A Text builds a RichText directly beneath it; without this check one piece of text would be
// found twice.
bool builtByText(Element& e) { return e.parent() && dynamic_cast<const Text*>(&e.parent()->widget()) != nullptr; }

// Reports through isText whether the element counts as text at all, because an empty string is
// also a valid text. A span takes precedence over data.
std::string textOf(Element& e, bool& isText) {
  isText = false;
  if (auto* t = dynamic_cast<const Text*>(&e.widget())) {
    isText = true;
    return t->span ? plainTextOf(*t->span) : t->data;
  }
  if (auto* r = dynamic_cast<const RichText*>(&e.widget()); r && !builtByText(e)) {
    isText = true;
    return r->text ? plainTextOf(*r->text) : std::string();
  }
  return {};
}

}  // namespace

std::vector<Element*> Finder::evaluate(Element* root) const {
  // A custom source replaces the walk, so skipOffstage_ has no say here when one is set.
  std::vector<Element*> candidates = source_ ? source_(root) : allElements(root, skipOffstage_);
  std::vector<Element*> out;
  for (auto* e : candidates) {
    if (match_(*e)) out.push_back(e);
  }
  // Runs after matching, so first, last and at count matches and not candidates.
  if (filter_) out = filter_(std::move(out));
  return out;
}

Finder Finder::first() const {
  Finder f = *this;
  auto prev = filter_;
  // The earlier filter runs first, so calls chain from left to right: for matches a, b, c,
  // last().at(0) gives c and at(1).last() gives b.
  f.filter_ = [prev](std::vector<Element*> v) {
    if (prev) v = prev(std::move(v));
    if (v.size() > 1) v.resize(1);
    return v;
  };
  f.description = "first of " + description;
  return f;
}

Finder Finder::last() const {
  Finder f = *this;
  auto prev = filter_;
  f.filter_ = [prev](std::vector<Element*> v) {
    if (prev) v = prev(std::move(v));
    // The size test also keeps back() from being called on an empty list.
    if (v.size() > 1) v = {v.back()};
    return v;
  };
  f.description = "last of " + description;
  return f;
}

Finder Finder::at(int index) const {
  Finder f = *this;
  auto prev = filter_;
  f.filter_ = [prev, index](std::vector<Element*> v) {
    if (prev) v = prev(std::move(v));
    // The index counts from 0. One out of range gives no match instead of an error, so the test
    // sees an empty result.
    if (index < 0 || index >= int(v.size())) return std::vector<Element*>{};
    return std::vector<Element*>{v[index]};
  };
  f.description = "item " + std::to_string(index) + " of " + description;
  return f;
}

// Only the candidates change; the predicate and any filter are kept.
Finder Finder::withSource(std::function<std::vector<Element*>(Element*)> source) const {
  Finder f = *this;
  f.source_ = std::move(source);
  return f;
}

Finder Finder::includingOffstage() const {
  Finder f = *this;
  f.skipOffstage_ = false;
  return f;
}

Finder descendantFinder(const Finder& of, const Finder& matching) {
  Finder f = matching;
  // Captured now, so includingOffstage has to be applied to `matching` beforehand; on the combined
  // finder it no longer reaches this source.
  bool skip = matching.skipOffstage_;
  f.source_ = [of, skip](Element* root) {
    std::vector<Element*> out;
    for (auto* anc : of.evaluate(root)) {
      auto sub = allElements(anc, skip);
      // Starts at 1 to leave out the ancestor itself. When matched ancestors are nested, the inner
      // one's subtree turns up twice, and the search below keeps a single entry for each element.
      for (size_t i = 1; i < sub.size(); ++i) {
        if (std::find(out.begin(), out.end(), sub[i]) == out.end()) out.push_back(sub[i]);
      }
    }
    return out;
  };
  f.description = matching.description + " under " + of.description;
  return f;
}

Finder ancestorFinder(const Finder& of, const Finder& matching) {
  Finder f = matching;
  f.source_ = [of](Element* root) {
    std::vector<Element*> out;
    for (auto* d : of.evaluate(root)) {
      // Climbs from the parent, so the nearest ancestor comes first and the element itself is left
      // out. The climb ends at the top of the tree, not at `root`, so elements above the given
      // root can match too.
      for (Element* p = d->parent(); p; p = p->parent()) {
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
      }
    }
    return out;
  };
  f.description = matching.description + " above " + of.description;
  return f;
}

namespace find {

Finder text(std::string t, bool skipOffstage) {
  return Finder("text \"" + t + "\"", [t](Element& e) {
    bool isText;
    std::string s = textOf(e, isText);
    return isText && s == t;
  }, skipOffstage);
}

Finder textContaining(std::string part, bool skipOffstage) {
  return Finder("text containing \"" + part + "\"", [part](Element& e) {
    bool isText;
    std::string s = textOf(e, isText);
    // An empty part is found in every string, so it matches all text elements.
    return isText && s.find(part) != std::string::npos;
  }, skipOffstage);
}

Finder byKey(Key key, bool skipOffstage) {
  std::string d = "key " + key.toString();
  return Finder(d, [key](Element& e) { return e.widget().key == key; }, skipOffstage);
}

Finder byType(std::type_index type, std::string name, bool skipOffstage) {
  int status = 0;
  // The demangled name serves the description only; when demangling fails, the name stays as
  // given.
  char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  if (status == 0 && d) name = d;
  // __cxa_demangle allocates with malloc, so the caller frees the buffer; after a failure it is
  // null, which free accepts.
  std::free(d);
  return Finder("type " + name, [type](Element& e) {
        const Widget& w = e.widget();
        // Compares the exact dynamic type, so a widget of a derived class does not match its base.
        return std::type_index(typeid(w)) == type;
      }, skipOffstage);
}

Finder byWidgetPredicate(std::function<bool(const Widget&)> p, std::string description) {
  return Finder(std::move(description), [p](Element& e) { return p(e.widget()); });
}

Finder byElementPredicate(std::function<bool(Element&)> p, std::string description) {
  return Finder(std::move(description), std::move(p));
}

namespace {
Finder semanticsFinder(std::function<bool(const SemanticsNode&)> matches, std::string description) {
  // The predicate accepts everything because the selection happens in the source below.
  Finder f(std::move(description), [](Element&) { return true; });
  return f.withSource([matches](Element* root) {
    std::vector<Element*> out;
    auto* b = Binding::maybeInstance();
    if (!b || !root) return out;
    // Kept in a local because the nodes found below are read through pointers while the owners are
    // gathered.
    SemanticsNode tree = b->semanticsTree();
    std::vector<const RenderObject*> owners;
    for (auto* n : tree.findAll(matches)) owners.push_back(n->owner);
    // Maps owners back to elements by render object address. Results follow the element tree, list
    // an element once even if it owns several matching nodes, and leave out offstage elements
    // whatever the finder's setting.
    for (auto* e : allElements(root, true)) {
      auto* r = dynamic_cast<RenderObjectElement*>(e);
      if (r && std::find(owners.begin(), owners.end(), &r->renderObject()) != owners.end()) out.push_back(e);
    }
    return out;
  });
}
}  // namespace

Finder bySemanticsLabel(std::string label) {
  return semanticsFinder([label](const SemanticsNode& n) { return n.label == label; }, "semantics label \"" + label + "\"");
}

Finder byTooltip(std::string message) {
  return semanticsFinder([message](const SemanticsNode& n) { return n.tooltip == message; }, "tooltip \"" + message + "\"");
}

Finder bySemanticsLabelContaining(std::string part) {
  return semanticsFinder([part](const SemanticsNode& n) { return n.label.find(part) != std::string::npos; },
                         "semantics label containing \"" + part + "\"");
}

Finder descendant(const Finder& of, const Finder& matching) { return descendantFinder(of, matching); }
Finder ancestor(const Finder& of, const Finder& matching) { return ancestorFinder(of, matching); }

}  // namespace find

std::vector<std::string> collectTexts(Element* root) {
  std::vector<std::string> out;
  // Repeated and empty texts are kept, so the list has one entry for each text element.
  for (auto* e : allElements(root, true)) {
    bool isText;
    std::string s = textOf(*e, isText);
    if (isText) out.push_back(s);
  }
  return out;
}

}  // namespace ui
