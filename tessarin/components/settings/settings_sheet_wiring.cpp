/*
 * Fills the hook slots through which screens open the settings sheets, so those screens need not
 * know the sheets themselves. A slot is written only while it is empty, so running either function
 * again changes nothing and a hook put in earlier wins. The two shared holders are created on
 * demand here, while the Qibla hooks come from the caller.
 */
#include "tessarin/components/settings/settings_sheet_wiring.h"

#include <memory>

#include "tessarin/components/prayer_settings/auto_pilot.h"
#include "tessarin/components/prayer_settings/malaysia_zone_sheet.h"
#include "tessarin/components/settings/always_on_location_info_modal.h"
#include "tessarin/components/settings/live_activity_sheets.h"
#include "tessarin/components/settings/no_permission_bottom_sheet.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"

namespace tessarin {

void installSettingsSheets() {
  // Must stay a reference: with a copied pointer, the object made below would never reach the
  // shared holder.
  auto& services = PrayerScreenServices::shared();
  if (!services) services = std::make_shared<PrayerScreenServices>();
  if (!services->openNoPermissionSheet) services->openNoPermissionSheet = openNoPermissionBottomSheet;

  auto& hooks = MainScaffoldHooks::shared();
  if (!hooks) hooks = std::make_shared<MainScaffoldHooks>();
  if (!hooks->showMalaysiaZoneSuccessorIfDue) hooks->showMalaysiaZoneSuccessorIfDue = MalaysiaZoneSuccessorDialog::showIfDue;
  if (!hooks->openLiveActivitiesOffSheet) hooks->openLiveActivitiesOffSheet = showLiveActivitiesOffSheet;
  if (!hooks->openRamadanLiveActivitySheet) hooks->openRamadanLiveActivitySheet = showRamadanLiveActivityBottomSheet;
}

void addSettingsSheets(QiblaScreenHooks& hooks) {
  if (!hooks.showNoPermissionSheet) hooks.showNoPermissionSheet = openNoPermissionBottomSheet;
  if (!hooks.showAutoPilotSheet) hooks.showAutoPilotSheet = showAutoPilotBottomSheet;
  if (!hooks.showAlwaysOnLocationInfo) hooks.showAlwaysOnLocationInfo = showAlwaysOnLocationInfoModal;
}

}  // namespace tessarin
