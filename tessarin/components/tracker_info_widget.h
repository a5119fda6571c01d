#pragma once
// The previous tracker design's round "i" button, shown while menstruation mode is on: it opens
// the menstruation-mode guide. It stands 18 design units from the left and 10 from the top, on
// the left in right-to-left layouts too (`positionedTrackerInfoWidget`).

#include "ui/widgets/framework.h"

namespace tessarin {

class TrackerInfoWidget : public ui::StatelessWidget {
 public:
  TrackerInfoWidget() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The button placed in its page's stack.
ui::WidgetPtr positionedTrackerInfoWidget();

}  // namespace tessarin
