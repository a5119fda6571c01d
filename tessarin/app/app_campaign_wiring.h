#pragma once
// The partner campaigns' part of the app's wiring: the scaffold's campaign popups (due, next,
// the sheet, shown) answered by ModalDisplayManager and the campaign sheets; the settings tab's
// announcement, partner carousel and Laylatul Qadr banner.

namespace tessarin {

struct MainScaffoldHooks;

void installCampaignScaffoldHooks(MainScaffoldHooks& hooks);
// Into SettingsScreenHooks::shared() (made when absent); hooks already set stay.
void installCampaignSettingsHooks();
// The Iftar sheet of a Maghrib tap and its way to the tracker tab.
void installCampaignSheets();

}  // namespace tessarin
