// The main scaffold with the app's hooks, over the headless tester: the prayer alarm's return to
// the prayers tab, the Live Activities-off prompt, the location permissions of a resume, the
// share prompt of the launch, the compass answer and the location mark the screens share, and
// the icon's quick action.

#include "tessarin/app/app_wiring.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/permissions.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/url_launcher.h"
#include "runtime/future_utils.h"
#include "tessarin/app/startup/startup_hooks.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/habits_screen/habits_screen_services.h"
#include "tessarin/screens/habits_screen/share_app_modal.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "tessarin/widgets/navigation_layout.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {
namespace {

using core::Duration;
using core::Json;

// Runs the real scaffold with the hooks from appMainScaffoldHooks(), while the platform behind
// them is scripted. The channel handlers read the fixture's fields at the moment of each call, so
// a test sets a field such as alarmAnswer or locationStatus, then calls mount() or resume() and
// looks at what the scaffold did with the new answer. Hooks and the share manager must be set
// before the mount that is to see them. Much of the state lives in process-wide singletons, so
// SetUp and TearDown both reset it and no test inherits another's tab, flags or stored values.
class ShellWiringTest : public ::testing::Test {
 protected:
  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  // Declared ahead of manager, which is made from it: members are destroyed in reverse order, so
  // this one outlives the fixture's hold on the manager.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> manager;
  std::shared_ptr<ThemeManager> theme = std::make_shared<ThemeManager>(PrayerPageTheme::NIGHT);
  // Null unless a test sets it before app(); while null, the tree has no ShareManager provider at
  // all.
  std::shared_ptr<ShareManager> share;
  std::shared_ptr<MainScaffoldHooks> hooks;
  Json alarmAnswer = false;
  bool alarmFails = false;
  bool liveActivitiesOn = true;
  std::string locationStatus = "granted";
  int offSheets = 0;

  void SetUp() override {
    // The fixture keeps its own pointer to this store, which lets a test read back what the code
    // under test saved.
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    FeatureFlagManager::resetForTesting();
    TabHelper::resetForTesting();
    Dimensions::resetForTesting();
    PrayerLaNudgeService::resetForTesting({.isEnabled = [] { return true; }});
    manager = tessarin::testing::makeLondonPrayerTimeManager(revision);
    auto& host = platform::ChannelRegistry::instance();
    host.setMethodHandler(PrayerAlarmService::kChannel, platform::syncHandler([this](const platform::MethodCall& call) -> Json {
      if (call.method() != "checkNavigateToHome") return nullptr;
      // Checked before the answer is returned, so a failure wins even while alarmAnswer is still
      // true.
      if (alarmFails) throw platform::PlatformException("unavailable", "the alarm service is away");
      return alarmAnswer;
    }));
    host.setMethodHandler(PrayerLaNudgeService::kChannel, platform::syncHandler([this](const platform::MethodCall& call) -> Json {
      if (call.method() == "getState") return Json{{"activitiesEnabled", liveActivitiesOn}, {"pushToStartToken", ""}};
      return nullptr;
    }));
    host.setMethodHandler(platform::Permissions::kChannel, platform::syncHandler([this](const platform::MethodCall& call) -> Json {
      if (call.method() == "status") return locationStatus;
      return nullptr;
    }));
    // The scaffold is given this same shared object, not a copy made here, so a test can replace
    // single hooks between SetUp and mount().
    hooks = appMainScaffoldHooks();
    hooks->tabPage = nullptr;  // the tabs' stand-ins: this is about the scaffold's own work
    hooks->deviceHasCompass = [] { return runtime::Future<bool>::value(true); };
    hooks->allowManualCalibration = [] { return runtime::Future<bool>::value(true); };
    // Counts the openings in place of a real sheet; the tests read offSheets, not the tester's
    // list of open sheets.
    hooks->openLiveActivitiesOffSheet = [this](ui::BuildContext&) {
      ++offSheets;
      return runtime::Future<void>::done();
    };
  }
  void TearDown() override {
    // The tree goes first and the loop is drained, so the scaffold is unmounted while the manager
    // and the channels it works with still exist.
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    PrayerLaNudgeService::resetForTesting();
    manager->dispose();
    // The registered handlers capture this fixture, so they must not outlive it.
    platform::ChannelRegistry::instance().reset();
    FeatureFlagManager::resetForTesting();
    TabHelper::resetForTesting();
    resetAppCollaboratorsForTesting();
    NavigationState::app().currentTabIndex = 0;
    // The compass test expects false before its mount, which holds only if an earlier scaffold's
    // true is cleared here.
    NavigationState::app().deviceHasCompass = false;
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
  }

