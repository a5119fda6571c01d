#pragma once
// Puts the settings sheets where the screens used to open stand-ins: the prayers screen's
// location sheet, the main tabs' zone reminder and Live Activity sheets, a prayer's
// notification settings (the notification settings sheet, the Fajr smart alarm inline), and the
// Qibla tab's location and auto-pilot sheets.

namespace tessarin {

struct QiblaScreenHooks;

// Fills the process-wide prayers-screen services, main-tab and notification-modal hooks
// (creating them when none are set); a hook someone else set is kept.
void installSettingsSheets();
// The Qibla tab's sheets, for whoever makes its hooks.
void addSettingsSheets(QiblaScreenHooks& hooks);

}  // namespace tessarin
