// The developer menu: the version line's password gate, the frame's 27 sections and their
// saved open state, and the sections' values and actions over the settings fixture.

#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tessarin/components/prayer_settings/tests/sheet_test_support.h"

#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/previews/settings_screen/settings_screen_views.h"
#include "tessarin/screens/settings_screen/about_cards.h"
#include "ui/testing/finders.h"
#include "ui/controls/text_field.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;

class ScopedPassword {
 public:
  explicit ScopedPassword(const char* value) {
    if (value) {
      setenv(DebugMenu::kPasswordSetting, value, 1);
    } else {
      unsetenv(DebugMenu::kPasswordSetting);
    }
    platform::Settings::reload();
  }
  ~ScopedPassword() {
    unsetenv(DebugMenu::kPasswordSetting);
    platform::Settings::reload();
  }
};

class DebugMenuTest : public sheet_testing::SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    DebugMenu::resetPasswordTriesForTesting();  // the count is the process's
  }
  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  void show(std::function<ui::WidgetPtr()> page) {
    startTester(DateTime::local(2026, 3, 3, 12, 0));
    showFixture({}, [page] { return settingsTabProviders(page()); });
  }
  // The version line with the real menu behind its gate.
  void showVersionLine() {
    show([] {
      return ui::WidgetPtr(VersionText({.whatsNew = [](ui::BuildContext&) -> ui::WidgetPtr { return ui::Text("the what's new"); },
                                        .debugMenu = [](ui::BuildContext&) -> ui::WidgetPtr { return DebugMenu(); }}));
    });
  }
  // A press held `seconds` on the version line.
  void press(double seconds) {
    auto g = tester->startGesture(tester->getCenter(ui::find::bySemanticsLabel("App Version")));
    tester->pump(core::Duration::milliseconds(int64_t(seconds * 1000)));
    g.up();
    settle();
  }
  int routesNamed(const std::string& name) {
    int n = 0;
    for (const auto& r : tester->routes()) n += r.name == name;
    return n;
  }
  // Whether the dialog's Submit takes a tap (its button node is enabled).
  bool submitEnabled() {
    auto tree = tester->semantics();
    const auto* node = tree.findByLabel("Submit");
    return node && node->flags.isEnabled.value_or(true);
  }
  void submit(const std::string& typed) {
    tester->enterText(ui::find::byType<ui::TextField>(), typed);
    tester->tap(ui::find::text("Submit"));
    settle();
  }
  void scrollToEnd() {
    tester->drag(ui::find::text("Developer Menu"), {0, -6000});
    tester->pumpAndSettle();
  }
  void closeTopRoute() {
    tester->tapAt({10, 10});  // the barrier above the sheet
    settle();
  }
  std::vector<std::string> sectionTitles() {
    std::vector<std::string> out;
    for (const auto& t : tester->texts()) {
      for (const auto& s : DebugMenu::sections()) {
        if (t == s.title) out.push_back(t);
      }
    }
    return out;
  }
};

TEST(DebugMenuPassword, OnlyTheWholeTwelveCharacterSettingMatches) {
  {
    ScopedPassword password("abcdef123456");
    for (const char* wrong : {"", "abcdef123456 ", " abcdef123456", "ABCDEF123456", "abcdef12345"}) {
      EXPECT_FALSE(DebugMenu::passwordMatches(wrong)) << "'" << wrong << "'";
    }
    EXPECT_TRUE(DebugMenu::passwordMatches("abcdef123456"));
  }
  {
    ScopedPassword password(nullptr);
    EXPECT_FALSE(DebugMenu::passwordMatches(""));
  }
  {
    ScopedPassword password("short");  // not 12 characters: nothing matches, itself neither
    EXPECT_FALSE(DebugMenu::passwordMatches("short"));
  }
  {
    ScopedPassword password("ännäbcdef123");  // 12 characters, 14 bytes
    EXPECT_TRUE(DebugMenu::passwordMatches("ännäbcdef123"));
  }
}

TEST_F(DebugMenuTest, APressUnderThreeSecondsOpensNothingAndATapTheWhatsNew) {
  ScopedPassword password("abcdef123456");
  showVersionLine();
  // Released before 3 s the press is a tap.
  press(2.5);
  EXPECT_EQ(routesNamed("password_dialog"), 0);
  EXPECT_TRUE(shows("the what's new"));
}

