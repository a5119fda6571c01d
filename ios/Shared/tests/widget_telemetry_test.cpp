/*
 * Checks the telemetry functions through what they leave in the suite: each test calls them, then
 * reads the stored values back through appSuite(). Time comes from the fixture's test loop, which
 * starts at 12:00:05 UTC and is moved with loop.advance, so limits and durations can be checked to
 * the second or microsecond. Every log call stores a time for its kind, so a test must move the
 * clock 900 seconds or change the kind before it expects another line. Values of the wrong type
 * are planted directly in the suite to show that the next write replaces them.
 */
#include "ios/Shared/widget_telemetry.h"

#include <gtest/gtest.h>

#include "ios/Shared/tests/test_support.h"
#include "platform/user_defaults.h"
#include "runtime/loop.h"

namespace ios {
namespace {

using platform::DefaultsValue;

class TelemetryTest : public test::SharedTest {
 protected:
  runtime::TestLoop loop{core::DateTime::utc(2026, 3, 7, 12, 0, 5)};

  std::vector<std::string> errors() {
    std::vector<std::string> out;
    // A missing list reads as empty. Each element is dereferenced as text, so this may be called
    // only when the list holds nothing but text.
    for (const auto& v : appSuite().getArray("widgetErrors").value_or(DefaultsValue::Array{}))
      out.push_back(*v.asString());
    return out;
  }
  DefaultsValue::Dictionary stats(const std::string& provider) {
    auto outer = appSuite()
                     .getDictionary("widgetHeartbeats.timelineStatsByProvider")
                     .value_or(DefaultsValue::Dictionary{});
    // The provider must already have a dictionary here, so record a heartbeat for it first.
    return *outer.at(provider).asDictionary();
  }
};

TEST_F(TelemetryTest, TheLineFormat) {
  appSuite().set("backgroundRefreshStatus", DefaultsValue("available"));
  // The three calls use three different kinds because the clock stands still, and a repeated kind
  // would be held back.
  logWidgetError(WidgetErrorKind::invalidHostData, std::string("dataCorrupted at root; 1 bytes"));
  logWidgetError(WidgetErrorKind::emptyTimeline, std::string());
  // With the key gone, the third line must fall back to "unknown".
  appSuite().remove("backgroundRefreshStatus");
  logWidgetError(WidgetErrorKind::invalidPrayerTimes);
  const auto lines = errors();
  ASSERT_EQ(lines.size(), 3u);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(lines[0].rfind("[2026-03-07T12:00:05Z] widget_telemetry_test.cpp - ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" at line "), std::string::npos);
  const std::string tail0 =
      " - Invalid Host data - backgroundRefreshStatus: available - dataCorrupted at root; 1 bytes";
  // The function name and line number in the middle are not fixed here, so only the start and the
  // end of a line are compared.
  EXPECT_EQ(lines[0].substr(lines[0].size() - tail0.size()), tail0);
  // Empty details still add the separator; none add nothing.
  const std::string tail1 = " - Timeline is empty - backgroundRefreshStatus: available - ";
  EXPECT_EQ(lines[1].substr(lines[1].size() - tail1.size()), tail1);
  const std::string tail2 =
      " - Invalid prayer times - one or more obligatory prayers are nil - backgroundRefreshStatus: unknown";
  EXPECT_EQ(lines[2].substr(lines[2].size() - tail2.size()), tail2);
  EXPECT_EQ(message(WidgetErrorKind::taskCancelled), "Task cancelled during widget timeline generation");
}

TEST_F(TelemetryTest, EachKindAtMostOncePerFifteenMinutesAndTwentyAtMost) {
  logWidgetError(WidgetErrorKind::emptyTimeline);
  loop.advance(core::Duration::seconds(899));
  logWidgetError(WidgetErrorKind::emptyTimeline);             // another provider, same kind: held back
  logWidgetError(WidgetErrorKind::invalidPrayerTimeManager);  // another kind: stored
  EXPECT_EQ(errors().size(), 2u);
  loop.advance(core::Duration::seconds(1));
  // The call held back at 899 seconds stored no new time, so the interval still counts from the
  // first line.
  logWidgetError(WidgetErrorKind::emptyTimeline);  // exactly 900 seconds later
  EXPECT_EQ(errors().size(), 3u);

  // A stored time in the future holds the kind back until 900 seconds after it.
  appSuite().set("widgetErrors.lastLoggedAt.Invalid Host data",
                 DefaultsValue(core::DateTime::now() + core::Duration::seconds(600)));
  // The elapsed time is -600 seconds here, below 900. After 1499 seconds it is 899, still held
  // back, and one second later it is 900.
  logWidgetError(WidgetErrorKind::invalidHostData);
  loop.advance(core::Duration::seconds(1499));
  logWidgetError(WidgetErrorKind::invalidHostData);
  EXPECT_EQ(errors().size(), 3u);
  loop.advance(core::Duration::seconds(1));
  logWidgetError(WidgetErrorKind::invalidHostData);
  EXPECT_EQ(errors().size(), 4u);

  // The twenty-first entry drops the oldest.
  for (int i = 0; i < 30; ++i) {
    // Without this step only the first of the thirty calls would be stored.
    loop.advance(core::Duration::seconds(900));
    logWidgetError(WidgetErrorKind::taskCancelled, std::to_string(i));
  }
  const auto lines = errors();
  // Four lines plus thirty make 34, so 14 are dropped: the four earlier ones and details 0 to 9,
  // leaving 10 to 29.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.back().substr(lines.back().size() - 5), " - 29");
  EXPECT_EQ(lines.front().substr(lines.front().size() - 5), " - 10");
}

TEST_F(TelemetryTest, TheAppsClearedListStartsAgain) {
  // This is the text "[]", not an empty array, and the next line must still start a proper list.
  appSuite().set("widgetErrors", DefaultsValue("[]"));
  logWidgetError(WidgetErrorKind::emptyTimeline);
  EXPECT_EQ(errors().size(), 1u);
  appSuite().set("widgetErrors",
                 DefaultsValue(DefaultsValue::Array{DefaultsValue("a"), DefaultsValue(int64_t(1))}));
  // Replacing the list does not reset the kind's stored time, so the clock has to pass the
  // interval.
  loop.advance(core::Duration::seconds(900));
  logWidgetError(WidgetErrorKind::emptyTimeline);
  EXPECT_EQ(errors().size(), 1u);  // a list that is not all text counts as empty
}

TEST_F(TelemetryTest, HeartbeatsAndTheStatisticsOfTheLatestTimeline) {
  const auto start = recordTimelineHeartbeat("ZandrelWidgetProvider");
  EXPECT_EQ(start, core::DateTime::now());
  EXPECT_EQ(appSuite().getDate("widgetHeartbeats.lastTimelineAt")->microsecondsSinceEpoch(),
            start.microsecondsSinceEpoch());
  auto first = stats("ZandrelWidgetProvider");
  EXPECT_EQ(first.size(), 1u);
  EXPECT_GT(*first.at("memory_at_start_bytes").asInt(), 0);

  recordTimelineHeartbeat("FastingWidgetProvider");
  // 1,234,900 microseconds must give 1234 milliseconds; rounding would give 1235.
  loop.advance(core::Duration::milliseconds(1234) + core::Duration::microseconds(900));
  recordTimelineCompleted("ZandrelWidgetProvider", start, 7);
  auto done = stats("ZandrelWidgetProvider");
  // The memory at the start stays, and duration, entry count and memory at completion join it.
  EXPECT_EQ(done.size(), 4u);
  EXPECT_EQ(*done.at("duration_ms").asInt(), 1234);
  EXPECT_EQ(*done.at("entry_count").asInt(), 7);
  EXPECT_EQ(done.at("memory_at_start_bytes"), first.at("memory_at_start_bytes"));
  EXPECT_EQ(stats("FastingWidgetProvider").size(), 1u);  // other providers untouched
  EXPECT_EQ(appSuite().getDictionary("widgetHeartbeats.timelineCompletedByProvider")->size(), 1u);
  EXPECT_EQ(appSuite().getDictionary("widgetHeartbeats.timelineByProvider")->size(), 2u);

  // A new start replaces the statistics.
  recordTimelineHeartbeat("ZandrelWidgetProvider");
  EXPECT_EQ(stats("ZandrelWidgetProvider").size(), 1u);

  recordPreviewHeartbeat("PrayerTrackerWidgetProvider");
  EXPECT_EQ(appSuite().getDate("widgetHeartbeats.lastPreviewAt")->microsecondsSinceEpoch(),
            core::nowMicros());
  EXPECT_TRUE(appSuite()
                  .getDictionary("widgetHeartbeats.previewByProvider")
                  ->contains("PrayerTrackerWidgetProvider"));
  recordExtensionLaunch();
  EXPECT_TRUE(appSuite().getDate("widgetHeartbeats.extensionLastLaunchAt"));

  // Values of the wrong type are overwritten.
  appSuite().set("widgetHeartbeats.timelineByProvider", DefaultsValue("junk"));
  recordTimelineHeartbeat("ExtraPrayersWidgetProvider");
  EXPECT_EQ(appSuite().getDictionary("widgetHeartbeats.timelineByProvider")->size(), 1u);
}

}  // namespace
}  // namespace ios
