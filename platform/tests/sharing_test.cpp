/*
 * Checks the default share sheet by sending it 22 shares on a test loop, then comparing its
 * bounded in-memory list with the log file on disk.
 */
#include "platform/sharing.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/json.h"
#include "platform/json_lines_log.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"

namespace platform {
namespace {

TEST(ShareSheetTest, TheDefaultKeepsTheLastSharesAndAppendsEveryOneToTheSharesFile) {
  testing::ScopedDataDir home;
  runtime::TestLoop loop;
  // Two more than the 20 that memory keeps, so the list and the file must differ in length.
  for (int i = 0; i < 22; ++i) {
    auto done = ShareSheet::instance().share({.text = "report " + std::to_string(i), .subject = "Diagnostics"});
    loop.runUntilIdle();
  }
  // The file is read only after the flush and another loop run, so that pending lines are in it.
  auto flushed = JsonLinesLog::flush();
  loop.runUntilIdle();
  auto shared = ShareSheet::shared();
  ASSERT_EQ(shared.size(), 20u);
  EXPECT_EQ(shared.back().text, "report 21");

  std::ifstream in(home.path() / "shares.jsonl");
  std::vector<core::Json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(core::Json::parse(line));
  ASSERT_EQ(lines.size(), 22u);
  // The file still starts at the first share, although the list holds just 20 of the 22.
  EXPECT_EQ(lines[0]["text"], "report 0");
  EXPECT_EQ(lines[0]["subject"], "Diagnostics");
  EXPECT_TRUE(lines[0]["at"].is_string());
}

}  // namespace
}  // namespace platform
