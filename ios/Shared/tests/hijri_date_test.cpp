/*
 * Checks how a Gregorian moment becomes a Hijri date record, how that record turns into display
 * text, and how it is stored as JSON. makeHijriDateInfo fills in both the day and the day after
 * it, so hijriDateText can switch at Maghrib without another calendar lookup. Both depend on
 * shared state, the device zone and the stored locale, which each test sets before calling them.
 */
#include "ios/Shared/hijri_date.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "core/time_zone.h"
#include "ios/Shared/tests/test_support.h"
#include "platform/user_defaults.h"

namespace ios {
namespace {

using HijriTest = test::SharedTest;

TEST_F(HijriTest, TheUmmAlQuraDateOfTheDeviceDayWithTheOffset) {
  // The zone has to be set before the day is built, because both the construction and the Hijri
  // lookup use the device zone.
  setDeviceZone("Asia/Riyadh");
  // 18 March 2026 is 29 Ramadan 1447; the 19th is 30 Ramadan, the 20th 1 Shawwal.
  const auto day = core::ZonedDateTime::of(core::TimeZone::device(), 2026, 3, 18, 20, 0).toLocal();
  const auto info = makeHijriDateInfo(day, 0, true);
  EXPECT_EQ(info, (HijriDateInfo{29, HijriMonth::ramadan, 1447, true, 30}));
  // The offset applies before the next day is worked out: 29 plus 1 gives 30, and since this
  // Ramadan has 30 days the next day is 1, not 31.
  EXPECT_EQ(makeHijriDateInfo(day, 1, false), (HijriDateInfo{30, HijriMonth::ramadan, 1447, false, 1}));
  // A negative offset goes back: 17 February, the last day of Sha'aban.
  EXPECT_EQ(makeHijriDateInfo(day, -29, false).month, HijriMonth::shaban);
  EXPECT_EQ(makeHijriDateInfo(day, -29, false).incrementedDay, 1);
  // 23:30 UTC on the 18th is already the 19th in Riyadh.
  EXPECT_EQ(makeHijriDateInfo(core::DateTime::utc(2026, 3, 18, 23, 30), 0, false).day, 30);
  // Beyond the table: the fixed fallback.
  EXPECT_EQ(makeHijriDateInfo(core::DateTime::utc(2300, 1, 1), 0, true), HijriDateInfo{});
}

TEST_F(HijriTest, TheTextShowsTheNextDayAfterMaghrib) {
  standardStore().set("AppleLocale", platform::DefaultsValue("en_US"));
  // With the flag set, the incremented day is shown, and a value of 1 also moves the month on,
  // wrapping from the twelfth to the first.
  EXPECT_EQ(hijriDateText({29, HijriMonth::shaban, 1447, true, 1}).resolve("en"), "1 Ramadan");
  EXPECT_EQ(hijriDateText({29, HijriMonth::dhulHijjah, 1447, true, 1}).resolve("en"), "1 Muharram");
  EXPECT_EQ(hijriDateText({29, HijriMonth::ramadan, 1447, true, 30}).resolve("en"), "30 Ramadan");
  // With the flag off, the incremented day of 1 is ignored and the month stays.
  EXPECT_EQ(hijriDateText({5, HijriMonth::rabi1, 1447, false, 1}).resolve("en"), "5 Rabi' Al-Awwal");
  EXPECT_EQ(hijriDateText({5, HijriMonth::rabi1, 1447, false, 1}).resolve("tr"), "5 Rebiülevvel");
  // The device locale's digits; the name from the table of the language drawn in.
  standardStore().set("AppleLocale", platform::DefaultsValue("ar_EG"));
  EXPECT_EQ(hijriDateText({15, HijriMonth::ramadan, 1447, false, 16}).resolve("ar"), "١٥ رمضان");
  EXPECT_EQ(hijriDateText({1500, HijriMonth::ramadan, 1447, false, 16}).resolve("en"), "١٥٠٠ Ramadan");
}

TEST(HijriDateInfo, CodedFormRoundTripsAndRefusesOtherMonths) {
  const HijriDateInfo info{12, HijriMonth::rabi1, 1447, true, 13};
  EXPECT_EQ(
      info.toJson().dump(),
      R"({"day":12,"month":"Rabi' Al-Awwal","year":1447,"shouldIncrementDay":true,"incrementedDay":13})");
  EXPECT_EQ(HijriDateInfo::fromJson(info.toJson()), info);
  auto j = info.toJson();
  // Only the missing apostrophe differs, so month names must match exactly.
  j["month"] = "Rabi Al-Awwal";
  EXPECT_ANY_THROW(HijriDateInfo::fromJson(j));
  j = info.toJson();
  j.erase("incrementedDay");
  EXPECT_ANY_THROW(HijriDateInfo::fromJson(j));
  j = info.toJson();
  j["shouldIncrementDay"] = 1;
  EXPECT_ANY_THROW(HijriDateInfo::fromJson(j));
  EXPECT_EQ(number(HijriMonth::dhulHijjah), 12);
  EXPECT_EQ(allHijriMonths().size(), 12u);
  EXPECT_EQ(hijriMonthFromRawValue("Sha'aban"), HijriMonth::shaban);
}

}  // namespace
}  // namespace ios
