#pragma once
// The v9 flow's last page. With a stored location (both coordinates) it welcomes the user with
// the team's photo and a note, and "Bismillah" throws confetti, starts the fasting Live Activity
// where the phone supports it and none runs, and after 1.5 s (at once with reduce motion) hands
// over to the completion; back does nothing from the first press on. Without a location it says
// prayer times can't be calculated and has no button.
//
// The press is guarded only until `next` is called: should the completion fail, the flow rests
// on this page again and a new press must be able to retry it.

#include <functional>
#include <memory>
#include <optional>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_route_engine.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class ConfettiController;
class PrayerTimeManager;

// The fasting Live Activity as the page uses it (the process-wide service unless replaced).
struct OnboardingFinalLiveActivity {
  std::function<runtime::Future<void>()> initialize;
  std::function<runtime::Future<bool>()> isSupported;
  std::function<runtime::Future<bool>()> isRunning;
  std::function<runtime::Future<void>(PrayerTimeManager*)> start;
};

class OnboardingFinalPageV9 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onContinue{};
    std::function<onboarding_route::BackHandler(onboarding_route::BackHandler)> claimBack{};
    std::optional<OnboardingFinalLiveActivity> liveActivity{};
    ui::Key key{};
  };
  explicit OnboardingFinalPageV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr core::Duration kWait = core::Duration::milliseconds(1500);
  static constexpr core::Duration kConfetti = core::Duration::seconds(10);
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingFinalPageV9State : public ui::State<OnboardingFinalPageV9> {
 public:
  ~OnboardingFinalPageV9State() override;
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  bool located() const { return latitude_ && longitude_; }
  bool pressed() const { return pressed_; }
  ConfettiController& confetti() { return *confetti_; }
  void onBismillahPressed();

  // The photo's height in the fixed-reference mode: between half and all of the photo's width,
  // otherwise what is left above the note.
  static double teamPhotoHeightOnFoldable(double maxWidth, double maxHeight, double paragraphHeight);

 private:
  runtime::Future<void> finish();
  runtime::Future<void> initializeLiveActivity();

  std::optional<double> latitude_, longitude_;
  bool pressed_ = false;
  std::unique_ptr<ConfettiController> confetti_;
};

}  // namespace tessarin
