// The main scaffold over the headless tester: the tabs that follow the compass check and the
// Ramadan flag, the bar's taps, the rail the host reports, do-not-disturb, the start-up and
// resume hooks and the watch channel.

#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"

#include <gtest/gtest.h>

#include <set>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/previews/shell/main_scaffold_views.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/bottom_nav_bar.h"
#include "tessarin/widgets/navigation_layout.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {
namespace {

using core::Json;

// Mounts the scaffold under real managers and an in-memory preference store. Tests fill `hooks`,
// flags and `compass` first, then call mount(), because the start-up work reads them as soon as
// the scaffold is up. Much of the state checked here is process-wide, which is why both SetUp and
// TearDown reset it.
class ScaffoldTest : public ::testing::Test {
 protected:
  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<MainScaffoldHooks> hooks = std::make_shared<MainScaffoldHooks>();
  std::shared_ptr<PrayerTimeManager> manager;
  std::shared_ptr<ThemeManager> theme = std::make_shared<ThemeManager>(PrayerPageTheme::NIGHT);
  bool compass = true;
  int compassChecks = 0;

  void SetUp() override {
    platform::SharedPrefs::setInstance(prefs);
    FeatureFlagManager::resetForTesting();
    AnalyticsService::resetForTesting();
    TabHelper::resetForTesting();
    Dimensions::resetForTesting();
    BottomNavBarVisibilityNotifier::instance().resetForTesting();
    BottomNavBarAnimationNotifier::instance().resetForTesting();
    // The lambda reads `compass` when the check runs, not here, so a test may change the member
    // any time before it mounts. The counter shows how often the scaffold asked.
    hooks->deviceHasCompass = [this] {
      ++compassChecks;
      return runtime::Future<bool>::value(compass);
    };
    PrayerTimeManagerSettings s;
    s.latitude = 21.4225;
    s.longitude = 39.8262;
    s.cityName = "Makkah";
    PrayerTimeManagerDependencies d = tessarin::testing::quietPrayerTimeDependencies(&revision);
    manager = std::make_shared<PrayerTimeManager>(s, d);
  }
  void TearDown() override {
    // The tree goes first and its queued work is drained while the manager is still alive, because
    // the provider above the scaffold refers to it until the unmount.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    manager->dispose();
    manager.reset();
    platform::ChannelRegistry::instance().reset();
    FeatureFlagManager::resetForTesting();
    TabHelper::resetForTesting();
    platform::SharedPrefs::reset();
    Dimensions::resetForTesting();
  }

  void flag(FeatureFlag f, bool on) { FeatureFlagManager::setOverride(f, on); }

  ui::WidgetPtr app(int initialIndex, std::string lang = "en", std::function<void(ui::BuildContext&)> onStart = {}) {
    std::vector<ui::Locale> locales;
    for (const char* l : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) locales.emplace_back(l);
    // The scaffold receives the fixture's own hooks object rather than a copy, so a hook replaced
    // later in a test also changes what a mounted scaffold holds.
    auto h = hooks;
    return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        manager,
        ui::ChangeNotifierProvider<ThemeManager>::value(
            theme, ui::App({.home = NavigationLayoutScope(MainScaffold({.initialIndex = initialIndex,
                                                                        .onStart = std::move(onStart),
                                                                        .hooks = h})),
                            .locale = ui::Locale(lang),
                            .supportedLocales = locales,
                            .localizationsDelegates = {ArabicDigitLocalizations::delegate()}})));
  }

  // The frames after the first let the compass answer and the start-up steps arrive. When the
  // answer removes a tab, the new index is set by the end of mount(), but the pager may need one
  // more pump to follow.
  void mount(int initialIndex = 0, std::string lang = "en") {
    t.pumpWidget(app(initialIndex, std::move(lang)));
    t.pump();
    t.pump();
  }

