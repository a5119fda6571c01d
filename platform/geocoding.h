#pragma once
// The app's geocoding plug-in, in the image of the phone's: the placemarks of a coordinate. The
// host answers "placemarkFromCoordinates" {"latitude", "longitude", "localeIdentifier"} on
// "com.zandrel.zandrel/geocoding" with a list of placemark maps; its stand-in answers from the
// offline gazetteer (location_host.h). Loop-bound.

#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {

// What the geocoder knows of a place; an empty text is a field the geocoder did not give.
struct Placemark {
  std::string name{}, isoCountryCode{}, country{}, postalCode{}, administrativeArea{}, subAdministrativeArea{}, locality{},
      subLocality{};

  core::Json toJson() const;
  // Missing and null fields read as empty; a field of another type fails with core::FormatError.
  static Placemark fromJson(const core::Json& json);
  bool operator==(const Placemark&) const = default;
};

class Geocoding {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/geocoding";
  // Fails with the host's PlatformException (such as "NOT_FOUND"), or MissingPluginException
  // without a host.
  static runtime::Future<std::vector<Placemark>> placemarkFromCoordinates(double latitude, double longitude,
                                                                          std::string localeIdentifier = "");
};

}  // namespace platform
