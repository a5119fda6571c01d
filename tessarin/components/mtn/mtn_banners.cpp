#include "tessarin/components/mtn/mtn_banners.h"

#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/components/mtn/mtn_partner_page.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/mtn_url_helper.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double mtnBannerSize(double v) { return Dimensions::dynamicSizeOf(v); }

void tapBanner(ui::BuildContext& context, const std::string& id, bool large) {
  if (auto* share = ui::maybeRead<ShareManager>(context)) share->onTapBanner(id);
  openPartnerPage(MtnUrlHelper::getPageBannerUrl(id), large, true);
}

ui::WidgetPtr closeButton(ui::BuildContext& context, const std::string& id, std::function<void()> onClose,
                          bool log) {
  const auto& l10n = *AppLocalizations::of(context);
  ui::BuildContext* c = &context;
  auto close = [c, id, onClose, log] {
    if (log) ZandrelLogger::debug("ontap");
    if (auto* share = ui::maybeRead<ShareManager>(*c)) share->dismissBanner(id);
    if (onClose) onClose();
  };
  return labelledTapTarget(
      l10n.campaignClose(), close,
      ui::Padding({.padding = ui::EdgeInsets::all(mtnBannerSize(8)),
                   .child = ui::Container(
                       {.alignment = ui::Alignment::center(),
                        .decoration =
                            ui::BoxDecoration{.color = ui::Color(0xFF000A1C), .shape = ui::BoxShape::circle},
                        .width = mtnBannerSize(20),
                        .height = mtnBannerSize(20),
                        .child = ui::Icon(ui::IconData{.codePoint = 0x2715, .fontFamily = "DejaVu Sans"},
                                          {.size = mtnBannerSize(16), .color = ui::Color(0xFF9E9E9E)})})}));
}

ui::WidgetPtr tappable(ui::WidgetPtr child, std::function<void()> onTap) {
  return ui::GestureDetector(
      {.onTap = std::move(onTap), .behavior = ui::HitTestBehavior::opaque, .child = std::move(child)});
}

}  // namespace

