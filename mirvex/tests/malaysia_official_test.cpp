/*
 * Follows published Malaysian timetable lines from text to prayer times. Lines are decoded into
 * minutes after local midnight, an index decodes a line when its zone and year are asked for, and
 * a source turns coordinates or a zone code plus a date into a row, a locality without a row, or
 * no locality. The later tests turn a row into a day of instants and go through PrayerTimes, which
 * calculates the day when no row is found. One sample day of JHR01 is kept both as text and as
 * minutes, so the two constants must change together.
 */
#include "mirvex/src/malaysia/malaysia_official_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/time_zone.h"
#include "mirvex/src/malaysia/malaysia_times.h"
#include "mirvex/src/malaysia/malaysia_zones.h"
#include "mirvex/src/prayer_times.h"

namespace mirvex {
namespace {

using core::DateTime;
using core::Duration;
using C = PublishedColumn;

// Eight HHMM groups without separators: 0543 is 5 * 60 + 43 = 343 and 2021 is 20 * 60 + 21 = 1221,
// the first and last of kJhr01Cells. The length of 32 characters also fixes the offsets expected
// from the malformed lines.
constexpr const char* kJhr01Day1 = "05430553070607331308163119062021";
const std::vector<int> kJhr01Cells{343, 353, 426, 453, 788, 991, 1146, 1221};
const Coordinates kPulauAur{2.44969, 104.52109};
const Coordinates kShahAlam{3.07, 101.52};

// The first day in full, then `days - 1` days of "d" (no change) in every column.
std::string yearLine(const std::string& zone, int year, int days) {
  // The full first day counts towards `days`, which must therefore be at least 1. For 365 days,
  // 364 * 8 = 2912 letters follow the 32 digits.
  std::string line = zone + " " + std::to_string(year) + " " + kJhr01Day1;
  line.append(static_cast<size_t>(days - 1) * 8, 'd');
  return line + "\n";
}

TEST(MalaysiaTimes, DecodesLines) {
  // Letters count from d as zero, so deeddedd adds one minute to the second, third and sixth
  // cells: 353 becomes 354, 426 becomes 427 and 991 becomes 992. The empty line between the zones
  // yields no entry.
  std::vector<MalaysiaZoneYear> years =
      decodeMalaysiaTimes(std::string("JHR01 2026 ") + kJhr01Day1 + "deeddedd\n\nJHR02 2026 " + kJhr01Day1 + "\n");
  ASSERT_EQ(years.size(), 2u);
  ASSERT_EQ(years[0].days.dayCount(), 2u);
  EXPECT_EQ(std::vector<int>(years[0].days.day(0).begin(), years[0].days.day(0).end()), kJhr01Cells);
  EXPECT_EQ(std::vector<int>(years[0].days.day(1).begin(), years[0].days.day(1).end()),
            (std::vector<int>{343, 354, 427, 453, 788, 992, 1146, 1221}));
  EXPECT_EQ(years[1].days.dayCount(), 1u);
}

TEST(MalaysiaTimes, MalformedLines) {
  const std::string cells = kJhr01Day1;
  // Offsets count within the days field, not the whole line: 32 digits plus 6 letters put the
  // first x at 38, and a complete second day puts the next at 40. A day cut after three letters is
  // reported where the text ends, at 32 + 3 = 35.
  struct Case {
    std::string line, message;
  } cases[] = {
      {"JHR01 2026", "Expected \"<zone> <year> <days>\""},
      {"JHR01  2026 " + cells, "Expected \"<zone> <year> <days>\""},
      {"JHR01 2026 " + cells + " d", "Expected \"<zone> <year> <days>\""},
      {"JHR01 2026 " + cells + "deeddexd", "cell.letter: a cell is \"x\" at offset 38 in JHR01 2026"},
      {"JHR01 2026 " + cells + "deeddedd" + "x", "cell.letter: a cell is \"x\" at offset 40 in JHR01 2026"},
      {"JHR01 2026 " + cells + "dee", "cell.truncatedDay: a day has 3 of 8 cells at offset 35 in JHR01 2026"},
      {"JHR01 2O26 " + cells, "Invalid integer: 2O26 in JHR01 2O26"},
  };
  // An accepted line reaches ADD_FAILURE, which records it and lets the remaining cases run.
  for (const Case& c : cases) {
    try {
      decodeMalaysiaTimes(c.line);
      ADD_FAILURE() << "accepted " << c.line;
    } catch (const core::FormatError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST(MalaysiaTimesIndex, IndexesOnceAndDecodesEachLineOnFirstNeed) {
  // The x after JHR02's full day is no change letter, so that line can be indexed but not decoded.
  // Building the index must not throw on it.
  const std::string text = yearLine("JHR01", 2026, 2) + "JHR02 2026 " + kJhr01Day1 + "x\n" + "nokey\n" +
                           yearLine("JHR01", 2026, 3);  // the later JHR01 2026 line wins
  MalaysiaTimesIndex index(text);
  EXPECT_EQ(index.lineCount(), 3u);
  const CellDays* jhr01 = index.days("JHR01", 2026);
  ASSERT_NE(jhr01, nullptr);
  // Three days rather than two tell which of the two JHR01 lines was used.
  EXPECT_EQ(jhr01->dayCount(), 3u);
  EXPECT_EQ(index.days("JHR01", 2026), jhr01);  // kept
  EXPECT_EQ(index.days("JHR01", 2027), nullptr);
  EXPECT_EQ(index.days("SBH01", 2026), nullptr);
  // A bad line raises each time it is needed; the others are unaffected.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(index.days("JHR02", 2026), core::FormatError);
  }
  EXPECT_EQ(index.days("JHR01", 2026), jhr01);
}

TEST(MalaysiaTimesIndex, WorkersAskingTogetherShareOneDecoding) {
  const std::string text = yearLine("JHR01", 2026, 365) + yearLine("JHR02", 2026, 365);
  MalaysiaTimesIndex index(text);
  // Sized before the threads start, so the vector does not reallocate and each worker writes only
  // its own element, without a lock.
  std::vector<const CellDays*> seen(8);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < seen.size(); ++i) {
    // `i` is captured by value because the loop changes it while workers run. Even workers ask for
    // JHR01 and odd ones for JHR02, four each, so first requests for the same line can overlap.
    workers.emplace_back([&, i] { seen[i] = index.days(i % 2 ? "JHR02" : "JHR01", 2026); });
  }
  // The joins must precede the reads below: they make the workers' writes visible, and destroying
  // a thread that is still joinable would terminate the program.
  for (std::thread& w : workers) w.join();
  for (size_t i = 0; i < seen.size(); ++i) {
    ASSERT_NE(seen[i], nullptr);
    // Elements 0 and 1 represent the two zones; equal pointers mean that the workers got the same
    // decoded object, not just equal cells.
    EXPECT_EQ(seen[i], seen[i % 2]);
    EXPECT_EQ(seen[i]->dayCount(), 365u);
  }
}

TEST(MalaysiaOfficialSource, EmbeddedRowOfJhr01) {
  const MalaysiaOfficialSource& source = malaysiaOfficialSource();
  OfficialLookup found = source.lookup(kPulauAur, {2026, 1, 1}, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<OfficialRow>(found));
  const OfficialRow& row = std::get<OfficialRow>(found);
  EXPECT_EQ(row.locality().id(), "JHR01");
  EXPECT_EQ(row.date(), (DateComponents{2026, 1, 1}));
  EXPECT_EQ(row.asrShadow(), 1);
  EXPECT_EQ(row.zoneOffset(), 480);
  EXPECT_EQ(std::vector<C>(row.columns().begin(), row.columns().end()),
            (std::vector<C>{C::imsak, C::fajr, C::sunrise, C::dhuha, C::dhuhr, C::asr, C::maghrib, C::isha}));
  EXPECT_EQ(std::vector<int>(row.cells().begin(), row.cells().end()), kJhr01Cells);
  // 353 minutes is 05:53 local time. Subtracting the offset of 480 leaves -127, so the instant
  // falls at 21:53 on the previous UTC day.
  EXPECT_EQ(row.published(C::fajr), DateTime::utc(2025, 12, 31, 21, 53));

  // The embedded timetable has that one day only: every other day takes the calculated path.
  for (DateComponents day : {DateComponents{2026, 1, 2}, DateComponents{2026, 12, 31}, DateComponents{2027, 1, 1}}) {
    OfficialLookup other = source.lookup(kPulauAur, day, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<NoRow>(other)) << day;
    // NoRow still names the zone, which sets a known place without a timetable apart from a place
    // in no zone.
    EXPECT_EQ(std::get<NoRow>(other).locality.id(), "JHR01");
  }
  EXPECT_TRUE(std::holds_alternative<NoRow>(source.lookup(kShahAlam, {2026, 1, 1}, std::nullopt)));
}

TEST(MalaysiaOfficialSource, LinesYearsAndZoneCodes) {
  const std::string text = yearLine("JHR01", 2026, 365) + yearLine("SBH01", 2026, 365) +
                           yearLine("SGRPTG", 2027, 365) + "JHR02 2026 " + kJhr01Day1 + "x\n";
  MalaysiaTimesIndex index(text);
  MalaysiaOfficialSource source(index);
  // The pointer reaches into the lookup it is given, so results that are dereferenced are first
  // kept in a variable. For a temporary, only the null test is made, within the same expression.
  auto rowOf = [](const OfficialLookup& l) { return std::get_if<OfficialRow>(&l); };
  const Coordinates kSandakan{5.84, 118.07};
  const Coordinates kNowhere{NAN, NAN};

  OfficialLookup last = source.lookup(kPulauAur, {2026, 12, 31}, std::nullopt);
  ASSERT_TRUE(rowOf(last));
  EXPECT_EQ(rowOf(last)->published(C::fajr), DateTime::utc(2026, 12, 30, 21, 53));  // day index 364
  EXPECT_TRUE(std::holds_alternative<NoRow>(source.lookup(kPulauAur, {2027, 1, 1}, std::nullopt)));
  // SBH01 has a line for 2026 only. The text holds a 2027 line for another zone and none at all
  // for 2028, and both years must end in NoRow.
  EXPECT_TRUE(rowOf(source.lookup(kSandakan, {2026, 6, 1}, std::nullopt)));
  EXPECT_TRUE(std::holds_alternative<NoRow>(source.lookup(kSandakan, {2027, 6, 1}, std::nullopt)));
  EXPECT_TRUE(std::holds_alternative<NoRow>(source.lookup(kSandakan, {2028, 6, 1}, std::nullopt)));

  // By code the coordinates play no part, not even when they are not finite.
  EXPECT_TRUE(rowOf(source.lookup(kNowhere, {2026, 3, 1}, "SBH01")));
  EXPECT_TRUE(std::holds_alternative<NoLocality>(source.lookup(kNowhere, {2026, 3, 1}, "XYZ01")));
  EXPECT_THROW(source.lookup(kNowhere, {2026, 3, 1}, std::nullopt), core::ArgumentError);
  EXPECT_TRUE(std::holds_alternative<NoLocality>(source.lookup({13.75, 100.5}, {2026, 3, 1}, std::nullopt)));

  // SGR01 has no 2027 line; the same point by its coordinates is in the successor zone.
  EXPECT_TRUE(std::holds_alternative<NoRow>(source.lookup(kShahAlam, {2027, 1, 1}, "SGR01")));
  OfficialLookup successor = source.lookup(kShahAlam, {2027, 1, 1}, std::nullopt);
  ASSERT_TRUE(rowOf(successor));
  EXPECT_EQ(rowOf(successor)->locality().id(), "SGRPTG");

  // A damaged line fails every lookup that needs it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(source.lookup(kNowhere, {2026, 1, 1}, "JHR02"), core::FormatError);
  }
}

TEST(MalaysiaOfficialSource, Localities) {
  const MalaysiaOfficialSource& source = malaysiaOfficialSource();
  std::vector<Locality> all = source.localities();
  std::vector<MalaysiaZone> zones = MalaysiaZones::all();
  ASSERT_EQ(all.size(), zones.size());
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].id(), zones[i].code());