  // Matches the semantics label, which is the localized tab name, so the English names used here
  // find nothing under another language. The search stays below BottomNavBar, so a page showing
  // its tab's name is not matched.
  ui::Finder inBar(const std::string& label) {
    return ui::find::descendant(ui::find::byType<BottomNavBar>(),
                                ui::find::byWidgetPredicate(
                                    [label](const ui::Widget& w) {
                                      auto* s = dynamic_cast<const ui::Semantics*>(&w);
                                      return s && s->properties.label == label;
                                    },
                                    "tab " + label))
        .first();
  }
  // Searches the whole tree by semantics identifier, which unlike the label does not depend on the
  // language.
  bool shows(const std::string& identifier) {
    return t.any(ui::find::byElementPredicate(
        [identifier](ui::Element& e) {
          auto* s = dynamic_cast<const ui::Semantics*>(&e.widget());
          return s && s->properties.identifier == identifier;
        },
        identifier));
  }
};

TEST_F(ScaffoldTest, TabsFollowTheCompassAndTheRamadanFlag) {
  struct Case {
    bool compass, ramadan;
    std::vector<std::string> names;
    int tracker, settings;
  };
  // The tracker and settings indices are the positions in `names`: with a compass and no Ramadan
  // tab the tracker is third, hence 2, and settings 3.
  const Case cases[] = {
      {false, false, {"prayer", "tracker", "settings"}, 1, 2},
      {true, false, {"prayer", "qibla", "tracker", "settings"}, 2, 3},
      {false, true, {"prayer", "ramadan", "tracker", "settings"}, 2, 3},
      {true, true, {"prayer", "qibla", "ramadan", "tracker", "settings"}, 3, 4},
  };
  for (const auto& c : cases) {
    compass = c.compass;
    flag(FeatureFlag::ramadanPage2026, c.ramadan);
    mount();
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(BottomNavBar::screenName(int(i), c.compass, c.ramadan), c.names[i]);
    EXPECT_EQ(BottomNavBar::screenName(int(c.names.size()), c.compass, c.ramadan), "unknown");
    // This reads what the mounted scaffold recorded. In the first case the reset state still
    // assumes a compass and would give 2, so getting 1 proves that the compass answer reached
    // TabHelper.
    EXPECT_EQ(TabHelper::indexOf(ZandrelTab::trackerScreen), c.tracker);
    EXPECT_EQ(TabHelper::indexOf(ZandrelTab::settingsScreen), c.settings);
    // Qibla comes directly after prayers whenever it is shown; 0 is the fallback for a tab that is
    // not in the list.
    EXPECT_EQ(TabHelper::indexOf(ZandrelTab::qiblaScreen), c.compass ? 1 : 0);
    EXPECT_EQ(t.any(inBar("Qibla")), c.compass);
    EXPECT_TRUE(t.any(inBar("Tracker")));
    // Unmounting makes the next case build a fresh scaffold that runs its own check; the reset
    // restores the assumed compass, so no case inherits the previous answer.
    t.pumpWidget(ui::SizedBox({}));
    TabHelper::resetForTesting();
  }
}

TEST_F(ScaffoldTest, LosingTheQiblaTabKeepsTheShownTab) {
  compass = false;
  mount(2);  // tracker, while the compass is still assumed
  EXPECT_EQ(compassChecks, 1);
  // The tab is kept, not the number: tracker was 2 in prayer, Qibla, tracker, settings and is 1
  // once Qibla drops out. Keeping 2 would have landed on settings.
  EXPECT_EQ(NavigationState::app().currentTabIndex, 1);
  EXPECT_EQ(TabHelper::indexOf(ZandrelTab::trackerScreen), 1);
  t.pump();
  EXPECT_EQ(NavigationState::app().mainPageController->page(), 1.0);
  EXPECT_TRUE(shows("tab.tracker"));
  // A scaffold mounted on the Qibla tab falls back to prayers.
  t.pumpWidget(ui::SizedBox({}));
  TabHelper::resetForTesting();
  // Index 1 is Qibla at mount but would be the tracker after the removal, so the expected 0 shows
  // that the fallback goes by tab and not by the old index.
  mount(1);
  t.pump();
  EXPECT_EQ(NavigationState::app().currentTabIndex, 0);
}

