/*
 * Settles which time zone and system version the played phone has, and hands the zone on to child
 * processes. The two option takers first strip their options from a command's arguments; the zone
 * found there then goes with a place through deviceZoneName, whose answer applyDeviceClock sets
 * both in this process and in $TZ. The hours choice travels by the environment alone.
 */
#include "host/device_clock.h"

#include <cstdlib>

#include "core/time_zone.h"
#include "host/cli_args.h"
#include "platform/device.h"
#include "platform/location_host.h"
#include "platform/shared_preferences.h"
#include "platform/time_zone_lookup.h"
#include "platform/user_defaults.h"

namespace host {
namespace {

// The app's stored place, read without opening the preference store.
std::optional<Place> storedPlace() {
  // A place needs both coordinates: a stored latitude without a longitude falls through to the
  // simulated position.
  try {
    auto standard = platform::UserDefaults::standard();
    if (standard) {
      std::string prefix(platform::SharedPreferences::kKeyPrefix);
      auto lat = standard->getDouble(prefix + "latitude");
      auto lon = standard->getDouble(prefix + "longitude");
      if (lat && lon) return Place{*lat, *lon};
    }
    if (auto device = platform::SimulatedPosition::load(); device && device->latitude && device->longitude) {
      return Place{*device->latitude, *device->longitude};
    }
  } catch (const std::exception&) {
    // An unreadable store names no place; the machine's zone stands.
  }
  return std::nullopt;
}

}  // namespace

// A repeated option is taken each time and the last one wins; a refusal leaves `args` without the
// pairs already taken.
std::optional<std::string> takeTimeZoneOption(std::vector<std::string_view>& args, std::optional<std::string>& zone) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--tz") continue;
    if (i + 1 >= args.size()) return "--tz needs a time-zone name";
    if (!core::TimeZone::find(args[i + 1])) return "unknown time zone " + quotedValue(args[i + 1]);
    zone = std::string(args[i + 1]);
    args.erase(args.begin() + i, args.begin() + i + 2);
    // After the erase the next argument sits at i, so the index steps back; at i = 0 it wraps
    // round and ++i brings it to 0 again.
    --i;
  }
  return std::nullopt;
}

std::optional<std::string> takeHoursOption(std::vector<std::string_view>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--hours") continue;
    if (i + 1 >= args.size() || (args[i + 1] != "12" && args[i + 1] != "24")) return "--hours needs 12 or 24";
    setenv("ZANDREL_HOURS", std::string(args[i + 1]).c_str(), 1);
    args.erase(args.begin() + i, args.begin() + i + 2);
    --i;
  }
  return std::nullopt;
}

std::optional<std::string> environmentZone() {
  const char* tz = std::getenv("TZ");
  if (!tz || !*tz) return std::nullopt;
  // A leading colon is dropped: ":Europe/Paris" is looked up as "Europe/Paris".
  std::string name = tz[0] == ':' ? tz + 1 : tz;
  if (!core::TimeZone::find(name)) return std::nullopt;
  return name;
}

std::string deviceZoneName(const std::optional<std::string>& zone, const std::optional<Place>& place) {
  if (zone) return *zone;
  if (auto tz = environmentZone()) return *tz;
  std::optional<Place> where = place ? place : storedPlace();
  if (where) return platform::TimeZoneLookup::zoneAt(where->latitude, where->longitude).name();
  return core::TimeZone::device().name();
}

// A later call without a zone finds the name left in $TZ, which outranks its place.
void applyDeviceClock(const std::optional<std::string>& zone, const std::optional<Place>& place) {
  std::string name = deviceZoneName(zone, place);
  core::TimeZone::setDevice(core::TimeZone::get(name));
  // The extension programs the run starts read the same zone.
  setenv("TZ", name.c_str(), 1);
}

void playPhoneSystem(const std::optional<std::string>& version) {
  // The device's other details are kept; these two fields alone change.
  auto info = platform::Device::info();
  info.systemName = "iOS";
  info.systemVersion = version.value_or(std::to_string(kPhoneSystemMajor));
  platform::Device::setInfo(std::move(info));
}

}  // namespace host
