#pragma once
// The v9 more-than-a-prayer-app page: a wheel of eighteen feature names (36 slots 10° apart,
// each feature twice) that turns by itself and that the user drags, flings or taps to centre,
// under the headline and body, and the Bismillah button. The automatic turn never clicks; a
// drag, coast or seek clicks once per 10°. Everything moves only while the page is settled.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/change_notifier.h"
#include "ui/animation/animation.h"
#include "ui/animation/ticker.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingMoreThanPrayerAppPageV9 : public ui::StatefulWidget {
 public:
  OnboardingMoreThanPrayerAppPageV9(std::function<void()> next, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled) {}
  std::function<void()> next;
  bool isSettled;
  static constexpr int kSlotCount = 36, kFeatureCount = 18;
  // The automatic turn at t seconds: −(5t + 60 · easeOutCubic(clamp(t / 1.8, 0, 1))) degrees.
  static double wheelDegrees(double seconds);
  // The slots built at an angle, with each one's angle from the centre line (|d| ≤ 70).
  static std::vector<std::pair<int, double>> visibleSlots(double angle);
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingMoreThanPrayerAppPageV9State : public ui::State<OnboardingMoreThanPrayerAppPageV9> {
 public:
  OnboardingMoreThanPrayerAppPageV9State();
  ~OnboardingMoreThanPrayerAppPageV9State() override;
  void didChangeDependencies() override;
  void didUpdateWidget(const OnboardingMoreThanPrayerAppPageV9& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  double angle() const { return angle_->value(); }
  bool turning() const { return turn_ && turn_->isActive(); }
  bool coasting() const { return coast_ && coast_->isActive(); }
  bool seeking() const { return seek_ && seek_->isAnimating(); }
  // The seek's duration for a tap d degrees off the centre line.
  static int seekMs(double d);
  // A tap on a label d degrees off the centre line.
  void select(double d);

 private:
  void show();
  void syncToStep();
  void pause();
  void startTurn();
  void dragStart();
  void dragUpdate(double dy);
  void dragStop(double velocity);
  void onCoast(core::Duration elapsed);
  void stopCoast();
  double degreesPerPixel() const;
  ui::AnimationControllerPtr entrance();

  std::unique_ptr<runtime::ValueNotifier<double>> angle_;
  ui::AnimationControllerPtr entrance_, seek_;
  std::unique_ptr<ui::Ticker> turn_, coast_;
  double turnTime_ = 0, pausedTurnTime_ = 0, manual_ = 0, seekStart_ = 0, seekDelta_ = 0, coastVelocity_ = 0;
  core::Duration lastCoastTick_{};
  int lastDetent_ = 0;
  bool dragging_ = false, reduceMotion_ = false;
};

}  // namespace tessarin
