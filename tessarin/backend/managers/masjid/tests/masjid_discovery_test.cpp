/*
 * Drives the discovery service through the two hooks it is given, one counting routes to the
 * prayers tab and one collecting analytics events. Most tests put a pending tap or pending events
 * into the preferences, report the app as active and check what was routed or sent and that the
 * stored key is gone. The last one calls the preview directly with a callback that plays the
 * user's answer. The service is a singleton, so the fixture's teardown resets it between tests.
 */
#include "tessarin/backend/managers/masjid/masjid_discovery_service.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "tessarin/backend/managers/masjid/tests/masjid_fixture.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using core::Json;

class MasjidDiscoveryTest : public testing::MasjidTest {
 protected:
  void SetUp() override {
    MasjidTest::SetUp();
    // A position is stored before the manager starts, so the manager has one from the beginning.
    place();
    start();
    MasjidDiscoveryService::Hooks hooks;
    hooks.openPrayersTab = [this](std::function<void(ui::BuildContext&)>) { ++routed; };
    hooks.track = [this](std::string e, Json p) { events.emplace_back(std::move(e), std::move(p)); };
    MasjidDiscoveryService::instance().setHooks(std::move(hooks));
  }
  // Builds the stored form of a tap: the mosque, plus a UTC `sentAt` unless none is given.
  std::string tap(std::optional<DateTime> sentAt, const std::string& id = "lon-al-furqan") {
    Json t = {{"masjid", mosque(id).toJson()}};
    if (sentAt) t["sentAt"] = sentAt->toUtc().toIso8601String();
    return t.dump();
  }

  int routed = 0;
  std::vector<std::pair<std::string, Json>> events;
};

TEST_F(MasjidDiscoveryTest, ATapIsFreshForTwelveHours) {
  DateTime now = DateTime::now();
  // The limit is inclusive: exactly twelve hours is accepted and one second more is refused.
  EXPECT_FALSE(MasjidDiscoveryService::parseTapPayload(tap(now - Duration::hours(12) - Duration::seconds(1)), now));
  EXPECT_TRUE(MasjidDiscoveryService::parseTapPayload(tap(now - Duration::hours(12)), now));
  // A time in the future is not stale, even thirty hours ahead.
  EXPECT_TRUE(MasjidDiscoveryService::parseTapPayload(tap(now + Duration::hours(30)), now));
  EXPECT_TRUE(MasjidDiscoveryService::parseTapPayload(tap(std::nullopt), now));
  // A `sentAt` that is not a date counts like a missing one, and the tap is accepted.
  EXPECT_TRUE(MasjidDiscoveryService::parseTapPayload(R"({"sentAt":"soon","masjid":{"id":"a","name":"A","lat":1,"lng":2}})", now));
  // An id alone does not make a mosque, and below, JSON that is not an object is refused too.
  EXPECT_FALSE(MasjidDiscoveryService::parseTapPayload(R"({"masjid":{"id":"a"}})", now));
  EXPECT_FALSE(MasjidDiscoveryService::parseTapPayload("[]", now));

  (void)prefs->setString(MasjidDiscoveryService::kPendingTapKey, tap(now - Duration::hours(11)));
  await(MasjidDiscoveryService::instance().handleAppActive());
  EXPECT_EQ(routed, 1);
  EXPECT_FALSE(prefs->containsKey(MasjidDiscoveryService::kPendingTapKey));
  // The first call removed the key, so the second finds nothing to route.
  await(MasjidDiscoveryService::instance().handleAppActive());
  EXPECT_EQ(routed, 1);  // routed once
}

TEST_F(MasjidDiscoveryTest, ATapBeforeOnboardingIsGone) {
  (void)prefs->setBool("onboardingComplete", false);
  (void)prefs->setString(MasjidDiscoveryService::kPendingTapKey, tap(std::nullopt));
  // The tap is used up here although it is not routed; finishing onboarding afterwards does not
  // bring it back.
  await(MasjidDiscoveryService::instance().handleAppActive());
  (void)prefs->setBool("onboardingComplete", true);
  await(MasjidDiscoveryService::instance().handleAppActive());
  EXPECT_EQ(routed, 0);
  EXPECT_FALSE(prefs->containsKey(MasjidDiscoveryService::kPendingTapKey));
}