  // Built from the inside out, which puts the providers above the App and so above the routes its
  // navigator shows. The providers are handed existing objects; the manager is disposed in
  // TearDown.
  ui::WidgetPtr app() {
    ui::WidgetPtr home = NavigationLayoutScope(MainScaffold({.hooks = hooks}));
    ui::WidgetPtr tree = ui::ChangeNotifierProvider<ThemeManager>::value(
        theme, ui::App({.home = home,
                        .supportedLocales = {ui::Locale("en")},
                        .localizationsDelegates = {ArabicDigitLocalizations::delegate()}}));
    if (share) tree = ui::ChangeNotifierProvider<ShareManager>::value(share, tree);
    return ui::ChangeNotifierProvider<PrayerTimeManager>::value(manager, tree);
  }
  void mount() {
    t.pumpWidget(app());
    settle();
  }
  // Pumps 5 frames of 50 ms, 250 ms in all, so whatever a test waits for has to happen within that
  // time.
  void settle() {
    for (int i = 0; i < 5; ++i) t.pump(Duration::milliseconds(50));
  }
  // Passes through inactive so that resumed arrives as a change of state, even straight after a
  // mount.
  void resume() {
    t.setAppLifecycleState(ui::AppLifecycleState::inactive);
    t.setAppLifecycleState(ui::AppLifecycleState::resumed);
    settle();
  }
  // Needs a mounted scaffold, whose page controller it drives. A failed ASSERT here ends only this
  // helper: the failure is recorded, but the calling test runs on.
  void showTab(ZandrelTab tab) {
    NavigationState::app().mainPageController->jumpToPage(TabHelper::indexOf(tab));
    settle();
    ASSERT_EQ(NavigationState::app().currentTabIndex, TabHelper::indexOf(tab));
  }
};

// The first resume is the control: with the answer false the tab must stay, so the later move to
// index 0 can only come from the answer.
TEST_F(ShellWiringTest, AnAlarmAskingForHomeMovesToPrayersAndAFailingCheckChangesNothing) {
  mount();
  showTab(ZandrelTab::trackerScreen);
  resume();
  EXPECT_EQ(NavigationState::app().currentTabIndex, TabHelper::indexOf(ZandrelTab::trackerScreen)) << "the alarm did not ask";
  alarmAnswer = true;
  resume();
  EXPECT_EQ(NavigationState::app().currentTabIndex, 0);
  // The last resume left the prayers tab showing, where a wrong move to it could not be seen.
  showTab(ZandrelTab::trackerScreen);
  // alarmAnswer is still true here, so staying on the tracker shows that a failed check is not
  // taken for the earlier yes.
  alarmFails = true;
  resume();
  EXPECT_EQ(NavigationState::app().currentTabIndex, TabHelper::indexOf(ZandrelTab::trackerScreen));
}

// Two blocked attempts come before the one that opens. Each checks the stored mark as well as the
// count, because a blocked attempt that stored the mark would use up the prompt without the user
// having seen it.
TEST_F(ShellWiringTest, TheLiveActivitiesOffSheetOpensOnceWhereDue) {
  FeatureFlagManager::setOverride(FeatureFlag::liveActivitiesOffPrompt, true);
  liveActivitiesOn = false;
  // A start that opened the Malaysia successor dialog shows nothing more.
  hooks->showMalaysiaZoneSuccessorIfDue = [](ui::BuildContext&) { return runtime::Future<bool>::value(true); };
  mount();
  EXPECT_EQ(offSheets, 0);
  EXPECT_FALSE(prefs->getBool(PrayerLaNudgeService::kOffPromptShownKey));
  // Under another route a resume opens nothing.
  ui::Navigator::of(t.element(ui::find::byType<MainScaffold>()))
      .push(std::make_unique<ui::MaterialPageRoute>([](ui::BuildContext&) -> ui::WidgetPtr { return ui::SizedBox({}); },
                                                    ui::RouteSettings{.name = "over"}))
      .onComplete([](auto&) {});
  settle();
  resume();
  EXPECT_EQ(offSheets, 0);
  EXPECT_FALSE(prefs->getBool(PrayerLaNudgeService::kOffPromptShownKey));
  // On a start without the dialog it opens and stores its mark, and only once.
  hooks->showMalaysiaZoneSuccessorIfDue = nullptr;
  // Unmounts the old scaffold together with the route pushed over it, so that the next mount()
  // counts as a new start and not as an update of the running tree.
  t.pumpWidget(ui::SizedBox({}));
  mount();
  EXPECT_EQ(offSheets, 1);
  EXPECT_EQ(prefs->getBool(PrayerLaNudgeService::kOffPromptShownKey), true);
  // The flag is still on and Live Activities are still off, so only the earlier showing keeps the
  // sheet closed.
  resume();
  EXPECT_EQ(offSheets, 1);
}

TEST_F(ShellWiringTest, APermanentlyDeniedLocationTurnsTheInAppPermissionOff) {
  // Starts from true so that the fall to false is visible, in the manager and in the store.
  manager->setInAppAutomaticLocationPermission(true);
  locationStatus = "permanentlyDenied";
  mount();
  resume();
  EXPECT_FALSE(manager->inAppAutomaticLocationPermission());
  EXPECT_EQ(prefs->getBool("inAppAutomaticLocationPermission"), false);
}

TEST_F(ShellWiringTest, ADueSharePromptOpensOnceAlsoOnAScaffoldMountedBeforeItsSize) {
  share = std::make_shared<ShareManager>(1, core::DateTime::now().subtract(Duration::days(1)));
  // Without this check, the empty sheet list below could pass merely because no prompt was due.
  ASSERT_TRUE(share->shareModalDue());
  // At 0 by 0 the scaffold must open nothing, yet must keep the prompt due; the change to 393 by
  // 852 then brings it up without a new mount.
  t.setSurfaceSize({0, 0});
  t.pumpWidget(app());
  settle();
  EXPECT_TRUE(t.openSheets().empty());
  t.setSurfaceSize({393, 852});
  settle();
  auto sheets = t.openSheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "share_app");
  EXPECT_EQ(t.widget<ShareAppModal>(ui::find::byType<ShareAppModal>()).args.entryPoint, "launch_prompt");
  EXPECT_FALSE(share->shareModalDue());
  resume();
  // The first sheet is still open, so a count of 1 means that the resume added none.
  EXPECT_EQ(t.openSheets().size(), 1u);
}

