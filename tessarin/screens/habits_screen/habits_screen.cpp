/*
 * Runs the tracker page: a day pager whose shown day's prayer statuses are loaded and marked,
 * placed beside the activity centre in an outer two-page pager. TrackerMarking holds the shown
 * page, the loaded statuses and a load generation, and the page handlers, the load and the hooks
 * given to the marking all work on that one object. Page changes, resume, metrics and menstruation
 * notifications and the watch channel all end in setPrayerCompletionInts(), whose result is kept
 * if its generation and day are still current. initState() wires listeners, timer, channel and
 * start-up checks, and dispose() undoes the wiring. Asynchronous work carries a weak lifetime
 * token, which has to be tested before any member is touched, because the state may be destroyed
 * while the work waits.
 */
#include "tessarin/screens/habits_screen/habits_screen.h"

#include <cctype>
#include <chrono>

#include "core/errors.h"
#include "core/json.h"
#include "platform/in_app_review.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/menstruation_manager.h"
#include "tessarin/backend/managers/menstruation_state_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/analytics_modal/analytics_modal.h"
#include "tessarin/components/prayer_tracker_tutorial_v2/tracker_info_modal.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/activity_centre/activity_centre_content.h"
#include "tessarin/screens/habits_screen/habits_screen_parts.h"
#include "tessarin/screens/habits_screen/post_completion.h"
#include "tessarin/screens/habits_screen/prayer_status_channel.h"
#include "tessarin/screens/habits_screen/tracker_day_logic.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/services/shared_prefs_backup_service.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/compass_manager.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/lifecycle_event_handler.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr const char* kHapticTiming = "🔧 [HAPTIC_TIMING] ";
// Indexed by the prayer number 0 to 4 and used by slotKey() to build stored keys, so both spelling
// and order must stay as they are or existing entries are no longer found.
constexpr const char* kPrayerKeys[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};

// The page index that stands for today. Lower pages are earlier days, so a page's distance from
// this value is its offset in days.
int64_t todayPage() { return AdditionalPrayersService::calendarStartIndex(); }

// Converts to local time before cutting off the clock part. Dates made this way can be compared
// with ==, which the status load relies on to tell whether a result belongs to the shown day.
core::DateTime dateOnly(const core::DateTime& t) {
  core::DateTime l = t.toLocal();
  return core::DateTime::local(l.year(), l.month(), l.day());
}

// Reads the steady clock, so a measured span stays right when the device's wall clock is changed.
// The value is only meaningful as a difference between two calls.
int64_t monotonicMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The activity centre with the tracker's own cards in their full form.
ui::WidgetPtr trackerActivityCentre(int64_t page, std::function<void()> onClose, ui::PageController* pager) {
  return ActivityCentreContent({.trackerDayIndex = page,
                                .onBack = std::move(onClose),
                                .parentPageController = pager,
                                .cards = activityCentreTrackerCards()});
}

}  // namespace

void HabitsScreenServices::openTrackerInfoModal(ui::BuildContext& context) const {
  if (showTrackerInfoModal) {
    showTrackerInfoModal(context);
  } else {
    // The namespace is needed: inside this member the plain name finds the member itself and hides
    // the free function.
    tessarin::showTrackerInfoModal(context);
  }
}

// Hands out the pointer by reference, so a caller can swap the whole set of services. It may
// therefore also be set to null, which initState() answers with a fresh default object.
std::shared_ptr<HabitsScreenServices>& HabitsScreenServices::shared() {
  static auto s = std::make_shared<HabitsScreenServices>();
  return s;
}