TEST_F(ScaffoldTest, TapsRetapsAndTheirHaptics) {
  mount();
  // The retap counter is process-wide and may already have moved in another test, so only its
  // difference from this start value is checked.
  int64_t retaps = prayerTabRetapped().value();
  t.clearHaptics();
  // Prayers is already on screen, so this tap counts as a retap: the counter rises and no haptic
  // plays.
  t.tap(inBar("Prayer"));
  t.pump();
  EXPECT_EQ(prayerTabRetapped().value(), retaps + 1);
  EXPECT_TRUE(t.haptics().empty());
  // Filled by hand so that the tap on another tab has something to clear; the list must be empty
  // once prayers is left.
  prayersCompleted() = {"Fajr"};
  t.tap(inBar("Tracker"));
  t.pump();
  EXPECT_EQ(t.haptics(), std::vector<ui::HapticFeedbackType>{ui::HapticFeedbackType::lightImpact});
  EXPECT_EQ(NavigationState::app().currentTabIndex, 2);
  EXPECT_EQ(previousTabIndex(), 0);
  EXPECT_TRUE(prayersCompleted().empty());
  EXPECT_TRUE(shows("tab.tracker"));
  t.clearHaptics();
  // A second tap on the shown tracker gives no haptic, and the retap counter stays put because it
  // belongs to the prayers tab alone.
  t.tap(inBar("Tracker"));
  t.pump();
  EXPECT_TRUE(t.haptics().empty());
  EXPECT_EQ(prayerTabRetapped().value(), retaps + 1);
  // Vibration off: no haptic.
  manager->setVibrateEnabled(false);
  // This is a real change of tab, which would vibrate with the setting on, so the silence comes
  // from the setting and not from a retap.
  t.tap(inBar("Settings"));
  t.pump();
  EXPECT_TRUE(t.haptics().empty());
  EXPECT_GT(bottomNavBarHeight(), 0);
}

TEST_F(ScaffoldTest, QiblaHooksAndAnotherTrackerTab) {
  std::vector<std::string> calls;
  hooks->qiblaDisposeResources = [&] { calls.push_back("dispose"); };
  hooks->qiblaBecameVisible = [&] { calls.push_back("visible"); };
  mount();
  t.tap(inBar("Qibla"));
  t.pump();
  // Retapping Qibla must not report it visible again; the expected list holds one "visible" for
  // entering and one "dispose" for leaving.
  t.tap(inBar("Qibla"));
  t.pump();
  t.tap(inBar("Tracker"));
  t.pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"visible", "dispose"}));
  EXPECT_TRUE(shows("tab.tracker"));
  flag(FeatureFlag::useOldTracker, true);
  // Both managers notify after the override so that the mounted scaffold builds again and picks up
  // the flag. The tracker tab stays selected while its page changes.
  theme->notifyListeners();
  manager->notifyListeners();
  t.pump();
  EXPECT_TRUE(shows("tab.trackerOld"));
}

TEST_F(ScaffoldTest, LabelsShrinkTogether) {
  // Labels that fit keep their sizes; one that does not shrinks them all by one factor.
  EXPECT_EQ(navigationLabelScale({"Prayer", "Tracker"}, 100, ui::TextDirection::ltr), 1);
  // The factor must lie strictly between 0 and 1. It equals the factor of the longest word alone,
  // which shows that the tightest label decides and the shorter ones are scaled along with it.
  double s = navigationLabelScale({"Gebet", "Gebetsaufzeichnung", "Einstellungen"}, 60, ui::TextDirection::ltr);
  EXPECT_LT(s, 1);
  EXPECT_GT(s, 0);
  double longest = navigationLabelScale({"Gebetsaufzeichnung"}, 60, ui::TextDirection::ltr);
  EXPECT_DOUBLE_EQ(s, longest);
  // German on a narrow phone: every label of the bar at the same shrunken sizes.
  t.setSurfaceSize({320, 640});
  mount(0, "de");
  auto& bar = t.widget<ui::BottomNavigationBar>(ui::find::byType<ui::BottomNavigationBar>());
  // Dividing by the base sizes, 14 for the selected label and 12 for the others, isolates the
  // common factor. If only one of the two were scaled, the ratios would differ.
  double ratio = bar.args.selectedFontSize / Dimensions::fontSize14();
  EXPECT_DOUBLE_EQ(bar.args.unselectedFontSize / Dimensions::fontSize12(), ratio);
  EXPECT_LE(ratio, 1);
}

