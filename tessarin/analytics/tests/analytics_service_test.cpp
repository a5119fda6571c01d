/*
 * Tests the service from queue to client: what happens to events before, during and after
 * initialize(), with consent on, off and switched, and on the channel shared with the host. Events
 * wait in a queue until initialize() has succeeded; from then on consent, the filter and the
 * once-per-session rule decide whether they reach the client. The tests read the fake client's
 * recorded calls, except the first, which reads the embedded client's log file. The clock moves
 * when the loop is advanced, so stamps can be compared exactly.
 */
#include "tessarin/analytics/analytics_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/testing/fake_host.h"
#include "platform/vendor_log.h"
#include "tessarin/analytics/session_replay_manager.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

class AnalyticsServiceTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // The device zone is process-wide, so the old one is kept for TearDown. UTC makes
    // device_utc_offset_minutes 0 wherever the tests run.
    savedZone_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::utc());
    host = std::make_unique<FakeHostChannel>(AnalyticsService::kChannel);
    // Reporting the state calls this method on the host; a fake without an answer for it would
    // fail the call as not implemented.
    host->answer("analyticsInitialized", nullptr);
    EnvironmentManager::instance().overrideEnvironment(Environment::production);
    await(prefs->setBool("enableProductionLogging", true));  // the logger keeps what the service says
  }
  void TearDown() override {
    host.reset();
    core::TimeZone::setDevice(*savedZone_);
    TelemetryTest::TearDown();
  }

  AnalyticsService& service() { return AnalyticsService::instance(); }

  std::vector<core::Json> vendorLines() {
    // The flush finishes on the loop, so the loop has to run before the file is read; get()
    // rethrows a failed flush. The file is read from the start on each call, so a second call
    // returns the earlier lines too.
    auto f = platform::VendorCallLog::flush();
    loop.runUntilIdle();
    f.get();
    std::vector<core::Json> out;
    std::ifstream in(dataDir() / "vendor-calls" / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(core::Json::parse(line));
    return out;
  }

  std::unique_ptr<FakeHostChannel> host;
  const core::TimeZone* savedZone_ = nullptr;
};

TEST_F(AnalyticsServiceTest, EventsBeforeInitializeKeepTheNewest64AndTheirStamps) {
  // The embedded default client: every call a JSON line in the vendor call log, nothing sent.
  platform::Vendors::setAnalytics(nullptr);
  // 65 events for 64 places, one second apart: event n carries second n, and event 0 is the one
  // pushed out. Index i below therefore holds n = i + 1, from 00:00:01 to 00:01:04.
  for (int i = 0; i < 65; ++i) {
    await(service().trackWithMap(AnalyticsEvent::prayerCompleted, {{"n", i}}));
    loop.advance(core::Duration::seconds(1));
  }
  EXPECT_EQ(service().pendingEventCount(), 64u);
  loop.advance(core::Duration::hours(1));
  await(service().initialize(true));
  ASSERT_TRUE(service().isInitialized());

  std::vector<core::Json> captures;
  for (auto& line : vendorLines()) {
    if (line["call"] == "capture") captures.push_back(line["args"]);
  }
  ASSERT_EQ(captures.size(), 64u);
  for (int i = 0; i < 64; ++i) {
    const auto& props = captures[i]["properties"];
    EXPECT_EQ(captures[i]["event"], "prayer_completed");
    EXPECT_EQ(props["n"], i + 1);  // the first one was dropped
    // The stamp of the moment it was tracked, not of the flush an hour later.
    EXPECT_EQ(props["event_occurred_at"], core::DateTime::utc(2026, 1, 1, 0, 0, i + 1).toIso8601String());
    EXPECT_EQ(props["device_utc_offset_minutes"], 0);
  }
  EXPECT_EQ(service().pendingEventCount(), 0u);
  // The key and the host never reach the log.
  for (auto& line : vendorLines()) {
    if (line["call"] == "setup") {
      EXPECT_EQ(line["args"]["apiKey"], "set");
      EXPECT_EQ(line["args"]["host"], "set");
    }
  }
}

TEST_F(AnalyticsServiceTest, WithoutAKeySetUpFailsAndNothingIsSent) {
  unsetenv("ZANDREL_POSTHOG_API_KEY");
  platform::Settings::reload();
  await(service().track(AnalyticsEvent::habitsScreenViewed));
  await(service().initialize(true));
  EXPECT_FALSE(service().isInitialized());
  EXPECT_FALSE(service().sessionReplayActive());
  EXPECT_TRUE(logged(LogLevel::error, "Failed to initialize analytics: PostHog credentials not set; call initialize() first"))
      << ::testing::PrintToString(loggedLines());
  EXPECT_TRUE(analytics->calls().empty());  // not even a set-up reached the client

  // Events keep queuing for the rest of the process, the newest 64.
  for (int i = 0; i < 70; ++i) await(service().track(AnalyticsEvent::habitsScreenViewed));
  EXPECT_EQ(service().pendingEventCount(), 64u);
  // False, because confirmed means sent or needing no send; waiting in a queue that this process
  // may not empty is neither.
  EXPECT_FALSE(await(service().trackWithMapConfirmed(AnalyticsEvent::habitsScreenViewed, core::Json::object())));
  await(service().initialize(true));  // nothing retries: the key is read again, still empty
  EXPECT_FALSE(service().isInitialized());
  EXPECT_TRUE(capturedNames().empty());
}

