/*
 * Lays out the streak and on-time figures in fixed-size shapes whose numbers shrink to fit. The
 * banner is passive: its streak, tap action and badge flag all come from its arguments. The stats
 * row instead watches the metrics notifier, so it is rebuilt when that notifies, and it puts
 * placeholders in for missing figures before it fills its two tiles. Lengths are design units
 * scaled by u.
 */
#include "tessarin/screens/habits_screen/trends/prayer_stats_metric.h"

#include <string>

#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/trends/trend_card_frame.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace trend_card;

ui::WidgetPtr PrayerStreakBanner::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  double u = Dimensions::dynamicSizeOf(1);
  // The 4-unit border leaves 30 of the 38 units inside. scaleDown shrinks a number that is too
  // wide but does not enlarge a short one, and maxLines keeps the digits on one line.
  ui::WidgetPtr ring = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.border = ui::Border::all(kAccent, 4 * u), .shape = ui::BoxShape::circle},
       .width = 38 * u,
       .height = 38 * u,
       .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                               .child = ui::Text(std::to_string(args.streakDays),
                                                 {.style = ui::TextStyle{.color = kAccent, .fontSize = 20 * u, .fontWeight = ui::FontWeight::w600},
                                                  .maxLines = 1})})});
  // Flexible lets a long translation wrap within the width the ring leaves, yet takes no more than
  // a short one needs, so ring and text stay centred as a pair.
  ui::WidgetPtr row = ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(16 * u, 0),
       .child = ui::Row({.children = {ring, ui::SizedBox({.width = 12 * u}),
                                      ui::Flexible({.child = ui::Text(l10n.trackerDaysPrayedOnTimeUnit(args.streakDays),
                                                                      {.style = ui::TextStyle{.color = kAccent,
                                                                                              .fontSize = 18 * u,
                                                                                              .fontWeight = ui::FontWeight::w500}})})},
                        .mainAxisAlignment = ui::MainAxisAlignment::center})});
  ui::WidgetList layers{ui::Center({.child = row})};
  if (args.showNewBadge) layers.push_back(newFeatureMark());
  auto onTap = args.onTap;
  // One action serves two routes, the semantics node for assistive technology and the gesture
  // detector for touch. The child's semantics are excluded, so without onTap on the outer node a
  // screen reader could not press the button.
  return ui::Semantics({.label = l10n.trackerDaysPrayedOnTimeLabel(args.streakDays),
                        .button = true,
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = onTap,
                                                      .behavior = ui::HitTestBehavior::opaque,
                                                      .child = frame(100, ui::Stack({.children = std::move(layers),
                                                                                     .fit = ui::StackFit::expand}))})});
}

namespace {

// Makes one navy tile, 3 * 60 - 20 = 160 units wide and 80 tall. sidePadding is multiplied by u
// here, so callers pass plain units such as 8 or 15, not a scaled length.
ui::WidgetPtr tile(ui::WidgetPtr content, double sidePadding) {
  double u = Dimensions::dynamicSizeOf(1);
  return ui::Container({.padding = ui::EdgeInsets::symmetric(sidePadding * u, 0),
                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(16 * u)},
                        .width = (3 * 60 - 20) * u,
                        .height = 80 * u,
                        .child = std::move(content)});
}

}  // namespace

ui::WidgetPtr PrayerStatsMetric::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  double u = Dimensions::dynamicSizeOf(1);
  auto* metrics = ui::maybeWatch<TrackerMetricsNotifier>(context);
  // The streak has no loading look: without a notifier or a value it reads 0.
  int64_t streak = metrics && metrics->currentStreak() ? *metrics->currentStreak() : 0;
  // Entry 0 is the percentage and entry 1 the number of days, so a list with fewer than two counts
  // as still loading and is not indexed. The pointer refers to the notifier's own vector and is
  // used only during this build.
  const std::vector<int64_t>* summary =
      metrics && metrics->completionSummary() && metrics->completionSummary()->size() >= 2 ? &*metrics->completionSummary() : nullptr;
  ui::TextStyle big{.color = kAccent, .fontSize = Dimensions::fontSize20() + 5 * u};

  // The 3-unit border leaves 49 of the 55 units for the number, which again shrinks when it is too
  // wide.
  ui::WidgetPtr streakCircle = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.border = ui::Border::all(kAccent, 3 * u), .shape = ui::BoxShape::circle},
       .width = 55 * u,
       .height = 55 * u,
       .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown, .child = ui::Text(std::to_string(streak), {.style = big, .maxLines = 1})})});
  // A side padding of 8 leaves 160 - 16 = 144 units; the circle takes 55, so 89 remain for the
  // unit text and the even gaps.
  ui::WidgetPtr streakTile = tile(
      ui::Row({.children = {streakCircle,
                            ui::Text(l10n.badgeArtDayStreakUnit(streak),
                                     {.style = ui::TextStyle{.color = kAccent.withOpacity(0.5), .fontSize = Dimensions::fontSize18()}})},
               .mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly}),
      8);

  // A summary of {80, 30} gives "80%" here and the period text for 30 days below it.
  std::string percent = summary ? std::to_string((*summary)[0]) + "%" : "--%";
  std::string period = summary ? l10n.trackerMetricPeriodDays((*summary)[1]) : l10n.trackerMetricLoading();
  // Percentage and caption share one fitted row, so they shrink together and keep their
  // proportions when wider than the 160 - 30 = 130 units inside the tile.
  ui::WidgetPtr share = ui::FittedBox(
      {.fit = ui::BoxFit::scaleDown,
       .child = ui::Row({.children = {ui::Text(percent, {.style = big, .maxLines = 1}), ui::SizedBox({.width = 5 * u}),
                                      ui::Text(l10n.trackerMetricOnTime(),
                                               {.style = ui::TextStyle{.color = kAccent.withOpacity(0.5),
                                                                       .fontSize = Dimensions::fontSize18() - 1 * u},
                                                .maxLines = 1})},
                        .mainAxisSize = ui::MainAxisSize::min})});
  ui::WidgetPtr shareTile = tile(
      ui::Column({.children = {share, ui::Text(period, {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF).withOpacity(0.25),
                                                                               .fontSize = Dimensions::fontSize11()},
                                                        .textAlign = ui::TextAlign::center})},
                  .mainAxisAlignment = ui::MainAxisAlignment::center}),
      15);
  // The tiles need 320 units together; what is left of the width becomes three equal gaps.
  return ui::Row({.children = {streakTile, shareTile}, .mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly});
}

}  // namespace tessarin
