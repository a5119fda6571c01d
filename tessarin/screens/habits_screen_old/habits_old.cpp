/*
 * Keeps the state behind the older tracker screen: the day page shown, the five prayer statuses
 * read for it, and the start-up checks that decide about banner and modals. The page number is the
 * central value; the view date, the preference keys and the Hijri date are derived from it, so
 * currentPage_ must change before statuses are read again. Marking and the watch channel reach the
 * screen through hooks. These carry a lifetime token, because asynchronous work may finish after
 * the screen has gone.
 */
#include "tessarin/screens/habits_screen_old/habits_old.h"

#include "core/json.h"
#include "platform/in_app_review.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/menstruation_manager.h"
#include "tessarin/backend/managers/menstruation_state_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/habits_screen/habits_feedback_screen.h"
#include "tessarin/screens/habits_screen/habits_screen_parts.h"
#include "tessarin/screens/habits_screen_old/habits_old_views.h"
#include "tessarin/screens/habits_screen/prayer_status_channel.h"
#include "tessarin/screens/habits_screen/tracker_day_logic.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/utils/compass_manager.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/lifecycle_event_handler.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

// Index i here matches entry i of prayersCompleted_, so the order must not change.
constexpr const char* kPrayerKeys[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};

int64_t todayPage() { return AdditionalPrayersService::calendarStartIndex(); }

// Converts to local time before the clock time is dropped: 22:30 UTC is already the next date for
// a user at UTC+3.
core::DateTime dateOnly(const core::DateTime& t) {
  core::DateTime l = t.toLocal();
  return core::DateTime::local(l.year(), l.month(), l.day());
}

}  // namespace

// Turns a link's day offset into a page. Offset -2 gives the page two before today's, and no
// offset gives today's page. A page below 0 or beyond next year's 1 January also falls back to
// today's page instead of being clamped to the nearest end.
int64_t oldTrackerLinkPage(std::optional<int64_t> offset, const core::DateTime& now) {
  if (!offset) return todayPage();
  core::DateTime today = dateOnly(now);
  core::DateTime last = core::DateTime::local(today.year() + 1, 1, 1);
  int64_t page = todayPage() + *offset;
  if (page < 0 || page > trackerPageForDate(last, now)) return todayPage();
  return page;
}

HabitsScreenOld::HabitsScreenOld() : HabitsScreenOld(Args{}) {}

std::unique_ptr<ui::StateBase> HabitsScreenOld::createState() const { return std::make_unique<HabitsScreenOldState>(); }

// Controllers and managers exist before initState runs, which reads through trackerManager_ and
// may replace dayPageController_. Absent preferences count as not menstruating, badges not
// introduced and no info date.
HabitsScreenOldState::HabitsScreenOldState() {
  auto& prefs = platform::SharedPrefs::instance();  // "SharedPrefs not initialized" without a store
  currentPage_ = todayPage();
  dayPageController_ = std::make_unique<ui::PageController>(int(currentPage_));
  isMenstruating_ = prefs.getBool("isMenstruating").value_or(false);
  shownIntroducingBadges_ = prefs.getBool("shownIntroducingBadges").value_or(false);
  shownMenstruationInfoModalDate_ = prefs.getString("shownMenstruationInfoModalDate").value_or("");
  trackerManager_ = std::make_unique<TrackerManager>();
  menstruationManager_ = std::make_unique<MenstruationManager>();
  trendsPageController_ = std::make_unique<ui::PageController>(0);
}

HabitsScreenOldState::~HabitsScreenOldState() = default;

// Returns nullptr when the screen is unmounted or no provider is found, so callers must test the
// result.
PrayerTimeManager* HabitsScreenOldState::prayers() const {
  return mounted() ? ui::maybeRead<PrayerTimeManager>(const_cast<HabitsScreenOldState*>(this)->context()) : nullptr;
}

OrvessaStateManager* HabitsScreenOldState::orvessa() const {
  return mounted() ? ui::maybeRead<OrvessaStateManager>(const_cast<HabitsScreenOldState*>(this)->context()) : nullptr;
}

bool HabitsScreenOldState::vibrateEnabled() const {
  auto* m = prayers();
  return m ? m->vibrateEnabled() : true;
}

void HabitsScreenOldState::rebuild() {
  if (mounted()) setState();
}

