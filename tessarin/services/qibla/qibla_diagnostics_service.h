#pragma once
// The Qibla diagnostics log: everything support needs to judge a compass complaint in one map —
// the view model's snapshot, the host's compass, location and motion evidence, the location
// permission and the diagnostic preferences — with its keys in a fixed order:
// "generated_at", "device", "location_context", "sensor_data", "native_diagnostics",
// "permissions", "preferences". A failing probe is recorded as {"error": text} and never fails
// the log. The same log is the support report's "qibla" section (`QiblaDiagnosticsAdapter`)
// and the text the diagnostics sheet copies and shares (qibla_diagnostics_presenter.h).
//
// Precise location leaves the device only when the user turned the sheet's switch on: the
// adapter hands the report its log redacted unless it was made with `includePreciseLocation`.
//
// Loop-bound; the service keeps no state between calls.

#include <functional>
#include <memory>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "platform/geolocation.h"
#include "runtime/future.h"
#include "tessarin/services/qibla/qibla_diagnostics_source.h"
#include "tessarin/services/support/support_diagnostics_service.h"

namespace tessarin {

class PrayerTimeManager;

class QiblaDiagnosticsService {
 public:
  static constexpr const char* kCitySource = "app_preferences.cityName";

  // The device manager's form query, the two geolocation probes and the clock.
  struct Sources {
    std::function<runtime::Future<std::string>()> deviceQuery;
    std::function<runtime::Future<bool>()> locationServicesEnabled;
    std::function<runtime::Future<platform::LocationPermission>()> locationPermission;
    std::function<core::DateTime()> clock;
  };

  // The device manager, the app's geolocation, the system clock, and a support service of its
  // own (its debug-event intake over the configured store, 3 s).
  QiblaDiagnosticsService();
  QiblaDiagnosticsService(Sources sources, std::shared_ptr<SupportDiagnosticsService> support);

  // The log for `viewModel` with `device` (a map of texts) as its "device".
  runtime::Future<core::Json> buildQiblaLog(const QiblaDiagnosticsSource& viewModel, core::Json device);
  // The same with the device manager's facts.
  runtime::Future<core::Json> buildCurrentQiblaLog(const QiblaDiagnosticsSource& viewModel);

  // Stores the full support report (nine sections, this service's Qibla section first) and
  // gives the support form's address ("/report" on the form host) that points at it. Without
  // the form host setting nothing is built and the address is empty (it opens nowhere).
  // `manager` and `viewModel` outlive the call.
  runtime::Future<std::string> buildQiblaFeedbackUri(const PrayerTimeManager& manager,
                                                     const QiblaDiagnosticsSource& viewModel,
                                                     bool includePreciseLocation = false);

 private:
  Sources sources_;
  std::shared_ptr<SupportDiagnosticsService> support_;
};

// The support report's "qibla" section: the log for the view model and the report's device
// facts, redacted unless made with `includePreciseLocation`.
class QiblaDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  QiblaDiagnosticsAdapter(std::shared_ptr<QiblaDiagnosticsService> service,
                          std::shared_ptr<const QiblaDiagnosticsSource> viewModel,
                          bool includePreciseLocation = false);
  std::string key() const override { return "qibla"; }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;

 private:
  std::shared_ptr<QiblaDiagnosticsService> service_;
  std::shared_ptr<const QiblaDiagnosticsSource> viewModel_;
  bool includePreciseLocation_;
};

// Gives every support report the app builds (SupportSectionRegistry) a Qibla section over the
// view model `viewModel` gives (making it when no screen has yet), with a new service each
// time; while it gives none (no app) the section reads {"error": "not built"}. The app
// installs it with its providers.
void installQiblaSupportSection(std::function<std::shared_ptr<const QiblaDiagnosticsSource>()> viewModel);

}  // namespace tessarin
