#pragma once
// The v4 custom block's night and supplication pages: the supporter intro (in the goals-start
// page's place), the dua section's opening (the v5 flow's: the label in the accent colour and
// one sentence for the lines), the Tahajjud hadith (its text scrolls on a short screen, the
// button stays) and the Tahajjud time picture. Static; each ends with "Next".

#include <functional>

#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingSupporterIntroPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingSupporterIntroPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingDuaSectionStartPageV4 : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    OnboardingAnimationOutcomeTracker::Flow flow = OnboardingAnimationOutcomeTracker::Flow::v4;
    ui::Key key{};
  };
  explicit OnboardingDuaSectionStartPageV4(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingTahajjudIntroPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingTahajjudIntroPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingTahajjudTimePageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingTahajjudTimePageV4(std::function<void()> onNext, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
