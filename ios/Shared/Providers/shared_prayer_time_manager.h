#pragma once
// The schedule of the latest record a provider of this process loaded. Every timeline provider
// replaces it whole after a successful load and reads every time from it; a failed load leaves
// it as it was; nothing clears it. Replacing and reading are atomic: a reader keeps the
// schedule it got for as long as it holds it, whatever a later request puts in its place.

#include <memory>

#include "ios/Shared/prayer_time_manager.h"

namespace ios {

using SharedManager = std::shared_ptr<const PrayerTimeManager>;

SharedManager sharedPrayerTimeManager();
void setSharedPrayerTimeManager(SharedManager manager);
// The record's schedule into the slot (makePrayerTimeManager).
void refreshSharedPrayerTimeManager(const HostData& hostData);

// Empties the slot, for tests that start a process afresh.
void resetSharedPrayerTimeManagerForTesting();

}  // namespace ios