void HabitsScreenOldState::initState() {
  services_ = widget().args.services ? widget().args.services : HabitsScreenServices::shared();
  // The last fallback is an empty set, so the code below can use services_ without a null test.
  if (!services_) services_ = std::make_shared<HabitsScreenServices>();
  marking_ = std::make_shared<OldTrackerMarking>(markingHooks());
  // 1
  lifecycleEventHandler_ = std::make_unique<LifecycleEventHandler>(
      [this] { runtime::unawaited(resumeCallback(), "tracker resume"); },
      [this] { runtime::unawaited(suspendingCallback(), "tracker suspend"); });
  // The binding is given a bare pointer, so dispose has to remove the observer before the handler
  // is destroyed.
  ui::Binding::instance().addObserver(lifecycleEventHandler_.get());
  // 2
  auto forced = PrayerTimeManager::militaryTimeDebugOverride();
  auto* manager = prayers();
  isMilitaryTime_ = forced ? *forced : (manager ? manager->militaryTime() : true);
  // 3
  runtime::unawaited(
      [](HabitsScreenOldState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
        // The state and the token come in as parameters, not captures: a coroutine copies its
        // parameters into its frame, whereas captures would vanish with the temporary lambda while
        // the read is still waiting.
        bool tracked = co_await self->trackerManager_->hasTrackedLastNinetyDays();
        if (alive.expired() || !self->mounted() || tracked) co_return;
        self->setState([self] { self->showTrackerInfoModal_ = true; });
      }(this, lifetime()),
      "tracker: last 90 days");
  // 4
  refreshTimer_ = runtime::Timer::periodic(core::Duration::seconds(60), [this](runtime::Timer&) {
    if (mounted()) setState();
  });
  // 5
  if (services_->pendingTrackerDayOffset && services_->pendingTrackerDayOffset->has_value()) {
    // The offset is taken out of the shared slot before use, so a later screen does not follow the
    // same link again. The controller built in the constructor still starts at today's page and is
    // therefore replaced.
    std::optional<int64_t> offset = *services_->pendingTrackerDayOffset;
    services_->pendingTrackerDayOffset->reset();
    currentPage_ = oldTrackerLinkPage(offset, core::DateTime::now());
    dayPageController_->dispose();
    dayPageController_ = std::make_unique<ui::PageController>(int(currentPage_));
  }
  // 6
  if (services_->trackerTodayLinkOpened) {
    todayLinkListener_ = services_->trackerTodayLinkOpened->addListener([this] { openTodayFromLink(); });
  }
  // 7
  runtime::unawaited(checkBannerVisibility(), "tracker partner banner");
  runtime::unawaited(checkAppReviewAvailability(), "tracker review availability");
  runtime::unawaited(checkMenstruationInfoModalDate(), "tracker menstruation info");
  // 8
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
                         AnalyticsEvent::habitsScreenViewed, {{"date", core::DateTime::now().toLocal().toIso8601String()}}),
                     "tracker viewed");
  // 9
  installChannelHandler();
}

void HabitsScreenOldState::dispose() {
  refreshTimer_.cancel();
  // A listener id of 0 stands for none registered, as when the services carry no link notifier.
  if (services_->trackerTodayLinkOpened && todayLinkListener_ != 0) {
    services_->trackerTodayLinkOpened->removeListener(todayLinkListener_);
  }
  dayPageController_->dispose();
  trendsPageController_->dispose();
  if (lifecycleEventHandler_) ui::Binding::instance().removeObserver(lifecycleEventHandler_.get());
  lifecycleEventHandler_.reset();
  // The watch's channel keeps this screen's handler until another screen installs its own.
}

// --- the shown day ---

core::DateTime HabitsScreenOldState::currentViewDate() const {
  return dateOnly(calendarDateForPage(currentPage_, core::DateTime::now(), todayPage()));
}

std::string HabitsScreenOldState::pageMoment() const {
  core::DateTime now = core::DateTime::now().toLocal();
  return (now + core::Duration::hours(24 * (currentPage_ - todayPage()))).toLocal().toIso8601String();
}

std::string HabitsScreenOldState::habitKey(int prayer) const {
  core::DateTime d = currentViewDate();
  // The index is clamped, so -1 reads Fajr and 7 reads Isha rather than running past the array.
  return SharedPrefsTrackerRepository::buildPrayerHabitKey(d.year(), d.month(), d.day(), kPrayerKeys[std::clamp(prayer, 0, 4)]);
}

void HabitsScreenOldState::fillPrayerCompletionInts() {
  auto& prefs = platform::SharedPrefs::instance();
  runtime::unawaited(prefs.reload(), "preferences reload");
  loadedViewDate_ = currentViewDate();
  prayersCompleted_.clear();
  // A key without a stored value counts as 0, so the list holds five entries after a fill.
  for (int i = 0; i < 5; ++i) prayersCompleted_.push_back(prefs.getInt(habitKey(i)).value_or(0));
}