// Builds the preference key by capitalising each part between underscores and lowercasing its
// other letters: "fasting_tally" becomes "newFeatureFastingTallySeen" and "analytics" becomes
// "newFeatureAnalyticsSeen". An empty name gives "newFeatureSeen". Changing the scheme would bring
// back dots that users have already dismissed.
std::string featurePrefsKey(const std::string& feature) {
  std::string out = "newFeature";
  size_t start = 0;
  while (true) {
    size_t end = feature.find('_', start);
    std::string part = feature.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (size_t i = 0; i < part.size(); ++i) {
      // std::toupper and std::tolower are undefined for negative values, and a plain char may be
      // negative, hence the cast.
      auto c = static_cast<unsigned char>(part[i]);
      part[i] = char(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    out += part;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out + "Seen";
}

// Adds the page's distance from today, in steps of 24 hours, to the current moment. The page two
// before today's gives the moment 48 hours ago, today's page gives now.
std::string trackerShownMoment(int64_t page) {
  core::DateTime now = core::DateTime::now().toLocal();
  return (now + core::Duration::hours(24 * (page - todayPage()))).toLocal().toIso8601String();
}

HabitsScreen::HabitsScreen() : HabitsScreen(Args{}) {}

std::unique_ptr<ui::StateBase> HabitsScreen::createState() const { return std::make_unique<HabitsScreenState>(); }

HabitsScreenState::HabitsScreenState() {
  auto& prefs = platform::SharedPrefs::instance();  // "SharedPrefs not initialized" without a store
  shownIntroducingBadges_ = prefs.getBool("shownIntroducingBadges").value_or(false);
  shownMenstruationInfoModalDate_ = prefs.getString("shownMenstruationInfoModalDate").value_or("");
  trendSelection_ = std::make_unique<TrendSelection>();
  trackerManager_ = std::make_unique<TrackerManager>();
  dayPageController_ = std::make_unique<ui::PageController>(int(todayPage()));
  activityCentrePageController_ = std::make_unique<ui::PageController>(0);
  // A marking without hooks, so that the object exists before initState(). It is replaced there,
  // since the real hooks depend on the mounted state and its services.
  marking_ = std::make_shared<TrackerMarking>(TrackerMarking::Hooks{});
  marking_->shownPage = todayPage();
  activityCentreEnabled_ = FeatureFlagManager::isEnabled(FeatureFlag::activityCentreEnabled);
}

HabitsScreenState::~HabitsScreenState() = default;

// Null while unmounted or when no such manager is provided, so every caller has to test the
// result. The mounted() test comes first because the lookup needs the context. The const_cast is
// there because context() is not available on a const object.
PrayerTimeManager* HabitsScreenState::prayers() const {
  return mounted() ? ui::maybeRead<PrayerTimeManager>(const_cast<HabitsScreenState*>(this)->context()) : nullptr;
}

OrvessaStateManager* HabitsScreenState::orvessa() const {
  return mounted() ? ui::maybeRead<OrvessaStateManager>(const_cast<HabitsScreenState*>(this)->context()) : nullptr;
}

// Today's page is the only one from which the activity centre may be opened. It is worked out
// afresh on each call and so follows both page changes and the date.
bool HabitsScreenState::showingToday() const { return shownPage() == todayPage(); }

void HabitsScreenState::initState() {
  int64_t started = monotonicMicros();
  // Services passed with the widget win over the shared set. From here on services_ is never null,
  // which is why later code tests only its individual members.
  services_ = widget().args.services ? widget().args.services : HabitsScreenServices::shared();
  if (!services_) services_ = std::make_shared<HabitsScreenServices>();
  // The new marking starts without the page set on the placeholder, so shownPage has to be given
  // again.
  marking_ = std::make_shared<TrackerMarking>(markingHooks());
  marking_->shownPage = todayPage();
  // 1
  activityCentreListener_ = activityCentrePageController_->addListener([this] { syncNavBarToActivityCentrePager(); });
  // 2 (the trend carousel's pager is the selection's, made with the state)
  activityCentreHandoff_ = std::make_unique<ActivityCentreHandoff>(ActivityCentreHandoff::Hooks{
      .mounted = [this, alive = lifetime()] { return !alive.expired() && mounted(); },
      .openActivityCentre = [this](const std::string& source,
                                   std::optional<std::string> legacy) { openActivityCentre(source, std::move(legacy)); },
      .analyticsDotShown = [this] { return showNewFeatureIndicatorFor("analytics"); },
      .clearAnalyticsDot = [this] { handleIconVisibility("analytics"); },
      .outerPager = activityCentrePageController_.get()});
  installPostCompletion();
  // 3
  ZandrelLogger::debug("🚀 [HAPTIC_TIMING] ========== HABITS SCREEN INIT ==========");
  ZandrelLogger::debug("🚀 [HAPTIC_TIMING] HabitsScreen initState() started");
  // 4
  lifecycleEventHandler_ = std::make_unique<LifecycleEventHandler>(
      [this] { runtime::unawaited(resumeCallback(), "tracker resume"); },
      [this] { runtime::unawaited(suspendingCallback(), "tracker suspend"); });
  // The binding gets a raw pointer to the handler, so dispose() must remove it there before the
  // handler is destroyed.
  ui::Binding::instance().addObserver(lifecycleEventHandler_.get());
  // 5
  trackerMetricsNotifier_ = ui::maybeRead<TrackerMetricsNotifier>(context());
  menstruationStateManager_ = ui::maybeRead<MenstruationStateManager>(context());
  // The returned id is kept because dispose() needs it to remove the listener again; the notifier
  // comes from the widget tree and can live longer than this state.
  if (trackerMetricsNotifier_) metricsListener_ = trackerMetricsNotifier_->addListener([this] { handleMetricsLoaded(); });
  if (menstruationStateManager_) {
    menstruationListener_ = menstruationStateManager_->addListener([this] { handleMenstruationChanged(); });
  }
  // 6
  auto forced = PrayerTimeManager::militaryTimeDebugOverride();
  auto* manager = prayers();
  // A debug override wins, then the user's setting, and without a manager the 24-hour form is
  // used. build() repeats the choice so that a later change of the setting is picked up.
  isMilitaryTime_ = forced ? *forced : (manager ? manager->militaryTime() : true);
  // 7
  runtime::unawaited(
      [](HabitsScreenState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
        // The lambda captures nothing and takes self and the token as parameters on purpose:
        // parameters are copied into the coroutine's frame, while captures would die with the
        // temporary lambda at the first suspension.
        bool tracked = co_await self->trackerManager_->hasTrackedLastNinetyDays();
        // The token is tested before self is used, as self may already be gone after the wait. The
        // flag is only ever raised here, and only when no tracking was found.
        if (alive.expired() || !self->mounted() || tracked) co_return;
        self->setState([self] { self->marking_->noRecentTracking = true; });
      }(this, lifetime()),
      "tracker: last 90 days");
  // 8
  refreshTimer_ = runtime::Timer::periodic(core::Duration::seconds(60), [this](runtime::Timer&) {
    if (mounted()) setState();
  });
  // 9
  runtime::unawaited(checkBannerVisibility(), "tracker partner banner");
  runtime::unawaited(checkAppReviewAvailability(), "tracker review availability");
  runtime::unawaited(checkMenstruationInfoModalDate(), "tracker menstruation info");
  // 10
  ZandrelLogger::debug(std::string(kHapticTiming) + "Calling HapticExperimentManager().initialize() - NOT AWAITED");
  // Two spans are measured from this point: the time the call itself takes, logged in microseconds
  // right away, and the time until the tuning has finished, logged in milliseconds by the
  // coroutine.
  int64_t hapticStart = monotonicMicros();
  runtime::unawaited(
      [](HabitsScreenState* self, std::weak_ptr<void> alive, int64_t start) -> runtime::Future<void> {
        co_await HapticExperimentManager::instance().initialize();
        ZandrelLogger::debug("✅ [HAPTIC_TIMING] HapticExperimentManager initialization COMPLETED after: " +
                             std::to_string((monotonicMicros() - start) / 1000) + "ms");
        if (alive.expired()) co_return;
        self->cacheHapticState();
      }(this, lifetime(), hapticStart),
      "haptic tuning");
  ZandrelLogger::debug(std::string(kHapticTiming) + "HapticExperimentManager().initialize() call took: " +
                       std::to_string(monotonicMicros() - hapticStart) + "μs (async, not awaited)");
  // 11
  if (services_->pendingTrackerDayOffset && services_->pendingTrackerDayOffset->has_value()) {
    // Waits for the first frame because the day pager has no attached view before it, and
    // jumpToLinkedDay() can move the pager only once it has clients.
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      if (!alive.expired()) jumpToLinkedDay();
    });
  }
  // 12
  if (services_->trackerTodayLinkOpened) {
    todayLinkListener_ = services_->trackerTodayLinkOpened->addListener([this] { openTodayFromLink(); });
  }
  // 13
  installChannelHandler();
  // 14
  ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
    if (alive.expired()) return;
    if (mounted() && trackerMetricsNotifier_) {
      runtime::unawaited(trackerMetricsNotifier_->load(viewContext()), "tracker metrics");
    }
    // Runs after the frame even when there is no metrics notifier. Later pages are covered by
    // onDayPageChanged().
    warmWhiteDaysForCurrentPage();
  });
  // 15
  ZandrelLogger::debug("✅ [HAPTIC_TIMING] HabitsScreen initState() completed in: " +
                       std::to_string((monotonicMicros() - started) / 1000) + "ms");
  ZandrelLogger::debug("🚀 [HAPTIC_TIMING] ==========================================");
}