  std::optional<Locality> sgr01 = source.locality("SGR01");
  ASSERT_TRUE(sgr01);
  EXPECT_EQ(sgr01->group(), "Selangor");
  EXPECT_EQ(sgr01->successors(), (std::vector<std::string>{"SGRGBK", "SGRHLG", "SGRHSL", "SGRPTG", "SGRSPG"}));
  // The last day is inclusive, and SGRPTG begins on the next one, so the change of year leaves
  // neither a gap nor an overlap between them.
  EXPECT_EQ(sgr01->validTo(), (DateComponents{2026, 12, 31}));
  EXPECT_FALSE(sgr01->validFrom());
  ASSERT_EQ(sgr01->names().size(), 1u);
  EXPECT_EQ(sgr01->name("ms"), MalaysiaZones::zone("SGR01")->areas());
  EXPECT_EQ(sgr01->ref(), (Coordinates{MalaysiaZones::zone("SGR01")->latitude(), MalaysiaZones::zone("SGR01")->longitude()}));
  EXPECT_EQ(source.locality("SGRPTG")->validFrom(), (DateComponents{2027, 1, 1}));
  EXPECT_FALSE(source.locality("XYZ01"));
  EXPECT_EQ(source.localityAt(kShahAlam, {2027, 1, 1}), source.locality("SGRPTG"));
  EXPECT_FALSE(source.localityAt({13.75, 100.5}, {2027, 1, 1}));
}

