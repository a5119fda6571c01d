#pragma once
// The mosque features wired into the app: the discovery tap's way into the main tabs and the
// preview, and the prayers screen's sources sheet (its view of the managers:
// prayer_screen_mosques.h).

#include "tessarin/screens/prayers_screen/prayer_screen_mosques.h"

namespace tessarin {

// The discovery service's hooks: a tap replaces the navigation by the main tabs on the
// prayers tab, which then open the preview sheet.
void installMasjidDiscoveryRouting();

// The prayers screen's sources sheet: the today chip's, and the welcome page's straight in its
// search.
void installPrayerSourcesSheet();

}  // namespace tessarin
