#pragma once
// Semantics: what a screen reader (and a test) can perceive. Render objects describe
// themselves in a SemanticsConfiguration; the tree builder folds those into SemanticsNodes
// the way the toolkit does:
// - an object with nothing to say passes its children's fragments up;
// - an annotated object absorbs the fragments below it that are compatible (no shared flag
//   or action, not both with a value) unless it asks for explicit child nodes; the others
//   become child nodes of it;
// - a semantic boundary (a container, a route, the root) always makes its own node;
// - a merging node (MergeSemantics, or a node that hides its children) takes in all of its
//   descendants' labels, flags and actions;
// - labels (and hints) merge with "\n" between them, in paint order;
// - a blocking object (a modal barrier) drops what was painted before it, up to the nearest
//   semantic boundary above it or the overlay that holds it, so a screen reader cannot reach
//   what a modal route covers.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/foundation/geometry.h"

namespace ui {

class RenderObject;

enum class SemanticsAction : uint32_t {
  tap = 1 << 0,
  longPress = 1 << 1,
  scrollLeft = 1 << 2,
  scrollRight = 1 << 3,
  scrollUp = 1 << 4,
  scrollDown = 1 << 5,
  increase = 1 << 6,
  decrease = 1 << 7,
  showOnScreen = 1 << 8,
  setText = 1 << 9,
  dismiss = 1 << 10,
  focus = 1 << 11,
  customAction = 1 << 12,
};
const char* semanticsActionName(SemanticsAction a);

// Boolean properties; the optional ones are announced only when set.
struct SemanticsFlags {
  bool isButton = false;
  bool isHeader = false;
  bool isTextField = false;
  bool isReadOnly = false;
  bool isFocused = false;
  bool isFocusable = false;
  bool isImage = false;
  bool isLink = false;
  bool isLiveRegion = false;
  bool isHidden = false;
  bool isObscured = false;
  bool isSlider = false;
  bool scopesRoute = false;
  bool namesRoute = false;
  bool isInMutuallyExclusiveGroup = false;
  std::optional<bool> isSelected{};
  std::optional<bool> isEnabled{};
  std::optional<bool> isChecked{};
  std::optional<bool> isToggled{};
  bool any() const;
  bool overlaps(const SemanticsFlags& o) const;
  void absorb(const SemanticsFlags& o);
  bool operator==(const SemanticsFlags&) const = default;
};

struct CustomSemanticsAction {
  std::string label{};
  std::function<void()> handler{};
};

struct SemanticsConfiguration {
  bool isSemanticBoundary = false;
  bool explicitChildNodes = false;
  bool isMergingSemanticsOfDescendants = false;
  bool isBlockingSemanticsOfPreviouslyPaintedNodes = false;
  // A blocking object below stops here (an overlay: its entries block each other, nothing else).
  bool confinesBlockingSemantics = false;
  std::string label{}, value{}, hint{}, tooltip{}, identifier{}, increasedValue{}, decreasedValue{};
  std::optional<TextDirection> textDirection{};
  SemanticsFlags flags{};
  std::map<SemanticsAction, std::function<void()>> actions{};
  std::vector<CustomSemanticsAction> customActions{};
  std::function<void(const std::string&)> onSetText{};

  bool hasBeenAnnotated() const;
  bool isCompatibleWith(const SemanticsConfiguration& o) const;
  // Takes in another configuration (labels and hints joined with "\n").
  void absorb(const SemanticsConfiguration& o);
  void addAction(SemanticsAction a, std::function<void()> handler) { actions[a] = std::move(handler); }
};

// A node of the built tree: a snapshot. Actions check that their render object still lives.
struct SemanticsNode {
  int id = 0;
  Rect rect{};  // in view coordinates
  std::string label{}, value{}, hint{}, tooltip{}, identifier{};
  // What an increase or a decrease would make the value (adjustable nodes).
  std::string increasedValue{}, decreasedValue{};
  std::optional<TextDirection> textDirection{};
  SemanticsFlags flags{};
  std::vector<SemanticsAction> actions{};
  std::vector<std::string> customActions{};
  std::vector<SemanticsNode> children{};
  RenderObject* owner = nullptr;  // the render object whose configuration made the node

  bool hasAction(SemanticsAction a) const;
  // Runs an action; false when the node lacks it or its owner is gone.
  bool performAction(SemanticsAction a) const;
  bool performCustomAction(const std::string& label) const;
  bool performSetText(const std::string& text) const;

  // Depth-first search (this node included).
  const SemanticsNode* find(const std::function<bool(const SemanticsNode&)>& pred) const;
  const SemanticsNode* findByLabel(const std::string& label) const;
  std::vector<const SemanticsNode*> findAll(const std::function<bool(const SemanticsNode&)>& pred) const;
  // An indented dump: one line per node with its label, value, hint, flags and actions.
  std::string dump(int indent = 0) const;

  // Filled in by the builder.
  std::shared_ptr<struct SemanticsHandlers> handlers{};
};

struct SemanticsHandlers {
  std::weak_ptr<void> alive{};
  std::map<SemanticsAction, std::function<void()>> actions{};
  std::vector<CustomSemanticsAction> customActions{};
  std::function<void(const std::string&)> onSetText{};
};

// Builds the tree of what is onstage under `root` (normally the RenderView).
SemanticsNode buildSemanticsTree(RenderObject& root);
// What `root`'s subtree reads when it only reads: its labels in order, joined by blanks (empty
// when it reads nothing); none when a node of it does more (an action, a state, a role).
// A rich text reads its inline pieces so, in their places.
std::optional<std::string> readOnlyText(RenderObject& root);

// What the app asks the screen reader to speak at once ("announce"); nothing speaks on this
// host, so the messages are kept, per thread, for tests and the host to take.
struct SemanticsAnnouncement {
  std::string message;
  TextDirection textDirection = TextDirection::ltr;
  bool operator==(const SemanticsAnnouncement&) const = default;
};
struct SemanticsService {
  static void announce(std::string message, TextDirection textDirection);
  // The messages since the last call, oldest first.
  static std::vector<SemanticsAnnouncement> takeAnnouncements();
};

}  // namespace ui
