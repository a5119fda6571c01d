/*
 * Registers one picture of the four-page tracker introduction, shown as a sheet at the bottom of a
 * dimmed navy frame. Options pass through the shell's parser, which hands --page to the callback
 * here, and the resulting page goes to the modal inside shellFrame.
 */
#include "tessarin/previews/tracker_info/tracker_info_views.h"

#include <string>
#include <vector>

#include "core/errors.h"
#include "tessarin/components/prayer_tracker_tutorial_v2/tracker_info_modal.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/shell/main_scaffold_views.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

ui::WidgetPtr trackerInfoView(std::vector<std::string> options) {
  int page = 1;
  ShellViewOptions shell = ShellViewOptions::parse(options, [&page](const std::string& a, const std::function<std::string()>& value) {
    if (a != "--page") return false;
    const std::string v = value();
    // The length is tested first, so an empty value never has its first character read. "0", "5"
    // and "12" all end in core::ArgumentError.
    if (v.size() != 1 || v[0] < '1' || v[0] > '4') throw core::ArgumentError("bad page '" + v + "' (1-4)");
    page = v[0] - '0';
    return true;
  });
  // Page is captured by value since the builder may run after this function returns. The option
  // counts from 1 and the modal from 0, so "--page 3" passes 2.
  return shellFrame(shell, [page](ui::BuildContext&) -> ui::WidgetPtr {
    return ui::ColoredBox({.color = ZandrelColor::navy,
                           .child = ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                    .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                                        .child = TrackerInfoModal(page - 1)})})});
  });
}

}  // namespace

void registerTrackerInfoRenderableViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView view;
  view.name = "tracker-info";
  view.description = "the earlier four-page tracker introduction, on one of its pages, its animation played";
  view.optionsUsage = "      --page N (1-4)  --rtl  --lang CODE\n";
  view.build = [] { return trackerInfoView({}); };
  view.buildWithOptions = [](const std::vector<std::string>& o) { return trackerInfoView(o); };
  view.defaults.at = core::DateTime::local(2026, 3, 3, 16);
  view.defaults.advance = core::Duration::milliseconds(4500);
  onPhone(view.defaults);
  registry.add(std::move(view));
}

}  // namespace tessarin
