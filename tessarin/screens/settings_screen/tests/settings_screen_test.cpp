// The settings tab over the settings fixture: which rows and cards show for which flags and
// preferences, in order; the auto-pilot card; the other-settings request; the Quran reader's
// alert; the version line; the sources chosen by language and the data credits.

#include "tessarin/screens/settings_screen/settings_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tessarin/components/prayer_settings/tests/sheet_test_support.h"

#include "platform/channel_registry.h"
#include "platform/device.h"
#include "platform/testing/fake_host.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/official_times/authority_registry.h"
#include "tessarin/backend/prayer/language_code.h"
#include "tessarin/previews/settings_screen/settings_screen_views.h"
#include "tessarin/screens/settings_screen/about_cards.h"
#include "tessarin/screens/settings_screen/sources_credits.h"
#include "tessarin/services/mushaf_reader/mushaf_reader_service.h"
#include "tessarin/widgets/navigation_state.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/screen_checks.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using Kind = ReligiousTextSourceKind;

// Each test mounts the whole settings tab over the shared fixture and reads it back through texts,
// semantics labels and routes. The navigation request and the screen hooks are shared objects that
// outlive a test, so TearDown puts both back before the base class takes the rest down.
class SettingsScreenTest : public sheet_testing::SheetTest {
 protected:
  void TearDown() override {
    // A request left at true would be acted on by the next test's tab as soon as it mounts, and a
    // sheet would cover its rows.
    NavigationState::app().openSettingsOtherBottomSheet.setValue(false);
    // A new hooks object replaces the old one, so whatever a test plugged in goes with it and no
    // hook has to be cleared by name.
    SettingsScreenHooks::shared() = std::make_shared<SettingsScreenHooks>();
    SheetTest::TearDown();
  }
  // The clock is fixed at noon on 3 March 2026. Flags, preferences and hooks that the first build
  // should see are set before this call; the callers keep to that order.
  void showTab(SettingsViewOptions o = {}) {
    startTester(DateTime::local(2026, 3, 3, 12, 0));
    showFixture(o, [] {
      return settingsTabProviders(ui::SizedBox({.width = ui::kInfinity, .height = ui::kInfinity, .child = Settings()}));
    });
  }
  // The texts of the page in order, those of `wanted` only.
  std::vector<std::string> shown(const std::vector<std::string>& wanted) {
    // The result follows the order of the page, not of `wanted`, which is why comparing it with a
    // list also checks the order of the rows. A text that appears twice counts once, at its first
    // place.
    std::vector<std::string> out;
    for (const auto& t : tester->texts()) {
      if (std::find(wanted.begin(), wanted.end(), t) != wanted.end() && std::find(out.begin(), out.end(), t) == out.end())
        out.push_back(t);
    }
    return out;
  }
  // Counts the routes the navigator holds under this name, so a sheet opened over an earlier one
  // of the same name gives 2.
  int sheetsNamed(const std::string& name) {
    int n = 0;
    for (const auto& r : tester->routes()) n += r.name == name;
    return n;
  }
};

// Serves as the filter for shown() and as the expected order when everything is on. A new row
// needs its title here at its place on the page: a title that is missing is filtered out, and no
// comparison would notice the row.
const std::vector<std::string> kEveryTitle = {
    "Background Location", "Smart Speaker Zandrel App", "Prayer Times", "Notifications", "Apple Watch", "Zandrel Labs",
    "Shortcuts", "Orvessa (Block Apps)", "Fajr Smart Alarm", "Quran", "Themes", "Languages", "Mosque Pilot", "Other",
    "Support Zandrel", "Privacy Centre", "Newsletter", "FAQs & Feedback", "Tracker Migration", "TestFlight Data Tools",
    "Our Mission", "Privacy Policy", "Sources and credits"};

TEST_F(SettingsScreenTest, WithEveryFlagOffTheListHoldsTheEverydayRowsAndCardsInOrder) {
  setSettingsTabFlags(false);  // app blocking reads as on without a remote value
  showTab();
  // Filtering by the full list makes an unwanted row visible as an extra entry: 12 of the 23
  // titles are expected here.
  EXPECT_EQ(shown(kEveryTitle),
            (std::vector<std::string>{"Prayer Times", "Notifications", "Apple Watch", "Themes", "Languages", "Other", "Privacy Centre",
                                      "Newsletter", "FAQs & Feedback", "Our Mission", "Privacy Policy", "Sources and credits"}));
  // These buttons are looked up by their semantics label, the name a screen reader gives them, not
  // by a text on the page.
  for (const char* social : {"TikTok", "Instagram", "X (Twitter)"}) EXPECT_TRUE(tester->any(ui::find::bySemanticsLabel(social))) << social;
  EXPECT_TRUE(tester->any(ui::find::text("Settings")));
  EXPECT_TRUE(tester->any(ui::find::text("Share the Reward")));
  // Auto-pilot is off in the fixture: its card shows.
  EXPECT_TRUE(tester->any(ui::find::text("Enable Autopilot")));
}

