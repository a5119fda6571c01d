#pragma once
// The drawings behind the prayer-reminder card: the day sun, the Fajr sun, the moon (stacks of
// discs), the star field (placed once per process, stretched to the card, mirrored right to
// left) and the two trees (never mirrored).

#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/framework.h"

namespace ios {

struct Star {
  ui::Offset position;
  double radius = 0;
  double opacity = 0;
};

// Stars in a w × h field, away from the moon circle (centre, radius) and the text rectangle.
std::vector<Star> makeStars(double w, double h, ui::Offset moonCentre, double moonRadius, const ui::Rect& textRect);
// The card's field: 338 × 256/3, the moon at (326.5, 10.1) with radius 34.5, the text at
// (0, 33) 236 × 77. Made once.
const std::vector<Star>& starField();

// The crowns of the trees, turned upright; made once.
const ui::Path& treeCrown1();
const ui::Path& treeCrown2();

ui::WidgetPtr PrayerDaySun();     // 138 × 138
ui::WidgetPtr PrayerFajrSun();    // 50 × 50
ui::WidgetPtr PrayerNightMoon();  // 57 × 57
ui::WidgetPtr PrayerNightStars(); // fills its box
ui::WidgetPtr PrayerDayTrees();   // 44 × 44

// The design path moved by `shift`, scaled by `scale` and placed at `origin` (lines and
// curves; the drawings use no others).
ui::Path placedPath(const ui::Path& design, double scale, ui::Offset shift, ui::Offset origin);

// The subtree laid out left to right whatever the language.
ui::WidgetPtr forceLeftToRight(ui::WidgetPtr child);

// The trees' scale and top-leading corner on a card of width W and height H, in the band from
// bandStart (230, or further when the logged message reaches past it) to W - 88.
struct TreePlacement {
  double scale = 0;
  ui::Offset origin;
};
TreePlacement treePlacement(double width, double height, double bandStart = 230);

}  // namespace ios
