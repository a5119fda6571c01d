#pragma once
// The main tabs' navigation as the rest of the app reaches it: the tab on screen, the pager the
// other screens jump, the compass calibration answer, the system navigation bar's colour hint
// and the request for the settings tab's other-settings sheet. The app has one: the root hands
// it down (provide()), the main scaffold writes it, code without a view reads app().

#include <functional>
#include <memory>
#include <optional>

#include "runtime/change_notifier.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

class NavigationState {
 public:
  int currentTabIndex = 0;
  std::shared_ptr<ui::PageController> mainPageController;
  bool manualCalibrationAllowed = false;
  // The compass check's answer (false until a scaffold has asked the device).
  bool deviceHasCompass = false;
  // The last colour hint of the system navigation bar (a no-op on this host beyond the record).
  std::optional<ui::Color> systemNavigationBarColor;
  // Set to true to ask the settings tab for its other-settings sheet (where the Hijri date is
  // corrected); the settings tab sets it back to false when it opens the sheet.
  runtime::ValueNotifier<bool> openSettingsOtherBottomSheet{false};
  // The settings tab's page among the tabs shown (the scaffold answers it).
  std::function<int()> settingsPage;
  // The Qibla tab's page among the tabs shown (the scaffold answers it; none: no scaffold).
  std::function<int()> qiblaPage;

  // What a calendar view's "adjust the Hijri date" does once it has closed: the request above,
  // then the settings tab shown at once when the main pager is there.
  void openHijriDateAdjustment();
  // The Qibla tab shown at once, when the main pager is there and shows another page.
  void showQiblaTab();

  // The app's one.
  static NavigationState& app();
  // The one handed down to `context`, else the app's.
  static NavigationState& of(ui::BuildContext& context);
  // Hands the app's one down to `child`.
  static ui::WidgetPtr provide(ui::WidgetPtr child);
};

}  // namespace tessarin
