/*
 * Runs two reveals from animations: a headline that appears character by character, and a progress
 * line along a day curve with six dots. A tick of the headline's animation reaches a listener in
 * its state, which rebuilds only if the rounded count has moved. The painter needs no rebuild: its
 * animations are merged into the Listenable given to CustomPainter, and paint applies their values
 * to geometry cached by layoutFor. A null animation counts as finished, at 1.
 */
#include "tessarin/screens/onboarding_v9/components/onboarding_reveal_curve_v9.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/intl.h"
#include "tessarin/components/day_curve/day_curve.h"
#include "ui/animation/curves.h"
#include "ui/widgets/text.h"

namespace tessarin::onboarding_v9 {

int typedTotal(const std::vector<HeadlineSpan>& spans) {
  int total = 0;
  for (const auto& s : spans) total += int(platform::splitCharacters(s.text).size());
  return total;
}

// Cuts each span at what is left of the count. With spans of 3 and 4 characters and a count of 5,
// the first is shown whole and the second splits into 2 shown and 2 hidden. An empty span adds
// nothing to the result.
std::vector<HeadlineSpan> typedSpans(const std::vector<HeadlineSpan>& spans, int count) {
  std::vector<HeadlineSpan> out;
  int r = count;
  for (const auto& s : spans) {
    const auto chars = platform::splitCharacters(s.text);
    const int k = int(chars.size());
    const int take = std::clamp(r, 0, k);
    std::string shown, rest;
    for (int i = 0; i < k; ++i) (i < take ? shown : rest) += chars[size_t(i)];
    if (take > 0) out.push_back({shown, s.style});
    if (take < k) {
      // Starts from the span's own style and changes only the colour, so the hidden text keeps its
      // width and nothing shifts.
      ui::TextStyle hidden = s.style.value_or(ui::TextStyle{});
      hidden.color = ui::Colors::transparent;
      out.push_back({rest, hidden});
    }
    r -= take;
  }
  return out;
}

namespace {

class TypedHeadlineState final : public ui::State<TypedHeadline> {
 public:
  void initState() override {
    listen();
    shown_ = count();
  }
  void didUpdateWidget(const TypedHeadline& old) override {
    if (old.animation != widget().animation) {
      // The id came from the old animation, while widget() already gives the new one, so the
      // removal must go to old.animation.
      unlisten(old.animation);
      listen();
    }
    shown_ = count();
  }
  void dispose() override { unlisten(widget().animation); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    std::vector<ui::InlineSpanPtr> children;
    for (auto& s : typedSpans(widget().spans, shown_)) children.push_back(ui::textSpan(s.text, s.style));
    return ui::RichText({.text = ui::textSpan("", widget().style, std::move(children)), .softWrap = false});
  }

