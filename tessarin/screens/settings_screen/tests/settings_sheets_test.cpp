// The settings tab's everyday sheets over the settings fixture: the Hijri offset's steps and the
// tracker row's flags (other settings), the device row and a language choice (languages), a
// theme choice at noon (themes), the first opening of the privacy centre.

#include <gtest/gtest.h>

#include "tessarin/components/prayer_settings/tests/sheet_test_support.h"

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/settings/language_bottom_sheet.h"
#include "tessarin/components/settings/other_bottom_sheet.h"
#include "tessarin/components/settings/privacy_centre_bottom_sheet.h"
#include "tessarin/components/settings/theme_bottom_sheet.h"
#include "tessarin/previews/settings_screen/settings_screen_views.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::DateTime;

class SettingsSheetsTest : public sheet_testing::SheetTest {
 protected:
  // Mounts the sheet directly as the page, inside the tab's providers but without the tab or a
  // route. The builder is captured by value because the fixture may call it after this function
  // has returned.
  void show(std::function<ui::WidgetPtr()> sheet) {
    startTester(DateTime::local(2026, 3, 3, 12, 0));
    showFixture({}, [sheet] { return settingsTabProviders(sheet()); });
  }
  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
};

TEST(HijriOffset, StepsDownToTheLimitThenWrapsToItsTop) {
  std::vector<int64_t> seen;
  int64_t o = 0;
  // Each result is the input of the next step. With a limit of 2 the round has 2 * 2 + 1 = 5
  // values: 0 gives -1, then -2, and at the limit it jumps to 2 and comes down to 0.
  for (int i = 0; i < 5; ++i) seen.push_back(o = nextHijriOffset(o, 2));
  EXPECT_EQ(seen, (std::vector<int64_t>{-1, -2, 2, 1, 0}));
  EXPECT_EQ(nextHijriOffset(-5, 2), 2);  // left from the debug range
  // The limit itself already wraps: -10 with a limit of 10 gives 10, not -11.
  EXPECT_EQ(nextHijriOffset(-10, 10), 10);
  // Zero carries a plus sign, which is why the card reads "+0 days".
  EXPECT_EQ(signedOffset(0), "+0");
  EXPECT_EQ(signedOffset(-1), "-1");
}

TEST_F(SettingsSheetsTest, FiveTapsOnTheHijriCardRunTheOffsetRound) {
  show([] { return ui::WidgetPtr(OtherBottomSheet()); });
  std::vector<std::string> texts;
  for (int i = 0; i < 5; ++i) {
    tester->tap(ui::find::bySemanticsLabel("Hijri Correction"));
    settle();
    // Every tap should leave exactly one of the five labels on the card. If two showed at once, or
    // none, the list would no longer match the expected round.
    for (const char* t : {"-1 days", "-2 days", "+2 days", "+1 days", "+0 days"}) {
      if (tester->any(ui::find::text(t))) texts.push_back(t);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"-1 days", "-2 days", "+2 days", "+1 days", "+0 days"}));
  EXPECT_EQ(prefs().getInt("hijri_offset"), 0);
}

TEST_F(SettingsSheetsTest, TheTrackerRowNeedsTheLabsFlagToo) {
  FeatureFlagManager::setOverride(FeatureFlag::trackerLiveActivity, true);
  show([] { return ui::WidgetPtr(OtherBottomSheet()); });
  EXPECT_FALSE(shows("Tracker Live Activity"));
  EXPECT_TRUE(shows("Accessibility"));
  EXPECT_TRUE(shows("Haptic Feedback"));
  EXPECT_FALSE(shows("Live Activities"));
  // The second half builds the sheet anew under the added flags. It calls showFixture directly,
  // since show() would start a second tester.
  takeDown();
  FeatureFlagManager::setOverride(FeatureFlag::labs, true);
  FeatureFlagManager::setOverride(FeatureFlag::fastingLiveActivityEst2026, true);
  showFixture({}, [] { return settingsTabProviders(OtherBottomSheet()); });
  EXPECT_TRUE(shows("Tracker Live Activity"));
  EXPECT_TRUE(shows("Live Activities"));
  EXPECT_TRUE(shows("Fasting Live Activity"));
}

