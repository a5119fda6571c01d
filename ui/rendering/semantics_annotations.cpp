#include "ui/rendering/semantics_annotations.h"

namespace ui {

// Semantics annotations

namespace {

// The tap and long press of the first gesture under `ro` (what is painted and sized), each kept
// only while the object that offers it lives.
void adoptGestures(RenderObject& ro, SemanticsConfiguration& into) {
  ro.visitChildren([&](RenderObject& child) {
    if (into.actions.count(SemanticsAction::tap) || into.actions.count(SemanticsAction::longPress)) return;
    if (!ro.paintsChild(child) || !child.hasSize()) return;
    SemanticsConfiguration own;
    child.describeSemanticsConfiguration(own);
    bool found = false;
    for (SemanticsAction a : {SemanticsAction::tap, SemanticsAction::longPress}) {
      auto it = own.actions.find(a);
      if (it == own.actions.end() || !it->second) continue;
      into.addAction(a, [alive = child.liveness(), f = it->second] {
        if (!alive.expired()) f();
      });
      found = true;
    }
    if (!found) adoptGestures(child, into);
  });
}

}  // namespace

void RenderSemanticsAnnotations::describeSemanticsConfiguration(SemanticsConfiguration& c) {
  c.isSemanticBoundary = container;
  c.explicitChildNodes = explicitChildNodes;
  const auto& p = props;
  if (p.label) {
    c.label = *p.label;
  } else if (p.lazyLabel) {
    c.label = p.lazyLabel();
  }
  if (p.value) c.value = *p.value;
  if (p.hint) c.hint = *p.hint;
  if (p.tooltip) c.tooltip = *p.tooltip;
  if (p.identifier) c.identifier = *p.identifier;
  if (p.increasedValue) c.increasedValue = *p.increasedValue;
  if (p.decreasedValue) c.decreasedValue = *p.decreasedValue;
  if (p.textDirection) c.textDirection = p.textDirection;
  auto set = [](bool& flag, const std::optional<bool>& v) {
    if (v) flag = *v;
  };
  set(c.flags.isButton, p.button);
  set(c.flags.isHeader, p.header);
  set(c.flags.isTextField, p.textField);
  set(c.flags.isReadOnly, p.readOnly);
  set(c.flags.isFocused, p.focused);
  set(c.flags.isFocusable, p.focusable);
  set(c.flags.isImage, p.image);
  set(c.flags.isLink, p.link);
  set(c.flags.isLiveRegion, p.liveRegion);
  set(c.flags.isHidden, p.hidden);
  set(c.flags.isObscured, p.obscured);
  set(c.flags.isSlider, p.slider);
  set(c.flags.scopesRoute, p.scopesRoute);
  set(c.flags.namesRoute, p.namesRoute);
  set(c.flags.isInMutuallyExclusiveGroup, p.inMutuallyExclusiveGroup);
  if (p.selected) c.flags.isSelected = p.selected;
  if (p.enabled) c.flags.isEnabled = p.enabled;
  if (p.checked) c.flags.isChecked = p.checked;
  if (p.toggled) c.flags.isToggled = p.toggled;
  if (p.onTap) c.addAction(SemanticsAction::tap, p.onTap);
  if (p.onLongPress) c.addAction(SemanticsAction::longPress, p.onLongPress);
  if (p.onScrollLeft) c.addAction(SemanticsAction::scrollLeft, p.onScrollLeft);
  if (p.onScrollRight) c.addAction(SemanticsAction::scrollRight, p.onScrollRight);
  if (p.onScrollUp) c.addAction(SemanticsAction::scrollUp, p.onScrollUp);
  if (p.onScrollDown) c.addAction(SemanticsAction::scrollDown, p.onScrollDown);
  if (p.onIncrease) c.addAction(SemanticsAction::increase, p.onIncrease);
  if (p.onDecrease) c.addAction(SemanticsAction::decrease, p.onDecrease);
  if (p.onDismiss) c.addAction(SemanticsAction::dismiss, p.onDismiss);
  if (p.onSetText) c.onSetText = p.onSetText;
  for (const auto& a : p.customSemanticsActions) c.customActions.push_back(a);
  // A control that speaks alone still does what a tap on it does: a screen reader activates an
  // element without an action of its own by tapping its centre, which reaches the gesture below.
  const bool control = c.flags.isButton || c.flags.isLink || c.flags.isToggled || c.flags.isChecked;
  if (excludeSemantics && control && !p.onTap && !p.onLongPress && c.flags.isEnabled != false) {
    adoptGestures(*this, c);
    // Nothing under it answers either (a locked row, a view drawn without its handlers): it is
    // announced as disabled, as it looks.
    if (c.actions.empty() && !c.flags.isEnabled) c.flags.isEnabled = false;
  }
}

void RenderSemanticsAnnotations::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  if (!excludeSemantics) RenderProxyBox::visitChildrenForSemantics(visitor);
}

void RenderExcludeSemantics::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  if (!excluding) RenderProxyBox::visitChildrenForSemantics(visitor);
}

}  // namespace ui