// Undoes initState(). Listeners come off before their controllers are disposed, and outside
// objects that hold callbacks into this state (binding, notifiers, link notifier, channel) are
// released first or on the way, since they may outlive it.
void HabitsScreenState::dispose() {
  // 1
  if (lifecycleEventHandler_) ui::Binding::instance().removeObserver(lifecycleEventHandler_.get());
  // Only after the observer has been removed, otherwise the binding would keep a dangling pointer.
  lifecycleEventHandler_.reset();
  // 2
  if (trackerMetricsNotifier_) trackerMetricsNotifier_->removeListener(metricsListener_);
  if (menstruationStateManager_) menstruationStateManager_->removeListener(menstruationListener_);
  // 3
  refreshTimer_.cancel();
  // Timers are stopped here so that none fires into a state that is no longer mounted.
  if (postCompletion_) postCompletion_->cancelTimers();
  // 4
  activityCentrePageController_->removeListener(activityCentreListener_);
  activityCentrePageController_->dispose();
  // 5
  if (services_->trackerTodayLinkOpened && todayLinkListener_ != 0) {
    services_->trackerTodayLinkOpened->removeListener(todayLinkListener_);
  }
  // 6
  dayPageController_->dispose();
  trendSelection_->controller().dispose();
  // 7
  if (channelInstalled_) PrayerStatusChannel::remove();
  // 8
  ui::Binding::instance().addPostFrameCallback([](core::Duration) { BottomNavBarVisibilityNotifier::instance().show(); });
}

// --- the shown day's statuses ---

bool HabitsScreenState::hasVisiblePrayerStatuses() const {
  // The loaded list counts only if it was read for the shown day. After a page change the old date
  // no longer matches, even if the list itself has not been replaced yet.
  return marking_->shownStatusesDate && *marking_->shownStatusesDate == dateOnly(getCurrentViewDate());
}

// Called from build(), so it has to be cheap and must not start a second load. It returns when the
// shown day's statuses are there, or when the load already under way is the latest one for the
// same day. An emptied list counts as not loaded, which is how suspending forces a fresh read.
void HabitsScreenState::ensurePrayerStatusesLoaded() {
  if (!marking_->prayersCompleted.empty() && hasVisiblePrayerStatuses()) return;
  core::DateTime day = dateOnly(getCurrentViewDate());
  if (pendingCompletionGeneration_ == marking_->loadGeneration && pendingCompletionDate_ == day) return;
  runtime::unawaited(setPrayerCompletionInts(), "tracker statuses");
}

// Reads the shown day's statuses and publishes them only if nothing has overtaken the read. Each
// call takes the next generation. Example: the load for Monday has generation 7, the user swipes
// to Sunday and generation 8 starts; Monday's answer then finds 8 and is dropped.
runtime::Future<void> HabitsScreenState::setPrayerCompletionInts() {
  if (!mounted()) co_return;
  auto alive = lifetime();
  int64_t generation = ++marking_->loadGeneration;
  core::DateTime day = dateOnly(getCurrentViewDate());
  auto& repo = TrackerRepositoryProvider::instance();
  std::vector<runtime::Future<int64_t>> reads;
  // All reads are requested before the first one is awaited. The answers are then collected in the
  // order of kAllPrayerNames, so an index in the list always means the same prayer, whichever read
  // finishes first.
  for (PrayerName p : kAllPrayerNames) reads.push_back(repo.getPrayerStatus(day, p));
  pendingCompletionGeneration_ = generation;
  pendingCompletionDate_ = day;
  std::vector<int64_t> statuses;
  for (auto& r : reads) statuses.push_back(co_await std::move(r));
  if (alive.expired()) co_return;
  // Clears the pending marker only if it is still this load's own. An overtaken load must leave
  // the marker of its successor alone, or the next build would start that load a second time.
  if (pendingCompletionGeneration_ == generation) {
    pendingCompletionGeneration_.reset();
    pendingCompletionDate_.reset();
  }
  // The day is compared as well as the generation, because the date behind the same page moves on
  // at midnight while the reads are open.
  if (!mounted() || generation != marking_->loadGeneration || dateOnly(getCurrentViewDate()) != day) co_return;
  // An unchanged result ends here and spares a rebuild, as reloads are requested from many places
  // and often bring nothing new.
  if (marking_->shownStatusesDate == day && marking_->prayersCompleted == statuses) co_return;
  setState([&] {
    marking_->shownStatusesDate = day;
    marking_->prayersCompleted = std::move(statuses);
  });
}

