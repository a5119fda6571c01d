#pragma once
// The host's stand-in for the weather service behind the channel "weatherkit": no network, the
// answer the user set with the host program. It keeps the condition to report (the service's
// code, as "PartlyCloudy"), a failure to play instead ("auth": the service refuses the app's
// credentials, "platform": an error of the service, "missing": nothing answers the channel) and
// the last coordinates asked for in <data>/Library/Host/weather.json.
//
// Method "getCurrentWeather" {"lat", "lon"} answers a map with "conditionCode", "daylight",
// "cloudCover", "humidity", "precipitationIntensity", "pressure", "temperature",
// "temperatureApparent", "temperatureDewPoint", "uvIndex", "visibility", "windDirection",
// "windGust" and "windSpeed". Loop-bound; file I/O on the loop (the host's own process).

#include <filesystem>
#include <optional>
#include <string>

#include "core/json_fwd.h"

namespace platform {

class ChannelRegistry;

class WeatherHost {
 public:
  static constexpr const char* kChannel = "weatherkit";

  struct State {
    std::string condition = "Clear";
    std::optional<std::string> failure{};  // "auth", "platform" or "missing"
    int64_t calls = 0;                    // answered or failed calls since the last set
    std::optional<double> lastLatitude, lastLongitude;
  };

  // <data directory>/Library/Host/weather.json
  static std::filesystem::path defaultFile();
  static bool isFailure(const std::string& name);

  explicit WeatherHost(std::filesystem::path file = defaultFile());
  ~WeatherHost();
  WeatherHost(const WeatherHost&) = delete;
  WeatherHost& operator=(const WeatherHost&) = delete;

  void install(ChannelRegistry* registry = nullptr);

  State state() const;
  // Throws core::ArgumentError for a failure other than the three above.
  void set(std::string condition, std::optional<std::string> failure = std::nullopt);
  void clear();

  // The answer to one call (what the handler sends, after recording the call).
  static core::Json answerFor(const State& state);

 private:
  void save(const State& s) const;
  std::filesystem::path file_;
  ChannelRegistry* registry_ = nullptr;
};

}  // namespace platform
