#include "tessarin/backend/prayer/additional_prayers.h"

#include "core/civil.h"
#include "core/time_zone.h"
#include "mirvex/src/data/official_row.h"

namespace tessarin {

namespace {

using core::DateTime;
using core::Duration;
using core::TimeZone;
using core::ZonedDateTime;

constexpr int kFajrIndex = 1;
constexpr int kSunriseIndex = 2;
constexpr int kMaghribIndex = 5;

const TimeZone& zoneOf(const DateTime& t) { return t.isUtc() ? TimeZone::utc() : TimeZone::device(); }

int64_t wallOf(int64_t us, const TimeZone& zone) {
  return us + zone.offsetSecondsAt(us) * Duration::kMicrosPerSecond;
}

// The same clock time on the next calendar day of `zone`; 24 hours would be an hour off on
// the days the clocks change.
int64_t sameClockNextDay(int64_t us, const TimeZone& zone) {
  return zone.instantOfWall(wallOf(us, zone) + Duration::kMicrosPerDay);
}

// Drops the seconds and fractions of the clock in `zone`. Stepping back from the instant keeps
// the offset in force, so a time in the repeated hour of an autumn change stays in it.
int64_t floorToMinute(int64_t us, const TimeZone& zone) {
  return us - core::civil::floorMod(wallOf(us, zone), Duration::kMicrosPerMinute);
}

int64_t timeAtNightFraction(int64_t numerator, int64_t denominator, int64_t nightStart, int64_t fajr,
                            const TimeZone& zone) {
  const int64_t nextFajr = fajr > nightStart ? fajr : sameClockNextDay(fajr, zone);
  const int64_t night = nextFajr - nightStart;
  return nightStart + numerator * night / denominator;
}

int64_t middleOfTheNightIn(int64_t nightStart, int64_t fajr, const TimeZone& zone) {
  return floorToMinute(timeAtNightFraction(1, 2, nightStart, fajr, zone), zone) - Duration::kMicrosPerMinute;
}

int64_t lastThirdOfTheNightIn(int64_t nightStart, int64_t fajr, const TimeZone& zone) {
  return floorToMinute(timeAtNightFraction(2, 3, nightStart, fajr, zone), zone) + Duration::kMicrosPerMinute;
}

Duration pageOffset(int pageIndex) { return Duration::days(pageIndex - AdditionalPrayersService::calendarStartIndex()); }

}  // namespace

Duration PrayerTimesExtras::duhaAfterSunrise(const mirvex::PrayerTimes& times) {
  if (const auto& row = times.officialRow()) {
    const auto dhuha = row->published(mirvex::PublishedColumn::dhuha);
    const auto sunrise = row->published(mirvex::PublishedColumn::sunrise);
    if (dhuha && sunrise) return *dhuha - *sunrise;
  }
  return kDefaultDuhaDelay;
}

DateTime PrayerTimesExtras::duha(const mirvex::PrayerTimes& times) { return times.sunrise() + duhaAfterSunrise(times); }

int AdditionalPrayersService::calendarStartIndex() { return 365 * static_cast<int>(DateTime::now().year() - 2021); }

ZonedDateTime AdditionalPrayersService::getExtraPrayerTime(const PrayerDayReader& manager, int pageIndex,
                                                           int prayerNumber) const {
  switch (prayerNumber) {
    case kDuha:
      return duha(manager, pageIndex);
    case kMiddleOfTheNight:
      return middleOfTheNight(manager, pageIndex);
    case kLastThirdOfTheNight:
      return lastThirdOfTheNight(manager, pageIndex);
    default: {
      const DateTime current = manager.getCurrentPrayerTime();
      return ZonedDateTime(current, zoneOf(current));
    }
  }
}

ZonedDateTime AdditionalPrayersService::duha(const PrayerDayReader& manager, int pageIndex) const {
  const Duration offset = pageOffset(pageIndex);
  const ZonedDateTime sunrise = manager.getPrayerTimeWithExtra(kSunriseIndex, offset);
  return sunrise.add(PrayerTimesExtras::duhaAfterSunrise(manager.getPrayerTimes(offset)));
}

ZonedDateTime AdditionalPrayersService::middleOfTheNight(const PrayerDayReader& manager, int pageIndex) const {
  const Duration offset = pageOffset(pageIndex);
  return middleOfTheNightFromTimes(manager.getPrayerTimeWithExtra(kMaghribIndex, offset),
                                   manager.getPrayerTimeWithExtra(kFajrIndex, offset));
}

ZonedDateTime AdditionalPrayersService::lastThirdOfTheNight(const PrayerDayReader& manager, int pageIndex) const {
  const Duration offset = pageOffset(pageIndex);
  return lastThirdOfTheNightFromTimes(manager.getPrayerTimeWithExtra(kMaghribIndex, offset),
                                      manager.getPrayerTimeWithExtra(kFajrIndex, offset));
}

DateTime AdditionalPrayersService::middleOfTheNightFromTimes(const DateTime& nightStart, const DateTime& fajr) {
  return DateTime::fromMicrosecondsSinceEpoch(
      middleOfTheNightIn(nightStart.microsecondsSinceEpoch(), fajr.microsecondsSinceEpoch(), zoneOf(nightStart)),
      nightStart.isUtc());
}

DateTime AdditionalPrayersService::lastThirdOfTheNightFromTimes(const DateTime& nightStart, const DateTime& fajr) {
  return DateTime::fromMicrosecondsSinceEpoch(
      lastThirdOfTheNightIn(nightStart.microsecondsSinceEpoch(), fajr.microsecondsSinceEpoch(), zoneOf(nightStart)),
      nightStart.isUtc());
}

ZonedDateTime AdditionalPrayersService::middleOfTheNightFromTimes(const ZonedDateTime& nightStart,
                                                                  const ZonedDateTime& fajr) {
  return ZonedDateTime(
      middleOfTheNightIn(nightStart.microsecondsSinceEpoch(), fajr.microsecondsSinceEpoch(), nightStart.zone()),
      nightStart.zone());
}

ZonedDateTime AdditionalPrayersService::lastThirdOfTheNightFromTimes(const ZonedDateTime& nightStart,
                                                                     const ZonedDateTime& fajr) {
  return ZonedDateTime(
      lastThirdOfTheNightIn(nightStart.microsecondsSinceEpoch(), fajr.microsecondsSinceEpoch(), nightStart.zone()),
      nightStart.zone());
}

}  // namespace tessarin
