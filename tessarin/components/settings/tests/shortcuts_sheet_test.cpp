// The shortcuts sheet over the catalogue: the built-ins with their catalogue texts, an empty list
// leaving only the suggest card, repeated ids numbered, a remote copy in German, one opening per
// double tap, and the banner gone once the sheet was opened or the banner closed.

#include "platform/url_launcher.h"
#include "tessarin/components/settings/shortcuts_bottom_sheet.h"
#include "tessarin/components/settings/tests/feature_sheet_test_support.h"

namespace tessarin {
namespace {

// Writes one catalogue entry as JSON: record("a") has the title "Title a" and an address ending in
// /a. The id goes in unescaped, and extra must start with a comma, since it follows the last
// field.
std::string record(const std::string& id, const std::string& extra = "") {
  return R"({"id":")" + id + R"(","title":"Title )" + id + R"(","subtitle":"Sub","url":"https://s.test/)" +
         id + R"(","iconType":"calendar","isActive":true)" + extra + "}";
}

// The cards sit two levels down, in the first child of the "shortcuts" control; the suggest card
// is the last of them.
std::vector<std::string> ids(const SettingsControlCollection<ShortcutsBottomSheetState>& c) {
  std::vector<std::string> out;
  for (const auto& card : c.controlById("shortcuts").children.at(0).children) out.push_back(card.id);
  return out;
}

// A launcher that takes a frame to hand an address over.
class SlowLauncher : public platform::UrlLauncher {
 public:
  std::vector<std::string> opened;
  runtime::Future<bool> canLaunch(std::string) override { return runtime::Future<bool>::value(true); }
  runtime::Future<bool> launch(std::string url, platform::LaunchMode) override {
    // Noted before the delay, so a second launch begun while the first is pending would show in
    // the list.
    opened.push_back(url);
    co_await runtime::delay(core::Duration::milliseconds(300));
    co_return true;
  }
};

class ShortcutsSheetTest : public feature_sheet_testing::FeatureSheetTest {
 protected:
  // The manager is reset so that no list from an earlier test remains, and the launcher is
  // installed before a test mounts anything.
  void SetUp() override {
    FeatureSheetTest::SetUp();
    ShortcutsManager::resetForTesting();
    launcher = std::make_shared<SlowLauncher>();
    platform::UrlLauncher::setInstance(launcher);
  }
  void TearDown() override {
    // The sheet goes before the launcher it uses is taken away.
    sheet_testing::unmount(tester.get());
    platform::UrlLauncher::setInstance(nullptr);
    ShortcutsManager::resetForTesting();
    FeatureSheetTest::TearDown();
  }
  // The write is not awaited; the settling in mount(), or an explicit run of the loop, lets it
  // finish.
  void stored(const std::string& list) {
    runtime::unawaited(prefs().setString(ShortcutsManager::kListKey, list), "list");
  }
  std::shared_ptr<SlowLauncher> launcher;
};

TEST_F(ShortcutsSheetTest, TheBuiltInsShowTheirCatalogueTexts) {
  mount([] { return ui::WidgetPtr(ShortcutsBottomSheet()); });
  EXPECT_EQ(ids(shortcutsSettingsControls(ShortcutsManager::getShortcuts())),
            (std::vector<std::string>{"shortcut:fajr_alarm:1", "shortcut:tahajjud_alarm:1",
                                      "shortcut:create_calendar:1", "shortcut:create_calendar_month:1",
                                      "suggest"}));
  EXPECT_TRUE(shows("Wake up for Fajr"));
  EXPECT_TRUE(shows("Tahajjud Alarm"));
  // The day and month calendar shortcuts share a title, so it appears twice; the subtitles below
  // tell them apart.
  EXPECT_EQ(tester->count(ui::find::text("Add Prayers to Calendar")), 2u);
  EXPECT_TRUE(shows("Add your prayer times to today's calendar."));
  EXPECT_TRUE(shows("Add your prayer times to this month's calendar."));
  EXPECT_TRUE(shows("Suggest or Share a Shortcut"));
  EXPECT_TRUE(shows("Open Shortcuts App"));
}

