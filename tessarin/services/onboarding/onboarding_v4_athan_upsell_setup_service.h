#pragma once
// OnboardingV4AthanUpsellSetupService: the athan choice of the onboarding athan pages ("Yes" or
// "No", the prayers, whether the system alarm may ring it), applied to the notification settings
// when onboarding completes, or undone when the user declines. The pages record the choice.
//
// Static members only; loop-bound. Fail with "SharedPrefs not initialized" before the store is
// ready.

#include <functional>

#include "runtime/future.h"
#include "tessarin/services/onboarding/athan_upsell_prayer_option.h"

namespace tessarin {

class OnboardingV4AthanUpsellSetupService {
 public:
  static constexpr const char* kAnswerKey = "onboarding_v4_athan_upsell";
  static constexpr const char* kPrayersKey = "onboarding_v4_athan_upsell_prayers";
  static constexpr const char* kPermissionStatusKey = "onboarding_v4_athan_permission_status";

  // NotificationManager::applyOnboardingAthanPreference, or anything of its shape.
  using ApplyPreference =
      std::function<runtime::Future<void>(const AthanUpsellPrayerOption& option, bool enabled, bool useAlarm)>;

  // An answer is stored.
  static bool hasRecordedResponse();
  // The answer is "Yes" and the prayer list holds at least one prayer.
  static bool hasRecordedSetup();
  // Switches off the alarm and the athan of every recorded prayer that has either on (through
  // `applyPreference`, else by writing "<key>Alarm" and "<key>Adhan" false); true when it
  // switched one off.
  static runtime::Future<bool> clearAppliedConfiguration(ApplyPreference applyPreference = nullptr);
  // At completion: a recorded set-up is applied prayer by prayer (with the alarm when the
  // permission is "authorized"); an answer without one is cleared; no answer changes nothing.
  static runtime::Future<void> settleRecordedSetup(ApplyPreference applyPreference);
};

}  // namespace tessarin
