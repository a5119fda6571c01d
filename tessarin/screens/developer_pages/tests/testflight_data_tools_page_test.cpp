// The TestFlight data tools page: the tester gate, export (saved, cancelled, through the share
// sheet), import (a bad file, a good one), the status line after an import, and the debug card's
// facts.

#include "tessarin/screens/developer_pages/testflight_data_tools_page.h"

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/base64.h"
#include "platform/channels.h"
#include "platform/sharing.h"
#include "tessarin/testing/developer_page_test_support.h"
#include "tessarin/services/shared_prefs_backup_service.h"

namespace tessarin {
namespace {

// Stands in for the host's share sheet: it keeps what it is given and completes at once, so a page
// waiting for the share carries on in the same test.
class RecordingShareSheet : public platform::ShareSheet {
 public:
  runtime::Future<void> share(platform::SharedItem item) override {
    items.push_back(item);
    return runtime::Future<void>::done();
  }
  runtime::Future<void> shareFiles(platform::SharedFiles f) override {
    files.push_back(f);
    return runtime::Future<void>::done();
  }
  std::vector<platform::SharedItem> items;
  // Kept in call order; the export test reads the file paths, subject and text from here.
  std::vector<platform::SharedFiles> files;
};

// Puts the recording sheet in place around each test and lets a test play the host's side of the
// backup channel.
class DataToolsTest : public testing::DeveloperPageTest {
 protected:
  void SetUp() override {
    DeveloperPageTest::SetUp();
    sheet = std::make_shared<RecordingShareSheet>();
    // The sheet is process-wide, so it is installed after the base set-up and taken out again
    // before the base tear-down.
    platform::ShareSheet::setInstance(sheet);
  }
  void TearDown() override {
    platform::ShareSheet::setInstance(nullptr);
    DeveloperPageTest::TearDown();
  }
  // Sets the host's reply for the whole backup channel, whatever method is called. A returned Json
  // is the answer and a thrown PlatformException a failed call; a second answer() in the same test
  // takes the place of the first.
  void answer(std::function<core::Json(const platform::MethodCall&)> fn) {
    platform::ChannelRegistry::instance().setMethodHandler(SharedPrefsBackupService::kChannel, platform::syncHandler(fn));
  }
  // Shared with the installed instance, so the test can read the records while the page uses the
  // same object.
  std::shared_ptr<RecordingShareSheet> sheet;
};

TEST_F(DataToolsTest, ProductionShowsOnlyTheTesterLine) {
  // Overridden before the page is shown, so its first build already takes the production path.
  EnvironmentManager::instance().overrideEnvironment(Environment::production);
  show(TestFlightDataToolsPage());
  EXPECT_TRUE(shows("This menu is only available for iOS TestFlight testers."));
  EXPECT_FALSE(shows("Export App Data"));
}

TEST_F(DataToolsTest, WithoutASaveFlowTheBackupGoesThroughTheShareSheet) {
  (void)prefs->setInt("paramInt", 3);
  show(TestFlightDataToolsPage());
  // No handler was set with answer(), so the build has no save dialog and the export turns to the
  // share sheet.
  tap("Export Backup");
  // Asserted rather than expected, because the lines below index the first record.
  ASSERT_EQ(sheet->files.size(), 1u);
  // Just the file name is compared, since the directory depends on the machine.
  EXPECT_EQ(std::filesystem::path(sheet->files[0].paths.at(0)).filename(), "user.zandrel");
  EXPECT_EQ(sheet->files[0].subject, "Zandrel App Data Backup");
  EXPECT_EQ(sheet->files[0].text, "Zandrel app data backup file.");
  EXPECT_TRUE(shows("Backup ready. Save it from the share sheet."));
}

TEST_F(DataToolsTest, ASavedBackupSaysSoAndACancelledOneSaysNothing) {
  core::Json saved;
  answer([&](const platform::MethodCall& call) {
    saved = call.arguments();
    // A null reply without an error counts as a completed save.
    return core::Json();
  });
  show(TestFlightDataToolsPage());
  tap("Export Backup");
  EXPECT_EQ(saved["fileName"], "user.zandrel");
  EXPECT_TRUE(shows("Backup saved."));
  // Five seconds let the first "Backup saved." message go away; otherwise the check for its
  // absence after the second export would find the old one.
  t.loop().advance(core::Duration::seconds(5));
  settle();
  // This error code means that the user closed the dialog, so neither an error nor a success may
  // appear.
  answer([](const platform::MethodCall&) -> core::Json { throw platform::PlatformException("PICKER_CANCELLED"); });
  tap("Export Backup");
  EXPECT_FALSE(shows("Action Failed"));
  EXPECT_FALSE(shows("Backup saved."));
  // Every button works again.
  EXPECT_TRUE(t.semantics().dump().find("\"Import Backup\" flags: [button, enabled]") != std::string::npos);
}

TEST_F(DataToolsTest, WhileOneOperationRunsEveryActionWaits) {
  // Holds the host's reply open, which keeps the export running until complete() is called. The
  // handler is registered directly because answer() can reply only at once.
  auto saving = std::make_shared<runtime::Completer<core::Json>>();
  platform::ChannelRegistry::instance().setMethodHandler(
      SharedPrefsBackupService::kChannel,
      [saving](const platform::MethodCall&) -> runtime::Future<core::Json> { return saving->future(); });
  show(TestFlightDataToolsPage());
  t.tap(ui::find::bySemanticsLabel("Export Backup"));
  // A fixed number of turns instead of settle(): the spinner keeps asking for frames while the
  // reply is held back.
  for (int i = 0; i < 3; ++i) {
    t.loop().runUntilIdle();
    t.pump(core::Duration::milliseconds(50));
  }
  auto tree = t.semantics().dump();
  // The running action is in the list too, so a second tap on it cannot start another export.
  for (const char* label : {"Export Backup", "Import Backup", "Clear Tracker Data", "Restore Default"}) {
    EXPECT_NE(tree.find("\"" + std::string(label) + "\" flags: [button, not enabled]"), std::string::npos) << label;
  }
  // The switch may carry other flags besides, so its line is cut from the dump up to the line
  // break and searched for "not enabled".
  auto at = tree.find("label: \"Use old tracker page\" flags:");
  // Asserted because substr with npos as its start would throw.
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(tree.substr(at, tree.find('\n', at) - at).find("not enabled"), std::string::npos);
  saving->complete(core::Json());
  settle();
  EXPECT_TRUE(shows("Backup saved."));
  tree = t.semantics().dump();
  EXPECT_NE(tree.find("\"Import Backup\" flags: [button, enabled]"), std::string::npos);
}

TEST_F(DataToolsTest, AnImportOfAFileThatIsNotJsonChangesNothing) {
  (void)prefs->setInt("paramInt", 3);
  answer([](const platform::MethodCall&) {
    // Valid base64 around text that is no JSON, so the decoding succeeds and the parsing is what
    // fails.
    std::string text = "not json";
    return core::Json{{"fileName", "user.zandrel"},
                      {"base64Content", platform::base64Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size())}};
  });
  show(TestFlightDataToolsPage());
  tap("Import Backup");
  EXPECT_TRUE(shows("⚠️ DANGER ⚠️"));
  // Confirms the warning dialog; the import goes no further without it.
  tapText("Import");
  EXPECT_TRUE(shows("Action Failed"));
  EXPECT_TRUE(shows("Backup file is not valid JSON."));
  // The store still holds exactly its old key, so a file that cannot be parsed does not empty it
  // first.
  EXPECT_EQ(prefs->getKeys(), std::set<std::string>{"paramInt"});
}

TEST_F(DataToolsTest, AGoodImportTellsWhatTheNextStartWillRun) {
  answer([](const platform::MethodCall&) {
    // The preferences sit under "data" beside the schema version. The file is named differently
    // from an export to show that the name does not matter.
    std::string text = R"({"schemaVersion": 1, "data": {"a": 1, "migration_state": 3}})";
    return core::Json{{"fileName", "mine.zandrel"},
                      {"base64Content", platform::base64Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size())}};
  });
  show(TestFlightDataToolsPage());
  tap("Import Backup");
  // The import's button spins until the restart dialog is closed: no settling meanwhile.
  t.tap(ui::find::text("Import"));
  for (int i = 0; i < 10; ++i) {
    t.loop().runUntilIdle();
    t.pump(core::Duration::milliseconds(100));
  }
  EXPECT_TRUE(shows("Restart Required"));
  auto state = prefs->getInt("migration_state");
  // The expected line is built from the number now in the store, which ties the dialog's text to
  // the state the import left behind.
  EXPECT_TRUE(t.any(ui::find::textContaining(TestFlightDataToolsPage::migrationStateLine(state))));
  tapText("OK");
  // This line appears once the dialog is closed, and closing it is also what ends the import.
  EXPECT_TRUE(shows("Last imported: mine.zandrel"));
  EXPECT_EQ(prefs->getInt("a"), 1);
}

