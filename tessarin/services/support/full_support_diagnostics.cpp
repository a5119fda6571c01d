#include "tessarin/services/support/full_support_diagnostics.h"

#include "core/errors.h"
#include "core/json.h"
#include "tessarin/services/screen_time/orvessa_diagnostics_adapter.h"
#include "tessarin/services/support/host_diagnostics.h"
#include "tessarin/services/support/other_diagnostics.h"
#include "tessarin/services/support/prayer_times_diagnostics.h"
#include "tessarin/services/tracker_diagnostics_service.h"

namespace tessarin {
namespace {

SupportSectionRegistry::Factory& qiblaFactory() {
  static SupportSectionRegistry::Factory f;
  return f;
}

}  // namespace

runtime::Future<core::Json> UnbuiltSectionAdapter::collect(const SupportDiagnosticsContext&) {
  throw core::StateError("not built");
  co_return core::Json();
}

void SupportSectionRegistry::setQiblaSection(Factory factory) { qiblaFactory() = std::move(factory); }

std::shared_ptr<SupportDiagnosticsAdapter> SupportSectionRegistry::qiblaSection(bool includePreciseLocation) {
  if (auto& f = qiblaFactory()) {
    if (auto section = f(includePreciseLocation)) return section;
  }
  return std::make_shared<UnbuiltSectionAdapter>("qibla");
}

void SupportSectionRegistry::resetForTesting() { qiblaFactory() = nullptr; }

SupportDiagnosticsAdapters buildFullSupportDiagnostics(const PrayerTimeManager& manager,
                                                       std::shared_ptr<SupportDiagnosticsAdapter> qiblaSection,
                                                       bool includePreciseLocation) {
  SupportDiagnosticsAdapters out;
  out.push_back(qiblaSection ? std::move(qiblaSection) : SupportSectionRegistry::qiblaSection(includePreciseLocation));
  out.push_back(std::make_shared<PrayerTimesDiagnosticsAdapter>(manager, std::make_shared<PrayerTimesDiagnosticsService>()));
  out.push_back(std::make_shared<NotificationDiagnosticsAdapter>());
  out.push_back(std::make_shared<AppleWatchDiagnosticsAdapter>());
  out.push_back(std::make_shared<WidgetDiagnosticsAdapter>());
  out.push_back(std::make_shared<TrackerDiagnosticsAdapter>());
  out.push_back(std::make_shared<FastingDiagnosticsAdapter>());
  out.push_back(std::make_shared<OrvessaDiagnosticsAdapter>());
  out.push_back(std::make_shared<OtherDiagnosticsAdapter>());
  return out;
}

}  // namespace tessarin