void HabitsScreenState::handleMetricsLoaded() {
  // The notifier also fires while a load is still running; the statuses are read again only once
  // it has finished.
  if (mounted() && trackerMetricsNotifier_ && !trackerMetricsNotifier_->isLoading()) {
    runtime::unawaited(setPrayerCompletionInts(), "tracker statuses");
  }
}

void HabitsScreenState::handleMenstruationChanged() {
  if (mounted()) runtime::unawaited(setPrayerCompletionInts(), "tracker statuses");
}

// The stored key for one prayer of the shown day. Numbers outside 0 to 4 are clamped rather than
// rejected: -1 gives the key for Fajr, 7 the key for Isha.
std::string HabitsScreenState::slotKey(int prayer) const {
  core::DateTime day = getCurrentViewDate().toLocal();
  return SharedPrefsTrackerRepository::buildPrayerHabitKey(day.year(), day.month(), day.day(),
                                                           kPrayerKeys[std::clamp(prayer, 0, 4)]);
}

// --- pages ---

void HabitsScreenState::onDayPageChanged(int page) {
  int64_t previous = shownPage();
  core::Json props{{"previous_date", trackerShownMoment(previous)},
                   {"new_date", trackerShownMoment(page)},
                   {"navigation_method", "swipe"}};
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::habitsCalendarDateChanged, props),
                     "tracker page event");
  setState([&] {
    marking_->shownPage = page;
    marking_->lastShownProgress = 0;
    marking_->prayersCompleted.clear();
  });
  runtime::unawaited(setPrayerCompletionInts(), "tracker statuses");
  warmWhiteDaysForCurrentPage();
}

// Works out the Hijri date of the shown page once and keeps it with the page number, so repeated
// calls for the same page skip the conversion. The user's Hijri offset moves the Gregorian day
// before converting: two pages before today with an offset of +1 converts yesterday's date.
platform::HijriDate HabitsScreenState::hijriDateForCurrentPage() {
  if (hijriCachePage_ == shownPage() && hijriCacheDate_) return *hijriCacheDate_;
  hijriCachePage_ = shownPage();
  auto* dates = mounted() ? ui::maybeRead<DateTimeManager>(context()) : nullptr;
  int64_t offset = dates ? dates->hijriOffset() : 0;
  // Calendar days, so that a 23- or 25-hour day in between lands on the right date.
  core::DateTime moment = addCalendarDaysKeepingTime(core::DateTime::now().toLocal(), shownPage() + offset - todayPage());
  hijriCacheGregorianDate_ = moment;
  hijriCacheDate_ = platform::UmmAlQura::fromGregorian(moment.year(), moment.month(), moment.day());
  return *hijriCacheDate_;
}

// Requests the shown Hijri month and the one after it, so the data for the following month is
// already asked for when the pager nears the month's end. Does nothing without a fasting manager.
void HabitsScreenState::warmWhiteDaysForCurrentPage() {
  if (!mounted()) return;
  auto* fasting = ui::maybeRead<FastingTrackerManager>(context());
  if (!fasting) return;
  platform::HijriDate h = hijriDateForCurrentPage();
  // The month after the twelfth is the first of the next year: 12/1446 is followed by 1/1447,
  // while 5/1446 is followed by 6/1446.
  int nextYear = h.month == 12 ? h.year + 1 : h.year;
  int nextMonth = h.month == 12 ? 1 : h.month + 1;
  runtime::unawaited(fasting->ensureWhiteFastingDaysLoaded(h.year, h.month), "white days");
  runtime::unawaited(fasting->ensureWhiteFastingDaysLoaded(nextYear, nextMonth), "white days");
}

// Applies a day offset left by a link and then clears it, so that one link moves the tracker once.
// The shown page is set even if the pager has no view yet.
void HabitsScreenState::jumpToLinkedDay() {
  if (!mounted()) return;  // the offset stays for the next start
  auto* pending = services_->pendingTrackerDayOffset;
  if (!pending || !pending->has_value()) return;
  int64_t page = trackerLinkPage(**pending);
  if (dayPageController_->hasClients()) dayPageController_->jumpToPage(int(page));
  setState([&] { marking_->shownPage = page; });
  pending->reset();
}

// Unlike the offset link, this is dropped when the pager is not attached; nothing is kept for
// later.
void HabitsScreenState::openTodayFromLink() {
  if (!mounted() || !dayPageController_->hasClients()) return;
  dayPageController_->jumpToPage(int(todayPage()));
  setState([&] { marking_->shownPage = todayPage(); });
}

// --- the activity centre ---

void HabitsScreenState::syncNavBarToActivityCentrePager() {
  // page() is only defined with exactly one attached view, so the call is skipped before the pager
  // is attached and while two views briefly share the controller.
  if (activityCentrePageController_->positions().size() != 1) return;
  auto page = activityCentrePageController_->page();
  if (!page) return;
  // The pager's position doubles as the hidden share: 0 on the tracker shows the bar, 0.4 in
  // mid-swipe hides 40 % of it, and 1 on the activity centre hides it completely.
  BottomNavBarVisibilityNotifier::instance().setHiddenFraction(*page);
}

