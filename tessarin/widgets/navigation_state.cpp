#include "tessarin/widgets/navigation_state.h"

#include <cmath>

#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {

namespace {

const std::shared_ptr<NavigationState>& appState() {
  static auto* state = new std::shared_ptr<NavigationState>(std::make_shared<NavigationState>());
  return *state;
}

}  // namespace

void NavigationState::openHijriDateAdjustment() {
  openSettingsOtherBottomSheet.setValue(true);
  auto pager = mainPageController;
  if (pager && pager->hasClients() && settingsPage) pager->jumpToPage(settingsPage());
}

void NavigationState::showQiblaTab() {
  auto pager = mainPageController;
  if (!pager || !pager->hasClients() || !qiblaPage) return;
  int page = qiblaPage();
  auto current = pager->page();
  if (!current || std::lround(*current) != page) pager->jumpToPage(page);
}

NavigationState& NavigationState::app() { return *appState(); }

NavigationState& NavigationState::of(ui::BuildContext& context) {
  auto* handed = ui::maybeRead<NavigationState>(context);
  return handed ? *handed : app();
}

ui::WidgetPtr NavigationState::provide(ui::WidgetPtr child) {
  return ui::Provider<NavigationState>::value(appState(), std::move(child));
}

}  // namespace tessarin
