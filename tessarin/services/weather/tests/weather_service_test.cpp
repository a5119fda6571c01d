// The weather service against the host's stand-in of the "weatherkit" channel: the condition
// codes, the rounded coordinates, the spacing and the daily quota, the location-change refresh,
// the cache and its grace, the availability check, the record's JSON form, the failures and
// their log lines.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/connectivity.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "platform/weather_host.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/environment_manager.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

// The tests compare whole log lines including these prefixes, so a change of wording in the
// service or the source has to be made here too.
const std::string kTag = "\U0001F324\uFE0F [WeatherService] ";
const std::string kSourceTag = "\U0001F324\uFE0F [WeatherKitDataSource] ";

class WeatherServiceTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  runtime::TestLoop loop{DateTime::local(2026, 3, 1, 10, 0)};
  std::unique_ptr<platform::WeatherHost> host;
  // The service's log in order, with error lines marked by a leading "ERROR " so that a test can
  // pick them out.
  std::vector<std::string> lines;

  void SetUp() override {
    // The store is replaced before anything else, because the switches set further down are
    // written to it.
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    FeatureFlagManager::resetForTesting();
    EnvironmentManager::resetForTesting();
    WeatherService::resetForTesting();
    platform::Connectivity::setForTesting(true);
    host = std::make_unique<platform::WeatherHost>(dataDir.path() / "weather.json");
    host->install();
    service().setLogger([this](LogLevel level, const std::string& line) {
      lines.push_back(level == LogLevel::error ? "ERROR " + line : line);
    });
    // This switch and the remote flag below must both be on for the feature to count as enabled,
    // as long as the debug override is off.
    service().setWeatherServiceEnabled(true);
    FeatureFlagManager::setOverride(FeatureFlag::weatherThemes, true);
    service().setDataSource(std::make_shared<WeatherKitDataSource>());
  }
  void TearDown() override {
    host.reset();
    WeatherService::resetForTesting();
    platform::Connectivity::setForTesting(std::nullopt);
    platform::ChannelRegistry::instance().reset();
    FeatureFlagManager::resetForTesting();
    platform::SharedPrefs::reset();
  }
  WeatherService& service() { return WeatherService::instance(); }
  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  // Runs the queued work and then takes the result. A future that is still open is reported as a
  // test failure, and one that failed throws its error here.
  template <class T>
  T await(runtime::Future<T> f) {
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  // Without a predicate the answer counts as wanted. The default coordinates have more than two
  // decimals, so the rounding is at work in these fetches too.
  std::optional<WeatherData> fetch(double lat = 51.50735, double lon = -0.12776, std::function<bool()> wanted = nullptr) {
    return await(service().getCurrentWeather(wanted ? wanted : [] { return true; }, lat, lon));
  }
  bool logged(const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  // Moves the clock on from its current time, so steps add up: 59 and then 61 minutes after 10:00
  // make 12:00.
  void later(Duration d) { loop.setWallClock(DateTime::now() + d); }
};

TEST_F(WeatherServiceTest, CodesFromTheHostAndTheRoundedCoordinates) {
  // The match ignores case for "partlycloudy". Windy, Breezy and Tornado have no condition of
  // their own in this table and come out as clear.
  struct Case {
    const char* code;
    WeatherCondition condition;
  } cases[] = {{"PartlyCloudy", WeatherCondition::partlyCloudy}, {"partlycloudy", WeatherCondition::partlyCloudy},
               {"Windy", WeatherCondition::clear},              {"Breezy", WeatherCondition::clear},
               {"HeavyRain", WeatherCondition::heavyRain},      {"Tornado", WeatherCondition::clear},
               {"Blizzard", WeatherCondition::blizzard}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    host->set(c.code);
    // The source is asked directly, so the service's one-hour spacing does not stand between the
    // cases.
    WeatherKitDataSource source;
    WeatherData d = await(source.fetchWeather(51.50735, -0.12776));
    EXPECT_EQ(d.conditionCode, c.condition);
  }
  auto s = host->state();
  // The host receives two decimals: 51.50735 arrives as 51.51 and -0.12776 as -0.13.
  EXPECT_EQ(s.lastLatitude, 51.51);
  EXPECT_EQ(s.lastLongitude, -0.13);
  EXPECT_EQ(WeatherKitClient::roundCoordinate(-0.125), -0.13);  // halves away from zero
  EXPECT_EQ(WeatherKitClient::roundCoordinate(21.4225), 21.42);
}

TEST_F(WeatherServiceTest, TheAnswerMappedWithItsDefaults) {
  DateTime now = DateTime::now();
  // The answer holds just two fields, so the other values checked below are the mapping's
  // defaults. The fraction of the UV index is cut off, not rounded: 4.9 becomes 4.
  WeatherData d = WeatherKitDataSource::mapAnswer(core::Json{{"conditionCode", "Rain"}, {"uvIndex", 4.9}}, 21.4, 39.8, now);
  EXPECT_EQ(d.name, "Current Weather");
  EXPECT_EQ(d.conditionCode, WeatherCondition::rain);
  EXPECT_TRUE(d.daylight);
  EXPECT_EQ(d.pressure, 1013.25);
  EXPECT_EQ(d.visibility, 10000);
  EXPECT_EQ(d.uvIndex, 4);
  EXPECT_EQ(d.pressureTrend, "steady");
  // An answer that names no expiry is good for one hour from the time passed in, which the cache
  // tests build on.
  EXPECT_EQ(d.metadata.expireTime, now + Duration::hours(1));
  EXPECT_EQ(d.metadata.units, "metric");
  EXPECT_EQ(d.metadata.sourceType, "native");
  EXPECT_EQ(d.metadata.latitude, 21.4);
  // An answer without any condition code is read as clear instead of being refused.
  EXPECT_EQ(WeatherKitDataSource::mapAnswer(core::Json::object(), 1, 1, now).conditionCode, WeatherCondition::clear);
}

TEST_F(WeatherServiceTest, TheRecordsJsonFormKeyOrderAndDefaults) {
  // The debug record fills the fields without a call to the host, which gives the JSON test a
  // complete record.
  WeatherData d = service().debugWeatherData(21.42, 39.83);
  core::Json j = d.toJson();
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  // The keys are compared as an ordered list, so moving a field fails the test even when no value
  // changes.
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "metadata", "asOf", "cloudCover", "cloudCoverLowAltPct",
                                            "cloudCoverMidAltPct", "cloudCoverHighAltPct", "conditionCode", "daylight",
                                            "humidity", "precipitationIntensity", "pressure", "pressureTrend",
                                            "temperature", "temperatureApparent", "temperatureDewPoint", "uvIndex",
                                            "visibility", "windDirection", "windGust", "windSpeed"}));
  std::vector<std::string> meta;
  for (auto& [k, v] : j["metadata"].items()) meta.push_back(k);
  EXPECT_EQ(meta, (std::vector<std::string>{"attributionURL", "expireTime", "latitude", "longitude", "readTime",
                                            "reportedTime", "units", "version", "sourceType"}));
  EXPECT_EQ(j["conditionCode"], "cloudy");  // the debug condition's first value
  EXPECT_EQ(j["asOf"], "2026-03-01T10:00:00.000");  // local, no offset
  WeatherData back = WeatherData::fromJson(j);
  // Writing, reading and writing again must give the same JSON, so no field is lost or altered on
  // the way through the cache's form.
  EXPECT_EQ(back.toJson(), j);

  // A blank time and a missing one both read as the current time. The equality below is exact
  // because the test clock stands still.
  WeatherData empty = WeatherData::fromJson(core::Json{{"asOf", ""}});
  EXPECT_EQ(empty.name, "");
  EXPECT_EQ(empty.conditionCode, WeatherCondition::clear);
  EXPECT_EQ(empty.pressureTrend, "steady");
  EXPECT_EQ(empty.asOf, DateTime::now());
  EXPECT_EQ(empty.metadata.version, 1);
  EXPECT_EQ(empty.metadata.expireTime, DateTime::now());
  // Reading a record is stricter than mapping a host answer: a fractional UV index throws here,
  // while the mapping cuts it to a whole number.
  EXPECT_THROW(WeatherData::fromJson(core::Json{{"uvIndex", 2.5}}), core::FormatError);
  EXPECT_THROW(WeatherData::fromJson(core::Json{{"metadata", {{"version", 1.5}}}}), core::FormatError);
  // In a record an unknown condition is an error, although the host's code "Tornado" maps to
  // clear.
  EXPECT_THROW(WeatherData::fromJson(core::Json{{"conditionCode", "tornado"}}), core::FormatError);
  EXPECT_EQ(WeatherData::fromJson(core::Json{{"humidity", 1}}).humidity, 1.0);  // any number
}