void HabitsScreenOldState::setPrayerCompletionInts() {
  if (!mounted()) return;
  setState([&] { fillPrayerCompletionInts(); });
}

void HabitsScreenOldState::clearAndReload() {
  if (!mounted()) return;
  setState([&] { prayersCompleted_.clear(); });
  setPrayerCompletionInts();
}

void HabitsScreenOldState::onDayPageChanged(int page) {
  // The page is set first because clearAndReload builds its keys from currentPage_; the other way
  // round the previous day's statuses would be loaded.
  setState([&] { currentPage_ = page; });
  clearAndReload();
}

void HabitsScreenOldState::onTrendsPageChanged(int page) {
  setState([&] { trendsPage_ = page; });
}

void HabitsScreenOldState::jumpToPage(int64_t page) {
  if (dayPageController_->hasClients()) {
    dayPageController_->jumpToPage(int(page));
  } else {
    setState([&] { currentPage_ = page; });
  }
}

// Works out the date once per page and keeps both the Hijri date and the shifted Gregorian moment
// behind it. With a Hijri offset of 1 on the page two after today's, the moment is now plus three
// calendar days, and that date is converted.
platform::HijriDate HabitsScreenOldState::hijriDateForCurrentPage() {
  if (hijriCachePage_ == currentPage_ && hijriCacheDate_) return *hijriCacheDate_;
  hijriCachePage_ = currentPage_;
  auto* dates = mounted() ? ui::maybeRead<DateTimeManager>(context()) : nullptr;
  int64_t offset = dates ? dates->hijriOffset() : 0;
  // Calendar days, so that a 23- or 25-hour day in between lands on the right date.
  core::DateTime moment = addCalendarDaysKeepingTime(core::DateTime::now().toLocal(), currentPage_ + offset - todayPage());
  hijriCacheShiftedDate_ = moment;
  hijriCacheDate_ = platform::UmmAlQura::fromGregorian(moment.year(), moment.month(), moment.day());
  return *hijriCacheDate_;
}

core::DateTime HabitsScreenOldState::currentDateForPage() {
  // Filling the Hijri cache also stores the shifted moment, so the dereference below has a value.
  // The result therefore includes the Hijri offset.
  if (hijriCachePage_ != currentPage_ || !hijriCacheShiftedDate_) hijriDateForCurrentPage();
  return *hijriCacheShiftedDate_;
}

void HabitsScreenOldState::openTodayFromLink() {
  if (!mounted() || !dayPageController_->hasClients()) return;
  dayPageController_->jumpToPage(int(todayPage()));
}

// --- start checks ---

runtime::Future<void> HabitsScreenOldState::checkBannerVisibility() {
  // The token is taken before the wait. Afterwards it has to be tested first, since mounted() is
  // itself a member of a state that may no longer exist; resumeCallback and suspendingCallback
  // keep the same order.
  auto alive = lifetime();
  bool shown = co_await trackerPartnerBannerShown(mounted() ? ui::maybeRead<ShareManager>(context()) : nullptr);
  if (alive.expired() || !mounted()) co_return;
  setState([&] { showMtnBanner_ = shown; });
}

runtime::Future<void> HabitsScreenOldState::checkAppReviewAvailability() {
  auto alive = lifetime();
  // The availability query starts only after a frame, and the screen may be gone by then, hence
  // the callback's own test of the token before this is used.
  ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
    if (alive.expired()) return;
    runtime::unawaited(
        [](HabitsScreenOldState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
          Availability availability = co_await currentReviewAvailability();
          if (alive.expired() || !self->mounted()) co_return;
          self->setState([&] { self->reviewAvailability_ = availability; });
        }(this, alive),
        "review availability");
  });
  runtime::unawaited(showIntroducingBadgesModal(), "badges introduction");
  co_await loadInitialIconState();
}

runtime::Future<void> HabitsScreenOldState::loadInitialIconState() {
  bool seen = platform::SharedPrefs::instance().getBool("newFeatureBadgesSeen").value_or(false);
  bool flag = FeatureFlagManager::isEnabled(FeatureFlag::streakBadges);
  // The indicator needs both: the feature switched on and the badges not yet seen.
  if (mounted()) setState([&] { showNewFeatureIndicator_ = flag && !seen; });
  co_return;
}