TEST(MalaysiaDay, FromRow) {
  const std::vector<C> eight{C::imsak, C::fajr, C::sunrise, C::dhuha, C::dhuhr, C::asr, C::maghrib, C::isha};
  Locality jhr01 = *malaysiaOfficialSource().locality("JHR01");
  // Columns and cells are paired by position, so `eight` must keep the order of kJhr01Cells.
  OfficialRow row(jhr01, {2026, 1, 1}, 1, eight, kJhr01Cells, 480);

  MalaysiaDay utc = malaysiaDayFromRow(row, Duration::zero());
  EXPECT_EQ(utc.date, (DateComponents{2026, 1, 1}));
  EXPECT_EQ(utc.imsak, DateTime::utc(2025, 12, 31, 21, 43));
  EXPECT_EQ(utc.fajr, DateTime::utc(2025, 12, 31, 21, 53));
  EXPECT_EQ(utc.sunrise, DateTime::utc(2025, 12, 31, 23, 6));
  EXPECT_EQ(utc.dhuha, DateTime::utc(2025, 12, 31, 23, 33));
  EXPECT_EQ(utc.dhuhr, DateTime::utc(2026, 1, 1, 5, 8));
  EXPECT_EQ(utc.asr, DateTime::utc(2026, 1, 1, 8, 31));
  EXPECT_EQ(utc.maghrib, DateTime::utc(2026, 1, 1, 11, 6));
  EXPECT_EQ(utc.isha, DateTime::utc(2026, 1, 1, 12, 21));
  // The offset moves the clock reading: 21:53 UTC plus eight hours reads 05:53 on 1 January. The
  // result is no longer the true instant, unlike the one made with a zero offset.
  MalaysiaDay shifted = malaysiaDayFromRow(row, Duration::hours(8));
  EXPECT_EQ(shifted.fajr, DateTime::utc(2026, 1, 1, 5, 53));  // Malaysian wall clock, flagged UTC
  // Without an offset the times are local to the device, so their hour depends on its time zone.
  // Only the flag and the moment are compared.
  MalaysiaDay local = malaysiaDayFromRow(row, std::nullopt);
  EXPECT_FALSE(local.fajr.isUtc());
  EXPECT_TRUE(local.fajr.isAtSameMomentAs(utc.fajr));

  // The row itself is well formed; the conversion refuses it because its locality's id is no
  // Malaysian zone code.
  Locality stranger("XYZ01", "Nowhere", {}, {}, std::nullopt, std::nullopt, {});
  EXPECT_THROW(malaysiaDayFromRow(OfficialRow(stranger, {2026, 1, 1}, 1, eight, kJhr01Cells, 480), std::nullopt),
               core::StateError);
  // The same day without imsak (343) and dhuha (453). A row may lack them, but a MalaysiaDay
  // cannot be filled from it.
  const std::vector<C> six{C::fajr, C::sunrise, C::dhuhr, C::asr, C::maghrib, C::isha};
  const std::vector<int> sixCells{353, 426, 788, 991, 1146, 1221};
  EXPECT_THROW(malaysiaDayFromRow(OfficialRow(jhr01, {2026, 1, 1}, 1, six, sixCells, 480), std::nullopt),
               core::StateError);
}

