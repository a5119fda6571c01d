#pragma once
// The partner campaigns' part of the app's wiring: the scaffold's campaign popups (due, next,
// the sheet, shown) answered by ModalDisplayManager and the campaign sheets.

namespace tessarin {

struct MainScaffoldHooks;

void installCampaignScaffoldHooks(MainScaffoldHooks& hooks);

}  // namespace tessarin
