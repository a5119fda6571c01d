#pragma once
// The tracker's marking: a press on one of the shown day's five slots becomes a new status,
// and that one change reaches the stores, the watch, the widgets, app blocking, the slot list,
// the streak and analytics. The tracker screen owns one and gives it its services as hooks.
//
// A status write that is not stored stops the change there: only the shown day is read again,
// so that nothing reports a mark the stores do not hold.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "tessarin/analytics/analytics_event.h"
#include "runtime/future.h"
#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"

namespace tessarin {

class TrackerMarking : public std::enable_shared_from_this<TrackerMarking> {
 public:
  struct Hooks {
    std::function<bool()> mounted;
    std::function<void()> rebuild;
    std::function<bool()> menstruationMode;
    std::function<bool()> vibrateEnabled;
    // The prayer-time manager's and the menstruation manager's writers: true when stored.
    std::function<runtime::Future<bool>(std::string key, int64_t status)> updatePrayerStatusFromKey;
    std::function<runtime::Future<bool>(std::string key)> markPrayerExcusedFromKey;
    // The full widget refresh (not waited for).
    std::function<void()> saveWidgets;
    std::function<runtime::Future<void>(std::string key, int64_t status)> syncOrvessaStatus;
    // Reads the shown day's statuses again (applyLoaded takes the result).
    std::function<runtime::Future<void>()> setPrayerCompletionInts;
    // The metrics notifier: its streak (none before it loaded), the nudge and a reload.
    std::function<std::optional<int64_t>()> currentStreak;
    std::function<void(int64_t delta)> nudgeStreak;
    std::function<void()> runLoad;
    // A stored status of a day's prayer (0-4), for the day's count.
    std::function<runtime::Future<int64_t>(core::DateTime day, int prayer)> prayerStatus;
    // The legacy three-page tracker tutorial (not waited for).
    std::function<void()> showTrackerInfoModal;
    // What follows a mark: the progress ring, the day's celebration, badges and the feedback
    // prompt, given the new status, the interaction, the day's count and fraction and the
    // streak before the mark (the menstruation path passes status 3 and no streak).
    std::function<void(int64_t status, InteractionType interaction, int64_t count, double fraction,
                       std::optional<int64_t> previousStreak)>
        afterMark;
  };

  explicit TrackerMarking(Hooks hooks) : hooks_(std::move(hooks)) {}

  // The shown page (today's is calendarStartIndex), the statuses of `shownStatusesDate` (Fajr
  // to Isha) as the slot list shows them, the load generation, the day progress last shown,
  // and whether nothing was tracked for 90 days (the next tap shows the tutorial instead).
  int64_t shownPage = 0;
  std::vector<int64_t> prayersCompleted;
  std::optional<core::DateTime> shownStatusesDate;
  int64_t loadGeneration = 0;
  double lastShownProgress = 0;
  bool noRecentTracking = false;

  bool isFutureDay() const;
  // The shown page's calendar day (local midnight).
  core::DateTime getCurrentViewDate() const;

  // The slot's on-complete callback: 1 (or `newStatus`), or 3 in menstruation mode.
  runtime::Future<void> onPrayerClicked(std::string key, int64_t currentStatus, InteractionType interaction,
                                        std::optional<int64_t> newStatus = std::nullopt);
  runtime::Future<void> onPrayerMarkedLate(std::string key, InteractionType interaction);
  runtime::Future<void> onPrayerUnticked(std::string key, InteractionType interaction);

  // Shows `value` for the key's prayer at once when the key is of the shown statuses' day,
  // raising the load generation so that an older read cannot put the old value back.
  void updateDisplayedPrayerStatus(const std::string& key, int64_t value, bool resetProgress = false);
  // The index of the key's last field among "Fajr" ... "Isha", or −1.
  static int prayerIndexFromKey(const std::string& key);
  // −1, 0 or +1: what this mark does to today's streak at once (only today's key while today
  // is shown; late does not complete a day).
  int64_t streakDeltaForTap(const std::string& key, int64_t newStatus) const;
  // How many of the day's five prayers have a stored status above 0.
  runtime::Future<int64_t> getCompletedPrayersCountForDate(core::DateTime date);

 private:
  // Writes the status; when stored: a rebuild, the event (when given), the watch message and
  // the widget refresh. When not: only the day read again. Answers whether it was stored.
  runtime::Future<bool> storeAndAnnounce(std::string key, int64_t status, std::optional<AnalyticsEvent> event,
                                         InteractionType interaction, core::Json extra);
  // The prayer event with "prayer_name", "interaction" (when given), "date" and `extra`.
  void trackPrayerEvent(AnalyticsEvent event, const std::string& key, std::optional<InteractionType> interaction,
                        const core::Json& extra);
  bool gone() const { return hooks_.mounted && !hooks_.mounted(); }
  std::string eventDate(const std::string& key) const;
  void rebuild() {
    if (hooks_.rebuild && !gone()) hooks_.rebuild();
  }
  Hooks hooks_;
};

}  // namespace tessarin
