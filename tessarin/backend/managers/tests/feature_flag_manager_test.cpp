/*
 * Checks how a feature flag gets its value from a local override, the server, the in-app defaults
 * or a failure table, and what follows when the remote configuration changes. Tests first start
 * the remote services, then install defaults or run init, which fetches, mirrors values into
 * preferences and publishes a new revision. Later server pushes take the live-update path without
 * another init. Manager state is static, so the fixture resets it along with the other singletons.
 */
#include "tessarin/backend/managers/feature_flag_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::PrefValue;

class FeatureFlagManagerTest : public testing::TelemetryTest {
 protected:
  // Resets the shared services first and then the manager, whose installed defaults, revision and
  // subscription would otherwise pass from one test to the next.
  void resetSingletons() override {
    TelemetryTest::resetSingletons();
    FeatureFlagManager::resetForTesting();
  }
  // Kept out of the setup so that tests can also look at the manager before a remote client
  // exists.
  void startRemote() { await(platform::Vendors::startRemoteServices()); }
  int64_t revision() { return FeatureFlagManager::effectiveConfigurationRevision().value(); }
};

TEST_F(FeatureFlagManagerTest, IsEnabledAnswersTheOverrideElseTheRemoteValue) {
  startRemote();
  await(FeatureFlagManager::installDefaults());
  // Given to the fake server before init, because init is what fetches and activates them.
  remote->setServerValues({{"labs", "false"}, {"shortcuts", "true"}});
  await(FeatureFlagManager::init());

  struct Case {
    FeatureFlag flag;
    std::optional<bool> override_;
    bool expected;
  };
  // The labs row proves the order between server and defaults, since the server's false replaces a
  // default of true. The shortcuts row with an override does the same for override and server.
  const Case cases[] = {
      {FeatureFlag::shortcuts, std::nullopt, true},              // the server's value
      {FeatureFlag::labs, std::nullopt, false},                  // the server's value over the default true
      {FeatureFlag::weatherThemes, std::nullopt, true},          // the in-app default
      {FeatureFlag::ramadanDoneRightPopup, std::nullopt, false}, // no default, no server value
      {FeatureFlag::shortcuts, false, false},                    // the override over the server
      {FeatureFlag::useOldTracker, true, true},                  // the override over the default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(FeatureFlagManager::featureAsString(c.flag)));
    FeatureFlagManager::setOverride(c.flag, c.override_);
    EXPECT_EQ(FeatureFlagManager::isEnabled(c.flag), c.expected);
    EXPECT_EQ(FeatureFlagManager::getOverride(c.flag), c.override_);
    // An empty optional removes the override, so the next row starts from the server and default
    // values again.
    FeatureFlagManager::setOverride(c.flag, std::nullopt);
  }
}

TEST_F(FeatureFlagManagerTest, TheFailureFallbackOnlyWhenAStepOfTheLookupFails) {
  const FeatureFlag flags[] = {FeatureFlag::orvessa, FeatureFlag::trackerDualWrites, FeatureFlag::trackerSqliteReads,
                               FeatureFlag::weatherThemes};
  // Matches `flags` by position. The values differ from the in-app defaults for weatherThemes,
  // which makes it possible to tell the two sources apart.
  const bool fallback[] = {true, true, false, false};

  // No remote client (the remote services have not started): the table.
  for (size_t i = 0; i < std::size(flags); ++i) EXPECT_EQ(FeatureFlagManager::isEnabled(flags[i]), fallback[i]);

  // A client without defaults yet is no failure: every flag reads false.
  startRemote();
  // A started client that holds no values yet answers false, so even orvessa, true in the table,
  // is off here. Startup therefore has to install the defaults before flags are relied on.
  for (auto f : flags) EXPECT_FALSE(FeatureFlagManager::isEnabled(f));
  // With the defaults: the defaults.
  await(FeatureFlagManager::installDefaults());
  EXPECT_TRUE(FeatureFlagManager::isEnabled(FeatureFlag::orvessa));
  EXPECT_TRUE(FeatureFlagManager::isEnabled(FeatureFlag::weatherThemes));

  // An override that is not a boolean: the table.
  await(prefs->setString("feature_flag_override_weatherThemes", "yes"));
  // weatherThemes has a default of true but reads false below, so the table answered and not the
  // default. For orvessa both sources are true.
  await(prefs->setInt("feature_flag_override_orvessa", 1));
  EXPECT_FALSE(FeatureFlagManager::isEnabled(FeatureFlag::weatherThemes));
  EXPECT_TRUE(FeatureFlagManager::isEnabled(FeatureFlag::orvessa));

  // No preference store: the table.
  platform::SharedPrefs::reset();
  for (size_t i = 0; i < std::size(flags); ++i) EXPECT_EQ(FeatureFlagManager::isEnabled(flags[i]), fallback[i]);
  // Asking for the override directly throws where isEnabled falls back, so callers of getOverride
  // need a store.
  EXPECT_THROW(FeatureFlagManager::getOverride(FeatureFlag::labs), core::StateError);
}