TEST_F(SettingsSheetsTest, WithoutAStoredLanguageTheDeviceRowIsSelectedAndAChoiceMovesIt) {
  show([] { return ui::WidgetPtr(LanguageBottomSheet()); });
  EXPECT_TRUE(tester->any(ui::find::bySemanticsLabel("Device Language")));
  for (const char* name : {"English", "العربية", "Deutsch", "Español", "Français", "Italiano", "Nederlands", "Türkçe"})
    EXPECT_TRUE(tester->any(ui::find::bySemanticsLabel(name))) << name;
  tester->tap(ui::find::bySemanticsLabel("English"));
  settle();
  // A choice stores the language code. Going back to the device's language removes the key instead
  // of storing a code, so a missing value is what marks the device row as selected.
  EXPECT_EQ(prefs().getString(LanguageManager::kSelectedCodeKey), "en");
  tester->tap(ui::find::bySemanticsLabel("Device Language"));
  settle();
  EXPECT_FALSE(prefs().getString(LanguageManager::kSelectedCodeKey).has_value());
}

TEST_F(SettingsSheetsTest, NightChosenAtNoonStaysNightAfterTheNextFrame) {
  show([] { return ui::WidgetPtr(ThemeBottomSheet()); });
  tester->tap(ui::find::bySemanticsLabel("Night Mode"));
  settle();
  // The theme is stored as a number, 2 for night and 0 for auto. At noon auto resolves to day, so
  // isNight() can be true here only because of the choice.
  EXPECT_EQ(prefs().getInt("prayerPageTheme"), 2);
  // The manager comes from the providers around the sheet, so it is read through the sheet's own
  // context; the pointer is null when no provider is found.
  auto& theme = tester->state<ThemeBottomSheetState>(ui::find::byType<ThemeBottomSheet>());
  auto* manager = ui::maybeRead<ThemeManager>(theme.context());
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->isNight());
  tester->tap(ui::find::bySemanticsLabel("Auto"));
  settle();
  EXPECT_FALSE(manager->isNight());
  EXPECT_EQ(prefs().getInt("prayerPageTheme"), 0);
}

TEST_F(SettingsSheetsTest, TheWeatherCardReadsItsTextWithoutTheMark) {
  setSettingsTabFlags(true);
  show([] { return ui::WidgetPtr(ThemeBottomSheet()); });
  auto tree = tester->semantics();
  // U+F8FF is drawn by our marks font; a screen reader has no word for it.
  EXPECT_TRUE(tree.findAll([](const ui::SemanticsNode& n) { return n.label.find("\xEF\xA3\xBF") != std::string::npos; })
                  .empty());
  // Two spaces remain where the mark was taken out. Only the end of the label is compared, so
  // other text of the card may come before it.
  EXPECT_NE(tree.find([](const ui::SemanticsNode& n) { return n.label.ends_with("This feature uses  Weather."); }), nullptr)
      << tree.dump();
  setSettingsTabFlags(false);
}

TEST(ThemeSheet, TheWeatherTextSplitsAroundItsLink) {
  // A NUL character marks the place of the link in the sentence. It is appended as a char because
  // a plain string literal would be cut off at it when turned into a std::string.
  auto parts = splitWeatherDescription(std::string("This feature uses ") + '\0' + ".");
  EXPECT_EQ(parts.first, "This feature uses ");
  EXPECT_EQ(parts.second, ".");
}

TEST_F(SettingsSheetsTest, ThePrivacyCentresFirstOpeningStoresFalse) {
  // Nothing is tapped: opening the sheet is enough to store false, so analytics stays off until
  // the user chooses otherwise.
  show([] { return ui::WidgetPtr(PrivacyCentreBottomSheet()); });
  EXPECT_EQ(prefs().getBool("isAnalyticsEnabled"), false);
  EXPECT_TRUE(shows("Analytics, Bug & Crash Data"));
  EXPECT_TRUE(shows("Zandrel Pledge"));
  EXPECT_TRUE(shows("Opt-out any time"));
}

}  // namespace
}  // namespace tessarin