// Follows the stored call time and daily count through a first fetch, a refusal by spacing, a
// refusal by quota and the change of day.
TEST_F(WeatherServiceTest, SpacingAndTheDailyQuota) {
  host->set("Cloudy");
  auto first = fetch();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->conditionCode, WeatherCondition::cloudy);
  // A successful fetch stores its time, the day's count and the day it belongs to. The later
  // refusals and the reset at the new day are decided from these.
  EXPECT_EQ(prefs().getString(WeatherService::kLastCallKey), "2026-03-01T10:00:00.000");
  EXPECT_EQ(prefs().getInt(WeatherService::kDailyCountKey), 1);
  EXPECT_EQ(prefs().getString(WeatherService::kDailyDateKey), "2026-03-01");
  EXPECT_EQ(service().totalApiCallCount(), 1);
  EXPECT_TRUE(logged(kTag + "Daily call count: 1/25"));
  EXPECT_TRUE(logged(kTag + "API Call Count Incremented: 1"));
  EXPECT_TRUE(logged(kSourceTag + "Fetching from Native WeatherKit"));

  // 59 minutes later: refused, answered from the cache.
  host->set("Rain");
  later(Duration::minutes(59));
  lines.clear();
  auto spaced = fetch();
  ASSERT_TRUE(spaced);
  // The host would now answer Rain, so Cloudy proves that the reading came from the cache.
  EXPECT_EQ(spaced->conditionCode, WeatherCondition::cloudy);
  // The whole log is compared, so a refused fetch writes this one line and nothing about a call.
  EXPECT_EQ(lines, (std::vector<std::string>{kTag + "Rate limited: 59 min since last call, need 60 min"}));
  // Setting the host's weather starts its call count again, so 0 means that no fetch has reached
  // it since the change to Rain.
  EXPECT_EQ(host->state().calls, 0);

  // 24 calls made today; a successful availability check is the 25th; the next fetch is refused.
  runtime::unawaited(prefs().setInt(WeatherService::kDailyCountKey, 24));
  later(Duration::minutes(61));
  // The clock stands at 12:00, two hours after the fetch. The check uses up one call of the daily
  // quota, taking the stored 24 to 25.
  EXPECT_TRUE(await(service().isAvailable()));
  EXPECT_EQ(prefs().getInt(WeatherService::kDailyCountKey), 25);
  EXPECT_EQ(prefs().getBool(WeatherService::kLastAvailableKey), true);
  lines.clear();
  // The fallback is the cache without grace (the 10:00 reading expired at 11:00); the sky still
  // draws it within the grace.
  EXPECT_FALSE(fetch());
  EXPECT_EQ(service().getRenderableCachedWeatherCondition(51.50735, -0.12776), WeatherCondition::cloudy);
  // The availability check has not raised the host's own count, and the refused fetch never got
  // there.
  EXPECT_EQ(host->state().calls, 0);
  EXPECT_TRUE(logged("DAILY COUNT: 25"));
  EXPECT_TRUE(logged(kTag + "Daily rate limited: 25/25 calls used today"));

  // The next day the count starts again and the call is made.
  loop.setWallClock(DateTime::local(2026, 3, 2, 9, 0));
  lines.clear();
  auto nextDay = fetch();
  ASSERT_TRUE(nextDay);
  EXPECT_EQ(nextDay->conditionCode, WeatherCondition::rain);
  EXPECT_TRUE(logged(kTag + "Daily call count reset for new day"));
  // The count restarts at 1 for the new date instead of going on from 25.
  EXPECT_EQ(prefs().getInt(WeatherService::kDailyCountKey), 1);
  EXPECT_EQ(prefs().getString(WeatherService::kDailyDateKey), "2026-03-02");
}

