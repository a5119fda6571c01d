/*
 * Asks a method channel for the zone's name, falling back to the core device zone without a plugin
 * or a string answer; other exceptions propagate.
 */
#include "platform/device_time_zone.h"

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/channels.h"

namespace platform {

runtime::Future<std::string> DeviceTimeZone::localTimezone() {
  try {
    auto asking = MethodChannel(kChannel).invokeMethod("getLocalTimezone");
    core::Json answer = co_await asking;
    if (answer.is_string()) co_return answer.get<std::string>();
  } catch (const MissingPluginException&) {
  }
  co_return core::TimeZone::device().name();
}

}  // namespace platform
