/*
 * Checks the decoder that turns compact text into rows of minutes after midnight, one row per day
 * and one value per column. The first day is written as four-digit HHMM times; each later cell is
 * a letter from a to g, adding -3 to +3 minutes to the same column of the day before, or a tilde
 * followed by a full time. Valid text is compared as whole tables, and broken text by its exact
 * message and byte offset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "mirvex/src/data/delta_cells.h"

namespace mirvex {
namespace {

const std::string kFirstDay = "05430553070607331308163119062021";

// Copies the decoded days into plain vectors so that gtest can compare and print them. Both day(i)
// calls must refer to the same storage, as begin comes from one and end from the other.
std::vector<std::vector<int>> days(const CellDays& d) {
  std::vector<std::vector<int>> out;
  for (size_t i = 0; i < d.dayCount(); ++i) out.emplace_back(d.day(i).begin(), d.day(i).end());
  return out;
}

TEST(DeltaCells, DecodesTheFirstDayLettersAndEscapes) {
  EXPECT_EQ(days(decodeCells(kFirstDay, 8)),
            (std::vector<std::vector<int>>{{343, 353, 426, 453, 788, 991, 1146, 1221}}));
  // In the second row d repeats a value and e adds one, so 353 becomes 354 and 991 becomes 992.
  EXPECT_EQ(days(decodeCells(kFirstDay + "deeddedd", 8)),
            (std::vector<std::vector<int>>{{343, 353, 426, 453, 788, 991, 1146, 1221},
                                           {343, 354, 427, 453, 788, 992, 1146, 1221}}));
  // An escape sets the column whatever the day before held; the next letter counts from it.
  CellDays escaped = decodeCells("0100" "~0456" "g" "a", 1);
  EXPECT_EQ(days(escaped), (std::vector<std::vector<int>>{{60}, {296}, {299}, {296}}));
  EXPECT_EQ(decodeCells("2400", 1).day(0)[0], 1440);
  // Hours run past 24 to reach into the following day; 47 * 60 + 59 = 2879 is the largest value
  // accepted.
  EXPECT_EQ(decodeCells("4759", 1).day(0)[0], 2879);
  EXPECT_EQ(days(decodeCells("0003" "a" "g" "bcdef", 1)),  // down to 0 and back; every letter
            (std::vector<std::vector<int>>{{3}, {0}, {3}, {1}, {0}, {0}, {1}, {3}}));
}

TEST(DeltaCells, ReadHhmm) {
  EXPECT_EQ(readHhmm("xx0543", 2), 343);
  EXPECT_EQ(readHhmm("0000", 0), 0);
}

struct Broken {
  std::string text;
  size_t columns;
  std::string message;
};

// Each rule with its exact text and the offset where it was found.
TEST(DeltaCells, EveryRuleWithItsMessage) {
  // Day two ends at offset 40, so cutting at 37 leaves 32 characters of first day and five cells.
  const std::string day2 = kFirstDay + "deeddedd";
  const std::vector<Broken> cases = {
      {"", 8, "cell.truncatedTime: a time has 0 of four digits at offset 0"},
      {kFirstDay.substr(0, 30), 8, "cell.truncatedTime: a time has 2 of four digits at offset 28"},
      {"05a3", 1, "cell.digits: a time has a byte that is not a digit at offset 0"},
      {"0100" "~01x0", 1, "cell.digits: a time has a byte that is not a digit at offset 5"},
      {"0560", 1, "cell.minute: a time has minute 60 at offset 0"},
      {"4800", 1, "cell.hour: a time is after 47:59 at offset 0"},
      {"0100" "~4800", 1, "cell.hour: a time is after 47:59 at offset 5"},
      {"0100" "~01", 1, "cell.truncatedTime: a time has 2 of four digits at offset 5"},
      {"0100" "~", 1, "cell.truncatedTime: a time has 0 of four digits at offset 5"},
      {kFirstDay + "h", 8, "cell.letter: a cell is \"h\" at offset 32"},
      {kFirstDay + "d d", 8, "cell.letter: a cell is \" \" at offset 33"},
      {kFirstDay + "D", 8, "cell.letter: a cell is \"D\" at offset 32"},
      {"0100" "\xE9", 1, "cell.letter: a cell is \"\xC3\xA9\" at offset 4"},
      {"0000" "a", 1, "cell.delta: a delta leaves 0 to 47:59 at offset 4"},
      {"4759" "g", 1, "cell.delta: a delta leaves 0 to 47:59 at offset 4"},
      {day2.substr(0, 37), 8, "cell.truncatedDay: a day has 5 of 8 cells at offset 37"},
      {kFirstDay + "dd~0500", 8, "cell.truncatedDay: a day has 3 of 8 cells at offset 39"},
  };
  for (const Broken& c : cases) {
    try {
      decodeCells(c.text, c.columns);
      // Records a failure without throwing, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const core::FormatError& e) {
      EXPECT_EQ(e.message(), c.message) << c.text;
    }
  }
  EXPECT_THROW(readHhmm("054", 0), core::FormatError);
  // A zero column count is the caller's mistake, not bad text, hence the different error type.
  EXPECT_THROW(decodeCells("0100", 0), core::ArgumentError);
}

TEST(DeltaCells, RuleNamesAndCodes) {
  EXPECT_EQ(code(CellRule::truncatedDay), "cell.truncatedDay");
  EXPECT_EQ(toString(CellRule::delta), "CellRule.delta");
}

}  // namespace
}  // namespace mirvex
