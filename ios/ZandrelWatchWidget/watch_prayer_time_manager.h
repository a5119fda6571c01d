#pragma once
// The watch's schedule: the session's record with the coordinates the watch's location manager
// stored ("Latitude" and "Longitude" of the watch suite) unless both are 0, and the process-wide
// schedule (the extensions' shared slot, swapped whole) that a request with a record refreshes.

#include "ios/Shared/host_data.h"
#include "ios/Shared/prayer_time_manager.h"

namespace ios::watch {

PrayerTimeManager makeWatchPrayerTimeManager(const HostData& record);

// A session's record, when there is one, becomes the shared schedule; without one the slot
// keeps what it held.
void refreshSharedPrayerTimeManager();

}  // namespace ios::watch
