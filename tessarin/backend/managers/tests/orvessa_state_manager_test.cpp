/*
 * Drives OrvessaStateManager against a fake host channel and checks the host calls it makes, the
 * fields it mirrors, the preferences it stores and the lines it logs. A test first sets the host's
 * answers, then calls make(), which builds the manager, lets its first refresh finish and forgets
 * the calls that refresh made, so later call lists hold just what the test itself caused. Time is
 * the fixture loop's, moved by hand, which lets timeouts and delays be checked to the millisecond.
 * The reconcile tests add a prayer window that can change while a reconcile is running.
 */
#include "tessarin/backend/managers/orvessa_state_manager.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "runtime/future_utils.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

// The manager is not built in SetUp, because its construction refresh already reads the host:
// answers meant for the initial fields have to be set before make().
class OrvessaStateManagerTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    ScreenTimeService::resetForTesting();
    host = std::make_unique<FakeHostChannel>(ScreenTimeService::kChannel);
    // The commands succeed with a null result by default; a test that needs a refusal overrides
    // one with host->fail after make().
    for (const char* m : {"startBlocking", "stopBlocking", "clearBypass", "schedulePrayerActivities",
                          "syncPrayerCompletion", "setFeatureEnabled", "stopAllSchedules"}) {
      host->answer(m, nullptr);
    }
    setHost(true, true, true, 2, false, false);
  }
  // The manager goes before the host channel it calls, and both before the base fixture is torn
  // down.
  void TearDown() override {
    manager.reset();
    host.reset();
    ScreenTimeService::resetForTesting();
    TelemetryTest::TearDown();
  }

  // Changes just what the host will answer next. A manager already built keeps its old fields
  // until something makes it ask again.
  void setHost(bool authorized, bool enabled, bool selected, int64_t count, bool blocking, bool bypass) {
    host->answer("isAuthorized", authorized);
    host->answer("isFeatureEnabled", enabled);
    host->answer("hasSelectedApps", selected);
    host->answer("getSelectedAppsCount", count);
    host->answer("isBlocking", blocking);
    host->answer("isBypassActive", bypass);
  }

  // The returned reference is to the fixture's manager, so it ends with the next make() or
  // TearDown. Running the loop until idle completes the construction refresh; the host check is
  // for the test that has dropped its channel.
  OrvessaStateManager& make(bool refresh = true) {
    OrvessaStateManagerDependencies deps;
    deps.reloadStore = [this]() -> runtime::Future<void> {
      ++reloads;
      return runtime::Future<void>::done();
    };
    deps.refreshOnConstruction = refresh;
    manager = std::make_unique<OrvessaStateManager>(std::move(deps));
    loop.runUntilIdle();
    if (host) host->clearCalls();
    return *manager;
  }

  // Each entry is the method name followed directly by its arguments as JSON, so a call without
  // arguments reads "stopBlockingnull".
  std::vector<std::string> shieldCalls() {
    std::vector<std::string> out;
    for (const auto& c : host->calls()) {
      if (c.method == "startBlocking" || c.method == "stopBlocking") out.push_back(c.method + c.arguments.dump());
    }
    return out;
  }
  bool debugLogged(const std::string& line) { return logged(LogLevel::debug, line); }

  std::unique_ptr<FakeHostChannel> host;
  std::unique_ptr<OrvessaStateManager> manager;
  int reloads = 0;
};

TEST_F(OrvessaStateManagerTest, FirstRefreshThroughHostErrorsStillLoads) {
  // Every state query fails here, yet the refresh counts as loaded: the fields read false and 0,
  // and the snapshot is written as false.
  for (const char* m : {"isAuthorized", "isFeatureEnabled", "hasSelectedApps", "getSelectedAppsCount", "isBlocking",
                        "isBypassActive"}) {
    host->fail(m, "e", std::string("no"));
  }
  auto& m = make();
  EXPECT_FALSE(m.loading());
  EXPECT_TRUE(m.loadedOnce());
  EXPECT_FALSE(m.enabled());
  EXPECT_EQ(m.appCount(), 0);
  EXPECT_EQ(platform::SharedPrefs::instance().getBool(OrvessaStateManager::kSnapshotKey), false);
}

TEST_F(OrvessaStateManagerTest, ARefreshWithoutAHostKeepsTheDefaults) {
  // Dropped before make(), so the construction refresh has no channel at all. Unlike single failed
  // queries, this leaves loadedOnce false and stores no snapshot.
  host.reset();
  auto& m = make();
  EXPECT_FALSE(m.loading());
  EXPECT_FALSE(m.loadedOnce());
  EXPECT_FALSE(platform::SharedPrefs::instance().containsKey(OrvessaStateManager::kSnapshotKey));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "[OrvessaStateManager] Failed to refresh state: "));
}