// In every language the tab stands on whole words: its header's title keeps to one line beside
// the share pill (German "Einstellungen" was cut in two), and no row or card title breaks
// inside a word. Laid out with the text engine's own metrics.
TEST_F(SettingsScreenTest, NoTextOfTheTabBreaksInsideAWordInAnyLanguage) {
  setSettingsTabFlags(true);
  for (const char* lang : {"ar", "de", "en", "es", "fr", "it", "nl", "tr"}) {
    SettingsViewOptions o;
    o.lang = lang;
    // Arabic is the one language of the loop laid out from right to left.
    o.rtl = std::string(lang) == "ar";
    showTab(o);
    tester->renderToImage();
    EXPECT_EQ(ui::wordsBrokenAcrossLines(*tester), std::vector<std::string>{}) << lang;
    // The loop mounts the tab eight times within one test, so each round clears up by hand what
    // showTab set up. The page comes down first, while its tester still exists, and the tester
    // goes last.
    takeDown();
    permissions.reset();
    location.reset();
    tester.reset();
  }
}

TEST_F(SettingsScreenTest, FlagsAndPreferencesAddTheirRows) {
  // Flags alone do not bring out the full list, so these two preferences are stored as well,
  // before the tab is built. The writes are not awaited.
  runtime::unawaited(platform::SharedPrefs::instance().setBool("backgroundLocationMode", true), "test");
  runtime::unawaited(platform::SharedPrefs::instance().setBool("tracker_show_in_settings", true), "test");
  setSettingsTabFlags(true);
  showTab();
  auto rows = shown(kEveryTitle);
  // Development is not production: the data tools show with their flag.
  EXPECT_EQ(rows, kEveryTitle);
}

// Nothing here turns a flag on: the stored preference alone has to keep the row, so that someone
// whose alarm is on can still reach it.
TEST_F(SettingsScreenTest, TheFajrRowStaysWhileTheAlarmIsOnWithItsFlagOff) {
  runtime::unawaited(platform::SharedPrefs::instance().setBool("fajrSmartAlarmEnabled", true), "test");
  showTab();
  EXPECT_TRUE(tester->any(ui::find::text("Fajr Smart Alarm")));
}

TEST_F(SettingsScreenTest, TheAutoPilotCardFollowsTheManager) {
  SettingsViewOptions o;
  o.autoPilot = true;
  showTab(o);
  EXPECT_FALSE(tester->any(ui::find::text("Enable Autopilot")));
  // Changed while the tab is up, so the card has to appear through the manager's notification and
  // not through a new mount.
  fixture->prayers->setAutoPilot(false);
  settle();
  EXPECT_TRUE(tester->any(ui::find::text("Enable Autopilot")));
}

TEST_F(SettingsScreenTest, TheOtherSheetRequestOpensTheSheetOnceAfterTheFirstFrameAndAgainWhenRepeated) {
  auto& request = NavigationState::app().openSettingsOtherBottomSheet;
  // The request is made before the tab exists, so the tab must look at the value when it mounts;
  // the second request, further down, reaches a tab that is already listening.
  request.setValue(true);
  showTab();
  // The tab sets the value back to false once it has acted on it. That makes the next true a
  // change again, and the count of 1 shows that a single request did not open two sheets.
  EXPECT_FALSE(request.value());
  EXPECT_EQ(sheetsNamed("OtherBottomSheet"), 1);
  request.setValue(true);
  settle();
  EXPECT_FALSE(request.value());
  EXPECT_EQ(sheetsNamed("OtherBottomSheet"), 2);
}

