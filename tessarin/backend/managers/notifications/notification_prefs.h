#pragma once
// The typed preference reads the notification code shares: only a value of the stated type
// counts (anything else reads as absent), through the process-wide holder ("SharedPrefs not
// initialized" before start-up). And a prayer's time on a day as the run and the alarms read it.

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin::notification_prefs {

inline bool storedTrue(const std::string& key) {
  auto v = platform::SharedPrefs::getValue(key);
  return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
}

inline int64_t storedInt(const std::string& key, int64_t fallback) {
  auto v = platform::SharedPrefs::getValue(key);
  return v && std::holds_alternative<int64_t>(*v) ? std::get<int64_t>(*v) : fallback;
}

inline std::optional<std::string> storedString(const std::string& key) {
  auto v = platform::SharedPrefs::getValue(key);
  if (!v || !std::holds_alternative<std::string>(*v)) return std::nullopt;
  return std::get<std::string>(*v);
}

// The local time of `p` on the day `days` calendar days from today; none when the manager has
// none (a day whose calculation fails).
inline std::optional<core::DateTime> prayerTimeOn(const PrayerTimeManager& prayers, PrayerTime p, int64_t days) {
  try {
    return prayers.getPrayerTime(p, core::Duration::days(days)).toLocal();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tessarin::notification_prefs
