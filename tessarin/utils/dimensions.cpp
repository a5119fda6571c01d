/*
 * Supplies the height that design sizes are scaled by and tells large screens from others. The
 * getters and setters share one process-wide State: a stored height is used until it is replaced
 * or cleared, while a failed measurement is not stored, so the next read tries again. In
 * fixed-reference mode designHeight ignores the stored height, but referenceScaleFactor still
 * needs it for its ratio.
 */
#include "tessarin/utils/dimensions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/binding.h"

namespace tessarin {
namespace {

struct State {
  std::optional<double> height;
  bool fixedReference = false;
  bool warned = false;
};
State& state() {
  static State s;
  return s;
}

std::string numberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  std::string s = std::to_string(v);
  // Trailing zeros go, then one returns after a bare point: 0 prints as "0.000000", is cut to "0."
  // and ends as "0.0".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s += '0';
  return s;
}

}  // namespace

std::optional<double> Dimensions::measure() {
  auto* binding = ui::Binding::maybeInstance();
  bool hasContext = binding && binding->rootElement();
  double h = hasContext ? binding->view().size.height : 0;
  if (!hasContext || !std::isfinite(h) || h <= 0) {
    auto& s = state();
    // Sizes are read repeatedly during builds, so the flag keeps early reads from filling the log.
    if (!s.warned) {
      s.warned = true;
      ZandrelLogger::warning("Dimensions read before the window had a size (height=" +
                             (hasContext ? numberText(h) : std::string("null")) +
                             "); using the reference size until it does");
    }
    return std::nullopt;
  }
  return h;
}

double Dimensions::designHeight() {
  auto& s = state();
  if (s.fixedReference) return kReferenceHeight;
  if (s.height) return *s.height;
  if (auto h = measure()) {
    s.height = h;
    return *h;
  }
  return kReferenceHeight;
}

double Dimensions::referenceScaleFactor() {
  auto& s = state();
  if (!s.fixedReference) return 1;
  if (!s.height) s.height = measure();
  // A real height of 1704 gives 852 / 1704 = 0.5.
  return kReferenceHeight / s.height.value_or(kReferenceHeight);
}

std::optional<double> Dimensions::screenHeight() { return state().height; }
void Dimensions::setScreenHeight(std::optional<double> height) { state().height = height; }
bool Dimensions::fixedReferenceMode() { return state().fixedReference; }
void Dimensions::setFixedReferenceMode(bool on) { state().fixedReference = on; }
void Dimensions::resetForTesting() { state() = State{}; }

Device Device::get() {
  auto* binding = ui::Binding::maybeInstance();
  if (!binding) return {false};
  double r = binding->view().devicePixelRatio;
  auto physical = binding->view().physicalSize();
  // The longer side is taken so that rotating the screen does not change the answer.
  double longest = std::max(physical.width, physical.height);
  return {(r < 2 && longest >= 1000) || (r == 2 && longest >= 1920)};
}

}  // namespace tessarin
