/*
 * Shows the streak badges' introduction in a bottom sheet. showIntroducingBadgesModal opens the
 * route, and build lays out a scrolling part with the texts and pictures above a fixed button. The
 * widget keeps no changing state: the picture names are set in the constructor, and the button
 * pops the route, which ends the awaited future. The grid's cells are computed from the screen's
 * width.
 */
#include "tessarin/components/campaigns/introducing_badges_modal.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

// The order here is the order in the grid, three to a row. The names carry no folder, because
// build puts "assets/" before each.
IntroducingBadgesModal::IntroducingBadgesModal()
    : badgeImages{"1_day_streak.png",  "5_day_streak.png",   "14_day_streak.png",
                  "30_day_streak.png", "100_day_streak.png", "6_month_streak.png"} {}

ui::WidgetPtr IntroducingBadgesModal::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto d = [](double v) { return Dimensions::dynamicSizeOf(v); };
  const auto& mq = ui::MediaQuery::of(context);
  const double width = mq.size.width - 2 * d(24);
  // Three cells and two gaps fill the row exactly. With sizes left unscaled, a screen 390 wide
  // gives 390 - 48 = 342 and (342 - 24) / 3 = 106. The 24 and 12 must match the container's side
  // padding and the Wrap's spacing, or a row may no longer hold three.
  const double cell = (width - 2 * d(12)) / 3;
  ui::WidgetList grid;
  for (const auto& name : badgeImages) {
    grid.push_back(
        ui::SizedBox({.width = cell,
                      .height = cell,
                      .child = ui::ClipRRect(
                          {.borderRadius = ui::BorderRadius::circular(d(10)),
                           .child = ui::Image("assets/" + name,
                                              {.width = cell, .height = cell, .fit = ui::BoxFit::cover, .excludeFromSemantics = true})})}));
  }
  // The tap comes after build has returned, so the button keeps a pointer to the context and looks
  // up the navigator only then.
  ui::BuildContext* c = &context;
  ui::WidgetPtr content = ui::SingleChildScrollView(
      {.child = ui::Column(
           {.children = {ui::SizedBox({.height = d(28)}),
                         ui::Text(l10n.introducingBadges(),
                                  {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                          .fontSize = d(26),
                                                          .fontWeight = ui::FontWeight::w600,
                                                          .fontFamily = "Poppins"},
                                   .textAlign = ui::TextAlign::center}),
                         ui::SizedBox({.height = d(8)}),
                         ui::Text(l10n.collectBadges(),
                                  {.style = ui::TextStyle{.color = ui::Color(0x99FFFFFF),
                                                          .fontSize = d(15),
                                                          .fontFamily = "Poppins"},
                                   .textAlign = ui::TextAlign::center}),
                         ui::SizedBox({.height = d(24)}),
                         ui::Wrap({.children = std::move(grid), .spacing = d(12), .runSpacing = d(12)})},
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  // Only the content scrolls; the button lies outside the Expanded part and stays in view. The
  // bottom padding is the larger of d(20) and the system inset, so an inset of 34 against 20 gives
  // 34.
  return ScreenshotScope(
      {.labels = {{"screen", "tracker"}, {"sheet", "badge_introduction"}},
       .active = true,
       .child = ui::Container(
           {.padding = ui::EdgeInsets::only(d(24), 0, d(24), std::max(d(20), mq.padding.bottom)),
            .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                            .borderRadius = ui::BorderRadius::vertical(
                                                ui::Radius::circular(d(15)), ui::Radius())},
            .width = ui::kInfinity,
            .height = 0.65 * (mq.size.height - mq.padding.top - mq.padding.bottom),
            .child = ui::Column(
                {.children = {ui::Expanded({.child = content}), ui::SizedBox({.height = d(12)}),
                              ZandrelModalButton(l10n.buildMyStreak(), [c] { ui::Navigator::of(*c).pop(); })},
                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
}

// isScrollControlled lifts the sheet's default height limit, which leaves the height to the
// container in build.
runtime::Future<void> showIntroducingBadgesModal(ui::BuildContext& context) {
  co_await ui::showModalBottomSheet(
      context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr { return IntroducingBadgesModal(); },
                .backgroundColor = ui::Colors::transparent,
                .isScrollControlled = true,
                .routeSettings = {.name = "IntroducingBadgesModal"}});
}

}  // namespace tessarin
