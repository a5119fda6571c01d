#pragma once
// What the feature demos draw their stories with: the drawn phone (a 264 × 336 slab with a
// 7-unit bezel, corners 44, its screen 250 × 322 inside), the fingertip that approaches,
// presses, taps or swipes and lifts away on one progress value, and the eased time window.
// All lengths are multiples of the demo's unit. Neither view keeps state or reads the clock.

#include <optional>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The eased progress of t in the window [start, end]: 0 before, 1 after.
double onboardingDemoSegV9(double t, double start, double end, const ui::CurvePtr& curve = ui::Curves::easeInOutCubic);

// A looping demo's clock: repeating from where it stands while `run`, else stopped on `still`.
void onboardingDemoLoopV9(const ui::AnimationControllerPtr& controller, bool run, double still);

class OnboardingDemoPhoneFrameV9 : public ui::StatelessWidget {
 public:
  struct Args {
    double unit = 1;
    ui::Color color = ZandrelColor::midnightNavy;  // the screen's background
    std::optional<ui::EdgeInsets> padding{};
    bool clip = false;  // the content cut at the bezel's inner radius (37)
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit OnboardingDemoPhoneFrameV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr double kWidth = 264, kHeight = 336, kBezel = 7, kRadius = 44, kInnerRadius = 37;
  static constexpr ui::Color kBezelColor = ZandrelColor::graphiteBlue;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The fingertip's pose at one progress: what its painter draws and how far the swipe has
// carried it (px). Absent when nothing is drawn.
struct OnboardingDemoTouchPoseV9 {
  double size = 0, angle = 0, lift = 0, press = 0, opacity = 0, ripple = 0;
  ui::Offset travel{};
};
std::optional<OnboardingDemoTouchPoseV9> onboardingDemoTouchPoseV9(double progress, double size, double unit, ui::Offset swipe,
                                                                   bool rtl, bool reduceMotion);

// A box `size` × `size` units whose centre is the touched point; the finger and its ripple draw
// beyond it. A zero `swipe` is a tap.
class OnboardingDemoTouchV9 : public ui::StatelessWidget {
 public:
  struct Args {
    double unit = 1;
    double progress = 0;
    double size = 24;
    ui::Color color = ZandrelColor::navy;
    ui::Offset swipe{};
    ui::Key key{};
  };
  explicit OnboardingDemoTouchV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The translucent fingertip, its shadow, nail, contact dot and ripple ring, around the box's
// centre.
class OnboardingFingertipPainterV9 final : public ui::CustomPainter {
 public:
  OnboardingFingertipPainterV9(const OnboardingDemoTouchPoseV9& pose, ui::Color color, double unit)
      : pose(pose), color(color), unit(unit) {}
  OnboardingDemoTouchPoseV9 pose;
  ui::Color color;
  double unit;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

}  // namespace tessarin
