#pragma once
// The v4 full-athan section: the preview of the full athan ("athan_long.mp3" with the phone's
// lock screen played once per start, each start counted before it plays; "Next" stores "Yes"),
// the prayers that get it ("None of them" clears what was applied and stores "No") and the
// alarm permission that rings it (the status stored, the outcome reported, the fallback
// announced unless granted or skipped). The keys are the v9 sheet's
// (onboarding_full_athan_setup_sheet_v9.h).

#include <cstdint>
#include <functional>

#include "core/json.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class AnalyticsEvent;

// The lock screen the preview plays.
inline constexpr const char* kFullAthanLockScreenAsset = "assets/onboarding/full-athan-lockscreen.json";

// The stored count of preview starts, 0 when absent.
int64_t onboardingAthanPreviewPlayCount();
// Every event of the section; analytics failures are swallowed.
void trackOnboardingAthanEvent(AnalyticsEvent event, core::Json properties);

class OnboardingAthanUpsellPageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    bool showPlaying = false;  // drawn playing at once: for the host's pictures only
    bool showFailed = false;
    ui::Key key{};
  };
  explicit OnboardingAthanUpsellPageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingAthanPrayerPickerPageV4 : public ui::StatefulWidget {
 public:
  OnboardingAthanPrayerPickerPageV4(std::function<void()> onNext, std::function<void()> onNone, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)), onNone(std::move(onNone)) {}
  std::function<void()> onNext, onNone;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingAthanPermissionPageV4 : public ui::StatefulWidget {
 public:
  explicit OnboardingAthanPermissionPageV4(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
