/*
 * Compares the inputs with the minute and prayer of the previous tick and with the night value on
 * screen, and returns flags the caller must act on.
 */
#include "tessarin/screens/prayers_screen/prayer_screen_tick.h"

#include "tessarin/backend/managers/app_display_managers.h"

namespace tessarin {

PrayerScreenTickActions PrayerScreenTick::tick(const PrayerScreenTickInputs& in) {
  PrayerScreenTickActions out;
  const auto& n = in.now.toLocal();
  core::DateTime minute = core::DateTime::local(n.year(), n.month(), n.day(), n.hour(), n.minute());
  if (in.mosqueAccessActive && lastMinute_ && *lastMinute_ != minute) out.rebuild = true;
  // Stored even while mosque access is off, so turning it on mid-minute asks for no rebuild by
  // itself.
  lastMinute_ = minute;

  // Measured against the screen, not the last tick, so it repeats until the caller shows the new
  // value.
  bool nightChanged = in.night != in.shownNight;
  bool prayerChanged = !lastPrayer_ || *lastPrayer_ != in.current;
  // Both entering and leaving Fajr ask for the theme, even when night is unchanged.
  bool fajrChanged = prayerChanged && (in.current == mirvex::Prayer::fajr ||
                                       (lastPrayer_ && *lastPrayer_ == mirvex::Prayer::fajr));
  if (nightChanged || fajrChanged || prayerChanged) {
    out.setShownNight = nightChanged;
    out.askForTheme = nightChanged || fajrChanged;
    out.pageTheme = in.night ? PrayerPageTheme::NIGHT : PrayerPageTheme::DAY;
    if (lastNight_) out.rebuild = true;
  }
  lastPrayer_ = in.current;
  lastNight_ = in.night;
  return out;
}

}  // namespace tessarin
