#pragma once
// The page dots under a mock phone's pager: a frosted stadium holding one mark per page, the
// location pin for the first page (the prayer screen) and a dot for each further one (a
// mosque's timetable). The page in view is lit (95 %), the others dim (35 %), fading over
// 200 ms; the lit mark moves as soon as a swipe passes halfway. It takes no touches and says
// nothing to screen readers.

#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin::onboarding_v9 {

class SwipeHint : public ui::StatelessWidget {
 public:
  // `controller` is the pager's and must outlive the hint; `count` is the pager's page count.
  SwipeHint(ui::PageController& controller, int count, ui::Key key = {})
      : StatelessWidget(std::move(key)), controller(&controller), count(count) {}
  ui::PageController* controller;
  int count;

  // The page in view: the pager's fractional page rounded (halves away from zero), 0 before
  // the controller is attached or the pager knows its extent.
  static int currentPage(const ui::PageController& controller);
  // A mark's opacity when `current` is the page in view.
  static double markOpacity(int mark, int current) { return mark == current ? 0.95 : 0.35; }

  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin::onboarding_v9
