/*
 * Places a bubble in the overlay next to an anchor, and uses that to show a tooltip's message
 * after a long press. The position is worked out once, when the bubble is shown, and captured by
 * the overlay entry. The tooltip's state keeps the entry and a timer, and both are cleared
 * together when the time is up, on a new long press or on disposal.
 */
#include "ui/controls/tooltip.h"

#include <algorithm>

#include "runtime/timer.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace ui {

OverlayEntryPtr showAnchoredBubble(BuildContext& anchor, WidgetPtr bubble, double bubbleHeight,
                                   std::function<void()> onOutsideTap) {
  OverlayState* overlay = Overlay::maybeOf(anchor);
  auto* box = dynamic_cast<RenderBox*>(anchor.findRenderObject());
  if (!overlay || !box || !box->hasSize()) return nullptr;
  Offset origin = box->localToGlobal(Offset(0, 0));
  Rect rect = Rect::fromLTWH(origin.dx, origin.dy, box->size().width, box->size().height);
  Size view = MediaQuery::sizeOf(anchor);
  // Leaves a gap of 4 above the anchor: with its top at 100 and a bubble height of 32 the bubble
  // starts at 64. If that would reach into the top padding of the screen, it goes 4 below the
  // anchor instead.
  double top = rect.top - bubbleHeight - 4;
  if (top < MediaQuery::paddingOf(anchor).top) top = rect.bottom + 4;
  // Maps the anchor's centre to an alignment from -1 to 1: a centre at 100 in a view 400 wide
  // gives -0.5, which leaves a quarter of the strip's free width to the left of the bubble. A
  // bubble that fits the strip so stays on the screen even for an anchor at its edge.
  double x = view.width > 0 ? std::clamp(rect.center().dx / view.width * 2 - 1, -1.0, 1.0) : 0.0;
  auto entry = OverlayEntry::create([bubble, top, x, bubbleHeight, onOutsideTap](BuildContext&) -> WidgetPtr {
    WidgetList layers;
    // This layer comes first so that it lies under the bubble. The tap only calls the callback;
    // removing the entry is left to the caller.
    if (onOutsideTap) {
      layers.push_back(Positioned::fill(GestureDetector(
          {.onTap = onOutsideTap, .behavior = HitTestBehavior::opaque, .excludeFromSemantics = true})));
    }
    layers.push_back(Positioned({.left = 8,
                                 .top = top,
                                 .right = 8,
                                 .height = bubbleHeight,
                                 .child = Align({.alignment = Alignment(x, 0), .child = bubble})}));
    return Stack({.children = std::move(layers)});
  });
  overlay->insert(entry);
  return entry;
}

namespace {

class TooltipState final : public State<Tooltip> {
 public:
  // The bubble lives in the overlay and the timer captures this state, so neither may outlast it.
  void dispose() override { hide(); }

  WidgetPtr build(BuildContext&) override {
    return Semantics({.tooltip = widget().args.message,
                      .child = GestureDetector({.onLongPress = [this] { show(); },
                                                .behavior = HitTestBehavior::opaque,
                                                .excludeFromSemantics = true,
                                                .child = widget().args.child})});
  }

 private:
  void show() {
    // Removes an earlier bubble and its timer first; otherwise the old timer would close the new
    // bubble too soon.
    hide();
    TextStyle style;
    style.color = Color(0xFFFFFFFF);
    style.fontSize = 12;
    WidgetPtr bubble = Container({.padding = EdgeInsets::symmetric(12, 6),
                                  .decoration = BoxDecoration{.color = Color(0xE6616161),
                                                              .borderRadius = BorderRadius::circular(4)},
                                  .child = Text(widget().args.message, {.style = style, .maxLines = 1})});
    // The bubble is kept from screen readers because the Semantics node in build already carries
    // the message.
    entry_ = showAnchoredBubble(context(), ExcludeSemantics({.child = bubble}), 32);
    if (entry_) hideTimer_ = runtime::Timer::run(widget().args.showDuration, [this] { hide(); });
  }
  // Works with nothing shown as well, as show and dispose call it without checking.
  void hide() {
    hideTimer_.cancel();
    if (entry_) entry_->remove();
    entry_.reset();
  }

  OverlayEntryPtr entry_;
  runtime::Timer hideTimer_;
};

}  // namespace

std::unique_ptr<StateBase> Tooltip::createState() const { return std::make_unique<TooltipState>(); }

}  // namespace ui
