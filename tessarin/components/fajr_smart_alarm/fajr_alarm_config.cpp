/*
 * Turns prayer times into the window a Fajr alarm can be set in, and moves a choice between its
 * three forms: slider fraction, signed minutes from Fajr, and the stored minutes, direction and
 * reference. computeAlarmBounds() comes first, as the slider arithmetic divides by the window's
 * length and relies on its checks. snappedOffset() then gives the offset for a slider position,
 * and configForOffset() the configuration that saveFajrAlarm() writes. loadFajrAlarm() reads it
 * back, so the strings written and compared must stay the same on both sides.
 */
#include "tessarin/components/fajr_smart_alarm/fajr_alarm_config.h"

#include <algorithm>
#include <cmath>

#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

namespace {

using core::DateTime;
using core::Duration;

// Integer division drops the seconds toward zero on both sides: 90 seconds give 1, and minus 90
// seconds give -1.
int64_t minutesBetween(const DateTime& from, const DateTime& to) {
  return (to - from).inMicroseconds() / Duration::kMicrosPerMinute;
}

// A value stored under the key with another type counts as missing, so the caller's default
// applies instead of an exception from std::get.
template <class T>
std::optional<T> storedOf(platform::SharedPreferences& prefs, const std::string& key) {
  auto v = prefs.get(key);
  if (v && std::holds_alternative<T>(*v)) return std::get<T>(*v);
  return std::nullopt;
}

}  // namespace

int64_t AlarmSliderBounds::minOffsetMinutes() const { return minutesBetween(fajrTime, lastThirdStart); }
int64_t AlarmSliderBounds::sunriseOffsetMinutes() const { return minutesBetween(fajrTime, sunriseTime); }
// Measured directly, not as the sum of the two sides, whose seconds are dropped separately. With
// 119 min 20 s before Fajr and 90 min 40 s after it, the sides give 119 and 90, but the total is
// 210.
int64_t AlarmSliderBounds::totalMinutes() const { return minutesBetween(lastThirdStart, sunriseTime); }
// The minimum offset is negative or zero, hence the sign. A window from 120 minutes before Fajr to
// sunrise 90 minutes after it puts Fajr at 120 / 210, about 0.57.
double AlarmSliderBounds::fajrFraction() const { return double(-minOffsetMinutes()) / double(totalMinutes()); }
double AlarmSliderBounds::fractionFor(int64_t offset) const {
  return double(offset - minOffsetMinutes()) / double(totalMinutes());
}
int64_t AlarmSliderBounds::offsetForFraction(double x) const {
  return minOffsetMinutes() + int64_t(std::round(x * double(totalMinutes())));
}
bool AlarmSliderBounds::isCloserToSunrise(int64_t offset) const {
  return std::llabs(sunriseOffsetMinutes() - offset) < std::llabs(offset);
}
// With a window of -120 to 89 and a step of 5, a fraction of 0.6 gives a raw offset of 6 and snaps
// to 5. A fraction of 1 gives 90 and is clamped to 89, so the ends of the window need not be
// multiples of the step. A step below 1 counts as 1, which avoids a division by zero.
int64_t AlarmSliderBounds::snappedOffset(double fraction, int64_t stepMinutes) const {
  int64_t raw = offsetForFraction(std::clamp(fraction, 0.0, 1.0));
  int64_t step = std::max<int64_t>(1, stepMinutes);
  int64_t snapped = step * int64_t(std::round(double(raw) / double(step)));
  return std::clamp(snapped, minOffsetMinutes(), maxOffsetMinutes());
}

// A missing Fajr also gives zero; computeAlarmBounds() then looks up the same day, finds no Fajr
// and returns none.
Duration nextFajrOffset(const PrayerTimeManager& prayers) {
  auto fajr = scheduleLookupOf(prayers)(PrayerTime::fajr, Duration::zero());
  if (fajr && fajr->isBefore(DateTime::now())) return Duration::days(1);
  return Duration::zero();
}

std::optional<AlarmSliderBounds> computeAlarmBounds(const PrayerTimeManager& prayers) {
  auto lookup = scheduleLookupOf(prayers);
  Duration d = nextFajrOffset(prayers);
  auto fajr = lookup(PrayerTime::fajr, d);
  auto sunrise = lookup(PrayerTime::sunrise, d);
  // The night begins on the evening before, so Maghrib is taken one day earlier than the Fajr that
  // ends it.
  auto maghrib = lookup(PrayerTime::maghrib, d - Duration::days(1));
  if (!fajr || !sunrise || !maghrib) return std::nullopt;
  if (!sunrise->isAfter(*fajr) || !fajr->isAfter(*maghrib)) return std::nullopt;
  // The night's last third as the prayers screen and `today` give it for that evening: from its
  // Maghrib to this Fajr.
  DateTime lastThird = AdditionalPrayersService::lastThirdOfTheNightFromTimes(*maghrib, *fajr);
  if (!fajr->isAfter(lastThird)) return std::nullopt;
  AlarmSliderBounds b{lastThird, *fajr, *sunrise};
  // A sunrise within a minute of Fajr leaves no offset to choose.
  if (b.maxOffsetMinutes() < b.minOffsetMinutes() || b.totalMinutes() <= 0) return std::nullopt;
  return b;
}

