#pragma once
// What a screen reader meets in a semantics tree, for people and for the sweep over every view:
// the nodes in reading order (the tree's order, depth first) with their role, label, value,
// hint, states and actions; and the faults a screen reader user would hit (a control that reads
// as nothing, a label that is a raw key, an asset name or a glyph code, an image read as
// nothing, a disabled control announced as usable, a row read against the language's direction).

#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "ui/rendering/semantics.h"

namespace ui {

// "button", "text field", "slider", "link", "switch", "checkbox", "header", "image", "text" or
// "group".
std::string semanticsRole(const SemanticsNode& n);
// The node's label, or the labels of its descendants (what a screen reader falls back on).
std::string spokenLabel(const SemanticsNode& n);
bool isSemanticsControl(const SemanticsNode& n);  // it has a tap, long-press, adjust or scroll action

// One line per node, indented by depth: `1. button "Next" (disabled) [tap]`.
std::string describeSemantics(const SemanticsNode& root);
// The same as a tree of objects: role, label, value, hint, states, actions, rect, children.
core::Json semanticsJson(const SemanticsNode& root);

struct SemanticsOffence {
  std::string node;    // `button "" @(16,740)`: role, label and place, as the allow-list names it
  std::string reason;  // what is wrong, in a few words
};
struct SemanticsReview {
  int nodes = 0, controls = 0;
  std::vector<SemanticsOffence> offences;
};
// `direction`: the view's own; rows are read in it unless their texts say otherwise.
SemanticsReview reviewSemantics(const SemanticsNode& root, TextDirection direction);

}  // namespace ui
