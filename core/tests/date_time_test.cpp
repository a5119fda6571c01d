/*
 * Checks calendar day numbers, DateTime's construction, text, parsing and comparison, and
 * Duration's text and readings. Several tests walk a table that pairs an input with its expected
 * result and name the failing row in the message. Local times depend on one process-wide device
 * zone, so tests that expect exact local results first hold a DeviceZone guard. UTC values serve
 * as the reference, since no clock change touches them.
 */
#include <gtest/gtest.h>

#include "core/civil.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/time_zone.h"

namespace core {
namespace {

// Switches the process-wide device zone for one scope. The destructor puts the former zone back
// even when a failed ASSERT returns early, so later tests do not inherit the change.
class DeviceZone {
 public:
  // saved_ is filled before the body runs, so it holds the zone from before the switch. If the
  // lookup throws, the device zone has not been touched yet.
  explicit DeviceZone(const char* name) : saved_(&TimeZone::device()) { TimeZone::setDevice(TimeZone::get(name)); }
  ~DeviceZone() { TimeZone::setDevice(*saved_); }

 private:
  const TimeZone* saved_;
};

TEST(Civil, DayNumbersRoundTripAndNormalise) {
  EXPECT_EQ(civil::daysFromCivil(1970, 1, 1), 0);
  // 30 years of 365 days plus 7 leap days give 10957 for 2000-01-01; January's 31 and February's
  // 29 bring it to 11017.
  EXPECT_EQ(civil::daysFromCivil(2000, 3, 1), 11017);
  EXPECT_EQ(civil::daysFromCivil(2026, 1, 0), civil::daysFromCivil(2025, 12, 31));
  EXPECT_EQ(civil::daysFromCivil(2026, 13, 1), civil::daysFromCivil(2027, 1, 1));
  EXPECT_EQ(civil::daysFromCivil(2026, 0, 1), civil::daysFromCivil(2025, 12, 1));
  EXPECT_EQ(civil::daysFromCivil(2024, 2, 30), civil::daysFromCivil(2024, 3, 1));
  // Spans about 2,190 years either side of 1970, so negative day numbers and many leap years are
  // covered without testing each day.
  for (int64_t d = -800000; d < 800000; d += 997) {
    auto ymd = civil::civilFromDays(d);
    ASSERT_EQ(civil::daysFromCivil(ymd.year, ymd.month, ymd.day), d);
  }
  EXPECT_EQ(civil::weekdayFromDays(civil::daysFromCivil(2026, 12, 16)), 3);  // a Wednesday
}

TEST(DateTime, TextForms) {
  struct Case {
    DateTime value;
    const char* text;
    const char* iso;
  };
  // The third row has 7 ms and 9 us, which must be padded to .007009, not run together as 79. The
  // last row shows that the sign does not count toward the year's four digits.
  Case cases[] = {
      {DateTime::utc(2025, 3, 5), "2025-03-05 00:00:00.000Z", "2025-03-05T00:00:00.000Z"},
      {DateTime::utc(2026, 3, 1, 18, 4), "2026-03-01 18:04:00.000Z", "2026-03-01T18:04:00.000Z"},
      {DateTime::utc(2026, 3, 1, 18, 4, 5, 7, 9), "2026-03-01 18:04:05.007009Z", "2026-03-01T18:04:05.007009Z"},
      {DateTime::utc(-1, 1, 1), "-0001-01-01 00:00:00.000Z", "-0001-01-01T00:00:00.000Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.toString(), c.text);
    EXPECT_EQ(c.value.toIso8601String(), c.iso);
  }
  // Local values are written without a zone mark, hence no "Z" even though London is at offset
  // zero on these dates.
  DeviceZone zone("Europe/London");
  EXPECT_EQ(DateTime::local(2025, 3, 5).toString(), "2025-03-05 00:00:00.000");
  EXPECT_EQ(DateTime::local(2026, 3, 1, 18, 4).toIso8601String(), "2026-03-01T18:04:00.000");
}

TEST(DateTime, NormalisesOutOfRangeFields) {
  EXPECT_EQ(DateTime::utc(2026, 3, 0), DateTime::utc(2026, 2, 28));
  EXPECT_EQ(DateTime::utc(2026, 3, 7, 25), DateTime::utc(2026, 3, 8, 1));
  EXPECT_EQ(DateTime::utc(2026, 3, 7, -1), DateTime::utc(2026, 3, 6, 23));
  EXPECT_EQ(DateTime::utc(2026, 3, 7, 0, -30), DateTime::utc(2026, 3, 6, 23, 30));
  EXPECT_EQ(DateTime::utc(2026, 14, 1), DateTime::utc(2027, 2, 1));
  // The last microsecond before the epoch is -1. Splitting it into fields has to round down:
  // truncation toward zero would give a reading in 1970.
  EXPECT_EQ(DateTime::utc(1969, 12, 31, 23, 59, 59, 999, 999).microsecondsSinceEpoch(), -1);
  auto f = DateTime::fromMicrosecondsSinceEpoch(-1, true).fields();
  EXPECT_EQ(f.year, 1969);
  EXPECT_EQ(f.microsecond, 999);
}

TEST(DateTime, RefusesReadingsBeyondItsReach) {
  constexpr int64_t kMax = INT64_MAX, kMin = INT64_MIN;
  struct Case {
    int64_t year, month, day, hour;
    bool ok;
  };
  // The limits are whole midnights: 275760-09-13 00:00 is accepted and one hour later refused. Day
  // 100,000,001 of January 1970 lands on that same last midnight, since day 1 is offset zero. The
  // INT64 extremes must be refused before any arithmetic on them can overflow.
  const Case cases[] = {
      {275760, 9, 13, 0, true},   {275760, 9, 13, 1, false},  {-271821, 4, 20, 0, true},
      {-271821, 4, 19, 23, false}, {292278, 1, 1, 0, false},   {kMax, 1, 1, 0, false},
      {kMin, 1, 1, 0, false},     {2026, kMax, 1, 0, false},  {2026, kMin, 1, 0, false},
      {2026, 1, kMax, 0, false},  {2026, 1, 1, kMin, false},  {1970, 1, 100'000'001, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour);
    if (c.ok) {
      EXPECT_NO_THROW(DateTime::utc(c.year, c.month, c.day, c.hour));
      continue;
    }
    // Caught by hand because EXPECT_THROW would check only the type, and the message is compared
    // too.
    try {
      DateTime::utc(c.year, c.month, c.day, c.hour);
      ADD_FAILURE() << "accepted";
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.message(), "DateTime is outside the valid range");
    }
  }
  EXPECT_EQ(DateTime::utc(275760, 9, 13).microsecondsSinceEpoch(), 100'000'000 * Duration::kMicrosPerDay);
  // Text beyond the reach is not a date; six-digit years within it still are.
  for (const char* text : {"999999-01-01", "-999999-12-31T23:59:59Z", "+300000-01-01"}) {
    EXPECT_FALSE(DateTime::tryParse(text).has_value()) << text;
    // Text beyond the reach reports FormatError, although the same fields given to utc() raise
    // ArgumentError.
    EXPECT_THROW(DateTime::parse(text), FormatError) << text;
  }
  EXPECT_EQ(DateTime::parse("+200000-01-01T00:00:00Z"), DateTime::utc(200000, 1, 1));
}

TEST(DateTime, EqualityKeepsTheUtcFlagOrderDoesNot) {
  auto u = DateTime::utc(2026, 6, 1, 12);
  EXPECT_NE(u, u.toLocal());
  EXPECT_TRUE(u.isAtSameMomentAs(u.toLocal()));
  // Neither value is less than the other, yet they are unequal, so a sorted set would hold them as
  // one entry while == tells them apart.
  EXPECT_FALSE(u < u.toLocal());
  EXPECT_EQ((u + Duration::minutes(90)).hour(), 13);
  EXPECT_EQ((u + Duration::minutes(90)) - u, Duration::minutes(90));
}

// Europe/London: clocks go forward at 01:00 GMT on 2026-03-29 and back at 01:00 GMT on 2026-10-25.
TEST(DateTime, LondonClockChanges) {
  DeviceZone zone("Europe/London");
  struct Case {
    int month, day, hour, minute;
    DateTime utc;
    int offsetHours;
    const char* abbrev;
  };
  // Each row gives a London wall reading, the instant it must resolve to, and the offset and
  // abbreviation in force at that instant.
  Case cases[] = {
      {3, 29, 0, 30, DateTime::utc(2026, 3, 29, 0, 30), 0, "GMT"},
      // Missing hour: 01:30 does not exist; the offset before the change applies.
      {3, 29, 1, 30, DateTime::utc(2026, 3, 29, 1, 30), 1, "BST"},
      {3, 29, 2, 0, DateTime::utc(2026, 3, 29, 1, 0), 1, "BST"},
      {3, 29, 3, 0, DateTime::utc(2026, 3, 29, 2, 0), 1, "BST"},
      {10, 25, 0, 30, DateTime::utc(2026, 10, 24, 23, 30), 1, "BST"},
      // Repeated hour: 01:30 happens twice; the first (BST) occurrence.
      {10, 25, 1, 30, DateTime::utc(2026, 10, 25, 0, 30), 1, "BST"},
      {10, 25, 2, 0, DateTime::utc(2026, 10, 25, 2, 0), 0, "GMT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "-" << c.day << " " << c.hour << ":" << c.minute);
    DateTime local = DateTime::local(2026, c.month, c.day, c.hour, c.minute);
    EXPECT_TRUE(local.isAtSameMomentAs(c.utc)) << local.toUtc().toString();
    EXPECT_EQ(local.timeZoneOffset(), Duration::hours(c.offsetHours));
    EXPECT_EQ(local.timeZoneName(), c.abbrev);
    // And back: the UTC instant read in local time.
    auto back = c.utc.toLocal();
    // Only the offset is compared on the way back, because the missing 01:30 reads back as 02:30
    // BST and the wall fields would differ.
    EXPECT_EQ(back.timeZoneOffset(), Duration::hours(c.offsetHours));
  }
  // The second 01:30 on 2026-10-25 reads as 01:30 GMT.
  auto second = DateTime::utc(2026, 10, 25, 1, 30).toLocal();
  // An instant tells the two 01:30s apart, but the fields and text do not: both print the same.
  EXPECT_EQ(second.hour(), 1);
  EXPECT_EQ(second.minute(), 30);
  EXPECT_EQ(second.toString(), "2026-10-25 01:30:00.000");
  // 24 hours after local midnight before the spring change is 01:00 on the next day.
  EXPECT_EQ(DateTime::local(2026, 3, 29).add(Duration::hours(24)).hour(), 1);
}

TEST(DateTime, Parse) {
  DeviceZone zone("Europe/London");
  struct Case {
    const char* text;
    DateTime expected;
  };
  // Equality includes the UTC flag, so these rows also check that unmarked text gives a local
  // value and that "Z" or an offset gives a UTC one. The offset is subtracted: 18:04 at -0130 is
  // 19:34 UTC. Of the nine fraction digits, 123 become milliseconds, 456 microseconds, and 789 are
  // dropped.
  Case cases[] = {
      {"2026-03-01", DateTime::local(2026, 3, 1)},
      {"20260301", DateTime::local(2026, 3, 1)},
      {"2026-03-01T18:04", DateTime::local(2026, 3, 1, 18, 4)},
      {"2026-03-01 18:04:00.000", DateTime::local(2026, 3, 1, 18, 4)},
      {"2026-07-01T18:04:05.123456789", DateTime::local(2026, 7, 1, 18, 4, 5, 123, 456)},
      {"2026-03-01T18:04:00.000Z", DateTime::utc(2026, 3, 1, 18, 4)},
      {"2026-03-01T18:04:00+01:00", DateTime::utc(2026, 3, 1, 17, 4)},
      {"2026-03-01T18:04:00-0130", DateTime::utc(2026, 3, 1, 19, 34)},
      {"2024-02-29T23:59:59", DateTime::local(2024, 2, 29, 23, 59, 59)},
  };
  for (const auto& c : cases) {
    auto parsed = DateTime::tryParse(c.text);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
  // The first rows break the shape: missing digits, trailing characters, a dot or sign with too
  // little after it. 2026-02-29 fails because 2026 is no leap year, while 2024-02-29 is accepted
  // above.
  for (const char* bad : {"", "2026", "2026-3-1", "2026-03-01X", "2026-03-01T", "26-03-01", "2026-03-01T18:0",
                          "not a date", "2026-03-01T18:04:00.", "2026-03-01T18:04:00+1",
                          // Fields out of range are refused, not rolled over into another day.
                          "2026-13-01", "2026-00-10", "2026-02-29", "2026-02-30", "2026-04-31", "2026-01-00",
                          "2026-03-01T24:00", "2026-03-01T25:61", "2026-03-01T18:60", "2026-03-01T18:04:60",
                          "2026-03-01T18:04:00+24:00", "2026-03-01T18:04:00+01:60", "20261301"}) {
    EXPECT_FALSE(DateTime::tryParse(bad).has_value()) << bad;
  }
  EXPECT_THROW(DateTime::parse("nope"), FormatError);
  // Round trip of the written forms.
  auto t = DateTime::local(2026, 10, 25, 1, 30, 0, 0, 1);
  EXPECT_EQ(DateTime::parse(t.toString()), t);
  EXPECT_EQ(DateTime::parse(t.toUtc().toIso8601String()), t.toUtc());
}

TEST(Duration, TextAndReadings) {
  EXPECT_EQ(Duration::minutes(90).toString(), "1:30:00.000000");
  // The sign is written once in front and the parts come from the magnitude, so -1.5 seconds does
  // not borrow from the minutes.
  EXPECT_EQ((-Duration::milliseconds(1500)).toString(), "-0:00:01.500000");
  // -90 seconds is -1.5 minutes, truncated toward zero to -1; flooring would give -2.
  EXPECT_EQ(Duration::seconds(-90).inMinutes(), -1);
  EXPECT_EQ(Duration::days(2).inHours(), 48);
}

}  // namespace
}  // namespace core
