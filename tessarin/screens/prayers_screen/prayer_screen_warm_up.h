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
// The screen the app shows first: the prayers tab (a picture of its calendar sheet opens on the
// sheet), a tab a launch link opens, or the onboarding while it is not complete.
enum class FirstScreen { prayers, calendarSheet, tracker, settings, qibla, onboarding };
// What that screen's first frame draws cold and no more: the prayers screen's warm-up with the
// tab's own faces and pictures, the Qibla tab's own alone (its frame draws none of the prayers
// screen's), or the onboarding's first pages' faces and navigation pictures.
// `page`: a later page or a prompt the start opens on instead of the screen's first, whose own
// faces and pictures are warmed too: the onboarding's page it resumes at (its step's name,
// "mosqueRadarTry"; "v4Motivation"), the Qibla tab's "updatePrompt", the tracker's "old" one.
// The faces are those measured on the reference phone (393 x 852): a size that is not whole
// comes from the screen's height and is scaled with it.
ui::FrameWarmUp firstScreenWarmUp(FirstScreen first, ui::Size screen, double devicePixelRatio,
                                  std::string_view languageCode, std::string_view page = {});
// Formats a time and the date line as the rows and the header do, in the formatting locale:
// the locale's calendar data is read then, not by the first frame.
void warmUpPrayerScreenFormats(const core::DateTime& now);

}  // namespace tessarin
