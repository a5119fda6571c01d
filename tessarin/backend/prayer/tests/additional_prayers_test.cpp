#include "tessarin/backend/prayer/additional_prayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "core/time_zone.h"
#include "mirvex/src/data/official_row.h"
#include "tessarin/backend/prayer/effective_prayer_window.h"
#include "tessarin/backend/prayer/solar_day_night.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using core::TimeZone;
using core::ZonedDateTime;
using mirvex::Prayer;
using mirvex::PublishedColumn;
using Service = AdditionalPrayersService;

const TimeZone& london() { return TimeZone::get("Europe/London"); }

// The device zone is London for every case here; two clock changes a year fall in it.
class InLondon : public testing::Test {
 protected:
  void SetUp() override { TimeZone::setDevice(london()); }
  void TearDown() override { TimeZone::setDevice(*saved_); }

 private:
  const TimeZone* saved_ = &TimeZone::device();
};

ZonedDateTime at(int y, int mo, int d, int h, int mi, int s = 0) { return ZonedDateTime::of(london(), y, mo, d, h, mi, s); }

using NightTimesTest = InLondon;

TEST_F(NightTimesTest, MiddleAndLastThirdOfTheNight) {
  struct Case {
    const char* what;
    ZonedDateTime nightStart, fajr, middle, lastThird;
  };
  const Case cases[] = {
      {"Fajr of the same date counts on the next day", at(2026, 1, 10, 18, 0), at(2026, 1, 10, 5, 0),
       at(2026, 1, 10, 23, 29), at(2026, 1, 11, 1, 21)},
      {"seconds of the point are dropped before the minute is taken off", at(2026, 1, 10, 18, 0, 40),
       at(2026, 1, 10, 5, 0), at(2026, 1, 10, 23, 29), at(2026, 1, 11, 1, 21)},
      {"a short summer night: both points after midnight", at(2026, 6, 21, 21, 21), at(2026, 6, 21, 3, 0),
       at(2026, 6, 22, 0, 9), at(2026, 6, 22, 1, 8)},
      {"tomorrow's Fajr is taken as it is", at(2026, 6, 21, 21, 21), at(2026, 6, 22, 3, 0), at(2026, 6, 22, 0, 9),
       at(2026, 6, 22, 1, 8)},
      // Clocks go forward at 01:00 on 29 March: the next Fajr is 24 hours on, as the sun keeps
      // it (05:50 on the new clock), so the night is 10 h 20, not the 9 h 20 to 04:50.
      {"spring change", at(2026, 3, 28, 18, 30), at(2026, 3, 28, 4, 50), at(2026, 3, 28, 23, 39),
       at(2026, 3, 29, 2, 24)},
      // Clocks go back at 02:00 on 25 October: the next Fajr is 04:40 on the new clock, the night
      // 11 h 40; the last third falls before the change, at 01:47 summer time.
      {"autumn change", at(2026, 10, 24, 18, 0), at(2026, 10, 24, 5, 40), at(2026, 10, 24, 23, 49),
       ZonedDateTime(DateTime::utc(2026, 10, 25, 0, 47), london())},
      // The last third in the repeated hour: it is its second 01:27 (GMT).
      {"autumn change, repeated hour", at(2026, 10, 24, 18, 0), at(2026, 10, 24, 6, 39), at(2026, 10, 25, 0, 18),
       ZonedDateTime(DateTime::utc(2026, 10, 25, 1, 27), london())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Service::middleOfTheNightFromTimes(c.nightStart, c.fajr).toString(), c.middle.toString());
    EXPECT_EQ(Service::lastThirdOfTheNightFromTimes(c.nightStart, c.fajr).toString(), c.lastThird.toString());
    // The same in the device's zone.
    const DateTime start = c.nightStart.toLocal(), fajr = c.fajr.toLocal();
    EXPECT_EQ(Service::middleOfTheNightFromTimes(start, fajr), c.middle.toLocal());
    EXPECT_EQ(Service::lastThirdOfTheNightFromTimes(start, fajr), c.lastThird.toLocal());
  }
  EXPECT_EQ(ZonedDateTime(DateTime::utc(2026, 10, 25, 1, 27), london()).toString(), "2026-10-25 01:27:00.000+0000");  // GMT
}

