/*
 * Spells out, as lists of phases, the two ways a pager can show a move; the coordinator's mask()
 * plays them in order.
 */
#include "tessarin/screens/onboarding_kit/onboarding_pager_coordinator.h"

namespace tessarin {

OnboardingPagerMoves onboardingSlidingPagerMoves() {
  using T = OnboardingSlidingPagerTimes;
  return {.slidesNeighbours = true,
          .slide = T::kPageMove,
          .mask = {{.opacity = 0, .shift = 0.05, .hold = T::kFadeOut},
                   {.jumpFirst = true, .hold = T::kFrame},
                   {.shift = -0.05, .hold = T::kFrame},
                   {.opacity = 1, .shift = 0, .hold = T::kFadeIn}},
          .animate = T::kFadeIn};
}

// Shifts are written for a forward move; a backward one flips their sign. The middle phase
// animates over zero time, so the pages change sides without sweeping across, and without a hold
// it lasts one frame.
OnboardingPagerMoves onboardingMaskedPagerMoves() {
  const auto half = OnboardingMaskedPagerTimes::kTransitionHalf;
  const double shift = OnboardingMaskedPagerTimes::kTransitionShift;
  return {
      .mask = {{.opacity = 0, .shift = -shift, .animate = half, .curve = ui::Curves::easeIn, .hold = half},
               {.jumpFirst = true, .shift = shift, .animate = core::Duration::zero()},
               {.opacity = 1, .shift = 0, .animate = half, .curve = ui::Curves::easeOut, .hold = half}},
      .animate = half};
}

}  // namespace tessarin
