#pragma once
// The compass's channels to the native host: the method channel "com.zandrel.zandrel/Qibla"
// (questions and the reference location) and the event channel
// "com.zandrel.zandrel/qibla_heading" (heading samples). Every service on the default event
// channel shares one decoded broadcast stream, so the host sees one subscription however many
// listeners the app has; a sample that does not decode reaches the listener as an error and
// the stream goes on. The method calls pass the channel's errors on to the caller. Loop-bound.

#include <cstdint>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "platform/channels.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace tessarin {

struct QiblaHeadingEvent {
  double heading = 0;  // degrees clockwise from north, [0, 360)
  int accuracy = 0;    // degrees

  // Fails with core::FormatError: "Invalid heading event: expected a map." for a non-map,
  // "Invalid sensor event: missing numeric "<key>"." for a missing or non-numeric "heading" or
  // "accuracy", and "Invalid sensor event: non-finite "<key>"." for a heading or accuracy that
  // is not finite (a NaN heading cannot be compared by whole degrees, so it is refused too).
  static QiblaHeadingEvent fromPlatformEvent(const core::Json& event);
};

// The host's map with text keys at every level (maps inside lists too).
core::Json qiblaStringKeyedMap(const core::Json& value);

// The reference-location map: "latitude", "longitude", then "altitude" when known and
// "timestampMillisecondsSinceEpoch" (microseconds ÷ 1000, rounded down) when there is a time.
core::Json qiblaReferenceLocation(std::optional<double> altitude, std::optional<core::DateTime> timestamp,
                                  double latitude, double longitude);

class NativeQiblaSensorService {
 public:
  static constexpr const char* kMethodChannel = "com.zandrel.zandrel/Qibla";
  static constexpr const char* kEventChannel = "com.zandrel.zandrel/qibla_heading";

  NativeQiblaSensorService();
  NativeQiblaSensorService(platform::MethodChannel methodChannel, platform::EventChannel eventChannel);

  runtime::Stream<QiblaHeadingEvent> headingEvents();
  // An absent answer counts as false.
  runtime::Future<bool> hasCompass() const;
  runtime::Future<bool> isGyroscopeAvailable() const;
  // An absent answer gives an empty map.
  runtime::Future<core::Json> getNativeDiagnostics() const;
  runtime::Future<void> updateReferenceLocation(std::optional<double> altitude, std::optional<core::DateTime> timestamp,
                                                double latitude, double longitude) const;

  const platform::MethodChannel& methodChannel() const { return methodChannel_; }

 private:
  platform::MethodChannel methodChannel_;
  platform::EventChannel eventChannel_;
  std::optional<runtime::Stream<QiblaHeadingEvent>> headingEvents_;
};

}  // namespace tessarin
