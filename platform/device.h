#pragma once
// What the app may ask about the device and itself: model, system, app version and build,
// the user's preferred locales. The host sets the values it plays; the default describes the
// machine the host runs on. Read on the loop thread; the host sets them before the app starts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DeviceInfo {
  std::string model{};          // "iPhone15,2" on a phone; the machine's product name here
  std::string systemName{};     // "iOS" on a phone; the kernel's name here
  std::string systemVersion{};  // "17.4"; the kernel release here
  bool isPhysicalDevice = true;
  std::string appVersion{};   // "1.4.0"
  std::string buildNumber{};  // "142"
  // BCP 47 tags, most preferred first ("ar-EG", "en-US"); never empty.
  std::vector<std::string> preferredLocales{};
  // The phone's "24-Hour Time" switch when the user set it; unset, the clock follows the locale.
  // The host reads it from $ZANDREL_HOURS ("12" or "24"), so the extensions it starts agree.
  std::optional<bool> use24HourTime{};

  bool operator==(const DeviceInfo&) const = default;
};

class Device {
 public:
  static const DeviceInfo& info();
  static void setInfo(DeviceInfo info);
  // Whether the system is at least that major version of the phone's (or the watch's)
  // system: "16.4" is 16. Any other system (the host's own machine) plays the newest.
  static bool systemVersionAtLeast(int major);
  // Whether the phone writes times in 24 hours: the switch when set, else the clock of the
  // locale (the first preferred one unless named). The app's MediaQuery and the extensions'
  // hour pattern both take it, so one lock screen shows one kind of time.
  static bool uses24HourTime();
  static bool uses24HourTime(std::string_view locale);
  // The bytes this process may still allocate before it reaches its limit: under a process
  // limit (an extension's), that limit beyond the process's own resident memory; else what its
  // control group allows beyond what it uses, else the memory the machine has available; 0 when
  // none can be read.
  static int64_t availableMemoryBytes();
  // The limit the system sets this process (the phone gives each extension one); none: the
  // machine's. Set by the extension programs at their start.
  static void setProcessMemoryLimit(std::optional<int64_t> bytes);
  // This process's resident memory, from the kernel's account of it; 0 when it cannot be read.
  static int64_t residentMemoryBytes();
  // The host machine's description (what info() gives until setInfo).
  static DeviceInfo hostDefaults();
  // Locale tags from the POSIX environment ($LANGUAGE, $LC_ALL, $LC_MESSAGES, $LANG):
  // "de_DE.UTF-8" becomes "de-DE"; "C" and "POSIX" are skipped; "en-US" when nothing is left.
  static std::vector<std::string> localesFromEnvironment();
};

}  // namespace platform
