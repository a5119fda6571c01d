#pragma once
// What the tracker tab reaches outside the managers it reads from the providers: the pieces
// other parts of the app build (the activity centre, the trend carousel, what follows a mark,
// the legacy analytics sheet, the badges introduction) and the app-wide link values the shell
// owns. Every member has a default (the tracker's own pieces, or nothing), so the screen runs
// with a default-made value; tests replace members, and the app's start fills in what it owns.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

class HabitsScreenState;

struct HabitsScreenServices {
  // The activity centre, page 1 of the tab's outer pager, given the shown day page, the tab it
  // opens on ("prayers"), its close handler and the outer pager's controller. Default:
  // `ActivityCentreContent` with the tracker's trend cards.
  std::function<ui::WidgetPtr(int64_t shownPage, const std::string& initialTab, std::function<void()> onClose,
                              ui::PageController* pager)>
      activityCentre;
  // A settled page change of the outer pager (0 the tracker, 1 the activity centre). Default:
  // `ActivityCentreHandoff::onCommit` (the tab bar, the opening's events, the analytics dot).
  std::function<void(HabitsScreenState&, int page)> onActivityCentreCommit;
  // The activity centre's close. Default: back to the tracker page over 200 ms.
  std::function<void(HabitsScreenState&)> onActivityCentreClose;
  // The trend carousel at the foot of the tracker page. Default: `TrendCarousel` of the tracker's cards.
  std::function<ui::WidgetPtr(HabitsScreenState&, ui::BuildContext&)> trendCarousel;
  // What follows a stored mark (progress ring, the day's celebration, badges, feedback), given
  // the new status, the interaction, the day's count and fraction and the streak before the mark.
  // Default: `PostCompletion` with the streaks' celebration, overlay, badge and feedback screens.
  std::function<void(HabitsScreenState&, int64_t status, InteractionType interaction, int64_t count, double fraction,
                     std::optional<int64_t> previousStreak)>
      afterMark;
  // The legacy analytics sheet for the shown page, with whether the "analytics" dot shows; the
  // future ends when it closes. Default: `showAnalyticsModal`.
  std::function<runtime::Future<void>(ui::BuildContext&, int64_t shownPage, bool showNewFeature)> openAnalyticsModal;
  // The badges introduction sheet. Default: nothing opens.
  std::function<runtime::Future<void>(ui::BuildContext&)> openIntroducingBadges;
  // The tracker tutorial of a tap after 90 days without a mark and of the developer row's
  // legacy tutorial. Default: `TrackerInfoModal` in a sheet (openTrackerInfoModal).
  std::function<void(ui::BuildContext&)> showTrackerInfoModal;
  // The full-screen feedback prompt and the badge unlock screen: each calls its handler when it
  // completes or is dismissed. Defaults: `HabitsFeedbackScreen` and `BadgeUnlockScreen`.
  std::function<ui::WidgetPtr(std::function<void()> onComplete)> feedbackScreen;
  std::function<ui::WidgetPtr(const std::string& squareImagePath, const std::string& imagePath, int64_t thresholdDays,
                              std::function<void()> onDismiss)>
      badgeUnlockScreen;
  // The streak's longest run, for the streak pill's event. Default: the tracker manager's.
  std::function<runtime::Future<int64_t>()> longestStreak;
  // Resume: whether the always-location permission is granted (default: the platform's answer),
  // and the location and compass marks a suspend clears (defaults: nothing).
  std::function<runtime::Future<bool>()> locationAlwaysGranted;
  std::function<void()> clearManualLocationUpdated;
  std::function<bool()> deviceHasCompass;
  // The store reset behind the debug tools' clear-all: the tracker preference keys and the
  // tracker database; answers the number of keys removed. Default: the preferences backup's.
  std::function<runtime::Future<int64_t>()> clearHabitsRelatedPrefsData;
  // The shell's link values: a pending day offset the tab consumes after its first frame, and
  // the signal of a link to today while the tab is shown. Defaults: none.
  std::optional<int64_t>* pendingTrackerDayOffset = nullptr;
  runtime::ValueNotifier<int64_t>* trackerTodayLinkOpened = nullptr;

  // Opens the tracker tutorial: `showTrackerInfoModal`, or the default sheet without one.
  void openTrackerInfoModal(ui::BuildContext& context) const;

  // The process-wide value the app fills at start.
  static std::shared_ptr<HabitsScreenServices>& shared();
};

}  // namespace tessarin