ui::WidgetPtr MtnBannerAlt::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const bool large = Device::get().isLargeScreen;
  const auto direction = ui::Directionality::of(context);
  ui::BuildContext* c = &context;
  const std::string id = "prayer";

  ui::TextStyle muted =
      poppinsStyle(Dimensions::fontSize15(), ui::FontWeight::w400, ui::Colors::white.withOpacity(0.38));
  ui::TextStyle donate = muted;
  donate.color = ZandrelColor::coral;
  std::vector<ui::InlineSpanPtr> spans;
  for (auto& s : emphasisSpans(l10n.campaignAutomateDonate(), donate, muted)) spans.push_back(s);
  spans.push_back(ui::textSpan(" "));
  spans.push_back(ui::widgetSpan(
      ui::Transform({.transform = direction == ui::TextDirection::rtl ? ui::Transform2D::scaling(-1, 1)
                                                                      : ui::Transform2D{},
                     .alignment = ui::Alignment::center(),
                     .child = ui::Image("assets/Arrow.png", {.width = mtnBannerSize(12), .height = mtnBannerSize(12), .excludeFromSemantics = true})}),
      ui::PlaceholderAlignment::middle));
  ui::WidgetPtr text = ui::FittedBox(
      {.fit = ui::BoxFit::scaleDown,
       .alignment = ui::AlignmentDirectional::centerStart(),
       .child = ui::Column({.children = {underlinedEmphasisText(l10n.campaignNeverMissEmphasis(),
                                                                poppinsStyle(Dimensions::fontSize15(),
                                                                             ui::FontWeight::w600, ui::Colors::white)),
                                         ui::Text::rich(ui::textSpan("", muted, std::move(spans)))},
                            .mainAxisSize = ui::MainAxisSize::min,
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  ui::WidgetPtr card = ui::ClipRRect(
      {.borderRadius = ui::BorderRadius::circular(mtnBannerSize(10)),
       .child = ui::SizedBox(
           {.width = ui::kInfinity,
            .height = mtnBannerSize(90),
            .child = ui::Stack(
                {.children = {ui::Positioned::fill(ui::ColoredBox({.color = kMtnNavy})),
                              ui::Positioned::fill(
                                  ui::Image("assets/Stars_background.svg", {.fit = ui::BoxFit::cover, .excludeFromSemantics = true})),
                              ui::Positioned::directional(
                                  {.textDirection = direction,
                                   .end = mtnBannerSize(10),
                                   .bottom = mtnBannerSize(11),
                                   .child = ImageAssetWidget(
                                       {.assetName = "mtn_midnight_nobackground.png", .height = mtnBannerSize(7)})}),
                              ui::Positioned::fill(ui::Padding(
                                  {.padding = ui::EdgeInsetsDirectional::only(mtnBannerSize(18), mtnBannerSize(10), mtnBannerSize(48), mtnBannerSize(8)),
                                   .child = text})),
                              ui::Positioned::directional(
                                  {.textDirection = direction,
                                   .top = 0,
                                   .end = 0,
                                   .child = closeButton(context, id, args.onClose, true)})}})})});
  return ui::Semantics(
      {.button = true, .child = tappable(card, [c, id, large] { tapBanner(*c, id, large); })});
}

ui::WidgetPtr MtnBannerLaylatulQadr::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const bool large = Device::get().isLargeScreen;
  const auto direction = ui::Directionality::of(context);
  ui::BuildContext* c = &context;
  const std::string id = args.placement;
  const bool tracker = id == "tracker", qibla = id == "qibla";

  const double height = mtnBannerSize(tracker ? 100 : 150);
  const double radius = mtnBannerSize(tracker ? 16 : 15);
  const double moonTop = mtnBannerSize(tracker ? -20 : -9), moonEnd = mtnBannerSize(tracker ? -9 : -4);
  const ui::EdgeInsetsDirectional margins =
      tracker ? ui::EdgeInsetsDirectional::only(mtnBannerSize(24), mtnBannerSize(12), mtnBannerSize(6), 0)
      : qibla ? ui::EdgeInsetsDirectional::only(mtnBannerSize(14), mtnBannerSize(5), mtnBannerSize(6), mtnBannerSize(5))
              : ui::EdgeInsetsDirectional::only(mtnBannerSize(14), mtnBannerSize(12), mtnBannerSize(6), 0);

  ui::TextStyle headingStyle = poppinsStyle(Dimensions::fontSize20(), ui::FontWeight::w600, ui::Colors::white);
  ui::WidgetPtr heading = ui::Padding(
      {.padding = ui::EdgeInsetsDirectional::only(0, 0, args.showCloseButton ? mtnBannerSize(30) : 0, 0),
       .child = qibla ? underlinedEmphasisText(l10n.campaignCatchLaylatulQadr(), headingStyle)
                      : ui::WidgetPtr(ui::Text(l10n.neverMissLaylayulQadr(), {.style = headingStyle}))});
  ui::WidgetPtr logo = ImageAssetWidget({.assetName = "mtn_midnight_nobackground.png", .height = mtnBannerSize(9)});

  auto donateBox = [&](bool wide) {
    const std::string label = wide ? l10n.campaignAutomateDonations() : l10n.automateYourDonationsButton();
    return ui::Container(
        {.alignment = ui::Alignment::center(),
         .padding = ui::EdgeInsets::symmetric(8, 0),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                         .borderRadius = ui::BorderRadius::circular(mtnBannerSize(5))},
         .height = mtnBannerSize(32),
         .constraints = wide ? std::optional<ui::BoxConstraints>(
                                   ui::BoxConstraints{mtnBannerSize(200), ui::kInfinity, mtnBannerSize(32), ui::kInfinity})
                             : std::nullopt,
         .child = ui::Text(
             label, {.style = poppinsStyle(wide ? Dimensions::fontSize13() : mtnBannerSize(12),
                                           wide ? ui::FontWeight::w600 : ui::FontWeight::w500, kMtnNavy),
                     .maxLines = 1})});
  };
  auto shareButton = [&] {
    auto share = [c] {
      const auto& l = *AppLocalizations::of(*c);
      runtime::unawaited(
          AnalyticsService::instance().trackShareTapped("campaign", "mtn_banner_laylatul_qadr"),
          "share event");
      const ui::Rect origin = shareOrigin(*c);
      runtime::unawaited(platform::ShareSheet::instance().share({.text = l.mtnShareModalMessage2024(),
                                                                 .subject = l.mtnShareSubject(),
                                                                 .x = origin.left,
                                                                 .y = origin.top,
                                                                 .width = origin.width(),
                                                                 .height = origin.height()}),
                         "share sheet");
    };
    return labelledTapTarget(
        l10n.campaignShare(), share,
        ui::Container(
            {.alignment = ui::Alignment::center(),
             .padding = ui::EdgeInsets::symmetric(mtnBannerSize(14), 0),
             .decoration = ui::BoxDecoration{.border = ui::Border::all(ZandrelColor::coral, 1.5),
                                             .borderRadius = ui::BorderRadius::circular(mtnBannerSize(5))},
             .height = mtnBannerSize(32),
             .child = ui::Text(l10n.campaignShare(),
                               {.style = poppinsStyle(Dimensions::fontSize13(), ui::FontWeight::w600,
                                                      ZandrelColor::coral)})}));
  };

  ui::WidgetList column{heading};
  if (!tracker) {
    column.push_back(ui::Text(
        l10n.campaignSpreadDonations(),
        {.style = poppinsStyle(Dimensions::fontSize14(), ui::FontWeight::w500, ui::Colors::white.withOpacity(0.45))}));
  }
  if (tracker) {
    column.push_back(ui::Row({.children = {donateBox(false), ui::SizedBox({.width = mtnBannerSize(20)}), logo},
                              .mainAxisSize = ui::MainAxisSize::min}));
    column.push_back(ui::SizedBox({.height = mtnBannerSize(5)}));
  } else if (qibla) {
    column.push_back(ui::Row({.children = {logo, ui::SizedBox({.width = mtnBannerSize(5)}), shareButton()},
                              .mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly}));
  } else {
    // As wide as its label (at least 200), so the partner logo in the bottom end corner stays clear.
    column.push_back(ui::IntrinsicWidth(donateBox(true)));
  }
  ui::WidgetPtr content = ui::Padding(
      {.padding = margins,
       .child =
           ui::LayoutBuilder([column](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
             return ui::FittedBox(
                 {.fit = ui::BoxFit::scaleDown,
                  .alignment = ui::AlignmentDirectional::topStart(),
                  .child = ui::SizedBox(
                      {.width = box.maxWidth,
                       .height = box.maxHeight,
                       .child = ui::Column({.children = column,
                                            .mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly,
                                            .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
           })});

  ui::WidgetList layers{
      ui::Positioned::fill(ui::ColoredBox({.color = kMtnNavy})),
      ui::Positioned::directional(
          {.textDirection = direction,
           .top = moonTop,
           .end = moonEnd,
           .child = ui::ExcludeSemantics({.child = SVGImage({.assetName = "Moon.svg", .height = mtnBannerSize(60)})})}),
      ui::Positioned::fill(content)};
  if (!tracker && !qibla) {
    layers.push_back(ui::Positioned::directional(
        {.textDirection = direction, .end = mtnBannerSize(10), .bottom = mtnBannerSize(10), .child = logo}));
  }
  if (args.showCloseButton) {
    layers.push_back(ui::Positioned::directional({.textDirection = direction,
                                                  .top = 0,
                                                  .end = 0,
                                                  .child = closeButton(context, id, args.onClose, false)}));
  }
  ui::WidgetPtr card = ui::ClipRRect(
      {.borderRadius = ui::BorderRadius::circular(radius),
       .child = ui::SizedBox(
           {.width = ui::kInfinity, .height = height, .child = ui::Stack({.children = layers})})});
  return tappable(card, [c, id, large] { tapBanner(*c, id, large); });
}

}  // namespace tessarin
