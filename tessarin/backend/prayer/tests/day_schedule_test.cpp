#include "tessarin/backend/prayer/day_schedule.h"
#include "tessarin/backend/prayer/hijri_day_at.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/time_zone.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/rules/solar_day.h"
#include "tessarin/backend/prayer/effective_prayer_window.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::TimeZone;
using mirvex::Prayer;

// London, Muslim World League; the device zone is London, where the clocks go forward at 01:00
// on 29 March 2026.
class DayScheduleTest : public testing::Test {
 protected:
  void SetUp() override { TimeZone::setDevice(TimeZone::get("Europe/London")); }
  void TearDown() override { TimeZone::setDevice(*saved_); }

  static mirvex::PrayerTimes day(const DateTime& t) {
    return mirvex::PrayerTimes({51.5074, -0.1278}, mirvex::DateComponents::from(t),
                               mirvex::getParameters(mirvex::CalculationMethod::muslim_world_league));
  }
  // The schedule at t, noting the days the hops asked for.
  DaySchedule at(const DateTime& t) {
    asked.clear();
    return DaySchedule(t, day(t), [this, t](int days) {
      asked.push_back(days);
      return day(DateTime::local(t.year(), t.month(), t.day() + days, 12));
    });
  }

  // Uelen's day of a local date (its zone the device's), by the app's default method as the app
  // calculates it: the library's day of a local day there is the day before (the clock runs a
  // day ahead of the longitude).
  static mirvex::PrayerTimes uelen(const mirvex::DateComponents& date) {
    auto p = mirvex::getParameters(mirvex::CalculationMethod::moon_sighting_committee);
    p.hourAngleCorrection = mirvex::HourAngleCorrection::singlePass;
    p.polarCircleResolution = mirvex::PolarCircleResolution::unresolved;
    return mirvex::PrayerTimes({66.16, -169.8}, mirvex::solarDayOf(date, -169.8, TimeZone::device()), p);
  }
  static mirvex::PrayerTimes uelen(int juneDay) { return uelen(mirvex::DateComponents{2027, 6, juneDay}); }

  std::vector<int> asked;

 private:
  const TimeZone* saved_ = &TimeZone::device();
};

TEST_F(DayScheduleTest, TheHopsAcrossMidnight) {
  const auto march10 = day(DateTime::local(2026, 3, 10)), march9 = day(DateTime::local(2026, 3, 9)),
             march11 = day(DateTime::local(2026, 3, 11));
  struct Case {
    const char* what;
    DateTime moment;
    Prayer current;
    DateTime currentTime;
    Prayer next;
    DateTime nextTime;
    std::vector<int> asked;
  };
  const Case cases[] = {
      {"before Fajr: the Isha of the evening before, at its own time", DateTime::local(2026, 3, 10, 3, 0),
       Prayer::none, march9.isha(), Prayer::fajr, march10.fajr(), {-1}},
      {"by day: both today's", DateTime::local(2026, 3, 10, 13, 0), Prayer::dhuhr, march10.dhuhr(), Prayer::asr,
       march10.asr(), {}},
      {"after Isha: tomorrow's Fajr", DateTime::local(2026, 3, 10, 22, 0), Prayer::isha, march10.isha(),
       Prayer::none, march11.fajr(), {1}},
      {"at Fajr's minute Fajr has begun", march10.fajr(), Prayer::fajr, march10.fajr(), Prayer::sunrise,
       march10.sunrise(), {}},
  };
  for (const auto& c : cases) {
    auto s = at(c.moment);
    EXPECT_EQ(s.currentPrayer(), c.current) << c.what;
    EXPECT_EQ(s.currentPrayerTime(), c.currentTime) << c.what;
    EXPECT_EQ(s.nextPrayer(), c.next) << c.what;
    EXPECT_EQ(s.nextPrayerTime(), c.nextTime) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
  }
}