// With the Themes sheet open, the rows of the tab behind it are out of a screen reader's reach:
// "Languages" cannot open a second sheet over it. Closed, the rows answer again.
TEST_F(SettingsScreenTest, AnOpenSheetHidesTheRowsBehindIt) {
  showTab();
  {
    // The tree describes one moment and the node pointers lead into it, so it is kept in its own
    // scope and read anew after every settle.
    ui::SemanticsNode tree = tester->semantics();
    const ui::SemanticsNode* themes = tree.findByLabel("Themes");
    ASSERT_NE(themes, nullptr);
    ASSERT_TRUE(themes->performAction(ui::SemanticsAction::tap));
  }
  settle();
  ASSERT_EQ(tester->openSheets().size(), 1u);
  {
    ui::SemanticsNode tree = tester->semantics();
    EXPECT_EQ(tree.findByLabel("Languages"), nullptr) << tree.dump();
  }
  EXPECT_EQ(tester->openSheets().size(), 1u);
  // Pops the route through the navigator itself, so the check does not depend on how the sheet
  // offers to close.
  tester->state<ui::NavigatorState>(ui::find::byType<ui::Navigator>().first()).pop();
  settle();
  ASSERT_TRUE(tester->openSheets().empty());
  // Finding the row is not enough: the tap must open a sheet again, which shows that the row has
  // its action back as well as its label.
  ui::SemanticsNode tree = tester->semantics();
  const ui::SemanticsNode* languages = tree.findByLabel("Languages");
  ASSERT_NE(languages, nullptr);
  EXPECT_TRUE(languages->performAction(ui::SemanticsAction::tap));
  settle();
  EXPECT_EQ(tester->openSheets().size(), 1u);
}

TEST_F(SettingsScreenTest, RowsOfPiecesStillToComeOpenASheetNamingThem) {
  FeatureFlagManager::setOverride(FeatureFlag::labs, true);
  showTab();
  tester->tap(ui::find::bySemanticsLabel("Zandrel Labs"));
  settle();
  EXPECT_EQ(sheetsNamed("LabsBottomSheet"), 1);
  EXPECT_TRUE(tester->any(ui::find::text("LabsBottomSheet")));
}

TEST_F(SettingsScreenTest, APluggedInSheetOpensInsteadOfTheStandIn) {
  FeatureFlagManager::setOverride(FeatureFlag::labs, true);
  SettingsScreenHooks::shared()->labsSheet = [](ui::BuildContext&) -> ui::WidgetPtr { return ui::Text("the labs"); };
  showTab();
  tester->tap(ui::find::bySemanticsLabel("Zandrel Labs"));
  settle();
  EXPECT_TRUE(tester->any(ui::find::text("the labs")));
}

TEST_F(SettingsScreenTest, WithoutTheReaderTheQuranRowShowsTheAlert) {
  FeatureFlagManager::setOverride(FeatureFlag::quranMushaf, true);
  showTab();
  // No fake host channel is registered in this test, so nothing answers the call to present the
  // reader and the row falls back to the alert.
  tester->tap(ui::find::bySemanticsLabel("Quran"));
  settle();
  EXPECT_TRUE(tester->any(ui::find::text("The Quran reader needs iOS 17 or later.")));
  tester->tap(ui::find::text("OK"));
  settle();
  EXPECT_FALSE(tester->any(ui::find::text("The Quran reader needs iOS 17 or later.")));
}

TEST_F(SettingsScreenTest, TheReaderShownAsksNothingMore) {
  FeatureFlagManager::setOverride(FeatureFlag::quranMushaf, true);
  // Plays the host's side of the reader's channel. It is registered before the tap and has to stay
  // in scope until its recorded calls have been checked.
  platform::testing::FakeHostChannel reader(MushafReaderService::kChannel);
  reader.answer("present", true);
  showTab();
  tester->tap(ui::find::bySemanticsLabel("Quran"));
  settle();
  // An ASSERT, because the next line indexes the first call and must not run on an empty list. No
  // typeface was stored, so the one sent is the default.
  ASSERT_EQ(reader.calls().size(), 1u);
  EXPECT_EQ(reader.calls()[0].arguments["typeface"], "qcf4");
  EXPECT_FALSE(tester->any(ui::find::text("The Quran reader needs iOS 17 or later.")));
}

TEST_F(SettingsScreenTest, TheVersionLineHasEmptyPartsUntilThePackageInformationArrives) {
  // The fixed parts of the line stay when both values are empty, so the line never disappears
  // while the information is on its way.
  EXPECT_EQ(VersionText::line("", ""), "Zandrel v []");
  // Works on a copy of the current information and changes two fields, which leaves the rest of
  // the device as the fixture has it.
  auto info = platform::Device::info();
  info.appVersion = "1.4.0";
  info.buildNumber = "142";
  platform::Device::setInfo(info);
  showTab();
  EXPECT_TRUE(tester->any(ui::find::text("Zandrel v1.4.0 [142]")));
}

