#pragma once
// The standard sections of a support report, in their fixed order: "qibla", "prayer_times",
// "notifications", "apple_watch", "widgets", "tracker", "fasting", "orvessa", "other".
//
// The "qibla" section is the Qibla view model's, plugged in through `SupportSectionRegistry`
// (`setQiblaSection`) when the app makes the view model. Until then (the view model is made when
// a screen first reads it), and in a report without an app (the host's), the section keeps its
// key and place and fails with "not built", so the report carries {"error": "not built"} there.
//
// Precise location: every full report's "qibla" section carries precise coordinates only when
// the report was asked for with `includePreciseLocation` (the Qibla diagnostics sheet's switch);
// otherwise each such value is the redaction text.

#include <functional>
#include <memory>
#include <string>

#include "tessarin/services/support/support_diagnostics_service.h"

namespace tessarin {

class PrayerTimeManager;

// A section whose owner is not made: collect fails with core::StateError("not built").
class UnbuiltSectionAdapter : public SupportDiagnosticsAdapter {
 public:
  explicit UnbuiltSectionAdapter(std::string key) : key_(std::move(key)) {}
  std::string key() const override { return key_; }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;

 private:
  std::string key_;
};

class SupportSectionRegistry {
 public:
  // Given whether the report may carry precise location.
  using Factory = std::function<std::shared_ptr<SupportDiagnosticsAdapter>(bool includePreciseLocation)>;
  // The Qibla section's maker, for reports that are not given one; null (or a maker that gives
  // none): the "not built" section.
  static void setQiblaSection(Factory factory);
  static std::shared_ptr<SupportDiagnosticsAdapter> qiblaSection(bool includePreciseLocation = false);
  static void resetForTesting();
};

// A new list each call; every adapter is new except `qiblaSection` when given (the Qibla
// screen passes its own, made with its own precise-location choice); otherwise the registry's
// Qibla section gets `includePreciseLocation`. `manager` outlives the list.
SupportDiagnosticsAdapters buildFullSupportDiagnostics(const PrayerTimeManager& manager,
                                                       std::shared_ptr<SupportDiagnosticsAdapter> qiblaSection = nullptr,
                                                       bool includePreciseLocation = false);

}  // namespace tessarin
