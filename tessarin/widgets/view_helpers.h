#pragma once
// Small view helpers: the country name to show (Palestine by the catalogue's name), and the
// rectangle the share sheet is presented from.

#include <string>

#include "ui/foundation/geometry.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class AppLocalizations;

// The catalogue's `countryNamePalestine` for the codes and names the region test knows, else
// the name as given.
std::string displayCountryName(const std::string& countryName, const std::string& countryCode,
                               const AppLocalizations& l10n);

// The context's box in screen coordinates, cut to the screen; a box wholly off-screen (or not
// laid out) gives the 1 × 1 rectangle at the screen's centre.
ui::Rect shareOrigin(ui::BuildContext& context);

}  // namespace tessarin
