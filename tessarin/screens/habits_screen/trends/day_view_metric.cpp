/*
 * Draws the week as seven progress rings, Monday to Sunday, in a trend card. The widget watches
 * the metrics notifier, turns its weekly figures into a pointer that is null while there are none,
 * and adds the discovery dot when asked. The card function does the drawing from those arguments
 * alone and does not look at the notifier itself.
 */
#include "tessarin/screens/habits_screen/trends/day_view_metric.h"

#include <algorithm>

#include "core/date_time.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/trends/trend_card_frame.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace trend_card;

// `week` may be null and is read only during the call; `marker` may be null too. `loading` changes
// nothing but the label colour, so the rings depend on `week` alone.
ui::WidgetPtr dayViewMetricCard(ui::BuildContext& context, const std::vector<double>* week, bool loading,
                                ui::WidgetPtr marker) {
  const auto& l10n = *AppLocalizations::of(context);
  bool rtl = isRightToLeft(context);
  const std::string labels[] = {l10n.mondayInitial(),   l10n.tuesdayInitial(), l10n.wednesdayInitial(),
                                l10n.thursdayInitial(), l10n.fridayInitial(),  l10n.saturdayInitial(),
                                l10n.sundayInitial()};
  ui::WidgetList rings;
  for (int i = 0; i < 7; ++i) {
    // Days beyond the end of the list get an empty ring: with three values Monday to Wednesday
    // show theirs and Thursday to Sunday show 0. Entry 0 is Monday, which is weekday 1.
    double f = week && i < int(week->size()) ? (*week)[size_t(i)] : 0.0;
    rings.push_back(DayViewMetricDay({.weekday = i + 1, .progress = f, .label = labels[i], .allWhiteLabels = loading}));
  }
  ui::WidgetList layers{ui::Column({.children = {title(l10n.trackerSevenDayTrend(), rtl),
                                                 ui::Expanded({.child = ui::Row({.children = std::move(rings),
                                                                                 .mainAxisAlignment = ui::MainAxisAlignment::spaceAround})})}})};
  // Added last so that it is painted over the title and rings.
  if (marker) layers.push_back(std::move(marker));
  return frame(100, ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand}));
}

ui::WidgetPtr DayViewMetric::build(ui::BuildContext& context) const {
  auto* metrics = ui::maybeWatch<TrackerMetricsNotifier>(context);
  // No notifier above this widget and a notifier without weekly figures both end as null.
  const std::vector<double>* week = metrics && metrics->weeklyCompletion() ? &*metrics->weeklyCompletion() : nullptr;
  ui::WidgetPtr marker;
  // The detail form never carries the dot, even when the badge is asked for.
  if (args.showNewBadge && !args.isDetailView) {
    double u = Dimensions::dynamicSizeOf(1);
    // The discovery dot: 8 across, 4 in from the top and the right; touches pass through.
    marker = ui::Positioned(
        {.top = 4 * u,
         .right = 4 * u,
         .child = ui::IgnorePointer({.child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                                                              .shape = ui::BoxShape::circle},
                                                             .width = 8 * u,
                                                             .height = 8 * u,
                                                             .key = ui::Key("dayViewDiscoveryDot")})})});
  }
  // Loading means that there are no figures, not that they are zero: a week of seven zeros is
  // drawn as loaded, with empty rings.
  return dayViewMetricCard(context, week, week == nullptr, std::move(marker));
}

}  // namespace tessarin
