/*
 * Checks ZandrelLogger from the call that logs a line to the ring that keeps it, the console, the
 * developer log and the text exports. It also covers the import of records that an extension
 * leaves in the app group. The environment decides much of this: development keeps and prints
 * everything logged here, while production keeps the app's own entries only when a preference says
 * so. Ring, environment, device zone and app-group suite are shared state, so the steps within a
 * test depend on their order.
 */
#include "tessarin/utils/zandrel_logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/app_group_items.h"
#include "platform/user_defaults.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/environment_manager.h"

namespace tessarin {
namespace {

class ZandrelLoggerTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    // The device zone is process-wide. Its address is taken before the change so that TearDown can
    // put the same zone back; otherwise later tests would format times in Karachi's.
    savedZone_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Asia/Karachi"));  // UTC+5, no clock changes
  }
  void TearDown() override {
    core::TimeZone::setDevice(*savedZone_);
    TelemetryTest::TearDown();
  }

  void production() { EnvironmentManager::instance().overrideEnvironment(Environment::production); }

  // What an extension leaves in the app group, written as it would (straight into the suite).
  void extensionWrites(const core::Json& value) {
    // A failed ASSERT in a helper leaves just the helper: the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(platform::UserDefaults::suite("group.com.zandrel")->set("nativeLogs", platform::DefaultsValue::fromJson(value)));
  }
  core::Json nativeLogsNow() { return await(platform::AppGroupItemWriter::instance().getItem("nativeLogs")); }

  const core::TimeZone* savedZone_ = nullptr;
};

TEST_F(ZandrelLoggerTest, TheRingKeepsTheNewestThousand) {
  // One entry more than the ring holds, so exactly the oldest, "entry 0", has to fall out.
  for (int i = 0; i < 1001; ++i) ZandrelLogger::debug("entry " + std::to_string(i));
  auto logs = ZandrelLogger::logs();
  ASSERT_EQ(logs.size(), 1000u);
  EXPECT_EQ(logs.front().message, "entry 1");
  EXPECT_EQ(logs.back().message, "entry 1000");
  EXPECT_EQ(ZandrelLogger::logCount(), 1000u);
}

TEST_F(ZandrelLoggerTest, LevelsAndTheirDefaultCategories) {
  ZandrelLogger::info("i");
  ZandrelLogger::warning("w");
  ZandrelLogger::error("e");
  ZandrelLogger::notification("n");
  ZandrelLogger::location("l");
  ZandrelLogger::background("b");
  ZandrelLogger::warning("t", "[TRACKER]");
  // Info and warning have no category of their own and share the debug one, hence its count of 2.
  // The vector is compared in order, and here that is the order in which the categories first
  // appeared.
  std::vector<std::pair<std::string, size_t>> expected{
      {"🔍 [DEBUG]", 2}, {"❌ [ERROR]", 1}, {"🔔 [NOTIFICATION]", 1}, {"📍 [LOCATION]", 1}, {"[BackgroundFetch]", 1}, {"[TRACKER]", 1}};
  EXPECT_EQ(ZandrelLogger::logCountByCategory(), expected);
  auto debug = ZandrelLogger::getLogsByCategory("🔍 [DEBUG]");
  ASSERT_EQ(debug.size(), 2u);
  EXPECT_EQ(debug[0].level, LogLevel::info);
  EXPECT_EQ(debug[1].level, LogLevel::warning);
  EXPECT_EQ(ZandrelLogger::getLogsByCategory("📍 [LOCATION]")[0].level, LogLevel::info);
  ZandrelLogger::clearLogs();
  EXPECT_EQ(ZandrelLogger::logCount(), 0u);
}

