#include "ui/raster/renderer.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "runtime/loop.h"
#include "ui/animation/ticker.h"
#include "ui/foundation/error_sink.h"
#include "ui/painting/warm_up.h"
#include "ui/raster/cairo_canvas.h"
#include "ui/raster/raster_internal.h"
#include "ui/raster/text_engine.h"
#include "ui/rendering/paint_record.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/image_precache.h"
#include "ui/widgets/text.h"

namespace ui::raster {

namespace {

// `bytes` of the heap brought in and left free in it: taken in pieces under glibc's least mmap
// threshold (128 KB), so that they come from the heap, its top when no free space holds them;
// their pages brought in at once (a page written by hand costs half again as much, a fault
// each); then all but the topmost given back. That one stays taken for good (kept below):
// glibc returns only the free space at the heap's top to the system, so the space below it stays
// in the heap, in memory, for the frame's own blocks (small and big alike: a block from the free
// space comes before a fresh mapping).
void reserveHeap(size_t bytes) {
  constexpr size_t kPiece = size_t(64) << 10, kPage = 4096;
  std::vector<unsigned char*> pieces;
  pieces.reserve(bytes / kPiece + 1);
  for (size_t at = 0; at < bytes; at += kPiece) {
    auto* p = static_cast<unsigned char*>(std::malloc(kPiece));
    if (!p) break;
    pieces.push_back(p);
  }
  if (pieces.empty()) return;
  const auto [low, high] = std::minmax_element(pieces.begin(), pieces.end());
  const uintptr_t from = reinterpret_cast<uintptr_t>(*low) / kPage * kPage;
  const uintptr_t to = reinterpret_cast<uintptr_t>(*high) + kPiece;
  // Between them lies only the heap's own memory: pages already in are passed over.
#ifdef MADV_POPULATE_WRITE
  const bool populated = ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
#else
  const bool populated = false;
#endif
  if (!populated) {
    for (unsigned char* p : pieces) {
      for (size_t i = 0; i < kPiece; i += kPage) static_cast<volatile unsigned char*>(p)[i] = 0;
    }
  }
  for (unsigned char* p : pieces) {
    if (p != *high) std::free(p);
  }
  // Held for the process's life from a plain pointer (no destructor runs on it at exit), where
  // the leak checker sees it still reachable; each piece kept holds the one kept before it.
  static void* kept = nullptr;
  *reinterpret_cast<void**>(*high) = kept;
  kept = *high;
}

// Makes the frame's picture memory ready, then draws each style's sample and each image once
// into a small picture that is thrown away: what stays is what drawing them again costs no
// more (the faces opened, the runs shaped, the glyphs rasterised at that size, the drawings
// parsed and their library loaded). Last, the heap the frame grows by.
void warmFrame(const FrameWarmUp& w) {
  const double dpr = w.devicePixelRatio > 0 && std::isfinite(w.devicePixelRatio) ? w.devicePixelRatio : 1;
  const double pw = std::ceil(w.pictureSize.width * dpr - 1e-6), ph = std::ceil(w.pictureSize.height * dpr - 1e-6);
  if (pw > 0 && ph > 0 && pw <= 16384 && ph <= 16384)
    preparePixelMemory(size_t(pw) * size_t(ph) * sizeof(uint32_t));
  {
    RasterImage scratch(256, 256);
    CairoCanvas canvas(scratch, dpr, false);
    auto draw = [&](const std::string& text, const TextStyle& style) {
      TextPainter painter(std::make_shared<TextSpan>(text, style));
      painter.layout(0, 4096);
      painter.paint(canvas, {});
    };
    for (const TextStyle& style : w.styles) {
      if (w.sample.empty()) break;
      draw(w.sample, style);
    }
    for (const auto& t : w.texts) draw(t.text, t.style);
    for (const std::string& key : w.images) {
      const DecodedImage* image = decodedImage(key);
      if (!image || image->size.isEmpty()) continue;
      canvas.drawImageRect(ImageRef{key, image->size}, std::nullopt,
                           Rect::fromLTWH(0, 0, image->size.width, image->size.height), Paint{});
    }
    for (const auto& [key, size] : w.imagesAt) {
      const DecodedImage* image = decodedImage(key);
      if (!image || image->size.isEmpty() || size.isEmpty()) continue;
      canvas.drawImageRect(ImageRef{key, image->size}, std::nullopt, Rect::fromLTWH(0, 0, size.width, size.height),
                           Paint{});
    }
    canvas.flush();
  }
  // What the warm-up takes itself would otherwise come out of it.
  if (w.heapBytes > 0) reserveHeap(std::min(w.heapBytes, size_t(64) << 20));
}

}  // namespace

void installRasterBackend() {
  static std::once_flag once;
  std::call_once(once, [] {
    setFrameWarmer(warmFrame);
    setTextLayoutEngine(std::make_shared<PangoTextEngine>());
    setAssetSizeResolver([](const std::string& key) -> std::optional<Size> {
      const DecodedImage* img = decodedImage(key);
      if (!img) return std::nullopt;
      return img->size;
    });
    setImagePrecacher([](const std::string& key, bool vector) { return precacheDecodedImage(key, vector); });
  });
}

namespace {

// The picture's size in pixels for a view of `s` points; refused when it cannot be drawn.
std::pair<int, int> pictureSize(Size s, double dpr) {
  if (!(dpr > 0) || !std::isfinite(dpr)) throw core::ArgumentError("device pixel ratio must be positive");
  int w = int(std::ceil(s.width * dpr - 1e-6)), h = int(std::ceil(s.height * dpr - 1e-6));
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) throw core::ArgumentError("picture size out of range: " + s.toString());
  return {w, h};
}
std::pair<int, int> pictureSize(RenderView& view, double dpr) { return pictureSize(view.size(), dpr); }

// A picture of `size` points drawn by `draw` on its canvas.
RasterImage drawPicture(Size size, double dpr, Color background, const std::function<void(Canvas&)>& draw) {
  const auto [w, h] = pictureSize(size, dpr);
  // Not cleared here: the background fills it, or the canvas clears what its first drawing
  // (mostly a screen's opaque backdrop) leaves, which saves most of a pass over 12 MB at 3x; a
  // picture in memory fresh from the system is clear already.
  RasterImage img(w, h, RasterImage::Undefined{});
  const bool clear = takeFreshPixelMemory(img.pixels.data());
  if (background.alpha() > 0) {
    uint32_t a = uint32_t(background.alpha());
    auto pm = [a](int c) { return uint32_t((c * int(a) + 127) / 255); };
    uint32_t px = (a << 24) | (pm(background.red()) << 16) | (pm(background.green()) << 8) | pm(background.blue());
    img.pixels.fill(px);
  }
  {
    CairoCanvas canvas(img, dpr, background.alpha() == 0 && !clear);
    draw(canvas);
    canvas.flush();
  }
  return img;
}

}  // namespace

