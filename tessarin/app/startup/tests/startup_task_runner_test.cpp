/*
 * Checks how startup tasks are run within a time budget and how their events end up in one timing
 * report. The runner starts a task, emits a start event and then a success, failure or timeout; a
 * task that outlives its budget can still produce late events if the caller supplied a late
 * action. The events can be turned into redacted JSON, and the process-wide runner logs them and
 * hands them to the timing tracker. The tracker tests feed it a launch step by step and read the
 * properties it sends. Time is the loop's own, so durations are exact and seconds pass at once.
 */
#include "tessarin/app/startup/startup_task_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::Duration;
using runtime::Future;

// An error whose type name carries an address.
struct HttpsError : std::runtime_error {
  // The message holds an address, but the events expected below carry the type name and not this
  // text.
  HttpsError() : std::runtime_error("https://example.invalid refused") {}
};

class StartupTaskRunnerTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    StartupTimingTracker::resetForTesting();
  }
  void TearDown() override {
    StartupTimingTracker::resetForTesting();
    TelemetryTest::TearDown();
  }

  // Declared before the runner, so both lists exist before its callbacks can write to them and are
  // destroyed after it.
  std::vector<StartupTaskEvent> events;
  std::vector<std::string> lateErrors;
  StartupTaskRunner runner{[this](const StartupTaskEvent& e) { events.push_back(e); }, nullptr,
                           [this](std::exception_ptr e) { lateErrors.push_back(describeError(e)); }};

  // "phase@ms" for each event.
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      out.push_back(std::string(startupTaskPhaseLabel(e.phase)) + "@" + std::to_string(e.elapsed.inMilliseconds()));
    }
    return out;
  }

  // The parameters are taken by value because they must survive in the coroutine frame while the
  // delay is pending.
  static Future<int> valueAfter(Duration d, int v) {
    auto waiting = runtime::delay(d);
    co_await waiting;
    co_return v;
  }
  // The throw comes after the first suspension, so the error travels inside the future. A task
  // that throws before it returns a future is a separate case in the outcome table.
  static Future<int> failAfter(Duration d) {
    auto waiting = runtime::delay(d);
    co_await waiting;
    throw HttpsError();
  }
};

TEST_F(StartupTaskRunnerTest, ASlowTaskTimesOutAtItsBudgetAndItsLateResultIsApplied) {
  std::optional<int> applied;
  auto result = runner.run<int>([] { return valueAfter(Duration::seconds(1), 7); }, "quick_actions_launch",
                                Duration::milliseconds(750), [&](int v) {
                                  applied = v;
                                  return Future<void>::done();
                                });
  loop.advance(Duration::milliseconds(750));
  // The caller gets its answer at the budget, 250 ms before the task ends, with no value and with
  // the late action not yet run.
  ASSERT_TRUE(result.isDone());
  EXPECT_EQ(result.get().outcome(), StartupTaskOutcome::timeout);
  EXPECT_FALSE(result.get().value().has_value());
  EXPECT_FALSE(applied);
  loop.advance(Duration::milliseconds(250));
  EXPECT_EQ(applied, 7);
  // Late events count from the start of the task and not from the timeout, hence 1000 and not 250.
  EXPECT_EQ(phases(), (std::vector<std::string>{"start@0", "timeout@750", "late_success@1000"}));
  EXPECT_TRUE(lateErrors.empty());
}

TEST_F(StartupTaskRunnerTest, WithoutALateActionTheLateResultGoesNowhere) {
  for (bool fails : {false, true}) {
    events.clear();
    auto result = runner.run<int>(
        [fails] { return fails ? failAfter(Duration::seconds(1)) : valueAfter(Duration::seconds(1), 7); },
        "environment_manager_launch", Duration::milliseconds(750));
    // Two seconds take the loop past the end of the task at one second, so a late event or a call
    // to the handler would show up in the checks below.
    loop.advance(Duration::seconds(2));
    EXPECT_EQ(result.get().outcome(), StartupTaskOutcome::timeout);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start@0", "timeout@750"}));
  }
  EXPECT_TRUE(lateErrors.empty());
}

