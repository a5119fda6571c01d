/*
 * Builds the app's main tabbed screen: a pager of tab pages with a tab bar, placed along the
 * bottom or as a side rail, and the launch and resume work around it. Launch work is queued from
 * initState and from the first didChangeDependencies, mostly as coroutines started without
 * waiting, and a resume repeats part of it. The outside effects go largely through optional hooks,
 * so a call is made only after its hook is found set. The tab on screen is held as an index into
 * the current tab list and mirrored into NavigationState and its page controller, so these must
 * change together. Coroutines check that the state object is still alive before touching it after
 * a wait.
 */
#include "tessarin/screens/main_scaffold/main_scaffold.h"

#include <algorithm>
#include <cctype>
#include <variant>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/manager_theme_source.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/bottom_nav_bar.h"
#include "tessarin/widgets/navigation_layout.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

// The scaffold's own lines carry this prefix.
const char* kLog = "DLOG";

std::string screenNameOf(ZandrelTab tab) {
  switch (tab) {
    case ZandrelTab::prayerScreen: return "prayers";
    case ZandrelTab::qiblaScreen: return "qibla";
    case ZandrelTab::ramadanScreen: return "ramadan";
    case ZandrelTab::trackerScreen: return "tracker";
    case ZandrelTab::settingsScreen: break;
  }
  return "settings";
}

// A tab's page when no screen is plugged in (the scaffold alone): its name on the scaffold's navy.
class StandInTabPage : public ui::StatelessWidget {
 public:
  // The oldTracker flag changes the semantics identifier alone, giving "tab.trackerOld" where the
  // page would otherwise be "tab.tracker"; the title stays the same.
  explicit StandInTabPage(ZandrelTab tab, bool oldTracker = false) : tab(tab), oldTracker(oldTracker) {}
  ZandrelTab tab;
  bool oldTracker;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    auto* l10n = AppLocalizations::of(context);
    // Without localizations in the tree the title falls back to the internal name, so the page can
    // still be built, for example with "qibla" as its heading.
    std::string title = !l10n ? screenNameOf(tab)
                        : tab == ZandrelTab::prayerScreen  ? l10n->prayer()
                        : tab == ZandrelTab::qiblaScreen   ? l10n->qibla()
                        : tab == ZandrelTab::ramadanScreen ? l10n->ramadan()
                        : tab == ZandrelTab::trackerScreen ? l10n->tracker()
                                                           : l10n->settings();
    // The Semantics node carries the label itself and excludes its child's semantics, so the title
    // is announced once and not a second time from the Text.
    return ui::ColoredBox(
        {.color = MainScaffold::kBackground,
         .child = ui::SafeArea({.child = ui::Center({.child = ui::Semantics(
                                                         {.label = title,
                                                          .header = true,
                                                          .identifier = oldTracker ? "tab.trackerOld"
                                                                                   : "tab." + screenNameOf(tab),
                                                          .excludeSemantics = true,
                                                          .child = ui::Text(title, {.style = ui::TextStyle{
                                                                                        .color = ui::Color(0xFFFFFFFF),
                                                                                        .fontSize = 28.0,
                                                                                        .fontWeight = ui::FontWeight::w500,
                                                                                        .fontFamily = "Poppins"}})})})})});
  }
};


template <class F>
void afterFrame(F work) {
  // The callback is mutable because the stored work may change its own captures when it runs.
  ui::Binding::instance().addPostFrameCallback([work](core::Duration) mutable { work(); });
  // The frame is requested here as well, so the work does not have to wait until some other change
  // brings one.
  ui::Binding::instance().scheduleFrame();
}

class MainScaffoldState;
// Borrowed pointer to the latest scaffold whose initState has run; null when there is none.
// currentMainScaffold reads through it, so dispose has to clear it.
MainScaffoldState* shownScaffold = nullptr;

// Holds the tab selection and the guards that keep sheets from opening twice. Index 0 is treated
// as the prayer page in several places: the alarm navigation, the moon sighting check and the
// navigation bar colour.
class MainScaffoldState : public ui::State<MainScaffold>, public ui::WidgetsBindingObserver {
 public:
  // An index into shownTabs, not a tab's identity, so it has to be recomputed whenever the list
  // changes.
  int currentIndex = 0;
  // Assumed true until checkDeviceHasCompass answers, so the first frames are built from the list
  // for a device with a compass.
  bool hasCompass = true;
  bool ramadanTabEnabled = true;
  // Each flag is raised before its asynchronous work starts and lowered when that work ends, also
  // on failure, so a second request in between is dropped.
  bool watchSetupSheetOpen = false, watchSettingsSheetOpen = false, liveActivitiesOffCheckRunning = false;
  // Null when no manager is provided above the scaffold. Every use has to allow for that; it is
  // read again on each dependency change.
  PrayerTimeManager* prayerTimeManager = nullptr;
  std::optional<runtime::StreamSubscription<runtime::Future<void>>> sourceFlagChanges;
  // The list that currentIndex refers to. It is set in initState, replaced in setHasCompass and
  // derived again in each build.
  std::vector<ZandrelTab> shownTabs;
  // Not null once initState has run, though the single hooks inside may be empty.
  std::shared_ptr<MainScaffoldHooks> hooks;
  NavigationState* navigation = nullptr;