// The prayers tab and both trackers clear the one by-hand location mark when the app is left,
// and drop "deviation" only once the scaffold has found a compass.
TEST_F(ShellWiringTest, TheScreensShareTheLocationMarkAndTheScaffoldsCompassAnswer) {
  installAppCollaborators();
  auto& prayers = *PrayerScreenServices::shared();
  auto& tracker = *HabitsScreenServices::shared();
  // Calling an empty std::function throws, so both are checked before use.
  ASSERT_TRUE(prayers.deviceHasCompass && tracker.deviceHasCompass);
  EXPECT_FALSE(prayers.deviceHasCompass());
  mount();
  // Asked through the same service objects as before the mount: the answer is looked up at each
  // call, not fixed when the collaborators are installed.
  EXPECT_TRUE(prayers.deviceHasCompass());
  EXPECT_TRUE(tracker.deviceHasCompass());
  for (auto clear : {prayers.clearQiblaLocationJustUpdated, tracker.clearManualLocationUpdated}) {
    // Set again in each round, so the second screen's clear has a mark of its own to remove.
    locationJustUpdated() = true;
    clear();
    EXPECT_FALSE(locationJustUpdated());
  }
}

// Reports success for every address and opens nothing; the addresses and modes are kept in call
// order.
struct RecordingLauncher : platform::UrlLauncher {
  runtime::Future<bool> canLaunch(std::string) override { return runtime::Future<bool>::value(true); }
  runtime::Future<bool> launch(std::string url, platform::LaunchMode mode) override {
    opened.push_back({url, mode});
    return runtime::Future<bool>::value(true);
  }
  std::vector<platform::LaunchedUrl> opened;
};

TEST_F(ShellWiringTest, TheQuickActionOpensTheLastMinuteFeedbackForm) {
  auto launcher = std::make_shared<RecordingLauncher>();
  platform::UrlLauncher::setInstance(launcher);
  SupabaseDebugEventStore::resetForTesting();
  installAppCollaborators();
  // Without the form's host nothing opens.
  auto tap = StartupHooks::handleQuickActions("action_one");
  t.loop().runUntilIdle();
  // The tap must also finish when there is nothing to open, not stay pending.
  EXPECT_TRUE(tap.isDone());
  EXPECT_TRUE(launcher->opened.empty());
  setenv("ZANDREL_SUPPORT_FORM_URL", "https://help.test/", 1);
  // Follows each change of the environment in this test, so that the settings match the variable
  // again.
  platform::Settings::reload();
  tap = StartupHooks::handleQuickActions("action_one");
  t.loop().runUntilIdle();
  tap.get();
  ASSERT_EQ(launcher->opened.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test. It also shows
  // that the host's trailing slash is not doubled, and it leaves the query after the question mark
  // unchecked.
  EXPECT_EQ(launcher->opened[0].url.rfind("https://help.test/last-minute-feedback?", 0), 0u) << launcher->opened[0].url;
  EXPECT_EQ(launcher->opened[0].mode, platform::LaunchMode::externalApplication);
  // Another item's type does nothing.
  tap = StartupHooks::handleQuickActions("something_else");
  t.loop().runUntilIdle();
  EXPECT_EQ(launcher->opened.size(), 1u);
  // TearDown does not undo the variable, the launcher or the hook targets, so the test puts them
  // back itself.
  unsetenv("ZANDREL_SUPPORT_FORM_URL");
  platform::Settings::reload();
  platform::UrlLauncher::setInstance(nullptr);
  StartupHookTargets::reset();
}

}  // namespace
}  // namespace tessarin
