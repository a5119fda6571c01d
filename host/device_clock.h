#pragma once
// The host plays one phone, with one clock: its zone is `--tz ZONE`, else $TZ, else the zone
// of the place (the one given to the command, else the app's stored place, else the device's
// simulated position), else the machine's. Every command that starts the app or an extension
// sets it before anything reads the time, so all of them show the same local times as `today`.
// The phone runs one system too: iOS at the version a command's --os names, else 17.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Place {
  double latitude = 0, longitude = 0;
};

// Takes "--tz ZONE" out of the arguments into `zone`; the refusal's text when the value is
// missing or names no zone the database knows.
std::optional<std::string> takeTimeZoneOption(std::vector<std::string_view>& args, std::optional<std::string>& zone);

// Takes "--hours 12|24" (the phone's 24-hour switch) out of the arguments into $ZANDREL_HOURS,
// which this run and the extension programs it starts read; unset, the locale's clock holds.
// The refusal's text for another value.
std::optional<std::string> takeHoursOption(std::vector<std::string_view>& args);

// $TZ when it names a zone the database knows.
std::optional<std::string> environmentZone();

// The zone name by the rule above (read after the data directory is chosen).
std::string deviceZoneName(const std::optional<std::string>& zone, const std::optional<Place>& place);

// Sets the device's zone by the rule above.
void applyDeviceClock(const std::optional<std::string>& zone, const std::optional<Place>& place = std::nullopt);

// The played phone's system version when no --os names one: the extensions are asked as that
// phone's (widget_host.h), and the app, its support forms and reports read it.
inline constexpr int kPhoneSystemMajor = 17;

// The device's system as the played phone has it: "iOS" at `version` ("26.1"), else at
// kPhoneSystemMajor; not the machine's kernel, which no phone runs.
void playPhoneSystem(const std::optional<std::string>& version = std::nullopt);

}  // namespace host