  const MainScaffoldHooks& h() const { return *hooks; }
  NavigationState& nav() const { return *navigation; }

  // Runs `work` after the first frame while the scaffold is still there.
  void postFrame(std::function<void()> work) {
    // The lifetime token is tested before mounted(), because mounted() reads this object and must
    // not run once it is gone. The same order is used after the waits in the coroutines below.
    auto alive = lifetime();
    afterFrame([this, alive, work = std::move(work)] {
      if (!alive.expired() && mounted()) work();
    });
  }
  void spawn(runtime::Future<void> f, const char* what) { runtime::unawaited(std::move(f), what); }
  // Gives hooks a way to ask whether the scaffold is still there and to request a rebuild without
  // holding the state itself. Both functions may be called late: after the state has gone the
  // first answers false and the second does nothing.
  MainScaffoldHooks::Still still() {
    auto alive = lifetime();
    return {.mounted = [this, alive] { return !alive.expired() && mounted(); },
            .rebuild = [this, alive] {
              if (!alive.expired() && mounted()) setState();
            }};
  }

  void initState() override {
    shownScaffold = this;
    // The widget's own hooks win, then the shared set; an empty set is the last resort, so h() can
    // dereference without a check.
    hooks = widget().args.hooks ? widget().args.hooks : MainScaffoldHooks::shared();
    if (!hooks) hooks = std::make_shared<MainScaffoldHooks>();
    navigation = &NavigationState::of(context());
    // The page indexes are worked out on each call and not stored, since the compass check can
    // change the tab list after start.
    navigation->settingsPage = [] { return TabHelper::indexOf(ZandrelTab::settingsScreen); };
    navigation->qiblaPage = [] { return TabHelper::indexOf(ZandrelTab::qiblaScreen); };
    ui::Binding::instance().addObserver(this);                                          // 1
    // Listeners are not told, because this runs while the tree is being built and a notification
    // could ask for a rebuild in the middle of it.
    BottomNavBarVisibilityNotifier::instance().resetVisibleWithoutNotifying();          // 2
    initializeNotifications();                                                          // 3
    // Read once for the life of this state, so a later change of the flag does not alter the tab
    // list until a new scaffold is created.
    ramadanTabEnabled = FeatureFlagManager::isEnabled(FeatureFlag::ramadanPage2026);    // 4
    // TabHelper has to know the list before its indexOf is used by the page functions above or by
    // a resume.
    TabHelper::setShownTabs(hasCompass, ramadanTabEnabled);
    platform::MethodChannel(MainScaffold::kWatchChannel)                                // 5
        .setMethodCallHandler([this, alive = lifetime()](const platform::MethodCall& call) {
          // Calls for a scaffold that has gone are dropped, but the channel still gets its empty
          // reply.
          if (!alive.expired() && mounted()) onWatchCall(call.method());
          return runtime::Future<core::Json>::value(core::Json());
        });
    shownTabs = TabHelper::tabs(hasCompass, ramadanTabEnabled);
    // An initial index outside the list is pulled to its nearest end: with five tabs, 9 becomes 4
    // and -1 becomes 0.
    currentIndex = std::clamp(widget().args.initialIndex, 0, int(shownTabs.size()) - 1);  // 8
    nav().currentTabIndex = currentIndex;
    nav().mainPageController = std::make_shared<ui::PageController>(currentIndex, true, 1.0);
    // Work queued through postFrame runs after didChangeDependencies, so it already sees
    // prayerTimeManager where one is provided.
    postFrame([this] { spawn(checkDeviceHasCompass(), "compass check"); });             // 9
    postFrame([this] { showShareAppModal(); });                                         // 12
    postFrame([this] { spawn(showHighestPriorityStartupSheet(), "start-up sheets"); }); // 13
    if (widget().args.onStart) postFrame([this] { widget().args.onStart(context()); });  // 15
    postFrame([this] {                                                                  // 16
      if (h().cancelOnboardingReminder) spawn(h().cancelOnboardingReminder(context()), "onboarding reminder");
    });
    postFrame([this] { spawn(checkAndShowMoonSightingModal(), "moon sighting"); });     // 19
  }

  void didChangeDependencies() override {
    // This can run many times, whenever something the state depends on changes; the manager is
    // refreshed each time, the start steps run once.
    prayerTimeManager = ui::maybeRead<PrayerTimeManager>(context());
    startSteps();
  }

  bool started = false;
  // The steps that need the manager and the context (6, 7, 10, 11, 14, 17, 18).
  void startSteps() {
    // The guard is set before any step starts, so a further dependency change cannot schedule the
    // launch work twice.
    if (started) return;
    started = true;
    auto& c = context();
    if (prayerTimeManager) {
      // Without a known city a location update is requested at once, with no test of the in-app
      // setting here. With one, the refresh happens only if automatic location is on and the hook
      // says it is due.
      if (!prayerTimeManager->cityName()) {                                             // 6
        if (h().updateAutomaticLocation) spawn(h().updateAutomaticLocation(c, still()), "automatic location");
      } else {
        maybeRefreshAutomaticLocation();
      }
      // The subscription is kept as a member so that dispose can end it; its callback holds a
      // plain pointer to this context.
      sourceFlagChanges = rescheduleOnPrayerTimeSourceFlagChange(c, *prayerTimeManager, hooks);  // 7
    }
    checkAutomaticLocationEnabled();                                                    // 10
    if (h().saveWidgets) spawn(h().saveWidgets(c), "widgets");                          // 11
    showCampaignModals();                                                               // 14
    spawn(checkAndShowHijriExplainerModal(), "Hijri explainer");                        // 17
    maybeShowLiveActivityModal();                                                       // 18
  }

