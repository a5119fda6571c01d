/*
 * Drives the variant lookup, the exposure event and the daily refresh on a test loop whose clock
 * moves only when a test advances it, so deadlines and poll times can be checked exactly. Lookups
 * use either a table passed as the fetcher, which bypasses the analytics client, or the fake
 * client with its held or failing calls. Results are read from the returned future, the recorded
 * calls, the log and the stored refresh time.
 */
#include "tessarin/services/telemetry/experiment_variant_fetcher.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

class ExperimentVariantFetcherTest : public testing::TelemetryTest {
 protected:
  // A fetcher over a table, counting its calls.
  ExperimentVariantFetcher::FlagFetcher table(std::map<std::string, core::Json> flags) {
    // The table is copied into the fetcher, so it is fixed once made, while the keys go to the
    // fixture's list in the order asked. A key that is not in the table gives null, and the
    // answers are ready at once, so lookups take no time on the test clock.
    return [this, flags](const std::string& key) {
      asked.push_back(key);
      auto it = flags.find(key);
      return runtime::Future<core::Json>::value(it == flags.end() ? core::Json(nullptr) : it->second);
    };
  }
  std::vector<std::string> asked;
};

TEST_F(ExperimentVariantFetcherTest, AFlagTheLoadedPayloadLacksFailsFastToControl) {
  auto f = ExperimentVariantFetcher::fetchVariant("onboarding-v9", core::Duration::seconds(5),
                                                  table({{"client-flags-loaded-sentinel", true}}));
  loop.runUntilIdle();
  ASSERT_TRUE(f.isDone());
  EXPECT_FALSE(f.get());
  // The 5 s budget is untouched: the flag is null, the sentinel has a value, and the lookup ends
  // in its first round.
  EXPECT_EQ(loop.elapsed(), core::Duration());
  EXPECT_EQ(asked, (std::vector<std::string>{"onboarding-v9", "client-flags-loaded-sentinel"}));
  EXPECT_TRUE(logged(LogLevel::debug, "PostHog flag onboarding-v9 absent from the loaded flags payload "
                                      "(draft/paused experiment), failing fast to control"));
}

TEST_F(ExperimentVariantFetcherTest, ValuesInTheirTextForm) {
  // The expected text has no quotes, which a plain JSON dump of the string would have added.
  EXPECT_EQ(await(ExperimentVariantFetcher::fetchVariant("a", core::Duration::seconds(3), table({{"a", "test"}}))), "test");
  EXPECT_EQ(await(ExperimentVariantFetcher::fetchVariant("b", core::Duration::seconds(3), table({{"b", true}}))), "true");
  // One question per lookup also shows that the sentinel is not asked for when the flag itself has
  // a value.
  EXPECT_TRUE(asked.size() == 2);  // a given fetcher and no reloader: no reload
  EXPECT_TRUE(analytics->callsNamed("reloadFeatureFlags").empty());
}

TEST_F(ExperimentVariantFetcherTest, PollsEvery150msUntilTheDeadlineWhileNothingIsLoaded) {
  // With an empty table the sentinel is null as well, so the lookup cannot conclude that the flag
  // is absent and has to keep polling.
  auto f = ExperimentVariantFetcher::fetchVariant("x", core::Duration::seconds(1), table({}));
  // The poll at 900 ms finds 100 ms left and waits just that long, so the lookup is still open at
  // 999 ms and ends at 1000 ms.
  loop.advance(core::Duration::milliseconds(999));
  EXPECT_FALSE(f.isDone());
  loop.advance(core::Duration::milliseconds(1));
  ASSERT_TRUE(f.isDone());
  EXPECT_FALSE(f.get());
  // Polls at 0, 150, ..., 900 ms and a last one at the deadline's remainder: 7 flag reads.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "x"), 7);
}

TEST_F(ExperimentVariantFetcherTest, AValueThatArrivesLater) {
  std::map<std::string, core::Json> flags;
  // Captures the map by reference, unlike the fixture's table, so the value added later is visible
  // to the next poll.
  auto f = ExperimentVariantFetcher::fetchVariant("late", core::Duration::seconds(3), [&](const std::string& key) {
    auto it = flags.find(key);
    return runtime::Future<core::Json>::value(it == flags.end() ? core::Json(nullptr) : it->second);
  });
  // The polls at 0, 150 and 300 ms find nothing. The value is set at 400 ms, and the poll at 450
  // ms returns it, within the 600 ms advanced in total.
  loop.advance(core::Duration::milliseconds(400));
  flags["late"] = "variant_b";
  loop.advance(core::Duration::milliseconds(200));
  ASSERT_TRUE(f.isDone());
  EXPECT_EQ(f.get(), "variant_b");
}

TEST_F(ExperimentVariantFetcherTest, AReloadThatHangsUsesTheWholeTimeout) {
  analytics->holdReloads(true);
  // No fetcher is passed, so the default reload runs first; being held, it uses up all 5 s.
  auto f = ExperimentVariantFetcher::fetchVariant("onboarding-v8", core::Duration::seconds(5));
  loop.advance(core::Duration::seconds(5));
  ASSERT_TRUE(f.isDone());
  EXPECT_FALSE(f.get());
  EXPECT_TRUE(analytics->callsNamed("getFeatureFlag").empty());  // no poll was made
  // The time is recorded only after a reload completes, and this one is still open.
  EXPECT_FALSE(prefs->containsKey("posthogFlagsLastRefreshMs"));
  // The reload was never cancelled: when it does finish, it counts as the day's refresh.
  analytics->releaseReloads();
  // Lets the continuation after the reload run, which stores the current time although the lookup
  // has long since returned.
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getInt("posthogFlagsLastRefreshMs"), loop.now().millisecondsSinceEpoch());
}

