#pragma once
// The earlier introduction to the tracker: a four-page sheet (three short animations with a
// title and a text, then a sample week and "I'm Ready"). It only explains: it stores, tracks and
// returns nothing. One animation clock serves the three animated pages: every arrival on a page
// rewinds it and plays it once 1 s later, while the sheet is still shown.

#include <array>
#include <memory>

#include "ui/widgets/framework.h"

namespace tessarin {

class TrackerInfoModal : public ui::StatefulWidget {
 public:
  explicit TrackerInfoModal(int initialPage = 0, ui::Key key = {}) : StatefulWidget(key), initialPage(initialPage) {}
  int initialPage;  // 0-3; the host's pictures open later pages
  std::unique_ptr<ui::StateBase> createState() const override;

  // Monday to Sunday on the sample week card.
  static constexpr std::array<double, 7> kWeekSample{1.0, 1.0, 0.5, 0.25, 0.25, 0.0, 0.0};
  static constexpr int kPageCount = 4;
};

// Shows the sheet over the current route: transparent background, no elevation.
void showTrackerInfoModal(ui::BuildContext& context);

}  // namespace tessarin
