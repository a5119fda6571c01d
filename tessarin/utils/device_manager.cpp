/*
 * Turns the platform's device information into marketing names, form parameters and the manual
 * calibration rule. The machine identifier is looked up in kMarketingNames; deviceType adds a
 * fallback for unlisted models, and allowManualCalibration checks the resulting name against a
 * list of excluded models. formParameters gathers the values for the forms, query encodes and
 * joins them, and getUriWithTallyFormParameters merges them into an existing address. Device facts
 * are read from platform::Device::info() when needed and are not cached here.
 */
#include "tessarin/utils/device_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "platform/device.h"
#include "tessarin/utils/text.h"

namespace tessarin {
namespace {

// Apple's machine identifiers of the iPhones the app supports.
constexpr std::pair<std::string_view, std::string_view> kMarketingNames[] = {
    {"iPhone7,2", "iPhone 6"},          {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone8,1", "iPhone 6s"},         {"iPhone8,2", "iPhone 6s Plus"},
    {"iPhone8,4", "iPhone SE (1st generation)"},
    {"iPhone9,1", "iPhone 7"},          {"iPhone9,3", "iPhone 7"},
    {"iPhone9,2", "iPhone 7 Plus"},     {"iPhone9,4", "iPhone 7 Plus"},
    {"iPhone10,1", "iPhone 8"},         {"iPhone10,4", "iPhone 8"},
    {"iPhone10,2", "iPhone 8 Plus"},    {"iPhone10,5", "iPhone 8 Plus"},
    {"iPhone10,3", "iPhone X"},         {"iPhone10,6", "iPhone X"},
    {"iPhone11,8", "iPhone XR"},        {"iPhone11,2", "iPhone XS"},
    {"iPhone11,4", "iPhone XS Max"},    {"iPhone11,6", "iPhone XS Max"},
    {"iPhone12,1", "iPhone 11"},        {"iPhone12,3", "iPhone 11 Pro"},
    {"iPhone12,5", "iPhone 11 Pro Max"}, {"iPhone12,8", "iPhone SE (2nd generation)"},
    {"iPhone13,1", "iPhone 12 Mini"},   {"iPhone13,2", "iPhone 12"},
    {"iPhone13,3", "iPhone 12 Pro"},    {"iPhone13,4", "iPhone 12 Pro Max"},
    {"iPhone14,4", "iPhone 13 Mini"},   {"iPhone14,5", "iPhone 13"},
    {"iPhone14,2", "iPhone 13 Pro"},    {"iPhone14,3", "iPhone 13 Pro Max"},
    {"iPhone14,6", "iPhone SE (3rd generation)"},
    {"iPhone14,7", "iPhone 14"},        {"iPhone14,8", "iPhone 14 Plus"},
    {"iPhone15,2", "iPhone 14 Pro"},    {"iPhone15,3", "iPhone 14 Pro Max"},
    {"iPhone15,4", "iPhone 15"},        {"iPhone15,5", "iPhone 15 Plus"},
    {"iPhone16,1", "iPhone 15 Pro"},    {"iPhone16,2", "iPhone 15 Pro Max"},
    {"iPhone17,3", "iPhone 16"},        {"iPhone17,4", "iPhone 16 Plus"},
    {"iPhone17,1", "iPhone 16 Pro"},    {"iPhone17,2", "iPhone 16 Pro Max"},
    {"iPhone17,5", "iPhone 16e"},
};

// These strings must equal the names in kMarketingNames character for character, or a model stops
// being excluded. The array size has to change together with the list.
constexpr std::array<std::string_view, 28> kCalibrationDevices = {
    "iPhone 6",       "iPhone 6 Plus",     "iPhone 6s",      "iPhone 6s Plus", "iPhone SE (1st generation)",
    "iPhone 7",       "iPhone 7 Plus",     "iPhone 8",       "iPhone 8 Plus",  "iPhone X",
    "iPhone XR",      "iPhone XS",         "iPhone XS Max",  "iPhone 11",      "iPhone 11 Pro",
    "iPhone 11 Pro Max", "iPhone SE (2nd generation)", "iPhone 12", "iPhone 12 Mini", "iPhone 12 Pro",
    "iPhone 12 Pro Max", "iPhone 13",      "iPhone 13 Mini", "iPhone 13 Pro",  "iPhone 13 Pro Max",
    "iPhone 14",      "iPhone 14 Plus",    "iPhone 14 Pro"};

// The order of the entries is their order in the finished query string.
std::vector<std::pair<std::string, std::string>> formParameters() {
  const auto& info = platform::Device::info();
  return {{"version", info.appVersion},
          {"build_number", info.buildNumber},
          {"device_type", DeviceManager::deviceType()},
          {"OS", "iOS " + info.systemVersion}};
}

// Keys and values are encoded here, so callers must pass raw text; text already encoded would have
// its % turned into %25.
std::string query(const std::vector<std::pair<std::string, std::string>>& params) {
  std::string out;
  for (const auto& [k, v] : params) {
    if (!out.empty()) out += '&';
    out += DeviceManager::urlEncode(k) + "=" + DeviceManager::urlEncode(v);
  }
  return out;
}

}  // namespace

std::optional<std::string> DeviceManager::marketingName(std::string_view machineIdentifier) {
  for (const auto& [id, name] : kMarketingNames) {
    if (id == machineIdentifier) return std::string(name);
  }
  return std::nullopt;
}

std::string DeviceManager::deviceType() {
  const auto& info = platform::Device::info();
  // "iPhone15,2" gives "iPhone 14 Pro". An unlisted "iPhone99,1" falls through to plain "iPhone",
  // and an identifier with another prefix, such as "iPad13,1", comes back unchanged.
  if (!info.model.empty()) {
    if (auto name = marketingName(info.model)) {
      std::string t = trimmed(*name);
      if (!t.empty()) return t;
    }
  }
  // The system's model name: "iPhone" for every phone.
  return info.model.rfind("iPhone", 0) == 0 ? "iPhone" : info.model;
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. A space becomes
// %20, not +: "iOS 17" gives "iOS%2017".
std::string DeviceManager::urlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      // The high four bits come first, then the low four: a comma, 0x2C, gives %2C.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

runtime::Future<std::string> DeviceManager::getURLParametersForTallyForms() {
  std::string q = query(formParameters());
  co_return q.empty() ? std::string() : "?" + q;
}

runtime::Future<std::map<std::string, std::string>> DeviceManager::getDeviceInfoForTallyForms() {
  co_return std::map<std::string, std::string>{{"device_type", deviceType()},
                                               {"OS", "iOS " + platform::Device::info().systemVersion}};
}

// The address's own parameters keep their order and their encoding and come first; the device
// parameters follow. "form?a=1&OS=x#top" thus loses its own OS, keeps a=1 ahead of the device
// values, and still ends in "#top".
runtime::Future<std::string> DeviceManager::getUriWithTallyFormParameters(std::string uri) {
  std::string fragment;
  // The fragment is cut off before the query is looked for, because a ? after the # belongs to the
  // fragment. It is put back at the very end, where it must stand.
  if (auto hash = uri.find('#'); hash != std::string::npos) {
    fragment = uri.substr(hash);
    uri.resize(hash);
  }
  std::vector<std::pair<std::string, std::string>> params;
  std::string base = uri;
  if (auto q = uri.find('?'); q != std::string::npos) {
    base = uri.substr(0, q);
    std::string own = uri.substr(q + 1);
    size_t start = 0;
    // An address ending in a bare ? has nothing to split and skips the loop. Empty pieces, as in
    // "a=1&&b=2", are dropped.
    while (start <= own.size() && !own.empty()) {
      size_t amp = own.find('&', start);
      std::string pair = own.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      if (!pair.empty()) {
        auto eq = pair.find('=');
        // Splits at the first =, so "a=b=c" keeps "b=c" as its value. Without an = the whole pair
        // is the name and the value is empty.
        params.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
      }
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
  }
  std::string out = base;
  std::string q;
  auto device = formParameters();
  for (const auto& [k, v] : params) {
    // Names are compared as written in the address, undecoded and with case, so "os" stays beside
    // the device's "OS".
    bool replaced = std::any_of(device.begin(), device.end(), [&](const auto& d) { return d.first == k; });
    if (replaced) continue;
    if (!q.empty()) q += '&';
    // Own parameters are already encoded and must not pass through urlEncode again. An empty value
    // is written as the bare name, so "a=" comes out as "a".
    q += k + (v.empty() ? "" : "=" + v);
  }
  std::string deviceQuery = query(device);
  if (!deviceQuery.empty()) q += (q.empty() ? "" : "&") + deviceQuery;
  if (!q.empty()) out += "?" + q;
  co_return out + fragment;
}

runtime::Future<bool> DeviceManager::isPhysicalDevice() { co_return platform::Device::info().isPhysicalDevice; }

runtime::Future<bool> DeviceManager::allowManualCalibration() {
  // Without an identifier there is no model to look up, so this throws instead of giving an
  // answer.
  if (platform::Device::info().model.empty()) throw core::StateError("The device reports no machine identifier");
  // An unlisted identifier stands for itself and is not among the excluded names, so new models
  // allow calibration: "iPhone99,1" gives true, while "iPhone14,5", the iPhone 13, gives false.
  auto name = marketingName(platform::Device::info().model).value_or(platform::Device::info().model);
  co_return std::find(kCalibrationDevices.begin(), kCalibrationDevices.end(), name) == kCalibrationDevices.end();
}

}  // namespace tessarin