TEST_F(NightTimesTest, UtcTimesStayUtc) {
  const auto middle =
      Service::middleOfTheNightFromTimes(DateTime::utc(2026, 3, 28, 18, 30), DateTime::utc(2026, 3, 28, 4, 50));
  EXPECT_EQ(middle, DateTime::utc(2026, 3, 28, 23, 39));  // UTC has no clock change
}

mirvex::OfficialRow malaysianRow(bool withDhuha) {
  const mirvex::Locality zone("SGR01", "Selangor", {{"en", "Gombak"}}, {3.2, 101.6}, std::nullopt, std::nullopt, {});
  std::vector<PublishedColumn> columns{PublishedColumn::fajr, PublishedColumn::sunrise, PublishedColumn::dhuha,
                                       PublishedColumn::dhuhr, PublishedColumn::asr, PublishedColumn::maghrib,
                                       PublishedColumn::isha};
  std::vector<int> cells{350, 425, 453, 795, 995, 1160, 1230};  // 05:50 07:05 07:33 13:15 16:35 19:20 20:30
  if (!withDhuha) {
    columns.erase(columns.begin() + 2);
    cells.erase(cells.begin() + 2);
  }
  return mirvex::OfficialRow(zone, {2026, 1, 10}, 1, columns, cells, 480);
}

TEST_F(NightTimesTest, DuhaDelay) {
  const auto params = mirvex::getParameters(mirvex::CalculationMethod::muslim_world_league);
  const mirvex::PrayerTimes calculated({51.5074, -0.1278}, {2026, 1, 10}, params);
  EXPECT_EQ(PrayerTimesExtras::duhaAfterSunrise(calculated), Duration::minutes(15));
  EXPECT_EQ(PrayerTimesExtras::duha(calculated), calculated.sunrise() + Duration::minutes(15));

  const auto official = mirvex::PrayerTimes::official(malaysianRow(true), {}, params);
  EXPECT_EQ(PrayerTimesExtras::duhaAfterSunrise(official), Duration::minutes(28));
  EXPECT_EQ(PrayerTimesExtras::duha(official), DateTime::utc(2026, 1, 9, 23, 33).toLocal());  // 07:33 in Malaysia

  const auto noDhuha = mirvex::PrayerTimes::official(malaysianRow(false), {}, params);
  EXPECT_EQ(PrayerTimesExtras::duhaAfterSunrise(noDhuha), Duration::minutes(15));
}

// The manager as the day pagers see it: fixed times, whatever the day; the days asked are kept.
class FixedDay : public PrayerDayReader {
 public:
  ZonedDateTime getPrayerTimeWithExtra(int index, Duration offset) const override {
    offsets.push_back(offset);
    switch (index) {
      case 1:
        return at(2026, 1, 10, 5, 0);
      case 2:
        return at(2026, 1, 10, 8, 0);
      case 5:
        return at(2026, 1, 10, 18, 0);
      default:
        ADD_FAILURE() << "index " << index;
        return at(2026, 1, 10, 0, 0);
    }
  }
  mirvex::PrayerTimes getPrayerTimes(Duration offset) const override {
    offsets.push_back(offset);
    return mirvex::PrayerTimes({51.5074, -0.1278}, {2026, 1, 10},
                               mirvex::getParameters(mirvex::CalculationMethod::muslim_world_league));
  }
  DateTime getCurrentPrayerTime() const override { return DateTime::local(2026, 1, 10, 12, 20); }

  mutable std::vector<Duration> offsets;
};

TEST_F(NightTimesTest, PagerExtraTimes) {
  const Service service;
  const FixedDay day;
  const int page = Service::calendarStartIndex() + 2;
  EXPECT_EQ(service.getExtraPrayerTime(day, page, 6).toString(), at(2026, 1, 10, 8, 15).toString());
  EXPECT_EQ(service.getExtraPrayerTime(day, page, 8).toString(), at(2026, 1, 10, 23, 29).toString());
  EXPECT_EQ(service.getExtraPrayerTime(day, page, 9).toString(), at(2026, 1, 11, 1, 21).toString());
  // The page's day, and the next day's Fajr that ends each night.
  EXPECT_EQ(std::count(day.offsets.begin(), day.offsets.end(), Duration::days(3)), 2);
  for (const Duration& offset : day.offsets) EXPECT_TRUE(offset == Duration::days(2) || offset == Duration::days(3));
  // Any other number is the current prayer's time, not an extra time.
  for (int number : {0, 7, 10}) {
    EXPECT_EQ(service.getExtraPrayerTime(day, page, number).toLocal(), DateTime::local(2026, 1, 10, 12, 20));
  }
  day.offsets.clear();
  service.duha(day, Service::calendarStartIndex() - 1);
  for (const Duration& offset : day.offsets) EXPECT_EQ(offset, Duration::days(-1));
  EXPECT_EQ(Service::calendarStartIndex(), 365 * (DateTime::now().year() - 2021));
}

