/*
 * Turns a render tree into the nodes a screen reader sees. collect walks the tree depth first,
 * asks each painted, sized object for its configuration and folds the results into Fragments,
 * deciding at each annotated object what is absorbed and what stays separate. toNode then numbers
 * the surviving fragments and copies them into SemanticsNodes, whose perform methods go through a
 * shared handler table. buildSemanticsTree and readOnlyText both start from collect; the
 * announcements are a separate list that this walk does not touch.
 */
#include "ui/rendering/semantics.h"

#include <cstdio>

#include "ui/rendering/render_object.h"

namespace ui {

const char* semanticsActionName(SemanticsAction a) {
  switch (a) {
    case SemanticsAction::tap: return "tap";
    case SemanticsAction::longPress: return "longPress";
    case SemanticsAction::scrollLeft: return "scrollLeft";
    case SemanticsAction::scrollRight: return "scrollRight";
    case SemanticsAction::scrollUp: return "scrollUp";
    case SemanticsAction::scrollDown: return "scrollDown";
    case SemanticsAction::increase: return "increase";
    case SemanticsAction::decrease: return "decrease";
    case SemanticsAction::showOnScreen: return "showOnScreen";
    case SemanticsAction::setText: return "setText";
    case SemanticsAction::dismiss: return "dismiss";
    case SemanticsAction::focus: return "focus";
    case SemanticsAction::customAction: return "customAction";
  }
  // Reached only by a value that is no single enumerator, such as two actions combined by a cast.
  return "?";
}

namespace {
// any, overlaps, absorb and dump all loop over this table, so a new bool flag has to be listed
// here or those four ignore it. The order is the order in which dump prints.
std::vector<std::pair<const char*, bool SemanticsFlags::*>> plainFlags() {
  return {{"button", &SemanticsFlags::isButton},     {"header", &SemanticsFlags::isHeader},
          {"textField", &SemanticsFlags::isTextField}, {"readOnly", &SemanticsFlags::isReadOnly},
          {"focused", &SemanticsFlags::isFocused},   {"focusable", &SemanticsFlags::isFocusable},
          {"image", &SemanticsFlags::isImage},       {"link", &SemanticsFlags::isLink},
          {"liveRegion", &SemanticsFlags::isLiveRegion}, {"hidden", &SemanticsFlags::isHidden},
          {"obscured", &SemanticsFlags::isObscured}, {"slider", &SemanticsFlags::isSlider},
          {"scopesRoute", &SemanticsFlags::scopesRoute}, {"namesRoute", &SemanticsFlags::namesRoute},
          {"inMutuallyExclusiveGroup", &SemanticsFlags::isInMutuallyExclusiveGroup}};
}
// For these, being set is what counts: a false still says "unchecked" or "disabled", so the loops
// test has_value() and not the value.
std::vector<std::pair<const char*, std::optional<bool> SemanticsFlags::*>> stateFlags() {
  return {{"selected", &SemanticsFlags::isSelected},
          {"enabled", &SemanticsFlags::isEnabled},
          {"checked", &SemanticsFlags::isChecked},
          {"toggled", &SemanticsFlags::isToggled}};
}
std::string joinLines(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "\n" + b;
}
}  // namespace

bool SemanticsFlags::any() const {
  for (auto& [n, f] : plainFlags())
    if (this->*f) return true;
  for (auto& [n, f] : stateFlags())
    if ((this->*f).has_value()) return true;
  return false;
}

// Two set states clash even when they agree: two unchecked boxes must not melt into one node.
bool SemanticsFlags::overlaps(const SemanticsFlags& o) const {
  for (auto& [n, f] : plainFlags())
    if (this->*f && o.*f) return true;
  for (auto& [n, f] : stateFlags())
    if ((this->*f).has_value() && (o.*f).has_value()) return true;
  return false;
}

// Plain flags add up, but a state already set stays: a disabled configuration that absorbs an
// enabled one remains disabled.
void SemanticsFlags::absorb(const SemanticsFlags& o) {
  for (auto& [n, f] : plainFlags()) this->*f = this->*f || o.*f;
  for (auto& [n, f] : stateFlags())
    if (!(this->*f).has_value()) this->*f = o.*f;
}

// collect asks this to decide whether an object gets a fragment of its own. A text direction alone
// is enough; being a boundary is not counted here, since collect tests that separately.
bool SemanticsConfiguration::hasBeenAnnotated() const {
  return !label.empty() || !value.empty() || !hint.empty() || !tooltip.empty() || !identifier.empty() ||
         flags.any() || !actions.empty() || !customActions.empty() || isMergingSemanticsOfDescendants ||
         textDirection.has_value();
}

// Only what a single node cannot hold twice is a conflict. Labels, hints and tooltips can be
// joined and custom actions appended, so they never keep two configurations apart.
bool SemanticsConfiguration::isCompatibleWith(const SemanticsConfiguration& o) const {
  if (flags.overlaps(o.flags)) return false;
  for (auto& [a, fn] : actions)
    if (o.actions.count(a)) return false;
  if (!value.empty() && !o.value.empty()) return false;
  if (!identifier.empty() && !o.identifier.empty()) return false;
  return true;
}

// Own text comes first, so the order of the calls is the reading order. For fields that hold one
// entry the first non-empty one wins, which matters under a merging node, where conflicting
// configurations arrive here unchecked.
void SemanticsConfiguration::absorb(const SemanticsConfiguration& o) {
  label = joinLines(label, o.label);
  hint = joinLines(hint, o.hint);
  tooltip = joinLines(tooltip, o.tooltip);
  if (value.empty()) value = o.value;
  if (identifier.empty()) identifier = o.identifier;
  if (increasedValue.empty()) increasedValue = o.increasedValue;
  if (decreasedValue.empty()) decreasedValue = o.decreasedValue;
  if (!textDirection) textDirection = o.textDirection;
  flags.absorb(o.flags);
  for (auto& [a, fn] : o.actions)
    if (!actions.count(a)) actions[a] = fn;
  for (auto& c : o.customActions) customActions.push_back(c);
  if (!onSetText) onSetText = o.onSetText;
}

bool SemanticsNode::hasAction(SemanticsAction a) const {
  return std::find(actions.begin(), actions.end(), a) != actions.end();
}

// True means that a handler ran, not that it had an effect. A node not made by the builder has no
// handler table and answers false.
bool SemanticsNode::performAction(SemanticsAction a) const {
  if (!handlers || handlers->alive.expired()) return false;
  auto it = handlers->actions.find(a);
  if (it == handlers->actions.end() || !it->second) return false;
  it->second();
  return true;
}

bool SemanticsNode::performCustomAction(const std::string& label) const {
  if (!handlers || handlers->alive.expired()) return false;
  // With two custom actions of the same label, the first that has a handler runs and the other is
  // not reached.
  for (auto& c : handlers->customActions) {
    if (c.label == label && c.handler) {
      c.handler();
      return true;
    }
  }
  return false;
}

bool SemanticsNode::performSetText(const std::string& text) const {
  if (!handlers || handlers->alive.expired() || !handlers->onSetText) return false;
  handlers->onSetText(text);
  return true;
}

// A parent is tested before its children, so it wins when both match. The pointer leads into this
// tree and is good only while the tree stands unchanged.
const SemanticsNode* SemanticsNode::find(const std::function<bool(const SemanticsNode&)>& pred) const {
  if (pred(*this)) return this;
  for (const auto& c : children) {
    if (auto* f = c.find(pred)) return f;
  }
  return nullptr;
}

// Compares the whole label: a node merged from "A" and "B" holds "A\nB" and is not found by "A".
const SemanticsNode* SemanticsNode::findByLabel(const std::string& l) const {
  return find([&](const SemanticsNode& n) { return n.label == l; });
}

std::vector<const SemanticsNode*> SemanticsNode::findAll(const std::function<bool(const SemanticsNode&)>& pred) const {
  std::vector<const SemanticsNode*> out;
  std::function<void(const SemanticsNode&)> walk = [&](const SemanticsNode& n) {
    if (pred(n)) out.push_back(&n);
    for (const auto& c : n.children) walk(c);
  };
  walk(*this);
  return out;
}

std::string SemanticsNode::dump(int indent) const {
  std::string s(indent * 2, ' ');
  char buf[160];
  std::snprintf(buf, sizeof buf, "SemanticsNode#%d (%.1f, %.1f, %.1f, %.1f)", id, rect.left, rect.top, rect.right, rect.bottom);
  s += buf;
  auto quoted = [](const std::string& v) {
    std::string q;
    // Line feeds are written as \n so that a merged label does not break the one line per node.
    for (char c : v) q += (c == '\n') ? std::string("\\n") : std::string(1, c);
    return "\"" + q + "\"";
  };
  if (!label.empty()) s += " label: " + quoted(label);
  if (!value.empty()) s += " value: " + quoted(value);
  if (!hint.empty()) s += " hint: " + quoted(hint);
  if (!identifier.empty()) s += " identifier: " + quoted(identifier);
  std::string fl;
  for (auto& [n, f] : plainFlags())
    if (flags.*f) fl += std::string(fl.empty() ? "" : ", ") + n;
  // A state set to false prints with "not": a disabled button gives flags: [button, not enabled].
  for (auto& [n, f] : stateFlags())
    if ((flags.*f).has_value()) fl += std::string(fl.empty() ? "" : ", ") + ((flags.*f).value() ? "" : "not ") + n;
  if (!fl.empty()) s += " flags: [" + fl + "]";
  std::string ac;
  for (auto a : actions) ac += std::string(ac.empty() ? "" : ", ") + semanticsActionName(a);
  for (auto& c : customActions) ac += std::string(ac.empty() ? "" : ", ") + "custom(" + c + ")";
  if (!ac.empty()) s += " actions: [" + ac + "]";
  s += "\n";
  for (const auto& c : children) s += c.dump(indent + 1);
  return s;
}

namespace {

// What an object says on its way up to becoming a node. `children` are the fragments that could
// not be absorbed; `boundary` keeps the objects above from absorbing this one, except a merging
// one, which takes in everything.
struct Fragment {
  RenderObject* owner = nullptr;
  SemanticsConfiguration config;
  bool boundary = false;
  std::vector<Fragment> children;
};

// Actions reach their render object only while it lives.
void guardActions(SemanticsConfiguration& c, const RenderObject& ro) {
  // Guarding happens before any merging, because an absorbed handler ends up in the table of
  // another owner, whose own liveness says nothing about the object the handler came from.
  auto alive = ro.liveness();
  for (auto& [a, fn] : c.actions) {
    // An empty handler stays empty; wrapped, it would look callable and performAction would report
    // success for doing nothing.
    if (!fn) continue;
    fn = [alive, f = fn] {
      if (!alive.expired()) f();
    };
  }
  for (auto& ca : c.customActions) {
    if (!ca.handler) continue;
    ca.handler = [alive, f = ca.handler] {
      if (!alive.expired()) f();
    };
  }
  if (c.onSetText) {
    c.onSetText = [alive, f = c.onSetText](const std::string& t) {
      if (!alive.expired()) f(t);
    };
  }
}

// Parent first, then children in order, without a compatibility check: of two taps below a merging
// node, the first met is kept.
void absorbAll(SemanticsConfiguration& into, const Fragment& f) {
  into.absorb(f.config);
  for (const auto& c : f.children) absorbAll(into, c);
}

struct Collected {
  std::vector<Fragment> fragments;
  bool dropsEarlierSiblings = false;  // a blocking object inside, not behind a boundary
};

Collected collect(RenderObject& ro) {
  SemanticsConfiguration config;
  ro.describeSemanticsConfiguration(config);
  guardActions(config, ro);
  bool drops = config.isBlockingSemanticsOfPreviouslyPaintedNodes;
  std::vector<Fragment> childFrags;
  ro.visitChildrenForSemantics([&](RenderObject& child) {
    // A child that is not painted or has no size is left out with its whole subtree, so a blocker
    // inside it drops nothing either.
    if (!ro.paintsChild(child) || !child.hasSize()) return;
    auto c = collect(child);
    if (c.dropsEarlierSiblings) {
      // Clearing comes before the child's own fragments are added. With a page, a barrier and a
      // sheet as children, the barrier removes the page's fragments and the sheet's follow
      // untouched. A boundary stops a drop from below, but not one it asks for itself through its
      // own configuration.
      childFrags.clear();
      if (!config.isSemanticBoundary && !config.confinesBlockingSemantics) drops = true;
    }
    for (auto& x : c.fragments) childFrags.push_back(std::move(x));
  });

  if (config.isMergingSemanticsOfDescendants) {
    Fragment self{&ro, config, true, {}};
    for (const auto& f : childFrags) absorbAll(self.config, f);
    return {{std::move(self)}, drops};
  }
  // An object with nothing to say leaves no trace, so fragments from different wrappers meet as
  // siblings at the next annotated object above.
  if (!config.hasBeenAnnotated() && !config.isSemanticBoundary) return {std::move(childFrags), drops};

  Fragment self{&ro, config, config.isSemanticBoundary, {}};
  // All decisions are made before anything is absorbed, against the configurations as collected,
  // so the outcome does not depend on which sibling comes first. With a plain text and two
  // tappable children, both tappable ones are marked and only the text is absorbed.
  std::vector<bool> own(childFrags.size(), false);
  for (size_t i = 0; i < childFrags.size(); ++i) {
    const Fragment& f = childFrags[i];
    if (config.explicitChildNodes || f.boundary || !config.isCompatibleWith(f.config)) own[i] = true;
    for (size_t j = 0; j < childFrags.size(); ++j) {
      if (i != j && !f.config.isCompatibleWith(childFrags[j].config)) own[i] = true;
    }
  }
  for (size_t i = 0; i < childFrags.size(); ++i) {
    Fragment& f = childFrags[i];
    if (own[i]) {
      self.children.push_back(std::move(f));
    } else {
      self.config.absorb(f.config);
      // The separate children of an absorbed fragment move up in its place, which keeps the paint
      // order.
      for (auto& c : f.children) self.children.push_back(std::move(c));
    }
  }
  return {{std::move(self)}, drops};
}

// `out` may already hold part of the text when this returns false, so the caller has to discard
// it.
bool readsOnly(const Fragment& f, std::string& out) {
  const auto& c = f.config;
  if (c.flags.any() || !c.actions.empty() || !c.customActions.empty() || c.onSetText || !c.value.empty() ||
      !c.hint.empty())
    return false;
  if (!c.label.empty()) out += (out.empty() ? "" : " ") + c.label;
  for (const auto& child : f.children) {
    if (!readsOnly(child, out)) return false;
  }
  return true;
}

SemanticsNode toNode(Fragment& f, int& nextId) {
  SemanticsNode n;
  // Numbered before the children are visited: the top is 0, its first child 1, that child's first
  // child 2.
  n.id = nextId++;
  n.owner = f.owner;
  // The bounds are the owner's alone; absorbed descendants do not widen them.
  if (f.owner) n.rect = f.owner->getTransformTo(nullptr).apply(f.owner->semanticBounds());
  const auto& c = f.config;
  n.label = c.label;
  n.value = c.value;
  n.hint = c.hint;
  n.increasedValue = c.increasedValue;
  n.decreasedValue = c.decreasedValue;
  n.tooltip = c.tooltip;
  n.identifier = c.identifier;
  n.textDirection = c.textDirection;
  n.flags = c.flags;
  for (auto& [a, fn] : c.actions) n.actions.push_back(a);
  // What can be tapped is a button to a screen reader, unless it has a role of its own: a text
  // with a tap on it is announced as something to press, wherever the tap came from.
  const auto& role = n.flags;
  // isToggled and isChecked are optionals, so this asks whether they are set: a box that is off
  // keeps its role too.
  const bool ownRole = role.isTextField || role.isSlider || role.isLink || role.isToggled || role.isChecked;
  if (n.hasAction(SemanticsAction::tap) && !ownRole) n.flags.isButton = true;
  // These two listed actions come from onSetText and customActions, not from the action map, so
  // they are run through performSetText and performCustomAction.
  if (c.onSetText && !n.hasAction(SemanticsAction::setText)) n.actions.push_back(SemanticsAction::setText);
  for (auto& ca : c.customActions) n.customActions.push_back(ca.label);
  if (!c.customActions.empty() && !n.hasAction(SemanticsAction::customAction)) n.actions.push_back(SemanticsAction::customAction);
  // Copies of a node share this table. Without an owner `alive` stays empty, counts as expired,
  // and the perform methods refuse.
  auto h = std::make_shared<SemanticsHandlers>();
  if (f.owner) h->alive = f.owner->liveness();
  h->actions = c.actions;
  h->customActions = c.customActions;
  h->onSetText = c.onSetText;
  n.handlers = std::move(h);
  for (auto& child : f.children) n.children.push_back(toNode(child, nextId));
  return n;
}

}  // namespace

std::optional<std::string> readOnlyText(RenderObject& root) {
  std::string out;
  for (const auto& f : collect(root).fragments) {
    if (!readsOnly(f, out)) return std::nullopt;
  }
  return out;
}

SemanticsNode buildSemanticsTree(RenderObject& root) {
  auto frags = collect(root).fragments;
  int nextId = 0;
  // The result has exactly one top node, owned by `root`. If root made no fragment of its own,
  // even a single one from below is wrapped, becoming node 1 under node 0.
  if (frags.size() == 1 && frags[0].owner == &root) return toNode(frags[0], nextId);
  Fragment top{&root, {}, true, std::move(frags)};
  top.config.isSemanticBoundary = true;
  return toNode(top, nextId);
}

namespace {
std::vector<SemanticsAnnouncement>& announcements() {
  thread_local std::vector<SemanticsAnnouncement> list;
  return list;
}
}  // namespace

void SemanticsService::announce(std::string message, TextDirection textDirection) {
  announcements().push_back({std::move(message), textDirection});
}

std::vector<SemanticsAnnouncement> SemanticsService::takeAnnouncements() {
  std::vector<SemanticsAnnouncement> out;
  // Swapping with an empty list hands the messages over and clears the store in one step; a second
  // call straight after returns nothing.
  out.swap(announcements());
  return out;
}

}  // namespace ui