// Slides to the activity centre if the flag is on, today is shown and the pager is attached; in
// every other case it opens the analytics modal. The source is stored before the animation starts,
// since the pager's callbacks arrive later and carry only a page number. The modal reports
// legacySource if one is given, otherwise the same source.
void HabitsScreenState::openActivityCentre(const std::string& source, std::optional<std::string> legacySource) {
  if (activityCentreEnabled_ && showingToday() && activityCentrePageController_->hasClients()) {
    activityCentreHandoff_->pendingSource = source;
    runtime::unawaited(activityCentrePageController_->animateToPage(1, core::Duration::milliseconds(200),
                                                                    ui::Curves::easeOutCubic),
                       "activity centre");
    return;
  }
  runtime::unawaited(openLegacyAnalyticsModal(legacySource.value_or(source)), "analytics modal");
}

runtime::Future<void> HabitsScreenState::openLegacyAnalyticsModal(std::string source) {
  if (!mounted()) co_return;
  auto alive = lifetime();
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::analyticsModalOpened, {{"source", source}}),
                     "analytics modal event");
  // Read before the modal opens, so the modal is told about the dot as it was when the user
  // tapped.
  bool dot = showNewFeatureIndicatorFor("analytics");
  if (services_->openAnalyticsModal) {
    co_await services_->openAnalyticsModal(context(), shownPage(), dot);
  } else {
    co_await showAnalyticsModal(context(), shownPage(), dot);
  }
  if (alive.expired() || !mounted()) co_return;
  // Asked again after the modal has closed, because the dot may have been cleared in the meantime.
  // The dot goes away only after the visit, not when the modal opens.
  if (showNewFeatureIndicatorFor("analytics")) handleIconVisibility("analytics");
}

// --- new-feature dots ---

bool HabitsScreenState::showNewFeatureIndicatorFor(const std::string& feature) const {
  auto it = newFeatureDots_.find(feature);
  return it != newFeatureDots_.end() && it->second;
}

// Hides the dot at once in memory and stores the seen flag without waiting for the write. Callers
// must make sure the state is mounted, as setState() is called directly.
void HabitsScreenState::handleIconVisibility(const std::string& feature) {
  setState([&] { newFeatureDots_[feature] = false; });
  runtime::unawaited(platform::SharedPrefs::instance().setBool(featurePrefsKey(feature), true), "new-feature dot");
}

runtime::Future<void> HabitsScreenState::loadInitialIconState() {
  auto& prefs = platform::SharedPrefs::instance();
  // The preference says "seen" and the map says "show the dot", hence the negation. A missing
  // entry means not seen, so a new feature starts with its dot.
  bool analytics = !prefs.getBool(featurePrefsKey("analytics")).value_or(false);
  bool tally = !prefs.getBool(featurePrefsKey("fasting_tally")).value_or(false);
  if (!mounted()) co_return;
  setState([&] {
    newFeatureDots_["analytics"] = analytics;
    newFeatureDots_["fasting_tally"] = tally;
  });
}

// --- start-up checks ---

runtime::Future<void> HabitsScreenState::checkBannerVisibility() {
  auto alive = lifetime();
  bool shown = co_await trackerPartnerBannerShown(mounted() ? ui::maybeRead<ShareManager>(context()) : nullptr);
  if (alive.expired() || !mounted()) co_return;
  setState([&] { showMtnBanner_ = shown; });
}

// Starts two independent things. The review check waits for the first frame and is not awaited, so
// a slow answer does not hold up the rest. The badges introduction and the dots follow each other
// in order.
runtime::Future<void> HabitsScreenState::checkAppReviewAvailability() {
  auto alive = lifetime();
  ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
    if (alive.expired()) return;
    runtime::unawaited(
        [](HabitsScreenState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
          Availability availability = co_await currentReviewAvailability();
          if (alive.expired() || !self->mounted()) co_return;
          self->setState([&] { self->reviewAvailability_ = availability; });
        }(this, alive),
        "review availability");
  });
  co_await showIntroducingBadgesModal();
  if (alive.expired()) co_return;
  co_await loadInitialIconState();
}

runtime::Future<void> HabitsScreenState::showIntroducingBadgesModal() {
  // With the flag off it leaves before anything is recorded, so the introduction can still appear
  // once badges are switched on.
  if (shownIntroducingBadges_ || !FeatureFlagManager::isEnabled(FeatureFlag::streakBadges)) co_return;
  // Set before the write is awaited, so a second call arriving during the wait does not open the
  // introduction again.
  shownIntroducingBadges_ = true;
  co_await platform::SharedPrefs::instance().setBool("shownIntroducingBadges", true);
  ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
    if (alive.expired() || !mounted() || !services_->openIntroducingBadges) return;
    runtime::unawaited(services_->openIntroducingBadges(context()), "badges introduction");
  });
}

// Decides whether the info is due: never shown, unreadable date, or shown 90 or more days ago. It
// runs at start and again on each resume.
runtime::Future<void> HabitsScreenState::checkMenstruationInfoModalDate() {
  if (shownMenstruationInfoModalDate_.empty()) {
    // Set without setState(), since the empty case is reached before any suspension and
    // initState() is followed by a build anyway.
    showMenstruationInfoModal_ = true;
    co_return;
  }
  std::optional<core::DateTime> shown;
  try {
    shown = core::DateTime::parse(shownMenstruationInfoModalDate_);
  } catch (...) {
    // Written by this app as ISO-8601 text; anything else is read as never shown.
    shown.reset();
  }
  // inDays() counts whole days, so 89 days and 23 hours still gives 89 and is not due; 90 days is.
  // A stored moment in the future gives a negative count and is not due either.
  bool due = !shown || (core::DateTime::now() - *shown).inDays() > 89;
  if (due && mounted()) setState([&] { showMenstruationInfoModal_ = true; });
}