  void dispose() override {
    // Cleared only if it still points here. When a new scaffold has started before the old one is
    // disposed, the new registration must survive.
    if (shownScaffold == this) shownScaffold = nullptr;
    ui::Binding::instance().removeObserver(this);
    sourceFlagChanges.reset();
    platform::MethodChannel(MainScaffold::kWatchChannel).setMethodCallHandler(nullptr);
  }

  // --- start steps ---

  void initializeNotifications() {
    ZandrelLogger::info("Initializing Notifications");
    postFrame([this] {
      // A missing hook counts as notifications being on.
      bool on = h().notificationsEnabled ? h().notificationsEnabled() : true;
      if (on) spawn(scheduleAfterPending(), "notifications");
    });
  }
  runtime::Future<void> scheduleAfterPending() {
    auto alive = lifetime();
    // The pending notifications are awaited before the reset, so the two do not overlap. The
    // scaffold may go away during that wait, hence the check before the context is used again.
    if (h().getPendingNotifications) co_await h().getPendingNotifications(context());
    if (alive.expired() || !mounted()) co_return;
    if (h().resetAndScheduleNotifications) co_await h().resetAndScheduleNotifications(context());
  }

  runtime::Future<void> checkDeviceHasCompass() {
    auto alive = lifetime();
    // Missing hooks give the defaults: no manual calibration and a compass present.
    bool calibration = h().allowManualCalibration ? co_await h().allowManualCalibration() : false;
    bool compass = h().deviceHasCompass ? co_await h().deviceHasCompass() : true;
    if (alive.expired() || !mounted()) co_return;
    // The three values change inside one setState, so no build sees the new compass answer with
    // the old tab list.
    setState([&] {
      nav().manualCalibrationAllowed = calibration;
      nav().deviceHasCompass = compass;
      setHasCompass(compass);
    });
  }

  // The tab on screen stays on screen when the list changes; a tab that left gives prayers.
  void setHasCompass(bool compass) {
    if (compass == hasCompass) return;
    // The tab itself is remembered, not its index, because the index may mean another tab in the
    // new list.
    ZandrelTab shown = shownTabs[size_t(std::clamp(currentIndex, 0, int(shownTabs.size()) - 1))];
    hasCompass = compass;
    TabHelper::setShownTabs(hasCompass, ramadanTabEnabled);
    shownTabs = TabHelper::tabs(hasCompass, ramadanTabEnabled);
    // If a tab ahead of the shown one drops out, the same tab is found one place earlier, for
    // example at 2 where it was at 3. If the shown tab itself has gone, the index becomes 0.
    auto it = std::find(shownTabs.begin(), shownTabs.end(), shown);
    int index = it == shownTabs.end() ? 0 : int(it - shownTabs.begin());
    currentIndex = index;
    nav().currentTabIndex = index;
    auto controller = nav().mainPageController;
    // The jump waits for the next frame so that the pager has been rebuilt with the new pages;
    // jumping now would apply the new index to the old list. The controller is captured by shared
    // pointer, so it outlives a replacement in NavigationState.
    postFrame([controller, index] {
      if (controller && controller->hasClients()) controller->jumpToPage(index);
    });
  }

  void showShareAppModal() {
    auto size = ui::MediaQuery::maybeSizeOf(context());
    // Before the window has a real size the check is put off, frame by frame, until it has one.
    // Nothing is asked of the share hooks until then.
    if (!size || size->width <= 0 || size->height <= 0) {
      postFrame([this] { showShareAppModal(); });
      return;
    }
    if (h().shareModalDue && h().shareModalDue(context())) {
      if (h().openShareModal) spawn(h().openShareModal(context(), "launch_prompt"), "share modal");
      if (h().clearShareModalDue) h().clearShareModalDue(context());
    }
  }

  runtime::Future<void> showHighestPriorityStartupSheet() {
    auto alive = lifetime();
    // Sheets are considered in order: the feature tour, the Malaysia zone sheet, then the Live
    // Activities prompt. The first one shown ends the pass, so they do not stack.
    if (h().waitForReveal) co_await h().waitForReveal(context());
    if (alive.expired() || !mounted()) co_return;
    // Set as soon as the wait is over, before any sheet is tried, because currentMainScaffold
    // reports it to callers.
    revealed = true;
    if (h().presentFeatureTourIfDue && !tourOpen) {
      // Handed to the tour so that it can test, at the moment it opens, that the scaffold is there
      // and no tour is already up.
      auto still = [this, alive] { return !alive.expired() && mounted() && !tourOpen; };
      auto closed = [this, alive] {
        // The tour can close after the scaffold has gone, in which case nothing is touched.
        // Otherwise the banners reload, as long as a BannerStateManager is provided.
        if (alive.expired()) return;
        tourOpen = false;
        if (mounted())
          if (auto* banners = ui::maybeRead<BannerStateManager>(context())) banners->reloadState();
      };
      bool shown = co_await h().presentFeatureTourIfDue(context(), still, closed);
      if (shown && !alive.expired()) tourOpen = true;
      if (shown || alive.expired() || !mounted()) co_return;
    }
    if (h().showMalaysiaZoneSuccessorIfDue && co_await h().showMalaysiaZoneSuccessorIfDue(context())) co_return;
    if (alive.expired() || !mounted()) co_return;
    co_await tryShowLiveActivitiesOffSheet();
  }

