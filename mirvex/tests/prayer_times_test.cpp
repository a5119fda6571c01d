/*
 * Checks which source a set of prayer times comes from and how the result is presented. Most
 * fallback tests first compute the expected day by hand with DayTimes::compute, stepping through
 * latitudes or days, and then ask PrayerTimes for the same place and day. Others pin exact
 * minutes, error messages, or the shift from a published row's local minutes to moments in UTC.
 * The presentation test changes the device's time zone, which is shared by the whole process, so
 * its order of set, compute and restore matters.
 */
#include "mirvex/src/prayer_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/time_zone.h"

namespace mirvex {
namespace {

using core::DateTime;
using core::Duration;

// Sets only the polar-circle resolution on top of the method's own parameters, so a hand
// computation and the PrayerTimes call it is compared with differ in nothing but the fallback.
CalculationParameters mwl(PolarCircleResolution resolution = PolarCircleResolution::aqrabBalad) {
  CalculationParameters p = getParameters(CalculationMethod::muslim_world_league);
  p.polarCircleResolution = resolution;
  return p;
}

// Gives "no error" when the times were computed, so a missing error shows up as a readable
// mismatch. Catches ArgumentError alone: another type of exception escapes and fails the calling
// test.
std::string errorOf(const Coordinates& at, const DateComponents& day, const CalculationParameters& p) {
  try {
    PrayerTimes::utc(at, day, p);
  } catch (const core::ArgumentError& e) {
    return e.message();
  }
  return "no error";
}

TEST(PrayerTimes, LatitudeRange) {
  for (double ok : {90.0, -90.0}) EXPECT_NO_THROW(PrayerTimes::utc({ok, 0}, {2026, 3, 20}, mwl())) << ok;
  // NaN is in the list because each ordered comparison with it is false: a check written as "below
  // -90 or above 90" would let it through.
  for (double bad : {90.000001, -91.0, std::nan("")}) {
    try {
      PrayerTimes::utc({bad, 0}, {2026, 3, 20}, mwl());
      // Reached only if nothing was thrown; without it a latitude wrongly accepted would pass the
      // test in silence.
      ADD_FAILURE() << bad;
    } catch (const core::ArgumentError& e) {
      EXPECT_EQ(e.name(), "latitude");
      EXPECT_EQ(e.message(), "must be a number between -90 and 90");
    }
  }
  EXPECT_NO_THROW(PrayerTimes::utc({21.4, 400}, {2026, 3, 20}, mwl()));  // longitude is not checked
}

TEST(PrayerTimes, NearestLatitudeFallback) {
  const Coordinates tromso{69.6, 18.9};
  const DateComponents midsummer{2026, 6, 21};
  const DateTime date = CalendarUtil::resolveTimeByDateComponents(midsummer);
  // Guards the test's premise: if this place and day could be computed directly, the fallback
  // below would never be exercised.
  ASSERT_FALSE(DayTimes::compute(tromso, date, mwl()));
  // 69.1, 68.6, …: the first that computes gives its times on the requested day.
  std::optional<DayTimes> expected;
  double latitude = tromso.latitude;
  while (!expected) {
    latitude -= 0.5;
    expected = DayTimes::compute({latitude, tromso.longitude}, date, mwl());
  }
  // Counting down from 69.6, the first step below 67 is the sixth, 66.6, so the fallback has to
  // repeat its step and not try just one neighbour.
  EXPECT_LT(latitude, 67);
  PrayerTimes t = PrayerTimes::utc(tromso, midsummer, mwl());
  EXPECT_EQ(t.fajr(), expected->fajr);
  EXPECT_EQ(t.isha(), expected->isha);
  EXPECT_EQ(t.origin(), PrayerTimes::Origin::calculated);
  // In the south the steps go north, toward the equator.
  EXPECT_NO_THROW(PrayerTimes::utc({-75, 0}, {2026, 12, 21}, mwl()));

  EXPECT_EQ(
      errorOf(tromso, midsummer, mwl(PolarCircleResolution::unresolved)),
      "Prayer times cannot be computed at latitude 69.6, longitude 18.9 on DateComponents(2026, 6, 21)");
  EXPECT_EQ(
      errorOf({78.5, 15}, midsummer, mwl(PolarCircleResolution::unresolved)),
      "Prayer times cannot be computed at latitude 78.5, longitude 15.0 on DateComponents(2026, 6, 21)");
}

// Far from J2000 the series' Suns of neighbouring days part and sunrises move by hours: the day
// searches tomorrow there rather than leave it out. In the year 48,906 the series' Sun stands
// low at noon at the asked latitude (an hour from sunrise to Maghrib, Asr the first minute in
// order); that day gives these times.
TEST(PrayerTimes, FarYearsSearchTomorrow) {
  // Takes the method's parameters as they come, without mwl(), so the polar-circle resolution is
  // whatever the method sets.
  const auto p = getParameters(CalculationMethod::muslim_world_league);
  const PrayerTimes t = PrayerTimes::utc({40.594399685658978, -148.55603136611171}, {48906, 8, 28}, p);
  EXPECT_EQ(t.fajr().toString(), "48906-08-28 14:17:00.000Z");
  EXPECT_EQ(t.sunrise().toString(), "48906-08-28 18:14:00.000Z");
  EXPECT_EQ(t.dhuhr().toString(), "48906-08-28 18:47:00.000Z");
  EXPECT_EQ(t.asr().toString(), "48906-08-28 18:52:00.000Z");
  EXPECT_EQ(t.maghrib().toString(), "48906-08-28 19:17:00.000Z");
  EXPECT_EQ(t.isha().toString(), "48906-08-28 23:05:00.000Z");
}

TEST(PrayerTimes, NearestDayFallback) {
  const Coordinates tromso{69.6, 18.9};
  const DateComponents midsummer{2026, 6, 21};
  const DateTime date = CalendarUtil::resolveTimeByDateComponents(midsummer);
  const CalculationParameters p = mwl(PolarCircleResolution::aqrabYaum);
  // Search +1, −1, +2, −2, … by hand.
  std::optional<DayTimes> expected;
  // The break leaves just the inner loop; the outer one stops through !expected. With +1 tried
  // before −1, the later day wins when both lie equally far. A day found 30 days ahead (i = 30, s
  // = 1) is moved back by shifted(-30), one found 30 days earlier forward by shifted(30).
  for (int i = 1; i <= 183 && !expected; ++i) {
    for (int s : {1, -1}) {
      if (auto found = DayTimes::compute(tromso, date + Duration::hours(24) * (i * s), p)) {
        expected = found->shifted(-i * s);
        break;
      }
    }
  }
  ASSERT_TRUE(expected);
  PrayerTimes t = PrayerTimes::utc(tromso, midsummer, p);
  EXPECT_EQ(t.fajr(), expected->fajr);
  EXPECT_EQ(t.sunrise(), expected->sunrise);
  EXPECT_EQ(t.isha(), expected->isha);
  // Dated on the requested day: Dhuhr is that day's noon.
  EXPECT_EQ(DateComponents::from(t.dhuhr()), midsummer);

  // The pole has no computable day within half a year.
  EXPECT_EQ(errorOf({90, 0}, midsummer, p),
            "Prayer times cannot be computed at latitude 90.0, longitude 0.0 on DateComponents(2026, 6, 21)");
}

TEST(PrayerTimes, UtcAndLocalPresentation) {
  const core::TimeZone& saved = core::TimeZone::device();
  // Riyadh keeps UTC+3 all year, so the local clock and the explicit three-hour offset below must
  // show the same hour.
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Riyadh"));
  const Coordinates makkah{21.4225, 39.8262};
  const DateComponents day{2026, 6, 1};
  CalculationParameters p = getParameters(CalculationMethod::umm_al_qura);
  PrayerTimes utc = PrayerTimes::utc(makkah, day, p);
  PrayerTimes local(makkah, day, p);
  PrayerTimes plusThree(makkah, day, p, Duration::hours(3));
  for (Prayer prayer :
       {Prayer::fajr, Prayer::sunrise, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha}) {
    SCOPED_TRACE(toString(prayer));
    DateTime u = *utc.timeForPrayer(prayer);
    DateTime l = *local.timeForPrayer(prayer);
    DateTime o = *plusThree.timeForPrayer(prayer);
    EXPECT_TRUE(u.isUtc());
    EXPECT_FALSE(l.isUtc());
    EXPECT_TRUE(l.isAtSameMomentAs(u));
    // Adding 24 before the remainder keeps the difference positive across midnight: 22:00 UTC read
    // as 01:00 local gives (1 − 22 + 24) % 24 = 3.
    EXPECT_EQ((l.hour() - u.hour() + 24) % 24, 3);
    EXPECT_TRUE(o.isUtc());
    // Here the moment itself is moved and still marked as UTC, whereas the local times keep the
    // moment and change only how it reads.
    EXPECT_EQ(o - u, Duration::hours(3));
    EXPECT_EQ(o.hour(), l.hour());
  }
  // Makkah lies about 5.2° west of the zone's 45° meridian, at four minutes a degree, so solar
  // noon falls some 21 minutes after 12:00.
  EXPECT_EQ(local.dhuhr().hour(), 12);
  EXPECT_FALSE(utc.timeForPrayer(Prayer::none));
  core::TimeZone::setDevice(saved);
}

TEST(PrayerTimes, CurrentAndNextPrayer) {
  PrayerTimes t =
      PrayerTimes::utc({21.4225, 39.8262}, {2026, 6, 1}, getParameters(CalculationMethod::umm_al_qura));
  const Duration ms = Duration::milliseconds(1);
  // One moment with the two answers expected for it. A prayer is current from its own time onward,
  // and the next one is strictly later, so after Isha there is none that day.
  struct Case {
    DateTime at;
    Prayer current, next;
  };
  const Case cases[] = {
      {t.fajr() - ms, Prayer::none, Prayer::fajr},
      {t.fajr(), Prayer::fajr, Prayer::sunrise},
      {t.sunrise() - ms, Prayer::fajr, Prayer::sunrise},
      {t.sunrise(), Prayer::sunrise, Prayer::dhuhr},
      {t.dhuhr() + Duration::minutes(1), Prayer::dhuhr, Prayer::asr},
      {t.asr(), Prayer::asr, Prayer::maghrib},
      {t.maghrib(), Prayer::maghrib, Prayer::isha},
      {t.isha() - ms, Prayer::maghrib, Prayer::isha},
      {t.isha(), Prayer::isha, Prayer::none},
      {t.isha() + Duration::hours(3), Prayer::isha, Prayer::none},
      // Within the millisecond of Fajr's time counts as begun.
      {t.fajr() + Duration::microseconds(999), Prayer::fajr, Prayer::sunrise},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.currentPrayerByDateTime(c.at), c.current) << c.at.toString();
    EXPECT_EQ(t.nextPrayerByDateTime(c.at), c.next) << c.at.toString();
  }
}

TEST(PrayerTimes, OfficialRowTimes) {
  using C = PublishedColumn;
  Locality zone("JHR01", "Johor", {{"ms", "Pulau Aur dan Pulau Pemanggil"}}, {2.45, 104.52}, std::nullopt,
                std::nullopt, {});
  std::vector<C> columns{C::imsak, C::fajr, C::sunrise, C::dhuha, C::dhuhr, C::asr, C::maghrib, C::isha};
  // Minutes after local midnight, in the order of the columns: 353 is 05:53 and 1221 is 20:21.
  std::vector<int> cells{343, 353, 426, 453, 788, 991, 1146, 1221};
  OfficialRow row(zone, {2026, 1, 1}, 1, columns, cells, 480);
  CalculationParameters p = getParameters(CalculationMethod::malaysia_official);
  p.adjustments = {5, 5, 5, 5, 5, 5};  // not used: the adjustments are passed separately
  // The first adjustment goes to Fajr and the last to Isha. Fajr is 353 + 1 = 354, or 05:54, and
  // less the row's 480 minutes that is 21:54 UTC on the day before. Isha is 1221 + 2 = 20:23, or
  // 12:23 UTC. Were the fives in p applied as well, both would be off.
  PrayerTimes t = PrayerTimes::official(row, {1, 0, 0, 0, 0, 2}, p);
  EXPECT_EQ(t.origin(), PrayerTimes::Origin::fromRow);
  EXPECT_FALSE(t.fajr().isUtc());
  EXPECT_TRUE(t.fajr().isAtSameMomentAs(DateTime::utc(2025, 12, 31, 21, 54)));
  EXPECT_TRUE(t.sunrise().isAtSameMomentAs(DateTime::utc(2025, 12, 31, 23, 6)));
  EXPECT_TRUE(t.isha().isAtSameMomentAs(DateTime::utc(2026, 1, 1, 12, 23)));
  ASSERT_TRUE(t.officialRow());
  // The row still gives the published minute without adjustment: 453 is 07:33 local, 23:33 UTC on
  // the day before.
  EXPECT_EQ(t.officialRow()->published(C::dhuha), DateTime::utc(2025, 12, 31, 23, 33));
}

TEST(PrayerTimes, FailuresOfTheParametersPropagate) {
  CalculationParameters p = getParameters(CalculationMethod::umm_al_qura);
  p.highLatitudeRule = HighLatitudeRule::twilight_angle;
  EXPECT_THROW(PrayerTimes({21.4, 39.8}, {2026, 6, 1}, p), core::FormatError);
  // A day beyond a date-time's reach is refused before any source is asked.
  for (CalculationMethod method :
       {CalculationMethod::muslim_world_league, CalculationMethod::unified_london_times,
        CalculationMethod::malaysia_official}) {
    // The years sit at the ends of the 32-bit range, so date arithmetic done before the check
    // could overflow.
    for (DateComponents day : {DateComponents{2147483647, 1, 1}, DateComponents{-2147483647, 12, 31}}) {
      try {
        PrayerTimes::utc({3.1, 101.7}, day, getParameters(method));
        ADD_FAILURE() << method << " " << day;
      } catch (const core::ArgumentError& e) {
        EXPECT_EQ(e.message(), core::kOutOfRangeMessage) << method << " " << day;
      }
    }
  }
}

TEST(Prayer, Names) {
  EXPECT_EQ(toString(Prayer::fajr), "Prayer.fajr");
  EXPECT_EQ(toString(Prayer::none), "Prayer.none");
  EXPECT_EQ(name(Prayer::maghrib), "maghrib");
  // Pins the numeric value: reordering the enum or inserting a prayer ahead of Isha fails here.
  EXPECT_EQ(static_cast<int>(Prayer::isha), 6);
  EXPECT_EQ(toString(PrayerTimesSource::calculatedNoZone), "PrayerTimesSource.calculatedNoZone");
  EXPECT_EQ(name(PrayerTimesSource::official), "official");
}

}  // namespace
}  // namespace mirvex
