#include "core/time_zone.h"

#include <date/tz.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

#include "core/civil.h"
#include "core/errors.h"

namespace core {

namespace {

using Seconds = std::chrono::seconds;

const date::time_zone* zoneOf(const void* impl) { return static_cast<const date::time_zone*>(impl); }

int64_t floorSeconds(int64_t micros) { return civil::floorDiv(micros, 1'000'000); }

// The name of the zone the machine is set to, from $TZ or the /etc/localtime link.
std::string systemZoneName() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    return name;
  }
  std::error_code ec;
  auto target = std::filesystem::read_symlink("/etc/localtime", ec);
  if (!ec) {
    std::string s = target.string();
    if (auto pos = s.find("zoneinfo/"); pos != std::string::npos) return s.substr(pos + 9);
  }
  std::ifstream in("/etc/timezone");
  std::string name;
  if (in >> name) return name;
  return "UTC";
}

}  // namespace

struct TimeZoneRegistry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<TimeZone>, std::less<>> zones;
  TimeZone utcZone{"UTC", nullptr};
  std::atomic<const TimeZone*> device{nullptr};

  static TimeZoneRegistry& instance() {
    static TimeZoneRegistry registry;
    return registry;
  }

  const TimeZone* find(std::string_view name) {
    if (name == "UTC" || name == "Etc/UTC" || name == "Z") return &utcZone;
    std::lock_guard lock(mutex);
    if (auto it = zones.find(name); it != zones.end()) return it->second.get();
    const date::time_zone* tz = nullptr;
    try {
      tz = date::locate_zone(name);
    } catch (const std::exception&) {
      return nullptr;
    }
    auto zone = std::unique_ptr<TimeZone>(new TimeZone(std::string(name), tz));
    auto* raw = zone.get();
    zones.emplace(std::string(name), std::move(zone));
    return raw;
  }
};

const TimeZone* TimeZone::find(std::string_view name) { return TimeZoneRegistry::instance().find(name); }

const TimeZone& TimeZone::get(std::string_view name) {
  if (auto* z = find(name)) return *z;
  throw ArgumentError("Unknown time zone", "name", std::string(name));
}

const TimeZone& TimeZone::utc() { return TimeZoneRegistry::instance().utcZone; }

const TimeZone& TimeZone::device() {
  auto& reg = TimeZoneRegistry::instance();
  const TimeZone* z = reg.device.load(std::memory_order_acquire);
  if (!z) {
    z = find(systemZoneName());
    if (!z) z = &reg.utcZone;
    const TimeZone* expected = nullptr;
    if (!reg.device.compare_exchange_strong(expected, z)) z = expected;
  }
  return *z;
}

void TimeZone::setDevice(const TimeZone& zone) {
  TimeZoneRegistry::instance().device.store(&zone, std::memory_order_release);
}

TimeZone::Offset TimeZone::offsetAt(int64_t utcMicros) const {
  if (!impl_) return {0, "UTC", false};
  auto info = zoneOf(impl_)->get_info(date::sys_seconds(Seconds(floorSeconds(utcMicros))));
  return {info.offset.count(), info.abbrev, info.save != std::chrono::minutes(0)};
}

int64_t TimeZone::offsetSecondsAt(int64_t utcMicros) const {
  if (!impl_) return 0;
  return zoneOf(impl_)->get_info(date::sys_seconds(Seconds(floorSeconds(utcMicros)))).offset.count();
}

int64_t TimeZone::instantOfWall(int64_t wallMicros) const {
  if (!impl_) return wallMicros;
  auto info = zoneOf(impl_)->get_info(date::local_seconds(Seconds(floorSeconds(wallMicros))));
  // For unique, nonexistent and ambiguous readings alike, `first` is the offset in force
  // before the change.
  return wallMicros - info.first.offset.count() * 1'000'000;
}

}  // namespace core