// A pending location change lets a fetch through within the hour. It stays pending until a wanted
// answer arrives or the daily quota blocks it.
TEST_F(WeatherServiceTest, ACountryChangeSkipsTheSpacingOnce) {
  host->set("Clear");
  ASSERT_TRUE(fetch());
  later(Duration::minutes(5));
  // Five minutes after a fetch the spacing still applies, so the next call depends on this
  // request. The second request returns false because the first is still waiting.
  EXPECT_TRUE(service().forceWeatherRefreshForLocationChange());
  EXPECT_FALSE(service().forceWeatherRefreshForLocationChange());
  EXPECT_TRUE(logged(kTag + "Location change override set - next call will bypass hourly limit"));
  EXPECT_TRUE(logged(kTag + "Location change refresh already pending - ignoring duplicate"));
  // A result nobody wants any more: counted, spacing the next call, not cached; the flag stays.
  host->set("Snow");
  lines.clear();
  // The predicate says that the caller has lost interest, so the fetch returns nothing although
  // the host answered.
  EXPECT_FALSE(fetch(51.50735, -0.12776, [] { return false; }));
  EXPECT_TRUE(logged(kTag + "Skipping cache for stale weather response"));
  EXPECT_TRUE(service().locationChangePending());
  // The cache still holds the first reading, and the discarded Snow has not replaced it. The total
  // of 2 shows that the call was counted all the same.
  EXPECT_EQ(service().getCachedWeatherCondition(51.50735, -0.12776), WeatherCondition::clear);
  EXPECT_EQ(service().totalApiCallCount(), 2);
  // The wanted one clears it.
  auto d = fetch();
  ASSERT_TRUE(d);
  // No time has passed since the discarded call, so this fetch got through on the request that was
  // still pending.
  EXPECT_EQ(d->conditionCode, WeatherCondition::snow);
  EXPECT_FALSE(service().locationChangePending());
  EXPECT_TRUE(logged(kTag + "Location change detected - checking if we can make priority refresh"));
  EXPECT_TRUE(logged(kTag + "Location change refresh completed successfully"));
  // Spaced again afterwards.
  later(Duration::minutes(1));
  host->set("Rain");
  // With the request used up the spacing holds again, and the cached Snow is returned in place of
  // the host's Rain.
  EXPECT_EQ(fetch()->conditionCode, WeatherCondition::snow);

  // With the quota used up the flag clears and the cache answers.
  runtime::unawaited(prefs().setInt(WeatherService::kDailyCountKey, 25));
  service().forceWeatherRefreshForLocationChange();
  lines.clear();
  // The location change overrides the hourly spacing but not the daily quota: at 25 calls the
  // cache answers.
  EXPECT_EQ(fetch()->conditionCode, WeatherCondition::snow);
  EXPECT_TRUE(logged(kTag + "Location change refresh blocked by daily quota"));
  EXPECT_FALSE(service().locationChangePending());
}

