// The Islamic event values and tables, and the events service over the Umm al-Qura calendar.

#include "tessarin/services/islamic_events/islamic_events_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors.h"
#include "platform/testing/device_zone.h"
#include "platform/intl.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {
namespace {

using Id = IslamicEventId;
using core::DateTime;

using DeviceZone = platform::testing::ScopedDeviceZone;

// Maghrib at 18:00, the next day's Fajr at 05:00, in the device zone.
std::string ymd(const DateTime& d) { return d.toIso8601String().substr(0, 10); }

// Keeps the order of the given list, so on a list sorted by date index 0 is the first day of a run
// and back() its last; the tests below index the result that way.
std::vector<IslamicEventPtr> withId(const IslamicEventList& events, Id id) {
  std::vector<IslamicEventPtr> out;
  std::copy_if(events.begin(), events.end(), std::back_inserter(out), [&](const auto& e) { return e->id == id; });
  return out;
}

std::vector<std::string> describe(const IslamicEventList& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e->toString());
  return out;
}

// An observance is half-open: its start already counts as ongoing and its end as past, so two
// observances that meet share no instant. The 15:30 given to civilDay falls back to that day's
// midnight.
TEST(IslamicEventObservance, StatusAtTheBoundsAndTheCheckedEnd) {
  DeviceZone zone("UTC");
  auto day = IslamicEventObservance::civilDay(DateTime::local(2026, 3, 9, 15, 30));
  EXPECT_EQ(day.start(), DateTime::local(2026, 3, 9));
  EXPECT_EQ(day.statusAt(day.start()), IslamicEventTemporalStatus::ongoing);
  EXPECT_EQ(day.statusAt(day.endExclusive()), IslamicEventTemporalStatus::past);
  EXPECT_EQ(day.statusAt(day.start() - core::Duration::microseconds(1)), IslamicEventTemporalStatus::future);

  // A try block stands here instead of EXPECT_THROW because the error's name and message are
  // checked too. An end equal to the start is already refused: the end has to lie after it.
  try {
    IslamicEventObservance(day.start(), day.start());
    FAIL() << "an empty observance was built";
  } catch (const core::ArgumentError& e) {
    EXPECT_EQ(e.name(), "endExclusive");
    EXPECT_NE(std::string(e.what()).find("must be after the observance start"), std::string::npos);
  }
}

// The end is the next local midnight, not the start plus 24 hours. On 29 March 2026 London loses
// an hour: the day lasts 23 hours, and start plus 24 would end at 01:00 on the 30th. On 25 October
// it lasts 25 hours, and the same sum would stop at 23:00 on the 25th.
TEST(IslamicEventObservance, CivilDayIsTheLocalCalendarDay) {
  DeviceZone zone("Europe/London");
  struct Case {
    DateTime date;
    DateTime end;
    int64_t hours;
  } cases[] = {
      {DateTime::local(2026, 12, 31, 23), DateTime::local(2027, 1, 1), 24},
      {DateTime::local(2026, 3, 29, 12), DateTime::local(2026, 3, 30), 23},   // clocks forward
      {DateTime::local(2026, 10, 25, 12), DateTime::local(2026, 10, 26), 25},  // clocks back
  };
  for (const auto& c : cases) {
    auto o = IslamicEventObservance::civilDay(c.date);
    EXPECT_EQ(o.endExclusive(), c.end) << c.date.toString();
    EXPECT_EQ((o.endExclusive() - o.start()).inHours(), c.hours) << c.date.toString();
  }
}

