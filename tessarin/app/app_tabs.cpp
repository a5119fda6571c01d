#include "tessarin/app/app_tabs.h"

#include "mirvex/src/coordinates.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/startup/app_data.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/app/sheet_wiring.h"
#include "tessarin/app/deep_links.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "tessarin/screens/habits_screen_old/habits_old.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/prayers_screen/prayer_screen.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/screens/qibla_screen/qibla_app_bindings.h"
#include "tessarin/screens/ramadan_screen/ramadan_screen.h"
#include "tessarin/screens/settings_screen/settings_screen.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"
#include "tessarin/utils/compass_manager.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

// The Qibla tab: the screen with what it reads beside the view model (the prayer-time
// manager's facts, the hooks over the app's services), made once for the page's life (the
// screen keeps them by address).
ui::WidgetPtr qiblaTab(ui::BuildContext& context) {
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
  if (!prayers || !ui::maybeRead<QiblaViewModel>(context)) return nullptr;
  return ui::MultiProvider(
      {.providers = {ui::ChangeNotifierProvider<QiblaPrayerFacts>(
                         {.create = [prayers](ui::BuildContext&) { return std::make_shared<PrayerTimeQiblaFacts>(*prayers); }}),
                     ui::Provider<QiblaScreenHooks>({.create = [prayers](ui::BuildContext& c) {
                       auto hooks = makeQiblaScreenHooks(*prayers, ui::maybeRead<ShareManager>(c));
                       hooks->manualCalibrationAllowed = [] { return NavigationState::app().manualCalibrationAllowed; };
                       addSettingsSheets(*hooks);
                       return hooks;
                     }})},
       .child = InterfaceOrientationLock(QiblaScreen())});
}

}  // namespace

ui::WidgetPtr appTabPage(ZandrelTab tab, ui::BuildContext& context) {
  switch (tab) {
    case ZandrelTab::prayerScreen:
      // The root's request to show the additional times is the services' one (row 12).
      (void)ui::maybeRead<AdditionalTimesNavigationNotifier>(context);
      return PrayerScreen();
    case ZandrelTab::qiblaScreen:
      return qiblaTab(context);
    case ZandrelTab::ramadanScreen:
      return RamadanScreen();
    case ZandrelTab::trackerScreen:
      if (FeatureFlagManager::isEnabled(FeatureFlag::useOldTracker)) return HabitsScreenOld();
      return HabitsScreen();
    case ZandrelTab::settingsScreen:
      return Settings();
  }
  return nullptr;
}

void installAppTabPages(MainScaffoldHooks& h) {
  h.tabPage = appTabPage;
  // The tracker tab's link values are the shell's.
  auto& tracker = HabitsScreenServices::shared();
  tracker->pendingTrackerDayOffset = &pendingTrackerDayOffset();
  tracker->trackerTodayLinkOpened = &trackerTodayLinkOpened();
  h.allowManualCalibration = [] { return DeviceManager::allowManualCalibration(); };
  h.deviceHasCompass = []() -> runtime::Future<bool> {
    CompassManager compass;  // in the frame while the check waits
    co_return co_await compass.checkDeviceHasCompass();
  };
  // The pager keeps only the page on screen: the Qibla screen starts itself when its page is
  // built (asking the view model as the tab bar would) and lets go when it is left.
  h.qiblaDisposeResources = [] {
    if (auto* nav = appNavigator(); nav && nav->mounted()) {
      if (auto* vm = ui::maybeRead<QiblaViewModel>(nav->context())) vm->disposeResources();
    }
  };
}

namespace {

std::weak_ptr<QiblaViewModel>& madeQiblaViewModel() {
  static std::weak_ptr<QiblaViewModel> made;
  return made;
}

}  // namespace

std::shared_ptr<QiblaViewModel> createQiblaViewModel(const AppData& record) {
  std::optional<mirvex::Coordinates> place;
  if (record.hasCoords) place = mirvex::Coordinates{record.latitude, record.longitude};
  QiblaViewModel::Options options;
  options.bannerFlag = [] {
    try {
      return FeatureFlagManager::isEnabled(FeatureFlag::mtnBannerQibla);
    } catch (...) {
      return false;
    }
  };
  auto viewModel = QiblaViewModel::forApp(place, std::move(options));
  madeQiblaViewModel() = viewModel;
  return viewModel;
}

std::shared_ptr<QiblaViewModel> appQiblaViewModel() {
  if (auto made = madeQiblaViewModel().lock()) return made;
  // Not read by a screen yet (no Qibla tab without a compass): read as a screen reads it.
  if (auto* nav = appNavigator(); nav && nav->mounted()) (void)ui::maybeRead<QiblaViewModel>(nav->context());
  return madeQiblaViewModel().lock();
}

}  // namespace tessarin
