#pragma once
// A pulsing glow against one edge of the screen that hints at pages beyond it (the mosque
// pages beside the prayer times). The glow fades from the edge inwards over `width`; a strip of
// `tapStripWidth` along the edge takes taps and carries the label for screen readers. The pulse
// runs back and forth over `pulsePeriod` while tickers are on.

#include <functional>
#include <string>

#include "core/date_time.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class SwipeGlowEdge { start, end };

class SwipeGlow : public ui::StatefulWidget {
 public:
  struct Args {
    double intensity = 1;
    ui::Color color = ZandrelColor::peach;
    std::function<void()> onTap{};
    std::string semanticsLabel{};
    SwipeGlowEdge edge = SwipeGlowEdge::start;
    double width = 72;
    double tapStripWidth = 28;
    core::Duration pulsePeriod = core::Duration::milliseconds(1400);
    ui::Key key{};
  };
  explicit SwipeGlow(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  // The glow's opacity at the edge for a pulse value 0..1 (never above 1).
  static double edgeOpacity(double intensity, double pulse);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
