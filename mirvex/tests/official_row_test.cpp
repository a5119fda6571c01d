/*
 * Tests how a row of published minutes becomes the instants of a day at its locality. A row pairs
 * columns with cells by position and carries a UTC offset in minutes; assembling the day picks the
 * Asr that suits the madhab and adds the adjustments passed in. When the row has Asr for the other
 * shadow length only, the difference is computed from the locality's coordinates and the date,
 * which fails where the sun stays too low.
 */
#include "mirvex/src/data/official_row.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/errors.h"

namespace mirvex {
namespace {

using core::DateTime;
using C = PublishedColumn;

Locality place(std::string id, Coordinates ref = {3.07, 101.52}, Locality::Names names = {}) {
  return Locality(std::move(id), "Selangor", std::move(names), ref, DateComponents{2026, 1, 1},
                  DateComponents{2026, 12, 31}, {"SGRPTG"});
}

TEST(Locality, NamesValidityAndIdentity) {
  Locality both = place("SGR01", {}, {{"en", "Shah Alam"}, {"ms", "Shah Alam (ms)"}});
  Locality none = place("SGR02");
  EXPECT_EQ(both.name("ms"), "Shah Alam (ms)");
  // A language without a name falls back to a name that is present, and a locality without names
  // to its id.
  EXPECT_EQ(both.name("fr"), "Shah Alam");
  EXPECT_EQ(none.name("fr"), "SGR02");
  // Both ends of the validity are inclusive; a missing end, as in `open` below, sets no limit.
  EXPECT_TRUE(both.inForceOn({2026, 1, 1}));
  EXPECT_TRUE(both.inForceOn({2026, 12, 31}));
  EXPECT_FALSE(both.inForceOn({2025, 12, 31}));
  EXPECT_FALSE(both.inForceOn({2027, 1, 1}));
  Locality open("X", "g", {}, {}, std::nullopt, std::nullopt, {});
  EXPECT_TRUE(open.inForceOn({1900, 1, 1}));
  // The two differ in names and reference point, yet are equal because they share the id.
  EXPECT_EQ(both, place("SGR01"));
  EXPECT_FALSE(both == none);
  EXPECT_EQ(both.toString(), "Locality(SGR01)");
}

TEST(OfficialRow, PublishedInstants) {
  std::vector<C> columns{C::fajr, C::sunrise, C::dhuhr, C::asr, C::maghrib, C::isha};
  // Cells may pass 1440: 1470 is half past midnight after the row's date, and it stays in the
  // evening of that date in UTC.
  std::vector<int> cells{353, 426, 788, 991, 1146, 1470};
  OfficialRow row(place("JHR01"), {2026, 1, 1}, 1, columns, cells, 480);
  EXPECT_EQ(row.published(C::fajr), DateTime::utc(2025, 12, 31, 21, 53));
  EXPECT_EQ(row.published(C::isha), DateTime::utc(2026, 1, 1, 16, 30));  // 24:30 at UTC+8
  EXPECT_FALSE(row.published(C::imsak));
  EXPECT_EQ(row.cell(C::dhuhr), 788);
  EXPECT_EQ(row.columns().size(), 6u);

  std::vector<int> short_{1, 2};
  // Two cells cannot be paired with six columns, so the constructor refuses them.
  EXPECT_THROW(OfficialRow(place("JHR01"), {2026, 1, 1}, 1, columns, short_, 480), core::ArgumentError);
}

// Asr follows the madhab: the row's column, its Hanafi column, or the row's Asr moved by the
// solar difference between the two shadow lengths.
TEST(OfficialRow, AssembleTheDayWithTheMadhabsAsr) {
  std::vector<C> columns{C::fajr, C::sunrise, C::dhuhr, C::asr, C::asrHanafi, C::maghrib, C::isha};
  std::vector<int> cells{353, 426, 788, 991, 1050, 1146, 1221};
  OfficialRow withHanafi(place("JHR01", {1.5, 103.7}), {2026, 1, 1}, 1, columns, cells, 480);
  CalculationParameters shafi(18);
  CalculationParameters hanafi(18);
  hanafi.madhab = Madhab::hanafi;
  PrayerAdjustments plusOne{1, 1, 1, 1, 1, 1};

  DayTimes s = assembleOfficialDay(withHanafi, shafi, {});
  EXPECT_EQ(s.asr, DateTime::utc(2026, 1, 1, 8, 31));
  // The row's own Hanafi cell is used without any solar computation: 1050 is 17:30, or 09:30 UTC.
  EXPECT_EQ(assembleOfficialDay(withHanafi, hanafi, {}).asr, DateTime::utc(2026, 1, 1, 9, 30));
  DayTimes adjusted = assembleOfficialDay(withHanafi, shafi, plusOne);
  EXPECT_EQ(adjusted.fajr, DateTime::utc(2025, 12, 31, 21, 54));
  EXPECT_EQ(adjusted.isha, DateTime::utc(2026, 1, 1, 12, 22));
  // Method adjustments inside the parameters play no part.
  CalculationParameters preset = getParameters(CalculationMethod::malaysia_official);
  EXPECT_EQ(assembleOfficialDay(withHanafi, preset, {}).fajr, s.fajr);

  // A Hanafi row asked for the standard Asr: shifted earlier by the computed difference.
  std::vector<C> core6{C::fajr, C::sunrise, C::dhuhr, C::asr, C::maghrib, C::isha};
  std::vector<int> hanafiCells{353, 426, 788, 1050, 1146, 1221};
  // The shadow factor 2 marks the single Asr cell, 1050, as the Hanafi one, so the standard Asr
  // has to be derived.
  OfficialRow hanafiRow(place("JHR01", {1.5, 103.7}), {2026, 1, 1}, 2, core6, hanafiCells, 480);
  core::DateTime shifted = assembleOfficialDay(hanafiRow, shafi, {}).asr;
  core::Duration earlier = *hanafiRow.published(C::asr) - shifted;
  EXPECT_GT(earlier, core::Duration::minutes(45));  // near the equator in January, about an hour
  EXPECT_LT(earlier, core::Duration::minutes(75));
  // The shift is a whole number of minutes, so the derived Asr keeps the minute precision of the
  // published cells.
  EXPECT_EQ(earlier.inMicroseconds() % core::Duration::kMicrosPerMinute, 0);
}

TEST(OfficialRow, UndefinedAsrShiftIsAStateError) {
  std::vector<C> columns{C::fajr, C::sunrise, C::dhuhr, C::asr, C::maghrib, C::isha};
  std::vector<int> cells{400, 600, 700, 760, 800, 900};
  // At 70 degrees north the sun stays below the horizon on 21 December, so neither shadow length
  // occurs and no shift can be computed, although the row's cells are in order.
  OfficialRow polar(place("N1", {70, 25}), {2026, 12, 21}, 2, columns, cells, 60);
  try {
    assembleOfficialDay(polar, CalculationParameters(18), {});
    FAIL() << "expected a state error";
  } catch (const core::StateError& e) {
    EXPECT_EQ(
        e.message(),
        "Asr with shadow factor 1 is undefined at 70.0, 25.0 on DateComponents(2026, 12, 21): the sun does "
        "not reach one of the two shadow lengths there and the row publishes no Asr for factor 1");
  }
}

}  // namespace
}  // namespace mirvex
