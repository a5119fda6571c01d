/*
 * Tests which person and super properties reach the analytics client, and when. Person properties
 * are compared with a cache in the preferences, tied to the device id and the app build, and just
 * the differences are sent; super properties have a cache that disable() forgets. Before
 * initialize() both kinds are held, then sent or dropped by the consent passed in. The tests read
 * the fake client's recorded identify, register and unregister calls in the order they were made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/testing/fake_host.h"
#include "platform/watch_connectivity.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

class AnalyticsIdentityTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    EnvironmentManager::instance().overrideEnvironment(Environment::production);
    await(prefs->setBool("enableProductionLogging", true));  // the logger keeps what the service says
    platform::DeviceInfo info = platform::Device::info();
    // Version and build together form the cache scope, 1.4.0+142, so both are fixed here rather
    // than left to the platform's values.
    info.appVersion = "1.4.0";
    info.buildNumber = "142";
    platform::Device::setInfo(info);
    await(prefs->setString("deviceID", "device-1"));
    await(prefs->setString("countryName", "United Kingdom"));
    await(prefs->setString("countryCode", "gb"));
    service().setIdentitySources(sources());
  }

  // Sources that answer at once, so initialize() has nothing to wait for outside the fakes. Their
  // five answers, with the environment, the two country values and a stored pairing timestamp,
  // make the nine properties of the first test.
  static IdentitySources sources() {
    IdentitySources s;
    s.isWatchPaired = [] { return runtime::Future<bool>::value(true); };
    s.isWatchAppInstalled = [] { return runtime::Future<std::optional<bool>>::value(false); };
    s.orvessaEnabled = [] { return runtime::Future<bool>::value(true); };
    s.orvessaAuthorized = [] { return runtime::Future<bool>::value(true); };
    s.orvessaAppCount = [] { return runtime::Future<int64_t>::value(4); };
    return s;
  }

  AnalyticsService& service() { return AnalyticsService::instance(); }

  // A new process: a fresh service over the same preferences.
  void restart() {
    // Dropping the instance also drops the sources, so they are set again. The preferences stay,
    // and with them the identify cache; the recorded calls and logs are cleared so that what
    // follows sees the new process alone.
    AnalyticsService::resetForTesting();
    service().setIdentitySources(sources());
    analytics->clearCalls();
    ZandrelLogger::clearLogs();
  }

  std::vector<core::Json> identified() const {
    std::vector<core::Json> out;
    for (const auto& c : analytics->callsNamed("identify")) out.push_back(c.args["userProperties"]);
    return out;
  }
  std::vector<std::pair<std::string, core::Json>> registered() const {
    std::vector<std::pair<std::string, core::Json>> out;
    for (const auto& c : analytics->callsNamed("register")) out.emplace_back(c.args["key"], c.args["value"]);
    return out;
  }
};

TEST_F(AnalyticsIdentityTest, PersonPropertiesAreSentOncePerBuild) {
  await(prefs->setString("watch_paired_timestamp", "2026-01-01T08:00:00.000"));
  await(service().initialize(true));
  ASSERT_EQ(identified().size(), 1u);
  EXPECT_EQ(analytics->callsNamed("identify")[0].args["userId"], "device-1");
  EXPECT_EQ(identified()[0], (core::Json{{"environment", "production"},
                                         {"has_apple_watch", true},
                                         {"is_watch_app_installed", false},
                                         {"watch_paired_timestamp", "2026-01-01T08:00:00.000"},
                                         {"orvessa_enabled", true},
                                         {"orvessa_authorized", true},
                                         {"orvessa_app_count", 4},
                                         {"country", "United Kingdom"},
                                         {"country_code", "GB"}}));
  EXPECT_TRUE(logged(LogLevel::debug, "User identified with 9 properties"));
  // The cache is one JSON string that records whose properties it holds and for which build; a
  // start reuses it when both match.
  auto cache = core::Json::parse(*prefs->getString(AnalyticsService::kIdentifyCacheKey));
  EXPECT_EQ(cache["user_id"], "device-1");
  EXPECT_EQ(cache["cache_scope"], "1.4.0+142");

  restart();
  await(service().initialize(true));
  EXPECT_TRUE(identified().empty());
  EXPECT_TRUE(logged(LogLevel::debug, "User identify properties unchanged; skipping"));

  // An update: a new scope, everything once more.
  platform::DeviceInfo info = platform::Device::info();
  info.buildNumber = "143";
  platform::Device::setInfo(info);
  restart();
  await(service().initialize(true));
  ASSERT_EQ(identified().size(), 1u);
  // Nothing but the build number changed, and still all nine go out: the new scope 1.4.0+143 makes
  // the old cache count as empty, so no difference is taken.
  EXPECT_EQ(identified()[0].size(), 9u);

  // Another device id: the cache is not its own.
  await(prefs->setString("deviceID", "device-2"));
  restart();
  await(service().initialize(true));
  EXPECT_EQ(identified().size(), 1u);
}

TEST_F(AnalyticsIdentityTest, OnlyChangedPropertiesAreSent) {
  await(service().initialize(true));
  analytics->clearCalls();
  await(service().updateIdentifyProperties({{"la_nudge_opted_in", nullptr}}));  // only an absent value
  // initialize() already sent orvessa_app_count 4, so that key is dropped from the update and one
  // key is left. The size of 1 below also shows that the absent value made no call.
  await(service().updateIdentifyProperties({{"orvessa_app_count", 4}, {"la_nudge_opted_in", true}}));
  ASSERT_EQ(identified().size(), 1u);
  EXPECT_EQ(identified()[0], (core::Json{{"la_nudge_opted_in", true}}));
  EXPECT_TRUE(logged(LogLevel::debug, "Identify properties updated: 1 keys"));

  analytics->clearCalls();
  await(service().updateIdentifyProperties({{"shape", {{"a", 1}, {"b", {1, 2}}}}}));
  await(service().updateIdentifyProperties({{"shape", {{"b", {1, 2}}, {"a", 1}}}}));  // same map, other key order
  EXPECT_EQ(identified().size(), 1u);
  await(service().updateIdentifyProperties({{"shape", {{"a", 1}, {"b", {2, 1}}}}}));  // a list in another order
  EXPECT_EQ(identified().size(), 2u);
  await(service().updateIdentifyProperties({{"when", "2026-01-01T00:00:00.000Z"}}));
  await(service().updateIdentifyProperties({{"when", "2026-01-01T00:00:00.000Z"}}));
  EXPECT_EQ(identified().size(), 3u);
  EXPECT_TRUE(logged(LogLevel::debug, "Identify properties unchanged; skipping update"));

  // A failed identify leaves the cache as it was: tried again next time.
  analytics->failCalls({"identify"});
  await(service().updateIdentifyProperties({{"streak", 3}}));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to update identify properties: injected identify failure"));
  analytics->failCalls({});
  await(service().updateIdentifyProperties({{"streak", 3}}));
  EXPECT_EQ(identified().back(), (core::Json{{"streak", 3}}));
}

TEST_F(AnalyticsIdentityTest, HeldBeforeInitializeSentOrDropped) {
  for (bool consent : {true, false}) {
    SCOPED_TRACE(consent);
    restart();
    // Both passes share the same preferences. Left in place, the first pass's values would count
    // as already sent and hide whether the consent stopped them in the second.
    await(prefs->remove(AnalyticsService::kIdentifyCacheKey));
    await(service().updateIdentifyProperties({{"la_nudge_opted_in", true}}));
    // Held updates are merged key by key into one: la_nudge_opted_in ends as false and x joins it,
    // so a single identify call carries both.
    await(service().updateIdentifyProperties({{"la_nudge_opted_in", false}, {"x", 1}}));
    await(service().registerSuperProperties({{"app_language", "ar"}}));
    service().setStorefrontReader([] { return runtime::Future<std::optional<std::string>>::value(std::string("GBR")); });
    await(service().refreshStorefrontCountry());
    // The storefront refresh has finished but is not registered: before initialize() no call may
    // reach the client, since the consent is not known yet.
    EXPECT_TRUE(analytics->calls().empty());
    await(service().initialize(consent));
    if (consent) {
      auto all = identified();
      // all[0] is the identify of initialize() itself, all[1] the held update. More may follow, as
      // registered super properties also become person properties; hence at least two.
      ASSERT_GE(all.size(), 2u);
      EXPECT_EQ(all[1], (core::Json{{"la_nudge_opted_in", false}, {"x", 1}}));  // later values win
      // The storefront keys come out before app_language although they were asked for after it:
      // the order is the service's, not the callers'.
      EXPECT_EQ(registered(), (std::vector<std::pair<std::string, core::Json>>{
                                  {"storefront_country_alpha3", "GBR"}, {"storefront_country", "GB"}, {"app_language", "ar"}}));
    } else {
      EXPECT_TRUE(identified().empty());
      EXPECT_TRUE(registered().empty());
    }
  }
}

TEST_F(AnalyticsIdentityTest, WithoutADeviceIdNobodyIsIdentified) {
  await(prefs->remove("deviceID"));
  await(service().initialize(true));
  EXPECT_TRUE(logged(LogLevel::error, "Cannot identify user: deviceID not found"));
  await(service().updateIdentifyProperties({{"x", 1}}));
  EXPECT_TRUE(logged(LogLevel::error, "Cannot update identify: deviceID not found"));
  EXPECT_TRUE(identified().empty());
}

TEST_F(AnalyticsIdentityTest, TheDefaultReadersAskTheHost) {
  service().setIdentitySources(IdentitySources::defaults());
  FakeHostChannel watch("com.tessarin.tessarin/watch");
  watch.answer("isWatchAppInstalled", true);
  FakeHostChannel screenTime("com.zandrel.zandrel.screen_time");
  // A refused check counts as false, while the missing count answer below makes its property
  // disappear; one failing reader leaves the other properties in place.
  screenTime.fail("isFeatureEnabled", "UNAVAILABLE", "no family controls");
  screenTime.answer("isAuthorized", true);  // and no answer for the count: not implemented
  await(service().initialize(true));
  ASSERT_EQ(identified().size(), 1u);
  EXPECT_EQ(identified()[0], (core::Json{{"environment", "production"},
                                         {"has_apple_watch", false},
                                         {"is_watch_app_installed", true},
                                         {"orvessa_enabled", false},
                                         {"orvessa_authorized", true},
                                         {"country", "United Kingdom"},
                                         {"country_code", "GB"}}));
  EXPECT_TRUE(logged(LogLevel::error, "[ScreenTimeService] Failed to check feature enabled: no family controls"));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to get Orvessa properties for identify: MissingPluginException"));
}

// The pairing the onboarding and the feature tour read is the one the identity reports.
TEST_F(AnalyticsIdentityTest, TheWatchPropertyIsWhatTheWatchConnectivityLayerAnswers) {
  struct FailingWatch : platform::WatchConnectivity {
    // Throws at the call itself instead of returning a failed future, so the reader has to handle
    // an exception before there is any future to wait for.
    runtime::Future<std::optional<bool>> isPaired() override { throw std::runtime_error("no session"); }
  };
  struct Case {
    const char* name;
    std::optional<bool> paired;
    bool failing;
    bool expected;
  };
  // The failing row also says paired, so its false can come just from the exception. Never told is
  // kept apart from unpaired in the input, and both report false.
  const Case cases[] = {{"paired", true, false, true},
                        {"unpaired", false, false, false},
                        {"never told", std::nullopt, false, false},
                        {"failing", true, true, false}};
  for (const auto& c : cases) {
    platform::WatchState::setPaired(c.paired);
    if (c.failing) platform::WatchConnectivity::setInstance(std::make_shared<FailingWatch>());
    // Without this, the never told pass would equal the unpaired one, nothing would differ from
    // the cache and no identify would be sent, failing the size check.
    await(prefs->remove("analytics_identify_properties_cache_v1"));
    restart();
    service().setIdentitySources(IdentitySources::defaults());
    await(service().initialize(true));
    // Taken out before the ASSERT, which leaves the test at once on failure and would otherwise
    // let the throwing watch stay for later tests.
    platform::WatchConnectivity::setInstance(nullptr);
    ASSERT_EQ(identified().size(), 1u) << c.name;
    EXPECT_EQ(identified()[0]["has_apple_watch"], c.expected) << c.name;
  }
}

TEST_F(AnalyticsIdentityTest, AWatchThatDoesNotAnswerLeavesItsPropertyOut) {
  service().setIdentitySources(IdentitySources::defaults());
  FakeHostChannel watch("com.tessarin.tessarin/watch");
  runtime::Completer<core::Json> never;
  watch.handle("isWatchAppInstalled", [&](const platform::MethodCall&) { return never.future(); });
  auto starting = service().initialize(true);
  // The host's answer is not completed in this test, so the wait can end just by the service's own
  // time limit, which has to fall within three seconds of loop time.
  loop.advance(core::Duration::seconds(3));
  ASSERT_TRUE(starting.isDone());
  ASSERT_EQ(identified().size(), 1u);
  // Absent, not false: an unknown answer is not reported as a watch without the app.
  EXPECT_FALSE(identified()[0].contains("is_watch_app_installed"));
}

TEST_F(AnalyticsIdentityTest, SuperProperties) {
  await(service().initialize(true));
  analytics->clearCalls();
  await(service().registerSuperProperties({{"app_language", "en"}, {"app_language_source", "device"}}));
  // Compared key by key: app_language is unchanged and not registered again, the source is.
  await(service().registerSuperProperties({{"app_language", "en"}, {"app_language_source", "user_selected"}}));
  await(service().registerSuperProperty("v9"));
  EXPECT_EQ(registered(), (std::vector<std::pair<std::string, core::Json>>{{"app_language", "en"},
                                                                            {"app_language_source", "device"},
                                                                            {"app_language_source", "user_selected"},
                                                                            {"onboarding_engine", "v9"}}));
  // Also person properties, sent when changed.
  ASSERT_EQ(identified().size(), 3u);
  // One identify per registration with a change: first both language keys, then the source alone,
  // then onboarding_engine.
  EXPECT_EQ(identified()[1], (core::Json{{"app_language_source", "user_selected"}}));

  // A key that fails is logged and the next one still goes.
  analytics->clearCalls();
  analytics->failCalls({"register"});
  await(service().registerSuperProperties({{"a", 1}}));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to register super property a: injected register failure"));
  analytics->failCalls({});

  // disable forgets the cache: after enable the same values are registered again.
  await(service().disable());
  await(service().enable());
  analytics->clearCalls();
  // "en" was registered above, so with the cache still in place this call would send nothing.
  await(service().registerSuperProperties({{"app_language", "en"}}));
  EXPECT_EQ(registered().size(), 1u);
}

TEST_F(AnalyticsIdentityTest, TheStorefront) {
  // Captured by reference in the reader, so assigning to it later changes what the store answers
  // on the next refresh.
  std::optional<std::string> code = std::string(" gbr ");
  service().setStorefrontReader([&] { return runtime::Future<std::optional<std::string>>::value(code); });
  await(service().initialize(true));
  analytics->clearCalls();
  await(service().refreshStorefrontCountry());
  EXPECT_EQ(registered(), (std::vector<std::pair<std::string, core::Json>>{{"storefront_country_alpha3", "GBR"},
                                                                            {"storefront_country", "GB"}}));
  EXPECT_TRUE(logged(LogLevel::debug, "Storefront registered: GBR -> GB"));
  EXPECT_EQ(identified().back(), (core::Json{{"storefront_country_alpha3", "GBR"}, {"storefront_country", "GB"}}));

  analytics->clearCalls();
  await(service().refreshStorefrontCountry());  // the same code: nothing
  EXPECT_TRUE(analytics->calls().empty());

  code = "XKS";  // not in the table
  await(service().refreshStorefrontCountry());
  EXPECT_EQ(registered(), (std::vector<std::pair<std::string, core::Json>>{{"storefront_country_alpha3", "XKS"}}));
  // The alpha-2 key is withdrawn, since GB from the earlier refresh would otherwise stay
  // registered beside XKS.
  ASSERT_EQ(analytics->callsNamed("unregister").size(), 1u);
  EXPECT_EQ(analytics->callsNamed("unregister")[0].args["key"], "storefront_country");

  code = "  ";
  await(service().refreshStorefrontCountry());
  EXPECT_TRUE(logged(LogLevel::debug, "App Store storefront unavailable; not registering"));
}

TEST_F(AnalyticsIdentityTest, StorefrontRefreshesRunOneAfterAnotherAndAreBounded) {
  await(service().initialize(true));
  analytics->clearCalls();
  // Each read gets its own pending answer. The pointers keep a completer at the same address when
  // the vector grows for the second read.
  std::vector<std::unique_ptr<runtime::Completer<std::optional<std::string>>>> reads;
  service().setStorefrontReader([&] {
    reads.push_back(std::make_unique<runtime::Completer<std::optional<std::string>>>());
    return reads.back()->future();
  });
  auto first = service().refreshStorefrontCountry();
  auto second = service().refreshStorefrontCountry();
  loop.runUntilIdle();
  EXPECT_EQ(reads.size(), 1u);  // the second waits for the first
  reads[0]->complete(std::string("FRA"));
  loop.runUntilIdle();
  EXPECT_TRUE(first.isDone());
  EXPECT_EQ(reads.size(), 2u);
  // Five seconds is enough for the limit on a single read to run out; the refresh then ends with
  // an error log instead of holding up later ones.
  loop.advance(core::Duration::seconds(5));  // the second read never answers
  ASSERT_TRUE(second.isDone());
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to read App Store storefront: "));
  EXPECT_EQ(registered().front(), (std::pair<std::string, core::Json>{"storefront_country_alpha3", "FRA"}));
}

TEST_F(AnalyticsIdentityTest, AStorefrontReadBeforeInitializeWithConsentOffIsDropped) {
  service().setStorefrontReader([] { return runtime::Future<std::optional<std::string>>::value(std::string("GBR")); });
  await(service().refreshStorefrontCountry());
  // The code read above is held until here, and the false consent throws it away.
  await(service().initialize(false));
  EXPECT_TRUE(registered().empty());
  await(service().refreshStorefrontCountry());  // consent off: not even read
  EXPECT_TRUE(registered().empty());
}

}  // namespace
}  // namespace tessarin
