/*
 * Leads a mosque discovery tap into new main tabs and supplies the prayers screen's mosque sheets.
 * The discovery service's onStart callback travels through the route into the new MainScaffold.
 */
#include "tessarin/app/app_masjid_wiring.h"

#include "runtime/future_utils.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/backend/managers/masjid/masjid_discovery_service.h"
#include "tessarin/components/masjid/masjid_preview_sheet.h"
#include "tessarin/components/masjid/nearby_masjid_page.h"
#include "tessarin/components/masjid/prayer_timetables_bottom_sheet.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "ui/widgets/navigator.h"

namespace tessarin {

void installMasjidDiscoveryRouting() {
  MasjidDiscoveryService::Hooks hooks;
  hooks.openPrayersTab = [](std::function<void(ui::BuildContext&)> onStart) {
    auto* nav = appNavigator();
    // With no mounted navigator the tap is dropped and onStart is not called.
    if (!nav || !nav->mounted()) return;
    // Taken at the tap and captured by value, so the route keeps this index whenever it is built.
    int tab = TabHelper::indexOf(ZandrelTab::prayerScreen);
    auto route = std::make_unique<ui::MaterialPageRoute>(
        [tab, onStart](ui::BuildContext&) -> ui::WidgetPtr { return MainScaffold({.initialIndex = tab, .onStart = onStart}); },
        ui::RouteSettings{.name = "/"});
    // The predicate answers false for every route, so the whole old stack goes and back cannot
    // return to it.
    runtime::unawaited(nav->pushAndRemoveUntil(std::move(route), [](const ui::Route&) { return false; }),
                       "mosque discovery tap");
  };
  hooks.showPreview = [](ui::BuildContext& context, const MasjidSummary& mosque, int64_t epoch) {
    return MasjidPreviewSheet::show(context, mosque, epoch);
  };
  MasjidDiscoveryService::instance().setHooks(std::move(hooks));
}

void installPrayerSourcesSheet() {
  auto& services = PrayerScreenServices::shared();
  if (!services) services = std::make_shared<PrayerScreenServices>();
  // Only empty slots are filled, so a sheet set earlier stays.
  if (!services->openPrayerTimetables) services->openPrayerTimetables = PrayerTimetablesBottomSheet::show;
  if (!services->openNearbyMosques) services->openNearbyMosques = NearbyMosquesBottomSheet::show;
}

}  // namespace tessarin
