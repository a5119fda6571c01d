#pragma once
// The one-time tracker feedback prompt, "How are you finding Zandrel?": thumbs up asks for an
// in-app store review (or offers the share-the-app sheet), thumbs down prepares a support report
// and opens the support form. HabitsFeedbackScreen is the current tracker's full-screen form,
// HabitsFeedbackBottomSheet the previous design's sheet. Whether it is due is the tracker's
// rule (feedbackPromptDue); the openers record it as shown.

#include <functional>
#include <memory>

#include "runtime/future.h"
#include "tessarin/screens/habits_screen/widgets/review_availability.h"
#include "ui/widgets/framework.h"

namespace ui {
class Route;
}

namespace tessarin {

class TrackerRepository;

// The full-screen prompt. `onComplete` runs once the user has answered.
class HabitsFeedbackScreen : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onComplete{};
    ui::Key key{};
  };
  explicit HabitsFeedbackScreen(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The route the tracker and the celebration open the screen in: a 400 ms fade.
std::unique_ptr<ui::Route> habitsFeedbackRoute(HabitsFeedbackScreen::Args args);

// The previous tracker design's sheet (70 % of the safe height).
class HabitsFeedbackBottomSheet : public ui::StatefulWidget {
 public:
  explicit HabitsFeedbackBottomSheet(ui::Key key = {}) : StatefulWidget(key) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Whether the prompt is due: the flag `feedbackModal` on, the screen's own review check
// `available`, the prompt never shown and at least 3 completed prayer days counted. A failed read
// logs "Feedback prompt gate read failed: <error>" and answers false.
runtime::Future<bool> feedbackPromptDue(TrackerRepository& repository, Availability reviewAvailability);

}  // namespace tessarin
