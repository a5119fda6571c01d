/*
 * Checks the host's raw JSON heading samples, turns them into QiblaHeadingEvent values and carries
 * a few method calls to the host. A sample flows from the event channel's broadcast stream through
 * fromPlatformEvent, which tests its shape and numbers before it normalises the heading.
 * headingEvents() keeps the stream it first hands out; services whose channel has the default name
 * take theirs from a process-wide holder tied to the loop it was made under. The yes/no questions
 * read a reply of another type as false, while the diagnostics call treats one as an error.
 */
#include "tessarin/services/qibla_sensor_service.h"

#include <cmath>
#include <limits>

#include "core/errors.h"
#include "core/json.h"
#include "runtime/loop.h"
#include "runtime/stream_transform.h"

namespace tessarin {
namespace {

const core::Json& eventAsMap(const core::Json& event) {
  if (!event.is_object()) throw core::FormatError("Invalid heading event: expected a map.");
  return event;
}

double numberValue(const core::Json& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || !it->is_number()) {
    throw core::FormatError(std::string("Invalid sensor event: missing numeric \"") + key + "\".");
  }
  double v = it->get<double>();
  // Both later steps need a finite value: fmod of an infinity is NaN, which no range test would
  // catch, and a non-finite double has no int to convert to.
  if (!std::isfinite(v)) throw core::FormatError(std::string("Invalid sensor event: non-finite \"") + key + "\".");
  return v;
}

// fmod keeps the sign of the heading, so -90 stays -90 and becomes 270 here, while 725 gives 5 and
// 360 gives 0.
double normalizeHeading(double heading) {
  double r = std::fmod(heading, 360.0);
  if (r < 0) r += 360.0;
  // A tiny negative remainder plus 360 rounds to 360 itself, which the range leaves out.
  return r >= 360.0 ? 0.0 : r;
}

// Recurses together with qiblaStringKeyedMap: a map goes there, a list is rebuilt element by
// element in its order, and any other value is returned unchanged.
core::Json platformValue(const core::Json& v) {
  if (v.is_object()) return qiblaStringKeyedMap(v);
  if (v.is_array()) {
    core::Json out = core::Json::array();
    for (const auto& e : v) out.push_back(platformValue(e));
    return out;
  }
  return v;
}

// Integer division in C++ cuts toward zero, so a negative quotient with a remainder needs one
// less: -1500 / 1000 gives -1 with remainder -500, and the result is -2. 1500 gives 1 and -2000
// gives -2 with no correction. The divisor must not be zero.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The stream every service on the default channel shares, made anew under a new loop.
struct DefaultHeadingEvents {
  runtime::LoopHandle loop;
  std::optional<runtime::Stream<QiblaHeadingEvent>> stream;
};
// Made at the first call and kept until the process ends, so the shared stream outlives the
// service that first asked for it.
DefaultHeadingEvents& defaultHeadingEvents() {
  static DefaultHeadingEvents holder;
  return holder;
}

runtime::Stream<QiblaHeadingEvent> decoded(const platform::EventChannel& channel) {
  // The lambda captures nothing, so decoding does not depend on the service that asked for the
  // stream still being there.
  return channel.receiveBroadcastStream().map(
      [](const core::Json& e) { return QiblaHeadingEvent::fromPlatformEvent(e); });
}

}  // namespace

QiblaHeadingEvent QiblaHeadingEvent::fromPlatformEvent(const core::Json& event) {
  const auto& map = eventAsMap(event);
  double heading = numberValue(map, "heading");
  double accuracy = numberValue(map, "accuracy");
  double rounded = std::round(accuracy);  // halves away from zero
  // The range is tested on the double, before the cast, because converting a double that does not
  // fit an int is undefined behaviour.
  if (rounded > std::numeric_limits<int>::max() || rounded < std::numeric_limits<int>::min()) {
    throw core::FormatError("Invalid sensor event: non-finite \"accuracy\".");
  }
  return QiblaHeadingEvent{normalizeHeading(heading), static_cast<int>(rounded)};
}