// The night runs from 18:00 on 9 March to 05:00 on 10 March. At 02:00 on the 10th a plain
// difference of dates gives -1, but the observance is still going on, so the answer is 0. At 06:00
// it has ended and the dates count again: 9 minus 10 is -1.
TEST(IslamicEvent, RelativeDaysCountANightSeenAfterMidnightAsToday) {
  DeviceZone zone("UTC");
  IslamicEvent night{.id = Id::lastTenNights,
                     .date = DateTime::local(2026, 3, 9),
                     .observance = IslamicEventObservance::fixedNight(DateTime::local(2026, 3, 9)),
                     .hijriYear = 1447,
                     .hijriMonth = 9,
                     .hijriDay = 21,
                     .dayInRange = 1,
                     .totalDaysInRange = 10};
  EXPECT_EQ(night.relativeDaysFrom(DateTime::local(2026, 3, 10, 2)), 0);
  EXPECT_EQ(night.relativeDaysFrom(DateTime::local(2026, 3, 10, 6)), -1);
  EXPECT_EQ(night.relativeDaysFrom(DateTime::local(2026, 3, 8, 23)), 1);
  EXPECT_EQ(night.toString(), "IslamicEvent(lastTenNights, 2026-03-09, 21/9/1447)");
  // Only the id changes while the night observance stays in place, so beginsAtMaghrib has to
  // answer from the id and not from the stored times.
  for (Id id : {Id::solarEclipse, Id::lunarEclipse, Id::eidAlFitr, Id::eidAlAdha, Id::dayOfArafah}) {
    night.id = id;
    EXPECT_FALSE(night.beginsAtMaghrib()) << name(id);
  }
  for (Id id : {Id::lastTenNights, Id::israAndMiraj, Id::sightingNight}) {
    night.id = id;
    EXPECT_TRUE(night.beginsAtMaghrib()) << name(id);
  }
}

TEST(IslamicEventTables, OverrideAndEclipses) {
  DeviceZone zone("UTC");
  EXPECT_EQ(overrideFor(1447, 9, Id::ramadanBegins), DateTime::local(2026, 2, 18));
  EXPECT_FALSE(overrideFor(1447, 9, Id::eidAlFitr));
  EXPECT_FALSE(overrideFor(1448, 9, Id::ramadanBegins));

  // The 27 solar eclipses come first and the 18 lunar ones after them, so index 27 is the first
  // lunar row. A row added to the solar part moves the indexes 27 and 43 used below. The size is
  // asserted first because the later lines index the table.
  const auto& table = kEclipses();
  ASSERT_EQ(table.size(), 45u);
  EXPECT_TRUE(std::all_of(table.begin(), table.begin() + 27, [](const Eclipse& e) { return e.kind == Id::solarEclipse; }));
  EXPECT_TRUE(std::all_of(table.begin() + 27, table.end(), [](const Eclipse& e) { return e.kind == Id::lunarEclipse; }));
  EXPECT_EQ(table[27].instant.toIso8601String(), "2025-03-14T06:58:41.700Z");
  EXPECT_EQ(table[12].regions.size(), 6u);
  EXPECT_EQ(table[43].regions.size(), 6u);
}

