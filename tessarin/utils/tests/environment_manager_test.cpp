/*
 * Checks how the app's environment is chosen at start-up. A valid override in the preferences
 * wins; otherwise the install source decides, with TestFlight giving staging and the other tested
 * sources production. The source found is cached in the preferences, so a later start can use it
 * when the store query fails or gives no answer in time. The manager is a single shared object
 * that reports development until initialize has finished, so tests reset it to imitate a new
 * launch.
 */
#include "tessarin/utils/environment_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/app_store.h"
#include "runtime/future.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::InstallSource;

class EnvironmentManagerTest : public testing::TelemetryTest {
 protected:
  // Imitates one launch. The source must be set before initialize asks for it, and the reset drops
  // only the manager's state: the preferences stay, so an override or a cached source carries over
  // from one call to the next.
  Environment startWith(std::optional<InstallSource> source) {
    platform::AppStore::setInstallSource(source);
    EnvironmentManager::resetForTesting();
    await(EnvironmentManager::instance().initialize());
    return EnvironmentManager::instance().environment();
  }
};

TEST_F(EnvironmentManagerTest, TheInstallSourceDecidesWithoutAnOverride) {
  struct Case {
    std::optional<InstallSource> source;
    Environment expected;
  };
  const Case cases[] = {{InstallSource::testFlight, Environment::staging},
                        {InstallSource::appStore, Environment::production},
                        {InstallSource::debug, Environment::production},
                        {std::nullopt, Environment::production}};
  for (const auto& c : cases) {
    // Each case needs an empty store: the last one expects no cached source, and the entry written
    // by the debug case would still be there.
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    EXPECT_EQ(startWith(c.source), c.expected);
    EXPECT_EQ(prefs->getString("install_referrer_cached"),
              c.source ? std::optional<std::string>(std::string(platform::toString(*c.source))) : std::nullopt);
  }
}

TEST_F(EnvironmentManagerTest, DevelopmentUntilInitializeHasFinished) {
  EXPECT_EQ(EnvironmentManager::instance().environment(), Environment::development);
  EXPECT_FALSE(EnvironmentManager::instance().installReferrer());
  platform::AppStore::setInstallSource(InstallSource::appStore);
  auto starting = EnvironmentManager::instance().initialize();
  // The loop has not run yet, so initialize is pending and the initial value still shows.
  EXPECT_EQ(EnvironmentManager::instance().environment(), Environment::development);
  await(starting);
  EXPECT_EQ(EnvironmentManager::instance().environment(), Environment::production);
}

TEST_F(EnvironmentManagerTest, AQueryThatDoesNotAnswerFallsBackToTheCachedSource) {
  // This completer is never completed, so only the time limit can end the wait. The query captures
  // it by reference.
  runtime::Completer<std::optional<InstallSource>> never;
  platform::AppStore::setInstallSourceQuery([&] { return never.future(); });

  // The very first start has nothing cached: production.
  auto first = EnvironmentManager::instance().initialize();
  // Pins the limit at exactly 750 ms: still waiting at 749, done one millisecond later.
  loop.advance(core::Duration::milliseconds(749));
  EXPECT_FALSE(first.isDone());
  loop.advance(core::Duration::milliseconds(1));
  ASSERT_TRUE(first.isDone());
  // A failed future would throw here, so running out of time counts as a normal finish.
  first.get();
  EXPECT_EQ(EnvironmentManager::instance().environment(), Environment::production);

  // A later start whose earlier one cached TestFlight: staging.
  await(prefs->setString("install_referrer_cached", "iosTestFlight"));
  // The new manager knows nothing of the first start; the cached text is all that can lead it to
  // staging.
  EnvironmentManager::resetForTesting();
  auto second = EnvironmentManager::instance().initialize();
  loop.advance(core::Duration::milliseconds(750));
  second.get();
  EXPECT_EQ(EnvironmentManager::instance().environment(), Environment::staging);
  EXPECT_EQ(EnvironmentManager::instance().installReferrer(), InstallSource::testFlight);

  // A query that fails counts the same; an unknown cached name is no source.
  platform::AppStore::setInstallSourceQuery([] {
    return runtime::Future<std::optional<InstallSource>>::error(std::make_exception_ptr(std::runtime_error("no store")));
  });
  await(prefs->setString("install_referrer_cached", "iosSideloaded"));
  EXPECT_EQ(startWith(std::nullopt), Environment::production);
  EXPECT_FALSE(EnvironmentManager::instance().installReferrer());
}

TEST_F(EnvironmentManagerTest, TheOverride) {
  await(prefs->setString("environment", "development"));
  EXPECT_EQ(startWith(InstallSource::appStore), Environment::development);
  EXPECT_EQ(startWith(InstallSource::appStore), Environment::development);  // on every start

  // A text that names no environment is ignored and left in place.
  await(prefs->setString("environment", "Release"));
  // "Release" is the label of production, not its name, so it does not parse as an override and
  // the install source decides.
  EXPECT_EQ(startWith(InstallSource::testFlight), Environment::staging);
  EXPECT_EQ(prefs->getString("environment"), "Release");

  auto& env = EnvironmentManager::instance();
  env.overrideEnvironment(Environment::production);
  EXPECT_EQ(env.environment(), Environment::production);
  EXPECT_EQ(prefs->getString("environment"), "production");
  // The last start came from TestFlight, so the default stays staging while the override is in
  // force, and resetEnvironment returns to it.
  EXPECT_EQ(env.defaultEnvironment(), Environment::staging);
  env.resetEnvironment();
  EXPECT_EQ(env.environment(), Environment::staging);
  EXPECT_FALSE(prefs->containsKey("environment"));
}

TEST_F(EnvironmentManagerTest, WithoutPreferencesInitializeFailsAndDevelopmentStays) {
  platform::SharedPrefs::reset();
  auto starting = EnvironmentManager::instance().initialize();
  // Running the loop instead of awaiting leaves the failure inside the future, where EXPECT_THROW
  // can look at it.
  loop.runUntilIdle();
  ASSERT_TRUE(starting.isDone());
  EXPECT_THROW(starting.get(), core::StateError);
  EXPECT_EQ(EnvironmentManager::instance().environment(), Environment::development);
}

TEST_F(EnvironmentManagerTest, NamesLabelsAndTheDetector) {
  for (auto [e, name, label] : {std::tuple{Environment::development, "development", "Development"},
                                std::tuple{Environment::staging, "staging", "TestFlight"},
                                std::tuple{Environment::production, "production", "Release"}}) {
    EXPECT_EQ(environmentName(e), name);
    EXPECT_EQ(environmentLabel(e), label);
    EXPECT_EQ(environmentFromName(name), e);
    EnvironmentManager::instance().overrideEnvironment(e);
    // A newly made service gives the name just set, since it follows the shared manager.
    EXPECT_EQ(await(EnvironmentService().getEnvironment()), name);
  }
  EXPECT_FALSE(environmentFromName("Development"));
}

}  // namespace
}  // namespace tessarin
