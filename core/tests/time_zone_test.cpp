#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/time_zone.h"

namespace core {
namespace {

TEST(TimeZone, LooksUpByName) {
  EXPECT_EQ(TimeZone::find("Nowhere/City"), nullptr);
  EXPECT_THROW(TimeZone::get("Nowhere/City"), ArgumentError);
  const TimeZone& riyadh = TimeZone::get("Asia/Riyadh");
  EXPECT_EQ(riyadh.name(), "Asia/Riyadh");
  EXPECT_EQ(&riyadh, TimeZone::find("Asia/Riyadh"));
  EXPECT_EQ(riyadh.offsetSecondsAt(0), 3 * 3600);
  EXPECT_TRUE(TimeZone::utc().isUtc());
}

TEST(TimeZone, OffsetsAndAbbreviations) {
  const TimeZone& london = TimeZone::get("Europe/London");
  auto winter = london.offsetAt(DateTime::utc(2026, 1, 15).microsecondsSinceEpoch());
  auto summer = london.offsetAt(DateTime::utc(2026, 7, 15).microsecondsSinceEpoch());
  EXPECT_EQ(winter.seconds, 0);
  EXPECT_EQ(winter.abbreviation, "GMT");
  EXPECT_FALSE(winter.isDst);
  EXPECT_EQ(summer.seconds, 3600);
  EXPECT_EQ(summer.abbreviation, "BST");
  EXPECT_TRUE(summer.isDst);
}

TEST(ZonedDateTime, FieldsAndText) {
  const TimeZone& london = TimeZone::get("Europe/London");
  auto z = ZonedDateTime::of(london, 2026, 3, 29, 2, 30);  // in the gap: taken as 01:30 GMT
  EXPECT_TRUE(z.toUtc().isAtSameMomentAs(DateTime::utc(2026, 3, 29, 1, 30)));
  EXPECT_EQ(z.fields().hour, 2);
  EXPECT_EQ(z.toString(), "2026-03-29 02:30:00.000+0100");
  EXPECT_EQ(z.toIso8601String(), "2026-03-29T02:30:00.000+01:00");
  auto k = ZonedDateTime::of(TimeZone::get("Asia/Kolkata"), 2026, 1, 1, 12);
  EXPECT_EQ(k.toIso8601String(), "2026-01-01T12:00:00.000+05:30");
  EXPECT_EQ(ZonedDateTime(DateTime::utc(2026, 1, 1), TimeZone::utc()).toString(), "2026-01-01 00:00:00.000Z");
}

TEST(TimeZone, ConcurrentLookupsShareOneZone) {
  std::vector<std::thread> threads;
  std::vector<const TimeZone*> seen(8);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] { seen[i] = TimeZone::find("America/Sao_Paulo"); });
  }
  for (auto& t : threads) t.join();
  for (auto* z : seen) EXPECT_EQ(z, seen[0]);
}

}  // namespace
}  // namespace core
