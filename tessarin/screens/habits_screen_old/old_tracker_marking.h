#pragma once
// The previous tracker design's marking: a tap steps a prayer (unmarked → on time → late →
// unmarked; excused → on time), or excuses it in menstruation mode, then tells analytics, the
// watch, the widgets and app blocking, reloads the day and, when the day's five prayers are all
// on time, celebrates it: about a second of celebration, then the feedback prompt when due and
// the highest streak badge reached and not yet shown. A write that was not stored stops there:
// only the day is read again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/screens/habits_screen/badges.h"

namespace tessarin {

class TrackerRepository;

class OldTrackerMarking : public std::enable_shared_from_this<OldTrackerMarking> {
 public:
  struct Hooks {
    std::function<bool()> mounted;
    std::function<bool()> menstruationMode;
    std::function<bool()> vibrateEnabled;
    // Whether the tutorial is due at this tap; asking clears it.
    std::function<bool()> takeTrackerInfoDue;
    std::function<void()> showTrackerInfoModal;
    // The two writers: true when stored.
    std::function<runtime::Future<bool>(std::string key, int64_t status)> updatePrayerStatusFromKey;
    std::function<runtime::Future<bool>(std::string key)> markPrayerExcusedFromKey;
    std::function<void(std::string key, int64_t status)> sendUpdateToWatch;
    std::function<void()> saveWidgets;
    std::function<runtime::Future<void>(std::string key, int64_t status)> syncOrvessaStatus;
    // A plain rebuild, and one with the day's statuses cleared and read again.
    std::function<void()> rebuild;
    std::function<void()> reloadStatuses;
    // The shown day (local midnight) and the page's moment (ISO-8601 local text).
    std::function<core::DateTime()> viewDate;
    std::function<std::string()> pageMoment;
    // The celebration dialog; the future ends when it closes.
    std::function<runtime::Future<void>()> showCelebration;
    std::function<runtime::Future<bool>()> feedbackDue;
    std::function<void()> showFeedbackSheet;
    std::function<runtime::Future<int64_t>()> currentStreak;
    // The badge sheet; the future ends when it closes.
    std::function<runtime::Future<void>(const BadgeUnlockData& badge)> showBadgeSheet;
    TrackerRepository* repository = nullptr;  // none: the app's
  };

  explicit OldTrackerMarking(Hooks hooks) : hooks_(std::move(hooks)) {}

  runtime::Future<void> onPrayerClicked(std::string key, int64_t status);
  // All five prayers of the shown day stored on time (1), read from the preference store.
  bool showCelebrationDialog() const;
  // What follows a celebration: the feedback prompt when due, then the badge.
  runtime::Future<void> afterCelebration();

 private:
  bool gone() const { return hooks_.mounted && !hooks_.mounted(); }
  TrackerRepository& repository() const;
  std::string eventDate(const std::string& key) const;
  runtime::Future<void> celebrate();
  // Waits for the action; a failure is logged and swallowed.
  static runtime::Future<void> persist(std::function<runtime::Future<void>()> action);
  Hooks hooks_;
};

}  // namespace tessarin
