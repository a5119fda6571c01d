#include "tessarin/services/onboarding/onboarding_resume_point.h"

#include "platform/shared_preferences.h"

namespace tessarin {

// A resume point of another type reads as absent (the flow starts from its first page); the
// store's typed read says so, once per key.
std::optional<std::string> readOnboardingResumePoint(const std::string& key) {
  return platform::SharedPrefs::instance().getString(key);
}

std::optional<int64_t> readOnboardingResumePage(const std::string& key) {
  return platform::SharedPrefs::instance().getInt(key);
}

}  // namespace tessarin
