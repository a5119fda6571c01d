#pragma once
// The v3 flow's "getting_setup" step: the title fades in and the five set-up items rise into
// place one after another; the page moves on by itself after 4.5 s (no button, no input).

#include <functional>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingGettingSetup : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    ui::Key key{};
  };
  explicit OnboardingGettingSetup(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  static constexpr core::Duration kAnimation = core::Duration::seconds(5);
  static constexpr core::Duration kMoveOn = core::Duration::milliseconds(4500);
  static constexpr int kItems = 5;
  // Item i's entrance at list value L: t = clamp(L × ((n − 1) × 0.15 + 1) − i × 0.15, 0, 1); it
  // is drawn at opacity t, (1 − t) × 30 (unscaled) below its place.
  static double itemProgress(double listValue, int index, int count = kItems);
};

}  // namespace tessarin
