#pragma once
// The app-blocking feature's links to the rest of the app, made once at start-up (the app core
// calls it; the start-up bootstrap will): a prayer the background notification writer records
// (HabitTrackingService) is handed to the Screen Time channel as a completion, so its shield
// is lifted as when the prayer is logged on screen. The state manager's tracker reads go to the
// process's tracker store by default and need no link here.

namespace tessarin {

// Sets HabitTrackingService's completion sink to ScreenTimeService::syncPrayerCompletion.
// Calling it again changes nothing.
void connectAppBlocking();

}  // namespace tessarin
