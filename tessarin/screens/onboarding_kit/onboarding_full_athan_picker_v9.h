#pragma once
// The prayer step of the full-athan sheet: a heading (its first line dimmed), a note, five
// arched-door toggles (Fajr … Isha) that fill with coral and send two sound arcs up when
// switched on (not under reduced motion), and the all-five bar with its switch, on only when
// every option key is chosen. The owner keeps the chosen keys and rebuilds the picker.

#include <functional>
#include <set>
#include <string>

#include "ui/animation/animation.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingFullAthanPickerV9 : public ui::StatelessWidget {
 public:
  struct Args {
    std::set<std::string> selected{};
    std::function<void(const std::string& key)> onToggle{};
    std::function<void()> onToggleAll{};
    ui::Key key{};
  };
  explicit OnboardingFullAthanPickerV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr int kWavesMs = 1100;
  static constexpr int kToggleMs = 300;
  // Whether every option key is in `selected` (other keys neither help nor hinder).
  static bool allOn(const std::set<std::string>& selected);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The door icon at fill `progress` (0..1) with the sound arcs of `waves` (drawn only inside
// 0 < value < 1), on a 16 × 22 grid scaled to the width.
class OnboardingPrayerIconPainterV9 final : public ui::CustomPainter {
 public:
  OnboardingPrayerIconPainterV9(double progress, ui::AnimationPtr<double> waves);
  double progress;
  ui::AnimationPtr<double> waves;
  // Arc i's life g at wave value v (offsets 0 and 0.3), and its alpha at g; none outside 0 < g < 1.
  static std::optional<double> arcLife(int i, double v);
  static double arcAlpha(double g);
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

}  // namespace tessarin
