// The log viewer driven by the headless tester over the real logger and the app group of a
// fresh data directory: filters, copy, share, clear, the imports on opening and every 10 s,
// and the production empty state.

#include "tessarin/components/log_viewer/log_viewer_modal.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/native_log_records.h"
#include "platform/sharing.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/testing/test_environment.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"
#include "platform/testing/test_home.h"

namespace tessarin {
namespace {

using platform::NativeLogRecords;

// The export without its "Generated:" line, which names the moment of the export.
std::string withoutGenerated(const std::string& text) {
  // Each line is copied together with its newline, so the text that stays is unchanged: lines "A",
  // "Generated: x" and "B" come out as "A" and "B".
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
    if (line.rfind("Generated: ", 0) != 0) out += line;
    // A last line without a newline has to end the loop here: npos + 1 wraps to 0, and the scan
    // would start again from the top.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// The fixture's own loop is the tester's: the telemetry services are set up by hand.
class LogViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    std::filesystem::path root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "log-viewer-XXXXXX").string();
    // mkdtemp fills in the X's inside the buffer it is given, so pattern names the real directory
    // only after this call. That is why dir_ is taken from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The variable is set before the settings are reloaded and the environment is built, so both
    // are made with the fresh directory in place.
    setenv("ZANDREL_HOME", dir_.c_str(), 1);
    platform::Settings::reload();
    env.emplace(tessarin::testing::TestEnvironmentOptions{.analyticsKey = false});
    prefs = env->prefs;
    ZandrelLogger::resetForTesting();
    EnvironmentManager::resetForTesting();
    // Entries still reach the ring that the viewer lists; only their console output is swallowed.
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  void TearDown() override {
    // Swapping the tree unmounts the viewer, and the loop then finishes what is still queued,
    // before the logger and the environment it reads are reset.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    ZandrelLogger::resetForTesting();
    EnvironmentManager::resetForTesting();
    env.reset();
    platform::testing::restoreStartingDataDir();
    platform::Settings::reload();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown. If SetUp
    // stopped at mkdtemp, dir_ is empty and nothing is removed.
    std::filesystem::remove_all(dir_, ec);
  }

  void open() {
    t.pumpWidget(ui::App({.home = LogViewerModal(), .debugShowCheckedModeBanner = false}));
    settle();
  }
  // The loop runs first so that pending futures finish, the single pump then builds what they
  // changed, and the last call plays out animations that this build started.
  void settle() {
    t.loop().runUntilIdle();
    t.pump();
    t.pumpAndSettle();
  }
  // The listed count, as the sheet's semantics node says it.
  size_t listedCount() {
    std::string value;
    std::function<void(const ui::SemanticsNode&)> walk = [&](const ui::SemanticsNode& n) {
      if (n.identifier == "log_viewer") value = n.value;
      for (const auto& c : n.children) walk(c);
    };
    walk(t.semantics());
    // A missing "log_viewer" node gives 0 just as an empty list does, so a zero alone does not
    // prove that the viewer is on screen.
    return value.empty() ? 0 : std::stoul(value);
  }
  // Opens the drop-down that shows `current` and picks `option`.
  void choose(const std::string& current, const std::string& option) {
    // The drop-down is found by the text it shows now, so current must match the present selection
    // with its count, such as "All (5)".
    t.tap(ui::find::text(current));
    t.pumpAndSettle();
    // The search is limited to the dialog because the same text can also stand in the sheet behind
    // it.
    t.tap(ui::find::descendant(ui::find::byType<ui::Dialog>(), ui::find::text(option)));
    t.pumpAndSettle();
  }

  ui::WidgetTester t;
  std::optional<tessarin::testing::TestEnvironment> env;
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::filesystem::path dir_;
};

TEST_F(LogViewerTest, TheFiltersListOnlyTheirEntriesAndCopyTakesTheWholeCategory) {
  // This warning is filed under the error category by hand, so category and level disagree for one
  // entry. The category filter then lists 3 entries, and the level filter on top of it leaves 1.
  ZandrelLogger::warning("low battery", ZandrelLogger::kErrorCategory);
  ZandrelLogger::error("broken");
  ZandrelLogger::error("also broken");
  ZandrelLogger::warning("elsewhere");
  ZandrelLogger::info("fine");
  open();
  EXPECT_EQ(listedCount(), 5u);
  EXPECT_TRUE(t.any(ui::find::text("App Logs (5)")));

  choose("All (5)", "\u274C [ERROR] (3)");
  EXPECT_EQ(listedCount(), 3u);
  choose("All Levels", LogViewerModal::levelOptionLabel(LogLevel::warning));
  EXPECT_EQ(listedCount(), 1u);
  EXPECT_TRUE(t.any(ui::find::text("low battery")));
  EXPECT_FALSE(t.any(ui::find::text("elsewhere")));

  t.tap(ui::find::bySemanticsLabel("Copy"));
  settle();
  auto clip = platform::Clipboard::instance().text();
  t.loop().runUntilIdle();
  ASSERT_TRUE(clip.get());
  // The copied text is compared with the export of all 3 entries in the category: the level filter
  // narrows the list and the number in the message, not the text.
  EXPECT_EQ(withoutGenerated(*clip.get()), withoutGenerated(ZandrelLogger::exportLogsByCategory(ZandrelLogger::kErrorCategory)));
  EXPECT_TRUE(t.any(ui::find::text("1 logs copied to clipboard")));

  t.tap(ui::find::bySemanticsLabel("Share"));
  settle();
  auto shared = platform::ShareSheet::shared();
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].subject, "Zandrel App Logs - \u274C [ERROR]");
  EXPECT_EQ(withoutGenerated(shared[0].text), withoutGenerated(*clip.get()));
}

