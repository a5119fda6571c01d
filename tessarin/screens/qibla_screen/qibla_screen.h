#pragma once
// The Qibla tab. It starts the view model after its first frame, restarts the streams when the
// tab becomes visible (at most once per 3 s) or the app resumes, forwards the app's lifecycle,
// resets the per-visit switches when the app goes to the background, and releases the streams
// when it goes away. It shows the compass, or the update-location prompt while the user is on
// a stale manual location, with the location header, auto-pilot or the information button, and
// the partner banner with the dial at 90 %.
//
// Reads from the providers: QiblaViewModel (listened to), QiblaPrayerFacts, and QiblaScreenHooks
// for what the app's other parts own (the banner, the sheets, the location update);
// qibla_app_bindings.h fills them from the app's services.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class QiblaViewModel;

// The app's other rooms, as the Qibla tab reaches them (the app fills them, qibla_app_bindings).
struct QiblaScreenHooks {
  // ShareManager.shouldShowBanner; none answers false.
  std::function<runtime::Future<bool>(std::string)> shouldShowBanner;
  // The partner banner with its close callback; none draws nothing.
  std::function<ui::WidgetPtr(std::function<void()> onClose)> partnerBanner;
  // The no-permission, auto-pilot and always-on location sheets; the Qibla tab opens them and
  // waits until they close.
  std::function<runtime::Future<void>(ui::BuildContext&)> showNoPermissionSheet, showAutoPilotSheet,
      showAlwaysOnLocationInfo;
  // The page frame's no-location-permission header (shown while "manualMode" is on), built in
  // the screen's context; none shows nothing.
  std::function<ui::WidgetPtr(ui::BuildContext&)> noLocationPermissionHeader;
  // The location update the user asks for (PrayerTimeManager.getLocation).
  std::function<runtime::Future<void>()> updateLocation;
  // Turns in-app automatic location on (ZandrelLocationManager.toggleInAppLocationPermission).
  std::function<void(bool)> setInAppAutomaticLocation;
  // Auto-pilot's value and its switch's change handler.
  std::function<bool()> autoPilot;
  // `mounted` tells whether the switch is still shown after each wait.
  std::function<runtime::Future<void>(ui::BuildContext&, bool, std::function<bool()> mounted)> onAutoPilotChanged;
  // Whether the suspend callback clears the compass accuracy ("deviation").
  std::function<bool()> manualCalibrationAllowed;
  // The Qibla diagnostics sheet (the header's developer button, the debug strip, the staging
  // hold); none: no entry shows.
  std::function<void(ui::BuildContext&)> openDiagnostics;
  // The troubleshooting sheet's support form: its address with the full diagnostics for the
  // view model (QiblaDiagnosticsService.buildQiblaFeedbackUri) and whether it could be opened
  // (SupportDiagnosticsService.launchSupportUri); none: the form does not open.
  std::function<runtime::Future<std::string>(const QiblaViewModel&)> buildQiblaFeedbackUri;
  std::function<runtime::Future<bool>(std::string)> launchSupportUri;
};

class QiblaScreen : public ui::StatefulWidget {
 public:
  explicit QiblaScreen(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Keeps the interface orientation locked while the tab exists.
class InterfaceOrientationLock : public ui::StatefulWidget {
 public:
  explicit InterfaceOrientationLock(ui::WidgetPtr child) : child(std::move(child)) {}
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