  bool tourOpen = false;  // the feature tour this scaffold opened
  bool revealed = false;  // the start's reveal is over

  runtime::Future<bool> tryShowLiveActivitiesOffSheet() {
    // The running flag matters because both start and resume come here and could overlap while the
    // hook below is awaited.
    if (!FeatureFlagManager::isEnabled(FeatureFlag::liveActivitiesOffPrompt) || liveActivitiesOffCheckRunning)
      co_return false;
    auto alive = lifetime();
    liveActivitiesOffCheckRunning = true;
    // Lowers the flag on every way out of the coroutine, including an exception. It checks the
    // lifetime first, since the state may have been destroyed during the wait.
    struct Clear {
      MainScaffoldState* s;
      std::weak_ptr<void> alive;
      ~Clear() {
        if (!alive.expired()) s->liveActivitiesOffCheckRunning = false;
      }
    } clear{this, alive};
    bool due = h().shouldPromptLiveActivitiesOff ? co_await h().shouldPromptLiveActivitiesOff() : false;
    if (!due || alive.expired() || !mounted()) co_return false;
    auto* route = ui::ModalRoute::of(context());
    // With another route on top the prompt is skipped and not marked as shown, so a later resume
    // can still offer it.
    if (route && !route->isCurrent()) co_return false;
    // Marked before the sheet opens, and the sheet is not awaited, so true means that the prompt
    // was used up and not that the user has closed it.
    if (h().markLiveActivitiesOffPromptShown) h().markLiveActivitiesOffPromptShown();
    if (h().openLiveActivitiesOffSheet) spawn(h().openLiveActivitiesOffSheet(context()), "Live Activities sheet");
    co_return true;
  }

  void showCampaignModals() { spawn(showFirstDueCampaignModal(), "campaign modal"); }

  bool campaignCheckRunning = false;  // a pass over the campaigns is under way
  bool campaignSheetOpen = false;     // the campaign sheet this scaffold opened is still up

  // One campaign sheet at a time: the campaigns are asked in order and the first one due opens;
  // the others keep their rotation and last showing and come at the next start or resume.
  runtime::Future<void> showFirstDueCampaignModal() {
    // Two flags are needed: one covers the waits while campaigns are being asked, the other the
    // longer time in which a sheet stays open.
    if (!h().campaignDue || campaignCheckRunning || campaignSheetOpen) co_return;
    auto alive = lifetime();
    campaignCheckRunning = true;
    struct Clear {
      MainScaffoldState* s;
      std::weak_ptr<void> alive;
      ~Clear() {
        if (!alive.expired()) s->campaignCheckRunning = false;
      }
    } clear{this, alive};
    for (const auto& key : campaignModalKeys()) {
      // Keys after the first due one are not asked: if the second is due, the third and later ones
      // see no call in this pass.
      const bool due = co_await h().campaignDue(key);
      if (alive.expired() || !mounted()) co_return;
      if (!due) continue;
      std::string name = h().nextCampaignModal ? h().nextCampaignModal(key) : "";
      if (h().openCampaignModal) {
        // Raised before the sheet starts, so a resume that arrives while it is opening finds it
        // taken. The pass flag alone would already be lowered by then.
        campaignSheetOpen = true;
        spawn(keepCampaignSheet(h().openCampaignModal(context(), name)), "campaign sheet");
      }
      if (h().campaignShown) h().campaignShown(key);
      co_return;
    }
  }

  // Keeps campaignSheetOpen raised for as long as the sheet's future is pending. The Closed object
  // lowers it when the future ends or throws, unless the scaffold has gone.
  runtime::Future<void> keepCampaignSheet(runtime::Future<void> sheet) {
    struct Closed {
      MainScaffoldState* s;
      std::weak_ptr<void> alive;
      ~Closed() {
        if (!alive.expired()) s->campaignSheetOpen = false;
      }
    } closed{this, lifetime()};
    co_await sheet;
  }

  runtime::Future<void> checkAndShowHijriExplainerModal() {
    if (!FeatureFlagManager::isEnabled(FeatureFlag::hijriExplainerModal)) co_return;
    // Without the due hook nothing is shown. A missing hijriExplainerShown hook counts as not yet
    // shown.
    if (!h().hijriExplainerDue || (h().hijriExplainerShown && h().hijriExplainerShown())) co_return;
    auto alive = lifetime();
    // With no manager the hook is asked with prayer 0 and ahead false.
    int prayer = prayerTimeManager ? int(prayerTimeManager->getCurrentPrayer()) : 0;
    // The Hijri day at the moment ahead of the calendar's (from tomorrow's Fajr begun before
    // midnight) is an evening too: the screen shows the next date's Hijri day.
    bool ahead = prayerTimeManager && prayerTimeManager->hijriDayAt().isEveningOf(core::DateTime::now());
    bool due = co_await h().hijriExplainerDue(prayer, ahead);
    ZandrelLogger::info(std::string(kLog) + " message " + (due ? "true" : "false"));
    if (!due || alive.expired() || !mounted()) co_return;
    if (h().openHijriExplainer) co_await h().openHijriExplainer(context());
    // Marked only after the opening hook's future has completed, so a failure there leaves the
    // explainer unmarked.
    if (h().markHijriExplainerShown) co_await h().markHijriExplainerShown();
  }

