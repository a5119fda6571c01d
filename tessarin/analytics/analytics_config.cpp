/*
 * Keeps event name lists and sampling rates, and builds an updated set from four remote text
 * values. Each parser returns nullopt for text it cannot use, and fromRemoteValues then takes the
 * current setting for that value alone, so one malformed text leaves the other three unaffected. A
 * parsed but empty list is a real answer and replaces the current one. Rates that come from text
 * are clamped to 0 through 1; the constructor and copyWith store what they are given.
 */
#include "tessarin/analytics/analytics_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/json.h"
#include "tessarin/utils/text.h"

namespace tessarin {

namespace {

// The whole text as a decimal number ("0.25", "+1", "1e-2"); nothing for anything else.
std::optional<double> parseDecimal(std::string_view text) {
  text = trimmedView(text);
  // std::from_chars does not accept a leading plus sign, so it is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end check refuses trailing text: "0.5x" parses as 0.5 but stops before the x, so it gives
  // nothing.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

// Strings come back without their JSON quotes; other values as JSON text, so the list [5] yields
// the name "5".
std::string textOf(const core::Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

const std::map<std::string, double>& builtInRates() {
  static const std::map<std::string, double> rates{{"app_startup_timing", 0.1}};
  return rates;
}

}  // namespace

AnalyticsConfig::AnalyticsConfig(double globalSamplingRate, std::vector<std::string> droppedEvents,
                                 std::map<std::string, double> eventSamplingRates,
                                 std::vector<std::string> oncePerSessionEvents)
    : globalSamplingRate_(globalSamplingRate),
      droppedEvents_(std::move(droppedEvents)),
      eventSamplingRates_(std::move(eventSamplingRates)),
      oncePerSessionEvents_(std::move(oncePerSessionEvents)) {}

AnalyticsConfig AnalyticsConfig::builtIn() {
  return AnalyticsConfig(1.0, {"navigation_tap", "habits_calendar_date_changed"}, builtInRates(), {"prayer_screen_viewed"});
}

bool AnalyticsConfig::isDropped(std::string_view name) const {
  return std::find(droppedEvents_.begin(), droppedEvents_.end(), name) != droppedEvents_.end();
}

bool AnalyticsConfig::isOncePerSession(std::string_view name) const {
  return std::find(oncePerSessionEvents_.begin(), oncePerSessionEvents_.end(), name) != oncePerSessionEvents_.end();
}

double AnalyticsConfig::eventRate(std::string_view name) const {
  auto it = eventSamplingRates_.find(std::string(name));
  // An event without an entry has rate 1.0.
  return it == eventSamplingRates_.end() ? 1.0 : it->second;
}

AnalyticsConfig AnalyticsConfig::copyWith(double globalSamplingRate, std::vector<std::string> droppedEvents,
                                          std::map<std::string, double> eventSamplingRates,
                                          std::vector<std::string> oncePerSessionEvents) const {
  return AnalyticsConfig(globalSamplingRate, std::move(droppedEvents), std::move(eventSamplingRates),
                         std::move(oncePerSessionEvents));
}

std::optional<double> AnalyticsConfig::parseRate(std::string_view text) {
  auto v = parseDecimal(text);
  // std::from_chars also reads "inf" and "nan", which are refused here; finite values out of range
  // are clamped instead, so "7" becomes 1 and "-0.2" becomes 0.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return clampUnit(*v);
}

std::optional<std::vector<std::string>> AnalyticsConfig::parseNameList(std::string_view text) {
  text = trimmedView(text);
  if (text.empty()) return std::nullopt;
  std::vector<std::string> out;
  // The false argument turns off parse exceptions; malformed text comes back as a discarded value.
  core::Json parsed = core::Json::parse(text, nullptr, false);
  if (!parsed.is_discarded()) {
    if (!parsed.is_array()) return std::nullopt;
    for (const auto& e : parsed) {
      std::string name = trimmed(textOf(e));
      if (!name.empty()) out.push_back(std::move(name));
    }
    // "[]" ends here with an empty list, whereas blank text gave nullopt above.
    return out;
  }
  // Not JSON: an attempt at JSON gives nothing, anything else is names between commas.
  if (text.front() == '[' || text.front() == '{') return std::nullopt;
  size_t start = 0;
  // The bound includes text.size() so that start may sit just past a final comma: "a," gives "a",
  // then an empty part that is skipped, and start becomes 3, which ends the loop.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    auto part = trimmedView(text.substr(start, comma - start));
    if (!part.empty()) out.emplace_back(part);
    start = comma + 1;
  }
  return out;
}

std::optional<std::map<std::string, double>> AnalyticsConfig::parseRateMap(std::string_view text) {
  text = trimmedView(text);
  if (text.empty()) return std::nullopt;
  core::Json parsed = core::Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  std::map<std::string, double> out;
  for (auto it = parsed.begin(); it != parsed.end(); ++it) {
    std::string key = trimmed(it.key());
    if (key.empty()) continue;
    std::optional<double> v;
    if (it->is_number()) {
      v = it->get<double>();
    } else {
      v = parseDecimal(textOf(*it));
    }
    // Skips only this entry and keeps the rest of the map. Infinity passes, unlike in parseRate,
    // and the clamp turns it into 1 or 0.
    if (!v || std::isnan(*v)) continue;
    // Keys that become equal after trimming share one entry, and the one iterated last wins.
    out[key] = clampUnit(*v);
  }
  return out;
}

AnalyticsConfig AnalyticsConfig::fromRemoteValues(const AnalyticsConfig& current, std::string_view droppedText,
                                                  std::string_view ratesText, std::string_view onceText,
                                                  std::string_view rateText) {
  double rate = parseRate(rateText).value_or(current.globalSamplingRate());
  auto dropped = parseNameList(droppedText).value_or(current.droppedEvents());
  std::map<std::string, double> rates = builtInRates();
  auto remoteRates = parseRateMap(ratesText);
  // Remote rates replace the current ones as a whole but are laid over the built-in ones:
  // {"x":0.5} gives x 0.5 and keeps app_startup_timing at 0.1, while "{}" leaves just the built-in
  // rates.
  for (const auto& [k, v] : remoteRates ? *remoteRates : current.eventSamplingRates()) rates[k] = v;
  auto once = parseNameList(onceText).value_or(current.oncePerSessionEvents());
  return current.copyWith(rate, std::move(dropped), std::move(rates), std::move(once));
}

}  // namespace tessarin