TEST_F(FeatureFlagManagerTest, AnOverrideLeavesTheMirrorToTheServer) {
  startRemote();
  remote->setServerValues({{"streakBadges", "true"}, {"labs", "true"}});
  // Set before init, to show that the mirroring during init does not take the override for the
  // server's value.
  FeatureFlagManager::setOverride(FeatureFlag::streakBadges, false);
  await(FeatureFlagManager::init());
  EXPECT_FALSE(FeatureFlagManager::isEnabled(FeatureFlag::streakBadges));
  EXPECT_TRUE(FeatureFlagManager::getRemoteValue(FeatureFlag::streakBadges));
  EXPECT_EQ(prefs->getBool("streakBadges"), true);  // the mirror holds the server's value
  EXPECT_EQ(prefs->getBool("weatherThemes"), true);  // every flag is mirrored
  // The splash duration is mirrored as well, here with its default.
  EXPECT_EQ(prefs->getInt("splashMinDurationMs"), 1500);

  // A live update mirrors only the flags without an override.
  remote->pushUpdate({{"streakBadges", "false"}, {"labs", "false"}});
  loop.runUntilIdle();
  // labs has no override and follows the server to false. streakBadges keeps the true that init
  // wrote, since its override is still set.
  EXPECT_EQ(prefs->getBool("labs"), false);
  EXPECT_EQ(prefs->getBool("streakBadges"), true);
}

TEST_F(FeatureFlagManagerTest, RemoteKeys) {
  // Lookup goes by the remote key, which may differ from the enum's spelling. Names that are no
  // remote key give no flag, even if they match an enumerator.
  EXPECT_EQ(FeatureFlagManager::featureFlagFromString("malaysia_official_timetable"), FeatureFlag::malaysiaOfficialTimetable);
  EXPECT_FALSE(FeatureFlagManager::featureFlagFromString("malaysiaOfficialTimetable"));
  EXPECT_FALSE(FeatureFlagManager::featureFlagFromString("noSuchFlag"));
  EXPECT_EQ(FeatureFlagManager::featureFlagFromString("laylatulQadrPopupsDuo_2025"), FeatureFlag::laylatulQadrPopupsDuo_2025);
  EXPECT_EQ(FeatureFlagManager::overrideKey(FeatureFlag::omanCalculatedMethodKill),
            "feature_flag_override_oman_calculated_method_kill");

  ASSERT_EQ(allFeatureFlags().size(), kFeatureFlagCount);
  std::set<std::string> keys;
  for (size_t i = 0; i < allFeatureFlags().size(); ++i) {
    auto flag = allFeatureFlags()[i];
    // The list follows the order of the enum, so a flag's numeric value is also its position.
    // Adding a flag in one place and not in the same place in the other breaks this.
    EXPECT_EQ(static_cast<size_t>(flag), i);
    std::string key(FeatureFlagManager::featureAsString(flag));
    EXPECT_EQ(FeatureFlagManager::featureFlagFromString(key), flag);
    keys.insert(key);
  }
  // A set drops duplicates, so the full count proves that no two flags share a remote key.
  EXPECT_EQ(keys.size(), kFeatureFlagCount);

  // Every flag has an in-app default except the one the table leaves to the server.
  auto defaults = FeatureFlagManager::inAppDefaults(false);
  for (auto flag : allFeatureFlags()) {
    EXPECT_EQ(defaults.count(std::string(FeatureFlagManager::featureAsString(flag))),
              flag == FeatureFlag::ramadanDoneRightPopup ? 0u : 1u);
  }
  for (const auto& [campaign, modals] : FeatureFlagManager::featureFlagModalMap()) {
    // Each campaign name has to be a flag's remote key, or it could not be switched by a flag;
    // each one lists two modals.
    EXPECT_TRUE(FeatureFlagManager::featureFlagFromString(campaign)) << campaign;
    EXPECT_EQ(modals.size(), 2u);
  }
}

