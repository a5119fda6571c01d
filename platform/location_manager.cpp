/*
 * Keeps the location state that the whole process shares, an atomic authorisation and a
 * mutex-guarded Device, beside the settings of each manager object. The host writes the shared
 * part through static functions, and every manager reads the same values. A change of
 * authorisation is stored first and then told to the delegates of the managers in the registry.
 * Starting and stopping updates flips a flag that can be read back; no fix is sent to a delegate
 * from here.
 */
#include "platform/location_manager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "core/errors.h"
#include "core/json.h"

namespace platform {

namespace {

// A function-local static is built on first use, so code that runs during static initialisation
// can call this in any order. The same holds for device() and registry().
std::atomic<LocationAuthorization>& sharedAuthorization() {
  static std::atomic<LocationAuthorization> status{LocationAuthorization::notDetermined};
  return status;
}

// Where the device is and what it last told a program.
struct Device {
  // Guards the three fields below. The accessors copy values in or out under it, so no reference
  // to them escapes the lock.
  std::mutex mutex;
  bool servicesEnabled = true;
  // The two differ on purpose: position is where the device is now, lastFix what was last handed
  // out, and clearing the first leaves the second.
  std::optional<Position> position, lastFix;
};
Device& device() {
  static Device d;
  return d;
}

// The live managers, so that a change of authorisation reaches each delegate.
struct Registry {
  std::mutex mutex;
  // Not owned: each manager enters itself in its constructor and leaves in its destructor.
  std::vector<LocationManager*> managers;
};
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// Settings of one manager, owned by it through a raw pointer and freed in its destructor. The
// delegate is not owned.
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
  // Reached only by a value outside the enumerators; it reads as undecided.
  return "notDetermined";
}

LocationManager::LocationManager() : state_(new State) {
  std::lock_guard lock(registry().mutex);
  registry().managers.push_back(this);
}

LocationManager::~LocationManager() {
  {
    // The manager leaves the registry before its state is freed, so a list copied from then on no
    // longer holds it. The block ends the lock before the delete.
    std::lock_guard lock(registry().mutex);
    auto& m = registry().managers;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
  }
  delete state_;
}

LocationAuthorization LocationManager::authorizationStatus() const { return sharedAuthorization().load(); }
LocationAuthorization LocationManager::authorization() { return sharedAuthorization().load(); }

// The last fix handed out, not the device's current position: none until something has been
// delivered, even when a position is set.
std::optional<Position> LocationManager::location() const { return lastDeliveredFix(); }

bool LocationManager::locationServicesEnabled() {
  std::lock_guard lock(device().mutex);
  return device().servicesEnabled;
}

void LocationManager::setLocationServicesEnabled(bool enabled) {
  std::lock_guard lock(device().mutex);
  device().servicesEnabled = enabled;
}

std::optional<Position> LocationManager::devicePosition() {
  std::lock_guard lock(device().mutex);
  return device().position;
}

void LocationManager::setDevicePosition(std::optional<Position> position) {
  std::lock_guard lock(device().mutex);
  device().position = std::move(position);
}

void LocationManager::recordDeliveredFix(const Position& position) {
  std::lock_guard lock(device().mutex);
  device().lastFix = position;
}

std::optional<Position> LocationManager::lastDeliveredFix() {
  std::lock_guard lock(device().mutex);
  return device().lastFix;
}

// The authorisation is stored directly, so delegates hear nothing of the reset. Live managers stay
// registered and keep their own settings.
void LocationManager::resetForTesting() {
  sharedAuthorization().store(LocationAuthorization::notDetermined);
  std::lock_guard lock(device().mutex);
  device().servicesEnabled = true;
  device().position.reset();
  device().lastFix.reset();
}

core::Json Position::toJson() const {
  return core::Json{{"latitude", latitude},
                    {"longitude", longitude},
                    {"accuracy", accuracy},
                    {"altitude", altitude},
                    {"timestamp", timestamp.millisecondsSinceEpoch()}};
}

Position Position::fromJson(const core::Json& json) {
  // A missing optional number reads as 0, but one that is present must still be a finite number,
  // or reading fails.
  auto number = [&](const char* key, bool required) -> double {
    if (!json.is_object() || !json.contains(key)) {
      if (required) throw core::FormatError(std::string("position: missing \"") + key + "\"");
      return 0;
    }
    const core::Json& v = json.at(key);
    if (!v.is_number() || !std::isfinite(v.get<double>())) throw core::FormatError(std::string("position: \"") + key + "\" is not a number");
    return v.get<double>();
  };
  Position p;
  p.latitude = number("latitude", true);
  p.longitude = number("longitude", true);
  // The limits themselves are valid: latitude 90 and longitude -180 pass, 90.1 does not.
  if (p.latitude < -90 || p.latitude > 90 || p.longitude < -180 || p.longitude > 180)
    throw core::FormatError("position: coordinates out of range");
  p.accuracy = number("accuracy", false);
  p.altitude = number("altitude", false);
  // Unlike the numbers above, a timestamp of the wrong kind is skipped without failing: 1500 is
  // taken as milliseconds, while 1500.5 or a text leaves the default.
  if (json.contains("timestamp") && json.at("timestamp").is_number_integer()) {
    p.timestamp = core::DateTime::fromMillisecondsSinceEpoch(json.at("timestamp").get<int64_t>(), true);
  }
  return p;
}

// Null detaches the delegate; setAuthorization() then passes over this manager.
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
  // Stored before any delegate is called, so one that asks for the status from its callback gets
  // the new value.
  sharedAuthorization().store(status);
  // Delegates are called outside the registry's lock: one may create or drop a manager.
  std::vector<LocationManager*> managers;
  {
    std::lock_guard lock(registry().mutex);
    // The copy fixes who is told: a manager created by a delegate during the loop is not called
    // this time, though it already reads the new status.
    managers = registry().managers;
  }
  for (auto* m : managers) {
    // delegate() releases the manager's lock before the callback runs, so the delegate may call
    // the manager's getters and setters without a deadlock.
    if (auto* d = m->delegate()) d->locationManagerDidChangeAuthorization(*m);
  }
}

}  // namespace platform
