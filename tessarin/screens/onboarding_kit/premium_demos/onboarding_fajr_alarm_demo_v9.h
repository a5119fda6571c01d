#pragma once
// The Fajr smart alarm's story on the alarm phone, a 12 s loop: a knob is dragged along the
// night rail to 30 minutes after Fajr, "Schedule Smart Alarm" is tapped and a coral burst
// carries the confirmation, the lock screen's clock rolls to 06:16, the alarm rings and is
// slid to stop, and a dawn glow rises before the story fades out. Stopped, or under reduced
// motion, it shows the confirmation at 5.4 s and resumes from there. The scene mirrors in
// right-to-left text; clock times read left to right.

#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingFajrAlarmDemoV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingFajrAlarmDemoV9(bool playing, ui::Key key = {}) : StatefulWidget(std::move(key)), playing(playing) {}
  bool playing;
  static constexpr int kLoopMs = 12000;
  static constexpr double kStillValue = 0.45;  // t = 5.4 s
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The story at t seconds (0..12) on the phone's 250 × 322 screen, in units of `unit`.
class OnboardingFajrAlarmStoryV9 : public ui::StatelessWidget {
 public:
  OnboardingFajrAlarmStoryV9(double t, double unit) : t(t), unit(unit) {}
  double t, unit;
  static double opacityAt(double t);
  // The alarm's 5-minute steps after Fajr (0..6) during the drag.
  static int stepsAt(double t);
  // The rail's Fajr position and thirty minutes, in units from the start edge.
  static constexpr double kRailFajr = 8 + 209.0 * 183 / 258, kRailThirty = 209.0 * 30 / 258;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Minutes after midnight as "HH:mm": 346 gives "05:46".
std::string onboardingFajrDemoClockV9(int minutes);

}  // namespace tessarin