TEST(DataToolsLines, TheStatusLineFollowsTheMigrationState) {
  // One row per kind of answer: absent runs everything, 0 and 2 run both parity migrations, 3 just
  // the active-period one, 4 neither. The wording is compared in full.
  struct Case {
    std::optional<int64_t> state;
    std::string line;
  } cases[] = {
      {std::nullopt, "migration_state: null → Goose will run ALL migrations on restart."},
      {2, "migration_state: 2 → Both parity migrations WILL auto-run on restart. ✓"},
      {0, "migration_state: 0 → Both parity migrations WILL auto-run on restart. ✓"},
      {3, "migration_state: 3 → Active-period parity migration WILL auto-run on restart. ✓"},
      {4, "migration_state: 4 → Both parity migrations already ran, will NOT re-run. Use \"Reset migration_state to 2\" "
          "in Menstruation Diagnostics if needed."},
  };
  for (const auto& c : cases) EXPECT_EQ(TestFlightDataToolsPage::migrationStateLine(c.state), c.line);
}

TEST(DebugCardFacts, DaysStepByCalendarDayAcrossAShortDay) {
  const auto& before = core::TimeZone::device();
  // The zone is fixed so that the short day falls into the window whatever machine runs the test.
  core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
  // 2025-03-30 had 23 hours in London; at 00:30 the next day, 24-hour steps would skip it.
  auto days = MenstruationDebugFacts::lastDays(core::DateTime::local(2025, 3, 31, 0, 30), 7);
  // 00:30 summer time on the 31st is 23:30 UTC on the 30th; 24 hours earlier is 23:30 on the 29th,
  // so the 30th would be lost.
  std::vector<std::tuple<int64_t, int, int>> expected{{2025, 3, 31}, {2025, 3, 30}, {2025, 3, 29}, {2025, 3, 28},
                                                      {2025, 3, 27}, {2025, 3, 26}, {2025, 3, 25}};
  EXPECT_EQ(days, expected);
  core::TimeZone::setDevice(before);
}

