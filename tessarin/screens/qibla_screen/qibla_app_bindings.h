#pragma once
// The Qibla tab over the app's own services: the prayer-time manager's facts the views read, the
// auto-pilot switch's change handler, and the screen's hooks filled from the location manager,
// the share manager and the system-gestures channel, with the Qibla diagnostics sheet and the
// support form. Sheets owned by other parts of the app (no permission, auto-pilot, always-on
// location) stay the caller's to set.

#include <functional>
#include <memory>

#include "runtime/future.h"
#include "tessarin/screens/qibla_screen/compass.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class PrayerTimeManager;
class ShareManager;

// Forwards the manager's notifications; the manager outlives it.
class PrayerTimeQiblaFacts : public QiblaPrayerFacts {
 public:
  explicit PrayerTimeQiblaFacts(PrayerTimeManager& manager);
  ~PrayerTimeQiblaFacts() override;
  std::string cityName() const override;
  bool vibrateEnabled() const override;
  bool inAppAutomaticLocationPermission() const override;

 private:
  PrayerTimeManager& manager_;
  uint64_t listener_ = 0;
};

// The sheets the switch opens, each waited for until it closes; none: nothing opens (and the
// "always" status is asked again at once).
struct AutoPilotSheets {
  std::function<runtime::Future<void>()> noPermission, alwaysOnLocationInfo;
};

// The auto-pilot switch's change to `value`. With "manualMode" on only the no-permission sheet
// opens. Turning off writes "autoPilot". Turning on switches in-app automatic location and the
// automatic method on, starts the location update, recomputes the times, then sets auto-pilot
// when the "always" permission is granted, else after the always-on sheet only if granted by
// then. `mounted` tells whether the switch is still shown.
runtime::Future<void> onAutoPilotClicked(PrayerTimeManager& manager, bool value, std::function<bool()> mounted,
                                         AutoPilotSheets sheets);

// The location update of the switch: opens the app's settings when the permission is
// permanently denied, and starts the manager's getLocation without waiting.
runtime::Future<void> autoPilotAutomaticLocation(PrayerTimeManager& manager);

// The page frame's notice of a location set by hand: the prayers screen's header on the navy of
// the tab; a tap opens the hooks' no-permission sheet.
void addNoLocationPermissionHeader(QiblaScreenHooks& hooks);

// Hooks over the app's services; the other parts' sheets and manualCalibrationAllowed are left
// empty. The diagnostics read the QiblaViewModel of the context they open from.
std::shared_ptr<QiblaScreenHooks> makeQiblaScreenHooks(PrayerTimeManager& manager, ShareManager* share);

// The tab's partner banner (the campaign's), with its close button.
ui::WidgetPtr qiblaPartnerBanner(std::function<void()> onClose);

}  // namespace tessarin
