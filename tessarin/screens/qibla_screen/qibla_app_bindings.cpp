/*
 * Connects the Qibla screen to the app's prayer-time manager, permissions, preferences and
 * diagnostics. The screen sees a set of callbacks in QiblaScreenHooks and a narrow view of the
 * manager, which passes the manager's notifications on. The callbacks hold plain pointers to the
 * manager and the share manager, so both must outlive the hooks. The auto-pilot switch has the
 * longest path: it may open a sheet, start a location request and check the permission twice
 * before the setting is stored.
 */
#include "tessarin/screens/qibla_screen/qibla_app_bindings.h"

#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/mtn/mtn_banners.h"
#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_sheet.h"
#include "tessarin/screens/prayers_screen/prayer_screen_header.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/services/qibla/qibla_diagnostics_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/provider.h"

namespace tessarin {

PrayerTimeQiblaFacts::PrayerTimeQiblaFacts(PrayerTimeManager& manager) : manager_(manager) {
  // The callback captures this, hence its removal in the destructor; the manager is held by
  // reference and must still exist then.
  listener_ = manager_.addListener([this] { notifyListeners(); });
}

PrayerTimeQiblaFacts::~PrayerTimeQiblaFacts() { manager_.removeListener(listener_); }

std::string PrayerTimeQiblaFacts::cityName() const { return manager_.cityName().value_or(""); }
bool PrayerTimeQiblaFacts::vibrateEnabled() const { return manager_.vibrateEnabled(); }
bool PrayerTimeQiblaFacts::inAppAutomaticLocationPermission() const {
  return manager_.inAppAutomaticLocationPermission();
}

namespace {

bool alwaysGranted(platform::PermissionStatus s) { return s == platform::PermissionStatus::granted; }

// Sets the manager before the stored value, so the running app changes without waiting for the
// write.
runtime::Future<void> turnAutoPilotOn(PrayerTimeManager& manager) {
  manager.setAutoPilot(true);
  co_await platform::SharedPrefs::instance().setBool(ZandrelLocationManager::kAutoPilotKey, true);
}

}  // namespace

runtime::Future<void> autoPilotAutomaticLocation(PrayerTimeManager& manager) {
  auto status = co_await platform::Permissions::status(platform::Permission::locationWhenInUse);
  // Only a permanent denial leads to the settings page. The location request below starts whatever
  // the status was, and is not awaited, so this future can complete before a location arrives.
  if (status == platform::PermissionStatus::permanentlyDenied) (void)co_await platform::Permissions::openAppSettings();
  runtime::unawaited(manager.getLocation(), "auto-pilot location");
}

// Three cases, tested in this order: manual mode shows a sheet and changes nothing; an auto-pilot
// that is already on takes the new value at once; one that is off needs the always-on location
// permission first.
runtime::Future<void> onAutoPilotClicked(PrayerTimeManager& manager, bool value, std::function<bool()> mounted,
                                         AutoPilotSheets sheets) {
  auto& prefs = platform::SharedPrefs::instance();
  // A stored value of another type is a failure, as the switch's read is.
  bool manualMode = prefs.getBool(ZandrelLocationManager::kManualModeKey).value_or(false);
  if (manualMode) {
    if (sheets.noPermission) co_await sheets.noPermission();
    co_return;
  }
  // No permission is needed here, so switching off works even after the user has withdrawn it.
  if (manager.autoPilot()) {
    manager.setAutoPilot(value);
    co_await prefs.setBool(ZandrelLocationManager::kAutoPilotKey, value);
    co_return;
  }
  ZandrelLocationManager().toggleInAppLocationPermission(manager, value);
  runtime::unawaited(autoPilotAutomaticLocation(manager), "auto-pilot location");
  manager.setAutoMethodChange(value);
  manager.setCountryName(manager.countryName());
  if (alwaysGranted(co_await platform::Permissions::status(platform::Permission::locationAlways))) {
    co_await turnAutoPilotOn(manager);
    co_return;
  }
  // The switch may have gone while the status was awaited, and a sheet needs it. An empty mounted
  // counts as gone. The granted branch above opens nothing and so does not ask.
  if (!mounted || !mounted()) co_return;
  if (sheets.alwaysOnLocationInfo) co_await sheets.alwaysOnLocationInfo();
  // Asked again because the user may have granted the permission while the sheet was open. If not,
  // auto-pilot stays off, but the in-app permission and method settings made above remain.
  if (alwaysGranted(co_await platform::Permissions::status(platform::Permission::locationAlways))) {
    co_await turnAutoPilotOn(manager);
  }
}

void addNoLocationPermissionHeader(QiblaScreenHooks& hooks) {
  QiblaScreenHooks* h = &hooks;  // the hooks outlive the screens that build the header
  hooks.noLocationPermissionHeader = [h](ui::BuildContext& context) -> ui::WidgetPtr {
    ui::BuildContext* c = &context;  // tapped only while the header is shown
    return NoLocationPermissionHeaderWidget({.isNight = true, .onTap = [h, c] {
                                               // The sheet's hook is looked up at the tap, so it
                                               // may be set after this header was installed.
                                               if (h->showNoPermissionSheet && c->mounted())
                                                 runtime::unawaited(h->showNoPermissionSheet(*c), "no-permission sheet");
                                             }});
  };
}

ui::WidgetPtr qiblaPartnerBanner(std::function<void()> onClose) {
  return MtnBannerLaylatulQadr({.showCloseButton = true, .placement = "qibla", .onClose = std::move(onClose)});
}

std::shared_ptr<QiblaScreenHooks> makeQiblaScreenHooks(PrayerTimeManager& manager, ShareManager* share) {
  auto hooks = std::make_shared<QiblaScreenHooks>();
  addNoLocationPermissionHeader(*hooks);
  PrayerTimeManager* m = &manager;
  // Without a share manager the banner hook is left as it was constructed.
  if (share) {
    hooks->shouldShowBanner = [share](std::string id) { return share->shouldShowBanner(std::move(id)); };
  }
  hooks->partnerBanner = qiblaPartnerBanner;
  hooks->updateLocation = [m]() { return m->getLocation(); };
  hooks->setInAppAutomaticLocation = [m](bool v) { ZandrelLocationManager().toggleInAppLocationPermission(*m, v); };
  hooks->autoPilot = [m] { return m->autoPilot(); };
  // The callback below is stored inside the hooks themselves; a shared pointer in it would keep
  // them alive for good.
  std::weak_ptr<QiblaScreenHooks> weak = hooks;
  hooks->onAutoPilotChanged = [m, weak](ui::BuildContext& context, bool value,
                                        std::function<bool()> mounted) -> runtime::Future<void> {
    // The sheets open from the switch while it is still shown.
    AutoPilotSheets sheets;
    // If the hooks are gone, both sheets stay empty and onAutoPilotClicked skips them.
    auto h = weak.lock();
    auto sheet = [&context, mounted](std::function<runtime::Future<void>(ui::BuildContext&)> open)
        -> std::function<runtime::Future<void>()> {
      // Passes emptiness on: a wrapper around an empty function would look callable to
      // onAutoPilotClicked and throw when called.
      if (!open) return nullptr;
      // The context is captured by reference, so mounted is asked before it is used; a switch that
      // has gone yields a finished future.
      return [&context, mounted, open]() -> runtime::Future<void> {
        if (mounted()) return open(context);
        return runtime::Future<void>::done();
      };
    };
    if (h) {
      sheets.noPermission = sheet(h->showNoPermissionSheet);
      sheets.alwaysOnLocationInfo = sheet(h->showAlwaysOnLocationInfo);
    }
    // The sheets hold their own copies of mounted, so it can be moved here.
    return onAutoPilotClicked(*m, value, std::move(mounted), std::move(sheets));
  };
  // One service is shared by the sheet and the feedback address, and lives as long as either
  // callback.
  auto diagnostics = std::make_shared<QiblaDiagnosticsService>();
  hooks->openDiagnostics = [m, diagnostics](ui::BuildContext& context) {
    // With no view model above the context there is nothing to diagnose, and the tap does nothing.
    auto* vm = ui::maybeRead<QiblaViewModel>(context);
    if (!vm) return;
    runtime::unawaited(QiblaDiagnosticsButton::showDiagnosticsSheet(context, *vm, diagnostics, m), "qibla diagnostics sheet");
  };
  // The information sheet's form: precise location stays redacted.
  hooks->buildQiblaFeedbackUri = [m, diagnostics](const QiblaViewModel& vm) {
    return diagnostics->buildQiblaFeedbackUri(*m, vm, false);
  };
  hooks->launchSupportUri = [](std::string uri) { return SupportDiagnosticsService::launchSupportUri(std::move(uri)); };
  return hooks;
}

}  // namespace tessarin
