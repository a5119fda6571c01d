// The developer menu's gate, kept apart from the menu so that the version line can ask it
// without linking the menu's sections.

#include <algorithm>
#include <cstdint>

#include "platform/crypto.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"

namespace tessarin {

namespace {

// Reads and writes the stored unlock flag, checks typed text against the configured password, and
// keeps a count of wrong entries that sets a growing wait. An entry goes through passwordMatches,
// after which submitPassword either clears the record or moves the moment when the wait ends.
// passwordWait turns that moment into the time left. The section table at the end shares no state
// with the gate.
constexpr int64_t kLongestWaitMicros = int64_t(3600) * 1000000;

struct PasswordTries {
  int wrongInARow = 0;
  // An absolute moment, not a length; 0 in a fresh record gives no wait through the clamp in
  // passwordWait.
  int64_t openAtMicros = 0;  // the loop's monotonic clock
};

PasswordTries& tries() {
  static PasswordTries t;
  return t;
}

// Reads 0 when no loop is current.
int64_t monotonicNow() {
  auto* loop = runtime::Loop::currentOrNull();
  return loop ? loop->monotonicMicros() : 0;
}

}  // namespace

bool DebugMenu::isAuthenticated() {
  return platform::SharedPrefs::instance().getBool(kAuthenticatedKey).value_or(false);
}

void DebugMenu::setAuthenticated(bool value) {
  runtime::unawaited(platform::SharedPrefs::instance().setBool(kAuthenticatedKey, value), "debug menu access");
}

bool DebugMenu::passwordMatches(std::string_view typed) {
  const std::string password = platform::Settings::get(kPasswordSetting);
  size_t characters = 0;
  // Counts UTF-8 lead bytes and skips continuation bytes (10xxxxxx), so a two-byte letter counts
  // as one character.
  for (unsigned char c : password) characters += (c & 0xC0) != 0x80;
  // Rejecting here keeps an empty entry from matching an unset password.
  if (characters != 12) return false;
  // The comparison's duration does not tell how much of the entry was right.
  return platform::constantTimeEquals(password, typed);
}

bool DebugMenu::submitPassword(std::string_view typed) {
  auto& t = tries();
  if (passwordMatches(typed)) {
    t = PasswordTries{};
    return true;
  }
  ++t.wrongInARow;
  if (t.wrongInARow >= kFreePasswordTries) {
    // The fifth wrong entry gives 0 doublings and 1 s, the sixth 2 s, the sixteenth 2048 s. From
    // the seventeenth on, 12 doublings would be 4096 s, which the cap cuts to 3600 s. Limiting the
    // shift also keeps a long run of entries from overflowing it.
    const int doublings = std::min(t.wrongInARow - kFreePasswordTries, 12);
    t.openAtMicros = monotonicNow() + std::min(int64_t(1000000) << doublings, kLongestWaitMicros);
  }
  return false;
}

core::Duration DebugMenu::passwordWait() {
  // Once the moment has passed the difference is negative, hence the clamp to zero.
  return core::Duration::microseconds(std::max<int64_t>(0, tries().openAtMicros - monotonicNow()));
}

void DebugMenu::resetPasswordTriesForTesting() { tries() = PasswordTries{}; }

const std::array<DebugMenuSection, 27>& DebugMenu::sections() {
  // The ids are part of the stored "debug_section_" keys, so renaming one loses that section's
  // remembered state. The array size must follow the list: too few rows would leave blank sections
  // at the end.
  static const std::array<DebugMenuSection, 27> kSections{{
      {"testflight_notes", "TestFlight Notes"},
      {"push_registry", "Push Registry"},
      {"tracker_live_activity_nudge", "Tracker Live Activity Nudge"},
      {"masjid_discovery", "Masjid Discovery Geofences"},
      {"mushaf_typeface", "Quran Reader Font"},
      {"malaysia_official_timetable", "Malaysia Official Timetable"},
      {"device_info", "Device Info"},
      {"debug_toggles", "Debug Toggles"},
      {"post_onboarding_splash", "Post-Onboarding Splash"},
      {"onboarding_version_override", "Onboarding Version Override"},
      {"menstruation_diagnostics", "Menstruation Diagnostics"},
      {"feature_flags", "Feature Flag Overrides"},
      {"qibla", "Qibla Debugging"},
      {"weather", "Weather & Themes"},
      {"diagnostics", "Diagnostics"},
      {"location", "Location Debugging"},
      {"ramadan", "Ramadan"},
      {"tracker_migration", "Tracker Migration"},
      {"banners", "Banners"},
      {"notifications", "Notifications"},
      {"shortcuts", "Shortcuts Debugging"},
      {"watch", "Apple Watch Debugging"},
      {"screen_time", "Screen Time / Orvessa"},
      {"widget_testing", "iOS Widget Crash Testing"},
      {"live_activity_modal", "Live Activity Modal"},
      {"moon_sighting", "Ramadan Moon Sighting"},
      {"reset", "App Reset & Session"},
  }};
  return kSections;
}

}  // namespace tessarin
