/*
 * Decides when to ask whether the moon that starts Ramadan has been seen, and remembers the
 * answers. Dates are Hijri dates shifted by a day offset, and answers sit in shared preferences
 * under keys holding the Hijri year, so a new year starts blank. Dismissing the modal opens the
 * way for the banner; a sighting silences both and hands the caller the offset that makes the
 * current day the first of Ramadan, which is not stored here.
 */
#include "tessarin/services/moon_sighting/ramadan_moon_sighting_service.h"

#include <cstdio>

#include "core/date_time.h"
#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/utils/calendar/calendar_date_text.h"

namespace tessarin {

namespace {

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// The Hijri date of today moved by `days` calendar days.
platform::HijriDate hijriIn(int64_t days) { return hijriFor(core::DateTime::now(), days); }

platform::HijriDate currentHijri(int64_t offset, bool isAfterMaghrib) {
  // The Hijri day begins at sunset, so after Maghrib the date is already tomorrow's.
  return hijriIn(offset + (isAfterMaghrib ? 1 : 0));
}

std::string dayString(const platform::HijriDate& h) { return std::to_string(h.month) + "-" + std::to_string(h.day); }

bool flagOn() { return FeatureFlagManager::isEnabled(FeatureFlag::ramadanMoonSighting); }

std::string todayText() {
  auto f = core::DateTime::now().fields();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(f.year), f.month, f.day);
  return buf;
}

// A write the store did not take counts as a failure.
runtime::Future<void> require(runtime::Future<bool> write) {
  if (!co_await write) throw std::runtime_error("the preference store did not take the value");
}

}  // namespace

std::string RamadanMoonSightingService::moonSightedKey(int64_t year) { return "ramadan_moon_sighted_" + std::to_string(year); }
std::string RamadanMoonSightingService::moonSightedDateKey(int64_t year) {
  return "ramadan_moon_sighted_date_" + std::to_string(year);
}
std::string RamadanMoonSightingService::lastDismissedDateKey(int64_t year) {
  return "ramadan_moon_sighting_dismissed_" + std::to_string(year);
}
std::string RamadanMoonSightingService::noAnsweredDateKey(int64_t year) {
  return "ramadan_moon_sighting_no_answered_" + std::to_string(year);
}
std::string RamadanMoonSightingService::bannerDismissedKey(int64_t year) {
  return "ramadan_moon_sighting_banner_dismissed_" + std::to_string(year);
}

bool RamadanMoonSightingService::debugForceShow() { return prefs().getBool(kDebugForceKey).value_or(false); }

runtime::Future<void> RamadanMoonSightingService::setDebugForceShow(bool value) {
  co_await prefs().setBool(kDebugForceKey, value);
}

bool RamadanMoonSightingService::isInSightingWindow(int64_t offset, bool isAfterMaghrib) {
  if (debugForceShow()) return true;
  auto h = currentHijri(offset, isAfterMaghrib);
  // Shaban from the 28th on, and the first of Ramadan. The debug switch skips this date check
  // alone; the modal and banner checks still test the flag and the stored answers.
  return (h.month == 8 && h.day >= 28) || (h.month == 9 && h.day == 1);
}

bool RamadanMoonSightingService::isMoonSighted(int64_t offset, bool isAfterMaghrib) {
  return prefs().getBool(moonSightedKey(currentHijri(offset, isAfterMaghrib).year)).value_or(false);
}

bool RamadanMoonSightingService::isBannerDismissed(int64_t offset, bool isAfterMaghrib) {
  return prefs().getBool(bannerDismissedKey(currentHijri(offset, isAfterMaghrib).year)).value_or(false);
}

bool RamadanMoonSightingService::shouldShowModal(int64_t offset, bool isAfterMaghrib) {
  if (!flagOn()) return false;
  if (isMoonSighted(offset, isAfterMaghrib)) return false;
  auto h = currentHijri(offset, isAfterMaghrib);
  // The stored text is month and day, such as 8-29, so a dismissal holds for that Hijri day and
  // the modal may return on 8-30.
  if (prefs().getString(lastDismissedDateKey(h.year)) == dayString(h)) return false;
  return isInSightingWindow(offset, isAfterMaghrib);
}

