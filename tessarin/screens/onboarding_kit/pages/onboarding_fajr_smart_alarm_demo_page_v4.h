#pragma once
// The Smart Fajr Alarm story page ("fajr_smart_alarm_demo"): the headline rises from 38 % of the
// page and shrinks, the content fades in under it, and the alarm story plays at 1.5 times its
// speed. "Bismillah" shows at 85 % of the story, on a tap anywhere, under reduced motion, when
// the story cannot be loaded, and at the latest 18 s after playback started. One outcome of the
// story is reported per page; nothing is stored. While inactive the page holds still.
//
// The v5 flow's page opens on a hook line ("Never Miss Fajr Again", 1,900 ms) over the headline,
// holds 600 ms, and shows "Bismillah" once the headline has risen (3,150 ms after it became
// active, whatever the story's length); it takes no taps (no skip), shows the story unclipped
// with its own line and label, and reports "onboarding_v5_animation_completed".

#include <functional>

#include "core/duration.h"
#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingFajrSmartAlarmDemoPageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool isActive = false;
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    ui::Key key{};
  };
  explicit OnboardingFajrSmartAlarmDemoPageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  static constexpr const char* kStoryAsset = "assets/onboarding/fajr-full-story.json";
  static constexpr core::Duration kTitleDelay = core::Duration::milliseconds(600);  // v4; the v5 hold
  static constexpr core::Duration kHook = core::Duration::milliseconds(1900);       // v5
  static constexpr core::Duration kFailsafe = core::Duration::seconds(18);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
