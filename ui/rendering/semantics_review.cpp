/*
 * Walks a SemanticsNode tree recursively and yields a numbered text listing, a JSON tree, or a
 * list of offences with node counts. The public functions at the end start the recursion;
 * describe, toJson and review do the walking and share semanticsRole, so a node has the same role
 * name in each output. Nothing is kept between calls: the running index, the text and the
 * SemanticsReview are passed down by reference. The listing and the JSON include hidden nodes,
 * while review leaves out hidden children with everything below them.
 */
#include "ui/rendering/semantics_review.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "core/json.h"

namespace ui {

namespace {

constexpr SemanticsAction kControlActions[] = {SemanticsAction::tap,        SemanticsAction::longPress,
                                               SemanticsAction::increase,   SemanticsAction::decrease,
                                               SemanticsAction::scrollUp,   SemanticsAction::scrollDown,
                                               SemanticsAction::scrollLeft, SemanticsAction::scrollRight};

bool pressable(const SemanticsNode& n) {
  return n.hasAction(SemanticsAction::tap) || n.hasAction(SemanticsAction::longPress);
}

// Lines of a label as a screen reader says them, with a pause between.
std::string spoken(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string(", ") : std::string(1, c);
  return out;
}

std::string quoted(const std::string& s) { return "\"" + spoken(s) + "\""; }

std::vector<std::string> states(const SemanticsNode& n) {
  const auto& f = n.flags;
  std::vector<std::string> out;
  // These three flags have three states: unset adds nothing, while a set flag is announced either
  // way, so a choice not taken reads "not selected".
  if (f.isSelected) out.push_back(*f.isSelected ? "selected" : "not selected");
  if (f.isChecked) out.push_back(*f.isChecked ? "checked" : "not checked");
  if (f.isToggled) out.push_back(*f.isToggled ? "on" : "off");
  if (f.isEnabled == false) out.push_back("disabled");
  if (f.isHidden) out.push_back("hidden");
  if (f.isFocused) out.push_back("focused");
  if (f.isReadOnly) out.push_back("read only");
  if (f.isObscured) out.push_back("obscured");
  if (f.isLiveRegion) out.push_back("live region");
  // Added only when another role won in semanticsRole, as for a button that is also a header;
  // otherwise the word would appear twice.
  if (f.isHeader && semanticsRole(n) != "header") out.push_back("header");
  return out;
}

std::vector<std::string> actionNames(const SemanticsNode& n) {
  std::vector<std::string> out;
  // customAction is skipped because the node's custom actions are listed by their own text below.
  for (auto a : n.actions)
    if (a != SemanticsAction::customAction) out.push_back(semanticsActionName(a));
  for (const auto& c : n.customActions) out.push_back("custom \"" + c + "\"");
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string s;
  for (const auto& p : parts) s += (s.empty() ? "" : ", ") + p;
  return s;
}

// index is shared by the whole recursion and raised before use, so nodes are numbered from 1,
// parents before children, while depth only sets the indent.
void describe(const SemanticsNode& n, int depth, int& index, std::string& out) {
  out += std::string(size_t(depth) * 2, ' ') + std::to_string(++index) + ". " + semanticsRole(n);
  if (!n.label.empty()) out += " " + quoted(n.label);
  if (!n.value.empty()) out += " value " + quoted(n.value);
  if (!n.hint.empty()) out += " hint " + quoted(n.hint);
  if (auto s = states(n); !s.empty()) out += " (" + joined(s) + ")";
  if (auto a = actionNames(n); !a.empty()) out += " [" + joined(a) + "]";
  out += "\n";
  for (const auto& c : n.children) describe(c, depth + 1, index, out);
}

core::Json toJson(const SemanticsNode& n) {
  // Role and label are written even when the label is empty; value and hint are left out when
  // empty, so a reader must expect those two keys to be absent.
  core::Json j{{"role", semanticsRole(n)}, {"label", n.label}};
  if (!n.value.empty()) j["value"] = n.value;
  if (!n.hint.empty()) j["hint"] = n.hint;
  j["states"] = states(n);
  j["actions"] = actionNames(n);
  j["rect"] = {n.rect.left, n.rect.top, n.rect.right, n.rect.bottom};
  core::Json children = core::Json::array();
  for (const auto& c : n.children) children.push_back(toJson(c));
  j["children"] = std::move(children);
  return j;
}

std::string nodeName(const SemanticsNode& n) {
  std::string label = spoken(spokenLabel(n));
  if (label.size() > 40) {
    // The limit counts bytes, not characters. If the cut falls inside a multi-byte UTF-8 character
    // it steps back to its first byte: an "é" at bytes 39 and 40 gives cut 39 and is dropped
    // whole.
    size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    label = label.substr(0, cut) + "…";
  }
  return semanticsRole(n) + " \"" + label + "\" @(" + std::to_string(int(std::lround(n.rect.left))) + "," +
         std::to_string(int(std::lround(n.rect.top))) + ")";
}

// A text that is not meant to be heard: a catalogue key, an asset's name, a glyph's code.
std::optional<std::string> unspeakable(const std::string& text) {
  // Needs a lowercase start and at least one part after a dot or underscore: "settings.title"
  // matches, "Settings" and "12.30" do not. The expressions are static, so they are compiled once,
  // on first use.
  static const std::regex key(R"(^[a-z][a-z0-9]*([_.][a-z0-9]+)+$)");
  static const std::regex asset(R"((^|/)assets/|\.(png|svg|webp|jpg|json|mp3)$)");
  static const std::regex code(R"(\b0x[0-9A-Fa-f]{4,}\b|\bU\+[0-9A-Fa-f]{4,}\b)");
  size_t start = 0;
  // Lines are tested apart, so a key is found when it fills one line of a longer label. The first
  // hit returns, so one text gives at most one reason.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (std::regex_search(line, key)) return "a raw key \"" + line + "\"";
    if (std::regex_search(line, asset)) return "an asset name \"" + line + "\"";
    if (std::regex_search(line, code)) return "a glyph code \"" + line + "\"";
    // Private-use characters (U+E000-U+F8FF, UTF-8 EE 80 80 - EF A3 BF): an icon font's glyph.
    for (size_t i = 0; i + 2 < line.size(); ++i) {
      const auto b0 = static_cast<unsigned char>(line[i]), b1 = static_cast<unsigned char>(line[i + 1]);
      if (b0 == 0xEE || (b0 == 0xEF && b1 <= 0xA3)) return "an icon glyph in \"" + line + "\"";
    }
    start = end + 1;
  }
  return std::nullopt;
}

// The direction a node's texts are laid out in, when it has texts.
std::optional<TextDirection> directionOf(const SemanticsNode& n) {
  // The node's own direction wins; otherwise the first descendant that has one, depth first,
  // decides for the whole subtree.
  if (n.textDirection) return n.textDirection;
  for (const auto& c : n.children)
    if (auto d = directionOf(c)) return d;
  return std::nullopt;
}

bool shown(const SemanticsNode& n) { return !n.flags.isHidden && n.rect.width() > 0 && n.rect.height() > 0; }

// Checks the node itself, then its children as neighbours, then descends, so a parent's offences
// come before those found inside its children.
void review(const SemanticsNode& n, TextDirection direction, SemanticsReview& r) {
  ++r.nodes;
  const bool control = isSemanticsControl(n);
  if (control) ++r.controls;
  auto offend = [&](std::string reason) { r.offences.push_back({nodeName(n), std::move(reason)}); };
  if (control && spokenLabel(n).empty()) offend("a control with no label");
  for (const std::string* text : {&n.label, &n.value, &n.hint})
    if (auto why = unspeakable(*text)) offend("reads " + *why);
  if (n.flags.isImage && spokenLabel(n).empty()) offend("an image with no label (exclude it if it is decoration)");
  if (n.flags.isButton && !pressable(n) && n.flags.isEnabled != false) offend("a button without an action not announced as disabled");
  // Being set is enough: a flag that holds false still announces "not selected", "not checked" or
  // "off".
  if (n.flags.isInMutuallyExclusiveGroup && !n.flags.isSelected && !n.flags.isChecked && !n.flags.isToggled)
    offend("a choice that does not announce whether it is chosen");
  // Right to left, two neighbours on one row are read from the right; a run of left-to-right
  // texts (a clock, a number) keeps its own order.
  if (direction == TextDirection::rtl) {
    const SemanticsNode* before = nullptr;
    for (const auto& c : n.children) {
      // before stays on the last shown sibling, so hidden or empty nodes between two neighbours do
      // not break the comparison.
      if (!shown(c)) continue;
      if (before) {
        const Rect& a = before->rect;
        const Rect& b = c.rect;
        const double overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
        // One row means the vertical overlap exceeds half the smaller height: spans 0-40 and 10-50
        // overlap by 30, more than 20, and share a row; 0-40 and 30-70 overlap by 10 and do not.
        const bool oneRow = overlap > 0.5 * std::min(a.height(), b.height());
        // Both must be known to be left to right; a neighbour with no direction leaves the pair
        // open to the check.
        const bool ltrRun = directionOf(*before) == TextDirection::ltr && directionOf(c) == TextDirection::ltr;
        if (oneRow && !ltrRun && b.left >= a.right - 0.5)
          r.offences.push_back({nodeName(c), "lies right of " + nodeName(*before) + " but is read after it"});
      }
      before = &c;
    }
  }
  // Children without area are still reviewed here; only the hidden flag cuts off a subtree.
  for (const auto& c : n.children)
    if (!c.flags.isHidden) review(c, direction, r);
}

}  // namespace

