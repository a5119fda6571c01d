#pragma once
// Device and app facts for the hosted support forms, the physical-device check, and whether the
// compass's manual calibration is offered on this model.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/future.h"

namespace tessarin {

class DeviceManager {
 public:
  // "?version=…&build_number=…&device_type=…&OS=iOS%20…" (URL-encoded); "" when empty.
  static runtime::Future<std::string> getURLParametersForTallyForms();
  // {"device_type", "OS"}.
  static runtime::Future<std::map<std::string, std::string>> getDeviceInfoForTallyForms();
  // The address with the device parameters added to its own query (a device parameter wins).
  static runtime::Future<std::string> getUriWithTallyFormParameters(std::string uri);
  static runtime::Future<bool> isPhysicalDevice();
  // False on the 28 models whose compass calibration is not offered.
  static runtime::Future<bool> allowManualCalibration();

  // The marketing name of a machine identifier ("iPhone15,2" → "iPhone 14 Pro"), or none.
  static std::optional<std::string> marketingName(std::string_view machineIdentifier);
  // The marketing name, or the system's model name when it is unknown.
  static std::string deviceType();
  static std::string urlEncode(std::string_view text);
};

}  // namespace tessarin