using SolarDayNightTest = InLondon;

TEST_F(SolarDayNightTest, NightAndSunsetAtAPlace) {
  const double lat = 51.5074, lon = -0.1278;
  struct Case {
    DateTime now;
    bool night, afterSunset;
  };
  const Case cases[] = {
      {at(2026, 6, 21, 12, 0).toUtc(), false, false},
      {at(2026, 6, 21, 23, 0).toUtc(), true, true},
      {at(2026, 6, 21, 3, 0).toUtc(), true, false},  // before sunrise, before that day's Maghrib
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now.toString());
    EXPECT_EQ(SolarDayNight::isNightAt(!c.night, lat, lon, c.now, "Europe/London"), c.night);
    EXPECT_EQ(SolarDayNight::isAfterSunsetAt("Europe/London", lat, lon, c.now), c.afterSunset);
  }
}

// Apia's clock (UTC+13 at 171.8° W) runs a day ahead of the Sun's day: its afternoon is day,
// its evening after Maghrib.
TEST_F(SolarDayNightTest, BeyondTheDateLineTheLocalDaysSun) {
  const double lat = -13.8333, lon = -171.7667;
  const auto& apia = core::TimeZone::get("Pacific/Apia");
  auto local = [&](int h) { return core::ZonedDateTime::of(apia, 2027, 3, 2, h).toUtc(); };
  EXPECT_FALSE(SolarDayNight::isNightAt(true, lat, lon, local(13), "Pacific/Apia"));
  EXPECT_FALSE(SolarDayNight::isAfterSunsetAt("Pacific/Apia", lat, lon, local(13)));
  EXPECT_TRUE(SolarDayNight::isNightAt(false, lat, lon, local(21), "Pacific/Apia"));
  EXPECT_TRUE(SolarDayNight::isAfterSunsetAt("Pacific/Apia", lat, lon, local(21)));
  EXPECT_TRUE(SolarDayNight::isNightAt(false, lat, lon, local(4), "Pacific/Apia"));
}

TEST_F(SolarDayNightTest, DaysThatCannotBeComputedGiveTheFallback) {
  const DateTime midsummer = DateTime::utc(2026, 6, 21, 12);
  for (double lat : {80.0, 95.0}) {
    EXPECT_TRUE(SolarDayNight::isNightAt(true, lat, 15.0, midsummer, "UTC")) << lat;
    EXPECT_FALSE(SolarDayNight::isNightAt(false, lat, 15.0, midsummer, "UTC")) << lat;
    EXPECT_FALSE(SolarDayNight::isAfterSunsetAt("UTC", lat, 15.0, midsummer)) << lat;
  }
  // A longitude with no local mean time (without a zone), or no times at all.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::pair<double, std::optional<std::string_view>> badLongitudes[] = {
      {nan, std::nullopt}, {inf, std::nullopt}, {-inf, std::nullopt}, {1e300, std::nullopt},
      {nan, "UTC"},        {inf, "UTC"},
  };
  for (const auto& [lon, zone] : badLongitudes) {
    EXPECT_TRUE(SolarDayNight::isNightAt(true, 51.5, lon, midsummer, zone)) << lon;
    EXPECT_FALSE(SolarDayNight::isNightAt(false, 51.5, lon, midsummer, zone)) << lon;
    EXPECT_FALSE(SolarDayNight::isAfterSunsetAt(zone, 51.5, lon, midsummer)) << lon;
  }
}

TEST_F(SolarDayNightTest, WithoutAKnownZoneTheDayIsLocalMeanTime) {
  // Longitude 55.3 is 221 minutes east of UTC: 20:18:30Z is still 21 June there, 20:19:30Z is 22 June.
  const double lat = 25.2, lon = 55.3;
  const DateTime before = DateTime::utc(2026, 6, 21, 20, 18, 30), after = DateTime::utc(2026, 6, 21, 20, 19, 30);
  for (const std::optional<std::string_view> zone : {std::optional<std::string_view>{}, std::optional<std::string_view>{"Mars/Olympus"}}) {
    EXPECT_TRUE(SolarDayNight::isAfterSunsetAt(zone, lat, lon, before));
    EXPECT_FALSE(SolarDayNight::isAfterSunsetAt(zone, lat, lon, after));  // before 22 June's Maghrib
    EXPECT_TRUE(SolarDayNight::isNightAt(false, lat, lon, after, zone));   // before 22 June's sunrise
  }
  EXPECT_TRUE(SolarDayNight::isAfterSunsetAt("UTC", lat, lon, after));  // a known zone decides the day
}

