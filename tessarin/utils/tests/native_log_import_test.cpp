// The native side and the app's logger share "nativeLogs": the native side appends, the logger
// imports and takes away only what it read. A second process appends while imports run; in the
// end every record is in the ring once, in order.

#include <gtest/gtest.h>

#include <string>

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/native_log_records.h"
#include "platform/tests/test_support.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/native_log_import.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using platform::NativeLogRecords;

class NativeLogImportTest : public testing::TelemetryTest {
 protected:
  std::vector<std::string> nativeMessages() const {
    std::vector<std::string> out;
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.category == "[NATIVE]") out.push_back(e.message);
    }
    return out;
  }
  core::Json stored() { return await(platform::AppGroupItemWriter::instance().getItem(NativeLogRecords::kKey)); }
};

TEST_F(NativeLogImportTest, RecordsAppendedDuringAnImportWaitForTheNext) {
  ASSERT_TRUE(NativeLogRecords::append({NativeLogRecords::record("first")}));
  auto importing = ZandrelLogger::importNativeLogs();
  // A tick while the first import waits for the suite is skipped.
  auto skipped = ZandrelLogger::importNativeLogs();
  EXPECT_TRUE(skipped.isDone());
  ASSERT_TRUE(NativeLogRecords::append({NativeLogRecords::record("second")}));
  await(std::move(importing));
  // Whether the first import read before or after the second record, nothing is lost: what it
  // did not read is still there.
  await(ZandrelLogger::importNativeLogs());
  EXPECT_EQ(nativeMessages(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(stored(), "[]");
}

TEST_F(NativeLogImportTest, WhatStaysOfTheStoredRecords) {
  const core::Json a{{"message", "a"}}, b{{"message", "b"}}, c{{"message", "c"}}, d{{"message", "d"}};
  const core::Json read = core::Json::array({a, b}).dump();
  const core::Json records = core::Json::array({a, b});
  struct Case {
    const char* what;
    core::Json current, expected;
  } cases[] = {
      {"unchanged", read, "[]"},
      {"appended", core::Json::array({a, b, c}).dump(), core::Json::array({c}).dump()},
      {"appended as a list", core::Json::array({a, b, c, d}), core::Json::array({c, d}).dump()},
      {"oldest dropped by the writer", core::Json::array({b, c}).dump(), core::Json::array({c}).dump()},
      {"cleared by someone else", "[]", "[]"},
      {"replaced", core::Json::array({c}).dump(), core::Json::array({c}).dump()},
      {"unreadable", "not json", "not json"},
  };
  for (const Case& k : cases) EXPECT_EQ(remainingNativeRecords(k.current, read, records), k.expected) << k.what;
}

TEST_F(NativeLogImportTest, ASecondProcessAppendingDuringImportsLosesAndDoublesNothing) {
  constexpr int kInitial = 40, kAppended = 200;
  std::vector<core::Json> initial;
  for (int i = 0; i < kInitial; ++i) initial.push_back(NativeLogRecords::record("early " + std::to_string(i)));
  ASSERT_TRUE(NativeLogRecords::append(initial));

  platform::test::Child writer({"native-log-writer", std::to_string(kAppended)});
  ASSERT_EQ(writer.readLine(), "ready");
  writer.writeLine("go");
  for (int i = 0; i < 25; ++i) await(ZandrelLogger::importNativeLogs());
  EXPECT_EQ(writer.readLine(), "done 0");
  EXPECT_EQ(writer.wait(), 0);
  await(ZandrelLogger::importNativeLogs());

  std::vector<std::string> expected;
  for (int i = 0; i < kInitial; ++i) expected.push_back("early " + std::to_string(i));
  for (int i = 0; i < kAppended; ++i) expected.push_back("native " + std::to_string(i));
  EXPECT_EQ(nativeMessages(), expected);
  EXPECT_EQ(stored(), "[]");
}

}  // namespace
}  // namespace tessarin
