/*
 * Draws a five-row history grid from the watched status map. The build picks that map, or an empty
 * one while there is none, and makes a label and a strip per prayer in one loop. A strip turns its
 * positions into dates with squareDate, looks up the statuses and turns them into strengths with
 * squareOpacity. Labels and strips stand in two separate columns, so they line up only because
 * both use the same row height.
 */
#include "tessarin/screens/habits_screen/trends/prayer_trends_metric.h"

#include <string>
#include <vector>

#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/habits_screen/trends/trend_card_frame.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace trend_card;

double PrayerTrendsMetric::squareOpacity(int64_t status) {
  if (status == 0) return 0.1;
  if (status == 1 || status == 3) return 1.0;
  return 0.5;
}

// Left to right, k = 25 is today and k = 0 lies 25 days back. Right to left, k = 0 is today,
// because the row then places its first child at the right. The 25 is kSquares - 1, so the two
// must change together. The result is a local midnight, the form in which prayerDotRow searches
// the status map.
core::DateTime PrayerTrendsMetric::squareDate(const core::DateTime& today, int k, bool rtl) {
  return subtractCalendarDays(localMidnightOf(today), rtl ? k : 25 - k);
}

namespace {

constexpr int kSquares = 26;

// The gap is on the left only. With the 3 and 8 units prayerDotRow passes, a square takes 11 units
// and the 26 of them 286.
ui::WidgetPtr trendDot(int64_t status, double gap, double size) {
  double u = Dimensions::dynamicSizeOf(1);
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(gap, 0, 0, 0),
       .child = ui::Container({.decoration = ui::BoxDecoration{.color = kAccent.withOpacity(PrayerTrendsMetric::squareOpacity(status)),
                                                               .borderRadius = ui::BorderRadius::circular(2 * u)},
                               .width = size,
                               .height = size})});
}

ui::WidgetPtr prayerDotRow(bool rtl, PrayerName prayer, const DayPrayerStatuses& statuses) {
  double u = Dimensions::dynamicSizeOf(1);
  // Taken once, so the whole strip counts from one day even if midnight passes during the loop.
  core::DateTime today = localMidnightOf(core::DateTime::now());
  ui::WidgetList dots;
  for (int k = 0; k < kSquares; ++k) {
    // A date missing from the map, or a date without this prayer, stays 0 and is drawn at 0.1.
    int64_t status = 0;
    if (auto d = statuses.find(PrayerTrendsMetric::squareDate(today, k, rtl)); d != statuses.end()) {
      if (auto s = d->second.find(prayer); s != d->second.end()) status = s->second;
    }
    dots.push_back(trendDot(status, 3 * u, 8 * u));
  }
  // The strip shrinks as a whole when it has less than 286 units and does not grow when it has
  // more. The 10-unit height and 1-unit bottom gap match prayerNameLabel; a difference of 1 unit
  // would put the fifth label 4 units off its strip.
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, 1 * u),
       .child = ui::SizedBox(
           {.height = 10 * u,
            .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                    .alignment = ui::Alignment::centerLeft(),
                                    .child = ui::Row({.children = std::move(dots), .mainAxisSize = ui::MainAxisSize::min})})})});
}

// The stack is as wide as its widest child, so with all names in it the five labels come out equal
// and their right edges agree in either direction. The hidden style must keep the shown one's font
// size, or the reserved width would not fit the visible text.
ui::WidgetPtr prayerNameLabel(const std::string& name, const std::vector<std::string>& widthReference) {
  double u = Dimensions::dynamicSizeOf(1);
  // One line of the font's size, so a script with tall lines (Arabic) still fits the 10-unit row.
  ui::TextStyle shown{.color = ui::Color(0xFFFFFFFF).withOpacity(0.3), .fontSize = Dimensions::fontSize7(), .height = 1.0};
  ui::TextStyle hidden{.color = ui::Color(0xFFFFFFFF).withOpacity(0.35), .fontSize = Dimensions::fontSize7(), .height = 1.0};
  ui::WidgetList layers;
  for (const auto& r : widthReference) {
    layers.push_back(ui::Opacity({.opacity = 0, .child = ui::Text(r, {.style = hidden, .textAlign = ui::TextAlign::end, .maxLines = 1})}));
  }
  layers.push_back(ui::Text(name, {.style = shown, .textAlign = ui::TextAlign::right, .maxLines = 1}));
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, 1 * u),
                      .child = ui::SizedBox({.height = 10 * u,
                                             .child = ui::Stack({.children = std::move(layers),
                                                                 .alignment = ui::Alignment::centerRight(),
                                                                 .clipBehavior = ui::Clip::none})})});
}

}  // namespace

ui::WidgetPtr PrayerTrendsMetric::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  double u = Dimensions::dynamicSizeOf(1);
  bool rtl = isRightToLeft(context);
  auto* metrics = ui::maybeWatch<TrackerMetricsNotifier>(context);
  // Static, so the reference below has something lasting to refer to when there are no statuses;
  // the squares are then all at 0.1.
  static const DayPrayerStatuses kEmpty;
  const DayPrayerStatuses& statuses = metrics && metrics->recentStatuses() ? *metrics->recentStatuses() : kEmpty;
  // "pt_BR" gives "pt"; without an underscore find returns npos and substr keeps the whole name.
  // The language matters because upper-casing differs, as with the Turkish dotted i.
  std::string language = l10n.localeName.substr(0, l10n.localeName.find('_'));
  std::vector<std::string> names;
  for (const std::string& n : {l10n.fajr(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()}) {
    names.push_back(localeUpperCase(n, language));
  }
  ui::WidgetList labels, strips;
  // The index ties names to kAllPrayerNames, so both must run in the same order, or a label would
  // stand beside another prayer's strip.
  for (size_t i = 0; i < 5; ++i) {
    labels.push_back(prayerNameLabel(names[i], names));
    strips.push_back(prayerDotRow(rtl, kAllPrayerNames[i], statuses));
  }
  // Expanded gives the strips a bounded width, which the FittedBox in each needs in order to
  // shrink.
  ui::WidgetPtr body = ui::Padding(
      {.padding = ui::EdgeInsets::only(5 * u, 0, 20 * u, 0),
       .child = ui::Row({.children = {ui::Column({.children = std::move(labels), .mainAxisSize = ui::MainAxisSize::min,
                                                  .crossAxisAlignment = ui::CrossAxisAlignment::end}),
                                      ui::SizedBox({.width = 1 * u}),
                                      ui::Expanded({.child = ui::Column({.children = std::move(strips),
                                                                         .mainAxisSize = ui::MainAxisSize::min,
                                                                         .crossAxisAlignment = ui::CrossAxisAlignment::start})})},
                        .mainAxisAlignment = ui::MainAxisAlignment::center})});
  ui::WidgetList layers{ui::Column({.children = {title(l10n.pRAYERTRENDS(), rtl), body}})};
  if (args.showNewBadge && !args.isDetailView) layers.push_back(newFeatureMark());
  return frame(100, ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand}));
}

}  // namespace tessarin
