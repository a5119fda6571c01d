#pragma once
// The settings tab's set-up side and feature sheets in its hooks: the set-up carousel and its
// experiment arm, the watch and shortcuts set-up banners, the labs and shortcuts sheets; in the
// scaffold's, the watch sheets the host asks for and the set-up flags it reports.

namespace tessarin {

struct MainScaffoldHooks;

// What is plugged in already stays.
void installSettingsFeatureSheets(MainScaffoldHooks& scaffold);

}  // namespace tessarin