TEST_F(MasjidDiscoveryTest, PendingEventsBecomeAnalyticsOnce) {
  (void)prefs->setString(MasjidDiscoveryService::kPendingEventsKey,
                         R"([{"event":"sent","masjid_id":"m1","masjid_name":"M","at":"2025-03-07T10:00:00Z"},)"
                         R"({"event":"tapped","masjid_id":7},{"event":"opened","masjid_id":"m1"},3])");
  await(MasjidDiscoveryService::instance().handleAppActive());
  // Four entries give two events: "opened" is not a known kind and 3 is not an object.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].first, "masjid_discovery_notification_sent");
  EXPECT_EQ(events[0].second, (Json{{"masjid_id", "m1"}, {"masjid_name", "M"}, {"at", "2025-03-07T10:00:00Z"}}));
  EXPECT_EQ(events[1].first, "masjid_discovery_notification_tapped");
  // The numeric id 7 arrives as the text "7", and the missing name and time become empty strings.
  EXPECT_EQ(events[1].second, (Json{{"masjid_id", "7"}, {"masjid_name", ""}, {"at", ""}}));
  EXPECT_FALSE(prefs->containsKey(MasjidDiscoveryService::kPendingEventsKey));
  (void)prefs->setString(MasjidDiscoveryService::kPendingEventsKey, "not json");
  await(MasjidDiscoveryService::instance().handleAppActive());
  EXPECT_EQ(events.size(), 2u);
  // A list that cannot be parsed is removed as well, so it is not read again at the next
  // activation.
  EXPECT_FALSE(prefs->containsKey(MasjidDiscoveryService::kPendingEventsKey));
}

TEST_F(MasjidDiscoveryTest, TheHostsCallRunsItAgain) {
  await(MasjidDiscoveryService::instance().handleAppActive());
  (void)prefs->setString(MasjidDiscoveryService::kPendingTapKey, tap(std::nullopt));
  // The tap was stored after the app became active, so only this message from the host can cause
  // the routing.
  auto answer = platform::ChannelRegistry::instance().invokeOnApp(MasjidDiscoveryService::kChannel, "pendingTapReady");
  loop.runUntilIdle();
  EXPECT_TRUE(answer.isDone());
  EXPECT_EQ(routed, 1);
}

TEST_F(MasjidDiscoveryTest, AddingFromThePreviewSavesAndSelects) {
  MasjidSummary m = mosque("lon-al-furqan");
  std::optional<int64_t> shownWith;
  // The callback stands for the preview page: it receives the access epoch and answers whether the
  // user chose to add the mosque.
  await(MasjidDiscoveryService::instance().previewAndMaybeAdd(*manager, m, [&](int64_t e) {
    shownWith = e;
    return runtime::Future<bool>::value(true);
  }));
  EXPECT_EQ(shownWith, epoch());
  EXPECT_EQ(manager->activeMasjid()->id, "lon-al-furqan");
  // Adding and then selecting are two separate events, in that order.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].first, "masjid_added");
  EXPECT_EQ(events[0].second["entry_point"], "discovery_notification");
  EXPECT_EQ(events[0].second["saved_count"], 1);
  EXPECT_EQ(events[1].first, "masjid_source_selected");
  EXPECT_EQ(events[1].second["source"], "masjid");
  // Cancelled, or access gone: nothing.
  manager->removeMasjid(m.id, epoch());
  await(MasjidDiscoveryService::instance().previewAndMaybeAdd(*manager, m, [](int64_t) { return runtime::Future<bool>::value(false); }));
  EXPECT_FALSE(manager->isSaved(m.id));
  await(access->setEnabledByUser(false));
  bool shown = false;
  // With access off the callback must not run at all, which is why it records its own call.
  await(MasjidDiscoveryService::instance().previewAndMaybeAdd(*manager, m, [&](int64_t) {
    shown = true;
    return runtime::Future<bool>::value(true);
  }));
  EXPECT_FALSE(shown);
  EXPECT_TRUE(logged(LogLevel::info, "[MASJID_DISCOVERY] preview skipped: access inactive"));
}

}  // namespace
}  // namespace tessarin