TEST_F(AnalyticsServiceTest, AClientFailureDuringInitializeLeavesTheServiceQueuing) {
  // The client's set-up succeeds and the step after it fails, so this covers a client that is half
  // started; the service must not count itself as initialized.
  analytics->failCalls({"enable"});
  await(service().track(AnalyticsEvent::habitsScreenViewed));
  await(service().initialize(true));
  EXPECT_FALSE(service().isInitialized());
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to initialize analytics: injected enable failure"));
  await(service().track(AnalyticsEvent::habitsScreenViewed));
  EXPECT_EQ(service().pendingEventCount(), 2u);
  EXPECT_TRUE(capturedNames().empty());
}

TEST_F(AnalyticsServiceTest, ADisabledConsentSendsNothingAndSaysSoOnTheChannel) {
  await(prefs->setString("deviceID", "device-1"));
  await(service().track(AnalyticsEvent::habitsScreenViewed));
  await(service().updateIdentifyProperties({{"la_nudge_opted_in", true}}));
  await(service().registerSuperProperties({{"app_language", "en"}}));
  // The event, the person property and the super property held above are all dropped here: the
  // call list below has no capture, identify or register.
  await(service().initialize(false));
  await(service().sendAnalyticsState());
  ASSERT_TRUE(service().isInitialized());
  EXPECT_FALSE(service().isEnabled());

  await(service().track(AnalyticsEvent::habitsScreenViewed));
  EXPECT_FALSE(await(service().trackWithMapConfirmed(AnalyticsEvent::screenshotTaken, core::Json::object())));
  await(service().flush());
  // Even with consent off the client is set up, opted out from the start, and then told to
  // disable; flush() adds no call.
  EXPECT_EQ(analytics->callNames(), (std::vector<std::string>{"setup", "disable"}));
  EXPECT_EQ(analytics->callsNamed("setup")[0].args["optOut"], true);
  EXPECT_EQ(service().pendingEventCount(), 0u);

  // The one call comes from sendAnalyticsState(); initialize() reports nothing by itself. The
  // device id is stored but left out while analytics are off.
  ASSERT_EQ(host->calls().size(), 1u);
  EXPECT_EQ(host->calls()[0].method, "analyticsInitialized");
  EXPECT_EQ(host->calls()[0].arguments, (core::Json{{"environment", "production"}, {"analyticsEnabled", false}}));
}

TEST_F(AnalyticsServiceTest, EnableAndDisableAfterStartUp) {
  await(prefs->setString("deviceID", "device-1"));
  await(service().enable());  // before initialize: only the error
  EXPECT_TRUE(logged(LogLevel::error, "Analytics not initialized. Call initialize() first."));
  EXPECT_TRUE(host->calls().empty());
  EXPECT_TRUE(crash->calls().empty());

  await(service().initialize(true));
  await(service().disable());
  EXPECT_FALSE(service().isEnabled());
  EXPECT_EQ(host->calls().back().arguments, (core::Json{{"environment", "production"}, {"analyticsEnabled", false}}));
  await(service().track(AnalyticsEvent::habitsScreenViewed));
  EXPECT_TRUE(capturedNames().empty());

  analytics->clearCalls();
  await(service().enable());
  EXPECT_TRUE(service().isEnabled());
  auto names = analytics->callNames();
  // At least two, as further calls such as identify may follow; the order of the first two
  // matters, since a closed client needs its set-up before it can be enabled.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "setup");  // closed by disable, set up again
  EXPECT_EQ(names[1], "enable");
  EXPECT_EQ(host->calls().back().arguments,
            (core::Json{{"environment", "production"}, {"analyticsEnabled", true}, {"deviceId", "device-1"}}));
  // Crash reporting followed: started (it has no DSN here, so the start failed and was logged).
  EXPECT_FALSE(crash->callsNamed("start").empty());
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to enable crash reporting:"));
  await(service().track(AnalyticsEvent::habitsScreenViewed));
  EXPECT_EQ(capturedNames(), (std::vector<std::string>{"habits_screen_viewed"}));
}

