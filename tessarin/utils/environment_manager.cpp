/*
 * Settles the environment from two inputs: the install source, which gives the default, and a
 * stored override, which wins over it. Start-up awaits initialize(), which fills installReferrer_
 * and then sets the value that currentEnvironment() returns. Later overrides and resets change
 * that value at once and leave the preference write running behind them.
 */
#include "tessarin/utils/environment_manager.h"

#include <memory>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"

namespace tessarin {

namespace {

std::unique_ptr<EnvironmentManager>& slot() {
  static std::unique_ptr<EnvironmentManager> instance;
  return instance;
}

}  // namespace

EnvironmentManager& EnvironmentManager::instance() {
  // Made on first use; resetForTesting destroys the object, so a reference kept across it dangles.
  if (!slot()) slot() = std::make_unique<EnvironmentManager>();
  return *slot();
}

void EnvironmentManager::resetForTesting() {
  slot().reset();
  setCurrentEnvironment(Environment::development);
}

Environment EnvironmentManager::defaultEnvironment() const {
  // An empty installReferrer_ compares unequal to testFlight, so an unknown install source gives
  // production.
  return installReferrer_ == platform::InstallSource::testFlight ? Environment::staging : Environment::production;
}

runtime::Future<void> EnvironmentManager::initialize() {
  std::optional<platform::InstallSource> reported;
  try {
    // Running out of time yields an empty optional, which takes the same path below as a failed
    // query: the cached source is tried.
    auto asking = runtime::withTimeout(platform::AppStore::installSource(), kInstallSourceBudget,
                                       std::optional<platform::InstallSource>{});
    reported = co_await asking;
  } catch (...) {
    reported.reset();  // a failed query counts as no answer
  }

  auto& prefs = platform::SharedPrefs::instance();
  if (reported) {
    installReferrer_ = reported;
    auto caching = prefs.setString(kInstallReferrerKey, std::string(platform::toString(*reported)));
    co_await caching;
  } else if (auto cached = prefs.getString(kInstallReferrerKey)) {
    installReferrer_ = platform::installSourceFromString(*cached);
  }

  // An override that names no environment is ignored, and left where it is.
  std::optional<Environment> chosen;
  // Only an exact stored name counts; with "Staging" the lookup finds nothing and the default
  // applies.
  if (auto stored = prefs.getString(kEnvironmentKey)) chosen = environmentFromName(*stored);
  setCurrentEnvironment(chosen.value_or(defaultEnvironment()));
}

void EnvironmentManager::overrideEnvironment(Environment environment) {
  setCurrentEnvironment(environment);
  runtime::unawaited(platform::SharedPrefs::instance().setString(kEnvironmentKey, std::string(environmentName(environment))),
                     "storing the environment override");
}

void EnvironmentManager::resetEnvironment() {
  // Computed from the source already in installReferrer_, without a new query, so before
  // initialize() this gives production.
  setCurrentEnvironment(defaultEnvironment());
  runtime::unawaited(platform::SharedPrefs::instance().remove(kEnvironmentKey), "removing the environment override");
}

runtime::Future<std::string> EnvironmentService::getEnvironment() {
  return runtime::Future<std::string>::value(std::string(environmentName(EnvironmentManager::instance().environment())));
}

}  // namespace tessarin
