#pragma once
// The theme's night check over the prayer-time manager's day, shared by the scaffold and the
// settings tab's theme sheet (both sit above this room).

#include "core/date_time.h"

namespace tessarin {

class ThemeManager;
class PrayerTimeManager;

// The theme's night check after the next frame over the manager's day (today's Maghrib and
// sunrise, the current prayer, the page theme): the scaffold's start and the theme sheet's choice.
void checkThemeIsNight(ThemeManager& theme, const PrayerTimeManager& manager, core::DateTime now);

// Night now by the manager's page theme; AUTO asks the theme's rule over the manager's day (no
// times yet: day).
bool isNightFor(const PrayerTimeManager& manager);

}  // namespace tessarin
