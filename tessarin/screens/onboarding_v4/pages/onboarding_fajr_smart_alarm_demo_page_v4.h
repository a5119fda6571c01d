#pragma once
// The Smart Fajr Alarm story page ("fajr_smart_alarm_demo"): the headline rises from 38 % of the
// page and shrinks, the content fades in under it, and the alarm story plays at 1.5 times its
// speed. "Bismillah" shows at 85 % of the story, on a tap anywhere, under reduced motion, when
// the story cannot be loaded, and at the latest 18 s after playback started. One outcome of the
// story is reported per page; nothing is stored. While inactive the page holds still.

#include <functional>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingFajrSmartAlarmDemoPageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool isActive = false;
    ui::Key key{};
  };
  explicit OnboardingFajrSmartAlarmDemoPageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  static constexpr const char* kStoryAsset = "assets/onboarding/fajr-full-story.json";
  static constexpr core::Duration kTitleDelay = core::Duration::milliseconds(600);
  static constexpr core::Duration kFailsafe = core::Duration::seconds(18);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