  void maybeShowLiveActivityModal() {
    if (!FeatureFlagManager::isEnabled(FeatureFlag::ramadanLiveActivityModal)) return;
    auto seen = platform::SharedPrefs::getValue("has_seen_live_activity_modal");
    // Only a stored boolean true counts as seen; a missing value, false or a value of another type
    // lets the modal through.
    if (seen && std::holds_alternative<bool>(*seen) && std::get<bool>(*seen)) return;
    postFrame([this] {
      // Recorded just before the sheet is requested, without waiting for the write. If the
      // scaffold goes before this frame callback runs, nothing is recorded and the modal stays
      // due.
      runtime::unawaited(platform::SharedPrefs::instance().setBool("has_seen_live_activity_modal", true));
      if (h().openRamadanLiveActivitySheet) spawn(h().openRamadanLiveActivitySheet(context()), "Live Activity sheet");
    });
  }

  runtime::Future<void> checkAndShowMoonSightingModal() {
    // Runs at start and again each time the pager reports page 0, so the hook decides how often
    // the sheet really appears.
    if (!h().moonSightingDue) co_return;
    auto alive = lifetime();
    // Offset and evening are read once and used for both the question and the dismissal. The
    // answer is therefore stored for the day that was asked about, even if the day changes while
    // the sheet is open.
    int offset = h().hijriOffset ? h().hijriOffset() : 0;
    // The Hijri day at the moment, against the calendar day the service counts from.
    bool evening = prayerTimeManager && prayerTimeManager->hijriDayAt().isEveningOf(core::DateTime::now());
    if (!co_await h().moonSightingDue(offset, evening) || alive.expired() || !mounted()) co_return;
    if (h().openMoonSighting) co_await h().openMoonSighting(context());
    if (h().markMoonSightingDismissed) co_await h().markMoonSightingDismissed(offset, evening);
    // The rebuild lets the pages pick up what the sheet may have changed.
    if (!alive.expired() && mounted()) setState();
  }

  // --- location ---

  void checkAutomaticLocationEnabled() {
    // The permission check runs on its own and can turn the in-app setting off later; the test
    // below uses the setting as it stands now.
    spawn(checkPermissions(), "location permissions");
    if (prayerTimeManager && prayerTimeManager->inAppAutomaticLocationPermission() &&
        h().shouldRefreshAutomaticLocation && h().shouldRefreshAutomaticLocation())
      spawn(prayerTimeManager->getLocation(), "location");
  }
  runtime::Future<void> checkPermissions() {
    if (!h().locationPermanentlyDenied) co_return;
    auto alive = lifetime();
    bool denied = co_await h().locationPermanentlyDenied();
    // Only a permanent denial changes the setting. Any other answer leaves it alone and never
    // turns it on.
    if (!denied || alive.expired() || !mounted() || !prayerTimeManager) co_return;
    prayerTimeManager->setInAppAutomaticLocationPermission(false);
  }
  void maybeRefreshAutomaticLocation() {
    if (!mounted() || !prayerTimeManager || !prayerTimeManager->inAppAutomaticLocationPermission()) return;
    if (h().shouldRefreshAutomaticLocation && h().shouldRefreshAutomaticLocation() && h().updateAutomaticLocation)
      spawn(h().updateAutomaticLocation(context(), still()), "automatic location");
  }

  // --- watch ---

  void didTapWatchSettingsRow() {
    // A host without the channel leaves the tap without effect.
    platform::MethodChannel(MainScaffold::kWatchChannel).invokeMethod("didTapWatchSettingsRow").onComplete([](auto&) {});
  }

  void onWatchCall(const std::string& method) {
    // Method names other than these three are ignored without an error.
    if (method == "showWatchSetupSheet") {
      showWatchSetupSheet();
    } else if (method == "watchUninstalled") {
      if (h().setSetupComplete) h().setSetupComplete("isWatchSetupComplete", false);
    } else if (method == "watchConfigured") {
      showWatchSettingsSheet();
      if (h().setSetupComplete) h().setSetupComplete("isWatchSetupComplete", true);
    }
  }
  void showWatchSetupSheet() {
    if (!mounted() || watchSetupSheetOpen || !h().openWatchSetupSheet) return;
    // The flag goes up before the coroutine starts, since a second call from the watch channel may
    // arrive before the sheet is visible.
    watchSetupSheetOpen = true;
    spawn(openThenClear(h().openWatchSetupSheet, watchSetupSheetOpen), "watch set-up sheet");
  }
  void showWatchSettingsSheet() {
    // The banner is marked dismissed before the checks below, so this holds even when the sheet is
    // already open or has no hook.
    if (platform::SharedPrefs::isInitialized())
      runtime::unawaited(platform::SharedPrefs::instance().setBool("appleWatchSetupBannerDismissed", true));
    if (!mounted() || watchSettingsSheetOpen || !h().openWatchSettingsSheet) return;
    watchSettingsSheetOpen = true;
    spawn(openThenClear(h().openWatchSettingsSheet, watchSettingsSheetOpen), "watch settings sheet");
  }
  // The flag is a member taken by reference and lives only as long as the state, so each write to
  // it is preceded by a lifetime check. The hook is taken by value, which keeps it alive in the
  // coroutine during the wait.
  runtime::Future<void> openThenClear(MainScaffoldHooks::Step open, bool& flag) {
    auto alive = lifetime();
    try {
      co_await open(context());
    } catch (...) {
      if (!alive.expired()) flag = false;
      // Thrown again so that the failure reaches spawn with its label; the catch exists only to
      // lower the flag first.
      throw;
    }
    if (!alive.expired()) flag = false;
  }

