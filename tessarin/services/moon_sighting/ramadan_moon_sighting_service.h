#pragma once
// RamadanMoonSightingService: whether the app asks, in the last days of Sha'ban and on 1
// Ramadan, if the new moon has been sighted by the authority the user follows; the answers per
// Hijri year; and, on a yes, the Hijri day offset under which today is 1 Ramadan (the caller
// applies it to DateTimeManager).
//
// Static operations over the preference store, no state of their own. Each takes the current
// Hijri offset and whether it is after Maghrib: whether the Hijri day at the moment is the next
// calendar day's (HijriDayAt::isEveningOf today: from Maghrib until midnight, and from
// tomorrow's Fajr begun before midnight), the Islamic day beginning at Maghrib. Days are
// calendar days, never 24-hour steps. Writes complete when the store has taken the value.
// Before the store is ready every operation fails with "SharedPrefs not initialized".

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/future.h"

namespace tessarin {

struct MoonSightingResult {
  int64_t hijriYear = 0;
  int64_t requiredOffset = 0;
  bool operator==(const MoonSightingResult&) const = default;
};

class RamadanMoonSightingService {
 public:
  static constexpr const char* kDebugForceKey = "ramadan_moon_sighting_debug_force";
  static constexpr int kSearchRadius = 2;
  static constexpr int kDebugSearchRadius = 10;

  // Flag off, or sighted this year, or dismissed today: false; else whether the window is open.
  static bool shouldShowModal(int64_t offset, bool isAfterMaghrib = false);
  // Flag off, sighted, banner closed, a no today, or the sheet never dismissed this year:
  // false; else whether the window is open.
  static bool shouldShowBanner(int64_t offset, bool isAfterMaghrib = false);
  static bool isMoonSighted(int64_t offset, bool isAfterMaghrib = false);
  static bool isBannerDismissed(int64_t offset, bool isAfterMaghrib = false);

  static runtime::Future<void> markDismissedToday(int64_t offset, bool isAfterMaghrib = false);
  static runtime::Future<void> markNoAnsweredToday(int64_t offset, bool isAfterMaghrib = false);
  static runtime::Future<void> dismissBanner(int64_t offset, bool isAfterMaghrib = false);
  // The offset (within ±2 days, ±10 under the debug switch) that makes today 1 Ramadan, with
  // the sighting stored for that year; none, and nothing stored, when no offset does or a
  // write fails (both keys are then removed again).
  static runtime::Future<std::optional<MoonSightingResult>> markMoonSighted(int64_t offset,
                                                                             bool isAfterMaghrib = false);

  static bool debugForceShow();
  static runtime::Future<void> setDebugForceShow(bool value);
  // The keys of the daytime Hijri year under `offset`, then the debug switch.
  static runtime::Future<void> resetAll(int64_t offset);

  // The sighting window: the debug switch, 28 Sha'ban or later, or 1 Ramadan.
  static bool isInSightingWindow(int64_t offset, bool isAfterMaghrib = false);
  // The offset search alone (no store).
  static std::optional<int64_t> calculateRamadanOffset(int64_t offset, bool isAfterMaghrib = false);

  static std::string moonSightedKey(int64_t year);
  static std::string moonSightedDateKey(int64_t year);
  static std::string lastDismissedDateKey(int64_t year);
  static std::string noAnsweredDateKey(int64_t year);
  static std::string bannerDismissedKey(int64_t year);
};

}  // namespace tessarin
