/*
 * Runs ScreenTimeService against a FakeHostChannel on the service's own channel name. A test
 * scripts the host with answer, fail or handle, then checks what the caller gets, what was sent
 * and which error lines were logged. Most of the contract is about keeping failures apart: a host
 * error turns into a default and a log line, while a reply of the wrong type or a missing handler
 * can surface as an exception. Futures expected to throw are driven with loop.runUntilIdle() and
 * read with get(). The service is a shared instance, so the fixture resets it around each test.
 */
#include "tessarin/services/screen_time/screen_time_service.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "platform/channels.h"
#include "platform/testing/fake_host.h"
#include "runtime/future_utils.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

class ScreenTimeServiceTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // The selection test expects request ids 1 and 2, so nothing an earlier test left in the
    // shared instance may carry over.
    ScreenTimeService::resetForTesting();
    host = std::make_unique<FakeHostChannel>(ScreenTimeService::kChannel);
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: the fake host goes first, then the service state, then the
    // base fixture.
    host.reset();
    ScreenTimeService::resetForTesting();
    TelemetryTest::TearDown();
  }
  ScreenTimeService& service() { return ScreenTimeService::instance(); }
  // Keeps only the error level, in log order, so that debug lines do not disturb the tests that
  // compare the exact number of lines.
  std::vector<std::string> errorLines() {
    std::vector<std::string> out;
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.level == LogLevel::error) out.push_back(e.message);
    }
    return out;
  }

  std::unique_ptr<FakeHostChannel> host;
};

