#pragma once
// AnalyticsFilter: whether one event is sent. Names can be dropped outright; a share of devices
// sends anything at all (user sampling), and a share sends chosen events (event sampling).
// Sampling hashes the device id, so a device is always in or always out of a sample at a rate.
// The internal-user, country and environment rules are in place but empty (they drop nothing).
// Immutable; the service builds a new one with each configuration.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/future.h"
#include "tessarin/analytics/analytics_config.h"

namespace tessarin {

// FNV-1a, 32 bits, over the text's UTF-16 code units (an ASCII text's bytes).
uint32_t fnv1a32Utf16(std::string_view text);
// The hash as a real in [0, 1): hash / 2^32.
double unitIntervalHash(std::string_view text);

class AnalyticsFilter {
 public:
  static constexpr const char* kDeviceIdKey = "deviceID";

  explicit AnalyticsFilter(AnalyticsConfig config);

  const AnalyticsConfig& config() const { return config_; }

  // The country code is upper-case ("GB"); the environment its name ("production"). Reads the
  // device id "deviceID"; fails with "SharedPrefs not initialized" before the store is ready.
  runtime::Future<bool> shouldTrack(std::string countryCode, std::string environment, std::string eventName) const;
  // The same decision, at once.
  bool decide(std::string_view countryCode, std::string_view environment, std::string_view eventName) const;

  // In the sample at `rate`: always at 1 or more, never at 0 or less, else by the hash.
  static bool inSample(std::string_view text, double rate);

 private:
  bool isInternal(const std::string& deviceId) const;
  bool environmentOn(std::string_view environment) const;
  bool inEventSample(const std::string& name, const std::optional<std::string>& deviceId) const;

  AnalyticsConfig config_;
  std::vector<std::string> internalDeviceIds_;
  // Compiled patterns, kept out of this header: <regex> costs every includer seconds to build.
  struct DevicePatterns;
  std::shared_ptr<const DevicePatterns> internalDevicePatterns_;
  std::vector<std::string> excludedCountries_;
  bool trackDevelopment_ = true;
  bool trackStaging_ = true;
  bool trackProduction_ = true;
};

}  // namespace tessarin