TEST_F(StartupTaskRunnerTest, LateFailuresReachTheHandler) {
  // The task fails after its budget; then a late action that throws.
  auto failing = runner.run<int>([] { return failAfter(Duration::seconds(1)); }, "a", Duration::milliseconds(500),
                                 [](int) { return Future<void>::done(); });
  // This task itself succeeds late and its action then throws, which gives two late events: the
  // success, emitted before the action runs, and a failure with the action's error type.
  auto throwing = runner.run<int>([] { return valueAfter(Duration::seconds(1), 1); }, "b",
                                  Duration::milliseconds(500),
                                  [](int) -> Future<void> { throw std::logic_error("apply failed"); });
  loop.advance(Duration::seconds(1));
  EXPECT_EQ(failing.get().outcome(), StartupTaskOutcome::timeout);
  EXPECT_EQ(throwing.get().outcome(), StartupTaskOutcome::timeout);
  std::vector<std::string> late;
  for (const auto& e : events) {
    if (e.phase == StartupTaskPhase::lateFailure || e.phase == StartupTaskPhase::lateSuccess) {
      late.push_back(e.task + " " + std::string(startupTaskPhaseLabel(e.phase)) + " " + e.errorType.value_or("-"));
    }
  }
  EXPECT_EQ(late, (std::vector<std::string>{"a late_failure tessarin::(anonymous namespace)::HttpsError",
                                            "b late_success -", "b late_failure std::logic_error"}));
  // One error for each task: the failed task's own and the one thrown by the late action.
  EXPECT_EQ(lateErrors.size(), 2u);
}

