/*
 * Asks the host over a method channel for the placemarks at a coordinate and converts them from
 * JSON. One table of keys and members drives both directions of the conversion, so reading and
 * writing cannot drift apart.
 */
#include "platform/geocoding.h"

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"

namespace platform {
namespace {

struct Field {
  const char* key;
  std::string Placemark::*member;
};
// A Placemark text without a row here is neither written nor read.
constexpr Field kFields[] = {
    {"name", &Placemark::name},
    {"isoCountryCode", &Placemark::isoCountryCode},
    {"country", &Placemark::country},
    {"postalCode", &Placemark::postalCode},
    {"administrativeArea", &Placemark::administrativeArea},
    {"subAdministrativeArea", &Placemark::subAdministrativeArea},
    {"locality", &Placemark::locality},
    {"subLocality", &Placemark::subLocality},
};

}  // namespace

core::Json Placemark::toJson() const {
  core::Json out = core::Json::object();
  // Empty texts are written too, so the object has every key.
  for (const Field& f : kFields) out[f.key] = this->*f.member;
  return out;
}

Placemark Placemark::fromJson(const core::Json& json) {
  if (!json.is_object()) throw core::FormatError("placemark: not an object");
  Placemark p;
  for (const Field& f : kFields) {
    auto it = json.find(f.key);
    // An absent or null member keeps the default, while one of another type is an error; unknown
    // keys are ignored.
    if (it == json.end() || it->is_null()) continue;
    if (!it->is_string()) throw core::FormatError(std::string("placemark: \"") + f.key + "\" is not a text");
    p.*f.member = it->get<std::string>();
  }
  return p;
}

runtime::Future<std::vector<Placemark>> Geocoding::placemarkFromCoordinates(double latitude, double longitude,
                                                                            std::string localeIdentifier) {
  core::Json args{{"latitude", latitude}, {"longitude", longitude}};
  if (!localeIdentifier.empty()) args["localeIdentifier"] = localeIdentifier;
  auto asking = MethodChannel(kChannel).invokeMethod("placemarkFromCoordinates", std::move(args));
  core::Json answer = co_await asking;
  if (!answer.is_array()) throw core::FormatError("placemarks: the answer is not a list");
  std::vector<Placemark> out;
  // One malformed entry throws and fails the whole answer; no partial list is returned.
  for (const core::Json& p : answer) out.push_back(Placemark::fromJson(p));
  co_return out;
}

}  // namespace platform
