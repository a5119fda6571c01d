/*
 * Fills the hook slots of the settings screen and the main scaffold with the feature widgets and
 * sheets. The settings slots mostly build a widget for the screen to place, while the scaffold's
 * slots open a sheet or write a flag themselves. A slot is written only while it is empty, so
 * whatever is installed first stays and a second call changes nothing.
 */
#include "tessarin/app/app_settings_wiring.h"

#include <memory>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/premium_features_setup_status.h"
#include "tessarin/components/developer_tools/tracker_migration_panel.h"
#include "tessarin/components/settings/apple_watch_sheets.h"
#include "tessarin/components/settings/labs_bottom_sheet.h"
#include "tessarin/components/settings/settings_setup_carousel.h"
#include "tessarin/components/settings/shortcuts_bottom_sheet.h"
#include "tessarin/screens/developer_pages/background_location_pages.h"
#include "tessarin/screens/developer_pages/testflight_data_tools_page.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"
#include "tessarin/screens/settings_screen/settings_screen.h"
#include "tessarin/services/settings_setup_carousel_experiment.h"

namespace tessarin {

void installSettingsFeatureSheets(MainScaffoldHooks& scaffold) {
  // Must be a reference: the assignment below has to reach the process-wide pointer, and with a
  // copy the new hooks would be lost on return.
  auto& shared = SettingsScreenHooks::shared();
  if (!shared) shared = std::make_shared<SettingsScreenHooks>();
  SettingsScreenHooks& h = *shared;
  if (!h.setupCarousel)
    h.setupCarousel = [](ui::BuildContext&, std::function<void()> watchTap) {
      return ui::WidgetPtr(SettingsSetupCarousel(std::move(watchTap)));
    };
  if (!h.watchSetupBanner)
    h.watchSetupBanner = [](ui::BuildContext&, std::function<void()> watchTap) {
      return ui::WidgetPtr(AppleWatchSetupBanner(std::move(watchTap)));
    };
  if (!h.shortcutsSetupBanner)
    h.shortcutsSetupBanner = [](ui::BuildContext&) { return ui::WidgetPtr(ShortcutsSetupBanner()); };
  // This hook answers at once, for code that cannot wait; the next one returns a future for a
  // caller that can await the decision.
  if (!h.carouselVariant) h.carouselVariant = [] { return SettingsSetupCarouselExperiment::resolvedSync(); };
  if (!h.decideCarouselVariant)
    h.decideCarouselVariant = []() -> runtime::Future<std::optional<SettingsSetupCarouselVariant>> {
      co_return co_await SettingsSetupCarouselExperiment::decide();
    };
  if (!h.labsSheet) h.labsSheet = [](ui::BuildContext&) { return ui::WidgetPtr(LabsBottomSheet()); };
  if (!h.debugMenu) h.debugMenu = [](ui::BuildContext&) { return ui::WidgetPtr(DebugMenu()); };
  if (!h.shortcutsSheet) h.shortcutsSheet = [](ui::BuildContext&) { return ui::WidgetPtr(ShortcutsBottomSheet()); };
  if (!h.backgroundLocationPage)
    h.backgroundLocationPage = [](ui::BuildContext&) { return ui::WidgetPtr(BackgroundLocationSettingsPage()); };
  if (!h.testFlightDataToolsPage)
    h.testFlightDataToolsPage = [](ui::BuildContext&) { return ui::WidgetPtr(TestFlightDataToolsPage()); };
  if (!h.trackerMigrationModal)
    h.trackerMigrationModal = [](ui::BuildContext&) { return ui::WidgetPtr(TrackerMigrationModal()); };

  // These slots belong to the object the caller passed, not to a shared one, so each new
  // MainScaffoldHooks needs its own call.
  if (!scaffold.openWatchSetupSheet) scaffold.openWatchSetupSheet = showAppleWatchSetupSheet;
  if (!scaffold.openWatchSettingsSheet) scaffold.openWatchSettingsSheet = showAppleWatchSettingsSheet;
  if (!scaffold.setSetupComplete)
    scaffold.setSetupComplete = [](const std::string& key, bool complete) {
      // The hook returns nothing and the write goes on unawaited, so its caller cannot tell when
      // the flag has been stored.
      runtime::unawaited(PremiumFeaturesSetupStatusNotifier::instance().setComplete(key, complete), "set-up flag");
    };
}

}  // namespace tessarin
