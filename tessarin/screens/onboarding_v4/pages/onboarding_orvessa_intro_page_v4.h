#pragma once
// The v4 Orvessa intro (step "orvessa_intro"): after 600 ms the title, at a 32 font near 38 % of
// the height, rises to the top in 650 ms while it shrinks to 22; then the demo, a line and
// "Bismillah" fade in (340 ms; no touches until they are in), and the demo plays once as soon as
// both the title is done and the demo has loaded. Reduced motion: everything at its end at once.
// A demo that cannot load is replaced by its still preview.

#include <functional>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingOrvessaIntroPageV4 : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kRest = core::Duration::milliseconds(600);
  static constexpr core::Duration kTitle = core::Duration::milliseconds(650);
  static constexpr core::Duration kContent = core::Duration::milliseconds(340);
  static constexpr const char* kDemoAsset = "assets/onboarding/orvessa_demo.json";
  static constexpr const char* kPreviewAsset = "assets/onboarding/orvessa_intro_preview.webp";

  explicit OnboardingOrvessaIntroPageV4(std::function<void()> onNext) : onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
