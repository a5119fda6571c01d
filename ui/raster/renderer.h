#pragma once
// Pictures of views: a view laid out and painted at a size and pixel ratio into a RasterImage
// or a PNG. The picture is made on a loop and binding of its own with a virtual clock, so
// time-driven views draw the same every time for the same moment and advance.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/duration.h"
#include "ui/foundation/color.h"
#include "ui/raster/raster_image.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/view.h"

namespace ui {
class RenderView;
struct PaintRecord;
class CanvasCalls;
}

namespace ui::raster {

// Installs the Pango text engine and the image decoders into the kit (once; idempotent).
void installRasterBackend();

// Paints a laid-out render tree (the whole view) at a pixel ratio. With `record`, the same pass
// records the painting too, as PaintRecord::of does (a picture reviewed without painting twice).
RasterImage paintRenderView(RenderView& view, double devicePixelRatio, Color background = Color(0),
                            std::unique_ptr<PaintRecord>* record = nullptr);
// The picture of calls kept from painting a view of `viewSize` in points: the same pixels as
// paintRenderView gave when they were made.
RasterImage paintCanvasCalls(const CanvasCalls& calls, Size viewSize, double devicePixelRatio,
                             Color background = Color(0));

struct RenderOptions {
  ViewConfiguration view{};  // size, pixel ratio, safe area, text scale, …
  // The wall-clock moment the view sees (default: now).
  std::optional<core::DateTime> at{};
  // Virtual time to run (frames every 16 ms) before the picture is taken.
  core::Duration advance = core::Duration::zero();
  // Then frames until the view has settled: no animation mid-run (a loop once round) and no
  // one-shot timer due within a couple of seconds (what an entrance waits on), at most
  // kSettleLimit. Off: the picture is of the moment `advance` names.
  bool settle = false;
  // Painted under the view (transparent by default).
  Color background{0};
  // Called on the picture's loop before the view is attached, which then runs until idle: what
  // the app's start readies before its first screen (the host's services).
  std::function<void()> prepare{};
  // Called with the laid-out tree just before it is painted (the host's overflow listing).
  std::function<void(RenderObject&)> inspect{};
  // false: laid out and inspected, not painted; the picture has its size and no pixels (a check
  // that reads only the layout pays no painting).
  bool paint = true;
  // Called once the picture is painted, before the tree is taken down (where a benchmark of a
  // first frame stops its clock).
  std::function<void()> painted{};
};

// How long a view may take to settle before its picture is taken all the same (a view that
// never comes to rest: a ticker of its own that runs for ever).
inline constexpr core::Duration kSettleLimit = core::Duration::seconds(10);
// A one-shot timer due within this is waited for (an entrance's staggered start); later ones
// belong to what the view does after it has appeared.
inline constexpr core::Duration kSettleTimerHorizon = core::Duration::seconds(2);
// Past kSettleLimit, how long a settle goes on to meet a loop that rests only at the end of its
// rounds (timers due all along kept it from resting there).
inline constexpr core::Duration kSettleRoundLimit = core::Duration::seconds(5);

// Pumps the view's first frame (and `advance`, then until it settles), then paints it. Errors
// the framework caught while building or laying out are thrown as core::StateError after the
// picture is discarded.
RasterImage renderToImage(WidgetPtr view, const RenderOptions& options);
std::string renderToPng(WidgetPtr view, const RenderOptions& options);
// The common case: `size` in points at `devicePixelRatio`.
std::string renderToPng(WidgetPtr view, Size size, double devicePixelRatio);

}  // namespace ui::raster