TEST_F(DebugMenuTest, WrongEntriesKeepTheDialogAndARightOneOpensTheMenuAndIsRemembered) {
  ScopedPassword password("abcdef123456");
  showVersionLine();
  press(3);
  ASSERT_EQ(routesNamed("password_dialog"), 1);
  EXPECT_TRUE(shows("Enter Debug Password"));
  for (const char* wrong : {"", "abcdef123456 ", "ABCDEF123456"}) {
    submit(wrong);
    EXPECT_TRUE(shows("Incorrect password")) << "'" << wrong << "'";
    EXPECT_EQ(routesNamed("password_dialog"), 1);
    EXPECT_EQ(routesNamed("DebugMenu"), 0);
    tester->pump(core::Duration::seconds(5));
  }
  // The typed text is masked and stays after a wrong entry.
  tester->enterText(ui::find::byType<ui::TextField>(), "abc");
  settle();
  EXPECT_TRUE(shows("•••"));
  submit("abcdef123456");
  EXPECT_EQ(routesNamed("password_dialog"), 0);
  EXPECT_EQ(routesNamed("DebugMenu"), 1);
  EXPECT_TRUE(shows("Developer Menu"));
  EXPECT_EQ(prefs().getBool("debugMenuAuthenticated"), true);
  closeTopRoute();
  EXPECT_EQ(routesNamed("DebugMenu"), 0);
  // Authorised: the next press opens the menu at once.
  press(3);
  EXPECT_EQ(routesNamed("password_dialog"), 0);
  EXPECT_EQ(routesNamed("DebugMenu"), 1);
}

// Five wrong entries in a row, then Submit waits 1 s, then 2 s after the next wrong one, and so
// on; the snack bar still comes each time, and the right password after a wait opens the menu
// and starts the count again. Virtual time: each entry here takes 410 ms.
TEST_F(DebugMenuTest, RepeatedWrongEntriesDisableSubmitForAWaitThatDoubles) {
  ScopedPassword password("abcdef123456");
  showVersionLine();
  press(3);
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(submitEnabled()) << i;
    submit("wrong-" + std::to_string(i));
    EXPECT_TRUE(shows("Incorrect password")) << i;
  }
  // 410 ms into the 1 s wait: the right password is not taken either.
  EXPECT_FALSE(submitEnabled());
  submit("abcdef123456");
  EXPECT_EQ(routesNamed("DebugMenu"), 0);
  EXPECT_EQ(routesNamed("password_dialog"), 1);
  tester->pump(core::Duration::milliseconds(200));
  EXPECT_TRUE(submitEnabled());
  // A sixth wrong entry: 2 s; a seventh: 4 s.
  for (int wait : {2000, 4000}) {
    submit("wrong");
    EXPECT_TRUE(shows("Incorrect password"));
    tester->pump(core::Duration::milliseconds(wait - 410 - 200));
    EXPECT_FALSE(submitEnabled()) << wait;
    tester->pump(core::Duration::milliseconds(300));
    EXPECT_TRUE(submitEnabled()) << wait;
  }
  // An eighth: 8 s, and the dialog closed and opened again within them still waits: the count
  // is the process's, not the dialog's.
  submit("wrong");
  closeTopRoute();
  press(3);
  ASSERT_EQ(routesNamed("password_dialog"), 1);
  EXPECT_FALSE(submitEnabled());
  tester->pump(core::Duration::milliseconds(4000));
  EXPECT_TRUE(submitEnabled());
  submit("abcdef123456");
  EXPECT_EQ(routesNamed("DebugMenu"), 1);
  EXPECT_EQ(DebugMenu::passwordWait(), core::Duration::zero());
  // Counted from nothing again: four wrong entries leave Submit open.
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(DebugMenu::submitPassword("wrong"));
  EXPECT_EQ(DebugMenu::passwordWait(), core::Duration::zero());
  EXPECT_FALSE(DebugMenu::submitPassword("wrong"));
  EXPECT_EQ(DebugMenu::passwordWait(), core::Duration::seconds(1));
  DebugMenu::resetPasswordTriesForTesting();
}