  // --- resume ---

  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    // Every other lifecycle state is ignored. The steps are started in the numbered order, but the
    // asynchronous ones may finish in any order.
    if (state != ui::AppLifecycleState::resumed || !mounted()) return;
    spawn(checkPrayerAlarmNavigation(), "prayer alarm");                                    // 1
    if (h().drainAndReportAlarmFires) spawn(h().drainAndReportAlarmFires(), "alarm fires");  // 2
    spawn(onResumeLocationPermissions(), "location permissions");                            // 3
    if (h().saveWidgets) spawn(h().saveWidgets(context()), "widgets");                       // 4
    maybeRefreshAutomaticLocation();                                                         // 5
    // Passed to unawaited directly because it returns a future of bool, while spawn takes a future
    // of void.
    runtime::unawaited(tryShowLiveActivitiesOffSheet(), "Live Activities prompt");          // 6
    showCampaignModals();                                                                    // 7
    // Both flags are read afresh on each resume, while the tab list keeps the value from start. If
    // the tab is not in the list, selectTab rejects an index outside the range.
    if (FeatureFlagManager::isEnabled(FeatureFlag::ramadanPageAppStartup) &&                 // 8
        FeatureFlagManager::isEnabled(FeatureFlag::ramadanPage2026))
      selectTab(TabHelper::indexOf(ZandrelTab::ramadanScreen));
  }
  runtime::Future<void> checkPrayerAlarmNavigation() {
    if (!h().checkNavigateToHome) co_return;
    auto alive = lifetime();
    try {
      // The scaffold is checked after the wait and before the switch, as the alarm answer can
      // arrive late.
      if (co_await h().checkNavigateToHome() && !alive.expired() && mounted()) selectTab(0);
    } catch (...) {
      // The alarm check never stops a resume.
    }
  }
  runtime::Future<void> onResumeLocationPermissions() {
    // The first two checks run side by side without being waited for; only the last one is
    // awaited, so its failure alone ends this coroutine.
    if (h().initLocationPermissions) spawn(h().initLocationPermissions(context(), still()), "location permissions");
    if (h().checkSystemNotificationPermission) spawn(h().checkSystemNotificationPermission(), "notification permission");
    if (h().handleLocationPermissions) co_await h().handleLocationPermissions(context(), still());
  }

  void selectTab(int index) {
    // Selecting the current tab does nothing, so the page is not jumped to again on a repeated
    // resume. An index below 0 or past the last tab is ignored.
    if (index == currentIndex || !nav().mainPageController || index < 0 || index >= int(shownTabs.size())) return;
    setState([&] {
      currentIndex = index;
      nav().currentTabIndex = index;
    });
    // Before the pager is attached there is nothing to move; only the stored index changes.
    if (nav().mainPageController->hasClients()) nav().mainPageController->jumpToPage(index);
  }

  void onPageChanged(int page) {
    // Takes the index from the pager, which covers page changes that did not come through
    // selectTab, such as those the bar makes with the shared controller.
    setState([&] {
      currentIndex = page;
      nav().currentTabIndex = page;
    });
    // The bar may have been hidden on the page being left, so it is brought back for the new one.
    BottomNavBarVisibilityNotifier::instance().show();
    if (page == 0) spawn(checkAndShowMoonSightingModal(), "moon sighting");
  }

  // --- build ---

  ui::WidgetPtr pageFor(ZandrelTab tab, ui::BuildContext& context) {
    if (h().tabPage) {
      if (auto page = h().tabPage(tab, context)) return page;
    }
    bool old = tab == ZandrelTab::trackerScreen && FeatureFlagManager::isEnabled(FeatureFlag::useOldTracker);
    return StandInTabPage(tab, old);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& media = ui::MediaQuery::of(context);
    // Until the window has a size an empty box is built, so no layout is worked out and no page is
    // created from zero dimensions.
    if (media.size.width <= 0 || media.size.height <= 0) return ui::SizedBox({.width = 0.0, .height = 0.0});
    shownTabs = TabHelper::tabs(hasCompass, ramadanTabEnabled);
    // Clamped locally and used for the whole build, so the bar, the active page and the system bar
    // colour agree.
    int shown = std::clamp(currentIndex, 0, int(shownTabs.size()) - 1);
    ui::WidgetList pages;
    for (size_t i = 0; i < shownTabs.size(); ++i)
      pages.push_back(ScreenshotScope({.labels = {{"screen", screenNameOf(shownTabs[i])}},
                                       .active = int(i) == shown,
                                       .child = pageFor(shownTabs[i], context)}));
    bool night = false;
    if (prayerTimeManager) {
      // Registers this build with the manager, so its changes rebuild the scaffold. The read in
      // didChangeDependencies alone is not used for that.
      ui::watch<PrayerTimeManager>(context);
      night = isNightFor(*prayerTimeManager);
    }
    // Filled from the full window before the pages are built, since its values are static and read
    // without a context.
    SizeConfig::init(context);
    if (auto* theme = ui::maybeRead<ThemeManager>(context); theme && prayerTimeManager)
      checkThemeIsNight(*theme, *prayerTimeManager, core::DateTime::now());

    auto geometry = NavigationLayoutScope::of(context);
    std::optional<NavigationRegions> regions;
    // The regions exist only for a side rail. From here on an empty value means the bar is at the
    // bottom, and the axis, position and slide direction all follow from that.
    if (geometry.edge != NavigationEdge::bottom) regions = geometry.resolve(media);

    // Pages see the padding left for them by the rail.
    ui::MediaQueryData pageMedia = media;
    if (regions) {
      // Padding is replaced as a whole, while viewPadding changes only at its sides, so its top
      // and bottom keep the window's own values.
      pageMedia.padding = regions->contentInsets;
      pageMedia.viewPadding.left = regions->contentInsets.left;
      pageMedia.viewPadding.right = regions->contentInsets.right;
    }
    ui::WidgetPtr pager = ui::MediaQuery(
        {.data = pageMedia,
         .child = ui::PageView({.controller = nav().mainPageController.get(),
                                .physics = std::make_shared<ui::NeverScrollableScrollPhysics>(),
                                .onPageChanged = [this](int p) { onPageChanged(p); },
                                .children = std::move(pages)})});

    ui::WidgetPtr bar = BottomNavBar({.currentIndex = shown,
                                      .controller = nav().mainPageController.get(),
                                      .hasCompass = hasCompass,
                                      .ramadanTab = ramadanTabEnabled,
                                      .axis = regions ? ui::Axis::vertical : ui::Axis::horizontal,
                                      .qiblaDisposeResources = h().qiblaDisposeResources,
                                      .qiblaBecameVisible = h().qiblaBecameVisible});
    // Called on each build, because a manager change that reports a new country arrives here as a
    // rebuild. The sheet itself is left until after the frame.
    checkNewCountry();
    nav().systemNavigationBarColor = navigationBarColour(shown, night);

    // The bar is passed as the builder's child, so showing or hiding it moves the existing widget
    // and does not build the bar again.
    auto placed = ui::ListenableBuilder(
        {.listenable = BottomNavBarVisibilityNotifier::instance(),
         .builder = [regions, edge = geometry.edge](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
           auto& v = BottomNavBarVisibilityNotifier::instance();
           core::Duration d = v.animate() ? core::Duration::milliseconds(300) : core::Duration::zero();
           double f = v.hiddenFraction();
           // The offset is a fraction of the bar's own size. A hidden fraction of 1 moves a bottom
           // bar down by its full height, a right rail right by its width and a left rail left by
           // its width.
           ui::Offset offset = !regions ? ui::Offset(0, f) : ui::Offset(edge == NavigationEdge::right ? f : -f, 0);
           return ui::AnimatedSlide({.offset = offset, .duration = d, .curve = ui::Curves::easeOutCubic, .child = child});
         },
         .child = bar});
    ui::WidgetPtr positioned =
        regions ? ui::WidgetPtr(ui::Positioned({.left = regions->railRect.left,
                                                .top = regions->railRect.top,
                                                .width = regions->railRect.width(),
                                                .height = regions->railRect.height(),
                                                .child = placed,
                                                .key = ui::Key("side-tab-bar")}))
                : ui::WidgetPtr(ui::Positioned(
                      {.left = 0.0, .right = 0.0, .bottom = 0.0, .child = placed, .key = ui::Key("bottom-tab-bar")}));
    // The tabs' snack bars stand above the tab bar, as the phone's tab scaffold shows them, not
    // over its labels.
    const bool bottomBar = !regions;
    return ui::ColoredBox(
        {.color = MainScaffold::kBackground,
         .child = ui::ScaffoldMessenger(
             ui::Stack({.children = {ui::Positioned::fill(pager), positioned}, .fit = ui::StackFit::expand}),
             ui::Key("main-scaffold-messenger"), [bottomBar] {
               if (!bottomBar) return 0.0;
               // The inset shrinks as the bar slides away: for a bar 80 high that is a quarter
               // hidden, 80 * (1 - 0.25) leaves 60, and a fully hidden bar leaves 0. It is a
               // function so that the value is taken when asked for and not at build time.
               return bottomNavBarHeight() * (1 - BottomNavBarVisibilityNotifier::instance().hiddenFraction());
             })});
  }

  ui::Color navigationBarColour(int shown, bool night) {
    // Only the first page takes its colour from the animation or the time of day; an animated
    // colour, when present, comes before the day and night choice.
    if (shown != 0) return MainScaffold::kBackground;
    if (auto c = BottomNavBarAnimationNotifier::instance().backgroundColor()) return *c;
    return night ? MainScaffold::kBackground : ui::Color(0xFFFFFFFF);
  }

  void checkNewCountry() {
    // The code is required as well as the changed mark, so a change without a code opens nothing
    // and stays marked.
    if (!prayerTimeManager || !prayerTimeManager->countryChanged() || !prayerTimeManager->countryChangedCode() ||
        !FeatureFlagManager::isEnabled(FeatureFlag::newCountryModal))
      return;
    postFrame([this] {
      auto* m = prayerTimeManager;
      // Tested again because several builds may each have queued this callback before the first
      // one ran. The first resets the mark, and the others stop here, so one change opens one
      // sheet.
      if (!m || !m->countryChanged() || !m->countryChangedCode()) return;
      // Taken before the reset so that the sheet still has them afterwards; a missing country name
      // becomes an empty string.
      std::string code = *m->countryChangedCode(), name = m->countryName().value_or("");
      m->resetCountryChanged();
      if (h().openNewCountryModal) spawn(h().openNewCountryModal(context(), code, name), "new country sheet");
    });
  }
};

}  // namespace

