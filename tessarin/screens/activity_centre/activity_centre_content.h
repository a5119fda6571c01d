#pragma once
// The activity centre, the tracker tab's second page: the prayers, friends (behind the flag
// `enableFriendsFeature`) and fasting tabs in a pager of their own, nested in the tracker's
// two-page pager. The header drives the tracker's pager directly; a drag past the first tab's
// leading edge is handed to the tracker's pager; neither pager bounces, and the tabs stand still
// while the tracker's pager moves or owns the drag.

#include <functional>
#include <memory>
#include <string>

#include "tessarin/widgets/nested_pagers.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_physics.h"

namespace ui {
class PageController;
}

namespace tessarin {

enum class ActivityCentreTab { prayers, friends, fasting };
// "prayers", "friends", "fasting" (sent to analytics).
std::string activityCentreTabName(ActivityCentreTab tab);

// The tracker's cards the prayers and fasting tabs place; each is built by its own issue's view.
// An unset builder draws a plain titled card in its place.
struct ActivityCentreCards {
  std::function<ui::WidgetPtr()> dayViewMetric;      // full form, no new-feature dot
  std::function<ui::WidgetPtr()> prayerTrendsMetric;  // full form, no new-feature dot
  std::function<ui::WidgetPtr()> prayerStatsMetric;
  std::function<ui::WidgetPtr(int64_t trackerDayIndex)> fastingTallyTracker;  // full form, no dot
};

class ActivityCentreContent : public ui::StatefulWidget {
 public:
  struct Args {
    int64_t trackerDayIndex = 0;
    std::function<void()> onBack{};
    ui::PageController* parentPageController = nullptr;
    ActivityCentreCards cards{};
    ActivityCentreTab initialTab = ActivityCentreTab::prayers;  // the tab it opens on
    ui::Key key{};
  };
  explicit ActivityCentreContent(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The tab pager's physics: no finger movement while the hand-off freezes it, a hard clamp at
// both ends (every push past an end is overscroll, which the forwarder hands on).
class ActivityCentreTabScrollPhysics : public ui::ScrollPhysicsOf<ActivityCentreTabScrollPhysics> {
 public:
  explicit ActivityCentreTabScrollPhysics(std::shared_ptr<ParentDragHandoff> handoff, ui::ScrollPhysicsPtr parent = nullptr)
      : ScrollPhysicsOf(std::move(parent)), handoff(std::move(handoff)) {}
  std::shared_ptr<ParentDragHandoff> handoff;
  double applyPhysicsToUserOffset(const ui::ScrollMetrics& position, double offset) const override;
  double applyBoundaryConditions(const ui::ScrollMetrics& position, double value) const override;
};

// The tracker's two-page pager's physics: without `canOpenActivityCentre` the tracker page cannot
// be pulled towards the activity centre; nothing before page 0 or after page 1, no bounce.
class ActivityCentreScrollPhysics : public ui::ScrollPhysicsOf<ActivityCentreScrollPhysics> {
 public:
  explicit ActivityCentreScrollPhysics(std::function<bool()> canOpenActivityCentre, ui::ScrollPhysicsPtr parent = nullptr)
      : ScrollPhysicsOf(std::move(parent)), canOpenActivityCentre(std::move(canOpenActivityCentre)) {}
  std::function<bool()> canOpenActivityCentre;
  double applyBoundaryConditions(const ui::ScrollMetrics& position, double value) const override;
};

}  // namespace tessarin
