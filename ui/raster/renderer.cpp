#include "ui/raster/renderer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/errors.h"
#include "runtime/loop.h"
#include "ui/foundation/error_sink.h"
#include "ui/raster/cairo_canvas.h"
#include "ui/raster/raster_internal.h"
#include "ui/raster/text_engine.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/image_precache.h"
#include "ui/widgets/text.h"

namespace ui::raster {

void installRasterBackend() {
  static std::once_flag once;
  std::call_once(once, [] {
    setTextLayoutEngine(std::make_shared<PangoTextEngine>());
    setAssetSizeResolver([](const std::string& key) -> std::optional<Size> {
      const DecodedImage* img = decodedImage(key);
      if (!img) return std::nullopt;
      return img->size;
    });
    setImagePrecacher([](const std::string& key, bool vector) { return precacheDecodedImage(key, vector); });
  });
}

RasterImage paintRenderView(RenderView& view, double dpr, Color background) {
  if (!(dpr > 0) || !std::isfinite(dpr)) throw core::ArgumentError("device pixel ratio must be positive");
  Size s = view.size();
  int w = int(std::ceil(s.width * dpr - 1e-6)), h = int(std::ceil(s.height * dpr - 1e-6));
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) throw core::ArgumentError("picture size out of range: " + s.toString());
  // Not cleared here: the background fills it, or the canvas clears what its first drawing
  // (mostly a screen's opaque backdrop) leaves, which saves most of a pass over 12 MB at 3x.
  RasterImage img(w, h, RasterImage::Undefined{});
  if (background.alpha() > 0) {
    uint32_t a = uint32_t(background.alpha());
    auto pm = [a](int c) { return uint32_t((c * int(a) + 127) / 255); };
    uint32_t px = (a << 24) | (pm(background.red()) << 16) | (pm(background.green()) << 8) | pm(background.blue());
    std::fill(img.pixels.begin(), img.pixels.end(), px);
  }
  {
    CairoCanvas canvas(img, dpr, background.alpha() == 0);
    PaintingContext context(canvas);
    context.paintChild(view, {});
    canvas.flush();
  }
  return img;
}

RasterImage renderToImage(WidgetPtr root, const RenderOptions& options) {
  installRasterBackend();
  core::DateTime start = options.at.value_or(core::DateTime::now());
  std::vector<std::string> errors;
  auto collect = [&errors](std::exception_ptr e, const std::string& context) {
    errors.push_back(context + ": " + describeError(e));
  };
  runtime::TestLoop loop(start);
  loop.setErrorHandler(collect);
  RasterImage picture;
  {
    BindingOptions bo;
    bo.automaticFrames = false;
    bo.view = options.view;
    if (bo.view.locales.empty()) bo.view.locales.push_back(Locale("en", "US"));
    Binding binding(bo);
    binding.setErrorHandler(collect);
    binding.handleAppLifecycleStateChanged(AppLifecycleState::resumed);
    binding.attachRootWidget(std::move(root));
    auto frame = [&] {
      binding.handleBeginFrame(loop.elapsed());
      loop.runUntilIdle();
      binding.handleDrawFrame();
      loop.runUntilIdle();
    };
    frame();
    const core::Duration step = core::Duration::milliseconds(16);
    for (core::Duration left = options.advance; left > core::Duration::zero();) {
      core::Duration d = left < step ? left : step;
      loop.advance(d);
      frame();
      left = left - d;
    }
    if (errors.empty() && binding.renderView()) {
      if (options.inspect) options.inspect(*binding.renderView());
      picture = paintRenderView(*binding.renderView(), options.view.devicePixelRatio, options.background);
      if (options.painted) options.painted();
    }
    binding.detachRootWidget();
    loop.runUntilIdle();
  }
  loop.runUntilIdle();
  if (!errors.empty()) {
    std::string all;
    for (const auto& e : errors) all += "\n  " + e;
    throw core::StateError("the view could not be drawn:" + all);
  }
  return picture;
}

std::string renderToPng(WidgetPtr view, const RenderOptions& options) {
  return renderToImage(std::move(view), options).encodePng();
}

std::string renderToPng(WidgetPtr view, Size size, double devicePixelRatio) {
  RenderOptions o;
  o.view.size = size;
  o.view.devicePixelRatio = devicePixelRatio;
  return renderToPng(std::move(view), o);
}

}  // namespace ui::raster