TEST_F(ZandrelLoggerTest, DevelopmentPrintsTwiceAndErrorsReachTheDeveloperLog) {
  loop.setWallClock(core::DateTime::utc(2026, 3, 1, 4, 5, 6));  // 09:05:06 in Karachi
  ZandrelLogger::error("boom", "[SUPPORT]", "trace text");
  // Development writes the same line to the console two times, so the doubled entry is expected.
  EXPECT_EQ(console, (std::vector<std::string>{"[SUPPORT] 09:05:06: boom", "[SUPPORT] 09:05:06: boom"}));
  ASSERT_EQ(developerLog.size(), 1u);
  EXPECT_EQ(developerLog[0].source, "[SUPPORT]");
  // The stack trace follows the message after a line break, within the same developer-log entry.
  EXPECT_EQ(developerLog[0].message, "boom\ntrace text");

  production();
  console.clear();
  ZandrelLogger::error("quiet");
  EXPECT_TRUE(console.empty());
  // The console was emptied above but the developer log was not: one entry is from "boom" and the
  // second from "quiet".
  EXPECT_EQ(developerLog.size(), 2u);  // errors are passed on in every environment
}

TEST_F(ZandrelLoggerTest, ProductionKeepsEntriesOnlyWhileProductionLoggingIsOn) {
  EXPECT_TRUE(ZandrelLogger::isEnabled(LogLevel::debug));  // development
  production();
  // This call also takes the first reading of the preference in production, and the 30 seconds
  // count from here.
  EXPECT_FALSE(ZandrelLogger::isEnabled(LogLevel::debug));
  EXPECT_TRUE(ZandrelLogger::isEnabled(LogLevel::error));
  ZandrelLogger::debug("dropped");
  EXPECT_EQ(ZandrelLogger::logCount(), 0u);

  // The reading holds for 30 seconds: a change shows within that time, not at once.
  await(prefs->setBool("enableProductionLogging", true));
  ZandrelLogger::debug("still dropped");
  EXPECT_EQ(ZandrelLogger::logCount(), 0u);
  // At exactly 30 seconds the old reading still holds; one microsecond more is what makes the
  // logger read again.
  loop.advance(core::Duration::seconds(30));
  ZandrelLogger::debug("still within the reading");
  EXPECT_EQ(ZandrelLogger::logCount(), 0u);
  loop.advance(core::Duration::microseconds(1));
  EXPECT_TRUE(ZandrelLogger::isEnabled(LogLevel::debug));
  ZandrelLogger::debug("kept");
  EXPECT_EQ(loggedLines(), (std::vector<std::string>{"DEBUG kept"}));
}

TEST_F(ZandrelLoggerTest, ProductionWithoutAPreferenceStoreKeepsNothingAndDoesNotThrow) {
  production();
  platform::SharedPrefs::reset();
  EXPECT_NO_THROW(ZandrelLogger::info("early"));
  EXPECT_EQ(ZandrelLogger::logCount(), 0u);
  // Once the store is there and says on, the next call keeps (the failed reading was not kept).
  auto store = platform::SharedPreferences::inMemory({{"enableProductionLogging", true}});
  // If the failed attempt had been remembered as "off" for 30 seconds, "later" would be dropped,
  // since the clock doesn't move in this test.
  platform::SharedPrefs::setInstance(store);
  ZandrelLogger::info("later");
  EXPECT_EQ(ZandrelLogger::logCount(), 1u);
}

