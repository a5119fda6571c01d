/*
 * Keeps a pointer's latest positions in a ring and derives a velocity from them on request.
 * addPosition only stores; getVelocityEstimate walks back from the newest sample, fits x and y
 * separately against time, and getVelocity reduces the result to a plain velocity. Samples have to
 * be added in time order, since the walk takes ring order for age.
 */
#include "ui/gestures/velocity_tracker.h"

#include <cmath>

namespace ui {

namespace {
constexpr size_t kHistory = 20;
constexpr int64_t kHorizonMs = 100;
constexpr int64_t kAssumePointerMoveStoppedMs = 40;
constexpr size_t kMinSampleSize = 3;

// Fits y = b0 + b1·x + b2·x² to the points; returns b1 and the coefficient of determination.
bool fitQuadratic(const std::vector<double>& x, const std::vector<double>& y, double& slope, double& confidence) {
  const size_t n = x.size();
  double s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};
  for (size_t i = 0; i < n; ++i) {
    double p = 1;
    for (int k = 0; k < 5; ++k) {
      s[k] += p;
      if (k < 3) t[k] += p * y[i];
      p *= x[i];
    }
  }
  // Normal equations: [s0 s1 s2; s1 s2 s3; s2 s3 s4] b = t.
  double m[3][4] = {{s[0], s[1], s[2], t[0]}, {s[1], s[2], s[3], t[1]}, {s[2], s[3], s[4], t[2]}};
  for (int c = 0; c < 3; ++c) {
    int piv = c;
    for (int r = c + 1; r < 3; ++r)
      if (std::abs(m[r][c]) > std::abs(m[piv][c])) piv = r;
    // A pivot near zero means the points do not determine a parabola, for example when all share
    // one time. slope and confidence are then left untouched.
    if (std::abs(m[piv][c]) < 1e-12) return false;
    for (int k = 0; k < 4; ++k) std::swap(m[c][k], m[piv][k]);
    for (int r = 0; r < 3; ++r) {
      if (r == c) continue;
      double f = m[r][c] / m[c][c];
      for (int k = c; k < 4; ++k) m[r][k] -= f * m[c][k];
    }
  }
  double b[3] = {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
  slope = b[1];
  double mean = t[0] / double(n), sse = 0, sst = 0;
  for (size_t i = 0; i < n; ++i) {
    double fit = b[0] + b[1] * x[i] + b[2] * x[i] * x[i];
    sse += (y[i] - fit) * (y[i] - fit);
    sst += (y[i] - mean) * (y[i] - mean);
  }
  // Without any spread in y the division would be by zero; a motionless axis counts as a perfect
  // fit.
  confidence = sst <= 1e-12 ? 1.0 : 1.0 - sse / sst;
  return true;
}
}  // namespace

Velocity Velocity::clampMagnitude(double minValue, double maxValue) const {
  double d = pixelsPerSecond.distance();
  if (d > maxValue) return {pixelsPerSecond / d * maxValue};
  // A zero velocity has no direction to scale, so it stays zero even below minValue.
  if (d < minValue && d > 0) return {pixelsPerSecond / d * minValue};
  return *this;
}

void VelocityTracker::addPosition(core::Duration time, Offset position) {
  if (samples_.size() < kHistory) {
    samples_.push_back({time, position});
    index_ = samples_.size() - 1;
  } else {
    // After the 20th sample index_ is 19, so the 21st goes to (19 + 1) % 20 = 0, over the oldest.
    index_ = (index_ + 1) % kHistory;
    samples_[index_] = {time, position};
  }
}

std::optional<VelocityEstimate> VelocityTracker::getVelocityEstimate() const {
  if (samples_.empty()) return std::nullopt;
  std::vector<double> xs, ys, ts;
  const Sample& newest = samples_[index_];
  const Sample* previous = &newest;
  const Sample* oldest = &newest;
  size_t i = index_;
  for (size_t count = 0; count < samples_.size(); ++count) {
    const Sample& s = samples_[i];
    int64_t age = (newest.time - s.time).inMilliseconds();
    int64_t delta = std::llabs((s.time - previous->time).inMilliseconds());
    // With samples at 0, 50, 60 and 70 ms, the walk keeps 70, 60 and 50, then stops at the 50 ms
    // gap.
    if (age > kHorizonMs || delta > kAssumePointerMoveStoppedMs) break;
    previous = &s;
    oldest = &s;
    xs.push_back(s.position.dx);
    ys.push_back(s.position.dy);
    // Milliseconds relative to the newest sample, so that one sits at 0 and the fitted slope b1 is
    // the speed at that moment. Positions 0, 5, 10 at -20, -10, 0 give 0.5 per ms, hence 500 per
    // second.
    ts.push_back(-double((newest.time - s.time).inMicroseconds()) / 1000.0);
    i = (i + samples_.size() - 1) % samples_.size();
  }
  VelocityEstimate est;
  est.duration = newest.time - oldest->time;
  est.offset = newest.position - oldest->position;
  if (xs.size() >= kMinSampleSize) {
    double vx = 0, vy = 0, cx = 0, cy = 0;
    if (fitQuadratic(ts, xs, vx, cx) && fitQuadratic(ts, ys, vy, cy)) {
      est.pixelsPerSecond = Offset(vx * 1000, vy * 1000);
      est.confidence = cx * cy;
      return est;
    }
  }
  // With too few samples or a failed fit, pixelsPerSecond keeps its default, while duration and
  // offset are still filled in.
  est.confidence = 1.0;
  return est;
}

Velocity VelocityTracker::getVelocity() const {
  auto e = getVelocityEstimate();
  if (!e || e->pixelsPerSecond == Offset{}) return Velocity::zero();
  return {e->pixelsPerSecond};
}

}  // namespace ui