TEST(DebugCardFacts, ASetSlotMarkedDoneIsRedAndCountsAsCompleted) {
  // Covers done (1), another value (3) and unticked (0); Isha is in the set below but has no
  // stored value.
  auto prefs = platform::SharedPreferences::inMemory({{"habit,2025,3,31,Fajr", int64_t(1)},
                                                      {"habit,2025,3,31,Dhuhr", int64_t(3)},
                                                      {"habit,2025,3,31,Asr", int64_t(0)}});
  std::set<std::string> computed{"habit,2025,3,31,Fajr", "habit,2025,3,31,Dhuhr", "habit,2025,3,31,Asr",
                                 "habit,2025,3,31,Isha"};
  using Tone = MenstruationDebugFacts::Tone;
  // The name is padded to eight characters, so the equals signs line up under each other.
  EXPECT_EQ(MenstruationDebugFacts::cardLine("Fajr", 1, true), (std::pair<std::string, Tone>{"  Fajr     = 1  [MENS]", Tone::red}));
  // Unticked agrees with being excused, so it is orange and not red.
  EXPECT_EQ(MenstruationDebugFacts::cardLine("Asr", 0, true).second, Tone::orange);
  // A missing value is a dash in the card but "null" in the report.
  EXPECT_EQ(MenstruationDebugFacts::cardLine("Isha", std::nullopt, true).first, "  Isha     = -  [MENS]");
  EXPECT_EQ(MenstruationDebugFacts::cardLine("Isha", 2, false).second, Tone::dimmed);
  // Asr is the one unticked and Fajr the one completed. Dhuhr's 3 belongs to none of the three
  // groups and Isha has no stored value, so neither is counted.
  EXPECT_EQ(MenstruationDebugFacts::overlap(computed, *prefs), (std::array<int64_t, 3>{1, 1, 0}));

  auto report = MenstruationDebugFacts::debugReport(computed, *prefs, core::DateTime::local(2025, 3, 31, 9));
  EXPECT_NE(report.find("habit,2025,3,31,Fajr = 1 (IN MENSTRUATION SET)\n"), std::string::npos);
  EXPECT_NE(report.find("habit,2025,3,31,Dhuhr = 3 (IN MENSTRUATION SET)\n"), std::string::npos);
  // This section lists stored keys, so Isha is missing from it although it is in the set.
  EXPECT_EQ(report.find("habit,2025,3,31,Isha = "), std::string::npos);
  EXPECT_NE(report.find("2025-03-31 (today)\n  Fajr     = 1  [IN MENSTRUATION SET]\n"), std::string::npos);
  // Maghrib is neither stored nor in the set: "null" and no marker.
  EXPECT_NE(report.find("  Maghrib  = null\n"), std::string::npos);
  EXPECT_NE(report.find("--- PER-DAY PRAYER VALUES (last 14 days) ---\n"), std::string::npos);
  EXPECT_NE(report.find("2025-03-18\n"), std::string::npos);  // the 14th day
  // Today is the first of the 14 days, so the window ends 13 days back: 31 - 13 = 18.
  EXPECT_EQ(report.find("2025-03-17\n"), std::string::npos);
  EXPECT_TRUE(report.ends_with("=== END REPORT ===\n"));
  EXPECT_NE(MenstruationDebugFacts::debugReport({}, *prefs, core::DateTime::local(2025, 3, 31)).find("(none)\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tessarin