RasterImage paintRenderView(RenderView& view, double dpr, Color background, std::unique_ptr<PaintRecord>* record) {
  return drawPicture(view.size(), dpr, background, [&](Canvas& canvas) {
    if (record) {
      *record = PaintRecord::of(view, &canvas);
    } else {
      PaintingContext context(canvas);
      context.paintChild(view, {});
    }
  });
}

RasterImage paintCanvasCalls(const CanvasCalls& calls, Size viewSize, double dpr, Color background) {
  return drawPicture(viewSize, dpr, background, [&](Canvas& canvas) { calls.replay(canvas); });
}

namespace {

// ZANDREL_FRAME_TIMES names a file to which every picture appends a line: its milliseconds
// from the start of renderToImage to the painted picture, the drawing thread's processor
// milliseconds over the same span, then the monotonic clock's milliseconds at the painted
// picture, the process's processor milliseconds until then (every thread, from its start), the
// process's minor page faults over the frame's span (every thread's: a worker's beside the frame
// count too) and, last, the milliseconds of the frame's span before the view's own work began:
// the backend's set-up, the loop's, and `prepare` with the loop's work it leaves (the start's own
// services before a first screen, as the app's bootstrap readies them). How the benchmarks time a
// program's first frame, and its start to it, in a fresh process (docs/benchmarks.md "The frame
// line"). Read once.
const char* frameTimesFile() {
  static const char* const file = [] {
    const char* f = std::getenv("ZANDREL_FRAME_TIMES");
    return f && *f ? f : nullptr;
  }();
  return file;
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long minorFaults() {
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : 0;
}

struct FrameStart {
  std::chrono::steady_clock::time_point at;
  double cpuMs = 0;
  long faults = 0;
};

FrameStart frameStart() {
  FrameStart s;
  if (frameTimesFile()) {
    s.faults = minorFaults();
    s.cpuMs = threadCpuMs();
  }
  s.at = std::chrono::steady_clock::now();
  return s;
}

// `prepared`: the milliseconds of the span before the view's own work.
void recordFrameTime(const FrameStart& started, double prepared) {
  const char* file = frameTimesFile();
  if (!file) return;
  const long faults = minorFaults() - started.faults;
  const auto now = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - started.at).count();
  const double cpu = threadCpuMs() - started.cpuMs;
  timespec process{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
  const double at = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
  if (FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "%.3f %.3f %.3f %.3f %ld %.3f\n", ms, cpu, at,
                 double(process.tv_sec) * 1e3 + double(process.tv_nsec) / 1e6, faults, prepared);
    std::fclose(out);
  }
}

}  // namespace

