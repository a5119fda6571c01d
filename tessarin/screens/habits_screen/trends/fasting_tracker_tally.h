#pragma once
// The "FASTING TALLY" card: how many missed fasts are still to be made up, or that the user is
// all caught up; a tap opens the fasting tracker sheet for the shown day. The count is read
// again whenever the fasting tracker model notifies. A failed read is not "all caught up": the
// card keeps the last count it had, and with none yet it shows its title alone.
//
// FastingTallyTracker is the current design's card (new-feature picture, analytics, one
// button); FastingTallyTrackerOld the previous design's (the picture always, nothing tracked).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// The count's paragraph: the count phrase in the full accent placed where the message puts it,
// the rest of the message in the accent at 50 % (full when the count is 0).
ui::InlineSpanPtr fastingTallySpan(const AppLocalizations& l10n, int64_t count);

class FastingTallyTracker : public ui::StatefulWidget {
 public:
  struct Args {
    int64_t dayPageIndex = 0;
    bool isDetailView = false;
    bool showNewBadge = false;
    std::function<void()> onNewBadgeSeen{};
    bool previousDesign = false;  // set by FastingTallyTrackerOld
    ui::Key key{};
  };
  explicit FastingTallyTracker(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class FastingTallyTrackerOld : public ui::StatelessWidget {
 public:
  explicit FastingTallyTrackerOld(int64_t dayPageIndex, ui::Key key = {})
      : StatelessWidget(std::move(key)), dayPageIndex(dayPageIndex) {}
  int64_t dayPageIndex;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
