#pragma once
// OnboardingV4SupporterFlow: whether a user gets the block of pages for older users (athan, dua,
// tahajjud, reminder and watch pages): the age answer "46+", a device that can schedule prayer
// alarms (cached once per flow start), and a hero flow whose active arm is not test.
//
// Static members only; loop-bound. Fail with "SharedPrefs not initialized" before the store is
// ready.

#include <functional>
#include <string_view>

#include "core/duration.h"
#include "runtime/future.h"

namespace tessarin {

class OnboardingV4SupporterFlow {
 public:
  static constexpr const char* kAlarmAvailableKey = "onboardingV4CustomPagesAlarmAvailable";
  static constexpr const char* kAgeAnswerKey = "onboarding_question_age";
  static constexpr core::Duration kCheckDeadline = core::Duration::seconds(3);

  static bool isAgeEligible();
  static bool isAlarmAvailable();
  static bool isEligible();
  // Stores whether this device can schedule prayer alarms: `isAlarmAvailable`, else a system
  // from 26.1 on whose prayer-alarm service says so within 3 s. Time-outs and errors: not.
  static runtime::Future<void> cacheAlarmAvailability(std::function<runtime::Future<bool>()> isAlarmAvailable = nullptr);
  // System version 26.1 or later ("major.minor…"; a part that is no number: false).
  static bool supportsPrayerAlarms(std::string_view systemVersion);
};

}  // namespace tessarin
