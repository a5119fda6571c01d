/*
 * Shows a see-through sheet over the current screen and reports back when it is first drawn.
 * showCampaignOverlaySheet opens the route and hands the callback to the widget, whose state calls
 * it during its first build. A tap on the layer pops the route, which ends the awaited call.
 */
#include "tessarin/components/campaign_overlay/campaign_overlay_sheet.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"

namespace tessarin {
namespace {

class CampaignOverlaySheetState : public ui::State<CampaignOverlaySheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Builds can repeat while the sheet is open, so the flag lets only the first one report. It is
    // set before the call, so a rebuild caused by the callback can't report twice.
    if (!built_) {
      built_ = true;
      // Calling an empty std::function throws, and the callback is empty by default.
      if (widget().args.onFirstBuild) widget().args.onFirstBuild();
    }
    const auto* l10n = AppLocalizations::of(context);
    ui::BuildContext* c = &context;
    // excludeSemantics hides the child's own semantics, so the outer node needs its own onTap
    // beside the detector's.
    return ui::SizedBox(
        {.width = ui::kInfinity,
         .height = ui::MediaQuery::sizeOf(context).height,
         .child = ui::Semantics(
             {.label = l10n ? l10n->campaignClose() : std::string(),
              .button = true,
              .onTap = [c] { ui::Navigator::maybePop(*c); },
              .identifier = "campaign_overlay",
              .excludeSemantics = true,
              .child = ui::GestureDetector(
                  {.onTap = [c] { ui::Navigator::maybePop(*c); },
                   .behavior = ui::HitTestBehavior::opaque,
                   .child = ui::BackdropBlur(
                       {.sigma = 5, .child = ui::ColoredBox({.color = ui::Color(0x4D000000)})})})})});
  }

 private:
  bool built_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> CampaignOverlaySheet::createState() const {
  return std::make_unique<CampaignOverlaySheetState>();
}

runtime::Future<void> showCampaignOverlaySheet(ui::BuildContext& context, bool dismissible,
                                               std::function<void()> onFirstBuild) {
  // With dismissible false, the barrier and drag are off, but the layer's own tap still asks to
  // close.
  co_await ui::showModalBottomSheet(
      context, {.builder = [onFirstBuild](ui::BuildContext&) -> ui::WidgetPtr {
                  return CampaignOverlaySheet({.onFirstBuild = onFirstBuild});
                },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .isDismissible = dismissible,
                .enableDrag = dismissible,
                .routeSettings = {.name = "campaign_overlay"}});
}

}  // namespace tessarin