// Every default-returning call: its method, the default on a host error and the log's action.
TEST_F(ScreenTimeServiceTest, HostErrorsGiveTheDefaultAndOneLine) {
  // `expected` is JSON so that bool, count, optional text and void results fit in one table.
  // `method` is both the host call made to fail and the label on a failed check; `action` is the
  // text after "Failed to ".
  struct Case {
    const char* method;
    const char* action;
    std::function<runtime::Future<core::Json>(ScreenTimeService&)> call;
    core::Json expected;
  };
  // The future is taken by value so that it lives in the coroutine's frame across the await; the
  // table's lambdas pass a temporary that would otherwise be gone.
  auto b = [](runtime::Future<bool> f) -> runtime::Future<core::Json> { co_return core::Json(co_await f); };
  // A void call has no value to compare, so "done" shows that it completed without throwing.
  auto v = [](runtime::Future<void> f) -> runtime::Future<core::Json> {
    co_await f;
    co_return core::Json("done");
  };
  const Case cases[] = {
      {"isAuthorized", "check authorization", [&](auto& s) { return b(s.isAuthorized()); }, false},
      {"requestAuthorization", "request authorization", [&](auto& s) { return b(s.requestAuthorization()); }, false},
      {"revokeAuthorization", "revoke authorization", [&](auto& s) { return b(s.revokeAuthorization()); }, false},
      {"isFeatureEnabled", "check feature enabled", [&](auto& s) { return b(s.isFeatureEnabled()); }, false},
      {"setFeatureEnabled", "set feature enabled", [&](auto& s) { return b(s.setFeatureEnabled(true)); }, false},
      {"selectAppsToBlock", "select apps", [&](auto& s) { return b(s.selectAppsToBlock()); }, false},
      {"cancelAppSelection", "cancel app selection", [&](auto& s) { return v(s.cancelAppSelection(4)); }, "done"},
      {"hasSelectedApps", "check selected apps", [&](auto& s) { return b(s.hasSelectedApps()); }, false},
      {"getSelectedAppsCount", "get selected apps count",
       [](auto& s) -> runtime::Future<core::Json> { co_return core::Json(co_await s.getSelectedAppsCount()); }, 0},
      {"clearSelectedApps", "clear selected apps", [&](auto& s) { return v(s.clearSelectedApps()); }, "done"},
      {"startBlocking", "start blocking", [&](auto& s) { return v(s.startBlocking("Asr")); }, "done"},
      {"stopBlocking", "stop blocking", [&](auto& s) { return v(s.stopBlocking()); }, "done"},
      {"isBlocking", "check blocking state", [&](auto& s) { return b(s.isBlocking()); }, false},
      {"isBypassActive", "check bypass active", [&](auto& s) { return b(s.isBypassActive()); }, false},
      {"clearBypass", "clear bypass", [&](auto& s) { return v(s.clearBypass()); }, "done"},
      {"schedulePrayerActivities", "schedule prayer activities",
       [&](auto& s) { return b(s.schedulePrayerActivities()); }, false},
      {"stopAllSchedules", "stop all schedules", [&](auto& s) { return v(s.stopAllSchedules()); }, "done"},
      {"setCurrentPrayer", "set current prayer", [&](auto& s) { return v(s.setCurrentPrayer("")); }, "done"},
      {"syncPrayerCompletion", "sync prayer completion",
       [&](auto& s) { return v(s.syncPrayerCompletion("Fajr", 1, core::DateTime::local(2025, 3, 3))); }, "done"},
      {"getShieldActionDebug", "get shield action debug",
       [](auto& s) -> runtime::Future<core::Json> {
         // An empty optional becomes JSON null, which is what the table expects after a host
         // error.
         auto r = co_await s.getShieldActionDebug();
         co_return r ? core::Json(*r) : core::Json(nullptr);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    // The check below compares the whole list with a single line, so lines from the previous case
    // have to go first.
    ZandrelLogger::clearLogs();
    // The log line ends with the host's message, not its code "denied". For isAuthorized it reads
    // "[ScreenTimeService] Failed to check authorization: the host said no".
    host->fail(c.method, "denied", std::string("the host said no"));
    EXPECT_EQ(await(c.call(service())), c.expected) << c.method;
    EXPECT_EQ(errorLines(), std::vector<std::string>{std::string("[ScreenTimeService] Failed to ") + c.action +
                                                     ": the host said no"})
        << c.method;
  }
}

TEST_F(ScreenTimeServiceTest, RepliesReachTheCaller) {
  host->answer("isAuthorized", true);
  host->answer("getSelectedAppsCount", 3);
  host->answer("getShieldActionDebug", "\n[2026-01-01T00:00:00Z] hello");
  // A null reply to a setter still counts as success: the call below gives true, whereas a host
  // error gives false.
  host->answer("setFeatureEnabled", nullptr);
  EXPECT_TRUE(await(service().isAuthorized()));
  EXPECT_EQ(await(service().getSelectedAppsCount()), 3);
  EXPECT_EQ(await(service().getShieldActionDebug()), "\n[2026-01-01T00:00:00Z] hello");
  EXPECT_TRUE(await(service().setFeatureEnabled(false)));
  // Looks at the last call, so setFeatureEnabled has to stay the final one awaited.
  EXPECT_EQ(host->calls().back().arguments, (core::Json{{"enabled", false}}));
}

TEST_F(ScreenTimeServiceTest, WrongRepliesAndMissingHandlersReachTheCaller) {
  // Null is not taken as false, and the text "3" below is not converted to a number; both end in a
  // FormatError.
  host->answer("isAuthorized", nullptr);
  host->answer("getSelectedAppsCount", "3");
  auto a = service().isAuthorized();
  auto n = service().getSelectedAppsCount();
  loop.runUntilIdle();
  EXPECT_THROW(a.get(), core::FormatError);
  EXPECT_THROW(n.get(), core::FormatError);
  // The fake host exists but has no handler for isBlocking, which is a different case from a host
  // that answers with an error.
  auto missing = service().isBlocking();
  loop.runUntilIdle();
  EXPECT_THROW(missing.get(), platform::MissingPluginException);
  // Only errors reported by the host go through the path that logs and gives a default.
  EXPECT_TRUE(errorLines().empty());
}

TEST_F(ScreenTimeServiceTest, StartBlockingWithoutANameSendsNoArguments) {
  host->answer("startBlocking", nullptr);
  await(service().startBlocking());
  await(service().startBlocking("Isha"));
  ASSERT_EQ(host->calls().size(), 2u);
  // Without a name the arguments are null as a whole, not a map with an empty "prayerName".
  EXPECT_TRUE(host->calls()[0].arguments.is_null());
  EXPECT_EQ(host->calls()[1].arguments, (core::Json{{"prayerName", "Isha"}}));
}

TEST_F(ScreenTimeServiceTest, CompletionIsSentAtLocalMidnight) {
  const auto& saved = core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Tokyo"));
  host->answer("syncPrayerCompletion", nullptr);
  // The time 13:20 must drop out in local time. That moment is 04:20 UTC on 3 March, so cutting to
  // midnight in UTC would send a value nine hours too late.
  await(service().syncPrayerCompletion("Dhuhr", 2, core::DateTime::local(2025, 3, 3, 13, 20)));
  ASSERT_EQ(host->calls().size(), 1u);
  const auto& args = host->calls()[0].arguments;
  EXPECT_EQ(args["prayerName"], "Dhuhr");
  EXPECT_EQ(args["status"], 2);
  // 2025-03-03 00:00 in Tokyo is 2025-03-02 15:00 UTC.
  EXPECT_EQ(args["prayerDateEpochMs"], core::DateTime::utc(2025, 3, 2, 15).millisecondsSinceEpoch());
  core::TimeZone::setDevice(saved);
}

TEST_F(ScreenTimeServiceTest, CompletionWithoutAChannelIsLoggedNotThrown) {
  // Destroying the fake leaves the channel without an implementation. Unlike isBlocking, this call
  // then completes normally and logs the reason.
  host.reset();
  await(service().syncPrayerCompletion("Asr", 1, core::DateTime::local(2025, 3, 3)));
  auto lines = errorLines();
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 tests for a prefix; the rest of the line is left open.
  EXPECT_EQ(lines[0].rfind("[ScreenTimeService] Screen Time channel unavailable in this isolate; native path "
                           "handles the sync: No implementation found for method syncPrayerCompletion",
                           0),
            0u);
}

TEST_F(ScreenTimeServiceTest, SelectionRequestsCountAndCancelOnlyWhilePending) {
  std::vector<std::map<std::string, std::string>> presented;
  int ended = 0;
  // The registrar runs when a picker is presented and returns the callback that marks its end, so
  // `presented` and `ended` count the two sides separately.
  service().setPresentationRegistrar([&](const std::map<std::string, std::string>& labels) {
    presented.push_back(labels);
    return [&ended] { ++ended; };
  });
  // The completer holds the host's reply back until the test releases it, which keeps the request
  // pending in between.
  auto picker = std::make_shared<runtime::Completer<core::Json>>();
  host->handle("selectAppsToBlock", [picker](const platform::MethodCall&) { return picker->future(); });
  host->answer("cancelAppSelection", nullptr);

  // The first request returns, then its signal completes: nothing is sent.
  runtime::Completer<void> firstSignal;
  auto first = service().selectAppsToBlock(firstSignal.future());
  loop.runUntilIdle();
  EXPECT_EQ(presented.size(), 1u);
  EXPECT_EQ(ended, 0);
  picker->complete(true);
  EXPECT_TRUE(await(first));
  EXPECT_EQ(ended, 1);
  firstSignal.complete();
  // Gives a cancellation the chance to go out, so that its absence from the method list below
  // means something.
  loop.runUntilIdle();

  // The second is withdrawn while the picker is up; it still ends with the host's answer.
  auto second = std::make_shared<runtime::Completer<core::Json>>();
  // The first completer is already used up, so the same method gets a new handler for the second
  // request.
  host->handle("selectAppsToBlock", [second](const platform::MethodCall&) { return second->future(); });
  runtime::Completer<void> secondSignal;
  auto pending = service().selectAppsToBlock(secondSignal.future());
  // The request has to be with the host before its signal completes; otherwise there would be no
  // open picker to cancel.
  loop.runUntilIdle();
  secondSignal.complete();
  loop.runUntilIdle();
  second->complete(false);
  EXPECT_FALSE(await(pending));

  auto methods = host->methods();
  // One cancellation for two completed signals: only the second came while its request was
  // pending, and it carries that request's id, 2.
  EXPECT_EQ(methods, (std::vector<std::string>{"selectAppsToBlock", "selectAppsToBlock", "cancelAppSelection"}));
  EXPECT_EQ(host->calls()[0].arguments, (core::Json{{"requestId", 1}}));
  EXPECT_EQ(host->calls()[1].arguments, (core::Json{{"requestId", 2}}));
  EXPECT_EQ(host->calls()[2].arguments, (core::Json{{"requestId", 2}}));
  EXPECT_EQ(presented.back(), (std::map<std::string, std::string>{{"screen", "orvessa"}, {"view", "app_selection"}}));
  EXPECT_EQ(ended, 2);
}

TEST_F(ScreenTimeServiceTest, AFailedSelectionEndsThePresentation) {
  int ended = 0;
  service().setPresentationRegistrar([&](const auto&) { return [&ended] { ++ended; }; });
  // Text instead of a bool makes the call throw, and the presentation must still be ended exactly
  // once.
  host->answer("selectAppsToBlock", "yes");
  auto f = service().selectAppsToBlock();
  loop.runUntilIdle();
  EXPECT_THROW(f.get(), core::FormatError);
  EXPECT_EQ(ended, 1);
}

TEST_F(ScreenTimeServiceTest, Diagnostics) {
  // A nested map and a list come back as copies.
  core::Json map = {{"a", 1}, {"nested", {{"7", "x"}}}, {"list", {1, {{"k", true}}}}};
  host->answer("getOrvessaDiagnostics", map);
  EXPECT_EQ(await(service().getOrvessaDiagnostics()), map);

  // A reply that is not a map gives no diagnostics, without an exception or a log line.
  host->answer("getOrvessaDiagnostics", core::Json::array({1}));
  EXPECT_EQ(await(service().getOrvessaDiagnostics()), std::nullopt);
  EXPECT_TRUE(errorLines().empty());

  // A host that takes 6 seconds: none at 5, one line.
  host->handle("getOrvessaDiagnostics", [](const platform::MethodCall&) -> runtime::Future<core::Json> {
    co_await runtime::delay(core::Duration::seconds(6));
    co_return core::Json::object();
  });
  auto slow = service().getOrvessaDiagnostics();
  loop.advance(core::Duration::seconds(5));
  ASSERT_TRUE(slow.isDone());
  EXPECT_EQ(slow.get(), std::nullopt);
  // Moves on to 7 seconds in all, past the host's reply at 6, which must not add a second line.
  loop.advance(core::Duration::seconds(2));
  auto lines = errorLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("[ScreenTimeService] Failed to get Orvessa diagnostics: ", 0), 0u);

  // A missing handler is caught too.
  host.reset();
  // Here a missing handler gives no value, where isBlocking throws.
  EXPECT_EQ(await(service().getOrvessaDiagnostics()), std::nullopt);
}

// The plain calls give false both for a real "no" and for a host error. The outcome variants
// separate the two: a flag beside the value, or for void calls a bool that is false when the host
// erred.
TEST_F(ScreenTimeServiceTest, OutcomesSayWhetherTheHostErred) {
  host->fail("isFeatureEnabled", "x", std::string("m"));
  host->answer("stopBlocking", nullptr);
  host->fail("clearBypass", "x", std::string("m"));
  auto enabled = await(service().isFeatureEnabledOutcome());
  EXPECT_FALSE(enabled.value);
  EXPECT_TRUE(enabled.hostError);
  EXPECT_TRUE(await(service().stopBlockingOutcome()));
  EXPECT_FALSE(await(service().clearBypassOutcome()));
}

}  // namespace
}  // namespace tessarin