TEST_F(OrvessaStateManagerTest, RefreshMirrorsTheHost) {
  setHost(true, true, true, 4, true, true);
  auto& m = make();
  EXPECT_TRUE(m.isConfigured());
  EXPECT_TRUE(m.blocking());
  EXPECT_TRUE(m.bypassActive());
  EXPECT_EQ(m.appCount(), 4);
  EXPECT_EQ(platform::SharedPrefs::instance().getBool(OrvessaStateManager::kSnapshotKey), true);
  // Off: blocking is not asked.
  setHost(true, false, true, 4, true, false);
  // The host would still answer true for isBlocking, so the false below comes from the feature
  // being off.
  EXPECT_TRUE(await(m.refreshState()));
  EXPECT_FALSE(m.blocking());
  for (const auto& c : host->calls()) EXPECT_NE(c.method, "isBlocking");
}

TEST_F(OrvessaStateManagerTest, OneFollowUpPerWidgetWrite) {
  auto& m = make();
  runtime::Completer<void> quick;
  // Both follow-ups wait on the same write, and one scheduling call serves the two.
  auto a = m.scheduleAfterWidgetWrite(quick.future());
  auto b = m.scheduleAfterWidgetWrite(quick.future());
  quick.complete();
  await(a);
  await(b);
  EXPECT_EQ(host->methods(), std::vector<std::string>{"schedulePrayerActivities"});

  // A write that ends at 5 s: scheduled at 3 s and again at 5 s.
  host->clearCalls();
  runtime::Completer<void> slow;
  auto f = m.scheduleAfterWidgetWrite(slow.future());
  // 2999 ms makes no call, and one more millisecond reaches the 3 s mark. Another 2 s brings the
  // clock to 5 s, where the write completes and the second call follows.
  loop.advance(core::Duration::milliseconds(2999));
  EXPECT_TRUE(host->calls().empty());
  loop.advance(core::Duration::milliseconds(1));
  EXPECT_EQ(host->methods().size(), 1u);
  loop.advance(core::Duration::seconds(2));
  slow.complete();
  loop.runUntilIdle();
  EXPECT_EQ(host->methods().size(), 2u);
  EXPECT_TRUE(f.isDone());
}

TEST_F(OrvessaStateManagerTest, AFailedWriteReachesTheFollowUpAfterScheduling) {
  auto& m = make();
  runtime::Completer<void> write;
  auto f = m.scheduleAfterWidgetWrite(write.future());
  // The write's error does not stop the scheduling; it is kept and thrown from the follow-up's own
  // future.
  write.completeError(std::make_exception_ptr(std::runtime_error("disk full")));
  loop.runUntilIdle();
  EXPECT_EQ(host->methods(), std::vector<std::string>{"schedulePrayerActivities"});
  EXPECT_THROW(f.get(), std::runtime_error);
}

TEST_F(OrvessaStateManagerTest, MenstruationGuardsSchedulingButNotSwitchingOn) {
  auto& m = make();
  // With this flag set, a direct scheduling request never reaches the host, while setEnabled(true)
  // still schedules right after switching the feature on.
  await(platform::SharedPrefs::instance().setBool("isMenstruating", true));
  await(m.schedulePrayerActivities());
  EXPECT_TRUE(host->calls().empty());
  EXPECT_TRUE(await(m.setEnabled(true)));
  EXPECT_EQ(host->methods(), (std::vector<std::string>{"setFeatureEnabled", "schedulePrayerActivities"}));
}

TEST_F(OrvessaStateManagerTest, ARefusedSwitchChangesNothing) {
  setHost(true, false, true, 1, false, false);
  auto& m = make();
  // Set after make(), so just the switch fails. The refusal comes back as false, not as an
  // exception.
  host->fail("setFeatureEnabled", "e", std::string("no"));
  EXPECT_FALSE(await(m.setEnabled(true)));
  EXPECT_FALSE(m.enabled());
}

