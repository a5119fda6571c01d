#pragma once
// The Qibla view model's positions from the app's geolocation plug-in (platform::Geolocation):
// high accuracy with the view model's distance filter, and the last known fix. The host's
// LocationHost answers it, so the compass follows the same device position as the rest of the
// app.

#include "tessarin/viewmodels/qibla_viewmodel.h"

namespace platform {
struct Position;
}

namespace tessarin {

class GeolocationQiblaPositionSource : public QiblaPositionSource {
 public:
  runtime::Stream<QiblaPosition> positionStream(int distanceFilterMeters) override;
  runtime::Future<std::optional<QiblaPosition>> lastKnownPosition() override;

  static QiblaPosition fromPlatform(const platform::Position& p);
};

}  // namespace tessarin
