// The second Laylatul Qadr popup: a donation typed in dollars and the reward it stands for over
// the last ten nights (the Gift Aid tick only in the United Kingdom).

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/intl.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/mtn/mtn_partner_page.h"
#include "tessarin/components/mtn/mtn_popups.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/mtn_url_helper.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/text_field.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/focus.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

std::optional<int64_t> laylatulQadrAmount(std::string_view text) {
  if (text.empty() || text == "0") return std::nullopt;
  int64_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const int d = ch - '0';
    if (n > (std::numeric_limits<int64_t>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  return n;
}

double laylatulQadrReward(int64_t amount, bool giftAid) {
  double reward = double(amount) / 10 * 29500;
  if (giftAid) reward *= 1.25;
  return reward;
}

std::string formatUsd(double wholeDollars) {
  // std::round rounds halves away from zero; the formatter then prints the whole number,
  // however large, without passing through an integer.
  auto format = platform::NumberFormat::decimal("en_US");
  format.setFractionDigits(0, 0);
  return "$" + format.format(std::round(wholeDollars));
}

namespace {

double calculatorSize(double v) { return Dimensions::dynamicSizeOf(v); }

constexpr ui::Color kCalculatorHalfWhite{0x80FFFFFF};

class CalculatorState : public ui::State<MtnLaylatulQadrPopupCalculator> {
 public:
  bool isEditing = false;
  bool isGiftAidEligible = false;
  std::optional<std::string> donationAmount;
  std::optional<double> potentialReward;

  void onChanged(const std::string& text) {
    setState([&] {
      donationAmount = text;
      auto amount = laylatulQadrAmount(text);
      if (text == "0" || text.empty()) donationAmount = "";
      if (amount) {
        potentialReward = laylatulQadrReward(*amount, isGiftAidEligible);
      } else {
        potentialReward.reset();
      }
      ZandrelLogger::debug("donationAmount: " + *donationAmount);
    });
  }

  void toggleGiftAid() {
    setState([&] {
      isGiftAidEligible = !isGiftAidEligible;
      if (donationAmount) {
        if (auto amount = laylatulQadrAmount(*donationAmount))
          potentialReward = laylatulQadrReward(*amount, isGiftAidEligible);
      }
    });
  }

  ui::WidgetPtr donateButton(ui::BuildContext& context, const AppLocalizations& l10n) {
    const bool large = Device::get().isLargeScreen;
    ui::BuildContext* c = &context;
    const std::string tag = "laylatulqadr_popup_calculator_" + std::to_string(MtnUrlHelper::campaignYear());
    return coralDonateButton(l10n.campaignAutomateDonations(), calculatorSize(51), Dimensions::fontSize20(),
                             ui::FontWeight::w500, [c, large, tag] {
                               runDonationCallToAction(*c, {MtnLaylatulQadrPopupMain::kCampaign},
                                                       MtnUrlHelper::getMtnUrl(tag), large, false);
                             });
  }

  ui::WidgetPtr tickBox(const std::string& label) {
    const bool on = isGiftAidEligible;
    return ui::Semantics(
        {.label = label,
         .checked = on,
         .onTap = [this] { toggleGiftAid(); },
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = [this] { toggleGiftAid(); },
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::Container(
                  {.alignment = ui::Alignment::center(),
                   .decoration =
                       ui::BoxDecoration{.border = ui::Border::all(
                                             on ? ZandrelColor::peach : ui::Color(0xFF9E9E9E), calculatorSize(2.5)),
                                         .shape = ui::BoxShape::circle},
                   .width = 23,
                   .height = 23,
                   .child = SVGImage({.assetName = "check_navbar.svg",
                                      .color = on ? ZandrelColor::peach : kCalculatorHalfWhite,
                                      .width = calculatorSize(8)})})})});
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto* prayers = ui::maybeWatch<PrayerTimeManager>(context);
    const std::optional<std::string> country = prayers ? prayers->countryName() : std::nullopt;
    ZandrelLogger::debug("country: " + country.value_or(""));
    const auto direction = ui::Directionality::of(context);
    const double safe = safeScreenHeight(context);

    const auto amount = donationAmount ? laylatulQadrAmount(*donationAmount) : std::nullopt;
    const ui::TextStyle fieldStyle{
        .color = ZandrelColor::peach, .fontSize = calculatorSize(16.5), .fontWeight = ui::FontWeight::w500};
    ui::TextStyle hintStyle = fieldStyle;
    hintStyle.color = kCalculatorHalfWhite;
    hintStyle.fontStyle = ui::FontStyle::italic;
    const bool hintShown = (!donationAmount || donationAmount->empty()) && !isEditing;

    // The box, its "$" and the example behind the digits are drawn here, so the example
    // lines up with what is typed.
    ui::WidgetPtr input = ui::Stack(
        {.children = {
             ui::Positioned::fill(ui::IgnorePointer(
                 {.child = ui::Align(
                      {.alignment = ui::AlignmentDirectional::centerStart(),
                       .child = ui::AnimatedOpacity(
                           {.opacity = hintShown ? 1.0 : 0.0,
                            .duration = core::Duration::milliseconds(200),
                            // A narrow field (a long label) shrinks the example rather than cutting it.
                            .child = ui::FittedBox(
                                {.fit = ui::BoxFit::scaleDown,
                                 .alignment = ui::AlignmentDirectional::centerStart(),
                                 .child = ui::Text(l10n.campaignDonationExample(),
                                                   {.style = hintStyle, .maxLines = 1})})})})})),
             // Named by the line it answers: the "$" and the example beside it are drawn apart.
             ui::Semantics({.label = l10n.campaignSuggestDonation(), .child =
             ui::TextField({.decoration = {.contentPadding = ui::EdgeInsets::symmetric(0, calculatorSize(12))},
                            .style = fieldStyle,
                            .keyboardType = ui::TextInputType::number,
                            .inputFormatters = {ui::FilteringTextInputFormatter::allow("[0-9]")},
                            .onChanged = [this](const std::string& t) { onChanged(t); },
                            .onEditingComplete = [this] { setState([this] { isEditing = false; }); },
                            .onTap = [this] { setState([this] { isEditing = true; }); }})})}});
    ui::WidgetPtr field = ui::Container(
        {.padding = ui::EdgeInsetsDirectional::only(calculatorSize(12), 0, calculatorSize(8), 0),
         .decoration = ui::BoxDecoration{.color = ui::Color(0x0DFFFFFF),
                                         .borderRadius = ui::BorderRadius::circular(10)},
         .child = ui::Row({.children = {ui::Text("$", {.style = fieldStyle}), ui::SizedBox({.width = calculatorSize(4)}),
                                        ui::Expanded({.child = input})}})});

    // The amount row starts below the moon, which overhangs the top end corner where the field
    // ends: a title on one line (Arabic) would bring the field up against it.
    const NightPanelArgs panel;
    const double clearOfMoon = panel.moonTop + calculatorSize(panel.moonHeight) + calculatorSize(8) - calculatorSize(43) - calculatorSize(20);
    ui::WidgetList column{
        ui::ConstrainedBox(
            {.constraints = ui::BoxConstraints{0, ui::kInfinity, std::max(0.0, clearOfMoon), ui::kInfinity},
             .child = ui::Padding(
                 {.padding = ui::EdgeInsetsDirectional::only(0, 0, 104, 0),
                  .child = underlinedEmphasisText(l10n.campaignMaximiseBlessings(),
                                                  poppinsStyle(calculatorSize(32), ui::FontWeight::w600, ui::Colors::white))})}),
        ui::SizedBox({.height = calculatorSize(20)}),
        ui::LayoutBuilder([label = l10n.campaignSuggestDonation(), field](
                              ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
          return ui::Row(
              {.children = {
                   ui::ConstrainedBox(
                       {.constraints =
                            ui::BoxConstraints{0, std::max(0.0, box.maxWidth - calculatorSize(115)), 0, ui::kInfinity},
                        .child = ui::Text(
                            label, {.style = poppinsStyle(calculatorSize(18), ui::FontWeight::w500, kCalculatorHalfWhite)})}),
                   ui::SizedBox({.width = calculatorSize(20)}),
                   ui::Expanded(
                       {.child = ui::Padding({.padding = ui::EdgeInsetsDirectional::only(0, 0, calculatorSize(30), 0),
                                              .child = field})})}});
        })};
    if (country && *country == "United Kingdom") {
      column.push_back(ui::SizedBox({.height = calculatorSize(15)}));
      column.push_back(ui::Row(
          {.children = {ui::Flexible({.child = ui::Text(l10n.campaignGiftAidEligible(),
                                                        {.style = poppinsStyle(calculatorSize(18), ui::FontWeight::w500,
                                                                               kCalculatorHalfWhite)})}),
                        ui::SizedBox({.width = calculatorSize(12)}), tickBox(l10n.campaignGiftAidEligible())}}));
    }
    column.push_back(ui::SizedBox({.height = calculatorSize(20)}));
    ui::WidgetPtr result;
    if (!amount) {
      result = ui::Text(
          l10n.campaignRewardPrompt(),
          {.style = poppinsStyle(calculatorSize(16.5), ui::FontWeight::w400, kCalculatorHalfWhite, ui::FontStyle::italic)});
    } else {
      ui::TextStyle sentence =
          poppinsStyle(calculatorSize(16.5), ui::FontWeight::w400, ZandrelColor::peach.withOpacity(0.5));
      ui::TextStyle strong = sentence;
      strong.color = ZandrelColor::peach;
      std::vector<ui::InlineSpanPtr> spans;
      for (auto& s : emphasisSpans(l10n.campaignRewardSentence(formatUsd(double(*amount)),
                                                               formatUsd(potentialReward.value_or(0))),
                                   strong, sentence))
        spans.push_back(s);
      result = ui::Text::rich(ui::textSpan("", sentence, std::move(spans)));
    }
    column.push_back(
        ui::Container({.padding = ui::EdgeInsets::only(18, 9, 5, 12),
                       .decoration = ui::BoxDecoration{.color = ui::Color(0x08FFFFFF),
                                                       .borderRadius = ui::BorderRadius::circular(10)},
                       .width = ui::kInfinity,
                       .child = result}));
    column.push_back(ui::SizedBox({.height = calculatorSize(25)}));
    column.push_back(donateButton(context, l10n));

    ui::WidgetPtr content =
        ui::Padding({.padding = ui::EdgeInsets::only(32, calculatorSize(43), 33, 0),
                     .child = ui::Column({.children = std::move(column),
                                          .mainAxisSize = ui::MainAxisSize::min,
                                          .crossAxisAlignment = ui::CrossAxisAlignment::start})});
    ui::BuildContext* c = &context;
    const double target = (isEditing ? 0.90 : 0.65) * safe;
    return ScreenshotScope(
        {.labels = {{"sheet", "mtn_laylatul_qadr_calculator"}},
         .child = ui::GestureDetector(
             {.onTap =
                  [this, c] {
                    ui::FocusScope::of(*c).unfocus();
                    setState([this] { isEditing = false; });
                  },
              .behavior = ui::HitTestBehavior::translucent,
              .child = sheetFittedPanel(ui::kInfinity, [target, direction, content](double fits) {
                return ui::TweenAnimationBuilder<double>(
                    {.tween = ui::Tween<double>(target, target),
                     .duration = core::Duration::milliseconds(300),
                     .builder = [direction, content, fits](ui::BuildContext&, const double& h,
                                                           const ui::WidgetPtr&) -> ui::WidgetPtr {
                       return mtnNightPanel(
                           {.height = std::min(h, fits), .direction = direction, .child = content});
                     }});
              })})});
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> MtnLaylatulQadrPopupCalculator::createState() const {
  return std::make_unique<CalculatorState>();
}

}  // namespace tessarin
