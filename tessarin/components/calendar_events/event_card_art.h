#pragma once
// The small drawing at an event card's end edge, from simple shapes: a crescent over a hill, a
// radiant night, an eclipse, a banner, a mosque, the Kaaba, a full moon.

#include <string_view>

#include "ui/foundation/geometry.h"
#include "ui/rendering/custom_painter.h"

namespace tessarin {

enum class EventArt { crescentNight, radiantNight, newCrescent, eclipsedSun, eclipsedMoon, banner, mosque, kaaba, fullMoon };
inline constexpr int kEventArtCount = 9;
std::string_view name(EventArt art);

// The eight star places, as fractions of the art column's width and height.
inline constexpr ui::Offset kEventArtStarPositions[8] = {{0.12, 0.22}, {0.78, 0.16}, {0.34, 0.72}, {0.9, 0.58},
                                                         {0.06, 0.62}, {0.58, 0.1},  {0.46, 0.9},  {0.86, 0.86}};

class EventArtPainter final : public ui::CustomPainter {
 public:
  EventArtPainter(EventArt art, double opacity, ui::TextDirection direction)
      : art(art), opacity(opacity), direction(direction) {}
  EventArt art;
  double opacity;
  ui::TextDirection direction;

  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
  // The art's column: the card's last 22 % at its end edge.
  static ui::Rect artColumn(ui::Size size, ui::TextDirection direction);
};

}  // namespace tessarin