// The wait doubles with every wrong entry after the fifth, up to an hour.
TEST(DebugMenuPasswordTries, TheWaitDoublesUpToAnHour) {
  ScopedPassword password("abcdef123456");
  runtime::TestLoop loop;
  DebugMenu::resetPasswordTriesForTesting();
  std::vector<int64_t> waits;
  for (int i = 1; i <= 18; ++i) {
    EXPECT_FALSE(DebugMenu::submitPassword("nope"));
    waits.push_back(DebugMenu::passwordWait().inSeconds());
  }
  EXPECT_EQ(waits, (std::vector<int64_t>{0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 3600, 3600}));
  loop.advance(core::Duration::seconds(3599));
  EXPECT_EQ(DebugMenu::passwordWait(), core::Duration::seconds(1));
  EXPECT_TRUE(DebugMenu::submitPassword("abcdef123456"));
  EXPECT_EQ(DebugMenu::passwordWait(), core::Duration::zero());
  DebugMenu::resetPasswordTriesForTesting();
}

TEST_F(DebugMenuTest, CancelClearsTheFieldAndAnOutsideTapKeepsIt) {
  ScopedPassword password("abcdef123456");
  showVersionLine();
  press(3);
  tester->enterText(ui::find::byType<ui::TextField>(), "abcd");
  settle();
  closeTopRoute();
  EXPECT_EQ(routesNamed("password_dialog"), 0);
  press(3);
  EXPECT_TRUE(shows("••••"));
  tester->tap(ui::find::text("Cancel"));
  settle();
  press(3);
  EXPECT_FALSE(shows("••••"));
}

TEST_F(DebugMenuTest, TheGateFailsBeforeThePreferencesAreSetUp) {
  platform::SharedPrefs::reset();
  try {
    (void)DebugMenu::isAuthenticated();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "SharedPrefs not initialized");
  }
  EXPECT_ANY_THROW(DebugMenu::setAuthenticated(true));
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
}

TEST_F(DebugMenuTest, TheSectionsStandInTableOrderClosedAndKeepTheirOpenStateAcrossOpenings) {
  runtime::unawaited(prefs().setBool("debugMenuAuthenticated", true), "test");
  showVersionLine();
  press(3);
  std::vector<std::string> expected;
  for (const auto& s : DebugMenu::sections()) expected.push_back(std::string(s.title));
  // The sheet scrolls: read the titles from the semantics of every section.
  std::vector<std::string> seen;
  auto tree = tester->semantics();
  for (const auto& s : DebugMenu::sections()) {
    if (tree.findByLabel(std::string(s.title))) seen.push_back(std::string(s.title));
  }
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(shows("Install Source"));
  tester->tap(ui::find::text("Device Info"));
  settle();
  EXPECT_TRUE(shows("Install Source"));
  EXPECT_EQ(prefs().getBool("debug_section_device_info"), true);
  closeTopRoute();
  press(3);
  EXPECT_TRUE(shows("Install Source"));
  tester->tap(ui::find::text("Device Info"));
  settle();
  EXPECT_FALSE(shows("Install Source"));
  EXPECT_EQ(prefs().getBool("debug_section_device_info"), false);
}

TEST_F(DebugMenuTest, LogoutClosesTheMenuAndThePasswordIsAskedAgain) {
  ScopedPassword password("abcdef123456");
  runtime::unawaited(prefs().setBool("debugMenuAuthenticated", true), "test");
  runtime::unawaited(prefs().setBool("debug_section_reset", true), "test");
  showVersionLine();
  press(3);
  ASSERT_EQ(routesNamed("DebugMenu"), 1);
  scrollToEnd();
  // The tile's trailing logout button.
  tester->tapAt({393 - 40, tester->getCenter(ui::find::text("Logout from Debug Menu")).dy});
  settle();
  EXPECT_EQ(routesNamed("DebugMenu"), 0);
  EXPECT_EQ(prefs().getBool("debugMenuAuthenticated"), false);
  press(3);
  EXPECT_EQ(routesNamed("password_dialog"), 1);
}

}  // namespace
}  // namespace tessarin
