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
// The prayers screen's, with the faces of every screen the app can open first (the tracker and
// settings tabs of a link, the Ramadan tab, the onboarding's first pages) and of the sheets the
// prayers screen opens, and the pictures of the tabs, or of the onboarding when it `onboards`.
// The faces are those measured on the reference phone (393 x 852): a size that is not whole
// comes from the screen's height and is scaled with it.
ui::FrameWarmUp firstScreensWarmUp(ui::Size screen, double devicePixelRatio, std::string_view languageCode, bool onboards);
// Formats a time and the date line as the rows and the header do, in the formatting locale:
// the locale's calendar data is read then, not by the first frame.
void warmUpPrayerScreenFormats(const core::DateTime& now);

}  // namespace tessarin
