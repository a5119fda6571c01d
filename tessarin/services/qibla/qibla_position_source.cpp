/*
 * Turns the geolocation plug-in's fixes into the compass's own position record. The live stream
 * and the last-known lookup share one conversion, so a fix has the same form by either route.
 */
#include "tessarin/services/qibla/qibla_position_source.h"

#include <cmath>
#include <numbers>

#include "platform/geolocation.h"

namespace tessarin {

double QiblaPositionSource::distanceBetween(double lat1, double lon1, double lat2, double lon2) const {
  return platform::Geolocation::distanceBetween(lat1, lon1, lat2, lon2);
}

QiblaPosition GeolocationQiblaPositionSource::fromPlatform(const platform::Position& p) {
  // Fields not assigned below keep the record's defaults, so a speed or heading of 0 here means
  // not copied, not measured as zero.
  QiblaPosition q;
  q.latitude = p.latitude;
  q.longitude = p.longitude;
  q.accuracy = p.accuracy;
  q.altitude = p.altitude;
  // A fix without a time reads the epoch; the view model treats it as no time.
  if (p.timestamp.microsecondsSinceEpoch() != 0) q.timestamp = p.timestamp;
  return q;
}

runtime::Stream<QiblaPosition> GeolocationQiblaPositionSource::positionStream(int distanceFilterMeters) {
  return platform::Geolocation::getPositionStream(platform::LocationAccuracy::high, distanceFilterMeters)
      .map([](const platform::Position& p) { return fromPlatform(p); });
}

runtime::Future<std::optional<QiblaPosition>> GeolocationQiblaPositionSource::lastKnownPosition() {
  auto last = co_await platform::Geolocation::getLastKnownPosition();
  if (!last) co_return std::nullopt;
  co_return fromPlatform(*last);
}

}  // namespace tessarin