TEST_F(OrvessaStateManagerTest, CompletionSyncEndsABypassOnlyForALoggedPrayer) {
  setHost(true, true, true, 1, true, true);
  auto& m = make();
  // The host now disagrees with the manager's blocking field, which shows that the sync asks
  // again.
  host->answer("isBlocking", false);
  await(m.syncPrayerCompletion("Asr", 0, core::DateTime::local(2025, 3, 7)));
  EXPECT_TRUE(m.bypassActive());
  EXPECT_EQ(host->methods(), (std::vector<std::string>{"syncPrayerCompletion", "isBlocking"}));
  host->clearCalls();
  // Status 0 left the bypass in place; status 2 clears it, between the sync and the fresh
  // isBlocking query.
  await(m.syncPrayerCompletion("Asr", 2, core::DateTime::local(2025, 3, 7)));
  EXPECT_FALSE(m.bypassActive());
  EXPECT_FALSE(m.blocking());
  EXPECT_EQ(host->methods(), (std::vector<std::string>{"syncPrayerCompletion", "clearBypass", "isBlocking"}));
}

TEST_F(OrvessaStateManagerTest, FieldsChangeOnlyWhenTheHostTookTheCall) {
  setHost(true, true, true, 1, true, true);
  auto& m = make();
  host->fail("stopBlocking", "e", std::string("no"));
  host->fail("clearBypass", "e", std::string("no"));
  // A failed command is absorbed, so the await does not throw, and the field keeps its last
  // confirmed value.
  await(m.stopBlocking());
  await(m.clearBypass());
  EXPECT_TRUE(m.blocking());
  EXPECT_TRUE(m.bypassActive());
  host->answer("stopBlocking", nullptr);
  await(m.stopBlocking());
  EXPECT_FALSE(m.blocking());
}

TEST_F(OrvessaStateManagerTest, StartsBlockingOnlyAnUnmarkedWindow) {
  auto& m = make();
  auto day = core::DateTime::local(2025, 3, 7);
  // The tracker key has no zero padding: 7 March 2025 gives "habit,2025,3,7,Asr". Maghrib has no
  // entry, so it counts as incomplete.
  await(platform::SharedPrefs::instance().setInt("habit,2025,3,7,Asr", 2));
  await(m.startBlockingIfCurrentPrayerIncomplete("Asr", day));
  EXPECT_TRUE(shieldCalls().empty());
  await(m.startBlockingIfCurrentPrayerIncomplete("Maghrib", day));
  EXPECT_EQ(shieldCalls(), std::vector<std::string>{R"(startBlocking{"prayerName":"Maghrib"})"});
  EXPECT_TRUE(m.blocking());
  EXPECT_TRUE(debugLogged("[OrvessaStateManager] Starting blocking for incomplete Maghrib"));
}

// Reconciles: the window the root view computed, the tracker, and the window afterwards.
class ReconcileTest : public OrvessaStateManagerTest {
 protected:
  // Sets `current` to the window passed in, so the window looks unmoved unless a drain reassigns
  // it. Without a drain, one that finishes at once with 0 is used.
  runtime::Future<void> reconcile(EffectivePrayerWindow window, std::function<runtime::Future<int64_t>()> drain = {}) {
    if (!drain) drain = [] { return runtime::Future<int64_t>::value(0); };
    current = window;
    return manager->reconcileShieldState(drain, window.date, window.prayerName, [this] { return current; });
  }
  // Read at the moment the manager asks, not when the reconcile starts.
  EffectivePrayerWindow current;
};

TEST_F(ReconcileTest, AppliesAMissedShieldForYesterdaysIshaAfterMidnight) {
  make();
  // 01:00 on 8 March: the window is the 7th's Isha.
  auto window = EffectivePrayerWindow::compute(mirvex::Prayer::isha, core::DateTime::local(2025, 3, 8, 1),
                                               core::DateTime::local(2025, 3, 8, 5, 30),
                                               core::DateTime::local(2025, 3, 8, 19, 40));
  ASSERT_EQ(window.prayerName, "Isha");
  ASSERT_EQ(window.date, core::DateTime::local(2025, 3, 7));
  // A lookup by calendar date would find this mark and skip the shield; the lookup must use the
  // window's date, the 7th.
  await(platform::SharedPrefs::instance().setInt("habit,2025,3,8,Isha", 1));  // the wrong day
  await(reconcile(window));
  EXPECT_EQ(shieldCalls(), std::vector<std::string>{R"(startBlocking{"prayerName":"Isha"})"});
  // The count includes construction, since make() clears only the host's calls.
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(debugLogged("[OrvessaStateManager] Reconcile: applying missed shield for incomplete Isha"));
}

