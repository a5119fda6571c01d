/*
 * Builds the sheet's whole widget tree in one pass: strings and sizes are resolved first, the
 * share and close buttons are made as separate widgets, and the final column arranges them around
 * the headings and the picture. The share button sits in its own Builder, so the context its tap
 * handler uses is the button's and not the sheet's. A tap reports the analytics event and then
 * calls the platform's share sheet, waiting for neither. Closing goes through the navigator, and
 * no state is kept between builds.
 */
#include "tessarin/screens/habits_screen/share_app_modal.h"

#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::WidgetPtr ShareAppModal::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto d = [](double v) { return Dimensions::dynamicSizeOf(v); };
  auto poppins = [](double size, ui::FontWeight w, ui::Color c) {
    return ui::TextStyle{.color = c, .fontSize = size, .fontWeight = w, .fontFamily = "Poppins"};
  };
  // These are copies because the closures below run after build() has returned. Taking
  // args.entryPoint through a local also keeps `this` out of the [=] capture, so a tap does not
  // depend on this widget object still existing.
  const std::string entry = args.entryPoint;
  const std::string message = l10n.shareModalMessage();
  const std::string subject = l10n.shareSubject();
  const std::string label = l10n.shareTheReward();
  // With the outer `context` the share sheet would be anchored to the whole modal; the Builder
  // supplies a context at the button's own place in the tree.
  ui::WidgetPtr share = ui::Builder([=](ui::BuildContext& c) -> ui::WidgetPtr {
    ui::BuildContext* ctx = &c;
    auto tap = [ctx, entry, message, subject] {
      runtime::unawaited(AnalyticsService::instance().trackShareTapped("app_referral", "share_app_modal", entry));
      // Measured at the tap and not during build, because the button has no laid-out position
      // until the frame is finished.
      ui::Rect at = shareOrigin(*ctx);
      runtime::unawaited(platform::ShareSheet::instance().share({.text = message,
                                                                 .subject = subject,
                                                                 .x = at.left,
                                                                 .y = at.top,
                                                                 .width = at.width(),
                                                                 .height = at.height()}),
                         "share the app");
    };
    // excludeSemantics hides the inner Text and GestureDetector from assistive technology, so the
    // label is announced once. The handler therefore has to be given twice: to the semantics node
    // for screen readers and to the detector for touches.
    return ui::Semantics(
        {.label = label,
         .button = true,
         .onTap = tap,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = tap,
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::Container({.alignment = ui::Alignment::center(),
                                      .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                                      .borderRadius = ui::BorderRadius::circular(d(10))},
                                      .height = d(51),
                                      .child = ui::Text(label, {.style = poppins(d(18), ui::FontWeight::w600, ZandrelColor::navy)})})})});
  });
  ui::BuildContext* c = &context;
  auto close = [c] { ui::Navigator::maybePop(*c); };
  // Same double wiring as the share button. The label matters more here, since the visible content
  // is a single symbol glyph with no readable text. The circle is white at about 10 % opacity
  // (0x1A is 26 of 255).
  ui::WidgetPtr closeButton = ui::Semantics(
      {.label = l10n.campaignClose(),
       .button = true,
       .onTap = close,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = close,
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::Container({.alignment = ui::Alignment::center(),
                                    .decoration = ui::BoxDecoration{.color = ui::Color(0x1AFFFFFF), .shape = ui::BoxShape::circle},
                                    .width = d(32),
                                    .height = d(32),
                                    .child = ui::Icon(ui::IconData{.codePoint = 0x2715, .fontFamily = "DejaVu Sans"},
                                                      {.size = d(14), .color = ui::Color(0xFFFFFFFF)})})})});
  const auto& mq = ui::MediaQuery::of(context);
  // Both insets are taken off before scaling: a screen 852 high with insets of 59 and 34 gives 0.8
  // * 759 = 607.2.
  const double height = 0.8 * (mq.size.height - mq.padding.top - mq.padding.bottom);
  // The bottom padding is the larger of d(24) and the bottom inset, not their sum: an inset of 34
  // against a d(24) of 24 pads by 34, and an inset of 0 pads by 24. Expanded takes the height left
  // over, which holds the share button at the bottom edge, and the inner column is min-sized so
  // that Center can place the heart and its text in the middle of that space. Stretch makes the
  // share button full width; Align keeps the close button at its own size.
  return ScreenshotScope(
      {.labels = {{"sheet", "share_app"}, {"entry_point", entry}},
       .child = ui::Container(
           {.padding = ui::EdgeInsets::only(d(24), d(16), d(24), std::max(d(24), mq.padding.bottom)),
            .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                            .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(d(15)), ui::Radius())},
            .width = ui::kInfinity,
            .height = height,
            .child = ui::Column(
                {.children = {ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(), .child = closeButton}),
                              ui::Text(l10n.sHAREAPPSHAREREWARD(), {.style = poppins(d(12), ui::FontWeight::w600, ZandrelColor::peach),
                                                                   .textAlign = ui::TextAlign::center}),
                              ui::SizedBox({.height = d(8)}),
                              ui::Text(l10n.enjoyingTheZandrelApp(), {.style = poppins(d(24), ui::FontWeight::w600, ui::Color(0xFFFFFFFF)),
                                                                     .textAlign = ui::TextAlign::center}),
                              ui::Expanded({.child = ui::Center({.child = ui::Column(
                                                                     {.children = {ui::ExcludeSemantics(
                                                                                       {.child = ui::Image("assets/share_the_app_heart.png",
                                                                                                           {.height = d(180)})}),
                                                                                   ui::SizedBox({.height = d(20)}),
                                                                                   ui::Text(l10n.shareAppToBuildReward(),
                                                                                            {.style = poppins(d(16), ui::FontWeight::w400,
                                                                                                              ui::Color(0x80FFFFFF)),
                                                                                             .textAlign = ui::TextAlign::center})},
                                                                      .mainAxisSize = ui::MainAxisSize::min})})}),
                              share},
                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
}

}  // namespace tessarin
