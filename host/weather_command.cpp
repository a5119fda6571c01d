// zandrel weather: what the host's stand-in of the weather service answers the app (no network):
// the condition to report, a failure to play instead, and what it was last asked.

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "core/errors.h"
#include "host/commands.h"
#include "host/cli_args.h"
#include "platform/weather_host.h"
#include "tessarin/services/weather/weather_condition.h"

namespace host {

namespace {

constexpr const char* kWeatherUsage =
    "usage: zandrel weather <set CONDITION [--fail auth|platform|missing] | show | clear>\n"
    "\n"
    "The weather service's stand-in behind the channel \"weatherkit\" (no network).\n"
    "\n"
    "  set CONDITION  report CONDITION (clear, cloudy, rain, partlyCloudy, snow, thunderstorms, …\n"
    "                 any of the 31 conditions, in any letter case) to the app's next fetch\n"
    "    --fail auth       refuse the app's credentials instead (an authentication failure)\n"
    "    --fail platform   fail with an error of the service\n"
    "    --fail missing    let nothing answer the channel\n"
    "  show           the condition, the failure, the calls since the last set and the last place asked\n"
    "  clear          back to a clear sky, no failure\n";

// "partlyCloudy" → "PartlyCloudy": the service's own spelling.
std::string serviceCode(std::string_view name) {
  // Changes the first letter only. The cast matters because toupper is undefined for a negative
  // char; an empty name comes back empty.
  std::string s(name);
  if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// Tries the enum values from 0 to kWeatherConditionCount - 1, so they must stay contiguous and
// start at 0. The whole name has to match apart from letter case: "PARTLYCLOUDY" finds
// partlyCloudy, "partly" finds nothing.
std::optional<tessarin::WeatherCondition> conditionOf(std::string_view text) {
  for (int i = 0; i < tessarin::kWeatherConditionCount; ++i) {
    auto c = tessarin::WeatherCondition(i);
    std::string_view n = tessarin::weatherConditionName(c);
    // Equal lengths are also what lets the loop below index `text` by a position in `n`.
    if (n.size() != text.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(n[k])) == std::tolower(static_cast<unsigned char>(text[k]));
    if (same) return c;
  }
  return std::nullopt;
}

}  // namespace

// Each verb's branch also tests the number of arguments, so `show extra` or a bare `set` drops to
// the refusal at the end.
int weatherCommand(const std::vector<std::string_view>& args) {
  if (auto done = usageOrHelp("weather", args, kWeatherUsage)) return *done;
  platform::WeatherHost host;
  std::string_view verb = args[0];
  if (verb == "show" && args.size() == 1) {
    auto s = host.state();
    std::printf("condition: %s\n", s.condition.c_str());
    std::printf("failure: %s\n", s.failure ? s.failure->c_str() : "none");
    std::printf("calls: %lld\n", static_cast<long long>(s.calls));
    // A place is printed only when both coordinates are there, rounded to two decimals: 51.5074
    // shows as 51.51.
    if (s.lastLatitude && s.lastLongitude)
      std::printf("last asked: %.2f, %.2f\n", *s.lastLatitude, *s.lastLongitude);
    else
      std::printf("last asked: never\n");
    return 0;
  }
  if (verb == "clear" && args.size() == 1) {
    host.clear();
    std::printf("weather: clear, no failure\n");
    return 0;
  }
  if (verb == "set" && args.size() >= 2) {
    auto c = conditionOf(args[1]);
    if (!c) {
      return refuse("weather", "unknown condition " + quotedValue(args[1]) + " (zandrel weather --help)");
    }
    std::optional<std::string> failure;
    // A --fail without a value, or with one that isFailure rejects, is refused like an unknown
    // option. When it is repeated the last one wins. Nothing is stored until all options have
    // passed.
    for (size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--fail" && i + 1 < args.size() && platform::WeatherHost::isFailure(std::string(args[i + 1]))) {
        failure = std::string(args[++i]);
        continue;
      }
      return refuse("weather", "bad option " + quotedValue(args[i]) + " (zandrel weather --help)");
    }
    // Built from the condition found, not from the typed text, so "partlycloudy" is stored as
    // "PartlyCloudy". Without --fail an empty failure is passed along with it.
    std::string code = serviceCode(tessarin::weatherConditionName(*c));
    host.set(code, failure);
    std::printf("weather: %s%s\n", code.c_str(), failure ? (", failing with " + *failure).c_str() : "");
    return 0;
  }
  return refuse("weather", "unknown verb or options " + quotedValue(verb) + " (zandrel weather --help)");
}

}  // namespace host