RasterImage renderToImage(WidgetPtr root, const RenderOptions& options) {
  const FrameStart started = frameStart();
  installRasterBackend();
  core::DateTime start = options.at.value_or(core::DateTime::now());
  std::vector<std::string> errors;
  auto collect = [&errors](std::exception_ptr e, const std::string& context) {
    errors.push_back(context + ": " + describeError(e));
  };
  runtime::TestLoop loop(start);
  loop.setErrorHandler(collect);
  // As a phone draws: no frame waits for background work (a check beside a read), whose answer
  // nothing shows; its posts run as they come, and all of it ends before the loop does.
  loop.setWaitsForBackground(false);
  if (options.prepare) {
    options.prepare();
    loop.runUntilIdle();
  }
  // The frame's span so far is the start's own: the view's work begins here.
  const double prepared =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started.at).count();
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
    if (options.settle) {
      const core::Duration kSettleStep = core::Duration::milliseconds(100);
      for (core::Duration waited; waited < kSettleLimit;) {
        if (!Ticker::anyInFlight()) {
          // At rest: on to the next timer an entrance may wait on, in one step.
          const auto timer = loop.nextOneShotTimerIn();
          if (!timer || *timer > kSettleTimerHorizon) break;
          const core::Duration d = std::max(*timer, core::Duration::microseconds(1));
          loop.advance(d);
          frame();
          waited = waited + d;
          continue;
        }
        // Frames 100 ms apart meanwhile: animations run on the clock, so the view comes to the
        // same rest at a sixth of the frames; a loop that rests only at the end of its rounds is
        // met there exactly.
        core::Duration d = kSettleStep;
        if (const auto rest = Ticker::nextRestIn()) d = std::clamp(*rest, core::Duration::microseconds(1), kSettleStep);
        loop.advance(d);
        frame();
        waited = waited + d;
      }
      // Timers kept it from resting: a loop that rests at the end of its rounds is met there all
      // the same, within one more round.
      for (core::Duration more; Ticker::anyInFlight() && more < kSettleRoundLimit;) {
        const auto rest = Ticker::nextRestIn();
        if (!rest) break;
        const core::Duration d = std::max(*rest, core::Duration::microseconds(1));
        loop.advance(d);
        frame();
        more = more + d;
      }
    }
    if (errors.empty() && binding.renderView()) {
      if (options.inspect) options.inspect(*binding.renderView());
      if (options.paint) {
        picture = paintRenderView(*binding.renderView(), options.view.devicePixelRatio, options.background);
        recordFrameTime(started, prepared);
        if (options.painted) options.painted();
      } else {
        std::tie(picture.width, picture.height) = pictureSize(*binding.renderView(), options.view.devicePixelRatio);
      }
    }
    loop.setWaitsForBackground(true);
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