runtime::Future<void> HabitsScreenOldState::showIntroducingBadgesModal() {
  if (shownIntroducingBadges_ || !FeatureFlagManager::isEnabled(FeatureFlag::streakBadges)) co_return;
  // Field and preference are set before the modal opens, so another call returns at the test
  // above, and a later screen reads the stored value in its constructor.
  shownIntroducingBadges_ = true;
  runtime::unawaited(platform::SharedPrefs::instance().setBool("shownIntroducingBadges", true), "shownIntroducingBadges");
  ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
    if (alive.expired() || !mounted() || !services_->openIntroducingBadges) return;
    runtime::unawaited(services_->openIntroducingBadges(context()), "badges introduction");
  });
}

runtime::Future<void> HabitsScreenOldState::checkMenstruationInfoModalDate() {
  if (shownMenstruationInfoModalDate_.empty()) {
    showMenstruationInfoModal_ = true;
    co_return;
  }
  // An unreadable date fails the check and leaves the flag as it was.
  core::DateTime shown = core::DateTime::parse(shownMenstruationInfoModalDate_);
  // Whole days are compared: after 89 days the modal is not yet due, after 90 it is.
  if ((core::DateTime::now() - shown).inDays() > 89 && mounted()) setState([&] { showMenstruationInfoModal_ = true; });
}

// --- lifecycle ---

runtime::Future<void> HabitsScreenOldState::resumeCallback() {
  auto alive = lifetime();
  // Preferences are reloaded first, so that values written elsewhere while the app was away are in
  // the cache before the statuses are read.
  co_await platform::SharedPrefs::instance().reload();
  if (alive.expired() || !mounted()) co_return;
  runtime::unawaited(checkMenstruationInfoModalDate(), "tracker menstruation info");
  clearAndReload();
  if (auto* o = orvessa()) runtime::unawaited(o->refreshState(), "app blocking refresh");
  if (auto hooks = MainScaffoldHooks::shared(); hooks && hooks->saveWidgets) {
    runtime::unawaited(hooks->saveWidgets(context()), "widgets");
  }
  bool granted = true;
  if (services_->locationAlwaysGranted) {
    granted = co_await services_->locationAlwaysGranted();
  } else {
    granted = co_await platform::Permissions::status(platform::Permission::locationAlways) ==
              platform::PermissionStatus::granted;
  }
  if (alive.expired() || !mounted() || granted) co_return;
  // Without the always-on location permission autopilot is switched off. The statuses are then
  // read a second time, after another reload, to pick up what changed in the preferences since the
  // first read.
  if (auto* manager = prayers()) manager->setAutoPilot(false);  // notifies its listeners
  co_await platform::SharedPrefs::instance().reload();
  if (alive.expired() || !mounted()) co_return;
  clearAndReload();
}

runtime::Future<void> HabitsScreenOldState::suspendingCallback() {
  auto alive = lifetime();
  co_await platform::SharedPrefs::instance().reload();
  if (alive.expired() || !mounted()) co_return;
  setState([&] {
    // The list stays empty for the time in the background; resumeCallback fills it again.
    prayersCompleted_.clear();
    if (services_->clearManualLocationUpdated) services_->clearManualLocationUpdated();
    if (services_->deviceHasCompass && services_->deviceHasCompass()) CompassManager().clearDeviation();
  });
}

// --- marking, app blocking and the watch ---

runtime::Future<void> HabitsScreenOldState::syncOrvessaStatus(std::string key, int64_t status) {
  auto* o = orvessa();
  auto* manager = prayers();
  if (!o || !manager) co_return;
  // The qualified name is required: inside this member, a plain syncOrvessaStatus would find the
  // member itself. The last argument tells whether today's page is the one shown.
  co_await tessarin::syncOrvessaStatus(*o, *manager, std::move(key), status, currentPage_ == todayPage());
}

void HabitsScreenOldState::installChannelHandler() {
  PrayerStatusChannel::Steps steps;
  auto alive = lifetime();
  // The handler outlives this screen: after it is gone a change is still written, without the
  // widget refresh, the app-blocking sync or a reload.
  steps.updateTracker = [this, alive](std::string key, int64_t value) -> runtime::Future<void> {
    // The token is tested before prayers() is called, because that call already touches the state.
    auto* manager = alive.expired() ? nullptr : prayers();
    if (!manager) {
      auto tracker = std::make_shared<TrackerManager>();
      // Passing the tracker as a parameter puts a shared pointer into the coroutine's frame, so
      // the manager lives until the write has finished, although nothing else holds it.
      return [](std::shared_ptr<TrackerManager> t, std::string k, int64_t v) -> runtime::Future<void> {
        co_await t->updatePrayerTrackerStatusForKey(TrackerContext{}, std::move(k), v);
      }(tracker, std::move(key), value);
    }
    return trackerManager_->updatePrayerTrackerStatusForKey(TrackerContext::of(*manager), std::move(key), value);
  };
  steps.syncOrvessa = [this, alive](std::string key, int64_t value) -> runtime::Future<void> {
    if (alive.expired()) return runtime::Future<void>::done();
    return syncOrvessaStatus(std::move(key), value);
  };
  steps.shown = [this, alive] { return !alive.expired() && mounted(); };
  steps.reload = [this, alive] {
    if (!alive.expired()) clearAndReload();
  };
  PrayerStatusChannel::install(std::move(steps));
}

