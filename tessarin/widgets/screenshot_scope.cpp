/*
 * Links a mounted scope to its nearest enclosing scope and its route, registers it with the shared
 * ScreenshotContext, and works out depth and activity afresh by walking up the parents.
 */
#include "tessarin/widgets/screenshot_scope.h"

#include "tessarin/widgets/screenshot_context.h"
#include "ui/widgets/navigator.h"

namespace tessarin {

std::unique_ptr<ui::StateBase> ScreenshotScope::createState() const { return std::make_unique<ScreenshotScopeState>(); }

void ScreenshotScopeState::didChangeDependencies() {
  parent_ = context().findAncestorStateOfType<ScreenshotScopeState>();
  route_ = ui::ModalRoute::of(context());
  ScreenshotContext::instance().addScope(this);
}

// ScreenshotContext holds plain pointers to the scopes, so this one has to leave the list before
// it is destroyed.
void ScreenshotScopeState::dispose() { ScreenshotContext::instance().removeScope(this); }

int ScreenshotScopeState::depth() const { return parent_ ? parent_->depth() + 1 : 0; }

bool ScreenshotScopeState::isActive() const {
  if (!widget().args.active) return false;
  return parent_ ? parent_->isActive() : true;
}

}  // namespace tessarin
