/*
 * Registers two pictures of app components with the render registry: the haptic tuning sheet over
 * a dimmed navy page, and the start-up splash. The sheet's state starts the haptic manager when it
 * is created, draws at once with what the manager then holds, and rebuilds when the start has
 * finished or failed.
 */
#include "tessarin/previews/components/component_views.h"

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/components/haptic_experiment_selector.h"
#include "tessarin/components/zandrel_startup_splash.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

// The tuning sheet over the dimmed tracker, its capabilities asked as the tracker asks them.
class HapticTuningPreview : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class HapticTuningPreviewState final : public ui::State<HapticTuningPreview> {
 public:
  // initState cannot await, so the load runs detached and the first build does not wait for it.
  void initState() override { runtime::unawaited(load(), "haptic tuning preview"); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::ColoredBox(
        {.color = ZandrelColor::navy,
         .child = ui::ColoredBox(
             {.color = ui::Color(0x8A000000),
              .child = ui::Align({.alignment = ui::Alignment::bottomCenter(), .child = hapticExperimentSelectorSheet()})})});
  }

 private:
  runtime::Future<void> load() {
    // Taken before the await, because the state may be destroyed while the coroutine is suspended.
    // The token is tested first afterwards, since mounted() reads the state itself.
    auto alive = lifetime();
    try {
      co_await HapticExperimentManager::instance().initialize();
    } catch (...) {
      // No preference store here: the defaults stay, the capabilities are in.
    }
    if (!alive.expired() && mounted()) setState();
  }
};

std::unique_ptr<ui::StateBase> HapticTuningPreview::createState() const {
  return std::make_unique<HapticTuningPreviewState>();
}

}  // namespace

void registerComponentViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView v;
  v.name = "haptic-tuning";
  v.description = "the tracker's \"Tracker Debug\" haptic tuning sheet (393 x 852 at 3x)";
  v.build = [] { return previewApp(HapticTuningPreview()); };
  onPhone(v.defaults);
  v.defaults.advance = core::Duration::milliseconds(100);
  registry.add(std::move(v));

  ui::raster::RenderableView splash;
  splash.name = "splash";
  splash.description = "the start-up splash: the star field and the wordmark (--advance MS moves the twinkle)";
  // The splash is drawn without previewApp and without onPhone, so it gets no app frame and keeps
  // the default view padding.
  splash.build = [] { return ZandrelStartupSplash(); };
  splash.defaults.advance = core::Duration::milliseconds(1200);
  registry.add(std::move(splash));
}

}  // namespace tessarin
