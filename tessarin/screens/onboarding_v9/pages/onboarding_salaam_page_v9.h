#pragma once
// The v9 flow's first page: a phone mock plays a sample day of prayer times (4 s sweep); at
// 90 % of the sweep (or at once on a tap anywhere) the mock shrinks into the upper part while
// the greeting and "Bismillah" fade in beneath it; the button calls `next`. Reduce motion shows
// the final state on the first frame. The opening's one outcome ("completed", "skipped" or
// "reduced_motion") is reported. On internal builds a long press opens the experiments sheet.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/animation/animation.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/custom_layout.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingAnimationOutcomeTracker;

class OnboardingSalaamPageV9 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onContinue{};
    ui::Key key{};
  };
  explicit OnboardingSalaamPageV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr core::Duration kSweep = core::Duration::milliseconds(4000);
  static constexpr core::Duration kReveal = core::Duration::milliseconds(650);
  static constexpr core::Duration kWeatherCycle = core::Duration::milliseconds(3200 * 6);
  static constexpr core::Duration kSkipSweep = core::Duration::milliseconds(300);
  // The greeting's style ("Salaam 👋🏼"): the splash draws it ahead, its emoji a picture to decode.
  static ui::TextStyle greetingStyle();
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {

enum class SalaamSlot { frame, text, button };

// Places the mock, the greeting and the button: the text and button at the bottom, the mock
// from its start frame (centred, shifted to the screen's middle) to its final frame above the
// text, at the eased reveal value.
class SalaamLayout final : public ui::MultiChildLayoutDelegate {
 public:
  SalaamLayout(ui::AnimationPtr<double> reveal, double gap, double shift);
  void performLayout(ui::Size size) override;
  bool shouldRelayout(const ui::MultiChildLayoutDelegate& old) const override;
  // The mock's rectangle in a W × H area with the text block's top at yT, at reveal t (eased).
  static ui::Rect frameRect(ui::Size area, double textTop, double gap, double shift, double t);

 private:
  ui::AnimationPtr<double> reveal_;
  double gap_, shift_;
};

}  // namespace onboarding_v9

class OnboardingSalaamPageV9State : public ui::State<OnboardingSalaamPageV9> {
 public:
  ~OnboardingSalaamPageV9State() override;
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  bool revealed() const { return revealed_; }
  double sweep() const { return sweep_->value(); }
  double reveal() const { return reveal_->value(); }
  double weather() const { return weather_->value(); }
  double contentOpacity() const { return contentOpacity_->value(); }
  // The opening's outcome, once reported.
  const std::optional<std::string>& outcome() const { return reported_; }
  void handleSkipTap();

 private:
  void handleSweepTick();
  void startReveal();
  void showFinalState();
  void report(const std::string& outcome);
  ui::WidgetPtr fadeIn(ui::WidgetPtr child);

  std::shared_ptr<ui::AnimationController> sweep_, reveal_, weather_;
  ui::AnimationPtr<double> contentOpacity_;
  ui::ListenerId sweepListener_ = 0;
  bool revealed_ = false;
  bool started_ = false;
  std::optional<std::string> reported_;
  std::unique_ptr<OnboardingAnimationOutcomeTracker> outcome_;
};

}  // namespace tessarin
