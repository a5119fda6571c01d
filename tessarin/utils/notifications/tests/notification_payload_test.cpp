/*
 * Checks the payload text in both directions: parsing against a table of good and bad inputs,
 * creation for local and zoned times, and a round trip through the two. The first two tests pin
 * the device zone to Riyadh, three hours ahead of UTC, because a text without a zone is read as
 * local time. The last covers the name helpers, where the time plays no part.
 */
#include "tessarin/utils/notifications/notification_payload.h"

#include <gtest/gtest.h>

#include "core/time_zone.h"

namespace tessarin {
namespace {

using core::DateTime;

// Sets the process's device zone for one scope. The old zone is saved in the initialiser, before
// the body replaces it, and the destructor restores it even when a failed ASSERT leaves the test
// early.
class DeviceZone {
 public:
  explicit DeviceZone(const char* name) : saved_(&core::TimeZone::device()) { core::TimeZone::setDevice(core::TimeZone::get(name)); }
  ~DeviceZone() { core::TimeZone::setDevice(*saved_); }

 private:
  const core::TimeZone* saved_;
};

TEST(NotificationPayloadTest, ParseCases) {
  DeviceZone zone("Asia/Riyadh");
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> name;
    std::optional<DateTime> time;
  };
  // A row without a name expects no result, and its time is not looked at. The +0300 row loses
  // three hours, from 18:00 to 15:00 UTC. The row that starts with a blank fails because its first
  // part, the name, is empty.
  const Case cases[] = {
      {"maghrib 2026-03-01T18:04:00.000", "maghrib", DateTime::local(2026, 3, 1, 18, 4)},
      {"MAGHRIB 2026-03-01T18:04:00.000", "MAGHRIB", DateTime::local(2026, 3, 1, 18, 4)},
      {"whiteDays 2026-03-01T18:00:00.000+0300", "whiteDays", DateTime::utc(2026, 3, 1, 15)},
      {"isha 2026-03-01T20:00:00.000Z", "isha", DateTime::utc(2026, 3, 1, 20)},
      {"asr 2026-03-01T15:30:00.000 trailing words", "asr", DateTime::local(2026, 3, 1, 15, 30)},
      {std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"isha", std::nullopt, std::nullopt},
      {"isha2026-03-01T20:00:00.000", std::nullopt, std::nullopt},
      {" 2026-03-01T20:00:00.000", std::nullopt, std::nullopt},
      {"isha tonight", std::nullopt, std::nullopt},
      {"isha  2026-03-01T20:00:00.000", std::nullopt, std::nullopt},  // the second part is empty
      {"Maghrib", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto p = NotificationPayload::parse(c.text);
    // Stops the test on a mismatch, so the lines below do not dereference an empty optional.
    ASSERT_EQ(p.has_value(), c.name.has_value()) << c.text.value_or("(none)");
    if (!p) continue;
    EXPECT_EQ(p->prayerName, *c.name);
    EXPECT_EQ(p->time, *c.time) << c.text.value_or("");
  }
}

TEST(NotificationPayloadTest, CreateBothFormsAndRoundTrip) {
  DeviceZone zone("Asia/Riyadh");
  DateTime t = DateTime::local(2026, 3, 1, 18, 4);
  EXPECT_EQ(NotificationPayload::create("maghrib", t), "maghrib 2026-03-01T18:04:00.000");
  core::ZonedDateTime riyadh(DateTime::local(2026, 3, 1, 18), core::TimeZone::device());
  EXPECT_EQ(NotificationPayload::create("whiteDays", riyadh), "whiteDays 2026-03-01T18:00:00.000+0300");
  EXPECT_EQ(NotificationPayload::create("whiteDays", core::ZonedDateTime(DateTime::utc(2026, 3, 1, 18), core::TimeZone::utc())),
            "whiteDays 2026-03-01T18:00:00.000Z");
  // The date-time fixes the instant and the zone only changes its reading: 22:30 UTC less 3 hours
  // 30 minutes is 19:00. This covers a negative offset whose minutes are not zero.
  core::ZonedDateTime west(DateTime::utc(2026, 3, 1, 22, 30), core::TimeZone::get("America/St_Johns"));
  EXPECT_EQ(NotificationPayload::create("whiteDays", west), "whiteDays 2026-03-01T19:00:00.000-0330");
  auto back = NotificationPayload::parse(NotificationPayload::create("middleOfTheNight", t));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->prayerName, "middleOfTheNight");
  EXPECT_EQ(back->time, t);
  EXPECT_EQ(back->toString(), "middleOfTheNight 2026-03-01T18:04:00.000");
  auto zoned = NotificationPayload::parse(NotificationPayload::create("whiteDays", riyadh));
  // Compares instants, since parsing gives a UTC date-time and the original carries its zone:
  // 18:00+0300 and 15:00Z are the same count.
  EXPECT_EQ(zoned->time.microsecondsSinceEpoch(), riyadh.microsecondsSinceEpoch());
}

// "maghribx" shows that the whole name has to match and not just its start. The empty name has no
// first character to raise and must come back empty.
TEST(NotificationPayloadTest, NameHelpers) {
  DateTime t = DateTime::local(2026, 3, 1);
  EXPECT_TRUE((NotificationPayload{"maghrib", t}).isMaghrib());
  EXPECT_TRUE((NotificationPayload{"MaGhRiB", t}).isMaghrib());
  EXPECT_FALSE((NotificationPayload{"maghribx", t}).isMaghrib());
  EXPECT_EQ((NotificationPayload{"middleOfTheNight", t}).capitalizedPrayerName(), "Middleofthenight");
  EXPECT_EQ((NotificationPayload{"aSR", t}).capitalizedPrayerName(), "Asr");
  EXPECT_EQ((NotificationPayload{"", t}).capitalizedPrayerName(), "");
}

}  // namespace
}  // namespace tessarin