std::string AlarmConfig::offsetText(const AppLocalizations& l10n) const {
  bool sunrise = reference == PreFajrReference::sunrise;
  // Zero minutes reads "at" the reference whatever the direction, so this test has to come before
  // the direction is used.
  if (minutes == 0) return sunrise ? l10n.smartAlarmAtSunrise() : l10n.smartAlarmAtFajr();
  bool after = direction == PreFajrDirection::after;
  if (sunrise) return after ? l10n.smartAlarmAfterSunrise(minutes) : l10n.smartAlarmBeforeSunrise(minutes);
  return after ? l10n.smartAlarmAfterFajr(minutes) : l10n.smartAlarmBeforeFajr(minutes);
}

std::string AlarmConfig::referenceText(const AppLocalizations& l10n) const {
  return reference == PreFajrReference::sunrise ? l10n.sunrise() : l10n.fajr();
}

std::string AlarmConfig::directionName() const { return direction == PreFajrDirection::before ? "before" : "after"; }
std::string AlarmConfig::referenceName() const { return reference == PreFajrReference::sunrise ? "Sunrise" : "Fajr"; }

// With sunrise 90 minutes after Fajr, an offset of 60 becomes 30 minutes before sunrise, 45 is a
// tie and stays 45 after Fajr, and -20 becomes 20 before Fajr. An offset beyond sunrise is held at
// 0 minutes before it. Without bounds the result is relative to Fajr.
AlarmConfig configForOffset(int64_t offset, const std::optional<AlarmSliderBounds>& bounds) {
  if (bounds && bounds->isCloserToSunrise(offset)) {
    return {std::max<int64_t>(0, bounds->sunriseOffsetMinutes() - offset), PreFajrDirection::before,
            PreFajrReference::sunrise};
  }
  return {std::llabs(offset), offset < 0 ? PreFajrDirection::before : PreFajrDirection::after, PreFajrReference::fajr};
}

StoredFajrAlarm loadFajrAlarm() {
  auto& prefs = platform::SharedPrefs::instance();
  StoredFajrAlarm out;
  out.enabled = storedOf<bool>(prefs, "fajrSmartAlarmEnabled").value_or(false);
  // Read before the early return, so the sound choice is reported for a disabled alarm too.
  out.adhanSound = storedOf<std::string>(prefs, "fajrSmartAlarmSound").value_or("adhan") == "adhan";
  if (!out.enabled) return out;
  AlarmConfig c;
  c.minutes = storedOf<int64_t>(prefs, "fajrSmartAlarmDuration").value_or(30);
  c.direction = storedOf<std::string>(prefs, "fajrSmartAlarmDirection").value_or("after") == "before"
                    ? PreFajrDirection::before
                    : PreFajrDirection::after;
  c.reference = storedOf<std::string>(prefs, "fajrSmartAlarmReference").value_or("Fajr") == "Sunrise"
                    ? PreFajrReference::sunrise
                    : PreFajrReference::fajr;
  out.config = c;
  if (auto ms = storedOf<int64_t>(prefs, "fajrSmartAlarmTimestamp")) out.alarmTime = DateTime::fromMillisecondsSinceEpoch(*ms);
  return out;
}

// The time and the configuration are references read again after the first co_await, so the caller
// must keep both alive until the future completes.
runtime::Future<void> saveFajrAlarm(const DateTime& alarmTime, const AlarmConfig& config, bool adhanSound) {
  auto& prefs = platform::SharedPrefs::instance();
  co_await prefs.setBool("fajrSmartAlarmEnabled", true);
  co_await prefs.setInt("fajrSmartAlarmDuration", config.minutes);
  co_await prefs.setString("fajrSmartAlarmDirection", config.directionName());
  co_await prefs.setString("fajrSmartAlarmReference", config.referenceName());
  co_await prefs.setString("fajrSmartAlarmSound", adhanSound ? "adhan" : "system");
  co_await prefs.setInt("fajrSmartAlarmTimestamp", alarmTime.millisecondsSinceEpoch());
}

runtime::Future<void> clearFajrAlarm() {
  auto& prefs = platform::SharedPrefs::instance();
  for (const char* key : kFajrSmartAlarmKeys) co_await prefs.remove(key);
}

// Both are made local first, since the date can differ between zones. From 23:50 to 05:10 the next
// morning counts as 1, though less than six hours lie between.
int64_t daysFromToday(const DateTime& time, const DateTime& now) { return calendarDaysUntil(now.toLocal(), time.toLocal()); }

std::string formatAlarmTime(const std::optional<DateTime>& time, bool twentyFourHour) {
  if (!time) return "--:--";
  std::string locale = FormattingLocale::defaultLocale();
  return platform::DateFormat::pattern(twentyFourHour ? "HH:mm" : "h:mm", locale, FormattingLocale::digitsFor(locale))
      .format(time->toLocal());
}

bool alarmUses24Hour(const PrayerTimeManager& prayers) {
  return PrayerTimeManager::militaryTimeDebugOverride().value_or(prayers.militaryTime());
}

std::string invalidHintText(const std::string& reason, const AppLocalizations& l10n) {
  if (reason == "tooCloseToSunrise") return l10n.smartAlarmTooCloseToSunrise();
  if (reason == "prayerDataUnavailable") return l10n.smartAlarmLocationRequired();
  return l10n.smartAlarmTimeUnavailable();
}

}  // namespace tessarin