TEST_F(ShortcutsSheetTest, AnEmptyListLeavesTheSuggestCardAndRepeatsAreNumbered) {
  // A stored empty list is respected and does not fall back to the built-ins, which appear when
  // nothing is stored.
  stored("[]");
  mount([] { return ui::WidgetPtr(ShortcutsBottomSheet()); });
  EXPECT_FALSE(shows("Wake up for Fajr"));
  EXPECT_TRUE(shows("Suggest or Share a Shortcut"));
  // Makes the manager forget the empty list, so that the next read takes the new one.
  ShortcutsManager::resetForTesting();
  stored("[" + record("create_calendar") + "," + record("create_calendar") + "," + record("fajr_alarm") +
         "]");
  tester->loop().runUntilIdle();
  auto list = ShortcutsManager::getShortcuts();
  // Numbers count per id, not per position: the second create_calendar gets 2, while fajr_alarm,
  // third in the list, starts at 1.
  EXPECT_EQ(ids(shortcutsSettingsControls(list)),
            (std::vector<std::string>{"shortcut:create_calendar:1", "shortcut:create_calendar:2",
                                      "shortcut:fajr_alarm:1", "suggest"}));
}

TEST_F(ShortcutsSheetTest, ARemoteAlarmShowsItsOwnTextsInTheAppLanguage) {
  stored("[" + record("fajr_alarm", R"(,"localized":{"de":{"title":"Fajr-Wecker","subtitle":"Deutsch"}})") +
         "]");
  mount([] { return ui::WidgetPtr(ShortcutsBottomSheet()); }, "de");
  EXPECT_TRUE(shows("Fajr-Wecker"));
  sheet_testing::unmount(tester.get());
  // The same stored record in a language with no localized entry: the sheet falls back to the
  // record's own title.
  mount([] { return ui::WidgetPtr(ShortcutsBottomSheet()); }, "en");
  EXPECT_TRUE(shows("Title fajr_alarm"));
}

TEST_F(ShortcutsSheetTest, ADoubleTapOpensOnce) {
  stored("[" + record("a") + "]");
  mount([] { return ui::WidgetPtr(ShortcutsBottomSheet()); });
  tester->tap(ui::find::text("Title a"));
  // 50 ms is well inside the launcher's 300 ms, so the second tap comes while the first opening is
  // still pending.
  tester->pump(core::Duration::milliseconds(50));
  tester->tap(ui::find::text("Title a"));
  settle();
  EXPECT_EQ(launcher->opened, std::vector<std::string>{"https://s.test/a"});
  // With the first launch finished, a tap opens again: the guard lasts only as long as the
  // opening.
  tap("Title a");
  EXPECT_EQ(launcher->opened.size(), 2u);
}

TEST_F(ShortcutsSheetTest, TheBannerGoesOnceOpenedOrClosed) {
  mount([] { return ui::WidgetPtr(ShortcutsSetupBanner()); });
  EXPECT_TRUE(shows("Add a Zandrel Shortcut"));
  // One view event from the mount; closing the banner below sends its own event and stores the
  // dismissal.
  EXPECT_EQ(captured("settings_setup_card_viewed").size(), 1u);
  tapLabel("Dismiss shortcuts banner");
  EXPECT_FALSE(shows("Add a Zandrel Shortcut"));
  EXPECT_EQ(captured("settings_setup_card_dismissed").size(), 1u);
  EXPECT_EQ(prefs().getBool("shortcutsSetupBannerDismissed"), true);

  // Undoes the dismissal while the page is still mounted, so the banner returns and the tap below
  // can find it.
  runtime::unawaited(banners->resetShortcutsBannerState(), "reset");
  settle();
  tap("Add a Zandrel Shortcut");
  // Opening the sheet sets a flag of its own, separate from the one for closing the banner.
  EXPECT_EQ(prefs().getBool("shortcutsModalOpened"), true);
  EXPECT_TRUE(shows("Open Shortcuts App"));  // the sheet is up
  EXPECT_EQ(captured("settings_setup_card_tapped").at(0)["card"], "shortcuts");
}

}  // namespace
}  // namespace tessarin
