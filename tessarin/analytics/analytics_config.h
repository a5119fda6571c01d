#pragma once
// AnalyticsConfig: what the analytics filter drops and samples. The app starts with the built-in
// configuration; the remote configuration replaces it field by field (fromRemoteValues), and a
// value that cannot be read leaves its field as it was. Immutable.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

class AnalyticsConfig {
 public:
  // 1.0; "navigation_tap", "habits_calendar_date_changed"; "app_startup_timing" at 0.1;
  // "prayer_screen_viewed".
  static AnalyticsConfig builtIn();

  AnalyticsConfig(double globalSamplingRate, std::vector<std::string> droppedEvents,
                  std::map<std::string, double> eventSamplingRates, std::vector<std::string> oncePerSessionEvents);

  double globalSamplingRate() const { return globalSamplingRate_; }
  const std::vector<std::string>& droppedEvents() const { return droppedEvents_; }
  const std::map<std::string, double>& eventSamplingRates() const { return eventSamplingRates_; }
  const std::vector<std::string>& oncePerSessionEvents() const { return oncePerSessionEvents_; }
  bool isDropped(std::string_view name) const;
  bool isOncePerSession(std::string_view name) const;
  // The event's rate; 1.0 for an event the map does not name.
  double eventRate(std::string_view name) const;

  AnalyticsConfig copyWith(double globalSamplingRate, std::vector<std::string> droppedEvents,
                           std::map<std::string, double> eventSamplingRates,
                           std::vector<std::string> oncePerSessionEvents) const;

  // The remote texts of "analyticsDroppedEvents", "analyticsEventSamplingRates",
  // "analyticsOncePerSessionEvents" and "analyticsGlobalSamplingRate" over `current`. The rate
  // map always keeps the built-in entry unless the remote map names it.
  static AnalyticsConfig fromRemoteValues(const AnalyticsConfig& current, std::string_view droppedText,
                                          std::string_view ratesText, std::string_view onceText,
                                          std::string_view rateText);

  // The readers of the remote texts: a rate clamped to [0, 1]; a list of names (a JSON array,
  // or names between commas); a map of rates (a JSON object). Nothing when the text gives none.
  static std::optional<double> parseRate(std::string_view text);
  static std::optional<std::vector<std::string>> parseNameList(std::string_view text);
  static std::optional<std::map<std::string, double>> parseRateMap(std::string_view text);

  bool operator==(const AnalyticsConfig&) const = default;

 private:
  double globalSamplingRate_;
  std::vector<std::string> droppedEvents_;
  std::map<std::string, double> eventSamplingRates_;
  std::vector<std::string> oncePerSessionEvents_;
};

}  // namespace tessarin