core::Json qiblaStringKeyedMap(const core::Json& value) {
  core::Json out = core::Json::object();
  if (value.is_null()) return out;
  // Gives an empty map here too, not an error; a caller that must tell the cases apart tests the
  // type first, as getNativeDiagnostics does.
  if (!value.is_object()) return out;
  for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = platformValue(it.value());
  return out;
}

core::Json qiblaReferenceLocation(std::optional<double> altitude, std::optional<core::DateTime> timestamp,
                                  double latitude, double longitude) {
  core::Json m = core::Json::object();
  m["latitude"] = latitude;
  m["longitude"] = longitude;
  // An unknown altitude or time leaves its key out altogether; no null is sent in its place.
  if (altitude) m["altitude"] = *altitude;
  if (timestamp) m["timestampMillisecondsSinceEpoch"] = floorDiv(timestamp->microsecondsSinceEpoch(), 1000);
  return m;
}

NativeQiblaSensorService::NativeQiblaSensorService()
    : NativeQiblaSensorService(platform::MethodChannel(kMethodChannel), platform::EventChannel(kEventChannel)) {}

NativeQiblaSensorService::NativeQiblaSensorService(platform::MethodChannel methodChannel,
                                                   platform::EventChannel eventChannel)
    : methodChannel_(std::move(methodChannel)), eventChannel_(std::move(eventChannel)) {}

runtime::Stream<QiblaHeadingEvent> NativeQiblaSensorService::headingEvents() {
  // Later calls return the stream kept from the first one without looking at the current loop
  // again.
  if (headingEvents_) return *headingEvents_;
  // The channel's name decides, not the constructor used, so a channel passed in under the default
  // name joins the shared stream as well.
  if (eventChannel_.name() == kEventChannel) {
    auto& shared = defaultHeadingEvents();
    runtime::Loop* current = runtime::Loop::currentOrNull();
    // A new stream is needed when none exists, when the loop it was made under has ended, or when
    // another loop is current. The ended() test matters beside the pointer comparison, since a new
    // loop can be given the address of an old one.
    if (!shared.stream || shared.loop.ended() || shared.loop.get() != current) {
      shared.loop = runtime::Loop::handleOf(current);
      shared.stream = decoded(eventChannel_);
    }
    headingEvents_ = shared.stream;
  } else {
    headingEvents_ = decoded(eventChannel_);
  }
  return *headingEvents_;
}

runtime::Future<bool> NativeQiblaSensorService::hasCompass() const {
  core::Json r = co_await methodChannel_.invokeMethod("hasCompass");
  // The type is tested before the read, so a null or a reply of another type gives false and never
  // reaches the conversion.
  co_return r.is_boolean() && r.get<bool>();
}

runtime::Future<bool> NativeQiblaSensorService::isGyroscopeAvailable() const {
  core::Json r = co_await methodChannel_.invokeMethod("isGyroscopeAvailable");
  co_return r.is_boolean() && r.get<bool>();
}

runtime::Future<core::Json> NativeQiblaSensorService::getNativeDiagnostics() const {
  core::Json r = co_await methodChannel_.invokeMethod("getNativeDiagnostics");
  if (r.is_null()) co_return core::Json::object();
  // Null has been dealt with above, so only a reply that is present but not a map fails, and the
  // caller gets the error through the future.
  if (!r.is_object()) throw core::FormatError("Invalid native diagnostics: expected a map.");
  co_return qiblaStringKeyedMap(r);
}

runtime::Future<void> NativeQiblaSensorService::updateReferenceLocation(std::optional<double> altitude,
                                                                        std::optional<core::DateTime> timestamp,
                                                                        double latitude, double longitude) const {
  // The reply is dropped; the await is what lets the caller learn of completion or of a channel
  // error.
  co_await methodChannel_.invokeMethod("updateReferenceLocation",
                                       qiblaReferenceLocation(altitude, timestamp, latitude, longitude));
}

}  // namespace tessarin
