#pragma once
// Puts the sheets behind the screens' hooks (a screen of a lower room cannot name them): the
// prayers screen's location sheet, the main tabs' zone reminder and Live Activity sheets, a
// prayer's notification settings (the notification settings sheet, the Fajr smart alarm
// inline), the Qibla tab's location and auto-pilot sheets, the calendar sheet and the Hijri
// explainer.

namespace tessarin {

struct QiblaScreenHooks;

// Fills the process-wide prayers-screen services, main-tab and notification-modal hooks
// (creating them when none are set); a hook someone else set is kept.
void installSettingsSheets();
// The Qibla tab's sheets, for whoever makes its hooks.
void addSettingsSheets(QiblaScreenHooks& hooks);
// The calendar sheet behind the prayers screen's date button (and its zone read); what is plugged
// in already stays.
void installCalendarSheet();
// The Hijri explainer in the main tab scaffold (shown by itself when due) and behind the prayers
// screen's Hijri date line; what is plugged in already stays.
void installHijriExplainer();

}  // namespace tessarin