bool RamadanMoonSightingService::shouldShowBanner(int64_t offset, bool isAfterMaghrib) {
  if (!flagOn()) return false;
  if (isMoonSighted(offset, isAfterMaghrib)) return false;
  if (isBannerDismissed(offset, isAfterMaghrib)) return false;
  auto h = currentHijri(offset, isAfterMaghrib);
  if (prefs().getString(noAnsweredDateKey(h.year)) == dayString(h)) return false;
  // Any dismissal this year will do, unlike in the modal's check, so the banner waits until the
  // modal has been put away at least once.
  if (!prefs().getString(lastDismissedDateKey(h.year))) return false;
  return isInSightingWindow(offset, isAfterMaghrib);
}

runtime::Future<void> RamadanMoonSightingService::markDismissedToday(int64_t offset, bool isAfterMaghrib) {
  auto h = currentHijri(offset, isAfterMaghrib);
  co_await prefs().setString(lastDismissedDateKey(h.year), dayString(h));
}

runtime::Future<void> RamadanMoonSightingService::markNoAnsweredToday(int64_t offset, bool isAfterMaghrib) {
  // A no also counts as a dismissal, which hides the modal for that day. The second key hides the
  // banner, which the dismissal alone would let through.
  co_await markDismissedToday(offset, isAfterMaghrib);
  auto h = currentHijri(offset, isAfterMaghrib);
  co_await prefs().setString(noAnsweredDateKey(h.year), dayString(h));
}

runtime::Future<void> RamadanMoonSightingService::dismissBanner(int64_t offset, bool isAfterMaghrib) {
  co_await prefs().setBool(bannerDismissedKey(currentHijri(offset, isAfterMaghrib).year), true);
}

std::optional<int64_t> RamadanMoonSightingService::calculateRamadanOffset(int64_t offset, bool isAfterMaghrib) {
  const int64_t radius = debugForceShow() ? kDebugSearchRadius : kSearchRadius;
  // The result is the offset itself, not the change to it. If the date at offset 0 is 8-29 in a
  // 30-day month, i = 2 gives 9-1 before Maghrib and i = 1 after it, provided the radius reaches
  // that far.
  for (int64_t i = offset - radius; i <= offset + radius; ++i) {
    auto h = currentHijri(i, isAfterMaghrib);
    if (h.month == 9 && h.day == 1) return i;
  }
  return std::nullopt;
}

runtime::Future<std::optional<MoonSightingResult>> RamadanMoonSightingService::markMoonSighted(int64_t offset,
                                                                                              bool isAfterMaghrib) {
  auto required = calculateRamadanOffset(offset, isAfterMaghrib);
  if (!required) co_return std::nullopt;
  // Taken at the new offset, so that the key matches the one read once that offset is in use.
  const int64_t year = currentHijri(*required, isAfterMaghrib).year;
  bool stored = true;
  try {
    co_await require(prefs().setBool(moonSightedKey(year), true));
    co_await require(prefs().setString(moonSightedDateKey(year), todayText()));
  } catch (...) {
    // co_await is not allowed in a catch handler, so the handler just notes the failure and the
    // removals follow outside it. A refused write arrives here as an exception thrown by require.
    stored = false;
  }
  if (!stored) {
    // Neither key may outlive a sighting that was not stored whole.
    co_await prefs().remove(moonSightedKey(year));
    co_await prefs().remove(moonSightedDateKey(year));
    co_return std::nullopt;
  }
  co_return MoonSightingResult{year, *required};
}

// Clears the answers of one Hijri year; those of other years remain. The debug switch has no year
// and goes as well.
runtime::Future<void> RamadanMoonSightingService::resetAll(int64_t offset) {
  const int64_t year = currentHijri(offset, false).year;
  co_await prefs().remove(moonSightedKey(year));
  co_await prefs().remove(moonSightedDateKey(year));
  co_await prefs().remove(lastDismissedDateKey(year));
  co_await prefs().remove(bannerDismissedKey(year));
  co_await prefs().remove(noAnsweredDateKey(year));
  co_await prefs().remove(kDebugForceKey);
}

}  // namespace tessarin