TEST_F(FeatureFlagManagerTest, StagingDefaultsFollowTheEnvironmentOfEachInit) {
  startRemote();
  auto& env = EnvironmentManager::instance();
  env.overrideEnvironment(Environment::staging);
  await(FeatureFlagManager::init());
  EXPECT_TRUE(FeatureFlagManager::isEnabled(FeatureFlag::mosquePlatform));
  // The signals are texts and not booleans. Taking the last call gives those of the most recent
  // init.
  auto signals = remote->callsNamed("setCustomSignals").back().args["signals"];
  EXPECT_EQ(signals, (core::Json{{"isDevelopment", "false"}, {"isTestflight", "true"}}));

  env.overrideEnvironment(Environment::production);
  // The second init in the same process replaces the staging defaults, so mosquePlatform goes from
  // true to false without a restart.
  await(FeatureFlagManager::init());
  EXPECT_FALSE(FeatureFlagManager::isEnabled(FeatureFlag::mosquePlatform));
  EXPECT_FALSE(FeatureFlagManager::isEnabled(FeatureFlag::featureAnalytics));
  EXPECT_TRUE(FeatureFlagManager::isEnabled(FeatureFlag::supportBox));

  env.overrideEnvironment(Environment::development);
  await(FeatureFlagManager::init());
  signals = remote->callsNamed("setCustomSignals").back().args["signals"];
  EXPECT_EQ(signals, (core::Json{{"isDevelopment", "true"}, {"isTestflight", "false"}}));
  auto settings = remote->callsNamed("setConfigSettings").back().args;
  // In development the minimum interval between fetches is 0, so each init may fetch again; a
  // fetch is given 10 seconds.
  EXPECT_EQ(settings, (core::Json{{"fetchTimeoutMs", 10000}, {"minimumFetchIntervalMs", 0}}));
}

TEST_F(FeatureFlagManagerTest, SplashMinimum) {
  struct Case {
    std::optional<int64_t> mirror, override_;
    int64_t expectedMs;
  };
  // With nothing stored the minimum is 1500 ms. A mirrored 20000 is cut to 10000 and an override
  // of -5 is raised to 0. The same row shows that the override goes before the mirrored 800.
  const Case cases[] = {{std::nullopt, std::nullopt, 1500}, {20000, std::nullopt, 10000}, {800, std::nullopt, 800},
                        {800, -5, 0},                       {std::nullopt, 2500, 2500}};
  for (const auto& c : cases) {
    if (c.mirror) {
      await(prefs->setInt("splashMinDurationMs", *c.mirror));
    } else {
      // Clears what an earlier row stored; the last row would otherwise still find 800.
      await(prefs->remove("splashMinDurationMs"));
    }
    EXPECT_TRUE(await(FeatureFlagManager::setSplashMinDurationOverride(c.override_)));
    // The override is returned as it was stored, so -5 reads back as -5. The limits are applied
    // only when the duration is worked out.
    EXPECT_EQ(FeatureFlagManager::splashMinDurationOverrideMs(), c.override_);
    EXPECT_EQ(FeatureFlagManager::splashMinDuration(), core::Duration::milliseconds(c.expectedMs));
  }
}

