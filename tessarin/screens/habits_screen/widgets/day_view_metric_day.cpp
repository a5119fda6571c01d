/*
 * Paints a progress ring sized from the screen around a centred label, and compares the ring's
 * weekday with the clock to choose the label's colour. One diameter sets both the box and the
 * painted area, while the label keeps a fixed font size of 11.
 */
#include "tessarin/screens/habits_screen/widgets/day_view_metric_day.h"

#include "core/date_time.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/frames.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

double DayViewMetricDay::diameterFor(ui::BuildContext& context) {
  // In landscape the width is the long side, and a share of it would make the rings much larger.
  if (ui::MediaQuery::orientationOf(context) == ui::Orientation::landscape) return 0.09 * Dimensions::dynamicSizeOf(393);
  ui::Size size = ui::MediaQuery::sizeOf(context);
  ui::EdgeInsets pad = ui::MediaQuery::paddingOf(context);
  // A width of 393 without side padding gives 35.37, so seven rings take 63 % of it.
  return 0.09 * (size.width - pad.left - pad.right);
}

ui::WidgetPtr DayViewMetricDay::build(ui::BuildContext& context) const {
  constexpr ui::Color kRing{0xFFFFBC91};
  double d = diameterFor(context);
  // Evaluated while building, so the highlight moves to a new day only with the next rebuild.
  bool today = !args.allWhiteLabels && core::DateTime::now().weekday() == args.weekday;
  auto painter = std::make_shared<progress_ring::CircularProgressPainter>(args.progress, 5, kRing, ui::Color(0x1AFFFFFF));
  return ui::SizedBox(
      {.width = d,
       .height = d,
       .child = ui::CustomPaint(
           {.painter = painter,
            .size = ui::Size(d, d),
            .child = ui::Center({.child = ui::Text(args.label, {.style = ui::TextStyle{.color = today ? kRing : ui::Color(0xFFFFFFFF),
                                                                                        .fontSize = 11,
                                                                                        .fontWeight = ui::FontWeight::w700}})})})});
}

}  // namespace tessarin
