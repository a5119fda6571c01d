#pragma once
// The prayers screen's one-second tick: what changed since the last tick and what the screen
// does about it. The first tick records the state and sets the page theme, but rebuilds nothing.

#include <optional>

#include "core/date_time.h"
#include "mirvex/src/prayer_times.h"

namespace tessarin {

enum class PrayerPageTheme;

struct PrayerScreenTickInputs {
  core::DateTime now;
  bool mosqueAccessActive = false;
  bool night = false;       // computed now
  bool shownNight = false;  // the night value on screen
  mirvex::Prayer current = mirvex::Prayer::none;
};

struct PrayerScreenTickActions {
  bool rebuild = false;
  bool setShownNight = false;  // put `night` on screen
  bool askForTheme = false;    // ask for the theme of `night`
  std::optional<PrayerPageTheme> pageTheme;
};

class PrayerScreenTick {
 public:
  void reset() { *this = PrayerScreenTick(); }
  PrayerScreenTickActions tick(const PrayerScreenTickInputs& in);

 private:
  std::optional<mirvex::Prayer> lastPrayer_;
  std::optional<bool> lastNight_;
  std::optional<core::DateTime> lastMinute_;
};

}  // namespace tessarin