TEST_F(LogViewerTest, OptionLabelsAndTheCategoryList) {
  EXPECT_EQ(LogViewerModal::categoryOptionLabel("[NATIVE]", 0), "[NATIVE] ");
  EXPECT_EQ(LogViewerModal::categoryOptionLabel("[NATIVE]", 2), "[NATIVE] (2)");
  EXPECT_EQ(LogViewerModal::levelOptionLabel(std::nullopt), "All Levels");
  EXPECT_EQ(LogViewerModal::levelOptionLabel(LogLevel::error), "\u274C ERROR");
  EXPECT_EQ(LogViewerModal::categoryOptions().size(), 9u);
  EXPECT_EQ(LogViewerModal::categoryOptions().front(), "All");
  EXPECT_EQ(LogViewerModal::categoryOptions().back(), "[NATIVE]");
}

TEST_F(LogViewerTest, ClearEmptiesEveryCategoryAfterTheConfirmation) {
  ZandrelLogger::error("one");
  ZandrelLogger::debug("two");
  open();
  // The error filter is on while clearing, so the count of 0 below shows that the hidden debug
  // entry goes too.
  choose("All (2)", "\u274C [ERROR] (1)");
  t.tap(ui::find::bySemanticsLabel("Clear"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(ui::find::text("Are you sure you want to clear all logs? This action cannot be undone.")));
  t.tap(ui::find::text("Cancel"));
  t.pumpAndSettle();
  EXPECT_EQ(ZandrelLogger::logCount(), 2u);
  t.tap(ui::find::bySemanticsLabel("Clear"));
  t.pumpAndSettle();
  // The sheet has its own "Clear", so the confirming one is looked up inside the alert.
  t.tap(ui::find::descendant(ui::find::byType<ui::AlertDialog>(), ui::find::text("Clear")));
  // One frame is enough for the message to appear; it is checked before settling, which could run
  // on past its display time.
  t.pump();
  EXPECT_EQ(ZandrelLogger::logCount(), 0u);
  EXPECT_TRUE(t.any(ui::find::text("All logs cleared")));
  t.pumpAndSettle();
}

TEST_F(LogViewerTest, ProductionShowsTheDisabledStateUntilNativeRecordsArrive) {
  EnvironmentManager::instance().overrideEnvironment(Environment::production);
  open();
  EXPECT_TRUE(t.any(ui::find::text("Logging Disabled in Production")));
  EXPECT_TRUE(t.any(ui::find::textContaining("Enable \"Production Logging\" in debug menu to override.")));

  // The next tick imports what the native side left; imported records show although logging is off.
  ASSERT_TRUE(NativeLogRecords::append({NativeLogRecords::record("from the widget")}));
  // Advancing the clock by exactly one period fires the import timer once, and settle() lets the
  // import it started finish.
  t.pump(LogViewerModal::kImportPeriod);
  settle();
  // The count is 1, not 2: with logging off, the logger's own "Successfully imported" entry is not
  // added beside the record.
  EXPECT_EQ(listedCount(), 1u);
  EXPECT_TRUE(t.any(ui::find::text("from the widget")));

  // The override note instead while production logging is on.
  ZandrelLogger::clearLogs();
  auto written = prefs->setBool(ZandrelLogger::kProductionLoggingKey, true);
  t.loop().runUntilIdle();
  EXPECT_TRUE(written.get());
  // The old viewer is unmounted first, so open() creates a new state instead of updating the one
  // already there.
  t.pumpWidget(ui::SizedBox({}));
  open();
  EXPECT_TRUE(t.any(ui::find::text("No logs available")));
  EXPECT_TRUE(t.any(ui::find::text("Production logging override is active")));
}

TEST_F(LogViewerTest, AnImportIntoAFullRingKeepsTheCountAtAThousand) {
  // The ring is filled to its limit of 1000, so the two imported records and the import's own
  // closing entry can only fit by pushing out older ones.
  for (int i = 0; i < 1000; ++i) ZandrelLogger::debug("entry " + std::to_string(i));
  open();
  EXPECT_TRUE(t.any(ui::find::text("App Logs (1000)")));
  EXPECT_EQ(listedCount(), 1000u);
  ASSERT_TRUE(NativeLogRecords::append({NativeLogRecords::record("late"), NativeLogRecords::record("later")}));
  t.pump(LogViewerModal::kImportPeriod);
  settle();
  EXPECT_EQ(ZandrelLogger::logCount(), 1000u);
  // A result of 0 from rfind with position 0 means the message starts with this text; the rest of
  // the message is left open.
  EXPECT_EQ(ZandrelLogger::logs().back().message.rfind("Successfully imported", 0), 0u);
  EXPECT_TRUE(t.any(ui::find::text("App Logs (1000)")));
  auto stored = platform::AppGroupItemWriter::instance().getItem(NativeLogRecords::kKey);
  t.loop().runUntilIdle();
  // The import empties the store it read from, so the next tick does not bring the same records in
  // again.
  EXPECT_EQ(stored.get(), "[]");
}

}  // namespace
}  // namespace tessarin
