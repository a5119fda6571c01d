#include "tessarin/screens/habits_screen/share_app_modal.h"

#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::WidgetPtr ShareAppModal::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto d = [](double v) { return Dimensions::dynamicSizeOf(v); };
  std::string entry = args.entryPoint;
  std::string message = l10n.shareModalMessage();
  std::string label = l10n.campaignShare();
  ui::WidgetPtr share = ui::Builder([=](ui::BuildContext& c) -> ui::WidgetPtr {
    ui::BuildContext* ctx = &c;
    auto tap = [ctx, entry, message] {
      runtime::unawaited(AnalyticsService::instance().trackShareTapped("app", "share_app_modal", entry));
      ui::Rect at = shareOrigin(*ctx);
      runtime::unawaited(platform::ShareSheet::instance().share(
                             {.text = message, .subject = "", .x = at.left, .y = at.top, .width = at.width(), .height = at.height()}),
                         "share the app");
    };
    return ui::Semantics(
        {.label = label,
         .button = true,
         .onTap = tap,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = tap,
              .child = ui::Container({.alignment = ui::Alignment::center(),
                                      .decoration = ui::BoxDecoration{.color = ui::Color(0xFFFBBC91),
                                                                      .borderRadius = ui::BorderRadius::circular(d(10))},
                                      .height = d(51),
                                      .child = ui::Text(label, {.style = ui::TextStyle{.color = ui::Color(0xFF00193E),
                                                                                       .fontSize = d(18),
                                                                                       .fontWeight = ui::FontWeight::w600}})})})});
  });
  return ui::Align(
      {.alignment = ui::Alignment::bottomCenter(),
       .child = ui::Container(
           {.padding = ui::EdgeInsets::all(d(24)),
            .decoration = ui::BoxDecoration{.color = ui::Color(0xFF062447),
                                            .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(d(15)), ui::Radius())},
            .child = ui::Column({.children = {ui::Text(l10n.enjoyingTheZandrelApp(),
                                                       {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                               .fontSize = d(22),
                                                                               .fontWeight = ui::FontWeight::w600},
                                                        .textAlign = ui::TextAlign::center}),
                                              ui::SizedBox({.height = d(12)}),
                                              ui::Text(l10n.shareAppToBuildReward(),
                                                       {.style = ui::TextStyle{.color = ui::Color(0x80FFFFFF), .fontSize = d(16)},
                                                        .textAlign = ui::TextAlign::center}),
                                              ui::SizedBox({.height = d(24)}), share},
                                 .mainAxisSize = ui::MainAxisSize::min,
                                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
}

}  // namespace tessarin