TEST_F(ScaffoldTest, TheRailTheHostReports) {
  // The handler must be in place before mount() so that the layout can learn the edge from it. It
  // gives the same answer whatever method is called.
  platform::ChannelRegistry::instance().setMethodHandler(
      NavigationLayout::kChannel,
      platform::syncHandler([](const platform::MethodCall&) { return Json::parse(R"({"edge": "left"})"); }));
  t.setSurfaceSize({1024, 768});
  mount();
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("side-tab-bar"))));
  // The rail is 80 wide, flush with the left edge and as tall as the surface, 768.
  EXPECT_EQ(t.getRect(ui::find::byKey(ui::Key("side-tab-bar"))), ui::Rect::fromLTRB(0, 0, 80, 768));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("bottom-tab-bar"))));
  // Zero tells the readers of this value that no bar takes room at the bottom.
  EXPECT_EQ(bottomNavBarHeight(), 0);
  // Rail tabs are buttons of at least 48 × 48 with their selected state.
  auto rect = t.getRect(inBar("Tracker"));
  EXPECT_GE(rect.width(), 48);
  EXPECT_GE(rect.height(), 48);
  // Rail taps go through the same tab indices as the bottom bar, so tracker is again 2 with a
  // compass and no Ramadan tab.
  t.tap(inBar("Tracker"));
  t.pump();
  EXPECT_EQ(NavigationState::app().currentTabIndex, 2);
  // The pages keep clear of the rail.
  EXPECT_GE(SizeConfig::screenWidth, 1024);
}

TEST_F(ScaffoldTest, DoNotDisturbHidesTheBar) {
  // Switched on before the mount to cover a scaffold that starts without its bar; switching it off
  // below must bring the bar back in the mounted scaffold after one frame.
  theme->toggleDoNotDisturb(true);
  mount();
  EXPECT_FALSE(t.any(inBar("Tracker")));
  theme->toggleDoNotDisturb(false);
  t.pump();
  EXPECT_TRUE(t.any(inBar("Tracker")));
}

TEST_F(ScaffoldTest, HidingMovesTheBarIn300Milliseconds) {
  mount();
  auto top = t.getRect(ui::find::byType<BottomNavBar>()).top;
  BottomNavBarVisibilityNotifier::instance().hide();
  t.pump();
  // Halfway through the 300 milliseconds the bar must already have moved down. A jump straight to
  // the end would pass here too, since only the direction is checked.
  t.pump(core::Duration::milliseconds(150));
  auto mid = t.getRect(ui::find::byType<BottomNavBar>()).top;
  EXPECT_GT(mid, top);
  // This makes 350 milliseconds in all, past the end of the animation, so the bar has reached its
  // final place.
  t.pump(core::Duration::milliseconds(200));
  EXPECT_GE(t.getRect(ui::find::byType<BottomNavBar>()).top, 852);
  // A scroll moves it at once.
  BottomNavBarVisibilityNotifier::instance().setHiddenFraction(0);
  t.pump();
  t.pump();
  EXPECT_EQ(t.getRect(ui::find::byType<BottomNavBar>()).top, top);
}

TEST_F(ScaffoldTest, AnEmptyScreenBuildsNothing) {
  // The sizes are static and would carry over from an earlier test; after this reset, the 0
  // expected below cannot be hidden by an old width.
  SizeConfig::resetForTesting();
  t.setSurfaceSize({0, 0});
  t.pumpWidget(app(0));
  EXPECT_FALSE(t.any(ui::find::byType<BottomNavBar>()));
  EXPECT_EQ(SizeConfig::screenWidth, 0);
}