// Updates the state's own copy and hides the info. Nothing is written to the preferences here, so
// storing the date is up to the caller.
void HabitsScreenState::markMenstruationInfoShown(const std::string& when) {
  shownMenstruationInfoModalDate_ = when;
  if (mounted()) setState([&] { showMenstruationInfoModal_ = false; });
}

void HabitsScreenState::cacheHapticState() {
  auto* manager = prayers();
  cachedHapticsEnabled_ = manager ? manager->vibrateEnabled() : false;
}

// --- lifecycle ---

runtime::Future<void> HabitsScreenState::resumeCallback() {
  auto alive = lifetime();
  co_await platform::SharedPrefs::instance().reload();
  if (alive.expired() || !mounted()) co_return;
  runtime::unawaited(checkMenstruationInfoModalDate(), "tracker menstruation info");
  // Resetting the last shown progress makes the progress count from zero again after the return.
  setState([&] { marking_->lastShownProgress = 0.0; });
  if (auto* o = orvessa()) runtime::unawaited(o->refreshState(), "app blocking refresh");
  if (menstruationStateManager_) runtime::unawaited(menstruationStateManager_->reload(), "menstruation reload");
  runtime::unawaited(setPrayerCompletionInts(), "tracker statuses");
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
  if (alive.expired() || !mounted()) co_return;
  // Auto-pilot depends on the "always" location permission, so it is switched off when that has
  // been withdrawn. The preferences and the statuses are then read once more, so that the page
  // shows the state after the switch.
  if (!granted) {
    if (auto* manager = prayers()) manager->setAutoPilot(false);  // notifies its listeners
    co_await platform::SharedPrefs::instance().reload();
    if (alive.expired() || !mounted()) co_return;
    runtime::unawaited(setPrayerCompletionInts(), "tracker statuses");
  }
  setState();
}

// The emptied status list makes the next build load the day again, instead of trusting marks that
// may have changed while the app was away.
runtime::Future<void> HabitsScreenState::suspendingCallback() {
  auto alive = lifetime();
  co_await platform::SharedPrefs::instance().reload();
  if (alive.expired() || !mounted()) co_return;
  setState([&] {
    marking_->prayersCompleted.clear();
    if (services_->clearManualLocationUpdated) services_->clearManualLocationUpdated();
    if (services_->deviceHasCompass && services_->deviceHasCompass()) CompassManager().clearDeviation();
  });
}

// --- marking and the watch channel ---

runtime::Future<void> HabitsScreenState::syncOrvessa(std::string key, int64_t status) {
  auto* o = orvessa();
  auto* manager = prayers();
  if (!o || !manager) co_return;
  co_await syncOrvessaStatus(*o, *manager, std::move(key), status, showingToday());
}

// Connects the status channel with this state. The handlers stay registered outside the state, so
// each one tests the token and answers with a finished future, false or nothing when the state is
// gone. dispose() removes them, guided by channelInstalled_.
void HabitsScreenState::installChannelHandler() {
  PrayerStatusChannel::Steps steps;
  auto alive = lifetime();
  steps.updateTracker = [this, alive](std::string key, int64_t value) -> runtime::Future<void> {
    if (alive.expired()) return runtime::Future<void>::done();
    auto* manager = prayers();
    // Without a prayer time manager the tracker is still updated, using a default context;
    // updateFromKey below reports false in that case.
    return trackerManager_->updatePrayerTrackerStatusForKey(manager ? TrackerContext::of(*manager) : TrackerContext{},
                                                            std::move(key), value);
  };
  steps.syncOrvessa = [this, alive](std::string key, int64_t value) -> runtime::Future<void> {
    if (alive.expired()) return runtime::Future<void>::done();
    return syncOrvessa(std::move(key), value);
  };
  steps.shown = [this, alive] { return !alive.expired() && mounted(); };
  steps.updateFromKey = [this, alive](std::string key, int64_t value) -> runtime::Future<bool> {
    auto* manager = alive.expired() ? nullptr : prayers();
    if (!manager) return runtime::Future<bool>::value(false);
    return manager->updatePrayerStatusFromKey(std::move(key), value);
  };
  steps.reload = [this, alive] {
    if (!alive.expired()) runtime::unawaited(setPrayerCompletionInts(), "tracker statuses");
  };
  PrayerStatusChannel::install(std::move(steps));
  channelInstalled_ = true;
}

