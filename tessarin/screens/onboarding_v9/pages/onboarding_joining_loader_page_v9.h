#pragma once
// The v9 joining loader: a short wait between the calculation set-up and the reveal. Once the
// visit has settled it prepares today's sample prayer day (once), plays the sun-and-crescent
// animation to 85 % over 4,250 ms and moves on; a horizontal swipe towards the reading end
// (more than 60 px, or faster than 300 px/s) goes back instead, once.

#include <functional>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingJoiningLoaderPageV9 : public ui::StatefulWidget {
 public:
  OnboardingJoiningLoaderPageV9(std::function<void()> next, std::function<void()> back, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), back(std::move(back)), isSettled(isSettled) {}
  std::function<void()> next, back;
  bool isSettled;

  static constexpr const char* kAnimationAsset = "assets/loaders/sun_hilal_night.json";
  static constexpr core::Duration kRun = core::Duration::milliseconds(4250);
  static constexpr double kEnd = 0.85;
  static constexpr double kSwipeDistance = 60;
  static constexpr double kSwipeVelocity = 300;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Tests: the page's progress (0 to 0.85) and whether it was prepared or left.
struct JoiningLoaderProbe {
  double progress = 0;
  bool started = false, left = false;
};
JoiningLoaderProbe probeJoiningLoader(ui::StateBase& state);

}  // namespace tessarin
