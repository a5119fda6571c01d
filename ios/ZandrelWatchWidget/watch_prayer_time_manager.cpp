/*
 * Builds the watch's prayer schedule from the session's record and publishes it to the shared
 * slot. Coordinates stored in the watch suite take the place of the record's own; the remaining
 * settings come from the record.
 */
#include "ios/ZandrelWatchWidget/watch_prayer_time_manager.h"

#include <memory>

#include "ios/Shared/Providers/shared_prayer_time_manager.h"
#include "ios/ZandrelWatchWidget/watch_session.h"
#include "platform/user_defaults.h"

namespace ios::watch {

PrayerTimeManager makeWatchPrayerTimeManager(const HostData& h) {
  double storedLatitude = 0, storedLongitude = 0;
  if (auto suite = watchSuiteDefaults()) {
    storedLatitude = suite->getDouble("Latitude").value_or(0);
    storedLongitude = suite->getDouble("Longitude").value_or(0);
  }
  // A missing suite or key reads as 0, so only 0/0 means nothing stored. Latitude 0 with longitude
  // 32.5 still counts, and both coordinates then come from the same source.
  const bool stored = storedLatitude != 0 || storedLongitude != 0;
  return PrayerTimeManager(h.earlierAsr ? mirvex::ext::Madhab::shafi : mirvex::ext::Madhab::hanafi,
                           stored ? storedLatitude : h.latitude, stored ? storedLongitude : h.longitude, h.paramNum,
                           h.highLatitudeRule, h.autoAngleSet, h.fajrAngle, h.ishaAngle, h.autoAdjustmentSet,
                           h.fajrAdjustment, h.sunriseAdjustment, h.dhuhrAdjustment, h.asrAdjustment,
                           h.maghribAdjustment, h.ishaAdjustment, h.officialTimetable);
}

void refreshSharedPrayerTimeManager() {
  const auto record = readSessionHostData();
  if (!record) return;
  setSharedPrayerTimeManager(std::make_shared<const PrayerTimeManager>(makeWatchPrayerTimeManager(*record)));
}

}  // namespace ios::watch
