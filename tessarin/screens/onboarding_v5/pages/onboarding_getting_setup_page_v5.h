#pragma once
// The v5 flow's self-advancing "getting set up" page (step "getting_setup"): a title, then one
// row per feature the user has ready (fixed when the sequence starts), each resolving with a ring
// that fills and a check, then the ready title; it moves on by itself 900 ms after the end
// (1,500 ms at once under reduced motion, at the latest when the failsafe fires). A medium haptic
// per resolved row, a heavy one at the payoff. Reports "setup_theater" once.

#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingGettingSetupPageV5 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool isActive = true;  // while "getting_setup" is the coordinator's current step
    ui::Key key{};
  };
  explicit OnboardingGettingSetupPageV5(Args a)
      : StatefulWidget(a.key), onNext(std::move(a.onNext)), isActive(a.isActive) {}
  std::function<void()> onNext;
  bool isActive;

  // The sequence's timing in milliseconds for `rows` rows (row i counted from 0).
  static int cadenceMs(int rows);  // 4,200 / rows rounded, within 450-900
  static int rowStartMs(int i, int rows);
  static int rowResolveEndMs(int i, int rows);
  static int payoffStartMs(int rows);
  static int totalMs(int rows);

  static constexpr int kStartDelayMs = 250;
  static constexpr int kAdvanceAfterCompletionMs = 900;
  static constexpr int kReducedMotionAdvanceMs = 1500;
  static constexpr int kFailsafeAfterTotalMs = 2900;
  static constexpr int kReactivationAdvanceMs = 1200;

  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
