/*
 * Turns a pager index, or a pair of times, into Duha, the middle of the night or the last third.
 * The page path converts the index to a day offset, asks the reader for that day's sunrise, or for
 * its Maghrib and the next day's Fajr, and passes the night's two ends to the static overloads.
 * Those hand epoch microseconds and a zone to the mirvex night rules. Nothing is stored between
 * calls, but the page path reads the clock, so the same index can name another day later.
 */
#include "tessarin/backend/prayer/additional_prayers.h"

#include "core/time_zone.h"
#include "mirvex/src/data/official_row.h"
#include "mirvex/src/rules/night_thirds.h"

namespace tessarin {

namespace {

using core::DateTime;
using core::Duration;
using core::TimeZone;
using core::ZonedDateTime;

constexpr int kFajrIndex = 1;
constexpr int kSunriseIndex = 2;
constexpr int kMaghribIndex = 5;

// Looks at the UTC flag and nothing else, so a time belonging to a third zone has to come in as a
// ZonedDateTime.
const TimeZone& zoneOf(const DateTime& t) { return t.isUtc() ? TimeZone::utc() : TimeZone::device(); }

// With the clock in 2025 the start index is 365 × 4 = 1460, so page 1461 gives +1 day and page
// 1459 gives −1.
Duration pageOffset(int pageIndex) { return Duration::days(pageIndex - AdditionalPrayersService::calendarStartIndex()); }

}  // namespace

Duration PrayerTimesExtras::duhaAfterSunrise(const mirvex::PrayerTimes& times) {
  if (const auto& row = times.officialRow()) {
    // The gap is returned rather than the published Duha itself, so it can be added to a sunrise
    // held in any zone: sunrise 7:10 and dhuha 7:38 give 28 minutes.
    const auto dhuha = row->published(mirvex::PublishedColumn::dhuha);
    const auto sunrise = row->published(mirvex::PublishedColumn::sunrise);
    if (dhuha && sunrise) return *dhuha - *sunrise;
  }
  return kDefaultDuhaDelay;
}

DateTime PrayerTimesExtras::duha(const mirvex::PrayerTimes& times) { return times.sunrise() + duhaAfterSunrise(times); }

// An index has meaning only within one calendar year: on 1 January the start moves by 365 while
// the date moves by one day, so a stored index must not be carried across.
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
      // The page index plays no part here; number 7 also ends in this branch.
      const DateTime current = manager.getCurrentPrayerTime();
      return ZonedDateTime(current, zoneOf(current));
    }
  }
}

ZonedDateTime AdditionalPrayersService::duha(const PrayerDayReader& manager, int pageIndex) const {
  // Computed once, so that the sunrise and the delay are read for the same day.
  const Duration offset = pageOffset(pageIndex);
  const ZonedDateTime sunrise = manager.getPrayerTimeWithExtra(kSunriseIndex, offset);
  return sunrise.add(PrayerTimesExtras::duhaAfterSunrise(manager.getPrayerTimes(offset)));
}

// The page's night: from its Maghrib to the next day's Fajr.
ZonedDateTime AdditionalPrayersService::middleOfTheNight(const PrayerDayReader& manager, int pageIndex) const {
  const Duration offset = pageOffset(pageIndex);
  // Page +1 pairs the Maghrib of day +1 with the Fajr of day +2.
  return middleOfTheNightFromTimes(manager.getPrayerTimeWithExtra(kMaghribIndex, offset),
                                   manager.getPrayerTimeWithExtra(kFajrIndex, offset + Duration::days(1)));
}

ZonedDateTime AdditionalPrayersService::lastThirdOfTheNight(const PrayerDayReader& manager, int pageIndex) const {
  const Duration offset = pageOffset(pageIndex);
  return lastThirdOfTheNightFromTimes(manager.getPrayerTimeWithExtra(kMaghribIndex, offset),
                                      manager.getPrayerTimeWithExtra(kFajrIndex, offset + Duration::days(1)));
}

// The flag of `nightStart` both picks the zone and marks the result; `fajr` counts only as an
// instant. A night from 18:00 to 05:00 lasts 11 hours, so its half is 23:30 and the result 23:29.
DateTime AdditionalPrayersService::middleOfTheNightFromTimes(const DateTime& nightStart, const DateTime& fajr) {
  return DateTime::fromMicrosecondsSinceEpoch(
      mirvex::middleOfTheNight(nightStart.microsecondsSinceEpoch(), fajr.microsecondsSinceEpoch(), zoneOf(nightStart)),
      nightStart.isUtc());
}

// For the same 11 hours, two thirds are 7 h 20 min, which gives 01:20 and, with the added minute,
// 01:21.
DateTime AdditionalPrayersService::lastThirdOfTheNightFromTimes(const DateTime& nightStart, const DateTime& fajr) {
  return DateTime::fromMicrosecondsSinceEpoch(
      mirvex::lastThirdOfTheNight(nightStart.microsecondsSinceEpoch(), fajr.microsecondsSinceEpoch(), zoneOf(nightStart)),
      nightStart.isUtc());
}

// Keeps the zone carried by the start, which may differ from the device's when the coordinates lie
// elsewhere.
ZonedDateTime AdditionalPrayersService::middleOfTheNightFromTimes(const ZonedDateTime& nightStart,
                                                                  const ZonedDateTime& fajr) {
  return ZonedDateTime(
      mirvex::middleOfTheNight(nightStart.microsecondsSinceEpoch(), fajr.microsecondsSinceEpoch(), nightStart.zone()),
      nightStart.zone());
}

ZonedDateTime AdditionalPrayersService::lastThirdOfTheNightFromTimes(const ZonedDateTime& nightStart,
                                                                     const ZonedDateTime& fajr) {
  return ZonedDateTime(
      mirvex::lastThirdOfTheNight(nightStart.microsecondsSinceEpoch(), fajr.microsecondsSinceEpoch(), nightStart.zone()),
      nightStart.zone());
}

}  // namespace tessarin