TEST_F(DayScheduleTest, BeforeFajrAfterAClockChangeTheIshaIsThatEveningsOwn) {
  // 29 March, 03:00 BST: the Isha of 28 March (GMT), not 29 March's less 24 hours.
  auto s = at(DateTime::local(2026, 3, 29, 3, 0));
  const auto isha28 = day(DateTime::local(2026, 3, 28)).isha();
  EXPECT_EQ(s.currentPrayerTime(), isha28);
  EXPECT_NE(s.currentPrayerTime(), day(DateTime::local(2026, 3, 29)).isha() - core::Duration::hours(24));
}

TEST_F(DayScheduleTest, ItHoldsUntilTheNextPrayerOrTheEndOfTheDay) {
  const auto today = day(DateTime::local(2026, 3, 10));
  auto byDay = at(DateTime::local(2026, 3, 10, 13, 0));
  EXPECT_TRUE(byDay.holdsAt(DateTime::local(2026, 3, 10, 13, 0, 30)));
  EXPECT_FALSE(byDay.holdsAt(today.asr()));
  EXPECT_FALSE(byDay.holdsAt(DateTime::local(2026, 3, 10, 12, 59)));  // before it was made
  auto evening = at(DateTime::local(2026, 3, 10, 22, 0));
  EXPECT_TRUE(evening.holdsAt(DateTime::local(2026, 3, 10, 23, 59, 59)));
  EXPECT_FALSE(evening.holdsAt(DateTime::local(2026, 3, 11, 0, 0)));
  auto night = at(DateTime::local(2026, 3, 10, 3, 0));
  EXPECT_TRUE(night.holdsAt(today.fajr() - core::Duration::seconds(1)));
  EXPECT_FALSE(night.holdsAt(today.fajr()));
}

// Uelen in June (UTC+12 at 169.8° W): the next day's Fajr comes before midnight. From it on the
// current prayer is that Fajr and the next that day's sunrise, never a moment gone.
TEST_F(DayScheduleTest, TomorrowsFajrBeforeMidnightIsTheCurrentPrayer) {
  TimeZone::setDevice(TimeZone::get("Asia/Anadyr"));
  const auto fourth = uelen(4), fifth = uelen(5);
  ASSERT_EQ(fifth.fajr().toLocal().day(), 4);
  const DateTime moment = fifth.fajr().toLocal() + core::Duration::seconds(30);
  const DaySchedule s(moment, fourth, [&](int days) { return uelen(4 + days); });
  EXPECT_EQ(s.currentPrayer(), Prayer::fajr);
  EXPECT_EQ(s.currentPrayerTime(), fifth.fajr());
  EXPECT_EQ(s.nextPrayer(), Prayer::sunrise);
  EXPECT_EQ(s.nextPrayerTime(), fifth.sunrise());
  EXPECT_TRUE(moment.isBefore(s.nextPrayerTime()));
  EXPECT_TRUE(s.holdsAt(moment));
  EXPECT_FALSE(s.holdsAt(fifth.sunrise()));
}