std::optional<MainScaffoldReport> currentMainScaffold() {
  // No report is given before a scaffold has started or after the last one is disposed.
  if (!shownScaffold || shownScaffold->shownTabs.empty()) return std::nullopt;
  const auto& tabs = shownScaffold->shownTabs;
  return MainScaffoldReport{screenNameOf(tabs[size_t(std::clamp(shownScaffold->currentIndex, 0, int(tabs.size()) - 1))]),
                            shownScaffold->revealed};
}

void didTapWatchSettingsRow(ui::BuildContext& context) {
  // The context must lie below the scaffold; from anywhere else the tap does nothing.
  if (auto* scaffold = context.findAncestorStateOfType<MainScaffoldState>()) scaffold->didTapWatchSettingsRow();
}

// Shared by the whole process and all zero until the first build with a real size calls init.
ui::MediaQueryData SizeConfig::mediaQuery{};
double SizeConfig::screenWidth = 0, SizeConfig::screenHeight = 0, SizeConfig::horizontalPadding = 0,
       SizeConfig::verticalPadding = 0, SizeConfig::safeWidth = 0, SizeConfig::safeHeight = 0;

// The sizes are a snapshot, correct until the window changes, and the next build takes a new one.
// A height of 800 with padding of 47 above and 34 below gives a safeHeight of 719.
void SizeConfig::init(ui::BuildContext& context) {
  mediaQuery = ui::MediaQuery::of(context);
  screenWidth = mediaQuery.size.width;
  screenHeight = mediaQuery.size.height;
  horizontalPadding = mediaQuery.padding.left + mediaQuery.padding.right;
  verticalPadding = mediaQuery.padding.top + mediaQuery.padding.bottom;
  safeWidth = screenWidth - horizontalPadding;
  safeHeight = screenHeight - verticalPadding;
}

