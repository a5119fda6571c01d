/*
 * Checks how prayers, fast kinds, fast states and write sources turn into stored numbers and texts
 * and back, and the habit key that ties a prayer to a day. Number and key-string readers fall back
 * to a default value, while prayerNameFromString throws. The key parser does both: a bad date
 * throws, a bad prayer name becomes fajr.
 */
#include "tessarin/models/prayer_tracking.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/time_zone.h"

namespace tessarin {
namespace {

TEST(PrayerNameTest, NamesNumbersAndKeyStrings) {
  EXPECT_EQ(toString(PrayerName::maghrib), "PrayerName.maghrib");
  EXPECT_EQ(name(PrayerName::dhuhr), "dhuhr");
  EXPECT_EQ(toKeyString(PrayerName::isha), "Isha");
  EXPECT_EQ(toInt(PrayerName::asr), 2);
  EXPECT_EQ(prayerNameFromInt(4), PrayerName::isha);
  EXPECT_EQ(prayerNameFromInt(7), PrayerName::fajr);
  EXPECT_EQ(prayerNameFromInt(-1), PrayerName::fajr);
  // The key string match is exact; anything else is fajr.
  EXPECT_EQ(prayerNameFromKeyString("Maghrib"), PrayerName::maghrib);
  EXPECT_EQ(prayerNameFromKeyString("isha"), PrayerName::fajr);
  // The lenient reading lower-cases; an unknown name is an argument error naming it as given.
  EXPECT_EQ(prayerNameFromString("MAGHRIB"), PrayerName::maghrib);
  // The try block is spelled out because EXPECT_THROW checks the type but not the message. FAIL()
  // returns from the test if the call comes back without throwing.
  try {
    prayerNameFromString("Sunrise");
    FAIL();
  } catch (const core::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid prayer name: Sunrise");
  }
}

TEST(PrayerNameTest, StoredKindsAndStatusesFallBack) {
  // Kinds are stored from 1, so 2 is position 1, shawwal, and 0 is already out of range. Statuses
  // are stored from 0, so 1 is position 1, completed.
  EXPECT_EQ(sunnahFastKindFromStored(2), SunnahFastKind::shawwal);
  EXPECT_EQ(sunnahFastKindFromStored(0), SunnahFastKind::whiteDays);
  EXPECT_EQ(sunnahFastKindFromStored(4), SunnahFastKind::whiteDays);
  EXPECT_EQ(toStored(SunnahFastKind::other), 3);
  EXPECT_EQ(sunnahFastStatusFromStored(1), SunnahFastStatus::completed);
  EXPECT_EQ(sunnahFastStatusFromStored(9), SunnahFastStatus::selected);
  EXPECT_EQ(toString(SunnahFastKind::whiteDays), "SunnahFastKind.whiteDays");
  EXPECT_EQ(toString(PrayerSource::liveActivity), "PrayerSource.liveActivity");
  // The four sources have distinct stored numbers, ui first.
  EXPECT_EQ(toInt(PrayerSource::ui), 0);
  EXPECT_EQ(toInt(PrayerSource::notificationForeground), 1);
  EXPECT_EQ(toInt(PrayerSource::notificationBackground), 2);
  EXPECT_EQ(toInt(PrayerSource::liveActivity), 3);
  EXPECT_EQ(statusNumber(PrayerHabitStatus::prayedLate), 2);
  // Both ends of the range and the number just outside each: 0 and 3 pass, -1 and 4 do not.
  EXPECT_TRUE(isValidPrayerStatus(0));
  EXPECT_TRUE(isValidPrayerStatus(3));
  EXPECT_FALSE(isValidPrayerStatus(4));
  EXPECT_FALSE(isValidPrayerStatus(-1));
}

TEST(PrayerIdentifierTest, HabitKeysRoundTripAndFailAsTheyShould) {
  auto id = PrayerIdentifier{core::DateTime::local(2024, 3, 7), PrayerName::maghrib};
  EXPECT_EQ(id.toSharedPrefsKey(), "habit,2024,3,7,Maghrib");
  EXPECT_EQ(PrayerIdentifier::fromSharedPrefsKey("habit,2024,3,7,Maghrib"), id);
  // Equal identifiers must hash alike, or a lookup in an unordered container would miss an entry
  // that is there.
  EXPECT_EQ(std::hash<PrayerIdentifier>()(id), std::hash<PrayerIdentifier>()(PrayerIdentifier::fromSharedPrefsKey(
                                                    "habit,2024,3,7,Maghrib")));
  // Lower-case key strings are not key strings: fajr.
  EXPECT_EQ(PrayerIdentifier::fromSharedPrefsKey("habit,2024,3,7,isha").prayerName, PrayerName::fajr);
  // The same instant in UTC is another date-time value.
  EXPECT_NE(id, (PrayerIdentifier{id.date.toUtc(), PrayerName::maghrib}));

  struct Case {
    const char* key;
    const char* message;
  };
  // Six parts or a wrong first word break the format; "March" and the empty day are parts that are
  // not integers. 99999999999 is an integer and fits 64 bits, so it gets past that check and fails
  // later, which gives the third message.
  for (const auto& c : std::initializer_list<Case>{
           {"habit,2024,3,7,Fajr,x", "Invalid SharedPrefs key format: habit,2024,3,7,Fajr,x"},
           {"prayer,2024,3,7,Fajr", "Invalid SharedPrefs key format: prayer,2024,3,7,Fajr"},
           {"habit,2024,March,7,Fajr", "Invalid date components in key: habit,2024,March,7,Fajr"},
           {"habit,2024,3,,Fajr", "Invalid date components in key: habit,2024,3,,Fajr"},
           {"habit,99999999999,3,7,Fajr", "Failed to parse SharedPrefs key: habit,99999999999,3,7,Fajr"},
       }) {
    try {
      PrayerIdentifier::fromSharedPrefsKey(c.key);
      // ADD_FAILURE records the miss and goes on, so the remaining keys are still tried; FAIL
      // would end the test at the first one.
      ADD_FAILURE() << c.key;
    } catch (const core::FormatError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // The last kind carries its cause.
  try {
    // The same error can be caught under two types: as core::FormatError in the loop above, and
    // here as std::nested_exception, whose nested_ptr holds the underlying failure.
    PrayerIdentifier::fromSharedPrefsKey("habit,99999999999,3,7,Fajr");
  } catch (const std::nested_exception& e) {
    EXPECT_NE(e.nested_ptr(), nullptr);
  }
}

TEST(PrayerIdentifierTest, IntegersAreStrict) {
  int64_t n = 0;
  EXPECT_TRUE(parseInt64("2024", n));
  EXPECT_EQ(n, 2024);
  EXPECT_TRUE(parseInt64("-3", n));
  EXPECT_EQ(n, -3);
  EXPECT_TRUE(parseInt64("+3", n));
  // Nothing is trimmed and no prefix is accepted as a partial match: "3.0" does not read as 3. The
  // last text is all digits but exceeds the int64_t maximum of about 9.2e18.
  for (const char* bad : {"", " 3", "3 ", "3.0", "0x10", "+-3", "-", "99999999999999999999"}) {
    EXPECT_FALSE(parseInt64(bad, n)) << bad;
  }
}

}  // namespace
}  // namespace tessarin