// The bridge through which the marking reaches managers, storage and the screen. Each hook that
// uses this state goes through `here` and has a harmless answer for when it fails: false, no
// streak, a finished future, or no action.
TrackerMarking::Hooks HabitsScreenState::markingHooks() {
  TrackerMarking::Hooks h;
  // The marking's work can end after this state is gone: every hook asks first.
  auto alive = lifetime();
  // The order matters: mounted() is a member call and may only run once the token has shown that
  // the object still exists.
  auto here = [this, alive] { return !alive.expired() && mounted(); };
  h.mounted = here;
  h.rebuild = [this, here] {
    if (here()) setState();
  };
  h.menstruationMode = [this, here] {
    return here() && menstruationStateManager_ && menstruationStateManager_->isEnabled();
  };
  h.vibrateEnabled = [this, here] {
    auto* m = here() ? prayers() : nullptr;
    return m ? m->vibrateEnabled() : true;
  };
  h.updatePrayerStatusFromKey = [this, here](std::string key, int64_t status) -> runtime::Future<bool> {
    auto* m = here() ? prayers() : nullptr;
    if (!m) return runtime::Future<bool>::value(false);
    return m->updatePrayerStatusFromKey(std::move(key), status);
  };
  // This hook and prayerStatus use no member of the state, so they need no check and keep working
  // after it is gone.
  h.markPrayerExcusedFromKey = [](std::string key) { return MenstruationManager::markPrayerExcusedFromKey(std::move(key)); };
  h.saveWidgets = [this, here] {
    if (auto hooks = MainScaffoldHooks::shared(); hooks && hooks->saveWidgets && here()) {
      runtime::unawaited(hooks->saveWidgets(context()), "widgets");
    }
  };
  h.syncOrvessaStatus = [this, here](std::string key, int64_t status) -> runtime::Future<void> {
    if (!here()) return runtime::Future<void>::done();
    return syncOrvessa(std::move(key), status);
  };
  h.setPrayerCompletionInts = [this, here]() -> runtime::Future<void> {
    if (!here()) return runtime::Future<void>::done();
    return setPrayerCompletionInts();
  };
  h.currentStreak = [this, here]() -> std::optional<int64_t> {
    return here() && trackerMetricsNotifier_ ? trackerMetricsNotifier_->currentStreak() : std::nullopt;
  };
  h.nudgeStreak = [this, here](int64_t delta) {
    if (here() && trackerMetricsNotifier_) trackerMetricsNotifier_->nudgeStreak(delta);
  };
  h.runLoad = [this, here] {
    if (here()) reloadMetrics();
  };
  h.prayerStatus = [](core::DateTime day, int prayer) {
    return TrackerRepositoryProvider::instance().getPrayerStatus(day, prayerNameFromInt(prayer));
  };
  h.showTrackerInfoModal = [this, here] {
    if (here()) services_->openTrackerInfoModal(context());
  };
  h.afterMark = [this, here](int64_t status, InteractionType interaction, int64_t count, double fraction,
                             std::optional<int64_t> previousStreak) {
    if (!here()) return;
    // A service override replaces the built-in follow-up entirely; the two never both run for one
    // mark.
    if (services_->afterMark) {
      services_->afterMark(*this, status, interaction, count, fraction, previousStreak);
    } else if (postCompletion_) {
      runtime::unawaited(postCompletion_->afterMark(status, interaction, count, fraction, previousStreak), "after a mark");
    }
  };
  return h;
}

// Gives a metrics load its view of the screen. The tracker context is a snapshot taken now, while
// slot and day are asked for again at each call, so a load that runs past a prayer change sees the
// current one. Without a manager the slot is 0 and the day is now.
TrackerViewContext HabitsScreenState::viewContext() {
  auto* manager = prayers();
  auto alive = lifetime();
  return TrackerViewContext{.mounted = [this, alive] { return !alive.expired() && mounted(); },
                            .tracker = manager ? TrackerContext::of(*manager) : TrackerContext{},
                            .currentTrackerSlot = [this, alive] {
                              auto* m = alive.expired() ? nullptr : prayers();
                              return m ? m->getCurrentPrayerIndexForTrackerManager() : 0;
                            },
                            .currentTrackerDay = [this, alive] {
                              auto* m = alive.expired() ? nullptr : prayers();
                              return m ? m->getCurrentPrayerDayForTrackerManager() : core::DateTime::now();
                            }};
}

void HabitsScreenState::reloadMetrics() {
  if (trackerMetricsNotifier_) runtime::unawaited(trackerMetricsNotifier_->runLoad(viewContext()), "tracker metrics");
}

// --- debug tools ---

void HabitsScreenState::rebuild() {
  if (mounted()) setState();
}