// One reading is checked from different places and at later times. Two lookups are compared: the
// plain one, which a fetch falls back on, and the one for drawing, which accepts a reading for a
// while after its expiry.
TEST_F(WeatherServiceTest, TheCacheAndItsGrace) {
  host->set("MostlyCloudy");
  ASSERT_TRUE(fetch(21.4225, 39.8262));
  EXPECT_EQ(service().getCachedWeatherCondition(21.4225, 39.8262), WeatherCondition::mostlyCloudy);
  // The latitude is about 0.38 and the longitude about 0.43 away from the reading, both inside the
  // limit. In the next line the latitude is about 0.53 away and the reading no longer matches.
  EXPECT_EQ(service().getCachedWeatherCondition(21.8, 39.4), WeatherCondition::mostlyCloudy);  // within 0.5°
  EXPECT_FALSE(service().getCachedWeatherCondition(21.95, 39.8262));
  EXPECT_FALSE(service().getRenderableCachedWeatherCondition(0, 39.8262));  // a 0 coordinate never reads it
  // Two hours past its expiry: drawable, not a fetch's fallback.
  later(Duration::hours(3));
  // The reading was taken at 10:00 and expired at 11:00; it is now 13:00.
  EXPECT_FALSE(service().getCachedWeatherCondition(21.4225, 39.8262));
  EXPECT_EQ(service().getRenderableCachedWeatherCondition(21.4225, 39.8262), WeatherCondition::mostlyCloudy);
  host->set("Rain", "platform");
  // The host fails and the cached reading has expired, so the fetch has nothing to return, even
  // though the sky could still draw it.
  EXPECT_FALSE(fetch(21.4225, 39.8262));
  later(Duration::hours(1));  // four hours past
  // The reading was still drawn at 13:00 and is no longer drawn at 14:00.
  EXPECT_FALSE(service().getRenderableCachedWeatherCondition(21.4225, 39.8262));
  runtime::unawaited(prefs().setString(WeatherService::kCachedDataKey, "{not json"));
  // Text that cannot be parsed gives no condition and throws nothing to the caller.
  EXPECT_FALSE(service().getRenderableCachedWeatherCondition(21.4225, 39.8262));
}

