/*
 * Holds the v9 entrance curve as one shared object, built on first use.
 */
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"

namespace tessarin {

const ui::CurvePtr& onboardingEntranceCurveV9() {
  static const ui::CurvePtr curve = std::make_shared<ui::Cubic>(0.2, 0.8, 0.2, 1.0);
  return curve;
}

}  // namespace tessarin
