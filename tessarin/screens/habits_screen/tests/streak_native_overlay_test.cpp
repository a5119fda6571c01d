// The host's streak overlay asked over its channel: the answers the host stand-in gives, the
// strict reading of odd answers, and the 3 s bound with its late answer.

#include "tessarin/services/streak_native_overlay_service.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/streak_overlay_host.h"
#include "platform/testing/fake_host.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::Json;
using platform::StreakOverlayHost;

class StreakOverlayTest : public testing::TelemetryTest {
 protected:
  // Gives nullopt if the call is still pending once the loop is idle, so a missing answer fails
  // the comparison and get() is not called on an unfinished future.
  std::optional<bool> show() {
    auto f = StreakNativeOverlayService::kShared.show(true, 4, 5);
    loop.runUntilIdle();
    if (!f.isDone()) return std::nullopt;
    return f.get();
  }
  bool loggedAt(LogLevel level, const std::string& message) const { return logged(level, message); }
};

TEST_F(StreakOverlayTest, TheHostStandInAnswersAsItsSettingSays) {
  struct Case {
    StreakOverlayHost::Answer answer;
    bool result;
    LogLevel level;
    std::string line;
  } cases[] = {
      {StreakOverlayHost::Answer::shown, true, LogLevel::info, "Native foreground streak overlay shown"},
      {StreakOverlayHost::Answer::notShown, false, LogLevel::info,
       "Native foreground streak overlay unavailable: overlay_unavailable"},
      {StreakOverlayHost::Answer::noHandler, false, LogLevel::debug,
       "Native foreground streak overlay unavailable: platform::MissingPluginException"},
      {StreakOverlayHost::Answer::error, false, LogLevel::warning, "Native foreground streak overlay failed (overlay_failed)"},
      {StreakOverlayHost::Answer::null, false, LogLevel::info,
       "Native foreground streak overlay unavailable: invalid_native_response"},
  };
  for (const auto& c : cases) {
    // Empties the log for each case; three of the lines begin alike, and an earlier case must not
    // satisfy a later check.
    ZandrelLogger::resetForTesting();
    StreakOverlayHost::install(nullptr, c.answer);
    EXPECT_EQ(show(), c.result) << StreakOverlayHost::nameOf(c.answer);
    EXPECT_TRUE(loggedAt(c.level, c.line)) << StreakOverlayHost::nameOf(c.answer);
  }
  // The setting chooses when nothing is given.
  setenv(StreakOverlayHost::kSetting, "not_shown", 1);
  // Settings are reread from the environment only on reload, so it follows both the setenv and the
  // unsetenv. The second pair also keeps the setting from reaching later tests.
  platform::Settings::reload();
  EXPECT_EQ(StreakOverlayHost::configuredAnswer(), StreakOverlayHost::Answer::notShown);
  unsetenv(StreakOverlayHost::kSetting);
  platform::Settings::reload();
  EXPECT_EQ(StreakOverlayHost::configuredAnswer(), StreakOverlayHost::Answer::shown);
}

TEST_F(StreakOverlayTest, SendsTheArgumentsAndReadsOddAnswersStrictly) {
  platform::testing::FakeHostChannel host(StreakNativeOverlayService::kChannel);
  // Only a real boolean counts as shown: the string "true" is an invalid response. A reason that
  // is not a string spoils the whole answer even when shown is true, and so does an array in place
  // of an object.
  struct Case {
    Json answer;
    bool result;
    LogLevel level;
    std::string line;
  } cases[] = {
      {Json{{"shown", "true"}}, false, LogLevel::info, "Native foreground streak overlay unavailable: invalid_native_response"},
      {Json{{"shown", true}, {"reason", 7}}, false, LogLevel::warning,
       "Native foreground streak overlay failed: core::FormatError"},
      {Json::array({true}), false, LogLevel::warning, "Native foreground streak overlay failed: core::FormatError"},
      {Json{{"shown", false}, {"reason", "busy"}}, false, LogLevel::info, "Native foreground streak overlay unavailable: busy"},
  };
  for (const auto& c : cases) {
    ZandrelLogger::resetForTesting();
    host.answer(StreakNativeOverlayService::kMethod, c.answer);
    EXPECT_EQ(show(), c.result) << c.answer.dump();
    EXPECT_TRUE(loggedAt(c.level, c.line)) << c.answer.dump();
  }
  // show() passes 4 and then 5, which must arrive as the previous and the new count and not
  // swapped.
  EXPECT_EQ(host.calls().back().arguments,
            (Json{{"durationMilliseconds", 2150}, {"streakCount", 5}, {"previousStreakCount", 4}, {"hapticsEnabled", true}}));
}

TEST_F(StreakOverlayTest, ASilentHostGivesFalseAtThreeSecondsAndItsLateAnswerOnlyLogs) {
  platform::testing::FakeHostChannel host(StreakNativeOverlayService::kChannel);
  // Shared between the test and the handler, so the call stays open until the test completes it.
  auto late = std::make_shared<runtime::Completer<Json>>();
  host.handle(StreakNativeOverlayService::kMethod, [late](const platform::MethodCall&) { return late->future(); });
  auto f = StreakNativeOverlayService::kShared.show(false, 0, 1);
  // Tests both sides of the limit: still pending at 2999 ms, done at 3000.
  loop.advance(core::Duration::milliseconds(2999));
  EXPECT_FALSE(f.isDone());
  loop.advance(core::Duration::milliseconds(1));
  ASSERT_TRUE(f.isDone());
  EXPECT_FALSE(f.get());
  EXPECT_TRUE(loggedAt(LogLevel::info, "Native foreground streak overlay unavailable: timeout"));
  // The caller already has false. The late answer says shown, yet it may only add its own log line
  // and not the one for a success.
  late->complete(Json{{"shown", true}});
  loop.runUntilIdle();
  EXPECT_TRUE(loggedAt(LogLevel::info, "Native foreground streak overlay answered after timeout"));
  EXPECT_FALSE(loggedAt(LogLevel::info, "Native foreground streak overlay shown"));

  // The stand-in's "never" is such a host.
  StreakOverlayHost::install(nullptr, StreakOverlayHost::Answer::never);
  auto never = StreakNativeOverlayService::kShared.show(false, 0, 1);
  // Uses the service's own constant, so this part follows if the limit is changed, unlike the
  // fixed 2999 + 1 above.
  loop.advance(StreakNativeOverlayService::kAnswerBound);
  ASSERT_TRUE(never.isDone());
  EXPECT_FALSE(never.get());
}

}  // namespace
}  // namespace tessarin
