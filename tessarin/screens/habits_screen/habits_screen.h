#pragma once
// The tracker tab: an outer pager of two pages (the tracker, then the activity centre) whose
// tracker page holds a pager of days, one day per page up to today (`calendarStartIndex`).
// The state keeps the shown day's five statuses loaded (only the newest read for the shown day
// lands), follows the app's lifecycle, and hands each mark to `TrackerMarking`.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/intl.h"
#include "runtime/future.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/screens/habits_screen/habits_screen_services.h"
#include "tessarin/screens/habits_screen/trend_carousel.h"
#include "tessarin/screens/habits_screen/tracker_marking.h"
#include "tessarin/screens/habits_screen/widgets/review_availability.h"
#include "tessarin/widgets/nested_pagers.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {

class LifecycleEventHandler;
class MenstruationStateManager;
class OrvessaStateManager;
class PostCompletion;
class PrayerTimeManager;
class TrackerManager;

class HabitsScreen : public ui::StatefulWidget {
 public:
  struct Args {
    // Empty: HabitsScreenServices::shared().
    std::shared_ptr<HabitsScreenServices> services{};
    ui::Key key{};
  };
  HabitsScreen();
  explicit HabitsScreen(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// "newFeature" + each "_"-separated word with its first letter upper-cased and the rest
// lower-cased + "Seen": "fasting_tally" → "newFeatureFastingTallySeen".
std::string featurePrefsKey(const std::string& feature);

// The moment a tracker page stands for in its events: now moved by whole 24-hour steps, as
// local ISO-8601 text without a zone.
std::string trackerShownMoment(int64_t page);

class HabitsScreenState : public ui::State<HabitsScreen> {
 public:
  // Reads the preference fields; throws "SharedPrefs not initialized" without a store.
  HabitsScreenState();
  ~HabitsScreenState() override;

  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // The shown day page (today's is `calendarStartIndex`) and its date (local midnight).
  int64_t shownPage() const { return marking_->shownPage; }
  bool showingToday() const;
  core::DateTime getCurrentViewDate() const { return marking_->getCurrentViewDate(); }
  const std::vector<int64_t>& prayersCompleted() const { return marking_->prayersCompleted; }
  int64_t loadGeneration() const { return marking_->loadGeneration; }
  bool hasVisiblePrayerStatuses() const;
  bool noRecentTracking() const { return marking_->noRecentTracking; }
  double lastShownProgress() const { return marking_->lastShownProgress; }
  TrackerMarking& marking() { return *marking_; }
  bool isMilitaryTime() const { return isMilitaryTime_; }
  bool activityCentreEnabled() const { return activityCentreEnabled_; }
  bool showMtnBanner() const { return showMtnBanner_; }
  Availability reviewAvailability() const { return reviewAvailability_; }
  bool showMenstruationInfoModal() const { return showMenstruationInfoModal_; }
  // The menstruation guide shown at `when` (ISO-8601 local text): not due again (a rebuild).
  void markMenstruationInfoShown(const std::string& when);
  bool shownIntroducingBadges() const { return shownIntroducingBadges_; }
  bool cachedHapticsEnabled() const { return cachedHapticsEnabled_; }
  int64_t trendIndex() const { return trendSelection_->pageIndex; }
  const std::optional<std::string>& trendItemId() const { return trendSelection_->itemId; }
  TrendSelection& trendSelection() { return *trendSelection_; }
  const std::optional<std::string>& pendingActivityCentreSource() const { return activityCentreHandoff_->pendingSource; }
  void clearPendingActivityCentreSource() { activityCentreHandoff_->pendingSource.reset(); }
  const std::vector<std::string>& prayerNames() const { return prayerNames_; }
  ui::PageController& dayPageController() { return *dayPageController_; }
  ui::PageController& activityCentrePageController() { return *activityCentrePageController_; }
  ui::PageController& metricPageController() { return trendSelection_->controller(); }
  HabitsScreenServices& services() { return *services_; }
  TrackerManager& trackerManager() { return *trackerManager_; }

  // The shown day's statuses read again; only the newest read for the shown day lands.
  runtime::Future<void> setPrayerCompletionInts();
  // Starts a read unless the shown day's statuses are there or on their way.
  void ensurePrayerStatusesLoaded();
  // The day pager reports a new current page.
  void onDayPageChanged(int page);
  // The tracker key of prayer 0-4 on the shown day: "habit,<y>,<m>,<d>,<Prayer>".
  std::string slotKey(int prayer) const;
  // The Hijri date of the shown page (the Hijri offset applied), kept until the page changes.
  platform::HijriDate hijriDateForCurrentPage();
  void warmWhiteDaysForCurrentPage();

  // The activity centre from `source` when it can open (flag on, today shown, pager attached),
  // else the legacy analytics sheet with `legacySource` or `source`.
  void openActivityCentre(const std::string& source, std::optional<std::string> legacySource = std::nullopt);
  runtime::Future<void> openLegacyAnalyticsModal(std::string source);

  bool showNewFeatureIndicatorFor(const std::string& feature) const;
  // Hides the feature's dot (a rebuild), then stores it as seen.
  void handleIconVisibility(const std::string& feature);

  void rebuild();
  // The metrics notifier's coalesced reload.
  void reloadMetrics();
  // The debug tools' clear-all: the count of preference keys removed ("enableTrackerDebugging"
  // is set true whether or not the clearing succeeded).
  runtime::Future<int64_t> clearAllTrackingData();

  // After a day celebrated with the native streak overlay: the feedback prompt when due (then,
  // once it completes, the badge), else the badge at once.
  void showPostStreakIslandSurfaces(std::optional<BadgeUnlockData> badge, int64_t streak, bool showFeedback);
  // The repository's presentation flags; a failure is logged and swallowed.
  runtime::Future<void> setBadgeModalShown(int64_t badge);
  runtime::Future<void> markFeedbackModalShown();

  // Lifecycle callbacks (public for the tests' drives).
  runtime::Future<void> resumeCallback();
  runtime::Future<void> suspendingCallback();
  runtime::Future<void> checkMenstruationInfoModalDate();
  runtime::Future<void> loadInitialIconState();

 private:
  PrayerTimeManager* prayers() const;
  OrvessaStateManager* orvessa() const;
  void handleMetricsLoaded();
  void handleMenstruationChanged();
  void syncNavBarToActivityCentrePager();
  void openTodayFromLink();
  void jumpToLinkedDay();
  void cacheHapticState();
  void installChannelHandler();
  TrackerMarking::Hooks markingHooks();
  TrackerViewContext viewContext();
  runtime::Future<void> checkBannerVisibility();
  runtime::Future<void> checkAppReviewAvailability();
  runtime::Future<void> showIntroducingBadgesModal();
  runtime::Future<void> syncOrvessa(std::string key, int64_t status);
  void showBadgeUnlockScreen(BadgeUnlockData badge);
  runtime::Future<void> persistTrackerPresentationState(std::function<runtime::Future<void>()> action);

  ui::WidgetPtr buildTrackerPage(ui::BuildContext& context);
  ui::WidgetPtr buildTrendCarousel(ui::BuildContext& context);
  void installPostCompletion();
  ui::WidgetPtr body(ui::BuildContext& context, bool rtl, bool menstruation);
  ui::WidgetPtr buildDayPager(ui::BuildContext& context);
  ui::WidgetPtr buildDayPage(ui::BuildContext& context);

  std::shared_ptr<HabitsScreenServices> services_;
  std::shared_ptr<TrackerMarking> marking_;
  std::unique_ptr<ui::PageController> dayPageController_;
  std::unique_ptr<ui::PageController> activityCentrePageController_;
  std::unique_ptr<TrendSelection> trendSelection_;
  std::unique_ptr<ActivityCentreHandoff> activityCentreHandoff_;
  std::shared_ptr<PostCompletion> postCompletion_;
  std::unique_ptr<LifecycleEventHandler> lifecycleEventHandler_;
  runtime::Timer refreshTimer_;
  TrackerMetricsNotifier* trackerMetricsNotifier_ = nullptr;
  MenstruationStateManager* menstruationStateManager_ = nullptr;
  runtime::ChangeNotifier::ListenerId metricsListener_ = 0, menstruationListener_ = 0, activityCentreListener_ = 0,
                                      todayLinkListener_ = 0;
  std::optional<int64_t> pendingCompletionGeneration_;
  std::optional<core::DateTime> pendingCompletionDate_;
  bool isMilitaryTime_ = true;
  bool shownIntroducingBadges_ = false;
  std::string shownMenstruationInfoModalDate_;
  bool showMenstruationInfoModal_ = false;
  std::unique_ptr<TrackerManager> trackerManager_;
  std::vector<std::string> prayerNames_;
  bool showMtnBanner_ = false;
  Availability reviewAvailability_ = Availability::loading;
  std::map<std::string, bool> newFeatureDots_;
  bool screenViewTracked_ = false;
  bool cachedHapticsEnabled_ = false;
  std::shared_ptr<ParentDragHandoff> dragHandoff_ = std::make_shared<ParentDragHandoff>();
  std::optional<int64_t> hijriCachePage_;
  std::optional<platform::HijriDate> hijriCacheDate_;
  std::optional<core::DateTime> hijriCacheGregorianDate_;
  bool activityCentreEnabled_ = false;
  bool channelInstalled_ = false;
};

}  // namespace tessarin