TEST_F(ZandrelLoggerTest, FormattedMessageAndExports) {
  // Each line puts the category between brackets of its own: "[[A]]" for the category "[A]".
  loop.setWallClock(core::DateTime::utc(2026, 3, 1, 4, 5, 6, 7));
  ZandrelLogger::info("hello", "[A]");
  ZandrelLogger::error("bad", "[B]", "at somewhere");
  auto logs = ZandrelLogger::logs();
  EXPECT_EQ(logs[0].formattedMessage(), "[A] 09:05:06: hello");

  // Times are in the device's zone and carry no suffix: 04:05:06 UTC shows as 09:05:06. The stack
  // trace gets a line of its own below its entry.
  EXPECT_EQ(ZandrelLogger::exportLogs(),
            "=== Zandrel App Logs Export ===\n"
            "Generated: 2026-03-01T09:05:06.007\n"
            "Total Logs: 2\n"
            "Environment: Development\n"
            "Platform: iOS\n"
            "\n"
            "2026-03-01T09:05:06.007 [[A]] [INFO] hello\n"
            "2026-03-01T09:05:06.007 [[B]] [ERROR] bad\n"
            "  Stack Trace: at somewhere\n");
  // The export of one category is shorter: it has no environment or platform line and leaves out
  // the stack trace, though the entry has one.
  EXPECT_EQ(ZandrelLogger::exportLogsByCategory("[B]"),
            "=== Zandrel App Logs Export ([B]) ===\n"
            "Generated: 2026-03-01T09:05:06.007\n"
            "Total Logs: 1\n"
            "\n"
            "2026-03-01T09:05:06.007 [[B]] [ERROR] bad\n");
  // A category without entries still gives the header, with a total of 0, and not an empty string.
  EXPECT_EQ(ZandrelLogger::exportLogsByCategory("[none]"),
            "=== Zandrel App Logs Export ([none]) ===\nGenerated: 2026-03-01T09:05:06.007\nTotal Logs: 0\n\n");

  EnvironmentManager::instance().overrideEnvironment(Environment::staging);
  EXPECT_NE(ZandrelLogger::exportLogs().find("Environment: TestFlight\n"), std::string::npos);
}

TEST_F(ZandrelLoggerTest, AnExtensionsLogLinesAreImportedAndCleared) {
  loop.setWallClock(core::DateTime::utc(2026, 3, 1, 12, 0, 0));
  // Four elements, of which the plain string is skipped, so the log lines speak of 3. The records
  // differ in what they lack, to show which value stands in for each missing or unreadable field.
  extensionWrites(core::Json::array({
      {{"message", "widget timeline"}, {"category", "[NATIVE] [Widget]"}, {"level", "WARNING"},
       {"timestamp", "2026-03-01T10:00:00Z"}},
      "not a record",
      {{"message", 42}, {"level", "error"}, {"stackTrace", "frames"}},
      {{"category", "[SHIELD]"}, {"level", "info"}, {"timestamp", "not a time"}},
  }));
  ZandrelLogger::debug("before the import");
  await(ZandrelLogger::importNativeLogs());

  auto logs = ZandrelLogger::logs();
  ASSERT_EQ(logs.size(), 6u);  // the line before, "Importing", three records, "Successfully"
  EXPECT_EQ(logs[1].message, "Importing 3 nativeLogs logs");
  // The category "[NATIVE] [Widget]" is cut to "[NATIVE]", and the level "WARNING" arrives as
  // debug, while "error" and "info" below keep theirs.
  const auto& widget = logs[2];
  EXPECT_EQ(widget.category, "[NATIVE]");
  EXPECT_EQ(widget.level, LogLevel::debug);
  EXPECT_EQ(widget.formattedMessage(), "[NATIVE] 10:00:00: widget timeline");  // UTC whatever the zone
  // A message that is a number is taken as its text, and a record with no category gets
  // "[NATIVE]".
  EXPECT_EQ(logs[3].message, "42");
  EXPECT_EQ(logs[3].category, "[NATIVE]");
  EXPECT_EQ(logs[3].level, LogLevel::error);
  EXPECT_EQ(logs[3].stackTrace, "frames");
  // With no message the record is still kept, with empty text; a timestamp that can't be read
  // gives way to the time of the import.
  EXPECT_EQ(logs[4].category, "[SHIELD]");
  EXPECT_EQ(logs[4].message, "");
  EXPECT_EQ(logs[4].level, LogLevel::info);
  EXPECT_EQ(logs[4].timestamp.microsecondsSinceEpoch(), loop.now().microsecondsSinceEpoch());  // the import's time
  EXPECT_EQ(logs[5].message, "Successfully imported 3 nativeLogs logs");
  // Imported times keep the "Z" of UTC in an export, unlike the app's own entries, which show
  // local time without it.
  EXPECT_NE(ZandrelLogger::exportLogs().find("2026-03-01T10:00:00.000Z [[NATIVE]] [DEBUG] widget timeline\n"),
            std::string::npos);
  EXPECT_TRUE(developerLog.empty());  // imported errors are not passed on

  EXPECT_EQ(nativeLogsNow(), "[]");
}

