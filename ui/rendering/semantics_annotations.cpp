#include "ui/rendering/semantics_annotations.h"

namespace ui {

// Semantics annotations

void RenderSemanticsAnnotations::describeSemanticsConfiguration(SemanticsConfiguration& c) {
  c.isSemanticBoundary = container;
  c.explicitChildNodes = explicitChildNodes;
  const auto& p = props;
  if (p.label) c.label = *p.label;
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
}

void RenderSemanticsAnnotations::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  if (!excludeSemantics) RenderProxyBox::visitChildrenForSemantics(visitor);
}

void RenderExcludeSemantics::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  if (!excluding) RenderProxyBox::visitChildrenForSemantics(visitor);
}

}  // namespace ui
