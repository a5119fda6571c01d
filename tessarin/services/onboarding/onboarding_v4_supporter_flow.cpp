/*
 * Answers whether the pages for older users apply, from stored values alone, so isEligible needs
 * no waiting. The slow part, asking the device about alarms, is done beforehand by
 * cacheAlarmAvailability, which leaves its result under kAlarmAvailableKey. Until that has run,
 * the missing value counts as no alarm, and so the user is not eligible.
 */
#include "tessarin/services/onboarding/onboarding_v4_supporter_flow.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/device.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/services/onboarding/onboarding_v4_experiments.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"

namespace tessarin {
namespace {

platform::SharedPreferences& supporterPrefs() { return platform::SharedPrefs::instance(); }

// Digits only, nothing else.
std::optional<int> wholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes a leading minus, so "-27" needs the sign check; the end check rejects text
  // such as "1x", where parsing stops early.
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+') return std::nullopt;
  return value;
}

runtime::Future<bool> deviceCanScheduleAlarms() {
  if (!OnboardingV4SupporterFlow::supportsPrayerAlarms(platform::Device::info().systemVersion)) co_return false;
  auto asking = PrayerAlarmService().isAvailable();
  co_return co_await asking;
}

}  // namespace

bool OnboardingV4SupporterFlow::isAgeEligible() { return supporterPrefs().getString(kAgeAnswerKey) == "46+"; }

bool OnboardingV4SupporterFlow::isAlarmAvailable() { return supporterPrefs().getBool(kAlarmAvailableKey) == true; }

bool OnboardingV4SupporterFlow::isEligible() {
  return isAgeEligible() && isAlarmAvailable() &&
         OnboardingV4HeroFlowExperiment::activeVariant() != OnboardingV4HeroFlowVariant::test;
}

runtime::Future<void> OnboardingV4SupporterFlow::cacheAlarmAvailability(std::function<runtime::Future<bool>()> isAlarmAvailable) {
  bool available = false;
  try {
    // Only the default check has the 3 s limit; a function passed in may take longer. Calling it
    // inside the try makes an exception from the call itself count as not available too.
    auto asking = isAlarmAvailable ? isAlarmAvailable() : runtime::withTimeout(deviceCanScheduleAlarms(), kCheckDeadline, false);
    available = co_await asking;
  } catch (...) {
    available = false;
  }
  auto storing = supporterPrefs().setBool(kAlarmAvailableKey, available);
  co_await storing;
}

bool OnboardingV4SupporterFlow::supportsPrayerAlarms(std::string_view systemVersion) {
  size_t dot = systemVersion.find('.');
  std::optional<int> major = wholeNumber(systemVersion.substr(0, dot));
  // Starts at 0 for a version without a dot: "27" passes on its major part, "26" is read as 26.0
  // and fails.
  std::optional<int> minor = 0;
  if (dot != std::string_view::npos) {
    std::string_view rest = systemVersion.substr(dot + 1);
    minor = wholeNumber(rest.substr(0, rest.find('.')));
  }
  if (!major || !minor) return false;
  return *major > 26 || (*major == 26 && *minor >= 1);
}

}  // namespace tessarin
