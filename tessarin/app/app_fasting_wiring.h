#pragma once
// The app's seams for Ramadan, fasting and menstruation: the main scaffold's moon-sighting
// sheet (when it is due, the sheet, the day's dismissal) and its Hijri offset, the tracker
// figures' menstruation coverage sync, the widget refresh after a menstruation switch, and the
// prayers screen's moon-sighting banner.

namespace tessarin {

struct MainScaffoldHooks;
struct PrayerScreenServices;

void installFastingScaffoldHooks(MainScaffoldHooks& hooks);
void installMenstruationCollaborators();
void installMoonSightingBanner(PrayerScreenServices& services);

}  // namespace tessarin
