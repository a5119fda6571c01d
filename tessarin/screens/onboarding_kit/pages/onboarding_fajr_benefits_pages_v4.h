#pragma once
// The Fajr block's opening page ("fajr_section_start"): the hadith on the two rak'ahs before
// Fajr with its source, under the scale animation played once (its last frame under reduced
// motion) with the smart-alarm treatment, else the still globe; the content fills the free
// height or scrolls above "Next".
//
// The Fajr block's alarm shortcut page ("fajr_alarm_upsell"): the headline, the shortcut's
// preview in the free height (kept within 350-455 pixels) and the plain note that it can be set
// up later; "Next" stores and sends nothing.
//
// The v5 flow's benefits page shows the quick scale, 290 high, with the treatment; its shortcut
// page has no difference.

#include <functional>

#include "tessarin/screens/onboarding_kit/onboarding_page_flow.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingFajrBenefitsPageV4 : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool smartAlarmTreatment = false;
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    ui::Key key{};
  };
  explicit OnboardingFajrBenefitsPageV4(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;

  static constexpr const char* kScaleAnimation = "assets/onboarding/fajr_alarm_rakat_scale.json";
  static constexpr const char* kQuickScaleAnimation = "assets/onboarding/fajr-scale-quick.json";  // v5
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingFajrAlarmShortcutPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingFajrAlarmShortcutPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;

  static constexpr double kMinPreviewHeight = 350;  // plain pixels, not design sizes
  static constexpr double kMaxPreviewHeight = 455;
  static double previewHeight(double freeHeight);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