 private:
  int count() const {
    const double v = widget().animation ? std::clamp(widget().animation->value(), 0.0, 1.0) : 1.0;
    // Rounds to the nearest character: 9 characters at 0.5 give 4.5, which lround takes to 5.
    return int(std::lround(typedTotal(widget().spans) * v));
  }
  void listen() {
    if (!widget().animation) return;
    id_ = widget().animation->addListener([this] {
      const int c = count();
      if (c != shown_) setState([&] { shown_ = c; });
    });
  }
  void unlisten(const ui::AnimationPtr<double>& a) {
    if (a && id_) a->removeListener(id_);
    id_ = 0;
  }
  int shown_ = 0;
  ui::ListenerId id_ = 0;
};

// Interpolates over (minute, length) knots in order.
double knot(double x, const std::vector<std::pair<double, double>>& knots) {
  if (x <= knots.front().first) return knots.front().second;
  for (size_t i = 0; i + 1 < knots.size(); ++i) {
    const auto& [m0, l0] = knots[i];
    const auto& [m1, l1] = knots[i + 1];
    if (m1 > x) return m1 == m0 ? l1 : l0 + (l1 - l0) * (x - m0) / (m1 - m0);
  }
  return knots.back().second;
}

ui::Listenable both(const RevealCurvePainter::Args& a) {
  std::vector<ui::Listenable> parts;
  if (a.curve) parts.push_back(ui::Listenable(a.curve));
  if (a.countdown) parts.push_back(ui::Listenable(a.countdown));
  return ui::Listenable::merge(std::move(parts));
}

}  // namespace

std::unique_ptr<ui::StateBase> TypedHeadline::createState() const { return std::make_unique<TypedHeadlineState>(); }

RevealCurveLayout RevealCurveLayout::make(ui::Size size, const std::array<double, 6>& mins, double x) {
  const CurveSegment* segs[] = {&PrayerCurveGeometry::nightBefore, &PrayerCurveGeometry::day, &PrayerCurveGeometry::nightAfter};
  RevealCurveLayout l;
  double L[3];
  for (int k = 0; k < 3; ++k) {
    auto m = ui::computePathMetrics(segs[k]->path(size));
    L[k] = m.empty() ? 0 : m.front().length();
    if (!m.empty()) l.metrics.push_back(std::move(m.front()));
  }
  auto F = [&](int k, double t) { return segs[k]->lengthFractionAt(size, t); };
  const double f = mins[0], s = mins[1], d = mins[2], a = mins[3], m = mins[4], i = mins[5];
  const double sunriseT = PrayerCurveGeometry::kSunriseT, maghribT = PrayerCurveGeometry::kMaghribT;
  // Minutes become positions on a segment: midnight to mins[1] covers the second half of the first
  // one, and mins[4] to 1439 the first half of the last. With mins[0] = 291 and mins[1] = 380, pF
  // is 0.383 + 0.5 = 0.883. The divisions need mins[1] above 0, mins[4] above mins[1] and mins[4]
  // below 1439.
  const double pF = f / s / 2 + 0.5, pD = (d - s) / (m - s), pA = (a - s) / (m - s), pI = (i - m) / (1439 - m) / 2;
  const std::array<std::pair<int, double>, 6> at{{{0, pF}, {1, sunriseT}, {1, pD}, {1, pA}, {1, maghribT}, {2, pI}}};
  const std::array<double, 6> reach{L[0] * F(0, pF),       L[0] + L[1] * F(1, sunriseT), L[0] + L[1] * F(1, pD),
                                    L[0] + L[1] * F(1, pA), L[0] + L[1] * F(1, maghribT), L[0] + L[1] + L[2] * F(2, pI)};
  l.from = L[0] * F(0, 0.5);
  if (x < f) {
    l.to = L[0] * F(0, x / s / 2 + 0.5);
  } else if (x < m) {
    l.to = L[0] + knot(x, {{s, L[1] * F(1, sunriseT)}, {d, L[1] * F(1, pD)}, {a, L[1] * F(1, pA)}, {m, L[1] * F(1, maghribT)}});
  } else {
    const double rest = L[1] - L[1] * F(1, maghribT);
    // The day segment runs on past the maghrib point, so that remainder is part of both later
    // knots.
    l.to = L[0] + L[1] * F(1, maghribT) + knot(x, {{m, 0}, {i, rest + L[2] * F(2, pI)}, {1439, rest + L[2] * F(2, 0.5)}});
  }
  l.to = std::max(l.to, l.from);
  for (size_t k = 0; k < 6; ++k) {
    l.dots[k].center = segs[at[k].first]->pointAt(size, at[k].second);
    l.dots[k].past = x > mins[k];
    // At minute 0 the line has no length, and the test keeps that case from dividing 0 by 0.
    l.dots[k].reach = l.to > l.from ? std::clamp((reach[k] - l.from) / (l.to - l.from), 0.0, 1.0) : 0;
  }
  return l;
}

// The base is initialised before args, so both() reads the animations before they are moved out of
// the parameter.
RevealCurvePainter::RevealCurvePainter(Args a) : CustomPainter(both(a)), args(std::move(a)) {}

const RevealCurveLayout& RevealCurvePainter::layoutFor(ui::Size size) const {
  // The size is the only key, so the minutes must not change once a layout is made.
  if (!layout_ || !(layoutSize_ == size)) {
    layout_ = RevealCurveLayout::make(size, args.minutes, args.minute);
    layoutSize_ = size;
  }
  return *layout_;
}

void RevealCurvePainter::paint(ui::Canvas& canvas, ui::Size size) const {
  const RevealCurveLayout& l = layoutFor(size);
  const double p = args.curve ? std::clamp(args.curve->value(), 0.0, 1.0) : 1.0;
  const double c = args.countdown ? std::clamp(args.countdown->value(), 0.0, 1.0) : 1.0;
  const double end = l.from + (l.to - l.from) * p;
  ui::Paint line = ui::Paint::stroke(args.line, 4.5);
  line.strokeCap = ui::StrokeCap::round;
  double before = 0;
  for (const auto& metric : l.metrics) {
    // Turns curve lengths into lengths within this segment. With segments of 100 and 300, from 50
    // and end 250, the first draws 50 to 100 and the second 0 to 150.
    const double a = std::max(l.from - before, 0.0), b = std::min(end - before, metric.length());
    if (b > a) canvas.drawPath(metric.extractPath(a, b), line);
    before += metric.length();
  }
  for (size_t k = 0; k < 6; ++k) {
    const auto& dot = l.dots[k];
    // A passed dot fills over 0.14 of the progress once the line reaches it. The cap at 0.86 lets
    // late dots finish: a reach of 0.95 starts at 0.86 and is full at 1.
    const double t = dot.past ? ui::Curves::easeOutCubic->transform(std::clamp((p - std::min(dot.reach, 0.86)) / 0.14, 0.0, 1.0))
                              : ui::Curves::easeOut->transform(c);
    const ui::Color target = dot.past ? args.passed : args.upcoming;
    const double q = 1 - 0.06 * std::sin(std::numbers::pi * t);
    if (k == 1) {
      canvas.drawCircle(dot.center, 4 * q, ui::Paint::fill(args.core));
      canvas.drawCircle(dot.center, 5.5 * q, ui::Paint::stroke(ui::Color::lerp(args.upcoming, target, t), 4));
      continue;
    }
    const double r = 6.5 * q;
    if (t < 1) {
      canvas.drawCircle(dot.center, r, ui::Paint::fill(args.core));
      canvas.drawCircle(dot.center, r, ui::Paint::fill(args.upcoming));
    }
    // Scaled by the target's own opacity, so a colour at 0.4 fades in up to 0.4 and not to 1.
    if (t > 0) canvas.drawCircle(dot.center, r, ui::Paint::fill(target.withOpacity(target.opacity() * t)));
  }
}

bool RevealCurvePainter::shouldRepaint(const ui::CustomPainter& old) const {
  // Animation ticks repaint through the merged Listenable, so only a replaced painter's arguments
  // are compared here.
  const auto* o = dynamic_cast<const RevealCurvePainter*>(&old);
  return !o || o->args.curve != args.curve || o->args.countdown != args.countdown || o->args.minute != args.minute ||
         o->args.minutes != args.minutes || o->args.line != args.line || o->args.passed != args.passed ||
         o->args.upcoming != args.upcoming || o->args.core != args.core;
}

}  // namespace tessarin::onboarding_v9
