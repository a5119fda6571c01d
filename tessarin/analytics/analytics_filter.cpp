/*
 * Decides whether one named event may be sent: the name and environment rules run first, then the
 * device, country and sampling rules, and the first rule that fails ends the decision. The stored
 * device id feeds a 32-bit hash that is scaled to [0, 1) and compared with a rate, so the same
 * text at the same rate gives the same answer on each launch. Without a stored id the global
 * sample is passed over and the event sample falls back on a random draw.
 */
#include "tessarin/analytics/analytics_filter.h"

#include <algorithm>
#include <random>
#include <regex>

#include "platform/shared_preferences.h"
#include "tessarin/utils/text.h"

namespace tessarin {

namespace {

// The one draw without a device id; made on first use.
double randomUnit() {
  static std::mt19937_64 generator{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
template <class F>
void forEachUtf16Unit(std::string_view s, F&& unit) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = s[i];
    char32_t cp = b;
    size_t len = 1;
    if (b >= 0xC0 && b < 0xE0) len = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b < 0xF0) len = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b < 0xF8) len = 4, cp = b & 0x07;
    // A cut-off or broken sequence ends up as one plain byte, so the loop still moves on by at
    // least one. A good one is folded together: bytes C3 A9 give 0x03, then (0x03 << 6) | 0x29 =
    // 0xE9.
    bool ok = len > 1 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char c = s[i + k];
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      cp = b;
      len = 1;
    }
    // Above the 16-bit range a code point becomes a surrogate pair: 0x1F600 less 0x10000 is
    // 0xF600, which gives 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(char16_t(0xD800 + (cp >> 10)));
      unit(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      unit(char16_t(cp));
    }
    i += len;
  }
}

}  // namespace

struct AnalyticsFilter::DevicePatterns {
  std::vector<std::regex> patterns;
};

uint32_t fnv1a32Utf16(std::string_view text) {
  uint32_t hash = 2166136261u;
  forEachUtf16Unit(text, [&](char16_t unit) {
    hash ^= uint32_t(unit);
    hash *= 16777619u;  // unsigned arithmetic keeps the low 32 bits
  });
  return hash;
}

// A double holds each 32-bit value exactly, and the largest hash, 4294967295, still lands just
// below 1.
double unitIntervalHash(std::string_view text) { return double(fnv1a32Utf16(text)) / 4294967296.0; }

// The internal-device patterns would be compiled here, once per filter; there are none.
AnalyticsFilter::AnalyticsFilter(AnalyticsConfig config) : config_(std::move(config)) {}

bool AnalyticsFilter::inSample(std::string_view text, double rate) {
  if (rate >= 1) return true;
  if (rate <= 0) return false;
  return unitIntervalHash(text) < rate;
}

bool AnalyticsFilter::isInternal(const std::string& deviceId) const {
  if (std::find(internalDeviceIds_.begin(), internalDeviceIds_.end(), deviceId) != internalDeviceIds_.end()) return true;
  if (!internalDevicePatterns_) return false;
  const auto& patterns = internalDevicePatterns_->patterns;
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::regex& r) { return std::regex_search(deviceId, r); });
}

bool AnalyticsFilter::environmentOn(std::string_view environment) const {
  auto name = asciiLower(environment);
  if (name == "development") return trackDevelopment_;
  if (name == "staging") return trackStaging_;
  if (name == "production") return trackProduction_;
  return true;
}

bool AnalyticsFilter::inEventSample(const std::string& name, const std::optional<std::string>& deviceId) const {
  double rate = config_.eventRate(name);
  // The name is part of the hashed text, so each event picks its own share of devices; the global
  // sample hashes the id alone.
  if (deviceId) return inSample(*deviceId + ":" + name, rate);
  if (rate <= 0) return false;
  return randomUnit() < rate;
}

bool AnalyticsFilter::decide(std::string_view countryCode, std::string_view environment,
                             std::string_view eventName) const {
  std::string name = trimmed(eventName);
  // A name that is blank after trimming skips the drop list and the event sample, but still has to
  // pass the other rules.
  if (!name.empty() && config_.isDropped(name)) return false;
  if (!environmentOn(environment)) return false;
  std::optional<std::string> deviceId = platform::SharedPrefs::instance().getString(kDeviceIdKey);
  if (deviceId && isInternal(*deviceId)) return false;
  auto country = asciiUpper(countryCode);
  if (std::find(excludedCountries_.begin(), excludedCountries_.end(), country) != excludedCountries_.end()) return false;
  if (deviceId && !inSample(*deviceId, config_.globalSamplingRate())) return false;
  if (!name.empty() && !inEventSample(name, deviceId)) return false;
  return true;
}

runtime::Future<bool> AnalyticsFilter::shouldTrack(std::string countryCode, std::string environment,
                                                   std::string eventName) const {
  co_return decide(countryCode, environment, eventName);
}

}  // namespace tessarin
