// The background-location pages: the counts per distance filter, the logs and their export, the
// settings' drop-downs, and the tabs.

#include "tessarin/screens/developer_pages/background_location_pages.h"

#include "platform/sharing.h"
#include "tessarin/testing/developer_page_test_support.h"

namespace tessarin {
namespace {

using Page = testing::DeveloperPageTest;

// Covers the counting of filter values in raw log lines, and the flattening of a stored address.
TEST(LocationDataCounts, EachDigitTextCountsInTheOrderItFirstOccurs) {
  std::vector<std::string> logs{"Leeds | 2025-03-01 10:00:00.000 | DF: 3000", "Leeds | 2025-03-01 11:00:00.000 | DF:50",
                                "Leeds | no filter",                          "York | DF: 3000",
                                "York | DF:\t050",                             "x DF: y DF: 3000",
                                "DF:"};
  // "3000" reaches 3 from the first, fourth and sixth entries; in the sixth, the first "DF:" has
  // no digits after it, so the later one counts. "050" after a tab stays apart from "50" because
  // the digits are compared as text. The entry without a filter and the bare "DF:" add nothing.
  auto counts = LocationData::calculateDFCounts(logs);
  EXPECT_EQ(counts, (std::vector<std::pair<std::string, int64_t>>{{"3000", 3}, {"50", 1}, {"050", 1}}));
  EXPECT_TRUE(LocationData::calculateDFCounts({}).empty());
  // The nested brackets go and the commas stay, so two inner lists read as one line.
  EXPECT_EQ(LocationData::addressText("[[Leeds, West Yorkshire], [LS1]]"), "Leeds, West Yorkshire, LS1");
}

TEST(LocationLogsExport, BothLogsOldestFirstUnderTheirHeadings) {
  // Empty logs keep both headings. The first heading's line break, an empty body and the two
  // breaks before the second heading make three in a row.
  EXPECT_EQ(LocationLogs::exportText({}, {}), "Location Request Logs:\n\n\nNotification Schedule Logs:\n");
  EXPECT_EQ(LocationLogs::exportText({"a", "b"}, {"c"}), "Location Request Logs:\na\nb\n\nNotification Schedule Logs:\nc");
}

TEST_F(Page, TheLogsShowNewestFirstAndShareOldestFirst) {
  show(LocationLogs());
  EXPECT_TRUE(shows("Location Request Logs (0)"));
  // An empty notification log has no section at all, while the request log shows its heading with
  // a zero.
  EXPECT_FALSE(t.any(ui::find::textContaining("Notification Schedule Logs")));

  (void)prefs->setStringList("locationFetchScheduleLogs", {"first | DF: 3000", "second | DF: 3000"});
  (void)prefs->setStringList("notificationScheduleLogs", {"Leeds | 2025-03-01"});
  // Something else is shown in between so that the second LocationLogs starts afresh and picks up
  // the lists just stored.
  show(ui::SizedBox({}));
  show(LocationLogs());
  EXPECT_TRUE(shows("Location Request Logs (2)"));
  EXPECT_TRUE(shows("Notification Schedule Logs (1)"));
  auto texts = t.texts();
  auto second = std::find(texts.begin(), texts.end(), "second | DF: 3000");
  auto first = std::find(texts.begin(), texts.end(), "first | DF: 3000");
  // The store holds "first" before "second", so the smaller position of "second" proves the
  // reversal. A missing "second" would be end() and fail here too.
  EXPECT_LT(second, first);
  tap("Export All Logs");
  auto shared = platform::ShareSheet::shared();
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].subject, "All Logs");
  // The shared text keeps the stored order, the opposite of the order on the screen.
  EXPECT_EQ(shared[0].text,
            "Location Request Logs:\nfirst | DF: 3000\nsecond | DF: 3000\n\nNotification Schedule Logs:\nLeeds | 2025-03-01");
}

TEST_F(Page, TheSettingsShowTheirDefaultsAndStoreAChoice) {
  // Tab 2 holds the settings; with default arguments the page opens on the data tab.
  show(BackgroundLocationSettingsPage({.initialTab = 2}));
  // Nothing is stored yet, so these are the defaults. A value without a description still gets its
  // " - ", hence the labels that end in a space.
  std::vector<std::string> expected{"Distance Filter: 3000 - ",
                                    "Desired Accuracy: 3000 - Lowest",
                                    "Authorization Status: 0 - Not Determined",
                                    "Notification Priority: 0 - Default",
                                    "Activity Type: 1 - Other",
                                    "Persist Mode: 0 - None",
                                    "Stationary Radius: 200 - ",
                                    "Elasticity: Enabled",
                                    "Stop On Terminate: Disabled",
                                    "Start On Boot: Enabled",
                                    "Use Significant Changes Only: Disabled",
                                    "Shows Background Location Indicator: Disabled"};
  for (const auto& label : expected) EXPECT_TRUE(t.any(ui::find::bySemanticsLabel(label))) << label;

  // The closed drop-down is found by its name and current value, its entries by value and
  // description alone.
  tap("Stationary Radius: 200 - ");
  tap("500 - ");
  EXPECT_EQ(prefs->getInt("stationaryRadius"), 500);
  tap("Elasticity: Enabled");
  tap("Disabled");
  // A yes/no setting is stored as a bool, although the drop-down offers it as text.
  EXPECT_EQ(prefs->getBool("elasticity"), false);
  // Another tab and back: read again from the store.
  tap("Logs");
  tap("Settings");
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Stationary Radius: 500 - ")));
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Elasticity: Disabled")));
}

TEST_F(Page, AStoredValueThatIsNoOptionIsListedAsItsOwnEntry) {
  (void)prefs->setInt("distanceFilter", 750);
  show(TogglesPage());
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Distance Filter: 750 - ")));
  tap("Distance Filter: 750 - ");
  // The regular entries stay in the list beside the stored 750.
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("10000 - ")));
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("750 - ")));
}

TEST_F(Page, TheDataTabOpensFirstWithTheChartAndTheAddress) {
  (void)prefs->setStringList("locationFetchScheduleLogs", {"a | DF: 3000", "b | DF: 3000", "c | DF: 3000", "d | DF:50"});
  (void)prefs->setString("currentAddress", "[Leeds, [LS1]]");
  show(BackgroundLocationSettingsPage());
  EXPECT_TRUE(shows("Background Location Settings"));
  EXPECT_TRUE(shows("Location Requests Frequency"));
  // Three entries at 3000 and one at 50, in the order of their first occurrence.
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Location requests per distance filter: 3000: 3, 50: 1")));
  EXPECT_TRUE(shows("Leeds, LS1"));
}

}  // namespace
}  // namespace tessarin