TEST_F(FeatureFlagManagerTest, RemoteStringsAndThePolicyText) {
  startRemote();
  await(FeatureFlagManager::init());  // no server: the defaults only
  EXPECT_EQ(FeatureFlagManager::getRemoteString("ramadan2026LaunchGoodBannerHeading", "fallback"),
            "30 Days. 30 Causes.\nEndless Rewards.");
  // The fallback holds a backslash followed by the letter n, and the result holds a real line
  // break. The conversion thus applies to the caller's fallback too.
  EXPECT_EQ(FeatureFlagManager::getRemoteString("noSuchKey", "fall\\nback"), "fall\nback");
  EXPECT_EQ(remote->getString("official_times"), "{}");
  // The default policy text is an empty JSON object, which counts as having no policy.
  EXPECT_FALSE(FeatureFlagManager::officialTimesPolicyJson());
  EXPECT_EQ(FeatureFlagManager::mushafFontBaseUrl(), "");  // no font host configured

  remote->setServerValues({{"ramadan2026LaunchGoodBannerHeading", ""}, {"official_times", R"({"v":1})"}});
  await(FeatureFlagManager::init());
  EXPECT_EQ(FeatureFlagManager::getRemoteString("ramadan2026LaunchGoodBannerHeading", "fallback"), "fallback");
  // The policy is handed on as the server's text and not as a parsed value.
  EXPECT_EQ(FeatureFlagManager::officialTimesPolicyJson(), R"({"v":1})");

  // The host is read from the environment at the time of the call, so no new init is needed. It is
  // unset again because the environment is shared by the whole test process.
  setenv("ZANDREL_MUSHAF_FONT_HOST", "https://fonts.test", 1);
  EXPECT_EQ(FeatureFlagManager::mushafFontBaseUrl(), "https://fonts.test/qcf4/1.1.0");
  unsetenv("ZANDREL_MUSHAF_FONT_HOST");
}

TEST_F(FeatureFlagManagerTest, AFailedInitReportsOnlyOnAnInstallThatNeverFetched) {
  startRemote();
  // init completes normally although the fetch fails; the failure shows in the crash report and
  // the log, not in the returned future.
  await(FeatureFlagManager::init());  // the fetch fails: no server
  ASSERT_EQ(crash->events().size(), 1u);
  const auto& report = crash->events()[0];
  // The tag tells that this install is running on its in-app defaults, having no earlier fetch to
  // fall back on.
  EXPECT_EQ(report.scope.tags.at("remote_config_on_in_app_defaults"), "true");
  EXPECT_EQ(*report.scope.contexts.at("remote_config"),
            (core::Json{{"last_fetch_status", "failure"}, {"in_app_defaults_installed", true}}));
  EXPECT_FALSE(developerLog.empty());
  EXPECT_NE(developerLog.back().message.find("Unable to init firebase remote config"), std::string::npos);
  EXPECT_TRUE(FeatureFlagManager::inAppDefaultsInstalled());
  EXPECT_EQ(revision(), 1);  // published once, on the defaults

  // Pretends that a fetch succeeded in the past. The next init fails in the same way but adds no
  // report, and it still publishes a revision.
  remote->setLastFetch(core::DateTime::utc(2026, 1, 1), platform::RemoteFetchStatus::success);
  await(FeatureFlagManager::init());
  EXPECT_EQ(crash->events().size(), 1u);
  EXPECT_EQ(revision(), 2);
}

TEST_F(FeatureFlagManagerTest, InitBeforeTheRemoteServicesFailsQuietly) {
  // Without a client init still completes, but it installs no defaults, reports nothing and leaves
  // the revision at 0.
  await(FeatureFlagManager::init());
  EXPECT_TRUE(crash->events().empty());
  EXPECT_FALSE(FeatureFlagManager::inAppDefaultsInstalled());
  EXPECT_EQ(revision(), 0);
  // The fallback argument covers a missing value, not a missing client, so this call throws. The
  // policy getter answers with nothing in the same situation.
  EXPECT_THROW(FeatureFlagManager::getRemoteString("k", "f"), core::StateError);
  EXPECT_FALSE(FeatureFlagManager::officialTimesPolicyJson());
}

