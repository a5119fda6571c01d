/*
 * Draws the campaign overlay over the main scaffold opened on the tracker tab. overlayView
 * prepares the hooks and the tab index first, and the shell frame's builder then hands both to the
 * scaffold, whose onStart callback opens the overlay sheet.
 */
#include "tessarin/previews/campaign_overlay/campaign_overlay_views.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/components/campaign_overlay/campaign_overlay_sheet.h"
#include "tessarin/previews/shell/main_scaffold_views.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "ui/raster/render_registry.h"

namespace tessarin {
namespace {

ui::WidgetPtr overlayView(const ShellViewOptions& o) {
  auto hooks = std::make_shared<MainScaffoldHooks>();
  // The hook gives a fixed answer, so the picture does not depend on the host's hardware.
  hooks->deviceHasCompass = [] { return runtime::Future<bool>::value(true); };
  auto tabs = TabHelper::tabs(true, o.ramadan);
  // The position is looked up because the tab list is built from the Ramadan option. std::find
  // gives the list's size when the tab is absent, so the tracker has to be in the list.
  int tracker = int(std::find(tabs.begin(), tabs.end(), ZandrelTab::trackerScreen) - tabs.begin());
  return shellFrame(o, [hooks, tracker](ui::BuildContext&) -> ui::WidgetPtr {
    return MainScaffold({.initialIndex = tracker,
                         .onStart = [](ui::BuildContext& c) {
                           runtime::unawaited(showCampaignOverlaySheet(c, false), "campaign overlay");
                         },
                         .hooks = hooks});
  });
}

}  // namespace

void registerCampaignOverlayViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView view;
  view.name = "campaign-overlay";
  view.description = "the campaign links' overlay: black at 30 % over the blurred tracker tab";
  view.optionsUsage = "      --rtl  --lang CODE\n";
  view.build = [] { return overlayView({}); };
  view.buildWithOptions = [](const std::vector<std::string>& args) { return overlayView(ShellViewOptions::parse(args)); };
  onPhone(view.defaults);
  view.defaults.advance = core::Duration::milliseconds(400);  // the sheet's rise
  registry.add(std::move(view));
}

}  // namespace tessarin