// Salekhard in July (66.5° N): 10 July's Isha begins at 00:05 on the 11th. Until it the moment is
// in the 10th's prayers, its Maghrib current and that Isha next; from it the night is the 10th's
// as anywhere: the current time that Isha, the next the 11th's Fajr.
TEST_F(DayScheduleTest, YesterdaysIshaAfterMidnightIsTheNextPrayer) {
  TimeZone::setDevice(TimeZone::get("Asia/Yekaterinburg"));
  auto p = mirvex::getParameters(mirvex::CalculationMethod::moon_sighting_committee);
  p.hourAngleCorrection = mirvex::HourAngleCorrection::singlePass;
  p.polarCircleResolution = mirvex::PolarCircleResolution::unresolved;
  auto salekhard = [&p](int day) { return mirvex::PrayerTimes({66.5299, 66.6019}, {2027, 7, day}, p); };
  const auto tenth = salekhard(10), eleventh = salekhard(11);
  ASSERT_EQ(tenth.isha().toLocal().day(), 11);
  const DateTime isha = tenth.isha().toLocal();
  struct Case {
    const char* what;
    DateTime moment;
    Prayer current;
    DateTime currentTime;
    Prayer next;
    DateTime nextTime;
    bool inDayBefore;
  };
  const Case cases[] = {
      {"at midnight: the 10th's Maghrib", DateTime::local(2027, 7, 11), Prayer::maghrib, tenth.maghrib(), Prayer::isha,
       tenth.isha(), true},
      {"a second before that Isha", isha - core::Duration::seconds(1), Prayer::maghrib, tenth.maghrib(), Prayer::isha,
       tenth.isha(), true},
      {"at it: the night's Isha", isha, Prayer::none, tenth.isha(), Prayer::fajr, eleventh.fajr(), false},
      {"after it", isha + core::Duration::minutes(10), Prayer::none, tenth.isha(), Prayer::fajr, eleventh.fajr(), false},
  };
  for (const auto& c : cases) {
    const DaySchedule s(c.moment, eleventh, [&](int days) { return salekhard(11 + days); });
    EXPECT_EQ(s.currentPrayer(), c.current) << c.what;
    EXPECT_EQ(s.currentPrayerTime(), c.currentTime) << c.what;
    EXPECT_EQ(s.nextPrayer(), c.next) << c.what;
    EXPECT_EQ(s.nextPrayerTime(), c.nextTime) << c.what;
    EXPECT_EQ(s.inDayBefore(), c.inDayBefore) << c.what;
    EXPECT_EQ(s.prayerDay().day(), c.inDayBefore ? 10 : 11) << c.what;
    EXPECT_EQ(s.prayerDayTimes().isha(), c.inDayBefore ? tenth.isha() : eleventh.isha()) << c.what;
    EXPECT_EQ(EffectivePrayerWindow::of(s).prayerName, c.inDayBefore ? "Maghrib" : "Isha") << c.what;
    EXPECT_EQ(EffectivePrayerWindow::of(s).date.day(), 10) << c.what;
    // The Hijri day is the 11th's either way (begun at the 10th's Maghrib): on the 10th's page,
    // the coming one; on the 11th's, its own.
    const HijriDayAt hijri = HijriDayAt::of(s);
    EXPECT_EQ(hijri.day(), DateTime::local(2027, 7, 11)) << c.what;
    EXPECT_EQ(hijri.isEveningOf(s.prayerDay()), c.inDayBefore) << c.what;
    EXPECT_FALSE(hijri.isEveningOf(DateTime::local(2027, 7, 11))) << c.what;
  }
  // It holds until that Isha.
  const DaySchedule s(DateTime::local(2027, 7, 11), eleventh, [&](int days) { return salekhard(11 + days); });
  EXPECT_TRUE(s.holdsAt(isha - core::Duration::seconds(1)));
  EXPECT_FALSE(s.holdsAt(isha));
  // That Isha is recorded on the 10th, as a time no list holds before it (the times moved since);
  // the 11th's Fajr on the 11th.
  const auto recordedOn = [&](Prayer prayer, const DateTime& time) {
    return DaySchedule::prayerDayOf(prayer, time, eleventh, [&](int days) { return salekhard(11 + days); });
  };
  EXPECT_EQ(recordedOn(Prayer::isha, isha), DateTime::local(2027, 7, 10));
  EXPECT_EQ(recordedOn(Prayer::isha, isha - core::Duration::minutes(2)), DateTime::local(2027, 7, 10));
  EXPECT_EQ(recordedOn(Prayer::fajr, eleventh.fajr()), DateTime::local(2027, 7, 11));
}

