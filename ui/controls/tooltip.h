#pragma once
// Tooltip: a short text about a control. Screen readers hear it as the control's tooltip; a
// long press shows it in a dark bubble next to the control for `showDuration`. The bubble lives
// in the nearest overlay, above the control (below it when there is no room above).
//
// `showAnchoredBubble` is the placement both the tooltip and the selection menu of
// SelectableText use.

#include <functional>
#include <memory>
#include <string>

#include "core/duration.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/overlay.h"

namespace ui {

class Tooltip : public StatefulWidget {
 public:
  struct Args {
    std::string message{};
    core::Duration showDuration = core::Duration::milliseconds(1500);
    WidgetPtr child{};
    Key key{};
  };
  explicit Tooltip(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

// Puts `bubble` into the overlay of `anchor`, centred over the anchor's view (below it when the
// view is within `bubbleHeight` of the top). With `onOutsideTap` a tap anywhere else calls it
// (the bubble then takes the taps of the screen until it is removed). Null without an overlay
// or before the anchor is laid out.
OverlayEntryPtr showAnchoredBubble(BuildContext& anchor, WidgetPtr bubble, double bubbleHeight = 36,
                                   std::function<void()> onOutsideTap = nullptr);

}  // namespace ui
