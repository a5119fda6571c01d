#pragma once
// The full-athan set-up sheet the reminder-type page opens: three steps, forward only. The
// preview plays the full athan ("athan_long.mp3") beside its demo phone and counts each start
// (stopped whenever the app leaves the resumed state, when the step goes and on "Next"); the
// prayers step stores "Yes" and the chosen prayers in option order; the permission step (only
// where the phone offers alarms) asks for the alarm permission, or records "not_requested"
// when the user goes on without. The sheet closes with true; dismissed, the caller gets false
// and what a finished step stored stays.

#include <optional>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

inline constexpr const char* kOnboardingAthanUpsellKey = "onboarding_v4_athan_upsell";
inline constexpr const char* kOnboardingAthanUpsellPrayersKey = "onboarding_v4_athan_upsell_prayers";
inline constexpr const char* kOnboardingAthanPermissionStatusKey = "onboarding_v4_athan_permission_status";
inline constexpr const char* kOnboardingAthanPreviewPlayCountKey = "onboarding_v4_athan_preview_play_count";

enum class OnboardingFullAthanSheetStepV9 { preview, prayers, permission };
std::string_view toString(OnboardingFullAthanSheetStepV9 step);  // "preview", "prayers", "permission"

runtime::Future<bool> showOnboardingFullAthanSetupSheetV9(ui::BuildContext& context, bool alarmAvailable);

// The alarm authorization, asked only when not yet "authorized" or "denied" (a new alarm
// service each call); any error gives "unknown".
runtime::Future<std::string> onboardingV9RequestFullAthanAlarm();

class OnboardingFullAthanSetupSheetV9 : public ui::StatefulWidget {
 public:
  struct Args {
    bool alarmAvailable = false;
    // Where the sheet opens, and a state to draw at once: for the host's pictures only.
    OnboardingFullAthanSheetStepV9 step = OnboardingFullAthanSheetStepV9::preview;
    bool showPlaying = false;
    bool showBusy = false;
    ui::Key key{};
  };
  explicit OnboardingFullAthanSetupSheetV9(Args a) : StatefulWidget(a.key), args(a) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
