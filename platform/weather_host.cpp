/*
 * Answers weather calls on a channel from a small JSON state file that holds the condition to
 * report, an optional failure to play and a record of the calls. set() and clear() replace that
 * state; the handler registered by install() reads it, counts the call, writes it back, and only
 * then throws the chosen failure or returns the reading. The object keeps no copy of the state, so
 * each call works from the file.
 */
#include "platform/weather_host.h"

#include <filesystem>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/host_state_file.h"
#include "platform/paths.h"

namespace platform {

std::filesystem::path WeatherHost::defaultFile() { return Paths::dataDirectory() / "Library" / "Host" / "weather.json"; }

bool WeatherHost::isFailure(const std::string& name) { return name == "auth" || name == "platform" || name == "missing"; }

WeatherHost::WeatherHost(std::filesystem::path file) : file_(std::move(file)) {}

WeatherHost::~WeatherHost() {
  // The handler captures this, so it must leave the channel before the object goes. The registry
  // used by install() therefore has to outlive this object.
  if (registry_) registry_->setMethodHandler(kChannel, nullptr);
}

namespace {

constexpr int kFormat = 1;

// Takes a field only when it is present with the right type; otherwise the default in State
// stands. For example, {"condition": 5, "calls": 3} gives condition "Clear" and calls 3.
WeatherHost::State stateOf(const core::Json& doc) {
  WeatherHost::State s;
  if (!doc.is_object()) return s;
  if (auto it = doc.find("condition"); it != doc.end() && it->is_string()) s.condition = it->get<std::string>();
  // A name that isFailure() does not know is dropped, so the state then plays no failure.
  if (auto it = doc.find("failure"); it != doc.end() && it->is_string() && WeatherHost::isFailure(it->get<std::string>()))
    s.failure = it->get<std::string>();
  if (auto it = doc.find("calls"); it != doc.end() && it->is_number_integer()) s.calls = it->get<int64_t>();
  if (auto it = doc.find("lastLatitude"); it != doc.end() && it->is_number()) s.lastLatitude = it->get<double>();
  if (auto it = doc.find("lastLongitude"); it != doc.end() && it->is_number()) s.lastLongitude = it->get<double>();
  return s;
}

// What the stand-in keeps: a file of another shape is set aside, never read as no weather.
const HostStateShape& weatherShape() {
  // The keys and kinds here have to agree with what stateOf() reads and documentOf() writes; a new
  // State field needs a change in all three.
  static const HostStateShape shape = formatWith(kFormat, {{"condition", JsonKind::string},
                                                           {"failure", JsonKind::string},
                                                           {"calls", JsonKind::integer},
                                                           {"lastLatitude", JsonKind::number},
                                                           {"lastLongitude", JsonKind::number}});
  return shape;
}

core::Json documentOf(const WeatherHost::State& s) {
  // An absent failure is written as null, which stateOf() reads back as none because null is not a
  // string. Absent coordinates are left out instead.
  core::Json doc{{"format", kFormat},
                 {"condition", s.condition},
                 {"failure", s.failure ? core::Json(*s.failure) : core::Json()},
                 {"calls", s.calls}};
  if (s.lastLatitude) doc["lastLatitude"] = *s.lastLatitude;
  if (s.lastLongitude) doc["lastLongitude"] = *s.lastLongitude;
  return doc;
}

}  // namespace

WeatherHost::State WeatherHost::state() const { return stateOf(readHostStateFile(file_, weatherShape())); }

void WeatherHost::save(const State& s) const { writeHostStateFile(file_, documentOf(s), weatherShape()); }

void WeatherHost::set(std::string condition, std::optional<std::string> failure) {
  // Checked before anything is written, so a refused name leaves the stored state as it was.
  if (failure && !isFailure(*failure)) throw core::ArgumentError("unknown weather failure '" + *failure + "'");
  // Starting from a fresh State also puts calls back to 0 and forgets the last coordinates.
  State s;
  s.condition = std::move(condition);
  s.failure = std::move(failure);
  save(s);
}

void WeatherHost::clear() { save(State{}); }

core::Json WeatherHost::answerFor(const State& s) {
  // One mild reading; only the condition matters to the app.
  return core::Json{{"conditionCode", s.condition}, {"daylight", true},          {"cloudCover", 0.4},
                    {"humidity", 0.55},             {"precipitationIntensity", 0}, {"pressure", 1012.5},
                    {"temperature", 21.5},          {"temperatureApparent", 21},   {"temperatureDewPoint", 12},
                    {"uvIndex", 4},                 {"visibility", 18000},         {"windDirection", 270},
                    {"windGust", 6.2},              {"windSpeed", 3.4}};
}

void WeatherHost::install(ChannelRegistry* registry) {
  registry_ = registry ? registry : &ChannelRegistry::instance();
  registry_->setMethodHandler(kChannel, syncHandler([this](const MethodCall& call) -> core::Json {
                                // Refused before the file is touched, so a call to another method
                                // is not counted.
                                if (call.method() != "getCurrentWeather")
                                  throw MissingPluginException(call.method(), kChannel);
                                State s;
                                // Counted in one locked change: two processes asking at once count twice.
                                updateHostStateFile(file_, [&](core::Json& doc) {
                                  s = stateOf(doc);
                                  ++s.calls;
                                  const core::Json& a = call.arguments();
                                  if (a.is_object()) {
                                    // A missing or non-numeric coordinate keeps its earlier value:
                                    // after lat 1, lon 2, a call with only lat 10 leaves 10 and 2.
                                    if (auto it = a.find("lat"); it != a.end() && it->is_number()) s.lastLatitude = it->get<double>();
                                    if (auto it = a.find("lon"); it != a.end() && it->is_number()) s.lastLongitude = it->get<double>();
                                  }
                                  doc = documentOf(s);
                                  return true;
                                }, weatherShape());
                                // The failures come after the update so that a failed call is
                                // counted and its coordinates are kept, just like an answered one.
                                if (s.failure == "auth")
                                  throw PlatformException("WEATHER_AUTH_ERROR",
                                                          "WeatherDaemon: WDSJWTAuthenticatorServiceListener error 2",
                                                          core::Json{{"domain", "WeatherDaemon.WDSJWTAuthenticatorServiceListener.Errors"}});
                                if (s.failure == "platform")
                                  throw PlatformException("WEATHER_UNAVAILABLE", "The weather service did not answer");
                                if (s.failure == "missing") throw MissingPluginException(call.method(), kChannel);
                                return answerFor(s);
                              }));
}

}  // namespace platform
