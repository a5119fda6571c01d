#include "tessarin/previews/log_viewer/log_viewer_views.h"

#include <functional>

#include "platform/log.h"
#include "tessarin/components/log_viewer/log_viewer_modal.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

// Writes the sample entries when the view starts, on the phone's clock (the picture's moment),
// before the sheet below it imports them; a drawing alone or among others shows the same.
class SampleEntries : public ui::StatefulWidget {
 public:
  SampleEntries(std::function<void()> write, ui::WidgetPtr child) : write(std::move(write)), child(std::move(child)) {}
  std::function<void()> write;
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class SampleEntriesState : public ui::State<SampleEntries> {
 public:
  void initState() override {
    if (widget().write) widget().write();
  }
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }
};

std::unique_ptr<ui::StateBase> SampleEntries::createState() const { return std::make_unique<SampleEntriesState>(); }

// The sheet over a dimmed page, as the developer menu opens it.
ui::WidgetPtr viewerPreview(std::function<void()> entries = nullptr) {
  return previewApp(SampleEntries(
      std::move(entries),
      ui::ColoredBox({.color = ZandrelColor::navy,
                      .child = ui::ColoredBox({.color = ui::Color(0x8A000000), .child = LogViewerModal()})})));
}

ui::raster::RenderOptions previewOptions() {
  ui::raster::RenderOptions o;
  onPhone(o);
  o.advance = core::Duration::milliseconds(400);  // the sheet's first import and scroll
  return o;
}

void previewStore() {
  usePreviewStore();
}

}  // namespace

void registerLogViewerViews(ui::raster::RenderRegistry& registry) {
  registry.add({.name = "log-viewer",
                .description = "the developer tools' log viewer with entries of each level (393 x 852 at 3x)",
                .build = [] {
                  previewStore();
                  ZandrelLogger::setConsole([](std::string_view) {});
                  return viewerPreview([] {
                    // The samples are the sheet's, not the drawing's: its error entry reaches no
                    // diagnostic log.
                    const auto sink =
                        platform::setLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
                    // Only the samples: what the host logged while it set the phone up is gone.
                    ZandrelLogger::clearLogs();
                    ZandrelLogger::debug("Prayer times recalculated for the new day");
                    ZandrelLogger::info("Widget timeline reloaded (3 widgets)");
                    ZandrelLogger::notification("Scheduled 35 prayer notifications");
                    ZandrelLogger::location("Automatic location refreshed: London");
                    ZandrelLogger::warning("Remote config fetch throttled; using cached values", "\U0001F4CA [ANALYTICS]");
                    ZandrelLogger::error("Failed to submit debug event \"support_report\": headTimeout", "[SUPPORT]",
                                         std::string("runtime::TimeoutError"));
                    platform::setLogSink(sink);
                  });
                },
                .defaults = previewOptions()});
  registry.add({.name = "log-viewer.empty",
                .description = "the log viewer in production with logging disabled and nothing imported",
                .build = [] {
                  previewStore();
                  EnvironmentManager::instance().overrideEnvironment(Environment::production);
                  return viewerPreview([] { ZandrelLogger::clearLogs(); });
                },
                .defaults = previewOptions()});
}

}  // namespace tessarin
