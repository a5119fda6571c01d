#pragma once
// The v9 pages' timed text entrances, placed by start times in milliseconds on the page's own
// entrance controller: the headline that brings its words in one after another (its emphasised
// phrase brightening, an optional trailing mark popping in after the last word), the rise-in of
// any other element, the supporting text style, and the stage's progress-bar animator.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/animation/animation.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The progress of one timed step: curve(clamp((position × duration − start) / length, 0, 1)),
// in whole milliseconds; the curve is the v9 entrance curve unless given. The controller must
// have a duration (core::StateError otherwise).
double entrancePhaseV9(const ui::AnimationController& controller, int startMs, int lengthMs, ui::CurvePtr curve = nullptr);

struct StatementWordV9 {
  std::string text;  // without surrounding white space
  bool emphasised = false;
  bool operator==(const StatementWordV9&) const = default;
};

// The words of a catalogue sentence with one placeholder, `message`, filled with `highlight`:
// split at white space, the highlight's own words emphasised. Punctuation the sentence puts
// right after the placeholder is a plain word of its own.
std::vector<StatementWordV9> statementWordsV9(const std::function<std::string(std::string_view)>& message,
                                              const std::string& highlight);

// The headline: Poppins 500 at the design size (shrunk so that its widest word fits the width,
// and, given a height, so that its lines fit it), line height 1.08, letters −3 % of the size
// closer (not in right-to-left text). Word i
// rises 18 and fades in over 500 ms from delay + 70·i; plain words are white at 50 %, emphasised
// ones brighten to white over 600 ms (ease) from the emphasis delay. The trailing element,
// built with that same colour, follows the last word 0.22 × the size after it and pops in
// (ease-out back, 450 ms) from delay + 70 × words + 80. One header node: the words by blanks.
class OnboardingStatementV9 : public ui::StatelessWidget {
 public:
  struct Args {
    std::vector<StatementWordV9> words{};
    std::function<ui::WidgetPtr(ui::Color)> trailing{};
    ui::AnimationControllerPtr controller{};
    double size = 60;  // design points
    int delayMs = 0;
    int emphasisDelayMs = 0;
    double maxWidth = ui::kInfinity;  // logical pixels
    // The trailing element's width (logical pixels): the last word, the gap and it share a line,
    // so they must fit the width together.
    double trailingWidth = 0;
    // The height its lines may take (logical pixels): a headline taller at its size is drawn at
    // the largest design size, down to `minSize`, whose lines fit.
    double maxHeight = ui::kInfinity;
    double minSize = 0;  // design points; 0: the design size (no shrinking for height)
    ui::Key key{};
  };
  explicit OnboardingStatementV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;

  // The style at a font size.
  static ui::TextStyle styleAt(double fontSize, ui::TextDirection direction);
  // The style the words are drawn in: at the scaled size, or smaller when one word (the last
  // with its gap and a trailing element `trailingWidth` wide) is wider than `maxWidth`.
  static ui::TextStyle fittedStyle(const std::vector<StatementWordV9>& words, double designSize, double maxWidth,
                                   ui::TextDirection direction, ui::TextScaler scaler, double trailingWidth = 0);
  // The height of its lines in `style`: the words wrapped in `maxWidth` as its Wrap breaks them.
  static double heightIn(const std::vector<StatementWordV9>& words, const ui::TextStyle& style, double maxWidth,
                         ui::TextDirection direction, ui::TextScaler scaler, double trailingWidth = 0);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Any other element of a page: fades in (ease) and rises 18 (the entrance curve) over the 600 ms
// from the delay.
class OnboardingRiseInV9 : public ui::StatelessWidget {
 public:
  OnboardingRiseInV9(ui::AnimationControllerPtr controller, int delayMs, ui::WidgetPtr child, ui::Key key = {})
      : StatelessWidget(std::move(key)), controller(std::move(controller)), delayMs(delayMs), child(std::move(child)) {}
  ui::AnimationControllerPtr controller;
  int delayMs;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Poppins 400, 16 on the design scale, line height 1.55, white at 72 %.
ui::TextStyle onboardingSupportingStyleV9();

// The stage's progress bar value: each new target animates over 800 ms (ease-out cubic) from
// the previous target, not from where the bar stands, so two quick targets jump to the first.
class OnboardingProgressAnimatorV9 {
 public:
  OnboardingProgressAnimatorV9(ui::TickerProvider& vsync, double initialProgress);
  void animateToProgress(double target);
  double value() const;
  // What the bar listens to.
  ui::Listenable listenable() const { return controller_; }
  void dispose();

 private:
  ui::AnimationControllerPtr controller_;
  ui::Tween<double> progressTween_;
  std::shared_ptr<ui::CurvedAnimation> animation_;
};

}  // namespace tessarin