// The day a prayer's time is recorded on is the day whose list holds that prayer at that minute:
// Uelen's Fajr of 5 June at 23:57 on the 4th is the 5th's, an Isha after midnight (a day made
// with its Isha at 00:05 on the next date, as Salekhard's of 10 July) the evening before's; a
// time no list holds (the times moved since) is the prayer day of its moment.
TEST_F(DayScheduleTest, APrayersTimeBelongsToTheDayWhoseListHoldsIt) {
  TimeZone::setDevice(TimeZone::get("Asia/Anadyr"));
  // The 6th's Isha moved past midnight; its neighbours as calculated.
  const DateTime lateIsha = DateTime::local(2027, 6, 7, 0, 5);
  auto day = [&](int d) { return d == 6 ? uelen(6).withNight(uelen(6).fajr(), lateIsha) : uelen(d); };
  const DateTime fifthsFajr = uelen(5).fajr().toLocal();
  ASSERT_EQ(fifthsFajr.day(), 4);
  struct Case {
    const char* what;
    Prayer prayer;
    DateTime time;
    DateTime recordedOn;
  };
  const Case cases[] = {
      {"the 5th's Fajr before midnight", Prayer::fajr, fifthsFajr, DateTime::local(2027, 6, 5)},
      {"the same a few seconds on", Prayer::fajr, fifthsFajr + core::Duration::seconds(20), DateTime::local(2027, 6, 5)},
      {"the 4th's own Asr", Prayer::asr, uelen(4).asr(), DateTime::local(2027, 6, 4)},
      {"the 6th's Isha after midnight", Prayer::isha, lateIsha, DateTime::local(2027, 6, 6)},
      {"a Dhuhr no list holds, in the 5th's prayers", Prayer::dhuhr, DateTime::local(2027, 6, 4, 23, 59),
       DateTime::local(2027, 6, 5)},
      {"an Asr no list holds, by day", Prayer::asr, uelen(4).asr() + core::Duration::minutes(7),
       DateTime::local(2027, 6, 4)},
  };
  for (const Case& c : cases) {
    const DateTime at = c.time.toLocal();
    const int d = int(at.day());
    EXPECT_EQ(DaySchedule::prayerDayOf(c.prayer, c.time, day(d), [&](int days) { return day(d + days); }), c.recordedOn)
        << c.what;
  }
}

// The Hijri day at a moment, read on the prayer day: at Uelen on 4 June by day the 4th's, from
// its Maghrib (22:27) the 5th's, and from the 5th's Fajr (23:57) still the 5th's, now the prayer
// day's own, across midnight; each caller's "after Maghrib" is against the day it counts from.
TEST_F(DayScheduleTest, TheHijriDayAtAMomentIsReadOnThePrayerDay) {
  TimeZone::setDevice(TimeZone::get("Asia/Anadyr"));
  const auto uelenOf = [](const DateTime& t) { return uelen(mirvex::DateComponents::from(t)); };
  const DateTime fourth = DateTime::local(2027, 6, 4), fifth = DateTime::local(2027, 6, 5);
  struct Case {
    const char* what;
    DateTime at;
    DateTime prayerDay;
    bool night;
    DateTime hijriDay;
    bool eveningOfTheFourth;
  };
  const Case cases[] = {
      {"by day", DateTime::local(2027, 6, 4, 12), fourth, false, fourth, false},
      {"after Maghrib", uelenOf(fourth).maghrib() + core::Duration::minutes(2), fourth, true, fifth, true},
      {"after the 5th's Fajr, before midnight", uelenOf(fifth).fajr() + core::Duration::seconds(70), fifth, false, fifth,
       true},
      {"after midnight", DateTime::local(2027, 6, 5, 0, 0, 30), fifth, false, fifth, true},
  };
  for (const Case& c : cases) {
    const DateTime at = c.at.toLocal();
    const DaySchedule schedule(at, uelenOf(at), [&](int days) { return uelenOf(addCalendarDays(at, days)); });
    const HijriDayAt h = HijriDayAt::of(schedule);
    EXPECT_EQ(h.prayerDay, c.prayerDay) << c.what;
    EXPECT_EQ(h.islamicNight, c.night) << c.what;
    EXPECT_EQ(h.day(), c.hijriDay) << c.what;
    EXPECT_EQ(h.isEveningOf(fourth), c.eveningOfTheFourth) << c.what;
    EXPECT_EQ(h.isEveningOf(c.prayerDay), c.night) << c.what;
  }
  EXPECT_EQ(HijriDayAt::withoutTimes(DateTime::local(2027, 6, 4, 23, 58)).day(), fourth);
}

}  // namespace
}  // namespace tessarin