TEST(IslamicEventsService, Ramadan1447FollowsTheOverride) {
  DeviceZone zone("UTC");
  IslamicEventsService service(IslamicEventObservance::fixedNight);
  const auto& year = service.eventsInHijriYear(1447, 0);
  // The converter gives Ramadan 1447 thirty days: 73 events and four eclipses.
  ASSERT_EQ(platform::UmmAlQura::daysInMonth(1447, 9), 30);
  EXPECT_EQ(year.size(), 77u);
  EXPECT_TRUE(std::is_sorted(year.begin(), year.end(), [](const auto& a, const auto& b) { return a->date < b->date; }));
  std::vector<std::string> eclipses;
  for (const auto& e : year)
    if (e->id == Id::solarEclipse || e->id == Id::lunarEclipse) eclipses.push_back(ymd(e->date));
  EXPECT_EQ(eclipses, (std::vector<std::string>{"2025-09-07", "2025-09-21", "2026-02-17", "2026-03-03"}));

  // An offset of 1 moves each expected date one day earlier and -1 one day later: with offset 1,
  // Ramadan begins on 17 February. The days used run from 2 to 22, so d - shift stays inside the
  // month.
  auto expectDates = [&](int64_t offset, int64_t shift) {
    const auto& list = service.eventsInHijriYear(1447, offset);
    auto at = [&](int y, int m, int d) { return ymd(DateTime::local(y, m, d - shift)); };
    struct Case {
      Id id;
      std::vector<std::string> dates;
    } cases[] = {
        {Id::ramadanBegins, {at(2026, 2, 18)}},
        {Id::battleOfBadr, {at(2026, 3, 6)}},
        {Id::conquestOfMakkah, {at(2026, 3, 9)}},
        {Id::eidAlFitr, {at(2026, 3, 20), at(2026, 3, 21), at(2026, 3, 22)}},
    };
    // With 1 Ramadan on 18 February and 28 days in that month, 17 Ramadan is 6 March and 20
    // Ramadan is 9 March. Eid al-Fitr is counted on from the same start, thirty days later on 20
    // March, so its days are marked as overridden although they lie in the next Hijri month.
    for (const auto& c : cases) {
      auto events = withId(list, c.id);
      std::vector<std::string> dates;
      for (const auto& e : events) {
        dates.push_back(ymd(e->date));
        EXPECT_TRUE(e->isOverridden) << e->toString();
      }
      EXPECT_EQ(dates, c.dates) << name(c.id) << " offset " << offset;
    }
    // A night is dated by the evening it begins on: 21 Ramadan is 10 March, so its night has the
    // date 9 March. A failed ASSERT leaves only this lambda, and the remaining offsets still run.
    auto nights = withId(list, Id::lastTenNights);
    ASSERT_EQ(nights.size(), 10u);
    EXPECT_EQ(ymd(nights[0]->date), at(2026, 3, 9));
    EXPECT_EQ(nights[0]->hijriDay, 21);
    EXPECT_EQ(nights[9]->totalDaysInRange, 10);
    auto white = withId(list, Id::whiteDay);
    std::vector<std::string> ramadanWhite;
    for (const auto& e : white)
      if (e->hijriMonth == 9) ramadanWhite.push_back(ymd(e->date));
    EXPECT_EQ(ramadanWhite, (std::vector<std::string>{at(2026, 3, 2), at(2026, 3, 3), at(2026, 3, 4)}));
    // The sighting night of Ramadan has the date 18 March, which is 29 Ramadan by the override; it
    // is not moved back a day as the last ten nights are.
    auto sighting = withId(list, Id::sightingNight);
    ASSERT_EQ(sighting.size(), 3u);
    auto ramadanSighting = std::find_if(sighting.begin(), sighting.end(), [](const auto& e) { return e->hijriMonth == 9; });
    EXPECT_EQ(ymd((*ramadanSighting)->date), at(2026, 3, 18));
    EXPECT_TRUE((*ramadanSighting)->isOverridden);
    // The sighting night of 29 Sha'ban keeps the converter's date.
    auto shaban = std::find_if(sighting.begin(), sighting.end(), [](const auto& e) { return e->hijriMonth == 8; });
    EXPECT_FALSE((*shaban)->isOverridden);
  };
  // These calls also put the keys "1447:1" and "1447:-1" in the cache for the checks below, and
  // the list behind `year` must keep its address through those insertions.
  expectDates(0, 0);
  expectDates(1, 1);
  expectDates(-1, -1);

  // The cache: the same list for the same key, new keys for another offset.
  EXPECT_EQ(&service.eventsInHijriYear(1447, 0), &year);
  EXPECT_TRUE(service.cache().count("1447:-1"));
  EXPECT_TRUE(service.cache().count("1447:1"));
}

