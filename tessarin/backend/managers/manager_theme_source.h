#pragma once
// The theme's view of the prayer-time manager (today's Maghrib and sunrise, the current prayer,
// the page theme), and the night look it gives now.

#include <exception>

#include "core/date_time.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin {

class ManagerThemeSource : public ThemePrayerSource {
 public:
  explicit ManagerThemeSource(const PrayerTimeManager& m) : m_(m) {}
  core::DateTime maghribToday() const override { return m_.getPrayerTimes().maghrib(); }
  core::DateTime sunriseToday() const override { return m_.getPrayerTimes().sunrise(); }
  bool currentPrayerIsFajr() const override { return m_.getCurrentPrayer() == mirvex::Prayer::fajr; }
  PrayerPageTheme pageTheme() const override { return m_.prayerPageTheme(); }

 private:
  const PrayerTimeManager& m_;
};

// NIGHT and DAY as set; AUTO after Maghrib or before sunrise (the day look without times yet).
inline bool isNightFor(const PrayerTimeManager& m) {
  switch (m.prayerPageTheme()) {
    case PrayerPageTheme::DAY: return false;
    case PrayerPageTheme::NIGHT: return true;
    case PrayerPageTheme::AUTO: break;
  }
  try {
    return ThemeManager::isCurrentlyNight(ManagerThemeSource(m), core::DateTime::now());
  } catch (const std::exception&) {
    return false;
  }
}

// The theme's night check after the next frame over the manager's day: the scaffold's start and
// the theme sheet's choice.
inline void checkThemeIsNight(ThemeManager& theme, const PrayerTimeManager& manager, core::DateTime now) {
  theme.checkIsNight(ManagerThemeSource(manager), now);
}

}  // namespace tessarin
