#pragma once
// DayCompletionCelebration: the full-screen celebration of a completed day whose streak grew. It
// plays a fixed sequence of about 7,050 ms (the ring fills and shows its check, shrinks and
// rises, the streak counts up, the week's rings appear with today's filling, the quotation, the
// "I'm Committed" button) with three haptic moments. A tap anywhere skips to the end state; with
// reduce motion the end state shows at 200 ms. "I'm Committed" goes on to the feedback prompt
// when offered, then to the badge unlock screen when a badge is given, else back.
//
// The celebration only presents: the tracker decides, records and computes what it shows.

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/date_time.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "ui/widgets/framework.h"

namespace ui {
class Route;
}

namespace tessarin {

class DayCompletionCelebration : public ui::StatefulWidget {
 public:
  struct Args {
    int64_t streakDays = 0;          // shown at the end of the count-up
    int64_t previousStreakDays = 0;  // where the count-up starts
    std::optional<BadgeUnlockData> badgeToUnlock{};
    std::function<void()> onBadgeModalShown{};  // the unlock screen was dismissed
    bool offerFeedback = false;
    std::function<void()> onFeedbackModalShown{};  // the feedback prompt has finished
    // The completed day (the tracker's viewed day at the current time of day); its weekday's
    // ring animates.
    core::DateTime celebratedDay{};
    // Monday to Sunday of that day's week, 0..1 (the celebrated day's own entry is not used).
    std::array<double, 7> weekFractions{};
    ui::Key key{};
  };
  explicit DayCompletionCelebration(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The sequence's nominal length.
  static constexpr int64_t kSequenceMs = 7050;
};

// The route the tracker pushes it in: not opaque, a fade of 250 ms (ease out) in, 300 ms out.
std::unique_ptr<ui::Route> dayCompletionCelebrationRoute(DayCompletionCelebration::Args args);

}  // namespace tessarin