TEST_F(ReconcileTest, AnExcusedPrayerIsSyncedAndLifted) {
  setHost(true, true, true, 1, true, false);
  make();
  // Status 3 counts as completed: the same value is sent to the host and the shield is lifted.
  await(platform::SharedPrefs::instance().setInt("habit,2025,3,7,Dhuhr", 3));
  await(reconcile({"Dhuhr", core::DateTime::local(2025, 3, 7)}));
  EXPECT_EQ(shieldCalls(), std::vector<std::string>{"stopBlockingnull"});
  bool synced = false;
  for (const auto& c : host->calls()) {
    if (c.method == "syncPrayerCompletion") {
      synced = true;
      EXPECT_EQ(c.arguments["status"], 3);
      EXPECT_EQ(c.arguments["prayerName"], "Dhuhr");
    }
  }
  EXPECT_TRUE(synced);
  EXPECT_TRUE(debugLogged("[OrvessaStateManager] Reconcile: clearing stale shield for completed Dhuhr"));
}

TEST_F(ReconcileTest, AWindowThatMovesDuringTheDrainIsLeftAlone) {
  make();
  auto isha = EffectivePrayerWindow{"Isha", core::DateTime::local(2025, 3, 7)};
  // The drain takes 2 s and moves the window to Fajr before it ends, so the check after it no
  // longer matches Isha, though Isha is unmarked.
  auto drain = [this]() -> runtime::Future<int64_t> {
    co_await runtime::delay(core::Duration::seconds(2));
    current = {"Fajr", core::DateTime::local(2025, 3, 8)};
    co_return 0;
  };
  auto f = reconcile(isha, drain);
  loop.advance(core::Duration::seconds(3));
  ASSERT_TRUE(f.isDone());
  EXPECT_TRUE(shieldCalls().empty());
  EXPECT_TRUE(debugLogged("[OrvessaStateManager] Reconcile: window moved past Isha mid-reconcile, skipping missed shield"));
}

TEST_F(ReconcileTest, ASlowDrainEndsTheReconcile) {
  make();
  runtime::Completer<int64_t> never;
  auto f = reconcile({"Asr", core::DateTime::local(2025, 3, 7)}, [&] { return never.future(); });
  loop.advance(core::Duration::seconds(10));
  ASSERT_TRUE(f.isDone());
  EXPECT_TRUE(shieldCalls().empty());
  EXPECT_TRUE(debugLogged("[OrvessaStateManager] Reconcile: queued logs timed out, skipping"));
  // The flag must drop after a timeout too, or later reconciles would be turned away as the second
  // one is in OneAtATime.
  EXPECT_FALSE(manager->reconciling());
}

TEST_F(ReconcileTest, OneAtATime) {
  make();
  runtime::Completer<int64_t> gate;
  auto first = reconcile({"Asr", core::DateTime::local(2025, 3, 7)}, [&] { return gate.future(); });
  // Lets the first reconcile run up to its blocked drain, so its early host calls can be cleared
  // before the second starts.
  loop.runUntilIdle();
  host->clearCalls();
  await(reconcile({"Asr", core::DateTime::local(2025, 3, 7)}));
  EXPECT_TRUE(host->calls().empty());
  gate.complete(0);
  await(first);
  EXPECT_EQ(shieldCalls(), std::vector<std::string>{R"(startBlocking{"prayerName":"Asr"})"});
}

TEST_F(ReconcileTest, OffLiftsALeftoverShieldAndAnErrorLeavesItAlone) {
  setHost(true, false, true, 1, true, false);
  make();
  await(reconcile({"Asr", core::DateTime::local(2025, 3, 7)}));
  EXPECT_EQ(shieldCalls(), std::vector<std::string>{"stopBlockingnull"});

  host->clearCalls();
  // A failed query is not taken as "off": the reconcile stops after this one call and leaves the
  // shield as it is.
  host->fail("isFeatureEnabled", "e", std::string("no"));
  await(reconcile({"Asr", core::DateTime::local(2025, 3, 7)}));
  EXPECT_EQ(host->methods(), std::vector<std::string>{"isFeatureEnabled"});
  EXPECT_FALSE(manager->reconciling());
}

TEST_F(ReconcileTest, MenstruationLiftsWithoutSyncing) {
  setHost(true, true, true, 1, true, false);
  make();
  // Asr has no mark, so it is this flag that lifts the shield, and no completion is reported for
  // it.
  await(platform::SharedPrefs::instance().setBool("isMenstruating", true));
  await(reconcile({"Asr", core::DateTime::local(2025, 3, 7)}));
  EXPECT_EQ(shieldCalls(), std::vector<std::string>{"stopBlockingnull"});
  for (const auto& c : host->calls()) EXPECT_NE(c.method, "syncPrayerCompletion");
}

}  // namespace
}  // namespace tessarin
