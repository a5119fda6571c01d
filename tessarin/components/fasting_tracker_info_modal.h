#pragma once
// FastingTrackerInfoModal: the four-page guide to the fasting tracker (log a missed fast with
// its reason, tick off the ones made up, see how many are left). Callers place it in a modal
// bottom sheet; it stores nothing.

#include "ui/widgets/framework.h"

namespace tessarin {

class FastingTrackerInfoModal : public ui::StatelessWidget {
 public:
  // `initialPage`: the page shown first (0; the host draws the others).
  explicit FastingTrackerInfoModal(int initialPage = 0) : initialPage(initialPage) {}
  int initialPage;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
