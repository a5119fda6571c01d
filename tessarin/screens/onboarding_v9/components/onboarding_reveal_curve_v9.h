#pragma once
// The two animated pieces of the mock prayers screen's reveal: a headline that types itself
// out by user-perceived characters (laid out whole from the first frame, the untyped rest
// transparent), and the day curve's progress line drawn from midnight to the current minute
// while the six dots fill in. Both follow animations the page owns.

#include <array>
#include <optional>
#include <vector>

#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/painting/path_metrics.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin::onboarding_v9 {

struct HeadlineSpan {
  std::string text;
  std::optional<ui::TextStyle> style{};
};

// The characters of each span counted as graphemes; `count` of them shown in order, the rest
// kept in place in transparent ink.
int typedTotal(const std::vector<HeadlineSpan>& spans);
std::vector<HeadlineSpan> typedSpans(const std::vector<HeadlineSpan>& spans, int count);

// One non-wrapping line; rebuilds only when the shown count changes.
class TypedHeadline : public ui::StatefulWidget {
 public:
  TypedHeadline(ui::AnimationPtr<double> animation, ui::TextStyle style, std::vector<HeadlineSpan> spans)
      : animation(std::move(animation)), style(std::move(style)), spans(std::move(spans)) {}
  ui::AnimationPtr<double> animation;
  ui::TextStyle style;
  std::vector<HeadlineSpan> spans;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The curve's geometry for one size, minute and six mark minutes.
struct RevealCurveLayout {
  struct Dot {
    ui::Offset center;
    bool past = false;
    double reach = 0;  // where the line reaches it, 0..1 of the drawn stretch
  };
  std::vector<ui::PathMetric> metrics;  // the three segments
  double from = 0, to = 0;              // midnight and the minute, as lengths along the curve
  std::array<Dot, 6> dots{};
  static RevealCurveLayout make(ui::Size size, const std::array<double, 6>& minutes, double minute);
};

class RevealCurvePainter final : public ui::CustomPainter {
 public:
  struct Args {
    ui::AnimationPtr<double> curve, countdown;
    double minute = 0;
    std::array<double, 6> minutes{};
    ui::Color line, passed, upcoming, core;
  };
  explicit RevealCurvePainter(Args a);
  Args args;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
  // The layout painted last (made at the first paint of a size).
  const RevealCurveLayout& layoutFor(ui::Size size) const;

 private:
  mutable std::optional<RevealCurveLayout> layout_;
  mutable ui::Size layoutSize_{};
};

}  // namespace tessarin::onboarding_v9
