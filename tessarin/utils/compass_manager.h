#pragma once
// The compass's stored accuracy (preference "deviation": the best non-zero accuracy seen, in
// whole degrees), whether the device has a compass, and the distance to the Kaaba. Stateless;
// any number of instances behave the same.

#include <cstdint>

#include "runtime/future.h"

namespace tessarin {

class CompassManager {
 public:
  static constexpr double kKaabaLatitude = 21.4225;
  static constexpr double kKaabaLongitude = 39.8262;
  static constexpr double kEarthRadiusKm = 6371;

  // Both fail with "SharedPrefs not initialized" before start-up has set the holder.
  void updateDeviation(int64_t degrees) const;
  void clearDeviation() const;
  // True on a simulator; else the host's "hasCompass" answer, exactly true. A missing host
  // implementation or a platform error gives false; any other failure goes to the caller.
  runtime::Future<bool> checkDeviceHasCompass() const;
  // Haversine kilometres from the point to the Kaaba.
  double calculateDistance(double latitude, double longitude) const;
};

}  // namespace tessarin
