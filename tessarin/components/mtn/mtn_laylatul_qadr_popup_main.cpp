// The first Laylatul Qadr popup: the title, the verse and the partner site's three steps over
// the night panel, the donation button below.

#include "tessarin/components/mtn/mtn_partner_page.h"
#include "tessarin/components/mtn/mtn_popups.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/mtn_url_helper.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double rp(double v) { return Dimensions::dynamicSizeOf(v); }

constexpr ui::Color kWhite{0xFFFFFFFF};
// The top byte is alpha: 0x80 is 128 of 255, so this is white at about half strength, and text in
// kWhite stands out against it.
constexpr ui::Color kHalfWhite{0x80FFFFFF};
constexpr ui::Color kStepNavy{0xFF0F2A5A};

// One numbered row: a circle of 30 and a gap of 12, both scaled, then a column that takes the
// width left over, so long text wraps beside the number and not under it.
ui::WidgetPtr step(const std::string& number, const std::string& text, ui::WidgetPtr extra = nullptr) {
  ui::WidgetList column{ui::Text(text, {.style = poppinsStyle(rp(18), ui::FontWeight::w500, kHalfWhite)})};
  // Without an extra widget neither the gap nor a null child enters the column. Of the three steps
  // built below, only the first passes one, the row of logos.
  if (extra) {
    column.push_back(ui::SizedBox({.height = rp(8)}));
    column.push_back(extra);
  }
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, rp(14)),
       .child = ui::Row(
           {.children =
                {ui::Container(
                     {.alignment = ui::Alignment::center(),
                      .decoration = ui::BoxDecoration{.color = kStepNavy, .shape = ui::BoxShape::circle},
                      .width = rp(30),
                      .height = rp(30),
                      .child =
                          ui::Text(number, {.style = poppinsStyle(rp(15), ui::FontWeight::w600, kWhite)})}),
                 ui::SizedBox({.width = rp(12)}),
                 ui::Expanded({.child = ui::Column({.children = column,
                                                    .mainAxisSize = ui::MainAxisSize::min,
                                                    .crossAxisAlignment = ui::CrossAxisAlignment::start})})},
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

}  // namespace

// Assembles the popup from the inside out: `upper` holds everything above the button, `content`
// fits `upper` and the button into the height available, and the night panel wraps `content`.
ui::WidgetPtr MtnLaylatulQadrPopupMain::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const bool large = Device::get().isLargeScreen;
  const auto direction = ui::Directionality::of(context);
  // The tap callback keeps this pointer, not a copy of the context, and pops the sheet through it,
  // so it must run only while the popup is mounted.
  ui::BuildContext* c = &context;
  const std::string year = std::to_string(MtnUrlHelper::campaignYear());
  // The year is fixed when the popup is built, but the address is looked up on the tap. If
  // campaignYear() gives 2025, the key is "laylatulqadr_popup_main_2025". The final false is the
  // collapsing-bar choice, which openPartnerPage ignores on a large screen.
  auto onDonate = [c, large, year] {
    runDonationCallToAction(*c, {kCampaign}, MtnUrlHelper::getMtnUrl("laylatulqadr_popup_main_" + year),
                            large, false);
  };

  ui::TextStyle quote = poppinsStyle(rp(18.5), ui::FontWeight::w500, kHalfWhite, ui::FontStyle::italic);
  // Copied before the colour changes, so emphasised words keep the italic, size and weight of the
  // quote and differ only in being full white.
  ui::TextStyle quoteEmphasis = quote;
  quoteEmphasis.color = kWhite;
  std::vector<ui::InlineSpanPtr> quoteSpans;
  for (auto& s : emphasisSpans(l10n.campaignNightQuote(), quoteEmphasis, quote)) quoteSpans.push_back(s);

  // A Wrap starts a new line when the next logo does not fit. The images are hidden from screen
  // readers, so only the closing text is read out.
  ui::WidgetPtr logos =
      ui::Wrap({.children = {ui::Image("assets/Islamic_relief.png", {.width = rp(55), .height = rp(33), .excludeFromSemantics = true}),
                             ui::Image("assets/Orphans.png", {.width = rp(120), .height = rp(24), .excludeFromSemantics = true}),
                             ui::Image("assets/Read.png", {.height = rp(40), .excludeFromSemantics = true}),
                             ui::Text(l10n.campaignAndMore(),
                                      {.style = poppinsStyle(rp(12), ui::FontWeight::w500, kHalfWhite)})},
                .spacing = rp(20),
                .runSpacing = rp(6),
                .crossAxisAlignment = ui::WrapCrossAlignment::center});

  // The column takes only the height its children need, which lets the FittedBox below compare
  // that height with its limit. The end padding of 104 holds the title back from the corner where
  // the panel paints the moon over its child.
  ui::WidgetPtr upper = ui::Column(
      {.children = {ui::Padding({.padding = ui::EdgeInsetsDirectional::only(0, 0, 104, 0),
                                 .child = underlinedEmphasisText(
                                     l10n.campaignNeverMissEmphasis(),
                                     poppinsStyle(rp(32), ui::FontWeight::w600, kWhite))}),
                    ui::SizedBox({.height = rp(15)}),
                    ui::Text::rich(ui::textSpan("", quote, std::move(quoteSpans))),
                    ui::SizedBox({.height = rp(28)}), step("1", l10n.campaignSelectCharities(), logos),
                    step("2", l10n.campaignChooseAmount()), step("3", l10n.campaignAutomateLastTenDays())},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::start});

  ui::WidgetPtr content =
      ui::Padding(
          // The sheet reaches the screen's foot: the button stays above the home indicator.
          {.padding = ui::EdgeInsetsDirectional::only(31, 43, 20, ui::MediaQuery::paddingOf(context).bottom),
           .child = ui::LayoutBuilder([upper, onDonate, label = l10n.campaignAutomateDonations()](
                                          ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
             // Keeps 63 for the button, which is 51 high, so 12 remain around it. A box 400 high
             // gives the upper part at most 337; a box under 63 gives 0, because a negative limit
             // would not be a valid constraint.
             const double upperMax = std::max(0.0, box.maxHeight - 63);
             // FittedBox lays its child out without a width limit, so both children get the box's
             // width back through a SizedBox; without it the text would not wrap and the button's
             // infinite width could not be resolved. An upper part 420 high under a limit of 337
             // is drawn at about 0.8 scale.
             return ui::Column(
                 {.children = {ui::ConstrainedBox(
                                   {.constraints = ui::BoxConstraints{0, box.maxWidth, 0, upperMax},
                                    .child = ui::FittedBox(
                                        {.fit = ui::BoxFit::scaleDown,
                                         .alignment = ui::AlignmentDirectional::topStart(),
                                         .child = ui::SizedBox({.width = box.maxWidth, .child = upper})})}),
                               ui::Expanded({.child = ui::Center(
                                                 {.child = ui::FittedBox(
                                                      {.fit = ui::BoxFit::scaleDown,
                                                       .child = ui::SizedBox({.width = box.maxWidth,
                                                                              .child = coralDonateButton(
                                                                                  label, 51, 20,
                                                                                  ui::FontWeight::w500,
                                                                                  onDonate)})})})})},
                  .crossAxisAlignment = ui::CrossAxisAlignment::start});
           })});

  // The height handed to the callback is already capped to the sheet. Giving it to the panel as a
  // fixed height is what makes box.maxHeight finite in the LayoutBuilder above, since the panel
  // sits in a scroll view.
  return ScreenshotScope(
      {.labels = {{"sheet", "mtn_laylatul_qadr"}},
       .child = sheetFittedPanel(0.75 * safeScreenHeight(context), [direction, content](double height) {
         return mtnNightPanel({.height = height, .direction = direction, .child = content});
       })});
}

}  // namespace tessarin
