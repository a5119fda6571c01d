#pragma once
// Two judgements about the Sun at an arbitrary place (a mosque, a city): is it night there now,
// and has the Sun set there today. The day is the calendar day of the place's clock: its IANA
// zone when given and known, else local mean time (UTC shifted by 4 minutes per degree of
// longitude). Times are the Muslim World League calculation with the app's engine options.

#include <optional>
#include <string_view>

#include "core/date_time.h"

namespace tessarin {

struct SolarDayNight {
  SolarDayNight() = delete;

  // Before that day's sunrise or after its Maghrib; `fallback` when the day cannot be computed
  // there (a polar day, a latitude out of range).
  static bool isNightAt(bool fallback, double latitude, double longitude, std::optional<core::DateTime> now = std::nullopt,
                        std::optional<std::string_view> timezone = std::nullopt);
  // After that day's Maghrib; false when the day cannot be computed.
  static bool isAfterSunsetAt(std::optional<std::string_view> timezone, double latitude, double longitude,
                              std::optional<core::DateTime> now = std::nullopt);
};

}  // namespace tessarin
