/*
 * Counts app launches and derives from that count the launch at which a what's-new prompt may
 * first appear.
 */
#include "tessarin/services/post_onboarding/post_onboarding_experience_gate.h"

#include "core/date_time.h"
#include "platform/shared_preferences.h"

namespace tessarin {

runtime::Future<int64_t> PostOnboardingExperienceGate::recordAppLaunch() {
  auto& prefs = platform::SharedPrefs::instance();
  int64_t count = prefs.getCount(kAppLaunchCountKey) + 1;
  co_await prefs.setInt(kAppLaunchCountKey, count);
  co_return count;
}

runtime::Future<void> PostOnboardingExperienceGate::markOnboardingCompleted() {
  auto& prefs = platform::SharedPrefs::instance();
  int64_t count = prefs.getCount(kAppLaunchCountKey);
  // Completion during launch 4 stores 5; with no counter it stores 1. If this write fails, the
  // completion time below is not written.
  co_await prefs.setInt(kWhatsNewDeferKey, count + 1);
  co_await prefs.setString(kCompletedAtKey, core::DateTime::now().toLocal().toIso8601String());
}

}  // namespace tessarin