TEST_F(ScaffoldTest, StartStepsAndResume) {
  std::vector<std::string> steps;
  hooks->getPendingNotifications = [&](ui::BuildContext&) {
    steps.push_back("pending");
    return runtime::Future<void>::done();
  };
  hooks->resetAndScheduleNotifications = [&](ui::BuildContext&) {
    steps.push_back("schedule");
    return runtime::Future<void>::done();
  };
  hooks->saveWidgets = [&](ui::BuildContext&) {
    steps.push_back("widgets");
    return runtime::Future<void>::done();
  };
  hooks->campaignDue = [&](const std::string& key) {
    steps.push_back("campaign " + key);
    // Answering false for each key keeps the walk going to the last one, so the number of
    // questions equals the number of keys: five here, and ten in total after one resume.
    return runtime::Future<bool>::value(false);
  };
  bool started = false;
  // Stored in upper case on purpose: the extra key "nzfPopup2026" must be tried for "GB" as it is
  // for "gb". It has to be written before the mount, when the keys are first gathered.
  runtime::unawaited(prefs->setString("countryCode", "GB"));
  flag(FeatureFlag::ramadanPage2026, true);
  flag(FeatureFlag::ramadanPageAppStartup, true);
  // Pumped by hand because mount() has no way to pass an onStart callback.
  t.pumpWidget(app(0, "en", [&](ui::BuildContext&) { started = true; }));
  t.pump();
  t.pump();
  EXPECT_TRUE(started);
  auto count = [&](const std::string& s) { return std::count(steps.begin(), steps.end(), s); };
  EXPECT_EQ(count("pending"), 1);
  EXPECT_EQ(count("schedule"), 1);
  EXPECT_EQ(count("widgets"), 1);
  EXPECT_EQ(count("campaign nzfPopup2026"), 1);
  EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](auto& s) { return s.rfind("campaign", 0) == 0; }), 5);
  // Every resume moves to the Ramadan tab while both flags are on.
  t.setAppLifecycleState(ui::AppLifecycleState::inactive);
  t.setAppLifecycleState(ui::AppLifecycleState::resumed);
  t.pump();
  t.pump();
  EXPECT_EQ(NavigationState::app().currentTabIndex, TabHelper::indexOf(ZandrelTab::ramadanScreen));
  // The fixed number guards the line above, which would also hold if both sides fell back to 0.
  // With a compass the order is prayer, Qibla, Ramadan, so 2.
  EXPECT_EQ(NavigationState::app().currentTabIndex, 2);
  EXPECT_EQ(count("widgets"), 2);
  EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](auto& s) { return s.rfind("campaign", 0) == 0; }), 10);
  // A notification setting that is off schedules nothing at the next start.
  steps.clear();
  // The hook is replaced while the old scaffold is still mounted, so the unmount and new mount
  // below are what give it a start to act on. `steps` was emptied before, so a count of 0 speaks
  // for this start alone.
  hooks->notificationsEnabled = [] { return false; };
  t.pumpWidget(ui::SizedBox({}));
  mount();
  EXPECT_EQ(count("schedule"), 0);
}

