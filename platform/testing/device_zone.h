#pragma once
// For tests: the device zone set for a scope, and the one before put back.

#include <string_view>

#include "core/time_zone.h"

namespace platform::testing {

class ScopedDeviceZone {
 public:
  explicit ScopedDeviceZone(std::string_view name) : saved_(&core::TimeZone::device()) {
    core::TimeZone::setDevice(core::TimeZone::get(name));
  }
  ~ScopedDeviceZone() { core::TimeZone::setDevice(*saved_); }
  ScopedDeviceZone(const ScopedDeviceZone&) = delete;
  ScopedDeviceZone& operator=(const ScopedDeviceZone&) = delete;

 private:
  const core::TimeZone* saved_;
};

}  // namespace platform::testing
