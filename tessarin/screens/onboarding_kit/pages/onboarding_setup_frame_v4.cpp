/*
 * Builds the small widgets and text styles that pages are put together from. Design sizes are
 * scaled with d() or taken from Dimensions before they reach poppinsStyle or setupCard, which
 * expect a scaled size and height. The widgets keep no state: what they show follows from their
 * arguments, so a new selection or a changed busy flag needs a rebuild. hookSequence differs in
 * that it redraws by itself, following the animation it is given.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"

#include <algorithm>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/auto_pilot_pill_widget.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_kit/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_option_card_v9.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/text.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "tessarin/widgets/session_replay_mask.h"
#include "tessarin/widgets/settings_item_widget.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin::onboarding_v4 {

namespace {

const ui::Color kDim = ui::Colors::white.withOpacity(0.7);


}  // namespace

double d(double design) { return Dimensions::dynamicSizeOf(design); }

// Does no scaling, so a bare design number would come out at the wrong size, and scaling here
// would apply it twice for the callers below. An absent height or letter spacing stays unset in
// the style.
ui::TextStyle poppinsStyle(double size, ui::FontWeight weight, ui::Color color, std::optional<double> height,
                           std::optional<double> letterSpacing) {
  return ui::TextStyle{.color = color,
                       .fontSize = size,
                       .fontWeight = weight,
                       .letterSpacing = letterSpacing,
                       .height = height,
                       .fontFamily = kFont};
}

ui::TextStyle pageTitleStyle(double height) {
  return poppinsStyle(Dimensions::fontSize26(), ui::FontWeight::w600, ui::Colors::white, height);
}

ui::TextStyle pageBodyStyle() { return poppinsStyle(d(17.6), ui::FontWeight::w500, ui::Colors::white.withOpacity(0.72), 1.45); }

double horizontalPadding() { return d(24); }

ui::WidgetPtr setupPageScaffold(ui::WidgetList children) {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(horizontalPadding(), 0),
                      .child = ui::Column({.children = std::move(children),
                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

ui::WidgetPtr SetupHeaderV4::build(ui::BuildContext&) const {
  ui::WidgetList column;
  if (leading) {
    column.push_back(leading);
    column.push_back(ui::SizedBox({.height = d(16)}));
  }
  column.push_back(ui::Text(
      title, {.style = poppinsStyle(Dimensions::fontSize26(), ui::FontWeight::w600, ui::Colors::white, 1.2),
              .textAlign = ui::TextAlign::start}));
  column.push_back(ui::SizedBox({.height = d(16)}));
  column.push_back(ui::Text(
      subtitle, {.style = poppinsStyle(d(17.6), ui::FontWeight::w500, ui::Colors::white.withOpacity(0.72), 1.45),
                 .textAlign = ui::TextAlign::start}));
  // The column is only as high as its content, so free height on the page goes to the page's
  // spacers and not to the header.
  return ui::Padding({.padding = ui::EdgeInsets::only(0, d(1.5), 0, 0),
                      .child = ui::Column({.children = std::move(column),
                                           .mainAxisSize = ui::MainAxisSize::min,
                                           .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// The height includes the padding: a card of d(74) leaves 74 - 2 * 12 = 50 design units for its
// child, and the box does not grow with its content.
ui::WidgetPtr setupCard(ui::WidgetPtr child, double height) {
  return ui::Container(
      {.padding = ui::EdgeInsets::symmetric(d(20), d(12)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(d(10))},
       .height = height,
       .child = std::move(child)});
}

ui::WidgetPtr TappableSetupCardV4::build(ui::BuildContext&) const {
  const double vertical = d(args.verticalPadding.value_or(18));
  // The infinite width makes the box fill its parent, which must therefore have a bounded width.
  // The border's 2 is not scaled, unlike the padding and the radius.
  ui::WidgetPtr box = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(d(18), vertical),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                       .border = ui::Border::all(args.isSelected ? ZandrelColor::peach : ZandrelColor::navy, 2),
                                       .borderRadius = ui::BorderRadius::circular(d(10))},
       .width = std::numeric_limits<double>::infinity(),
       .child = args.child});
  // The tap is given twice: the detector handles touches and the Semantics node serves assistive
  // technology. Excluding the detector from semantics avoids a second tap action, and merging
  // joins the child's texts to the button.
  return ui::MergeSemantics(
      ui::Semantics({.button = true,
                     .selected = args.isSelected,
                     .onTap = args.onTap,
                     .child = ui::GestureDetector({.onTap = args.onTap,
                                                   .behavior = ui::HitTestBehavior::opaque,
                                                   .excludeFromSemantics = true,
                                                   .child = box})}));
}

ui::WidgetPtr LocationStatusCardV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetList eyebrow{ui::Text(l10n.onboardingLocationEyebrow(),
                                  {.style = poppinsStyle(Dimensions::fontSize10(), ui::FontWeight::w500, kDim)})};
  if (hasLocation) {
    eyebrow.push_back(ui::SizedBox({.width = d(6)}));
    eyebrow.push_back(SVGImage(
        {.assetName = "auto_location_on.svg", .color = ui::Colors::white.withOpacity(0.54), .height = d(8)}));
  }
  // Only this line is masked, since `text` may name the user's location while the eyebrow is a
  // fixed label. It must stay on one line because the card's height is fixed.
  ui::WidgetPtr line =
      SessionReplayMask(ui::Text(text, {.style = poppinsStyle(Dimensions::fontSize15(), ui::FontWeight::w500,
                                                         hasLocation ? ui::Colors::white : kDim),
                                        .softWrap = false,
                                        .overflow = ui::TextOverflow::ellipsis,
                                        .maxLines = 1}));
  return ui::MergeSemantics(ui::Semantics(
      {.liveRegion = true,
       .child = setupCard(ui::Column({.children = {ui::Row({.children = std::move(eyebrow)}), line},
                                      .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
                                      .crossAxisAlignment = ui::CrossAxisAlignment::start}),
                          d(74))}));
}

ui::WidgetPtr PrivacyNoticeV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // Flexible lets the text wrap in the width left beside the icon; without it a long translation
  // would overflow the row.
  return ui::Row({.children = {ZandrelIconView(ZandrelIcon::verifiedUser, d(16), kDim),
                               ui::SizedBox({.width = d(8)}),
                               ui::Flexible({.child = ui::Text(l10n.onboardingLocationPrivacy(),
                                                               {.style = poppinsStyle(Dimensions::fontSize14(),
                                                                                 ui::FontWeight::w500, kDim),
                                                                .textAlign = ui::TextAlign::center,
                                                                // Wrapped, the lines stay beside the shield.
                                                                .textWidthBasis = ui::TextWidthBasis::longestLine})})},
                  .mainAxisAlignment = ui::MainAxisAlignment::center,
                  .mainAxisSize = ui::MainAxisSize::min});
}

ui::WidgetPtr optionIcon(const std::string& image, double size, ui::Color color) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // "icon:chat" passes and leaves "chat" after the five characters of the prefix are cut; a plain
  // asset path goes on to the checks below.
  if (image.rfind("icon:", 0) == 0) {
    const std::string name = image.substr(5);
    if (name == "reddit") return onboardingBrandMarkV9(OnboardingBrandV9::reddit, size, color);
    // "more" has no test of its own: it takes the last glyph, and so does any other name that is
    // not listed here.
    const uint32_t glyph = name == "video" ? 0x25B6 : name == "chat" ? 0x2709 : 0x22EF;
    return ui::Icon(settings_icons::glyph(glyph), {.size = size, .color = color});
  }
  if (image.empty()) {
    return ui::Container({.decoration = ui::BoxDecoration{.color = color, .shape = ui::BoxShape::circle},
                          .width = size,
                          .height = size});
  }
  return ui::Image::asset(image,
                          {.width = size, .height = size, .color = color, .excludeFromSemantics = true});
}

// Works only as a direct child of a Stack. With neither bottom nor height set, the fade keeps its
// own height.
ui::WidgetPtr listTopFade() {
  return ui::Positioned({.left = 0.0, .top = 0.0, .right = 0.0, .child = OnboardingListTopFade()});
}

ui::WidgetPtr onboardingButton(std::string text, std::function<void()> onPressed, bool isEnabled,
                               bool isLoading) {
  // The shared button counts taps while it spins; a page here asks once.
  return OnboardingButton({.onPressed = [onPressed = std::move(onPressed), isEnabled, isLoading] {
                             // Both flags are copied when the button is built, so a change takes
                             // effect only with a rebuild. An empty callback is skipped, since
                             // calling it would throw.
                             if (isEnabled && !isLoading && onPressed) onPressed();
                           },
                           .label = std::move(text),
                           .loading = isLoading,
                           .enabled = isEnabled});
}

ui::WidgetPtr autoPilotPill(const AppLocalizations&) { return AutoPilotPill(); }

ui::WidgetPtr meetingNowNotificationCard(const AppLocalizations&) {
  // The frame and the card must use the same layout, or the card would not match the box around
  // it.
  const auto& layout = mock_notification::CardLayout::card();
  return MockNotificationFrame(layout.frame(), {mock_notification::Card(MockNotification::meetingNow, layout)});
}

ui::WidgetPtr istijabahNotificationCard(const AppLocalizations&) {
  const auto& layout = mock_notification::CardLayout::card();
  return MockNotificationFrame(layout.frame(), {mock_notification::Card(MockNotification::istijabahDua, layout)});
}

std::string withoutDefaultMark(std::string city, bool trim) {
  // The 9 is the length of the mark. "Cairo - default" becomes "Cairo ", and trimming then gives
  // "Cairo". Each search starts again from the beginning, so a mark formed by closing a gap is
  // removed too, and the loop ends because every pass shortens the string.
  for (size_t at; (at = city.find("- default")) != std::string::npos;) city.erase(at, 9);
  if (!trim) return city;
  const auto b = city.find_first_not_of(" \t\n");
  // A string of blanks only has no first character to keep; without this return, substr would be
  // given npos and throw.
  if (b == std::string::npos) return {};
  return city.substr(b, city.find_last_not_of(" \t\n") - b + 1);
}

ui::WidgetPtr hookSequence(ui::AnimationPtr<double> hook, ui::WidgetPtr headline, ui::WidgetPtr hookLine) {
  return ui::AnimatedBuilder(
      {.listenable = ui::Listenable(hook),
       .builder = [hook, headline, hookLine](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         const double h = hook->value();
         // Maps the window from a to b onto 0 to 1. The clamp holds a step at its start before the
         // window and at its end after it; without it, h = 1 would hand the first curve 1 / 0.24,
         // about 4.17, outside a curve's range.
         const auto interval = [h](const ui::CurvePtr& curve, double a, double b) {
           return curve->transform(std::clamp((h - a) / (b - a), 0.0, 1.0));
         };
         const double i1 = interval(ui::Curves::easeOutCubic, 0, 0.24);
         // This window overlaps the next one, so the line is still leaving while the headline
         // arrives. At h = 0.82 the input is 0.10 / 0.20 = 0.5, which this symmetric curve leaves
         // at 0.5: the line is at half opacity and has risen by d(5).
         const double i2 = interval(ui::Curves::easeInOutCubic, 0.72, 0.92);
         const double i3 = interval(ui::Curves::easeOutCubic, 0.78, 1.0);
         // Both children stay in the stack at every step, and opacity and translation change only
         // the painting, so the layout does not jump. The hook line lies on top, hence the
         // IgnorePointer that lets taps reach the headline.
         return ui::Stack(
             {.children = {ui::Opacity({.opacity = i3,
                                        .child = ui::Transform::translate({0, d(8) * (1 - i3)}, headline),
                                        .key = ui::Key("onboarding-hook-headline")}),
                           ui::IgnorePointer({.child = ui::Opacity(
                                                  {.opacity = std::clamp(i1 * (1 - i2), 0.0, 1.0),
                                                   .child = ui::Transform::translate({0, d(14) * (1 - i1) - d(10) * i2}, hookLine),
                                                   .key = ui::Key("onboarding-hook-line")})})},
              .alignment = ui::Alignment::center()});
       }});
}

ui::WidgetPtr hookLineText(const std::function<std::string(std::string_view)>& message, const std::string& emphasis,
                           double fontSize) {
  const auto style = poppinsStyle(d(fontSize), ui::FontWeight::w600, ui::Colors::white, 1.16);
  // A copy that differs only in colour, so the emphasis keeps the size, weight and line height of
  // the words around it.
  auto accent = style;
  accent.color = ZandrelColor::peach;
  // The message is called with a placeholder from messageSpans, not with the emphasis itself, so
  // each language decides where the coloured piece stands. One span is passed, and the message
  // reads just the first placeholder.
  auto spans = messageSpans([&](const std::vector<std::string>& a) { return message(a.at(0)); },
                            {ui::textSpan(emphasis, accent)});
  return ui::Text::rich(ui::textSpan("", style, std::move(spans)), {.textAlign = ui::TextAlign::center});
}

}  // namespace tessarin::onboarding_v4