TEST_F(ScaffoldTest, OneCampaignSheetAtATimeTheNextAtTheNextResume) {
  // The set's own order is not the order of opening: it sorts "launchGood…" before
  // "laylatulQadr…", yet the latter opens first, because the scaffold follows its list of campaign
  // keys.
  std::set<std::string> due{"laylatulQadrPopupsDuo_2025", "launchGood30dayPopup2026"};
  std::vector<std::string> opened, shown;
  // Each completer stands for one open sheet, whose future stays pending until the test completes
  // it. This lets a resume happen while a sheet is up.
  std::vector<std::shared_ptr<runtime::Completer<void>>> sheets;
  hooks->campaignDue = [&](const std::string& key) { return runtime::Future<bool>::value(due.count(key) > 0); };
  hooks->nextCampaignModal = [](const std::string& key) { return key + " popup"; };
  hooks->openCampaignModal = [&](ui::BuildContext&, const std::string& name) {
    opened.push_back(name);
    sheets.push_back(std::make_shared<runtime::Completer<void>>());
    return sheets.back()->future();
  };
  hooks->campaignShown = [&](const std::string& key) {
    shown.push_back(key);
    // Without this removal the first campaign would still be due at the next resume and would open
    // again ahead of the second.
    due.erase(key);  // resting for a day
  };
  auto resume = [&] {
    t.setAppLifecycleState(ui::AppLifecycleState::inactive);
    t.setAppLifecycleState(ui::AppLifecycleState::resumed);
    t.pump();
    t.pump();
  };
  t.pumpWidget(app(0));
  t.pump();
  t.pump();
  // Two are due: the first in order opens, the other keeps its turn.
  EXPECT_EQ(opened, std::vector<std::string>{"laylatulQadrPopupsDuo_2025 popup"});
  // The campaign is reported as shown while its sheet is still open, since sheets[0] has not
  // completed yet.
  EXPECT_EQ(shown, std::vector<std::string>{"laylatulQadrPopupsDuo_2025"});
  // Nothing opens over a campaign sheet that is still up.
  resume();
  EXPECT_EQ(opened.size(), 1u);
  // The pump after the completion lets the scaffold learn that the sheet has closed before the
  // next resume asks again.
  sheets[0]->complete();
  t.pump();
  resume();
  EXPECT_EQ(opened, (std::vector<std::string>{"laylatulQadrPopupsDuo_2025 popup", "launchGood30dayPopup2026 popup"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"laylatulQadrPopupsDuo_2025", "launchGood30dayPopup2026"}));
  sheets[1]->complete();
  t.pump();
  // Both keys have left `due` by now, so a resume with no sheet in the way still opens nothing.
  resume();
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ScaffoldTest, TheWatchChannel) {
  std::vector<std::string> calls;
  auto sheet = std::make_shared<runtime::Completer<void>>();
  // The future stays pending until `sheet` completes, so the settings sheet counts as open while
  // the messages below arrive.
  hooks->openWatchSettingsSheet = [&, sheet](ui::BuildContext&) {
    calls.push_back("settings sheet");
    return sheet->future();
  };
  hooks->setSetupComplete = [&](const std::string& key, bool v) { calls.push_back(key + (v ? " on" : " off")); };
  mount();
  auto& host = platform::ChannelRegistry::instance();
  // Two messages arrive with one sheet open: both mark the set-up complete, but only the first
  // opens the sheet. The unknown method further down must leave no trace in `calls`.
  for (int i = 0; i < 2; ++i) runtime::unawaited(host.invokeOnApp(MainScaffold::kWatchChannel, "watchConfigured"));
  runtime::unawaited(host.invokeOnApp(MainScaffold::kWatchChannel, "watchUninstalled"));
  runtime::unawaited(host.invokeOnApp(MainScaffold::kWatchChannel, "somethingElse"));
  t.loop().runUntilIdle();
  // The first "on" follows "settings sheet" although that sheet is still open, so the set-up state
  // is written without waiting for it to close.
  EXPECT_EQ(calls, (std::vector<std::string>{"settings sheet", "isWatchSetupComplete on", "isWatchSetupComplete on",
                                             "isWatchSetupComplete off"}));
  EXPECT_EQ(prefs->getBool("appleWatchSetupBannerDismissed"), true);
  sheet->complete();
  t.loop().runUntilIdle();
  // Once the sheet has closed, the same message may open it again, which brings the count to 2.
  runtime::unawaited(host.invokeOnApp(MainScaffold::kWatchChannel, "watchConfigured"));
  t.loop().runUntilIdle();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "settings sheet"), 2);
}