// Local mean time at the meridian opposite Greenwich: −180° reads as 180° (the library's noon
// of either is at 0:00 UTC), as −179.99° and 179.99° do.
TEST_F(SolarDayNightTest, TheMeridianOppositeGreenwichFromEitherSide) {
  struct Case {
    DateTime now;
    bool night, afterSunset;
  };
  const Case cases[] = {
      {DateTime::utc(2027, 3, 1, 23), false, false},  // 11:00 there
      {DateTime::utc(2027, 3, 2, 8), true, true},     // 20:00 there
      {DateTime::utc(2027, 3, 2, 16), true, false},   // 04:00 there, before sunrise
  };
  for (const double lon : {-180.0, -179.99, 179.99, 180.0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(lon) + " at " + c.now.toIso8601String());
      EXPECT_EQ(SolarDayNight::isNightAt(!c.night, 0, lon, c.now, std::nullopt), c.night);
      EXPECT_EQ(SolarDayNight::isAfterSunsetAt(std::nullopt, 0, lon, c.now), c.afterSunset);
    }
  }
}

using EffectivePrayerWindowTest = InLondon;

TEST_F(EffectivePrayerWindowTest, TheWindowAMomentBelongsTo) {
  const auto local = [](int d, int h, int m = 0) { return DateTime::local(2026, 1, d, h, m); };
  struct Case {
    const char* what;
    Prayer current;
    DateTime now;
    std::optional<DateTime> fajr, isha;
    const char* name;
    DateTime date;
  };
  const Case cases[] = {
      {"before Fajr", Prayer::none, local(10, 2), local(10, 5), local(10, 18), "Isha", local(9, 0)},
      {"Isha's hours after midnight", Prayer::isha, local(10, 2), local(10, 5), std::nullopt, "Isha", local(9, 0)},
      {"after midnight, before today's Isha", Prayer::isha, local(10, 2), local(10, 5), local(10, 18), "Isha",
       local(9, 0)},
      {"Isha of the evening", Prayer::isha, local(10, 21), local(10, 5), local(10, 18), "Isha", local(10, 0)},
      {"Isha without today's Fajr", Prayer::isha, local(10, 2), std::nullopt, std::nullopt, "Isha", local(10, 0)},
      {"sunrise counts as Fajr", Prayer::sunrise, local(10, 8, 30), local(10, 5), std::nullopt, "Fajr", local(10, 0)},
      {"Fajr", Prayer::fajr, local(10, 6), local(10, 5), std::nullopt, "Fajr", local(10, 0)},
      {"Dhuhr", Prayer::dhuhr, local(10, 12, 30), std::nullopt, std::nullopt, "Dhuhr", local(10, 0)},
      {"Asr", Prayer::asr, local(10, 14, 30), std::nullopt, std::nullopt, "Asr", local(10, 0)},
      {"Maghrib", Prayer::maghrib, local(10, 16, 30), std::nullopt, std::nullopt, "Maghrib", local(10, 0)},
      // The day before is a calendar day, also right after a clock change.
      {"after the spring change", Prayer::none, DateTime::local(2026, 3, 30, 0, 30), std::nullopt, std::nullopt,
       "Isha", DateTime::local(2026, 3, 29)},
      {"after the autumn change", Prayer::none, DateTime::local(2026, 10, 26, 0, 30), std::nullopt, std::nullopt,
       "Isha", DateTime::local(2026, 10, 25)},
      {"a UTC moment keeps UTC days", Prayer::none, DateTime::utc(2026, 3, 30, 0, 30), std::nullopt, std::nullopt,
       "Isha", DateTime::utc(2026, 3, 29)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto w = EffectivePrayerWindow::compute(c.current, c.now, c.fajr, c.isha);
    EXPECT_EQ(w.prayerName, c.name);
    EXPECT_EQ(w.date, c.date) << w.date.toString();
  }
}

}  // namespace
}  // namespace tessarin
