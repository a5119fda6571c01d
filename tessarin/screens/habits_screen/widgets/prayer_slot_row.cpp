/*
 * Supplies the parts of a prayer slot: a round mark, the row that places a mark beside name and
 * time, and the arc painted over the mark. The ring painter handed to buildSlotMark is drawn in
 * front of the circle, and paintHoldArc is sized so that its stroke falls exactly on a circular
 * border of the same width.
 */
#include "tessarin/screens/habits_screen/widgets/prayer_slot_row.h"

#include <numbers>

#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {
double unit(double v) { return Dimensions::dynamicSizeOf(v); }
}  // namespace

ui::WidgetPtr buildSlotMark(const SlotMarkLook& look, ui::CustomPainterPtr ring) {
  ui::WidgetPtr inside;
  // With nothing, inside stays null and the circle is drawn empty.
  switch (look.inside) {
    case SlotMarkInside::nothing: break;
    case SlotMarkInside::check:
      inside = SVGImage({.assetName = "check.svg", .color = kTrackerAccent, .width = unit(14)});
      break;
    case SlotMarkInside::lateDot:
      inside = ui::Container({.decoration = ui::BoxDecoration{.color = kTrackerAccent, .shape = ui::BoxShape::circle},
                              .width = unit(7.5),
                              .height = unit(7.5)});
      break;
  }
  // The 3-unit border leaves 27 - 6 = 21 units inside, enough for the 14-unit check and the
  // 7.5-unit dot.
  double side = unit(27);
  ui::WidgetPtr circle = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.border = ui::Border::all(look.accentBorder ? kTrackerAccent : kTrackerFaintBorder,
                                                                 unit(3)),
                                       .shape = ui::BoxShape::circle},
       .width = side,
       .height = side,
       .child = inside});
  if (!ring) return circle;
  // The painter gets the circle's own size, so its coordinates match the border it covers.
  return ui::CustomPaint({.foregroundPainter = std::move(ring), .size = ui::Size(side, side), .child = circle});
}

// The name is expanded and takes the width left over, which pushes the time to the far end; a long
// name gives way while the time keeps its full width on one line.
ui::WidgetPtr buildSlotRow(ui::WidgetPtr mark, const std::string& prayerName, const std::string& timeText) {
  ui::TextStyle name{.color = ui::Color(0xFFFFFFFF),
                     .fontSize = Dimensions::fontSize17(),
                     .fontWeight = ui::FontWeight::w500,
                     .fontFamily = "Poppins"};
  ui::TextStyle time = name;
  time.color = ui::Color(0xFFFFFFFF).withOpacity(0.5);
  time.fontWeight = ui::FontWeight::w400;
  return ui::Row({.children = {std::move(mark), ui::SizedBox({.width = unit(17)}),
                               ui::Expanded({.child = ui::Text(prayerName, {.style = name, .maxLines = 1})}),
                               ui::Text(timeText, {.style = time, .softWrap = false, .maxLines = 1})}});
}

void paintHoldArc(ui::Canvas& canvas, ui::Size size, double progress, double startAngle, double fullSweep) {
  double stroke = unit(3);
  // A stroke is centred on its path, so the oval is smaller by one stroke width. For a size of 27
  // it is 24 across, and the stroke covers 21 to 27, the same band as the mark's border. Only the
  // width is used, so the size should be square.
  double side = size.width - stroke;
  if (side <= 0) return;
  ui::Rect oval = ui::Rect::fromCenter(ui::Offset(size.width / 2, size.height / 2), side, side);
  ui::Paint paint = ui::Paint::stroke(kTrackerAccent, stroke);
  paint.strokeCap = ui::StrokeCap::round;
  // With a fullSweep of 2π, a progress of 0.5 sweeps π, half the circle; a negative fullSweep runs
  // the other way. progress is not clamped here, so the caller keeps it between 0 and 1.
  canvas.drawArc(oval, startAngle, progress * fullSweep, false, paint);
}

}  // namespace tessarin