// The Hijri explainer's automatic showing is asked with the Hijri day at the moment: at Uelen
// 5 June's Fajr begins at 23:57 on the 4th, and from it the screen reads the 5th's Hijri day
// (begun at the 4th's Maghrib), an evening for the sheet although the current prayer is Fajr;
// by day it is not.
TEST_F(ScaffoldTest, TheHijriExplainerIsAskedWithTheHijriDayAtTheMoment) {
  const core::TimeZone& saved = core::TimeZone::device();
  // The zone changes before the new manager and the local times of the cases are made, so both
  // belong to Uelen's clock.
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Anadyr"));
  // TearDown disposes only the manager held at the end, so the Makkah one from SetUp is disposed
  // here before it is replaced.
  manager->dispose();
  PrayerTimeManagerSettings s;
  s.latitude = 66.16;
  s.longitude = -169.8;
  manager = std::make_shared<PrayerTimeManager>(s, tessarin::testing::quietPrayerTimeDependencies(&revision));
  flag(FeatureFlag::hijriExplainerModal, true);
  // Reporting the explainer as not yet shown lets the scaffold go on to ask whether it is due.
  hooks->hijriExplainerShown = [] { return false; };
  // Empty means the hook was never called, which differs from a call with hijriDayAhead false.
  std::optional<std::pair<int, bool>> asked;
  hooks->hijriExplainerDue = [&](int prayer, bool hijriDayAhead) {
    asked = {prayer, hijriDayAhead};
    return runtime::Future<bool>::value(false);
  };
  struct Case {
    const char* what;
    core::DateTime at;
    mirvex::Prayer prayer;
    bool ahead;
  } cases[] = {
      {"after the 5th's Fajr, before midnight", core::DateTime::local(2027, 6, 4, 23, 58, 10), mirvex::Prayer::fajr, true},
      {"by day on the 4th", core::DateTime::local(2027, 6, 4, 12, 0), mirvex::Prayer::dhuhr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked.reset();
    // The clock is set before mounting because the question is asked during start-up, with the
    // time of that moment.
    t.loop().setWallClock(c.at);
    mount();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->first, int(c.prayer));
    EXPECT_EQ(asked->second, c.ahead);
    // Taking the scaffold down gives the second case its own start, without which the question
    // would not be asked at its time.
    t.pumpWidget(ui::SizedBox({}));
  }
  core::TimeZone::setDevice(saved);
}

TEST_F(ScaffoldTest, TheShellViewOptions) {
  auto o = ShellViewOptions::parse({"--tab", "3", "--rail", "right", "--no-compass", "--ramadan", "--dnd", "--lang", "ar"});
  EXPECT_EQ(o.tab, 3);
  EXPECT_EQ(o.rail, NavigationEdge::right);
  EXPECT_FALSE(o.compass);
  EXPECT_TRUE(o.ramadan && o.dnd);
  EXPECT_EQ(o.lang, "ar");
  // One bad input of each sort: a missing value, a tab that is not a number, an edge the option
  // does not accept, a language it does not accept and an unknown option.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--tab"}, {"--tab", "x"}, {"--rail", "top"},
                                       {"--lang", "ur"}, {"--what"}})
    EXPECT_THROW(ShellViewOptions::parse(bad), core::ArgumentError);
}


// The settings tab's watch row tells the host through the scaffold around it, without waiting;
// a host without the channel, or a context outside a scaffold, leaves the tap without effect.
TEST_F(ScaffoldTest, TheWatchRowTellsTheHost) {
  // Filled when the prayers page builds and owned by the tree, so it may be used only while that
  // page stays mounted.
  ui::BuildContext* inside = nullptr;
  hooks->tabPage = [&inside](ZandrelTab tab, ui::BuildContext&) -> ui::WidgetPtr {
    // Null for the other tabs leaves them with the plain page showing their name.
    if (tab != ZandrelTab::prayerScreen) return nullptr;
    // The Builder supplies a context from inside the page, below the scaffold, as the settings row
    // would have.
    return ui::Builder([&inside](ui::BuildContext& c) -> ui::WidgetPtr {
      inside = &c;
      return ui::SizedBox({});
    });
  };
  mount();
  ASSERT_NE(inside, nullptr);
  // No handler is registered on the channel at this point. The failed call must be absorbed, so no
  // error may be left once the loop is idle.
  didTapWatchSettingsRow(*inside);  // no host answer yet
  t.loop().runUntilIdle();
  EXPECT_TRUE(t.takeErrorMessages().empty());
  std::vector<std::string> told;
  platform::ChannelRegistry::instance().setMethodHandler(
      MainScaffold::kWatchChannel, platform::syncHandler([&told](const platform::MethodCall& call) -> Json {
        told.push_back(call.method());
        return nullptr;
      }));
  didTapWatchSettingsRow(*inside);
  // The App element lies above the scaffold, so looking upward from it finds none and nothing is
  // sent. Only the tap from inside reaches the host, hence exactly one entry in `told`.
  didTapWatchSettingsRow(t.element(ui::find::byType<ui::App>()));  // above the scaffold
  t.loop().runUntilIdle();
  EXPECT_EQ(told, std::vector<std::string>{"didTapWatchSettingsRow"});
}

}  // namespace
}  // namespace tessarin
