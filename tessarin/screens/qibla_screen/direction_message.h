#pragma once
// The message under the dial: turn left, turn right, facing Makkah, or the greeting for a user in
// Makkah. Screen readers skip it (the dial's node speaks) except for the greeting.

#include "ui/widgets/framework.h"

namespace tessarin {

// Two spans in the app's font: the direction word and the place name at full strength.
class TurnLeftText : public ui::StatelessWidget {
 public:
  explicit TurnLeftText(bool directionWordFirst) : directionWordFirst(directionWordFirst) {}
  bool directionWordFirst;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class TurnRightText : public ui::StatelessWidget {
 public:
  explicit TurnRightText(bool directionWordFirst) : directionWordFirst(directionWordFirst) {}
  bool directionWordFirst;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class FacingMakkahText : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class DirectionMessage : public ui::StatelessWidget {
 public:
  DirectionMessage(bool facing, double angleDifference) : facing(facing), angleDifference(angleDifference) {}
  bool facing;
  double angleDifference;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// 35 on a large screen, else the scaled 28.
double qiblaMessageFontSize();

}  // namespace tessarin
