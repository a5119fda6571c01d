/*
 * Shows one web address in a web view below a close button. The state creates and owns the
 * controller, and build lends the view a raw pointer to it, so the state has to outlive that view.
 * The address is read once in initState, so a rebuild with another url does not load it.
 */
#include "tessarin/components/stripe_iframe.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/web_view.h"

namespace tessarin {

namespace {
double stripeUnit(double v) { return Dimensions::dynamicSizeOf(v); }
}  // namespace

std::unique_ptr<ui::StateBase> StripeWebViewPage::createState() const {
  return std::make_unique<StripeWebViewPageState>();
}

void StripeWebViewPageState::initState() {
  auto controller = std::make_unique<platform::WebViewController>();
  try {
    // An exception must not leave initState, since controller_ is assigned only at the end and
    // controller() dereferences it without a check. Catching it here means that a rejected address
    // still yields a controller.
    controller->loadRequest(widget().url);
  } catch (const std::exception&) {
    // Not a web address: the panel stays empty, as the view shows a failed load.
  }
  controller->setJavaScriptMode(platform::JavaScriptMode::unrestricted);
  controller_ = std::move(controller);
}

ui::WidgetPtr StripeWebViewPageState::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  // The pop is given twice because excludeSemantics hides the GestureDetector's own action from
  // screen readers; without the outer onTap they would find a button that does nothing. The opaque
  // hit test lets the whole 30-unit square take the tap, including the corners outside the circle.
  ui::WidgetPtr close = ui::Semantics(
      {.label = l10n.accessibilityCloseSupportForm(),
       .button = true,
       .onTap = [&context] { ui::Navigator::pop(context); },
       .container = true,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = [&context] { ui::Navigator::pop(context); },
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::Container({.alignment = ui::Alignment::center(),
                                    .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                    .shape = ui::BoxShape::circle},
                                    .width = stripeUnit(30),
                                    .height = stripeUnit(30),
                                    .child = SVGImage({.assetName = "close_icon.svg",
                                                       .color = ui::Color(0xFF455466),
                                                       .height = stripeUnit(25),
                                                       .width = stripeUnit(25)})})})});
  // Only the two top corners are rounded, and the clip cuts the content to them. Expanded gives
  // the web view the height left under the button and the 10-unit gap.
  ui::WidgetPtr panel = ui::Container(
      {.decoration = ui::BoxDecoration{.color = ui::Color(0xFF01112C),
                                       .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(stripeUnit(10)), ui::Radius::zero())},
       .clipBehavior = ui::Clip::antiAlias,
       .child = ui::Column(
           {.children = {ui::Align({.alignment = ui::Alignment::topRight(),  // the right also in right-to-left text
                                    .child = ui::Padding({.padding = ui::EdgeInsets::all(stripeUnit(8)), .child = close})}),
                         ui::SizedBox({.height = stripeUnit(10)}),
                         ui::Expanded({.child = ui::WebView({.controller = controller_.get(),
                                                             .claimsAllGestures = true,
                                                             .semanticsLabel = l10n.accessibilitySupportForm(),
                                                             .key = webViewKey_})})},
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  // The 60 units are added inside the safe area, so the panel starts that far below its top edge.
  return ui::SafeArea({.child = ui::Padding({.padding = ui::EdgeInsets::only(0, stripeUnit(60), 0, 0), .child = panel})});
}

}  // namespace tessarin