TEST_F(ExperimentVariantFetcherTest, TheDefaultReloadRecordsTheRefreshAndFailuresAreLogged) {
  analytics->setFeatureFlag("onboarding-v4", "control");
  EXPECT_EQ(await(ExperimentVariantFetcher::fetchVariant("onboarding-v4", core::Duration::seconds(5))), "control");
  EXPECT_EQ(prefs->getInt("posthogFlagsLastRefreshMs"), loop.now().millisecondsSinceEpoch());

  // Both calls now fail, so the lookup has to get past the reload error and then past an error in
  // each poll.
  analytics->failCalls({"reloadFeatureFlags", "getFeatureFlag"});
  auto f = ExperimentVariantFetcher::fetchVariant("onboarding-v5", core::Duration::milliseconds(300));
  // Failed lookups do not end the polling: the rounds at 0 and 150 ms both fail, and the result
  // comes at the 300 ms deadline.
  loop.advance(core::Duration::milliseconds(300));
  ASSERT_TRUE(f.isDone());
  EXPECT_FALSE(f.get());
  EXPECT_TRUE(logged(LogLevel::error, "Failed to reload PostHog feature flags for onboarding-v5: injected reloadFeatureFlags failure"));
  EXPECT_TRUE(logged(LogLevel::error, "Failed to get PostHog feature flag onboarding-v5: injected getFeatureFlag failure"));
}

TEST_F(ExperimentVariantFetcherTest, ExposuresAreTrackedAndFlushed) {
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  await(AnalyticsService::instance().initialize(true));
  // Drops the calls made by the initialization, so those checked below belong to the exposure.
  analytics->clearCalls();
  await(ExperimentVariantFetcher::trackExposure("onboarding-v9", "test",
                                                std::make_shared<const core::Json>(core::Json{{"source", "loader"}})));
  auto props = capturedProperties("experiment_exposure").at(0);
  EXPECT_EQ(props["experiment_name"], "onboarding-v9");
  EXPECT_EQ(props["$feature_flag_response"], "test");
  EXPECT_EQ(props["lifecycle_state"], "resumed");
  EXPECT_EQ(props["source"], "loader");
  // The flush must come last; were it made before the event was tracked, another call would stand
  // here.
  EXPECT_EQ(analytics->callNames().back(), "flush");
}

TEST_F(ExperimentVariantFetcherTest, TheDailyRefresh) {
  auto now = loop.now();
  // Gives the stored time for a refresh that long ago; a negative duration puts it in the future,
  // as if the clock had been set back since.
  auto last = [&](core::Duration ago) { return now.millisecondsSinceEpoch() - ago.inMilliseconds(); };
  struct Case {
    const char* what;
    bool analytics, experiments, onboarded;
    std::optional<int64_t> lastMs;
    bool reloads;
  };
  // The 23 and 24 hour rows sit on either side of the limit: 82,800,000 ms is below 86,400,000 and
  // blocks the reload, while an equal value lets it run. In each of the last three rows one
  // condition is off and no time is stored, so only that condition can stop the reload.
  const Case cases[] = {
      {"never refreshed", true, true, true, std::nullopt, true},
      {"23 hours ago", true, true, true, last(core::Duration::hours(23)), false},
      {"24 hours ago", true, true, true, last(core::Duration::hours(24)), true},
      {"the clock set an hour before the last refresh", true, true, true, last(-core::Duration::hours(1)), true},
      {"consent off", false, true, true, std::nullopt, false},
      {"experiments off", true, false, true, std::nullopt, false},
      {"not onboarded", true, true, false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    analytics->clearCalls();
    // Set or removed for each row, because a row that reloads leaves its own time behind and would
    // block the next one.
    if (c.lastMs) {
      await(prefs->setInt("posthogFlagsLastRefreshMs", *c.lastMs));
    } else {
      await(prefs->remove("posthogFlagsLastRefreshMs"));
    }
    EXPECT_EQ(await(PosthogFlagRefreshService::maybeRefresh(c.analytics, c.experiments, c.onboarded)), c.reloads);
    EXPECT_EQ(analytics->callsNamed("reloadFeatureFlags").size(), c.reloads ? 1u : 0u);
    if (c.reloads) EXPECT_EQ(prefs->getInt("posthogFlagsLastRefreshMs"), now.millisecondsSinceEpoch());
  }
  // A failed reload returns false and stores no time, so the next call is free to try again.
  analytics->failCalls({"reloadFeatureFlags"});
  await(prefs->remove("posthogFlagsLastRefreshMs"));
  EXPECT_FALSE(await(PosthogFlagRefreshService::maybeRefresh(true, true, true)));
  EXPECT_TRUE(logged(LogLevel::error, "Failed to refresh PostHog feature flags: injected reloadFeatureFlags failure"));
  EXPECT_FALSE(prefs->containsKey("posthogFlagsLastRefreshMs"));
}

}  // namespace
}  // namespace tessarin