TEST(MalaysiaOfficial, ThroughPrayerTimes) {
  // The PrayerTimes constructor used below gives local times, so the device zone must be set first
  // for the expected hour of 5 to hold on any machine.
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Kuala_Lumpur"));
  const CalculationParameters p = getParameters(CalculationMethod::malaysia_official);

  PrayerTimes official = PrayerTimes::utc(kPulauAur, {2026, 1, 1}, p);
  EXPECT_EQ(official.origin(), PrayerTimes::Origin::malaysiaOfficial);
  EXPECT_EQ(official.fajr(), DateTime::utc(2025, 12, 31, 21, 53));  // the row, without method adjustments
  EXPECT_EQ(official.isha(), DateTime::utc(2026, 1, 1, 12, 21));
  ASSERT_TRUE(official.officialRow());
  EXPECT_EQ(official.officialRow()->cell(C::dhuha), 453);
  EXPECT_EQ(PrayerTimes(kPulauAur, {2026, 1, 1}, p).fajr().hour(), 5);  // local, Malaysian time

  // malaysiaNoRow means that a zone was found but has no row for the day; malaysiaNoZone means
  // that the point lies in no zone.
  struct Case {
    Coordinates at;
    DateComponents day;
    PrayerTimes::Origin origin;
  } calculated[] = {
      {kPulauAur, {2026, 1, 2}, PrayerTimes::Origin::malaysiaNoRow},
      {kShahAlam, {2027, 1, 1}, PrayerTimes::Origin::malaysiaNoRow},
      {{3.139, 101.6869}, {2026, 3, 1}, PrayerTimes::Origin::malaysiaNoRow},
      {{13.7563, 100.5018}, {2026, 3, 1}, PrayerTimes::Origin::malaysiaNoZone},
  };
  for (const Case& c : calculated) {
    PrayerTimes t = PrayerTimes::utc(c.at, c.day, p);
    EXPECT_EQ(t.origin(), c.origin) << c.day;
    EXPECT_FALSE(t.officialRow());
    // The expected times come from the plain calculation with the same parameters, so the fallback
    // must match it exactly.
    auto expected = DayTimes::compute(c.at, CalendarUtil::resolveTimeByDateComponents(c.day), p);
    ASSERT_TRUE(expected);
    EXPECT_EQ(t.fajr(), expected->fajr);
    EXPECT_EQ(t.isha(), expected->isha);
  }
  // A coordinate that is not finite raises an error instead of passing as a point without a zone.
  EXPECT_THROW(PrayerTimes::utc({3.07, NAN}, {2026, 1, 1}, p), core::ArgumentError);
}

}  // namespace
}  // namespace mirvex