TEST_F(StartupTaskRunnerTest, OutcomesWithinTheBudget) {
  struct Case {
    const char* name;
    std::function<Future<int>()> task;
    std::optional<Duration> budget;
    StartupTaskOutcome outcome;
    std::vector<std::string> phases;
    std::optional<std::string> errorType;
  };
  // Without a budget even 30 seconds end in success. A task that throws before it returns a future
  // fails at 0 ms instead of throwing into the caller. A timeout raised inside the task at 20 ms
  // is reported as a timeout, not a failure, although the budget of 750 ms is far from spent.
  const Case cases[] = {
      {"value", [] { return valueAfter(Duration::milliseconds(100), 3); }, Duration::milliseconds(750),
       StartupTaskOutcome::success, {"start@0", "success@100"}, std::nullopt},
      {"no budget", [] { return valueAfter(Duration::seconds(30), 3); }, std::nullopt, StartupTaskOutcome::success,
       {"start@0", "success@30000"}, std::nullopt},
      {"error", [] { return failAfter(Duration::milliseconds(10)); }, Duration::milliseconds(750),
       StartupTaskOutcome::failure, {"start@0", "failure@10"}, "tessarin::(anonymous namespace)::HttpsError"},
      {"throws before a future", []() -> Future<int> { throw std::invalid_argument("x"); },
       Duration::milliseconds(750), StartupTaskOutcome::failure, {"start@0", "failure@0"}, "std::invalid_argument"},
      {"its own time-out", [] { return runtime::withTimeout(valueAfter(Duration::seconds(9), 1), Duration::milliseconds(20)); },
       Duration::milliseconds(750), StartupTaskOutcome::timeout, {"start@0", "timeout@20"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    bool lateRan = false;
    auto result = runner.run<int>(c.task, c.name, c.budget, [&](int) {
      lateRan = true;
      return Future<void>::done();
    });
    // Sixty seconds pass the longest task, 30 seconds, and also the 9 second wait inside the
    // timed-out one, so a late action started by mistake would have run by now.
    loop.advance(Duration::seconds(60));
    ASSERT_TRUE(result.isDone());
    EXPECT_EQ(result.get().outcome(), c.outcome);
    if (c.outcome == StartupTaskOutcome::success) EXPECT_EQ(result.get().value(), 3);
    EXPECT_EQ(phases(), c.phases);
    EXPECT_EQ(events.back().errorType, c.errorType);
    EXPECT_FALSE(lateRan);
  }
}

TEST_F(StartupTaskRunnerTest, VoidTasksAndGuardedRuns) {
  auto done = runner.runGuarded<void>([] { return runtime::delay(Duration::milliseconds(5)); },
                                      "tracker_migration_telemetry_flush");
  loop.advance(Duration::milliseconds(5));
  EXPECT_TRUE(done.get().isSuccess());
  // A guarded run carries no budget, and its events say so with an empty field.
  EXPECT_FALSE(events.back().budget.has_value());
  // For a void task the late action takes no argument, and the late success is still reported.
  auto late = runner.run<void>([] { return runtime::delay(Duration::seconds(3)); }, "sentry_launch",
                               Duration::milliseconds(750), [&] { return Future<void>::done(); });
  loop.advance(Duration::seconds(3));
  EXPECT_EQ(late.get().outcome(), StartupTaskOutcome::timeout);
  EXPECT_EQ(events.back().phase, StartupTaskPhase::lateSuccess);
}

// Needs no fixture, since turning an event into JSON uses neither the loop nor the tracker.
TEST(StartupTaskEventTest, JsonWithRedaction) {
  struct Case {
    StartupTaskEvent event;
    std::string json;
  };
  auto meta = std::make_shared<const core::Json>(
      core::Json{{"state", "ok"}, {"user", "x"}, {"attempt", 2}, {"source", "https://a.test/x"}, {"token", 5}});
  // The expected text also fixes the key order. An absent budget or error type leaves its key out,
  // and 12999 microseconds are cut to 12 ms, not rounded to 13. Redaction looks at the value,
  // since one error type is kept and the one with an address is not, and at the key, since token
  // is hidden although it is a plain number like attempt.
  const Case cases[] = {
      {{"firebase_core_launch", StartupTaskPhase::start, Duration(), Duration::seconds(2), std::nullopt, nullptr},
       R"({"task":"firebase_core_launch","phase":"start","elapsed_ms":0,"budget_ms":2000})"},
      {{"tracker_migration_telemetry_flush", StartupTaskPhase::success, Duration::microseconds(12999), std::nullopt,
        std::nullopt, nullptr},
       R"({"task":"tracker_migration_telemetry_flush","phase":"success","elapsed_ms":12})"},
      {{"x", StartupTaskPhase::failure, Duration::milliseconds(3), Duration::milliseconds(750),
        "ClientException: https://host.test", nullptr},
       R"({"task":"x","phase":"failure","elapsed_ms":3,"budget_ms":750,"error_type":"[redacted]"})"},
      {{"y", StartupTaskPhase::lateFailure, Duration::milliseconds(800), Duration::milliseconds(750),
        "PlatformException", meta},
       R"({"task":"y","phase":"late_failure","elapsed_ms":800,"budget_ms":750,"error_type":"PlatformException",)"
       R"("state":"ok","user":"[redacted]","attempt":2,"source":"[redacted]","token":"[redacted]"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.event.toJson().dump(), c.json);
}

TEST_F(StartupTaskRunnerTest, TheProcessRunnerLogsEveryEventAndKeepsSixtyFourForTheTracker) {
  for (int i = 0; i < 66; ++i) {
    auto r = startupTaskRunner().run<int>([i] { return Future<int>::value(i); }, "t" + std::to_string(i),
                                          Duration::milliseconds(750));
    loop.runUntilIdle();
    EXPECT_TRUE(r.get().isSuccess());
  }
  auto& kept = StartupTimingTracker::instance().events();
  // The 66 tasks emit 132 events, but the tracker stops at 64 and keeps the earliest. The last one
  // kept belongs to t63, so each task adds a single event; with both start and success stored it
  // would be t31. The tasks beyond the limit still reach the log, as the next checks show.
  ASSERT_EQ(kept.size(), 64u);
  EXPECT_EQ(kept.back().task, "t63");
  EXPECT_TRUE(logged(LogLevel::debug, R"(startup_event {"task":"t64","phase":"success","elapsed_ms":0,"budget_ms":750})"));
  EXPECT_TRUE(logged(LogLevel::debug, R"(startup_event {"task":"t65","phase":"start","elapsed_ms":0,"budget_ms":750})"));
  // The process-wide runner has its own handler for late errors, which logs the type name at error
  // level.
  auto late = startupTaskRunner().run<int>([] { return failAfter(Duration::seconds(1)); }, "late",
                                           Duration::milliseconds(10), [](int) { return Future<void>::done(); });
  loop.advance(Duration::seconds(1));
  EXPECT_TRUE(logged(LogLevel::error, "Late startup task failure: tessarin::(anonymous namespace)::HttpsError"));
}

// Replaces the tracker's outside sources with values the test controls and collects each report in
// a list instead of sending it.
class StartupTimingTrackerTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    install({});
  }
  void TearDown() override {
    // The helpers capture this fixture, so the tracker must let go of them before it is destroyed.
    StartupTimingTracker::resetForTesting();
    TelemetryTest::TearDown();
  }
  // Starts over with a new set of helpers, so it must come before the first mark of a launch. The
  // native start data is copied into its helper, while state and frame are read when the tracker
  // asks, which lets a test change them after this call.
  void install(core::Json native) {
    StartupTimingTracker::Helpers h;
    h.track = [this](core::Json p) {
      sent.push_back(std::move(p));
      return Future<void>::done();
    };
    h.lifecycleState = [this] { return state; };
    h.nativeAppStart = [native] { return Future<core::Json>::value(native); };
    h.slowSplashFlag = [] { return false; };
    h.firstFrame = [this] { return frame.future(); };
    h.prewarmed = [] { return false; };
    StartupTimingTracker::resetForTesting(h);
  }
  StartupTimingTracker& tracker() { return StartupTimingTracker::instance(); }

  std::vector<core::Json> sent;
  std::optional<platform::AppLifecycleState> state = platform::AppLifecycleState::resumed;
  runtime::Completer<void> frame;
};

TEST_F(StartupTimingTrackerTest, EmitsOnceWithThePropertiesInOrder) {
  auto mainStart = loop.now();
  // The process start lies about 419.6 ms before the main start, and the report gives it as the
  // whole number 420.
  install({{"isColdStart", true}, {"appStartTime", double(mainStart.millisecondsSinceEpoch() - 420) + 0.4}});
  tracker().markMainStart();
  auto watching = tracker().watchFirstFrame();
  loop.advance(Duration::milliseconds(300));
  frame.complete();
  loop.runUntilIdle();
  EXPECT_EQ(tracker().timeToSplashFrameMs(), 300);
  // A negative splash hold is reported as 0: the -50 passed here appears as splash_hold_ms 0.
  tracker().recordBootstrap(900, -50, 1500, true);
  tracker().setPrefsStoreGateResult({12, std::nullopt, 0, false});
  tracker().markLaunchedFromNotification();
  StartupTaskEvent a{"a", StartupTaskPhase::success, Duration::milliseconds(40), Duration::milliseconds(750), std::nullopt, nullptr};
  StartupTaskEvent b{"b", StartupTaskPhase::timeout, Duration::milliseconds(750), Duration::milliseconds(750), std::nullopt, nullptr};
  StartupTaskEvent bLate{"b", StartupTaskPhase::lateSuccess, Duration::milliseconds(2000), Duration::milliseconds(750), std::nullopt, nullptr};
  StartupTaskEvent c{"c", StartupTaskPhase::failure, Duration::milliseconds(90), Duration::milliseconds(750), std::nullopt, nullptr};
  StartupTaskEvent d{"d", StartupTaskPhase::success, Duration::milliseconds(10), Duration::milliseconds(750), std::nullopt, nullptr};
  // The three slowest tasks are reported, ranked by time. Task b keeps its timeout at 750 ms,
  // since its late success at 2000 ms does not replace it; c follows with 90 and a with 40, and d
  // with 10 drops out.
  for (const auto& e : {a, b, bLate, c, d}) tracker().addEvent(e);
  // Together with the 300 ms before the first frame this makes the 1000 ms reported as time to
  // interactive.
  loop.advance(Duration::milliseconds(700));
  auto mounted = tracker().markAppSubtreeMounted("/", true);
  loop.runUntilIdle();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].dump(),
            R"({"time_to_interactive_ms":1000,"time_to_splash_frame_ms":300,"bootstrap_ms":900,"splash_hold_ms":0,)"
            R"("splash_min_duration_ms":1500,"splash_fade_ms":250,"onboarding_complete":true,"initial_route":"/",)"
            R"("prefs_key_count":12,"prefs_store_waited_ms":0,"prefs_store_gave_up":false,"is_cold_start":true,)"
            R"("process_start_to_main_ms":420,"slowest_task_1":"b","slowest_task_1_ms":750,)"
            R"("slowest_task_1_phase":"timeout","slowest_task_2":"c","slowest_task_2_ms":90,)"
            R"("slowest_task_2_phase":"failure","slowest_task_3":"a","slowest_task_3_ms":40,)"
            R"("debug_splash_min_override":true,"launched_from_notification":true,"is_clean_launch":false})");
  // A second mount must add nothing, because a launch is reported once.
  auto again = tracker().markAppSubtreeMounted("/", true);
  loop.runUntilIdle();
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(StartupTimingTrackerTest, LaunchesThatReportNothing) {
  struct Case {
    const char* name;
    std::optional<Duration> firstFrame;
    std::optional<platform::AppLifecycleState> state;
    std::string log;
  };
  // Twelve seconds is too late for a first frame, and a frame that never came is logged as null.
  // In the last row the frame is on time, so only the paused state stops the report.
  const Case cases[] = {
      {"late first frame", Duration::seconds(12), platform::AppLifecycleState::resumed,
       "Startup timing skipped: no timely first frame (12000 ms)"},
      {"no first frame", std::nullopt, platform::AppLifecycleState::resumed,
       "Startup timing skipped: no timely first frame (null ms)"},
      {"background", Duration::seconds(1), platform::AppLifecycleState::paused,
       "Startup timing skipped: background launch (AppLifecycleState.paused)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    install({});
    sent.clear();
    // The previous row may have completed its frame, so this one needs a new completer. It must be
    // in place before watchFirstFrame, because the helper hands out the future of whichever
    // completer it finds then.
    frame = runtime::Completer<void>();
    state = c.state;
    tracker().markMainStart();
    auto watching = tracker().watchFirstFrame();
    if (c.firstFrame) {
      loop.advance(*c.firstFrame);
      frame.complete();
    }
    loop.runUntilIdle();
    auto first = tracker().markAppSubtreeMounted("/onboarding_loading", false);
    loop.runUntilIdle();
    // The second mount happens in the foreground and with a finished route, yet still sends
    // nothing: the decision to skip holds for the rest of the launch.
    state = platform::AppLifecycleState::resumed;
    auto second = tracker().markAppSubtreeMounted("/", true);
    loop.runUntilIdle();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(logged(LogLevel::debug, c.log)) << c.log;
  }
}

}  // namespace
}  // namespace tessarin