TEST_F(ZandrelLoggerTest, ImportReadsATextOfJsonAndKeepsOnlyTheNewestThousand) {
  production();  // nothing of the app's own is kept: the ring holds the records only
  core::Json records = core::Json::array();
  for (int i = 0; i < 1500; ++i) records.push_back({{"message", "r" + std::to_string(i)}});
  // Stored as one string of JSON, where the test before stored a real list; the import has to take
  // both.
  extensionWrites(records.dump());
  await(ZandrelLogger::importNativeLogs());
  auto logs = ZandrelLogger::logs();
  ASSERT_EQ(logs.size(), 1000u);
  // 1500 records into 1000 places: r0 to r499 fall out and r500 is the oldest left. The app group
  // is emptied all the same, so those 500 are not offered again.
  EXPECT_EQ(logs.front().message, "r500");
  EXPECT_EQ(logs.back().message, "r1499");
  EXPECT_EQ(nativeLogsNow(), "[]");
}

TEST_F(ZandrelLoggerTest, ImportOfValuesThatHoldNoRecords) {
  struct Case {
    const char* what;
    core::Json stored;
    bool cleared;
    std::string logLine;
  };
  std::vector<Case> cases{
      {"text that is not JSON", "{oops", false, "Failed to decode nativeLogs JSON string: "},
      {"JSON of an empty object", "{}", true, "Importing 0 nativeLogs logs"},
      {"a number", 7, false, "nativeLogs data is in unexpected format: number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZandrelLogger::clearLogs();
    extensionWrites(c.stored);
    await(ZandrelLogger::importNativeLogs());
    // A value that can't be read as records is left exactly as it was. The empty object counts as
    // zero records, so it is replaced by an empty list.
    EXPECT_EQ(nativeLogsNow(), c.cleared ? core::Json("[]") : c.stored);
    // Broken JSON text is reported as an error, while a value of the wrong type gets just a debug
    // line.
    EXPECT_TRUE(loggedContaining(c.cleared ? LogLevel::debug : (c.stored.is_string() ? LogLevel::error : LogLevel::debug),
                                 c.logLine))
        << ::testing::PrintToString(loggedLines());
    EXPECT_FALSE(loggedContaining(LogLevel::debug, "Successfully imported"));
  }
  // Nothing stored: nothing happens and nothing is written.
  ASSERT_TRUE(platform::UserDefaults::suite("group.com.zandrel")->remove("nativeLogs"));
  // The loop's last case left lines in the ring, which would spoil the count of 0 below.
  ZandrelLogger::clearLogs();
  await(ZandrelLogger::importNativeLogs());
  EXPECT_EQ(ZandrelLogger::logCount(), 0u);
  EXPECT_TRUE(nativeLogsNow().is_null());
}

TEST_F(ZandrelLoggerTest, ImportedRecordsAreKeptEvenInProduction) {
  production();
  extensionWrites(core::Json::array({{{"message", "from the shield"}}}));
  await(ZandrelLogger::importNativeLogs());
  // The import's own "Importing" and "Successfully" lines go through the normal path and are
  // dropped in production, so the record stands alone. It names no level and comes in as debug.
  EXPECT_EQ(loggedLines(), (std::vector<std::string>{"DEBUG from the shield"}));
}

}  // namespace
}  // namespace tessarin
