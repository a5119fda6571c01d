// The Ramadan pair of My Ten Nights popups: one layout, two titles (both carry the Gaza body).

#include "tessarin/components/mtn/mtn_partner_page.h"
#include "tessarin/components/mtn/mtn_popups.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/mtn_url_helper.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double gazaSize(double v) { return Dimensions::dynamicSizeOf(v); }

struct Variant {
  bool gaza;
};

ui::WidgetPtr ramadanPopup(ui::BuildContext& context, Variant v) {
  const auto& l10n = *AppLocalizations::of(context);
  const bool large = Device::get().isLargeScreen;
  const auto direction = ui::Directionality::of(context);
  ui::BuildContext* c = &context;
  const std::string tag = std::string(v.gaza ? "gaza_popup_" : "ramadan_done_right_popup_") +
                          std::to_string(MtnUrlHelper::campaignYear());
  const bool collapsing = !v.gaza;
  auto onDonate = [c, large, tag, collapsing] {
    runDonationCallToAction(*c, {MtnGazaPopUpBottomSheet::kCampaign}, MtnUrlHelper::getMtnUrl(tag), large,
                            collapsing);
  };
  ui::WidgetPtr lower =
      ui::Center({.child = ui::FittedBox(
                      {.fit = ui::BoxFit::scaleDown,
                       .child = ui::SizedBox(
                           {.width = ui::MediaQuery::sizeOf(context).width - gazaSize(44),
                            .child = ui::Column(
                                {.children = {coralDonateButton(l10n.campaignAutomateDonations(), gazaSize(50),
                                                                Dimensions::fontSize20(),
                                                                ui::FontWeight::w600, onDonate),
                                              ui::SizedBox({.height = gazaSize(20)}),
                                              ui::Text(l10n.campaignZakatPolicy(),
                                                       {.style = poppinsStyle(gazaSize(12), ui::FontWeight::w500,
                                                                              ZandrelColor::coral),
                                                        .textAlign = ui::TextAlign::center})},
                                 .mainAxisSize = ui::MainAxisSize::min})})})});
  // The title, body and heart keep their sizes; the lower area takes what the panel has left
  // and shrinks the button and the policy line on a short screen.
  ui::WidgetPtr heartAndLower = ui::Column(
      {.children = {ui::SizedBox({.height = gazaSize(180),
                                  .child = ui::Center({.child = ui::ExcludeSemantics(
                                                           {.child = ui::Image("assets/share_the_app_heart.png",
                                                                               {.height = gazaSize(180)})})})}),
                    ui::Expanded({.child = lower})}});
  // The sheet reaches the screen's foot: the policy line stays above the home indicator.
  const double foot = ui::MediaQuery::paddingOf(context).bottom;
  ui::WidgetPtr content = ui::Padding(
      {.padding = ui::EdgeInsetsDirectional::only(gazaSize(22), gazaSize(45), gazaSize(22), foot),
       .child = ui::Column(
           {.children = {underlinedEmphasisText(
                             v.gaza ? l10n.campaignGazaTitle() : l10n.campaignRamadanRight(),
                             poppinsStyle(Dimensions::fontSize30() + Dimensions::fontSize10() / 5,
                                          ui::FontWeight::w600, ui::Color(0xFFFFFFFF))),
                         ui::SizedBox({.height = gazaSize(10)}),
                         ui::Text(l10n.campaignGazaBody(),
                                  {.style = poppinsStyle(Dimensions::fontSize20(), ui::FontWeight::w500,
                                                         ui::Color(0x99FFFFFF))}),
                         ui::SizedBox({.height = gazaSize(30)}), ui::Expanded({.child = heartAndLower})},
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  return ScreenshotScope(
      {.labels = {{"sheet", v.gaza ? "mtn_gaza" : "mtn_ramadan_done_right"}},
       // Three quarters of the safe height in a scroll view: in a sheet of less (the campaign
       // sheet keeps the toolkit's 9/16) the button is scrolled to.
       .child = ui::SingleChildScrollView({.child = mtnNightPanel({.height = 0.75 * safeScreenHeight(context),
                                                                   .moonTop = gazaSize(-30),
                                                                   .moonEnd = gazaSize(-35),
                                                                   .logoStart = gazaSize(22),
                                                                   .logoTop = gazaSize(25),
                                                                   .direction = direction,
                                                                   .child = content})})});
}

}  // namespace

ui::WidgetPtr MtnGazaPopUpBottomSheet::build(ui::BuildContext& context) const {
  return ramadanPopup(context, {true});
}

ui::WidgetPtr MtnRamadanDoneRightPopUpBottomSheet::build(ui::BuildContext& context) const {
  return ramadanPopup(context, {false});
}

}  // namespace tessarin
