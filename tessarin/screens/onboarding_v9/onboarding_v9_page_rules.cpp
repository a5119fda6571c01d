/*
 * Answers two questions from the preference store without writing to it: whether the notification
 * step is pending, and which birth date was saved. A missing permission flag counts as pending,
 * and a date that cannot be read counts as absent.
 */
#include "tessarin/screens/onboarding_v9/onboarding_v9_page_rules.h"

#include <charconv>
#include <string>
#include <string_view>

#include "platform/shared_preferences.h"

namespace tessarin {

namespace {

std::optional<int> wholeNumber(std::string_view text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must use up the whole text: "07" gives 7, while "12a", an empty text or a value too
  // large for int gives nothing.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

bool onboardingV9NotificationPermissionPending(platform::SharedPreferences& prefs) {
  if (prefs.getBool("hasNotificationsPermission") != true) return true;
  return prefs.getBool(kOnboardingV9NotificationPermissionAskedKey).value_or(false);
}

std::optional<core::civil::Ymd> savedDateOfBirthV9(platform::SharedPreferences& prefs) {
  auto stored = prefs.getString(kOnboardingV9DateOfBirthKey);
  if (!stored) return std::nullopt;
  std::string_view text = *stored;
  const auto first = text.find('-');
  const auto second = first == std::string_view::npos ? first : text.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto year = wholeNumber(text.substr(0, first));
  const auto month = wholeNumber(text.substr(first + 1, second - first - 1));
  const auto day = wholeNumber(text.substr(second + 1));
  // The month is checked first, so daysInMonth is asked about 1 to 12 only. "2001-2-29" is refused
  // and "2000-02-29" passes.
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > core::civil::daysInMonth(*year, *month))
    return std::nullopt;
  return core::civil::Ymd{*year, *month, *day};
}

}  // namespace tessarin