TEST_F(WeatherServiceTest, FailuresFallBackAndLogAtErrorLevel) {
  // Pairs a failure mode of the host with the exact error lines it must log. The authentication
  // failure logs a second line with the details.
  struct Case {
    const char* failure;
    std::vector<std::string> errorLines;
  } cases[] = {
      {"auth",
       {"ERROR " + kSourceTag + "WeatherKit authentication failed: WeatherDaemon: WDSJWTAuthenticatorServiceListener error 2",
        "ERROR " + kSourceTag +
            "Details: {\"domain\":\"WeatherDaemon.WDSJWTAuthenticatorServiceListener.Errors\"}"}},
      {"platform", {"ERROR " + kSourceTag + "Platform error: WEATHER_UNAVAILABLE - The weather service did not answer"}},
      {"missing",
       {"ERROR " + kSourceTag +
        "Error fetching weather: MissingPluginException(No implementation found for method getCurrentWeather on channel "
        "weatherkit)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    // Without a stored last call the spacing cannot refuse the fetch, so the case reaches the host
    // and its failure.
    runtime::unawaited(prefs().remove(WeatherService::kLastCallKey));
    host->set("Rain", c.failure);
    lines.clear();
    // Nothing was cached in this test, so the fallback is empty. The failure ends in the log and
    // does not throw out of the service.
    EXPECT_FALSE(fetch());
    std::vector<std::string> errors;
    for (const auto& l : lines)
      if (l.rfind("ERROR ", 0) == 0) errors.push_back(l);
    // The list must match completely, so an extra error line fails the case as well.
    EXPECT_EQ(errors, c.errorLines);
    // The spacing and the counters are untouched, so the next request may try at once.
    EXPECT_FALSE(prefs().containsKey(WeatherService::kLastCallKey));
    EXPECT_EQ(service().totalApiCallCount(), 0);
  }
  host->set("Rain", "auth");
  // Asked directly, the source passes the failure on as an exception with a long explanation. In
  // the cases above the service turned it into an empty result.
  WeatherKitDataSource source;
  auto f = source.fetchWeather(1, 1);
  loop.runUntilIdle();
  try {
    f.get();
    // Reached when the fetch throws nothing, which would otherwise let the test pass without
    // checking the message.
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "WeatherKit authentication failed. Please ensure WeatherKit is enabled in your Apple Developer account "
              "(both Capabilities and App Services tabs), update your provisioning profiles, and rebuild the app. "
              "Error: WeatherDaemon: WDSJWTAuthenticatorServiceListener error 2");
  }
  // Both calls use the same unrelated code, so the message text alone decides between them here.
  EXPECT_TRUE(WeatherKitDataSource::isAuthError("X", "daemon error 2"));
  EXPECT_FALSE(WeatherKitDataSource::isAuthError("X", "timed out"));
}

TEST_F(WeatherServiceTest, OneFetchAndOneAvailabilityCheckAtATime) {
  // The host answers later: a second fetch of the same source fails at once.
  std::optional<runtime::Completer<core::Json>> pending;
  // Replaces the host's handler with one whose answer stays open until the test completes it,
  // which keeps the first fetch in flight.
  platform::ChannelRegistry::instance().setMethodHandler(WeatherKitClient::kChannel, [&](const platform::MethodCall&) {
    pending.emplace();
    return pending->future();
  });
  WeatherKitDataSource source;
  auto a = source.fetchWeather(1, 1);
  auto b = source.fetchWeather(1, 1);
  loop.runUntilIdle();
  ASSERT_TRUE(b.isDone());
  // The second fetch fails while the first is still waiting for its answer; it neither queues
  // behind it nor shares its result.
  EXPECT_THROW(b.get(), core::StateError);
  pending->complete(core::Json{{"conditionCode", "Hazy"}});
  loop.runUntilIdle();
  // The refused second fetch has not disturbed the first, which still receives its answer.
  EXPECT_EQ(a.get().conditionCode, WeatherCondition::hazy);

  // A second availability check while one runs answers false, not the stored value.
  struct SlowSource : WeatherDataSource {
    // Opened anew at each check and completed by the test. A check that reached the source again
    // at the end would wait on a new gate, and the await there would report it as unfinished.
    std::optional<runtime::Completer<bool>> gate;
    runtime::Future<bool> isAvailable() override {
      gate.emplace();
      co_return co_await gate->future();
    }
    runtime::Future<WeatherData> fetchWeather(double, double) override { co_return WeatherData{}; }
  };
  auto slow = std::make_shared<SlowSource>();
  service().setDataSource(slow);
  auto first = service().isAvailable();
  auto second = service().isAvailable();
  loop.runUntilIdle();
  ASSERT_TRUE(second.isDone());
  EXPECT_FALSE(second.get());
  // Lets the first check finish; its true answer is the one stored for the hour.
  slow->gate->complete(true);
  loop.runUntilIdle();
  EXPECT_TRUE(first.get());
  // Within the hour the stored answer stands without asking.
  EXPECT_TRUE(await(service().isAvailable()));
}

// Goes through the reasons for a no and the override's yes in turn on one service, so later steps
// run on the state left by earlier ones.
TEST_F(WeatherServiceTest, AvailabilityRules) {
  // Offline outside production: no, and the check time is not stored.
  platform::Connectivity::setForTesting(false);
  EXPECT_FALSE(await(service().isAvailable()));
  // The answer itself is stored even though its time is not, so the hourly rule does not hold back
  // a new check once the connection returns.
  EXPECT_EQ(prefs().getBool(WeatherService::kLastAvailableKey), false);
  EXPECT_FALSE(prefs().containsKey(WeatherService::kLastAvailabilityCheckKey));
  EXPECT_EQ(prefs().getInt(WeatherService::kDailyCountKey).value_or(0), 0);
  // No source: the stored answer (false when absent).
  service().setDataSource(nullptr);
  runtime::unawaited(prefs().remove(WeatherService::kLastAvailableKey));
  EXPECT_FALSE(await(service().isAvailable()));
  EXPECT_TRUE(logged(kTag + "Data source not initialized"));
  // The feature off: no; the override on: yes (and every fetch is the debug record).
  service().setWeatherServiceEnabled(false);
  EXPECT_FALSE(await(service().isAvailable()));
  // With the feature off a fetch returns nothing, although the service switch is the one thing
  // that changed it.
  EXPECT_FALSE(fetch());
  service().setWeatherServiceEnabled(true);
  service().setWeatherOverrideEnabled(true);
  service().setDebugWeatherCondition(WeatherCondition::thunderstorms);
  EXPECT_TRUE(await(service().isAvailable()));
  // Coordinates of 0 are accepted here, because the override answers with the debug record and
  // needs no place.
  auto d = fetch(0, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->name, "Debug Location");
  EXPECT_EQ(d->conditionCode, WeatherCondition::thunderstorms);
  // Debug records leave no trace: they do not raise the call count and are not written to the
  // cache.
  EXPECT_EQ(service().totalApiCallCount(), 0);
  EXPECT_FALSE(prefs().containsKey(WeatherService::kCachedDataKey));
}

TEST_F(WeatherServiceTest, SwitchesAreReadOnceAndStoredBySetters) {
  // The fixture has stored this switch as on; removing it shows what the service assumes when the
  // key is absent.
  runtime::unawaited(prefs().remove(WeatherService::kServiceEnabledKey));
  runtime::unawaited(prefs().setBool(WeatherService::kAnimationsEnabledKey, true));
  // Drops the values the service already holds, so that the next line takes them from the store as
  // a new start would.
  WeatherService::resetForTesting();
  WeatherService::initializeOverrideState();
  EXPECT_TRUE(service().weatherAnimationsEnabled());
  EXPECT_FALSE(service().weatherServiceEnabled());
  EXPECT_FALSE(service().isWeatherFeatureEnabled());
  service().setWeatherServiceEnabled(true);
  EXPECT_EQ(prefs().getBool(WeatherService::kServiceEnabledKey), true);
  EXPECT_TRUE(service().isWeatherFeatureEnabled());  // the remote flag is on
  FeatureFlagManager::setOverride(FeatureFlag::weatherThemes, false);
  // The remote flag turns the feature off although the local switch is still on.
  EXPECT_FALSE(service().isWeatherFeatureEnabled());
  service().setWeatherOverrideEnabled(true);
  // The override comes before both: the feature counts as enabled while the remote flag is off.
  EXPECT_TRUE(service().isWeatherFeatureEnabled());
  EXPECT_EQ(service().debugWeatherCondition(), WeatherCondition::cloudy);
}

TEST_F(WeatherServiceTest, TheMockSource) {
  service().setDataSource(std::make_shared<MockWeatherDataSource>());
  service().setDebugWeatherCondition(WeatherCondition::snow);
  auto d = fetch();
  ASSERT_TRUE(d);
  // The mock source takes its condition from the debug setting, so tests can choose the weather
  // without a host.
  EXPECT_EQ(d->name, "Mock snow Weather");
  EXPECT_EQ(d->metadata.sourceType, "modeled");
  EXPECT_EQ(d->temperatureApparent, 18);
  // Not the native service: no daily count.
  EXPECT_FALSE(prefs().containsKey(WeatherService::kDailyCountKey));
  // The running total counts calls to any source, the mock included, unlike the daily count.
  EXPECT_EQ(service().totalApiCallCount(), 1);
}

}  // namespace
}  // namespace tessarin
