#pragma once
// The Qibla compass's positions: the record of a fix, the source the view model reads, and that
// source over the app's geolocation plug-in (platform::Geolocation): high accuracy with the view
// model's distance filter, and the last known fix. The host's LocationHost answers it, so the
// compass follows the same device position as the rest of the app.

#include <optional>

#include "core/date_time.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace platform {
struct Position;
}

namespace tessarin {

// A position of the geolocation service.
struct QiblaPosition {
  double latitude = 0, longitude = 0;
  std::optional<core::DateTime> timestamp;
  double accuracy = 0;  // metres
  double altitude = 0, altitudeAccuracy = 0;
  double heading = 0, headingAccuracy = 0;  // course, degrees
  double speed = 0, speedAccuracy = 0;      // metres per second
  std::optional<int> floor;
  bool isMocked = false;
};

// The geolocation service as the view model uses it.
class QiblaPositionSource {
 public:
  virtual ~QiblaPositionSource() = default;
  // High accuracy, one fix per `distanceFilterMeters` moved.
  virtual runtime::Stream<QiblaPosition> positionStream(int distanceFilterMeters) = 0;
  virtual runtime::Future<std::optional<QiblaPosition>> lastKnownPosition() = 0;
  // Metres between two points.
  virtual double distanceBetween(double lat1, double lon1, double lat2, double lon2) const;
};


class GeolocationQiblaPositionSource : public QiblaPositionSource {
 public:
  runtime::Stream<QiblaPosition> positionStream(int distanceFilterMeters) override;
  runtime::Future<std::optional<QiblaPosition>> lastKnownPosition() override;

  static QiblaPosition fromPlatform(const platform::Position& p);
};

}  // namespace tessarin
