#include "platform/location_manager.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {

std::atomic<LocationAuthorization>& authorization() {
  static std::atomic<LocationAuthorization> status{LocationAuthorization::notDetermined};
  return status;
}

// The live managers, so that a change of authorisation reaches each delegate.
struct Registry {
  std::mutex mutex;
  std::vector<LocationManager*> managers;
};
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

struct LocationManager::State {
  mutable std::mutex mutex;
  LocationManagerDelegate* delegate = nullptr;
  double accuracy = kAccuracyBest;
  bool pauses = true;
  bool updating = false;
};

std::string_view toString(LocationAuthorization status) {
  switch (status) {
    case LocationAuthorization::notDetermined:
      return "notDetermined";
    case LocationAuthorization::restricted:
      return "restricted";
    case LocationAuthorization::denied:
      return "denied";
    case LocationAuthorization::authorizedAlways:
      return "authorizedAlways";
    case LocationAuthorization::authorizedWhenInUse:
      return "authorizedWhenInUse";
  }
  return "notDetermined";
}

LocationManager::LocationManager() : state_(new State) {
  std::lock_guard lock(registry().mutex);
  registry().managers.push_back(this);
}

LocationManager::~LocationManager() {
  {
    std::lock_guard lock(registry().mutex);
    auto& m = registry().managers;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
  }
  delete state_;
}

LocationAuthorization LocationManager::authorizationStatus() const { return authorization().load(); }

void LocationManager::setDelegate(LocationManagerDelegate* delegate) {
  std::lock_guard lock(state_->mutex);
  state_->delegate = delegate;
}

LocationManagerDelegate* LocationManager::delegate() const {
  std::lock_guard lock(state_->mutex);
  return state_->delegate;
}

double LocationManager::desiredAccuracy() const {
  std::lock_guard lock(state_->mutex);
  return state_->accuracy;
}

void LocationManager::setDesiredAccuracy(double metres) {
  std::lock_guard lock(state_->mutex);
  state_->accuracy = metres;
}

bool LocationManager::pausesLocationUpdatesAutomatically() const {
  std::lock_guard lock(state_->mutex);
  return state_->pauses;
}

void LocationManager::setPausesLocationUpdatesAutomatically(bool pauses) {
  std::lock_guard lock(state_->mutex);
  state_->pauses = pauses;
}

void LocationManager::startUpdatingLocation() {
  std::lock_guard lock(state_->mutex);
  state_->updating = true;
}

void LocationManager::stopUpdatingLocation() {
  std::lock_guard lock(state_->mutex);
  state_->updating = false;
}

bool LocationManager::isUpdatingLocation() const {
  std::lock_guard lock(state_->mutex);
  return state_->updating;
}

void LocationManager::setAuthorization(LocationAuthorization status) {
  authorization().store(status);
  // Delegates are called outside the registry's lock: one may create or drop a manager.
  std::vector<LocationManager*> managers;
  {
    std::lock_guard lock(registry().mutex);
    managers = registry().managers;
  }
  for (auto* m : managers) {
    if (auto* d = m->delegate()) d->locationManagerDidChangeAuthorization(*m);
  }
}

}  // namespace platform
