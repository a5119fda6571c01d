/*
 * Pins down the JSON text of fasting days and voluntary fasts, and how that text is read back.
 * Writing is checked against whole dumps, so key order, quoting and date digits all count. Reading
 * goes through fromMap, which forgives some odd fields and answers others with core::FormatError.
 * The two records treat a missing id differently: FastingDay writes it as null, SunnahFastingDay
 * leaves the key out.
 */
#include "tessarin/models/fasting_day.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"

namespace tessarin {
namespace {

// Two forms of "nothing" are part of the format: a missing id or Hijri number is a JSON null,
// while a missing dateTimeMadeUp is the string "null". Flags and Hijri numbers are written as
// strings.
TEST(FastingDayTest, WritesTheLegacyObjectByteForByte) {
  FastingDay f;
  f.date = core::DateTime::local(2025, 3, 5);
  f.reason = "Travel";
  EXPECT_EQ(f.toJson().dump(),
            R"({"id":null,"date":"2025-03-05 00:00:00.000","reason":"Travel","isMadeUp":"false",)"
            R"("dateTimeMadeUp":"null","hijriDay":null,"hijriMonth":null,"hijriYear":null})");
  f.id = "abc";
  f.isMadeUp = true;
  // Milliseconds 123 and microseconds 456 are written together as .123456; a time with no
  // microseconds, such as the date above, keeps three digits, .000.
  f.dateTimeMadeUp = core::DateTime::local(2025, 3, 14, 18, 42, 7, 123, 456);
  f.hijriDay = 5;
  f.hijriMonth = 9;
  f.hijriYear = 1446;
  EXPECT_EQ(f.toJson().dump(),
            R"({"id":"abc","date":"2025-03-05 00:00:00.000","reason":"Travel","isMadeUp":"true",)"
            R"("dateTimeMadeUp":"2025-03-14 18:42:07.123456","hijriDay":"5","hijriMonth":"9","hijriYear":"1446"})");
  // Reading has to undo the string forms, "true" to a bool and "1446" to an integer, for the
  // records to be equal.
  EXPECT_EQ(FastingDay::fromMap(f.toJson()), f);

  // An open fast marked in the evening keeps its microseconds.
  FastingDay open;
  open.date = core::DateTime::local(2025, 3, 14, 18, 42, 7, 123, 456);
  open.reason = "Health";
  open.hijriDay = 14;
  open.hijriMonth = 9;
  open.hijriYear = 1446;
  EXPECT_EQ(open.toJson().dump(),
            R"({"id":null,"date":"2025-03-14 18:42:07.123456","reason":"Health","isMadeUp":"false",)"
            R"("dateTimeMadeUp":"null","hijriDay":"14","hijriMonth":"9","hijriYear":"1446"})");
}

TEST(FastingDayTest, ReadsLenientlyWhereTheFormatAllows) {
  auto read = [](const char* text) { return FastingDay::fromMap(core::Json::parse(text)); };
  auto f = read(R"({"date":"2025-03-05","reason":"Health","isMadeUp":true,"hijriDay":15,"hijriMonth":"x"})");
  EXPECT_FALSE(f.id.has_value());
  EXPECT_EQ(f.date, core::DateTime::local(2025, 3, 5));
  EXPECT_TRUE(f.isMadeUp);  // a JSON true counts as "true"
  EXPECT_FALSE(f.dateTimeMadeUp.has_value());
  EXPECT_EQ(f.hijriDay, 15);
  EXPECT_FALSE(f.hijriMonth.has_value());  // not an integer: empty, the record still loads
  // The text match is case-sensitive and numbers do not count: "TRUE" and 1 read as false without
  // an error.
  EXPECT_FALSE(read(R"({"date":"2025-03-05","reason":"x","isMadeUp":"TRUE"})").isMadeUp);
  EXPECT_FALSE(read(R"({"date":"2025-03-05","reason":"x","isMadeUp":1})").isMadeUp);
  EXPECT_FALSE(read(R"({"date":"2025-03-05","reason":"x","dateTimeMadeUp":null})").dateTimeMadeUp.has_value());
  EXPECT_TRUE(read(R"({"date":"2025-03-05T10:00:00Z","reason":"x"})").date.isUtc());

  // In order: not an object, date missing, a number, or unreadable, reason missing, id not a
  // string, and dateTimeMadeUp a number or unreadable. Unlike a bad hijriMonth, each of these
  // rejects the whole record.
  for (const char* bad : {R"([])", R"({"reason":"x"})", R"({"date":5,"reason":"x"})", R"({"date":"soon","reason":"x"})",
                          R"({"date":"2025-03-05"})", R"({"date":"2025-03-05","reason":"x","id":5})",
                          R"({"date":"2025-03-05","reason":"x","dateTimeMadeUp":7})",
                          R"({"date":"2025-03-05","reason":"x","dateTimeMadeUp":"later"})"}) {
    EXPECT_THROW(read(bad), core::FormatError) << bad;
  }
}

TEST(SunnahFastingDayTest, KeysInOrderAndStrictTexts) {
  // The braces fill id, month, day, year and sunnahFast, so "10" is the month although the JSON
  // puts the day first.
  SunnahFastingDay d{std::nullopt, "10", "2", "1446", "Shawwal"};
  EXPECT_EQ(d.toJson().dump(), R"({"day":"2","month":"10","year":"1446","sunnahFast":"Shawwal"})");
  EXPECT_TRUE(d.isShawwal());
  d.id = "x";
  EXPECT_EQ(d.toJson().dump(), R"({"id":"x","day":"2","month":"10","year":"1446","sunnahFast":"Shawwal"})");
  EXPECT_EQ(SunnahFastingDay::fromMap(d.toJson()), d);
  EXPECT_EQ(SunnahFastingDay::fromMap(core::Json::parse(R"({"id":null,"day":"1","month":"2","year":"3","sunnahFast":"White"})"))
                .id,
            std::nullopt);
  // No number is converted here: an unquoted day is refused, whereas FastingDay above accepts
  // hijriDay as 15.
  EXPECT_THROW(SunnahFastingDay::fromMap(core::Json::parse(R"({"day":1,"month":"2","year":"3","sunnahFast":"White"})")),
               core::FormatError);
  EXPECT_THROW(SunnahFastingDay::fromMap(core::Json::parse(R"({"day":"1","month":"2","year":"3"})")), core::FormatError);
}

}  // namespace
}  // namespace tessarin
