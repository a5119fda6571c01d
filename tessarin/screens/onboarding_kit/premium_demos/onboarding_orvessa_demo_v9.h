#pragma once
// Orvessa's story on a drawn phone, a 20 s loop of two scenes. First, padlocks pop onto six
// distracting apps at prayer time, a tap on one meets the shield, "I’ve Prayed" unlocks them;
// then the user is already scrolling a video feed when the apps lock at once and the shield
// slides over it. Stopped, or under reduced motion, it shows the locked home screen at 1.6 s
// and resumes where the clock stopped. Every frame is a pure function of the time; scenes at
// opacity 0 are not built. The scene mirrors in right-to-left text.

#include <array>
#include <utility>

#include "ui/painting/canvas.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingOrvessaDemoV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingOrvessaDemoV9(bool playing, ui::Key key = {}) : StatefulWidget(std::move(key)), playing(playing) {}
  bool playing;
  static constexpr int kLoopMs = 20000;
  static constexpr double kStillSeconds = 1.6;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The phone at t seconds of the loop, in units of `unit`.
class OnboardingOrvessaPhoneV9 : public ui::StatelessWidget {
 public:
  OnboardingOrvessaPhoneV9(double t, double unit, bool still = false) : t(t), unit(unit), still(still) {}
  double t, unit;
  bool still;  // the still frame: the first scene alone
  // The two scenes' opacities at t (first, second); the second's scene time is t + 11 or t − 9.
  static std::pair<double, double> sceneOpacitiesAt(double t);
  // Tile i's lock progress in scene 1 or 2 at scene time a (scene 1 overshoots 1 as it eases).
  static double tileLockAt(int scene, int i, double a);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// In this order.
enum class DistractingAppV9 { instagram, tiktok, snapchat, youtube, x, whatsapp };

// A squircle app icon drawn in code, greyed and darkened while `muted` (0..1).
class DistractingAppIconV9 : public ui::StatelessWidget {
 public:
  struct Args {
    DistractingAppV9 app = DistractingAppV9::instagram;
    double size = 56;
    double muted = 0;
    ui::Key key{};
  };
  explicit DistractingAppIconV9(Args a) : StatelessWidget(a.key), args(a) {}
  Args args;
  // Saturation k = 1 − 0.92 m then brightness b = 1 − 0.64 m, over the BT.709 weights.
  static std::array<double, 20> mutedMatrix(double m);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// One app's icon on the unit square, scaled to the paint size.
class AppIconPainterV9 final : public ui::CustomPainter {
 public:
  explicit AppIconPainterV9(DistractingAppV9 app) : app(app) {}
  DistractingAppV9 app;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

}  // namespace tessarin