TEST_F(FeatureFlagManagerTest, RevisionsAndTheLiveUpdateSubscription) {
  startRemote();
  int notified = 0;
  FeatureFlagManager::effectiveConfigurationRevision().addListener([&] { ++notified; });
  FeatureFlagManager::setOverride(FeatureFlag::labs, true);
  FeatureFlagManager::setOverride(FeatureFlag::labs, std::nullopt);
  FeatureFlagManager::clearAllOverrides();
  // Setting, removing and clearing count one each, and clearing counts even though no override was
  // left.
  EXPECT_EQ(revision(), 3);
  remote->setServerValues({});
  await(FeatureFlagManager::init());
  await(FeatureFlagManager::init());
  // Two more than before, one for each init.
  EXPECT_EQ(revision(), 5);
  remote->pushUpdate({{"labs", "false"}});
  loop.runUntilIdle();
  // A second subscription would have raised this by two for a single push.
  EXPECT_EQ(revision(), 6);  // one subscription however many inits
  EXPECT_EQ(notified, 6);
}

TEST_F(FeatureFlagManagerTest, InitHandsTheAnalyticsTuningToTheService) {
  startRemote();
  // The dropped events are one text split at commas with the spaces trimmed, and a rate may be
  // given as text: "0.25" becomes 0.25.
  remote->setServerValues({{"analyticsDroppedEvents", "navigation_tap, badge_shared"},
                           {"analyticsEventSamplingRates", R"({"prayer_completed":"0.25"})"},
                           {"analyticsGlobalSamplingRate", "0.5"}});
  await(FeatureFlagManager::init());
  const auto& config = AnalyticsService::instance().config();
  EXPECT_EQ(config.droppedEvents(), (std::vector<std::string>{"navigation_tap", "badge_shared"}));
  EXPECT_EQ(config.eventRate("prayer_completed"), 0.25);
  // The server's map does not name this event, so it keeps its rate of 0.1; the map adds to the
  // built-in rates and does not replace them.
  EXPECT_EQ(config.eventRate("app_startup_timing"), 0.1);
  EXPECT_EQ(config.globalSamplingRate(), 0.5);
  EXPECT_EQ(config.oncePerSessionEvents(), (std::vector<std::string>{"prayer_screen_viewed"}));

  // A live update passes the tuning on as well, so the new rate applies without another init.
  remote->pushUpdate({{"analyticsGlobalSamplingRate", "1"}});
  loop.runUntilIdle();
  EXPECT_EQ(AnalyticsService::instance().config().globalSamplingRate(), 1.0);
}

TEST_F(FeatureFlagManagerTest, TheRemoteBanner) {
  startRemote();
  remote->setServerValues({{"remoteBanner", R"({"isVisible":true,"title":"Hello"})"}});
  await(FeatureFlagManager::init());
  ASSERT_TRUE(FeatureFlagManager::remoteBannerConfig());
  EXPECT_EQ((*FeatureFlagManager::remoteBannerConfig())["title"], "Hello");

  // A banner that cannot be read is logged and fails nothing.
  remote->pushUpdate({{"remoteBanner", R"({"isVisible":"yes"})"}});
  loop.runUntilIdle();
  // isVisible is text and not a boolean, so the update is refused and the banner read earlier
  // stays in place.
  EXPECT_EQ((*FeatureFlagManager::remoteBannerConfig())["title"], "Hello");
  EXPECT_NE(developerLog.back().message.find("Error initializing banner config"), std::string::npos);
}

TEST_F(FeatureFlagManagerTest, EncodedMap) {
  startRemote();
  await(FeatureFlagManager::installDefaults());
  // Set so that the encoded text can be seen to hold the value in effect, override included, and
  // not just the defaults.
  FeatureFlagManager::setOverride(FeatureFlag::mosquePlatform, true);
  auto map = core::Json::parse(FeatureFlagManager::encodedMap());
  ASSERT_EQ(map.size(), kFeatureFlagCount);
  // The object keeps the order in which the flags were written; sorted by name, labs would come
  // before mosquePlatform.
  EXPECT_EQ(map.begin().key(), "mosquePlatform");
  EXPECT_EQ(map["mosquePlatform"], true);
  // Flags appear under their remote keys, so a reader of this text has to use those and not the
  // enum's names.
  EXPECT_EQ(map["oman_calculated_method_kill"], false);
  EXPECT_EQ(map["orvessa"], true);
  EXPECT_TRUE(loggedContaining(LogLevel::debug, "Feature flags encoded: {\"mosquePlatform\":true"));
}

}  // namespace
}  // namespace tessarin