TEST_F(SettingsScreenTest, TheAboutCardsOpenAndCloseFromTheirHeading) {
  showTab();
  // The heading as a screen reader activates it.
  auto activate = [&](const std::string& label) {
    // Reads a new tree on each call, since the previous activation rebuilt the card. A failed
    // ASSERT leaves the lambda only, which is enough to keep the null node from being used.
    auto tree = tester->semantics();
    const auto* node = tree.findByLabel(label);
    ASSERT_NE(node, nullptr) << label;
    EXPECT_TRUE(node->performAction(ui::SemanticsAction::tap));
    settle();
  };
  EXPECT_FALSE(tester->any(ui::find::textContaining("we have a vision to elevate", false)));
  activate("Our Mission");
  EXPECT_TRUE(tester->any(ui::find::textContaining("we have a vision to elevate", false)));
  activate("Our Mission");
  EXPECT_FALSE(tester->any(ui::find::textContaining("we have a vision to elevate", false)));
}

// --- sources and credits ---

struct LanguageSections {
  std::string lang;
  // The counts stand in the order in which the table below fills them: {"de", 1, 2, 6} means one
  // Arabic text, two translations and six hadith sources, nine entries in all.
  size_t arabic, translations, hadith;
};

TEST(SourcesCredits, EachLanguageHasItsListAfterTheTanzilText) {
  // "sv" stands for a language without a list of its own, so its row repeats the English counts.
  // Adding a source to a list means changing its row here, and for English the "sv" row too.
  const LanguageSections cases[] = {{"en", 1, 3, 0}, {"ar", 1, 0, 2}, {"de", 1, 2, 6}, {"fr", 1, 2, 1}, {"tr", 1, 3, 1},
                                    {"es", 1, 2, 4}, {"it", 1, 1, 5}, {"nl", 1, 1, 7}, {"sv", 1, 3, 0}};
  for (const auto& c : cases) {
    auto sources = religiousTextSourcesFor(c.lang);
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.front().title, "Tanzil Project");
    auto count = [&](Kind k) { return size_t(std::count_if(sources.begin(), sources.end(), [k](const auto& s) { return s.kind == k; })); };
    EXPECT_EQ(count(Kind::quranArabic), c.arabic) << c.lang;
    EXPECT_EQ(count(Kind::quranTranslation), c.translations) << c.lang;
    EXPECT_EQ(count(Kind::hadith), c.hadith) << c.lang;
  }
  // The indexes follow from the counts above: Arabic has 1 + 0 + 2 entries, so [1] and [2] are its
  // hadith sources, while English has 1 + 3 and [1] to [3] are its translations.
  auto ar = religiousTextSourcesFor("ar");
  EXPECT_EQ(ar[2].title, "موسوعة الأحاديث النبوية");
  EXPECT_FALSE(ar[1].credit.has_value());
  EXPECT_FALSE(ar[1].version.has_value());
  auto en = religiousTextSourcesFor("en");
  EXPECT_FALSE(en[3].link.has_value());  // the translation credited to its translator
  EXPECT_EQ(en[1].link, "https://quranenc.com/en/browse/english_rwwad");
}

TEST(SourcesCredits, AnAuthorityIsCreditedInTheLanguageElseEnglishElseByName) {
  // Starts with an id alone and adds one field at a time, so each step shows the next better
  // source taking over: id, then English name, then English attribution, then the attribution in
  // the language itself.
  PublishedAuthority a;
  a.authority.id = "sg-muis";
  EXPECT_EQ(authorityCredit(a, "de"), "sg-muis");
  a.authority.names = {{"en", "MUIS"}};
  EXPECT_EQ(authorityCredit(a, "de"), "MUIS");
  a.authority.attribution = {{"en", "Times by MUIS"}, {"id", "Waktu oleh MUIS"}};
  EXPECT_EQ(authorityCredit(a, "de"), "Times by MUIS");
  // "in" is the older code for Indonesian. It finds the entry stored under "id" only because the
  // code is made canonical before the lookup, as "iw" becomes "he" for Hebrew.
  EXPECT_EQ(authorityCredit(a, "in"), "Waktu oleh MUIS");
  EXPECT_EQ(canonicalLanguageCode("iw"), "he");
}

TEST_F(SettingsScreenTest, TheSourcesPageShowsTheSectionsOfTheLanguage) {
  // Starts the tester itself because showTab would mount the whole tab, and here the page stands
  // alone.
  startTester(DateTime::local(2026, 3, 3, 12, 0));
  SettingsViewOptions o;
  o.lang = "ar";
  o.rtl = true;
  showFixture(o, [] { return ui::WidgetPtr(ui::SizedBox({.width = ui::kInfinity, .height = ui::kInfinity, .child = SourcesCreditsPage()})); });
  EXPECT_TRUE(tester->any(ui::find::text("Tanzil Project")));
  EXPECT_TRUE(tester->any(ui::find::text("موسوعة الأحاديث النبوية")));
  EXPECT_TRUE(tester->any(ui::find::text("dorar.net")));
}

}  // namespace
}  // namespace tessarin