TEST_F(AnalyticsServiceTest, SessionReplayIsDecidedAtEachSetUp) {
  // The other two replay preferences are absent, which reads as onboarding not complete and no
  // launch used; so this flag alone turns replay on.
  await(prefs->setBool(SessionReplayManager::kIsNewInstallKey, true));
  await(service().initialize(true));
  EXPECT_TRUE(service().sessionReplayActive());
  auto setup = analytics->callsNamed("setup").back().args;
  EXPECT_EQ(setup["sessionReplay"], true);
  EXPECT_EQ(setup["maskAllTexts"], false);
  EXPECT_EQ(setup["throttleDelayMs"], 500);
  EXPECT_EQ(prefs->getInt(SessionReplayManager::kLaunchCountKey), 1);

  await(service().disable());
  await(service().enable());
  // The decision is taken again with each set-up, and the count goes from 1 to 2 within one
  // process.
  EXPECT_EQ(prefs->getInt(SessionReplayManager::kLaunchCountKey), 2);  // one more replay launch
}

TEST_F(AnalyticsServiceTest, StampsFilterAndOncePerSession) {
  // Kolkata is UTC+5:30, so 5 * 60 + 30 = 330 minutes, while the stamp itself stays in UTC.
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Kolkata"));
  await(service().initialize(true));
  await(service().trackWithMap(AnalyticsEvent::prayerCompleted, {{"event_occurred_at", "caller's"}, {"prayer", "fajr"}}));
  auto props = capturedProperties("prayer_completed").at(0);
  EXPECT_EQ(props, (core::Json{{"event_occurred_at", "2026-01-01T00:00:00.000Z"},
                               {"prayer", "fajr"},
                               {"device_utc_offset_minutes", 330}}));
  // St. John's is UTC-3:30 in January, so -210; the zone is read for each event, not once at the
  // start.
  core::TimeZone::setDevice(core::TimeZone::get("America/St_Johns"));
  // 1234 microseconds show as .001234; a whole millisecond value, as above, has three digits.
  loop.advance(core::Duration::microseconds(1234));
  await(service().track(AnalyticsEvent::badgeShared));
  props = capturedProperties("badge_shared").at(0);
  EXPECT_EQ(props["device_utc_offset_minutes"], -210);
  EXPECT_EQ(props["event_occurred_at"], "2026-01-01T00:00:00.001234Z");

  // The once-per-session event: sent once, and a confirmed call is true both times.
  EXPECT_TRUE(await(service().trackWithMapConfirmed(AnalyticsEvent::prayerScreenViewed, core::Json::object())));
  // True means the event needs no further try, not that it was just sent: this second call returns
  // true for an event that went out before.
  EXPECT_TRUE(await(service().trackWithMapConfirmed(AnalyticsEvent::prayerScreenViewed, core::Json::object())));
  await(service().track(AnalyticsEvent::prayerScreenViewed));
  EXPECT_EQ(capturedProperties("prayer_screen_viewed").size(), 1u);
  EXPECT_TRUE(logged(LogLevel::debug, "Session-scoped event already tracked: prayer_screen_viewed"));

  // Dropped by the filter: handled, not sent.
  EXPECT_TRUE(await(service().trackWithMapConfirmed(AnalyticsEvent::navigationTap, core::Json::object())));
  EXPECT_TRUE(capturedProperties("navigation_tap").empty());
  EXPECT_TRUE(logged(LogLevel::debug, "Event filtered out: navigation_tap"));

  // A failed capture is false, and leaves a once-per-session event free to go again.
  service().updateConfig(AnalyticsConfig(1.0, {}, {}, {"badge_shared"}));
  // The new configuration replaces the old one as a whole. badge_shared, already sent above, falls
  // under the once-per-session rule for the first time, and its earlier send does not count
  // against it.
  EXPECT_TRUE(logged(LogLevel::debug, "Analytics config updated: dropped=0, sampled=0, oncePerSession=1"));
  analytics->failCalls({"capture"});
  EXPECT_FALSE(await(service().trackWithMapConfirmed(AnalyticsEvent::badgeShared, core::Json::object())));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Failed to track event badge_shared: injected capture failure"));
  analytics->failCalls({});
  EXPECT_TRUE(await(service().trackWithMapConfirmed(AnalyticsEvent::badgeShared, core::Json::object())));
  EXPECT_EQ(capturedProperties("badge_shared").size(), 3u);  // the first, the failed one, the retry
}

TEST_F(AnalyticsServiceTest, AFilterThatCannotAnswerCountsAsTrack) {
  await(service().initialize(true));
  // Taken away after the start, so that the filter's read is what meets the missing store. Sending
  // is chosen over losing the event.
  platform::SharedPrefs::reset();  // the filter's device-id read fails
  await(service().track(AnalyticsEvent::badgeShared));
  EXPECT_EQ(capturedNames(), (std::vector<std::string>{"badge_shared"}));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Error checking filters, defaulting to track: SharedPrefs not initialized"));
}

