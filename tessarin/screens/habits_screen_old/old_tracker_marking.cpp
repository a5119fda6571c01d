#include "tessarin/screens/habits_screen_old/old_tracker_marking.h"

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/prayer_status_key_parser.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/haptics.h"

namespace tessarin {

namespace {

constexpr const char* kMarkedPrayerKeys[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};

std::string lastField(const std::string& key) {
  size_t comma = key.rfind(',');
  return comma == std::string::npos ? key : key.substr(comma + 1);
}

void track(AnalyticsEvent event, core::Json props) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(event, std::move(props)), "tracker event");
}

}  // namespace

TrackerRepository& OldTrackerMarking::repository() const {
  return hooks_.repository ? *hooks_.repository : TrackerRepositoryProvider::instance();
}

std::string OldTrackerMarking::eventDate(const std::string& key) const {
  if (auto parsed = parsePrayerStatusKey(key)) {
    core::DateTime d = parsed->date.toLocal();
    return core::DateTime::local(d.year(), d.month(), d.day()).toIso8601String();
  }
  return hooks_.pageMoment ? hooks_.pageMoment() : std::string();
}

bool OldTrackerMarking::showCelebrationDialog() const {
  if (!hooks_.viewDate) return false;
  core::DateTime day = hooks_.viewDate().toLocal();
  auto& prefs = platform::SharedPrefs::instance();
  for (const char* prayer : kMarkedPrayerKeys) {
    std::string key = SharedPrefsTrackerRepository::buildPrayerHabitKey(day.year(), day.month(), day.day(), prayer);
    if (prefs.getInt(key).value_or(0) != 1) return false;
  }
  return true;
}

runtime::Future<void> OldTrackerMarking::onPrayerClicked(std::string key, int64_t status) {
  auto self = shared_from_this();
  if (hooks_.takeTrackerInfoDue && hooks_.takeTrackerInfoDue() && hooks_.showTrackerInfoModal) {
    hooks_.showTrackerInfoModal();  // not waited for: the tap goes on
  }
  if (hooks_.vibrateEnabled && hooks_.vibrateEnabled()) ui::HapticFeedback::heavyImpact();
  bool menstruating = hooks_.menstruationMode && hooks_.menstruationMode();
  if (!menstruating) {
    int64_t next = (status + 1) % 3;
    bool stored = co_await hooks_.updatePrayerStatusFromKey(key, next);
    if (gone()) co_return;
    if (!stored) {
      // Nothing went in: the row shows what the store holds, and nothing is announced.
      hooks_.reloadStatuses();
      co_return;
    }
    hooks_.rebuild();
    core::Json props{{"prayer_name", lastField(key)}};
    AnalyticsEvent event = AnalyticsEvent::prayerUnmarked;
    if (next == 1) {
      event = AnalyticsEvent::prayerCompleted;
      props["is_on_time"] = true;
    } else if (next == 2) {
      event = AnalyticsEvent::prayerMarkedLate;
    }
    props["date"] = eventDate(key);
    track(event, std::move(props));
    if (hooks_.sendUpdateToWatch) hooks_.sendUpdateToWatch(key, next);
    if (hooks_.saveWidgets) hooks_.saveWidgets();
    if (hooks_.syncOrvessaStatus) co_await hooks_.syncOrvessaStatus(key, next);
    if (gone()) co_return;
    hooks_.reloadStatuses();
  } else {
    bool stored = co_await hooks_.markPrayerExcusedFromKey(key);
    if (gone()) co_return;
    if (!stored) {
      hooks_.reloadStatuses();
      co_return;
    }
    if (hooks_.sendUpdateToWatch) hooks_.sendUpdateToWatch(key, 3);
    hooks_.reloadStatuses();
  }
  if (!showCelebrationDialog()) co_return;
  track(AnalyticsEvent::allPrayersCompletedDaily, {{"date", hooks_.pageMoment ? hooks_.pageMoment() : ""}});
  co_await persist([this]() -> runtime::Future<void> {
    int64_t days = co_await repository().getFeedbackPrayerDayStreak();
    co_await repository().setFeedbackPrayerDayStreak(days + 1);
  });
  if (gone()) co_return;
  runtime::unawaited(celebrate(), "tracker celebration");
}

runtime::Future<void> OldTrackerMarking::celebrate() {
  auto self = shared_from_this();
  runtime::Future<void> closed = hooks_.showCelebration ? hooks_.showCelebration() : runtime::Future<void>::done();
  hooks_.reloadStatuses();
  co_await std::move(closed);
  co_await afterCelebration();
}

runtime::Future<void> OldTrackerMarking::afterCelebration() {
  auto self = shared_from_this();
  if (hooks_.feedbackDue && co_await hooks_.feedbackDue()) {
    if (gone()) co_return;
    if (hooks_.showFeedbackSheet) hooks_.showFeedbackSheet();
    co_await persist([this] { return repository().setFeedbackModalShown(true); });
  }
  if (gone()) co_return;
  int64_t streak = hooks_.currentStreak ? co_await hooks_.currentStreak() : 0;
  if (gone()) co_return;
  std::optional<BadgeUnlockData> badge = co_await calculateBadgeUnlockData(repository(), streak);
  if (gone()) co_return;
  if (!badge) {
    hooks_.reloadStatuses();
    co_return;
  }
  track(AnalyticsEvent::badgeUnlocked, {{"badge_level", badge->milestoneDays},
                                        {"current_streak", streak},
                                        {"date", core::DateTime::now().toLocal().toIso8601String()}});
  track(AnalyticsEvent::badgeModalViewed, {{"badge_level", badge->milestoneDays}, {"current_streak", streak}});
  runtime::Future<void> closed = hooks_.showBadgeSheet ? hooks_.showBadgeSheet(*badge) : runtime::Future<void>::done();
  hooks_.reloadStatuses();
  co_await std::move(closed);
  int64_t number = badge->badgeNumber;
  co_await persist([this, number] { return repository().setBadgeModalShown(number, true); });
}

runtime::Future<void> OldTrackerMarking::persist(std::function<runtime::Future<void>()> action) {
  try {
    co_await action();
  } catch (...) {
    ZandrelLogger::error("Failed to persist tracker presentation state: " + describeError(std::current_exception()));
  }
}

}  // namespace tessarin