TEST(IslamicEventsService, OtherYearsUseTheConverterAndA29DayRamadanHasNineNights) {
  DeviceZone zone("UTC");
  IslamicEventsService service(IslamicEventObservance::fixedNight);
  ASSERT_EQ(platform::UmmAlQura::daysInMonth(1446, 9), 29);
  const auto& year = service.eventsInHijriYear(1446, 0);
  auto nights = withId(year, Id::lastTenNights);
  ASSERT_EQ(nights.size(), 9u);
  EXPECT_EQ(nights.back()->hijriDay, 29);
  EXPECT_EQ(nights.back()->dayInRange, 9);
  EXPECT_EQ(nights.back()->totalDaysInRange, 9);
  EXPECT_TRUE(std::none_of(year.begin(), year.end(), [](const auto& e) { return e->isOverridden; }));
  // The eclipse count is taken from the list itself, so the next check bears on the other events
  // alone: 72, one fewer than the 73 of 1447, since this Ramadan has one night less.
  size_t eclipses = withId(year, Id::solarEclipse).size() + withId(year, Id::lunarEclipse).size();
  EXPECT_EQ(year.size(), 72 + eclipses);
  // Eid al-Fitr on the converter's 1 Shawwal; Isra and Mi'raj the evening before 27 Rajab.
  auto g = platform::UmmAlQura::toGregorian(1446, 10, 1);
  EXPECT_EQ(withId(year, Id::eidAlFitr)[0]->date, DateTime::local(g.year, g.month, g.day));
  auto r = platform::UmmAlQura::toGregorian(1446, 7, 27);
  EXPECT_EQ(withId(year, Id::israAndMiraj)[0]->date, DateTime::local(r.year, r.month, r.day - 1));
}

TEST(IslamicEventsService, RowsAndLabelsOfDhuAlHijjah) {
  DeviceZone zone("UTC");
  IslamicEventsService service(IslamicEventObservance::fixedNight);
  // 9 Dhu al-Hijjah 1447 is 26 May 2026.
  auto rows = service.rowsOn(DateTime::local(2026, 5, 26, 13), 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->id, Id::dhulHijjahFirstTen);
  EXPECT_EQ(rows[0]->dayInRange, 9);
  // The date carries two events, split between the two calls: rowsOn gives the ninth of the first
  // ten days and leaves out the Day of Arafah, while labelsOn does the reverse.
  auto labels = service.labelsOn(DateTime::local(2026, 5, 26), 0);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->id, Id::dayOfArafah);
  EXPECT_TRUE(service.hasEventOn(DateTime::local(2026, 5, 26), 0));

  rows = service.rowsOn(DateTime::local(2026, 5, 27), 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->toString(), "IslamicEvent(eidAlAdha, 2026-05-27, 10/12/1447)");
  EXPECT_EQ(rows[0]->dayInRange, 1);
  // 13 Dhu al-Hijjah: Eid al-Adha day 4, and no white day (those are the 14th and 15th).
  rows = service.rowsOn(DateTime::local(2026, 5, 30), 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->dayInRange, 4);
}

TEST(IslamicEventsService, EventsOnAYearsEdgeAndEclipsesUnderTheLocalDate) {
  {
    // The braces end this zone before the loop below sets its own.
    DeviceZone zone("UTC");
    IslamicEventsService service(IslamicEventObservance::fixedNight);
    auto g = platform::UmmAlQura::toGregorian(1448, 1, 1);
    DateTime newYear = DateTime::local(g.year, g.month, g.day);
    auto on = service.eventsOn(newYear, 0);
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(on[0]->id, Id::islamicNewYear);
    EXPECT_EQ(on[0]->hijriYear, 1448);
    // The day before belongs to 1447.
    auto before = service.eventsOn(addCalendarDays(newYear, -1), 0);
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](const auto& e) { return e->hijriYear == 1447; }));
  }
  // 2025-03-14 06:58:41.700 UTC: the 13th at UTC-7, the 14th at UTC-6.
  for (auto [zone, day] : {std::pair{"Etc/GMT+7", 13}, std::pair{"Etc/GMT+6", 14}}) {
    // Etc names carry the reversed sign, so "Etc/GMT+7" is UTC-7: 06:58 less seven hours is 23:58
    // on the 13th, less six it is 00:58 on the 14th. The service is built anew for each zone, so
    // no list cached under the other one can answer.
    DeviceZone z(zone);
    IslamicEventsService service(IslamicEventObservance::fixedNight);
    auto lunar = withId(service.eventsOn(DateTime::local(2025, 3, day), 0), Id::lunarEclipse);
    ASSERT_EQ(lunar.size(), 1u) << zone;
    EXPECT_EQ(lunar[0]->visibleFrom.size(), 5u);
    EXPECT_EQ(lunar[0]->hijriMonth, 9);
  }
}

