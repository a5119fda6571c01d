#pragma once
// The two rules of the v9 pages that the route's facts read: whether the notification
// permission step is still to be shown, and the date of birth the profile page saved. Both
// read the store they are given.

#include <optional>

#include "core/civil.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

inline constexpr const char* kOnboardingV9NotificationPermissionAskedKey = "onboardingV9NotificationPermissionAsked";
inline constexpr const char* kOnboardingV9DateOfBirthKey = "onboarding_v9_date_of_birth";

// True while "hasNotificationsPermission" is not true; once it is, whether the permission was
// asked during this flow ("onboardingV9NotificationPermissionAsked", false when absent).
bool onboardingV9NotificationPermissionPending(platform::SharedPreferences& prefs);

// The date stored as year, month and day joined by hyphens; absent when missing or not a date.
std::optional<core::civil::Ymd> savedDateOfBirthV9(platform::SharedPreferences& prefs);

}  // namespace tessarin
