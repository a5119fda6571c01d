// The widget-data record read from the app group, and the extensions' location manager: the
// side of host_data.h that touches the system (its reader, host_data.cpp, has no I/O).
#include "ios/Shared/app_group.h"
#include "ios/Shared/host_data.h"
#include "platform/user_defaults.h"

namespace ios {

HostDataLoadResult loadHostData() {
  auto suite = openSuite();
  if (!suite) return HostDataLoadFailure::missingWidgetData();
  return decodeHostData(suite->getString("widgetData"));
}

bool hasStoredLocation() {
  auto suite = sharedSuite();
  if (!suite) return false;
  return suite->getBool("LocationStored").value_or(false) && suite->getDouble("Latitude").value_or(0) != 0 &&
         suite->getDouble("Longitude").value_or(0) != 0;
}

// --- the location manager ---

LocationManagerInstance& LocationManagerInstance::shared() {
  // Never released: the system's callbacks may come until the process ends.
  static LocationManagerInstance* instance = new LocationManagerInstance();
  return *instance;
}

LocationManagerInstance::LocationManagerInstance() {
  manager.setDelegate(this);
  manager.setDesiredAccuracy(platform::LocationManager::kAccuracyThreeKilometers);
  manager.setPausesLocationUpdatesAutomatically(false);
}

void LocationManagerInstance::locationManagerDidChangeAuthorization(platform::LocationManager& m) {
  const auto status = m.authorizationStatus();
  if (status == platform::LocationAuthorization::authorizedAlways ||
      status == platform::LocationAuthorization::authorizedWhenInUse) {
    manager.setDesiredAccuracy(platform::LocationManager::kAccuracyThreeKilometers);
    manager.startUpdatingLocation();
  } else {
    manager.stopUpdatingLocation();
  }
}

}  // namespace ios
