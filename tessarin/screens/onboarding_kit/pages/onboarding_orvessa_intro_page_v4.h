#pragma once
// The v4 Orvessa intro (step "orvessa_intro"): after 600 ms the title, at a 32 font near 38 % of
// the height, rises to the top in 650 ms while it shrinks to 22; then the demo, a line and
// "Bismillah" fade in (340 ms; no touches until they are in), and the demo plays once as soon as
// both the title is done and the demo has loaded. Reduced motion: everything at its end at once.
// A demo that cannot load is replaced by its still preview.
//
// The v5 flow's page opens on a hook line instead of the 600 ms wait: "Pray 5x a day" rises in,
// holds and rises out while the title fades in over it (1,900 ms from the start), then 600 ms of
// rest and the title's movement as above; its line is `onboardingOrvessaIntroBodyV5`.

#include <functional>

#include "core/duration.h"
#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingOrvessaIntroPageV4 : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kRest = core::Duration::milliseconds(600);
  static constexpr core::Duration kTitle = core::Duration::milliseconds(650);
  static constexpr core::Duration kContent = core::Duration::milliseconds(340);
  static constexpr core::Duration kHook = core::Duration::milliseconds(1900);  // v5
  static constexpr const char* kDemoAsset = "assets/onboarding/orvessa_demo.json";
  static constexpr const char* kPreviewAsset = "assets/onboarding/orvessa_intro_preview.webp";

  explicit OnboardingOrvessaIntroPageV4(std::function<void()> onNext, OnboardingPageFlow flow = OnboardingPageFlow::v4)
      : onNext(std::move(onNext)), flow(flow) {}
  std::function<void()> onNext;
  OnboardingPageFlow flow;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
