#pragma once
// The support report's "other" section: the app as a whole (run-time state, app-wide settings,
// how far onboarding went, every feature flag's effective value, where the remote values came
// from and which flags are overridden). The outside world, apart from the preference store, is
// read only through the probes, each inside a safe call: a failing probe gives
// {"error": its failure's type name} in its own place and spoils nothing else.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/remote_config.h"
#include "tessarin/services/support/support_diagnostics.h"

namespace tessarin {

struct OtherDiagnosticsProbes {
  std::function<std::string()> platformLocale;                 // "en_GB"
  std::function<std::optional<std::string>()> lifecycleState;  // "resumed", ...; none while unknown
  std::function<std::string()> environment;                    // "development", "staging", "production"
  std::function<std::optional<std::string>()> installSource;   // "iosAppStore", ...; or none
  std::function<core::Json()> featureFlags;                    // flag key → effective value, catalogue order
  std::function<std::vector<std::string>()> deviceLocales;     // the system's order
  std::function<platform::RemoteFetchStatus()> lastFetchStatus;
  std::function<core::DateTime()> lastFetchTime;
  std::function<std::vector<std::pair<std::string, platform::RemoteValueSource>>()> flagSources;
  std::function<core::Json()> flagOverrides;  // flag key → stored boolean override; fails without the store

  // The app's own: the device, the lifecycle, the environment manager, the feature-flag manager
  // and the remote-config client (unavailable until the remote services have started).
  static OtherDiagnosticsProbes defaults();
};

class OtherDiagnosticsService {
 public:
  OtherDiagnosticsService() : OtherDiagnosticsService(OtherDiagnosticsProbes::defaults()) {}
  explicit OtherDiagnosticsService(OtherDiagnosticsProbes probes) : probes_(std::move(probes)) {}

  // A preference of the wrong type in "configuration" or "onboarding" fails it.
  runtime::Future<core::Json> buildLog(core::DateTime generatedAt, platform::SharedPreferences& prefs) const;

  // "never" for 0 or less; a count below 10^11 is seconds; else the UTC report time stamp.
  static std::string formatFetchTime(core::DateTime time);

 private:
  OtherDiagnosticsProbes probes_;
};

class OtherDiagnosticsAdapter : public SupportDiagnosticsAdapter {
 public:
  static constexpr std::string_view kKey = "other";
  OtherDiagnosticsAdapter() = default;
  explicit OtherDiagnosticsAdapter(OtherDiagnosticsService service) : service_(std::move(service)) {}
  std::string key() const override { return std::string(kKey); }
  runtime::Future<core::Json> collect(const SupportDiagnosticsContext& context) override;

 private:
  OtherDiagnosticsService service_;
};

}  // namespace tessarin