TEST(IslamicEventsService, CurrentRowsByStartThenRank) {
  DeviceZone zone("UTC");
  IslamicEventsService service(IslamicEventObservance::fixedNight);
  // At 19:30 both events are going on. The conquest's civil day began at 00:00 and the night at
  // 18:00, so the earlier start comes first. By 02:00 the civil day is over and the night alone is
  // left.
  auto evening = service.currentRowsAt(DateTime::local(2026, 3, 9, 19, 30), 0);
  ASSERT_EQ(evening.size(), 2u) << ::testing::PrintToString(describe(evening));
  EXPECT_EQ(evening[0]->id, Id::conquestOfMakkah);
  EXPECT_EQ(evening[1]->id, Id::lastTenNights);
  EXPECT_EQ(evening[1]->dayInRange, 1);
  auto night = service.currentRowsAt(DateTime::local(2026, 3, 10, 2), 0);
  ASSERT_EQ(night.size(), 1u);
  EXPECT_EQ(night[0]->id, Id::lastTenNights);
  // 9 Dhu al-Hijjah at noon: the ninth of the first ten days, not the Day of Arafah.
  auto arafah = service.currentRowsAt(DateTime::local(2026, 5, 26, 12), 0);
  ASSERT_EQ(arafah.size(), 1u);
  EXPECT_EQ(arafah[0]->id, Id::dhulHijjahFirstTen);
}

TEST(IslamicEventsService, UpcomingAndPastRows) {
  DeviceZone zone("UTC");
  IslamicEventsService service(IslamicEventObservance::fixedNight);
  // Eid al-Fitr day 2 (21 March 2026) at noon.
  DateTime eid2 = DateTime::local(2026, 3, 21, 12);
  auto upcoming = service.upcomingFrom(eid2, 0);
  // Day 2 is still going on at noon and so counts as upcoming, while day 1 has ended and is left
  // out.
  ASSERT_GE(upcoming.size(), 2u);
  EXPECT_EQ(upcoming[0]->toString(), "IslamicEvent(eidAlFitr, 2026-03-21, 2/10/1447)");
  EXPECT_EQ(upcoming[1]->toString(), "IslamicEvent(eidAlFitr, 2026-03-22, 3/10/1447)");
  EXPECT_TRUE(std::none_of(upcoming.begin(), upcoming.end(), [](const auto& e) {
    return e->id == Id::whiteDay || e->id == Id::dayOfArafah;
  }));
  // The list reaches five years ahead, from 21 March 2026 to 21 March 2031, and that last date may
  // still be in it.
  EXPECT_FALSE(upcoming.back()->date > DateTime::local(2031, 3, 21));
  EXPECT_TRUE(std::is_sorted(upcoming.begin(), upcoming.end(), [](const auto& a, const auto& b) {
    return a->date < b->date || (a->date == b->date && displayRank(a->id) < displayRank(b->id));
  }));
  // A run other than the four keeps its first day only: one Eid al-Adha per day, no white days.
  auto adha = withId(upcoming, Id::eidAlAdha);
  EXPECT_EQ(adha.size() % 4, 0u);

  // 02:00 on 10 March: the first of the last ten nights is still going on.
  auto past = service.pastBefore(DateTime::local(2026, 3, 10, 2), 0);
  ASSERT_FALSE(past.empty());
  EXPECT_TRUE(std::none_of(past.begin(), past.end(), [](const auto& e) {
    return e->id == Id::lastTenNights && e->date == DateTime::local(2026, 3, 9);
  }));
  // The conquest's civil day ended at midnight, two hours before, which makes it the newest past
  // row.
  EXPECT_EQ(past[0]->id, Id::conquestOfMakkah);
  EXPECT_FALSE(past.back()->date < DateTime::local(2025, 3, 10));
  // Read backwards, the list has the order of the upcoming rows; read forwards it runs from newest
  // to oldest, and within one date from the higher displayRank to the lower.
  EXPECT_TRUE(std::is_sorted(past.rbegin(), past.rend(), [](const auto& a, const auto& b) {
    return a->date < b->date || (a->date == b->date && displayRank(a->id) < displayRank(b->id));
  }));
}

}  // namespace
}  // namespace tessarin
