#pragma once
// The v9 pages' small parts: the bold tick and cross, the anonymity note, the paragraph, and
// the fade and rise wrappers the mock prayer screen puts around its parts.

#include <string>

#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace onboarding_v9 {

// One stroked path, 0.16 w wide with round caps and joins: (0.14, 0.54) → (0.40, 0.78) → (0.88, 0.24).
class BoldTickPainter : public ui::CustomPainter {
 public:
  explicit BoldTickPainter(ui::Color color) : color(color) {}
  ui::Color color;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// A filled five-pointed star with softened points (the inner radius 0.45 of the outer, 0.5 w),
// centred a little low (0.53 h) so that it sits on the line of its neighbours.
class StarPainter : public ui::CustomPainter {
 public:
  explicit StarPainter(ui::Color color) : color(color) {}
  ui::Color color;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// Two lines, 0.16 w wide with round caps, corner to corner at 0.22 and 0.78.
class BoldCrossPainter : public ui::CustomPainter {
 public:
  explicit BoldCrossPainter(ui::Color color) : color(color) {}
  ui::Color color;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// The child faded by the animation (as it is without one).
class Fade : public ui::StatelessWidget {
 public:
  Fade(ui::AnimationPtr<double> animation, ui::WidgetPtr child) : animation(std::move(animation)), child(std::move(child)) {}
  ui::AnimationPtr<double> animation;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The fade, and a slide by the same animation from a quarter of the child's height below.
class Rise : public ui::StatelessWidget {
 public:
  Rise(ui::AnimationPtr<double> animation, ui::WidgetPtr child) : animation(std::move(animation)), child(std::move(child)) {}
  ui::AnimationPtr<double> animation;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace onboarding_v9

class OnboardingBoldTickV9 : public ui::StatelessWidget {
 public:
  OnboardingBoldTickV9(double size, ui::Color color) : size(size), color(color) {}
  double size;
  ui::Color color;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingBoldCrossV9 : public ui::StatelessWidget {
 public:
  OnboardingBoldCrossV9(double size, ui::Color color) : size(size), color(color) {}
  double size;
  ui::Color color;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// A centred row over 18 of room: the shield glyph (14, note white), 6, and "All your answers
// will be anonymous" on one line.
class OnboardingAnonymousNoteV9 : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The text in the onboarding paragraph style, aligned to the start edge.
class OnboardingParagraphV9 : public ui::StatelessWidget {
 public:
  explicit OnboardingParagraphV9(std::string text) : text(std::move(text)) {}
  std::string text;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
