#pragma once
// The full athan's picture on the alarm phone: the clock turns to Maghrib at 8:31 and warms,
// the takbir rises in Arabic and in transliteration, and three coral rings of sound spread from
// the phone, an 8 s loop. While the athan is heard (`sounding`) the story holds its calling
// phase (3.6–5.4 s, exactly one ring cycle, so the loop has no seam); stopped, or under reduced
// motion, it shows the still frame at 4.4 s. The clock reads left to right in every language.

#include "ui/foundation/geometry.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingFullAthanDemoV9 : public ui::StatefulWidget {
 public:
  struct Args {
    bool playing = false;
    bool sounding = false;
    ui::Key key{};
  };
  explicit OnboardingFullAthanDemoV9(Args a) : StatefulWidget(a.key), args(a) {}
  Args args;
  static constexpr int kLoopMs = 8000;
  static constexpr double kStillValue = 0.55;  // t = 4.4 s
  // The story's time at controller value v: 8 v, or held within 3.6–5.4 s while sounding.
  static double storyTime(double v, bool holding);
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The scene on the phone's screen at story time t.
class OnboardingFullAthanSceneV9 : public ui::StatelessWidget {
 public:
  OnboardingFullAthanSceneV9(double t, double unit) : t(t), unit(unit) {}
  double t, unit;
  // The scene's opacity, the clock's roll and warmth, and the takbir lines' entrances at t.
  static double opacityAt(double t);
  static double rollAt(double t);
  static double warmAt(double t);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Three rings a third of a cycle apart grow from the phone's outline and fade, under a coral
// gradient that hides them near the phone's top.
class OnboardingSoundWavesPainterV9 final : public ui::CustomPainter {
 public:
  OnboardingSoundWavesPainterV9(double progress, double opacity, double unit, ui::Rect phone)
      : progress(progress), opacity(opacity), unit(unit), phone(phone) {}
  double progress, opacity, unit;
  ui::Rect phone;
  // The rings' strength at t (0 before 2.1 s), and their progress: (t − 2.1) / 1.8.
  static double strengthAt(double t);
  static double progressAt(double t) { return (t - 2.1) / 1.8; }
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

}  // namespace tessarin
