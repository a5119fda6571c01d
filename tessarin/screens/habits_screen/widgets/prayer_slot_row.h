#pragma once
// The look shared by the tracker's prayer slot and the tutorial's practice slots: the status
// mark (a 27-unit circle with a 3-unit border, its inside, the hold ring over it) and the row
// (the mark, a 17-unit gap and the name at the start, the time at the end).

#include <numbers>
#include <string>

#include "ui/foundation/color.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class SlotMarkInside { nothing, check, lateDot };

struct SlotMarkLook {
  bool accentBorder = false;
  SlotMarkInside inside = SlotMarkInside::nothing;
};

// The mark, with `ring` painted over it (nullptr for none).
ui::WidgetPtr buildSlotMark(const SlotMarkLook& look, ui::CustomPainterPtr ring);
ui::WidgetPtr buildSlotRow(ui::WidgetPtr mark, const std::string& prayerName, const std::string& timeText);

// Strokes the hold arc from twelve o'clock clockwise over progress × 2π, 3 units wide with
// round ends, on the square centred in the canvas whose side is its width less the stroke.
// `startAngle` and `fullSweep` (radians) let the practice slots keep their own figures.
void paintHoldArc(ui::Canvas& canvas, ui::Size size, double progress, double startAngle = -std::numbers::pi / 2,
                  double fullSweep = 2 * std::numbers::pi);

}  // namespace tessarin
