#pragma once
// The v9 customisation start page: a drawn astrolabe assembles itself when the page lands (2.1 s),
// then drifts; a finger turns its rete (the pan is claimed after 4 px, so it wins over the
// page's scroll), a flick coasts to a stop, and stars passing the rule and every 5° of turning
// tick, at most one haptic per 35 ms. "Next" folds the astrolabe and the text away (700 ms),
// then moves on.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/duration.h"
#include "runtime/change_notifier.h"
#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace ui {
class PanGestureRecognizer;
class Ticker;
struct DragEndDetails;
}  // namespace ui

namespace tessarin {

namespace onboarding_v9 {

// The astrolabe's design canvas (393 × 292) and its centre.
inline constexpr double kAstrolabeWidth = 393, kAstrolabeHeight = 292;
inline constexpr ui::Offset kAstrolabeCentre{196.5, 146};

struct AstrolabeStar {
  ui::Offset position;
  ui::Color fill, outline;
  double outlineWidth;
  double markerDegrees;  // from the centre, clockwise from straight up
};
const std::array<AstrolabeStar, 5>& astrolabeStars();

// A flick's free spin after dt seconds: the turn it adds and its new velocity (°/s). It slows
// exponentially and by a steady amount, so it stops: from 1,800 °/s after ln 19 / 1.2 s.
std::pair<double, double> coastSpin(double velocity, double dt);
// The angular velocity (°/s) about the centre of a release velocity w (px/s) at r from it, the
// radius taken at least `minRadius`.
double flickDegreesPerSecond(ui::Offset r, ui::Offset w, double minRadius);
// The shortest signed turn from one angle to another, in degrees (−180 to 180).
double shortestTurnDegrees(double from, double to);
// The rule's and the rete's angles at entrance progress a and idle time t (s).
double astrolabeRuleDegrees(double a, double t);
double astrolabeReteDegrees(double a, double t, double spin);

}  // namespace onboarding_v9

class OnboardingCustomisationStartPageV9 : public ui::StatefulWidget {
 public:
  OnboardingCustomisationStartPageV9(std::function<void()> next, bool landed, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), landed(landed) {}
  std::function<void()> next;
  bool landed;

  static constexpr core::Duration kEntrance = core::Duration::milliseconds(2100);
  static constexpr core::Duration kExit = core::Duration::milliseconds(700);
  static constexpr double kClaimAfterPx = 4;
  static constexpr double kMaxFlick = 1800;
  static constexpr int64_t kHapticGapMicros = 34999;  // a haptic only more than this after the last
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingCustomisationStartPageV9State : public ui::State<OnboardingCustomisationStartPageV9> {
 public:
  OnboardingCustomisationStartPageV9State();
  ~OnboardingCustomisationStartPageV9State() override;
  void initState() override;
  void didChangeDependencies() override;
  void didUpdateWidget(const OnboardingCustomisationStartPageV9& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  double entrance() const { return entrance_->value(); }
  double exitValue() const { return exit_->value(); }
  double clock() const { return clock_.value(); }
  double spin() const { return spin_.value(); }
  double coastVelocity() const { return coast_; }
  bool idleRunning() const;

  // The drag, in the astrolabe box's local pixels (what the recogniser hands over).
  void panStart(ui::Offset local);
  void panUpdate(ui::Offset local);
  void panEnd(std::optional<ui::Offset> releaseVelocity);
  void leave();

 private:
  void startIfLanded();
  void syncIdle();
  void onIdleTick(core::Duration elapsed);
  void onEntranceTick();
  void tickOnCrossings();
  double scale() const;
  double angleOf(ui::Offset local) const;
  bool reduced();
  runtime::Future<void> runExit();

  std::shared_ptr<ui::AnimationController> entrance_, exit_;
  std::unique_ptr<ui::Ticker> idle_;
  std::unique_ptr<ui::PanGestureRecognizer> pan_;
  runtime::ValueNotifier<double> clock_{0}, spin_{0};
  double clockBase_ = 0, coast_ = 0;
  bool dragging_ = false;
  std::optional<double> lastAngle_;
  std::optional<std::array<int, 5>> lastCrossings_;
  std::optional<int> lastStep_;
  int64_t lastHapticMicros_ = 0, createdMicros_ = 0;
  int entranceMarks_ = 0;
  ui::Offset lastLocal_{};
  std::optional<ui::ListenerId> entranceTick_, entranceStatus_;
};

}  // namespace tessarin
