/*
 * Draws a completed share as a ring or a bar, each made of two stacked shapes: a faint track and a
 * tinted part over it. build takes the fraction from the timer interval or from the value and
 * total, then hands it either to the caller's builder or to one of the two drawing helpers. The
 * helpers read their box through a geometryReader, since the line width and the filled length
 * depend on it. A missing fraction reaches the caller's builder as none, while the helpers draw it
 * as 0.
 */
#include "ios/Shared/View/progress.h"

#include <algorithm>
#include <cmath>

#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/shapes.h"

namespace ios::view {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A circle's outline starting at the top and running clockwise, inset by half a line.
Shape ring(double inset) {
  return [inset](const ui::Rect& r) {
    // The inset comes off both sides, and a box smaller than the line gives 0 instead of a
    // negative diameter. In a 50-point box the line is 4 wide and the inset 2, so the path is 46
    // across and the stroke's outer edge touches the box.
    const double d = std::max(0.0, std::min(r.width(), r.height()) - 2 * inset);
    ui::Path p;
    p.addArc(ui::Rect::fromLTWH(r.center().dx - d / 2, r.center().dy - d / 2, d, d), -kPi / 2, 2 * kPi);
    return p;
  };
}

ui::WidgetPtr circular(std::optional<double> fraction, ui::Color tint, ui::Color track) {
  return geometryReader([=](ui::BuildContext&, ui::Size size) {
    // A fraction of 0 leaves no outline to draw, so the round caps don't show as a dot at the top.
    const double w = circularProgressLineWidth(std::min(size.width, size.height));
    const StrokeStyle stroke{.lineWidth = w, .cap = ui::StrokeCap::round};
    return ui::WidgetPtr(ZStack(
        {.children = {Frame({.width = size.width, .height = size.height,
                             .child = ShapeView({.shape = ring(w / 2), .fill = track, .stroke = stroke})}),
                      Frame({.width = size.width, .height = size.height,
                             .child = ShapeView({.shape = ring(w / 2),
                                                 .fill = tint,
                                                 .stroke = stroke,
                                                 .trimTo = fraction.value_or(0)})})}}));
  });
}

ui::WidgetPtr linear(std::optional<double> fraction, ui::Color tint, ui::Color track) {
  return geometryReader([=](ui::BuildContext&, ui::Size size) {
    // The fill is a shorter capsule, not a trimmed one: at 0.25 in a 200-point box it is 50 wide,
    // held at the leading edge by the stack's alignment.
    const double h = 4;
    return ui::WidgetPtr(
        ZStack({.alignment = Alignment::leading(),
                .children = {Frame({.width = size.width, .height = h,
                                    .child = ShapeView({.shape = capsule(), .fill = track})}),
                             Frame({.width = size.width * fraction.value_or(0), .height = h,
                                    .child = ShapeView({.shape = capsule(), .fill = tint})})}}));
  });
}

}  // namespace

// The minimum of 2.5 holds up to a diameter of 31.25; beyond that the line grows with the ring.
double circularProgressLineWidth(double diameter) { return std::max(2.5, diameter * 0.08); }

std::optional<double> ProgressView::fraction(std::optional<double> value, double total) {
  // Written as !(total > 0) so that a NaN total is turned away along with zero and negative ones.
  if (!value || !(total > 0) || !std::isfinite(*value)) return std::nullopt;
  return std::clamp(*value / total, 0.0, 1.0);
}

double ProgressView::fraction(const TimerInterval& i, const core::DateTime& now) {
  const double span = double((i.upper - i.lower).inMicroseconds());
  // An empty or reversed interval counts as over, which also keeps the division below from a zero
  // span.
  if (!(span > 0)) return i.countsDown ? 0 : 1;
  // Fifteen minutes into an hour gives 0.25, or 0.75 counting down; moments outside the interval
  // stop at its ends.
  const double passed = std::clamp(double((now - i.lower).inMicroseconds()) / span, 0.0, 1.0);
  return i.countsDown ? 1 - passed : passed;
}

ui::WidgetPtr ProgressView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  // An interval wins over a value, and its moment is the environment's, not the clock's.
  const std::optional<double> f = interval ? std::optional<double>(fraction(*interval, env.now)) : fraction(args.value, args.total);
  // The caller's builder gets the fraction alone; tint and style are not passed on.
  if (args.custom) return args.custom(f);
  const ui::Color foreground = env.foreground.value_or(env.defaultForeground());
  const ui::Color tint = args.tint.value_or(foreground);
  // Scales the foreground's own opacity, so a foreground at 0.8 gets a track at 0.2, whatever the
  // tint.
  const ui::Color track = foreground.withOpacity(foreground.opacity() * 0.25);
  return args.style == ProgressViewStyle::circular ? circular(f, tint, track) : linear(f, tint, track);
}

}  // namespace ios::view
