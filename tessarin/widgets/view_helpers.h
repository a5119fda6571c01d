#pragma once
// Small view helpers: the country name to show (Palestine by the catalogue's name), the
// rectangle the share sheet is presented from, a prayer time as the app shows it, and a tap
// area read as one labelled button.

#include <functional>
#include <string>

#include "core/date_time.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// The catalogue's `countryNamePalestine` for the codes and names the region test knows; else, in
// a language other than English, the locale's own name for a two-letter code; else the name as
// given.
std::string displayCountryName(const std::string& countryName, const std::string& countryCode,
                               const AppLocalizations& l10n);

// The context's box in screen coordinates, cut to the screen; a box wholly off-screen (or not
// laid out) gives the 1 × 1 rectangle at the screen's centre.
ui::Rect shareOrigin(ui::BuildContext& context);

// "HH:mm" in 24-hour form and at exactly 12:00, else "h:mm a" ("h:mm" without the day period),
// in the app's date-formatting locale and its digits.
std::string formatPrayerTimeForDisplay(bool militaryTime, const core::DateTime& time,
                                       bool showDayPeriod = true);

// `child` as one button for screen readers (its label, the tap), the whole area taking taps.
ui::WidgetPtr labelledTapTarget(const std::string& label, std::function<void()> onTap, ui::WidgetPtr child);

}  // namespace tessarin