void SizeConfig::resetForTesting() {
  mediaQuery = {};
  screenWidth = screenHeight = horizontalPadding = verticalPadding = safeWidth = safeHeight = 0;
}

std::shared_ptr<MainScaffoldHooks>& MainScaffoldHooks::shared() {
  // Allocated once and never deleted, so it stays usable while other static objects are being
  // destroyed. The reference lets a caller swap the whole set, but a running scaffold keeps the
  // one it took in initState.
  static auto* v = new std::shared_ptr<MainScaffoldHooks>(std::make_shared<MainScaffoldHooks>());
  return *v;
}

std::unique_ptr<ui::StateBase> MainScaffold::createState() const { return std::make_unique<MainScaffoldState>(); }

runtime::StreamSubscription<runtime::Future<void>> rescheduleOnPrayerTimeSourceFlagChange(
    ui::BuildContext& context, PrayerTimeManager& manager, std::shared_ptr<MainScaffoldHooks> hooks) {
  // A plain pointer, so the subscription must not outlive the context; the scaffold ends it in
  // dispose. The hooks are held by shared pointer and must not be null, as they are used without a
  // check.
  ui::BuildContext* ctx = &context;
  return manager.prayerTimeSourceFlagChanges().listen([ctx, hooks](const runtime::Future<void>& write) {
    if (!ctx->mounted()) return;
    if (hooks->resetAndScheduleNotifications)
      runtime::unawaited(hooks->resetAndScheduleNotifications(*ctx), "rescheduling notifications");
    // The write's future is passed on, so the hook can wait for the widget data before it
    // schedules.
    if (hooks->scheduleAfterWidgetWrite) hooks->scheduleAfterWidgetWrite(write);
  });
}

std::vector<std::string> campaignModalKeys() {
  // The order is the priority, since the first campaign that is due is the one that opens. The
  // country campaign is appended and so comes last.
  std::vector<std::string> keys{"ramadanDoneRightPopup", "laylatulQadrPopupsDuo_2025", "launchGood30dayPopup2026",
                                "launchGoodLast10NightsPopup2026"};
  // With preferences not yet ready, or no country code stored as a string, only the four general
  // campaigns are returned.
  if (platform::SharedPrefs::isInitialized()) {
    auto code = platform::SharedPrefs::getValue("countryCode");
    if (code && std::holds_alternative<std::string>(*code)) {
      std::string c = std::get<std::string>(*code);
      // Stored codes may be in either case: "GB" becomes "gb" and matches. The character is taken
      // as unsigned char because std::tolower is undefined for negative values other than EOF.
      std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
      if (c == "gb") keys.push_back("nzfPopup2026");
    }
  }
  return keys;
}

}  // namespace tessarin
