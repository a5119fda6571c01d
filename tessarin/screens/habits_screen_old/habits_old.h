#pragma once
// The previous tracker design (behind the remote flag `useOldTracker`): one page with the
// "TODAY" pill, the date header, a status banner, the white-day banner and a pager of days, the
// menstruation switch, the information and fasting buttons over it, and a strip of trend cards
// at the foot that opens the analytics sheet. A single tap steps a prayer (OldTrackerMarking).
// The shown day's statuses are read at once from the preference store's habit keys.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/intl.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/timer.h"
#include "tessarin/screens/habits_screen/habits_screen_services.h"
#include "tessarin/screens/habits_screen/widgets/review_availability.h"
#include "tessarin/screens/habits_screen_old/old_tracker_marking.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {

class LifecycleEventHandler;
class MenstruationManager;
class OrvessaStateManager;
class PrayerTimeManager;
class TrackerManager;

class HabitsScreenOld : public ui::StatefulWidget {
 public:
  struct Args {
    // Empty: HabitsScreenServices::shared().
    std::shared_ptr<HabitsScreenServices> services{};
    ui::Key key{};
  };
  HabitsScreenOld();
  explicit HabitsScreenOld(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The page a tracker link's day offset opens here: today's page plus the offset, or today's
// page for none or for one before page 0 or after the date dialog's last day.
int64_t oldTrackerLinkPage(std::optional<int64_t> offset, const core::DateTime& now);

class HabitsScreenOldState : public ui::State<HabitsScreenOld> {
 public:
  // Reads "isMenstruating", "shownIntroducingBadges" and "shownMenstruationInfoModalDate";
  // throws "SharedPrefs not initialized" without a store.
  HabitsScreenOldState();
  ~HabitsScreenOldState() override;

  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  int64_t currentPage() const { return currentPage_; }
  bool isMilitaryTime() const { return isMilitaryTime_; }
  bool isMenstruating() const { return isMenstruating_; }
  bool showMenstruationInfoModal() const { return showMenstruationInfoModal_; }
  bool showTrackerInfoModal() const { return showTrackerInfoModal_; }
  bool showMtnBanner() const { return showMtnBanner_; }
  bool showNewFeatureIndicator() const { return showNewFeatureIndicator_; }
  Availability reviewAvailability() const { return reviewAvailability_; }
  int64_t trendsPage() const { return trendsPage_; }
  const std::vector<std::string>& prayerNames() const { return prayerNames_; }
  const std::vector<int64_t>& prayersCompleted() const { return prayersCompleted_; }
  const std::optional<core::DateTime>& loadedViewDate() const { return loadedViewDate_; }
  ui::PageController& dayPageController() { return *dayPageController_; }
  ui::PageController& trendsPageController() { return *trendsPageController_; }
  TrackerManager& trackerManager() { return *trackerManager_; }
  HabitsScreenServices& services() { return *services_; }
  OldTrackerMarking& marking() { return *marking_; }

  // The shown day (local midnight) and the page's moment (now moved by whole 24-hour steps).
  core::DateTime currentViewDate() const;
  std::string pageMoment() const;
  // The shown day's habit key of prayer 0-4.
  std::string habitKey(int prayer) const;
  // The five statuses of the shown day, read now from the store's memory.
  void setPrayerCompletionInts();
  // The same without a rebuild (the body's fill of an empty list).
  void fillPrayerCompletionInts();
  void clearAndReload();
  void onDayPageChanged(int page);
  void onTrendsPageChanged(int page);
  void jumpToPage(int64_t page);
  // The Hijri date of the shown page (the offset applied), cached per page; its Gregorian day.
  platform::HijriDate hijriDateForCurrentPage();
  core::DateTime currentDateForPage();

  runtime::Future<void> toggleMenstruationMode();
  runtime::Future<void> onMenstruationButtonTap();
  runtime::Future<void> showDateDialog();
  runtime::Future<void> openAnalyticsModal();
  void handleIconVisibility();

  runtime::Future<void> resumeCallback();
  runtime::Future<void> suspendingCallback();
  runtime::Future<void> checkMenstruationInfoModalDate();
  runtime::Future<void> loadInitialIconState();
  runtime::Future<void> syncOrvessaStatus(std::string key, int64_t status);
  void rebuild();
  bool vibrateEnabledForViews() const;

 private:
  PrayerTimeManager* prayers() const;
  OrvessaStateManager* orvessa() const;
  bool vibrateEnabled() const;
  void openTodayFromLink();
  void installChannelHandler();
  OldTrackerMarking::Hooks markingHooks();
  runtime::Future<void> checkBannerVisibility();
  runtime::Future<void> checkAppReviewAvailability();
  runtime::Future<void> showIntroducingBadgesModal();
  runtime::Future<void> showCelebration();

  std::shared_ptr<HabitsScreenServices> services_;
  std::unique_ptr<ui::PageController> dayPageController_;
  int64_t currentPage_ = 0;
  bool isMilitaryTime_ = true;
  bool isMenstruating_ = false;
  bool shownIntroducingBadges_ = false;
  std::string shownMenstruationInfoModalDate_;
  bool showMenstruationInfoModal_ = false;
  bool showTrackerInfoModal_ = false;
  std::unique_ptr<TrackerManager> trackerManager_;
  std::unique_ptr<MenstruationManager> menstruationManager_;
  std::unique_ptr<ui::PageController> trendsPageController_;
  int64_t trendsPage_ = 0;
  std::vector<std::string> prayerNames_;
  bool showMtnBanner_ = false;
  Availability reviewAvailability_ = Availability::loading;
  bool showNewFeatureIndicator_ = true;
  runtime::Timer refreshTimer_;
  std::optional<core::DateTime> loadedViewDate_;
  std::optional<int64_t> hijriCachePage_;
  std::optional<platform::HijriDate> hijriCacheDate_;
  std::optional<core::DateTime> hijriCacheShiftedDate_;
  std::unique_ptr<LifecycleEventHandler> lifecycleEventHandler_;

  std::vector<int64_t> prayersCompleted_;
  std::shared_ptr<OldTrackerMarking> marking_;
  runtime::ChangeNotifier::ListenerId todayLinkListener_ = 0;
  // The shown day's excused keys of the last load, and whether one arrived yet; the same as a
  // set, made once per changed list and shared by the day pages.
  std::optional<std::vector<std::string>> excused_;
  std::shared_ptr<const std::set<std::string>> excusedSet_;
  int64_t excusedGeneration_ = 0;
  friend struct HabitsOldViews;
};

}  // namespace tessarin