// The first match wins, so the order is the priority: a button with a toggled state is a "switch".
// For isToggled and isChecked it is presence that counts, not the value, so a switch that is off
// keeps its role.
std::string semanticsRole(const SemanticsNode& n) {
  const auto& f = n.flags;
  if (f.isTextField) return "text field";
  if (f.isSlider) return "slider";
  if (f.isLink) return "link";
  if (f.isToggled) return "switch";
  if (f.isChecked) return "checkbox";
  if (f.isButton) return "button";
  if (f.isHeader) return "header";
  if (f.isImage) return "image";
  if (!n.label.empty() || !n.value.empty()) return "text";
  return "group";
}

// A node's own label hides those below it. Otherwise the labels of children that are not hidden
// are gathered recursively, empty ones dropped, with a newline between them; spoken() later turns
// "Next" and "Page 2" into "Next, Page 2".
std::string spokenLabel(const SemanticsNode& n) {
  if (!n.label.empty()) return n.label;
  std::string s;
  for (const auto& c : n.children) {
    if (c.flags.isHidden) continue;
    const std::string l = spokenLabel(c);
    if (!l.empty()) s += (s.empty() ? "" : "\n") + l;
  }
  return s;
}

bool isSemanticsControl(const SemanticsNode& n) {
  return std::any_of(std::begin(kControlActions), std::end(kControlActions), [&](SemanticsAction a) { return n.hasAction(a); });
}

std::string describeSemantics(const SemanticsNode& root) {
  std::string out;
  int index = 0;
  describe(root, 0, index, out);
  return out;
}

core::Json semanticsJson(const SemanticsNode& root) { return toJson(root); }

SemanticsReview reviewSemantics(const SemanticsNode& root, TextDirection direction) {
  SemanticsReview r;
  review(root, direction, r);
  return r;
}

}  // namespace ui
