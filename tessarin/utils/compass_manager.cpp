/*
 * Keeps the compass deviation in shared preferences, asks the host over a method channel whether a
 * compass exists, and computes the great-circle distance to the Kaaba's fixed coordinates. The
 * preference writes are started and not awaited, so their callers get no completion or result. The
 * compass check consults DeviceManager first, so the channel is used on a physical device only.
 */
#include "tessarin/utils/compass_manager.h"

#include <cmath>
#include <numbers>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/device_manager.h"

namespace tessarin {
namespace {
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
}  // namespace

void CompassManager::updateDeviation(int64_t degrees) const {
  runtime::unawaited(platform::SharedPrefs::instance().setInt("deviation", degrees));
}

void CompassManager::clearDeviation() const { runtime::unawaited(platform::SharedPrefs::instance().remove("deviation")); }

runtime::Future<bool> CompassManager::checkDeviceHasCompass() const {
  if (!co_await DeviceManager::isPhysicalDevice()) co_return true;
  try {
    core::Json answer = co_await platform::MethodChannel("com.zandrel.zandrel/Qibla").invokeMethod("hasCompass");
    // The type test comes first, so get<bool> is reached for a boolean reply only.
    co_return answer.is_boolean() && answer.get<bool>();
  } catch (const platform::MissingPluginException&) {
    co_return false;
  } catch (const platform::PlatformException&) {
    co_return false;
  }
}

double CompassManager::calculateDistance(double latitude, double longitude) const {
  double dLat = radians(kKaabaLatitude - latitude);
  double dLon = radians(kKaabaLongitude - longitude);
  // At the Kaaba itself both differences are 0, so a is 0 and the distance comes out as 0 km.
  double a = std::pow(std::sin(dLat / 2), 2) +
             std::cos(radians(latitude)) * std::cos(radians(kKaabaLatitude)) * std::pow(std::sin(dLon / 2), 2);
  return 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) * kEarthRadiusKm;
}

}  // namespace tessarin