OldTrackerMarking::Hooks HabitsScreenOldState::markingHooks() {
  OldTrackerMarking::Hooks h;
  auto alive = lifetime();
  // Joins both tests in the order that matters: the token first, then mounted(). With the screen
  // gone, hooks such as menstruationMode and syncOrvessaStatus then answer false or return a
  // finished future instead of touching the state.
  auto here = [this, alive] { return !alive.expired() && mounted(); };
  h.mounted = here;
  h.menstruationMode = [this, here] { return here() && isMenstruating_; };
  h.vibrateEnabled = [this, here] { return here() && vibrateEnabled(); };
  h.takeTrackerInfoDue = [this, here] {
    // Reads and clears the flag in one step, so the info modal is handed out once: the first call
    // gets true, the next one false until the flag is raised again.
    if (!here() || !showTrackerInfoModal_) return false;
    showTrackerInfoModal_ = false;  // no rebuild
    return true;
  };
  h.showTrackerInfoModal = [this, here] {
    if (here()) services_->openTrackerInfoModal(context());
  };
  h.updatePrayerStatusFromKey = [this, here](std::string key, int64_t status) -> runtime::Future<bool> {
    auto* m = here() ? prayers() : nullptr;
    if (!m) return runtime::Future<bool>::value(false);
    return m->updatePrayerStatusFromKey(std::move(key), status);
  };
  // This and the watch update call static functions and use no screen state, so they need no
  // here() test.
  h.markPrayerExcusedFromKey = [](std::string key) { return MenstruationManager::markPrayerExcusedFromKey(std::move(key)); };
  h.sendUpdateToWatch = [](std::string key, int64_t status) { PrayerStatusChannel::sendUpdateToWatch(std::move(key), status); };
  h.saveWidgets = [this, here] {
    if (auto hooks = MainScaffoldHooks::shared(); hooks && hooks->saveWidgets && here()) {
      runtime::unawaited(hooks->saveWidgets(context()), "widgets");
    }
  };
  h.syncOrvessaStatus = [this, here](std::string key, int64_t status) -> runtime::Future<void> {
    if (!here()) return runtime::Future<void>::done();
    return syncOrvessaStatus(std::move(key), status);
  };
  h.rebuild = [this, here] {
    if (here()) setState();
  };
  h.reloadStatuses = [this, here] {
    if (here()) clearAndReload();
  };
  h.viewDate = [this] { return currentViewDate(); };
  h.pageMoment = [this] { return pageMoment(); };
  h.showCelebration = [this, here]() -> runtime::Future<void> {
    if (!here()) return runtime::Future<void>::done();
    return showCelebration();
  };
  h.feedbackDue = [this, here]() -> runtime::Future<bool> {
    if (!here()) return runtime::Future<bool>::value(false);
    return feedbackPromptDue(TrackerRepositoryProvider::instance(), reviewAvailability_);
  };
  h.showFeedbackSheet = [this, here] {
    if (here()) showOldTrackerSheet(context(), [](ui::BuildContext&) -> ui::WidgetPtr { return HabitsFeedbackBottomSheet(); });
  };
  h.currentStreak = [this, here]() -> runtime::Future<int64_t> {
    auto* m = here() ? prayers() : nullptr;
    return trackerManager_->calculateCurrentPrayerStreak(core::DateTime::now(), m ? TrackerContext::of(*m) : TrackerContext{});
  };
  h.showBadgeSheet = [this, here](const BadgeUnlockData& badge) -> runtime::Future<void> {
    if (!here()) return runtime::Future<void>::done();
    // The badge is copied into the builder, because the object behind the reference parameter need
    // not outlive this call, while the sheet may build later.
    return showOldTrackerSheetAwaited(context(), [badge](ui::BuildContext&) -> ui::WidgetPtr {
      return legacy::BadgeDetailBottomSheet({.squareArtPath = badge.squareArtPath,
                                             .stickerArtPath = badge.stickerArtPath,
                                             .milestoneDays = badge.milestoneDays});
    });
  };
  return h;
}

}  // namespace tessarin