TEST_F(AnalyticsServiceTest, EventsTrackedDuringTheFlushGoStraightOut) {
  await(service().track(AnalyticsEvent::badgeShared));
  await(service().track(AnalyticsEvent::badgeUnlocked));
  // Not awaited, so the next event is tracked while the start is still under way; the loop is then
  // run until both are done.
  auto starting = service().initialize(true);
  // While initialize waits for the client, a new event is still queued, behind the others.
  auto during = service().track(AnalyticsEvent::celebrationShown);
  loop.runUntilIdle();
  ASSERT_TRUE(starting.isDone() && during.isDone());
  EXPECT_EQ(capturedNames(), (std::vector<std::string>{"badge_shared", "badge_unlocked", "celebration_shown"}));
  EXPECT_TRUE(logged(LogLevel::debug, "Analytics initialized: enabled=true"));
  await(service().initialize(true));
  EXPECT_TRUE(logged(LogLevel::debug, "Analytics already initialized"));
}

TEST_F(AnalyticsServiceTest, ShareTappedAndFlush) {
  await(service().initialize(true));
  // The content type comes first and the source second. No platform given is reported as general.
  await(service().trackShareTapped("widget", "settings", "row", std::nullopt));
  EXPECT_EQ(capturedProperties("share_tapped").at(0),
            (core::Json{{"source", "settings"},
                        {"content_type", "widget"},
                        {"platform", "general"},
                        {"entry_point", "row"},
                        {"device_utc_offset_minutes", 0},
                        {"event_occurred_at", "2026-01-01T00:00:00.000Z"}}));
  await(service().flush());
  EXPECT_EQ(analytics->callNames().back(), "flush");
  EXPECT_TRUE(logged(LogLevel::debug, "Analytics events flushed"));
}

TEST_F(AnalyticsServiceTest, TheHostsCallsOnTheChannel) {
  await(prefs->setString("deviceID", "device-9"));
  // Installed before initialize(), so the host can ask for the state while the service is not
  // started yet.
  service().installHostHandler(true);
  auto& registry = platform::ChannelRegistry::instance();
  auto data = await(registry.invokeOnApp(AnalyticsService::kChannel, "getAnalyticsData"));
  EXPECT_EQ(data, (core::Json{{"environment", "production"}, {"analyticsEnabled", true}, {"deviceId", "device-9"}}));
  // The answer follows the preference on each call, not a value kept at installation; with
  // analytics off the device id is left out.
  await(prefs->setBool("isAnalyticsEnabled", false));
  data = await(registry.invokeOnApp(AnalyticsService::kChannel, "getAnalyticsData"));
  EXPECT_EQ(data, (core::Json{{"environment", "production"}, {"analyticsEnabled", false}}));

  await(service().initialize(true));
  await(registry.invokeOnApp(AnalyticsService::kChannel, "trackEvent", {{"eventName", "watch_paired"}}));
  await(registry.invokeOnApp(AnalyticsService::kChannel, "trackEvent", {{"eventName", "watch_downloaded"}}));
  // A valid event name, and still ignored: from the host just the two watch events here get
  // through.
  await(registry.invokeOnApp(AnalyticsService::kChannel, "trackEvent", {{"eventName", "prayer_completed"}}));
  EXPECT_EQ(capturedNames(), (std::vector<std::string>{"watch_paired", "watch_downloaded"}));

  analytics->clearCalls();
  await(registry.invokeOnApp(AnalyticsService::kChannel, "updateIdentify", {{"orvessa_enabled", true}}));
  ASSERT_EQ(analytics->callsNamed("identify").size(), 1u);
  EXPECT_EQ(analytics->callsNamed("identify")[0].args["userProperties"], (core::Json{{"orvessa_enabled", true}}));

  auto unknown = registry.invokeOnApp(AnalyticsService::kChannel, "noSuchMethod");
  loop.runUntilIdle();
  EXPECT_THROW(unknown.get(), platform::MissingPluginException);
}

TEST_F(AnalyticsServiceTest, ConsentAtStartUp) {
  // With no stored choice the answer is the opposite of the argument; a stored choice wins, so
  // true in the preferences turns the false for the same argument into true.
  EXPECT_TRUE(AnalyticsService::consentAtStartup(false));
  EXPECT_FALSE(AnalyticsService::consentAtStartup(true));
  await(prefs->setBool("isAnalyticsEnabled", true));
  EXPECT_TRUE(AnalyticsService::consentAtStartup(true));
}

}  // namespace
}  // namespace tessarin
