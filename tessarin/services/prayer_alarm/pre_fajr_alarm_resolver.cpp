/*
 * Turns the alarm settings and a lookup of prayer times into the next moment to ring, or a reason
 * why there is none. resolveNext walks the days from today, takes each day's time from
 * fireDateForDay, which builds on referenceTimeForDay, and tests the first future one with
 * passesSunriseFloor. The caller passes now in, so a result depends only on the settings, the
 * lookup and that moment. The access policy at the end is separate and decides whether the feature
 * is shown.
 */
#include "tessarin/services/prayer_alarm/pre_fajr_alarm_resolver.h"

#include "platform/shared_preferences.h"

namespace tessarin {

using core::DateTime;
using core::Duration;

std::optional<DateTime> PreFajrAlarmResolver::referenceTimeForDay(int day) const {
  return lookup(reference == PreFajrReference::sunrise ? PrayerTime::sunrise : PrayerTime::fajr, Duration::days(day));
}

std::optional<DateTime> PreFajrAlarmResolver::fireDateForDay(int day) const {
  std::optional<DateTime> r = referenceTimeForDay(day);
  if (!r) return std::nullopt;
  if (direction == PreFajrDirection::after) return *r + Duration::minutes(offset);
  DateTime t = *r - Duration::minutes(offset);
  DateTime local = r->toLocal();
  // A Fajr of 00:20 less 45 minutes is 23:35 the day before, so the result is raised to 00:00 of
  // the reference's own local day.
  DateTime midnight = DateTime::local(local.year(), local.month(), local.day());
  return t.isBefore(midnight) ? midnight : t;
}

bool PreFajrAlarmResolver::passesSunriseFloor(const DateTime& alarm, int day) const {
  std::optional<DateTime> sunrise = lookup(PrayerTime::sunrise, Duration::days(day));
  return sunrise && alarm.isBefore(*sunrise - Duration::seconds(60));
}

bool PreFajrAlarmResolver::offsetSlippedPast(const DateTime& now) const {
  std::optional<DateTime> r0 = referenceTimeForDay(0);
  std::optional<DateTime> a0 = fireDateForDay(0);
  return r0 && a0 && r0->isAfter(now) && !a0->isAfter(now);
}

PreFajrTimeResult PreFajrAlarmResolver::resolveNext(const DateTime& now) const {
  for (int d = 0; d < 5; ++d) {
    std::optional<DateTime> a = fireDateForDay(d);
    // A day without a time is skipped just like one already past, so "unavailable" is the answer
    // only when none of the five days has a future time.
    if (!a || !a->isAfter(now)) continue;
    if (!passesSunriseFloor(*a, d)) return PreFajrInvalidTime{PreFajrInvalidReason::tooCloseToSunrise};
    return PreFajrValidTime{*a, offsetSlippedPast(now)};
  }
  return PreFajrInvalidTime{PreFajrInvalidReason::prayerDataUnavailable};
}

PrayerScheduleLookup scheduleLookupOf(const PrayerTimeManager& prayers) {
  // The manager is captured by reference and must outlive the returned lookup.
  return [&prayers](PrayerTime p, Duration offset) -> std::optional<DateTime> {
    try {
      return prayers.getPrayerTime(p, offset).toLocal();
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
}

bool FajrSmartAlarmAccessPolicy::canShow(std::optional<bool> isIOS, const std::function<bool(FeatureFlag)>& isEnabled) {
  if (isIOS && !*isIOS) return false;
  auto stored = platform::SharedPrefs::getValue("fajrSmartAlarmEnabled");
  // A stored false does not close access; it falls through to the flag.
  if (stored && std::holds_alternative<bool>(*stored) && std::get<bool>(*stored)) return true;
  return isEnabled ? isEnabled(FeatureFlag::fajrSmartAlarm) : FeatureFlagManager::isEnabled(FeatureFlag::fajrSmartAlarm);
}

}  // namespace tessarin
