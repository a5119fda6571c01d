#pragma once
// Decides the build's environment (tessarin/utils/environment.h): once at start-up from how the
// app was installed, overridable from the developer menu (the preference "environment" holds the
// override across starts). Read synchronously everywhere: the logger chooses what to keep and
// print by it, the remote configuration its defaults and signals, analytics and crash reporting
// their behaviour.
//
// Until initialize() has finished the environment is development. Loop-bound.

#include <optional>
#include <string>

#include "platform/app_store.h"
#include "runtime/future.h"
#include "tessarin/utils/environment.h"

namespace tessarin {

class EnvironmentManager {
 public:
  static constexpr const char* kEnvironmentKey = "environment";
  static constexpr const char* kInstallReferrerKey = "install_referrer_cached";
  static constexpr core::Duration kInstallSourceBudget = core::Duration::milliseconds(750);

  static EnvironmentManager& instance();

  Environment environment() const { return currentEnvironment(); }
  bool isStaging() const { return currentEnvironment() == Environment::staging; }
  // The install source of this start: the query's answer, else the one an earlier start cached.
  std::optional<platform::InstallSource> installReferrer() const { return installReferrer_; }
  // Staging for a TestFlight install, production for every other, whatever the override.
  Environment defaultEnvironment() const;

  // Asks the install source (at most 750 ms; no answer counts as none), caches it, then applies
  // the stored override or the default. Fails with "SharedPrefs not initialized" before the
  // preferences are loaded; the environment then stays development.
  runtime::Future<void> initialize();

  // The developer menu's choices. The preference write is not awaited.
  void overrideEnvironment(Environment environment);
  void resetEnvironment();

  // A fresh instance: development, no install source (tests, between cases).
  static void resetForTesting();

 private:
  std::optional<platform::InstallSource> installReferrer_;
};

// The environment's name as analytics and the start-up ask for it.
class EnvironmentDetector {
 public:
  virtual ~EnvironmentDetector() = default;
  virtual runtime::Future<std::string> getEnvironment() = 0;
};

class EnvironmentService : public EnvironmentDetector {
 public:
  // "development", "staging" or "production" for the current value.
  runtime::Future<std::string> getEnvironment() override;
};

}  // namespace tessarin
