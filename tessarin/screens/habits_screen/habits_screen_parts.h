#pragma once
// The tracker page's pieces around the day pager: the header rows above it (the "TODAY" pill,
// the date switcher, the status banner), the layers over the page (the streak pill), the day
// list with its height rules, the duaa card the trend carousel shows, and the accessibility
// wrapper every tap target of the tab uses.

#include <functional>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/screens/habits_screen/widgets/review_availability.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class HabitsScreenState;
class ShareManager;

// What both tracker designs check at start: whether the partner banner shows (its flag and the
// share manager's say; no manager: no banner), and the store review's availability (a failed
// check is logged and reads as unavailable).
runtime::Future<bool> trackerPartnerBannerShown(ShareManager* share);
runtime::Future<Availability> currentReviewAvailability();

// The outlined "TODAY" pill's body for day page `page`: an arrow towards today off today's page.
ui::WidgetPtr todayPillBody(ui::BuildContext& context, int64_t page, bool rtl, ui::FontWeight weight);

struct TrackerSemanticsOptions {
  // Hides the target's own accessibility content (the date title keeps its children's).
  bool excludeSemantics = true;
  std::optional<bool> toggled{};
  std::optional<std::string> value{};
};

// The target in one accessibility node: a container and a button with the label (and value,
// toggled state), whose tap action is the target's tap.
ui::WidgetPtr withTrackerSemantics(ui::WidgetPtr target, const std::string& label, std::function<void()> onTap,
                                   TrackerSemanticsOptions options = {});

// A rounded banner with an icon and a text that runs `onTap`; a button labelled with the text.
class HabitsStatusBanner : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr icon{};
    std::string text;
    std::function<void()> onTap{};
    ui::Color backgroundColor = ZandrelColor::peach;
    ui::Color textColor = ZandrelColor::navy;
    std::optional<ui::EdgeInsets> margin{};
    ui::Key key{};
  };
  explicit HabitsStatusBanner(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The trend carousel's "duaa_reminder" card: the verse, its meaning and reference, and the
// "analytics" new-feature mark while it shows.
ui::WidgetPtr duaaReminderWidget(HabitsScreenState& state, ui::BuildContext& context);

// Design units: the gap under the trend carousel (70 with the tab bar at the bottom edge, else
// 24); the height kept free for the carousel at the foot of the page, scaled (the gap + 112).
double trendsBottomGap(ui::BuildContext& context);
double trendsWidgetReservedHeight(ui::BuildContext& context);

// The rows above the day pager, in order.
ui::WidgetList trackerHeaderRows(HabitsScreenState& state, ui::BuildContext& context, bool rtl, bool menstruation);
// The layers over the tracker page, bottom to top, after the body.
ui::WidgetList trackerPageLayers(HabitsScreenState& state, ui::BuildContext& context, bool menstruation);
// The shown day's rows (every day page shows these).
ui::WidgetPtr trackerDayList(HabitsScreenState& state, ui::BuildContext& context);

}  // namespace tessarin
