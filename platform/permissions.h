#pragma once
// Permission statuses and requests, answered by the host over "com.zandrel.zandrel/permissions":
// "request" and "status" with {"permission": name}, each answering a status name, and
// "openAppSettings", answering whether the system's page of the app opened. The host plays the
// system's dialogs; without a host answer a permission reads as denied. The location
// permissions' stand-in is LocationHost (location_host.h).

#include <optional>
#include <string_view>

#include "runtime/future.h"

namespace platform {

enum class Permission { location, locationAlways, locationWhenInUse, notification };
enum class PermissionStatus { denied, granted, restricted, limited, permanentlyDenied, provisional };

std::string_view toString(Permission permission);        // "location", "locationAlways", ...
std::string_view toString(PermissionStatus status);      // "denied", "granted", ...
std::optional<PermissionStatus> permissionStatusFromString(std::string_view text);

class Permissions {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/permissions";
  // Shows the system's dialog when the status is not decided; fails with the host's
  // PlatformException (such as "ERROR_ALREADY_REQUESTING_PERMISSIONS").
  static runtime::Future<PermissionStatus> request(Permission permission);
  // The current status, without a dialog. Denied when the host does not answer.
  static runtime::Future<PermissionStatus> status(Permission permission);
  // Opens the app's page in the system's settings; false when the host does not answer.
  static runtime::Future<bool> openAppSettings();
};

}  // namespace platform
