/*
 * Turns permission requests and status reads into method calls on the permissions channel, and the
 * host's text answers back into enum values. request and status share the coroutine ask, which
 * sends the permission's name and decodes the reply, while openAppSettings calls the channel
 * itself. The names written by toString for a status are also the ones parsed, so both directions
 * rest on one table.
 */
#include "platform/permissions.h"

#include <string>

#include "core/json.h"
#include "platform/channels.h"

namespace platform {
namespace {

// An answer that is no string, or a name outside the table ("Granted" with a capital, say), reads
// as denied, so a malformed reply cannot pass for a grant.
PermissionStatus decode(const core::Json& answer) {
  if (answer.is_string()) {
    if (auto s = permissionStatusFromString(answer.get<std::string>())) return *s;
  }
  return PermissionStatus::denied;
}

runtime::Future<PermissionStatus> ask(const char* method, Permission permission) {
  auto asking = MethodChannel(Permissions::kChannel)
                    .invokeMethod(method, core::Json{{"permission", std::string(toString(permission))}});
  core::Json answer = co_await asking;
  co_return decode(answer);
}

}  // namespace

std::string_view toString(Permission permission) {
  switch (permission) {
    case Permission::location: return "location";
    case Permission::locationAlways: return "locationAlways";
    case Permission::locationWhenInUse: return "locationWhenInUse";
    case Permission::notification: return "notification";
  }
  return "location";
}

std::string_view toString(PermissionStatus status) {
  switch (status) {
    case PermissionStatus::denied: return "denied";
    case PermissionStatus::granted: return "granted";
    case PermissionStatus::restricted: return "restricted";
    case PermissionStatus::limited: return "limited";
    case PermissionStatus::permanentlyDenied: return "permanentlyDenied";
    case PermissionStatus::provisional: return "provisional";
  }
  return "denied";
}

// The match is exact. A status added to the enum must join this list too, or its name gives
// nullopt and decode turns it into denied.
std::optional<PermissionStatus> permissionStatusFromString(std::string_view text) {
  for (auto s : {PermissionStatus::denied, PermissionStatus::granted, PermissionStatus::restricted,
                 PermissionStatus::limited, PermissionStatus::permanentlyDenied, PermissionStatus::provisional}) {
    if (toString(s) == text) return s;
  }
  return std::nullopt;
}

// Unlike status, this lets a MissingPluginException through to the caller.
runtime::Future<PermissionStatus> Permissions::request(Permission permission) { return ask("request", permission); }

runtime::Future<PermissionStatus> Permissions::status(Permission permission) {
  try {
    auto asking = ask("status", permission);
    // Awaited inside the try: handing the future on directly would carry its error past the catch.
    // Other exceptions still reach the caller.
    co_return co_await asking;
  } catch (const MissingPluginException&) {
    co_return PermissionStatus::denied;
  }
}

runtime::Future<bool> Permissions::openAppSettings() {
  try {
    auto asking = MethodChannel(kChannel).invokeMethod("openAppSettings");
    core::Json answer = co_await asking;
    // The type is tested first because get<bool> throws on a null or any other non-boolean, which
    // here counts as false.
    co_return answer.is_boolean() && answer.get<bool>();
  } catch (const MissingPluginException&) {
    co_return false;
  }
}

}  // namespace platform
