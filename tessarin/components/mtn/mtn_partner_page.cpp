/*
 * Opens a partner's web page in the in-app browser and builds the styled pieces a partner popup is
 * put together from. A donation tap records the campaigns, queues the page for after the frame and
 * closes the sheet, carrying only copied values past the sheet's life. For layout,
 * sheetFittedPanel settles a height and passes it to a callback, which can build mtnNightPanel at
 * that height with the popup's own content inside. The functions keep no state between calls.
 */
#include "tessarin/components/mtn/mtn_partner_page.h"

#include <algorithm>

#include "platform/in_app_browser.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/remote_modal_display_manager.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

// On a large screen the caller's barCollapsing is ignored and the bar always collapses; the flag
// counts only in the other branch.
void openPartnerPage(const std::string& url, bool largeScreen, bool barCollapsing) {
  // The bar tint repeats the value of kMtnNavy as a plain number, so a change to that colour has
  // to be made here too.
  platform::InAppBrowserOptions options{
      .readerMode = false, .barTintColor = 0xFF01112C, .dismissButtonStyle = 0};
  if (largeScreen) {
    options.barCollapsing = true;
    options.controlsStatusBar = true;
    options.fullScreen = true;
  } else {
    options.barCollapsing = barCollapsing;
    options.modalPresentationStyle = 7;
    options.transitionStyle = 0;
  }
  runtime::unawaited(platform::InAppBrowser::instance().open(url, options), "partner page");
}

void runDonationCallToAction(ui::BuildContext& context, const std::vector<std::string>& campaignKeys,
                             std::string url, bool largeScreen, bool barCollapsing) {
  for (const auto& key : campaignKeys) ModalDisplayManager::setDonationClicked(key);
  // The callback owns its copy of the address and holds no context, because the sheet has been
  // told to close by the time it runs.
  ui::Binding::instance().addPostFrameCallback(
      [url = std::move(url), largeScreen, barCollapsing](core::Duration) {
        openPartnerPage(url, largeScreen, barCollapsing);
      });
  // Comes last because `context` belongs to the sheet being closed and should not be used after
  // this. The queued page still opens later than this pop, as its callback waits for the end of a
  // frame.
  ui::Navigator::of(context).pop();
}

// The size is used as given. Callers that want it scaled to the device do so first, as the popup
// texts do; the donate button's 20 arrives unscaled.
ui::TextStyle poppinsStyle(double size, ui::FontWeight weight, ui::Color colour,
                           std::optional<ui::FontStyle> fontStyle) {
  return ui::TextStyle{.color = colour,
                       .fontSize = size,
                       .fontWeight = weight,
                       .fontStyle = fontStyle,
                       .fontFamily = "Poppins"};
}

ui::WidgetPtr underlinedEmphasisText(const std::string& text, const ui::TextStyle& style) {
  // The emphasis is a copy of the base style, so a new size or weight reaches both parts of the
  // title and the underline takes the text's own colour.
  ui::TextStyle emphasis = style;
  emphasis.decoration = ui::TextDecoration::underline;
  emphasis.decorationColor = style.color;
  std::vector<ui::InlineSpanPtr> spans;
  for (auto& s : emphasisSpans(text, emphasis, style)) spans.push_back(s);
  return ui::Text::rich(ui::textSpan("", style, std::move(spans)));
}

// Stack children paint in list order: navy, stars, logo, child, moon. The child therefore covers
// the logo where they meet, and the moon covers the child. The default moonEnd of -20 pushes the
// moon past the edge; the Stack lets it overflow and the outer ClipRRect cuts it. Image heights
// and the corner radius are scaled here, while the offsets are used as given.
ui::WidgetPtr mtnNightPanel(NightPanelArgs a) {
  const double r = Dimensions::dynamicSizeOf(a.cornerRadius);
  return ui::ClipRRect(
      {.borderRadius = ui::BorderRadius::only(ui::Radius::circular(r), ui::Radius::circular(r)),
       .child = ui::SizedBox(
           {.width = ui::kInfinity,
            .height = a.height,
            .child = ui::Stack(
                {.children =
                     {ui::Positioned::fill(ui::ColoredBox({.color = kMtnNavy})),
                      ui::Positioned::fill(ui::Image(
                          "assets/Stars.png", {.fit = ui::BoxFit::cover, .excludeFromSemantics = true})),
                      ui::Positioned::directional(
                          {.textDirection = a.direction,
                           .start = a.logoStart,
                           .top = a.logoTop,
                           .child = ImageAssetWidget({.assetName = "mtn_midnight_nobackground.png",
                                                      .height = Dimensions::dynamicSizeOf(a.logoHeight)})}),
                      ui::Positioned::fill(a.child),
                      ui::Positioned::directional(
                          {.textDirection = a.direction,
                           .top = a.moonTop,
                           .end = a.moonEnd,
                           .child = ui::ExcludeSemantics(
                               {.child = SVGImage({.assetName = "Moon.svg",
                                                   .height = Dimensions::dynamicSizeOf(a.moonHeight)})})})},
                 .clipBehavior = ui::Clip::none})})});
}

// The LayoutBuilder has to stay outside the scroll view: inside it the height is unbounded and the
// minimum would always be `wanted`. With 600 wanted in a sheet 475 high, the panel is built at
// 475.
ui::WidgetPtr sheetFittedPanel(double wanted, std::function<ui::WidgetPtr(double height)> panel) {
  return ui::LayoutBuilder(
      [wanted, panel = std::move(panel)](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
        return ui::SingleChildScrollView({.child = panel(std::min(wanted, box.maxHeight))});
      });
}

// The bar asks for infinite width, so it needs a parent that bounds the width. Height and font
// size are not scaled here, and the label stays on one line.
ui::WidgetPtr coralDonateButton(const std::string& label, double height, double fontSize,
                                ui::FontWeight weight, std::function<void()> onTap) {
  return labelledTapTarget(
      label, onTap,
      ui::Container({.alignment = ui::Alignment::center(),
                     .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                     .borderRadius = ui::BorderRadius::circular(10)},
                     .width = ui::kInfinity,
                     .height = height,
                     .child = ui::Text(label, {.style = poppinsStyle(fontSize, weight, kMtnNavy),
                                               .textAlign = ui::TextAlign::center,
                                               .maxLines = 1})}));
}

// A screen 844 high with insets of 47 and 34 gives 763, of which the Laylatul Qadr popup asks for
// three quarters, 572.25.
double safeScreenHeight(ui::BuildContext& context) {
  const auto& mq = ui::MediaQuery::of(context);
  return mq.size.height - mq.padding.top - mq.padding.bottom;
}

}  // namespace tessarin
