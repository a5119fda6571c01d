#pragma once
// What the prayers screen, the app's first screen, draws that costs most the first time in a
// process: its text faces at its sizes, the characters it shows, and its pictures. The splash
// has them prepared (ui::warmUpFrame) while it waits, so that the first frame after it draws
// from warm caches. A list kept beside the screen: what it misses is only drawn cold.

#include <string_view>

#include "core/date_time.h"
#include "ui/painting/warm_up.h"

namespace tessarin {

// For a screen of that size and pixel ratio, in the app language (Arabic adds its letters).
ui::FrameWarmUp prayerScreenWarmUp(ui::Size screen, double devicePixelRatio, std::string_view languageCode);
// Formats a time and the date line as the rows and the header do, in the formatting locale:
// the locale's calendar data is read then, not by the first frame.
void warmUpPrayerScreenFormats(const core::DateTime& now);

}  // namespace tessarin