// Clears the tracking data and returns the number of removed keys. A failure is passed on to the
// caller, but only after the debugging flag has been written.
runtime::Future<int64_t> HabitsScreenState::clearAllTrackingData() {
  auto alive = lifetime();
  int64_t removed = 0;
  // The exception is kept and rethrown later because C++ does not allow co_await inside a catch
  // handler, and the write below has to be awaited.
  std::exception_ptr failure;
  try {
    if (services_->clearHabitsRelatedPrefsData) {
      removed = co_await services_->clearHabitsRelatedPrefsData();
    } else {
      SharedPrefsBackupService backup;
      removed = (co_await backup.clearHabitsRelatedPrefsData()).removedKeyCount;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Only after a successful clear does the badges introduction count as not shown, matching the
  // emptied preferences.
  if (!failure && !alive.expired() && mounted()) setState([&] { shownIntroducingBadges_ = false; });
  // Written after the clear, not before it, so that the debug tools stay enabled whatever the
  // clear removed, and also when it failed.
  co_await platform::SharedPrefs::instance().setBool("enableTrackerDebugging", true);
  if (failure) std::rethrow_exception(failure);
  co_return removed;
}

// --- build ---

ui::WidgetPtr HabitsScreenState::build(ui::BuildContext& context) {
  activityCentreEnabled_ = FeatureFlagManager::isEnabled(FeatureFlag::activityCentreEnabled);
  if (!screenViewTracked_) {
    // Set before the callback is queued, so that further builds before the end of the frame do not
    // log the view again.
    screenViewTracked_ = true;
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      if (alive.expired()) return;
      runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::habitsScreenViewed,
                                                                   {{"date", trackerShownMoment(shownPage())}}),
                         "tracker viewed");
    });
  }
  // Watching, unlike reading, makes this state build again when the manager changes. That is also
  // why some watched values below are fetched and then discarded.
  auto* language = ui::maybeWatch<LanguageManager>(context);
  bool rtl = language && language->isRightToLeft();
  const auto* l10n = AppLocalizations::of(context);
  // The names follow the language and are refreshed at each build, in the same order as
  // kPrayerKeys. Without localizations the earlier names stay.
  if (l10n) prayerNames_ = {l10n->fajr(), l10n->dhuhr(), l10n->asr(), l10n->maghrib(), l10n->isha()};
  auto* manager = ui::maybeWatch<PrayerTimeManager>(context);
  auto forced = PrayerTimeManager::militaryTimeDebugOverride();
  isMilitaryTime_ = forced ? *forced : (manager ? manager->militaryTime() : true);
  ensurePrayerStatusesLoaded();
  (void)ui::maybeWatch<MenstruationStateManager>(context);
  (void)ui::maybeWatch<OrvessaStateManager>(context);
  (void)ui::maybeWatch<TrackerMetricsNotifier>(context);
  (void)rtl;

  // Passed on as a function and not as a value, so the scroll physics get the answer for the day
  // shown at the time of the drag and not for the one shown at the last build.
  auto mayOpen = [this] { return activityCentreEnabled_ && showingToday(); };
  auto onClose = [this] {
    if (services_->onActivityCentreClose) {
      services_->onActivityCentreClose(*this);
    } else {
      activityCentreHandoff_->close();
    }
  };
  ui::WidgetPtr activityCentre =
      services_->activityCentre
          ? services_->activityCentre(shownPage(), "prayers", onClose, activityCentrePageController_.get())
          : trackerActivityCentre(shownPage(), onClose, activityCentrePageController_.get());
  // The two children fix the page numbers used elsewhere: 0 is the tracker, where the controller
  // starts, and 1 the activity centre, which openActivityCentre() animates to. Swapping them would
  // break both, and the nav bar's hidden share as well.
  ui::WidgetPtr pager = PageCommitDetector(
      {.controller = activityCentrePageController_.get(),
       .onSettled = [this](int page) {
         activityCentreHandoff_->onSettled(page);
       },
       .onCommit = [this](int page) {
         if (services_->onActivityCentreCommit) {
           services_->onActivityCentreCommit(*this, page);
         } else {
           activityCentreHandoff_->onCommit(page);
         }
       },
       .child = ui::PageView({.controller = activityCentrePageController_.get(),
                              .physics = std::make_shared<ActivityCentreScrollPhysics>(mayOpen),
                              .children = {buildTrackerPage(context), activityCentre}})});
  return ScreenshotScope({.labels = {{"screen", "tracker"}, {"view", "daily_tracker"}},
                          .active = true,
                          .child = PageWidget({.child = pager})});
}

// Builds the tracker page as a stack, in which later layers are painted over earlier ones: the
// body lies at the bottom, then the additional layers, and the trend carousel on top. A null
// carousel is left out.
ui::WidgetPtr HabitsScreenState::buildTrackerPage(ui::BuildContext& context) {
  bool menstruation = menstruationStateManager_ && menstruationStateManager_->isEnabled();
  auto* language = ui::maybeRead<LanguageManager>(context);
  ui::WidgetList layers{body(context, language && language->isRightToLeft(), menstruation)};
  for (auto& layer : trackerPageLayers(*this, context, menstruation)) layers.push_back(std::move(layer));
  if (auto carousel = services_->trendCarousel ? services_->trendCarousel(*this, context) : buildTrendCarousel(context)) {
    layers.push_back(std::move(carousel));
  }
  // The page's state lives in this state and in the day pager's controller (which keeps its
  // page), so the page comes back as it was when the activity centre is left.
  return ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand});
}

ui::WidgetPtr HabitsScreenState::body(ui::BuildContext& context, bool rtl, bool menstruation) {
  // build() has already asked for this. The repeated call costs little, as it finds either the
  // loaded statuses or the pending load.
  ensurePrayerStatusesLoaded();
  ui::WidgetList column = trackerHeaderRows(*this, context, rtl, menstruation);
  // A page view needs a bounded height, which Expanded supplies by giving it whatever the header
  // rows leave over.
  column.push_back(ui::Expanded({.child = buildDayPager(context)}));
  // The bottom padding equals the height reserved for the trend carousel, which lies over the body
  // in the stack; without it the last rows would be covered.
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, trendsWidgetReservedHeight(context)),
                      .child = ui::Column({.children = std::move(column)})});
}

// The pager stops at today's page, so no future day can be reached. A drag past that end is passed
// to the outer pager and pulls in the activity centre, but only while today is shown and the
// feature is on. The physics and the forwarder must share the same dragHandoff_, as it is how they
// coordinate that drag.
ui::WidgetPtr HabitsScreenState::buildDayPager(ui::BuildContext& context) {
  auto pager = ui::PageView(
      {.controller = dayPageController_.get(),
       .physics = std::make_shared<NoFutureScrollPhysics>(int(todayPage()), dragHandoff_),
       .onPageChanged = [this](int page) { onDayPageChanged(page); },
       // Every page shows the shown day's rows; the index is not read.
       .itemBuilder = [this](ui::BuildContext& c, int) -> ui::WidgetPtr { return buildDayPage(c); }});
  (void)context;
  return ParentPageOverscrollForwarder({.parentController = activityCentrePageController_.get(),
                                        .handoff = dragHandoff_,
                                        .mayHandOff = [this] { return showingToday(); },
                                        .forwardAtEnd = true,
                                        .childPage = 0,
                                        .enabled = activityCentreEnabled_,
                                        .child = pager});
}

ui::WidgetPtr HabitsScreenState::buildDayPage(ui::BuildContext& context) {
  return trackerDayList(*this, context);
}

}  // namespace tessarin
