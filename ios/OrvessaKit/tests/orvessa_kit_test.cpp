/*
 * Checks the shared keys, the bypass store, the text logs, the recording of completions and the
 * tracker's day and habit keys. The store, log and completion tests run on a fixture that opens
 * the shared and standard defaults, and they read results back from those stores, the shield and
 * the schedule list. Days and clock times are mostly built in one fixed zone, and the current time
 * is passed in where a rule depends on it, so the wall clock does not affect those cases.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_completion_sync.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "ios/Shared/tests/test_support.h"
#include "platform/device.h"
#include "platform/screen_time.h"
#include "platform/user_defaults.h"

namespace orvessa {
namespace {

using platform::DefaultsValue;
const core::TimeZone& riyadh() { return core::TimeZone::get("Asia/Riyadh"); }  // UTC+3, no clock changes

// A wall-clock time in Riyadh as an instant. Without an hour it is the start of the day there:
// at(2026, 3, 7) is 21:00 UTC on 6 March.
core::DateTime at(int y, int m, int d, int h = 0, int mi = 0) {
  return core::ZonedDateTime::of(riyadh(), y, m, d, h, mi).toLocal();
}

// Gives each test both defaults stores, opened after the base class has set up.
class OrvessaTest : public ios::test::SharedTest {
 protected:
  void SetUp() override {
    SharedTest::SetUp();
    shared = OrvessaKeys::sharedDefaults();
    standard = platform::UserDefaults::standard();
    // A fatal failure in SetUp keeps the test body from running, so the tests use both handles
    // without checking them.
    ASSERT_TRUE(shared && standard);
  }
  // The monitor's state while a window blocks.
  void blocking(const char* prayer) {
    // Only the shared store gets the flag and the prayer; a case that needs the standard store's
    // flag sets it itself. The shield receives both an application and a web domain.
    shared->set(std::string(OrvessaKeys::isBlocking), DefaultsValue(true));
    shared->set(std::string(OrvessaKeys::currentPrayerKey), DefaultsValue(prayer));
    platform::ManagedSettingsStore().setApplications(std::set<std::string>{R"({"app":"a"})"});
    platform::ManagedSettingsStore().setWebDomains(std::set<std::string>{R"({"web":"w"})"});
  }
  // Passes both stores and the Riyadh zone. The result tells whether the completion lifted the
  // block, not whether its key was written.
  bool record(const char* prayer, int64_t status, const core::DateTime& day, const core::DateTime& now) {
    return OrvessaCompletionSync::recordCompletion(prayer, status, day, shared.get(), standard.get(), now,
                                                   riyadh());
  }
  std::shared_ptr<platform::UserDefaults> shared, standard;
};

TEST(OrvessaKeys, CompletionKeysAndActivityNames) {
  EXPECT_EQ(OrvessaKeys::completionKey("Fajr", core::DateTime::utc(2025, 3, 7, 4), core::TimeZone::utc()),
            "prayer_status_Fajr_2025_3_7");
  // 31 December 23:30 at UTC+3 is the same day in UTC; 1 January 01:30 is still 31 December there.
  EXPECT_EQ(OrvessaKeys::completionKey("Isha", at(2025, 12, 31, 23, 30), riyadh()),
            "prayer_status_Isha_2025_12_31");
  EXPECT_EQ(OrvessaKeys::completionKey("Isha", at(2025, 12, 31, 23, 30), core::TimeZone::utc()),
            "prayer_status_Isha_2025_12_31");
  EXPECT_EQ(OrvessaKeys::completionKey("Isha", at(2026, 1, 1, 1, 30), riyadh()),
            "prayer_status_Isha_2026_1_1");
  EXPECT_EQ(OrvessaKeys::completionKey("Isha", at(2026, 1, 1, 1, 30), core::TimeZone::utc()),
            "prayer_status_Isha_2025_12_31");

  // The bare prefix yields an empty id, which differs from the missing result for a foreign name.
  EXPECT_EQ(OrvessaKeys::bypassId("com.zandrel.bypass.end."), "");
  EXPECT_FALSE(OrvessaKeys::bypassId("com.zandrel.prayer.fajr"));
  EXPECT_FALSE(OrvessaKeys::bypassId("COM.ZANDREL.BYPASS.END.X"));
  // Building a name and reading it back must return the same id, even when the id is empty or
  // itself contains dots and "end.".
  for (const char* id : {"3F2504E0-4F89-11D3-9A0C-0305E82C3301", "", "with.dots.end."}) {
    EXPECT_EQ(OrvessaKeys::bypassId(OrvessaKeys::bypassEndActivityName(id)), id);
  }
  EXPECT_EQ(bypassKindFromRawValue("webDomain"), BypassKind::webDomain);
  EXPECT_FALSE(bypassKindFromRawValue("WebDomain"));
}

TEST(BypassedShieldProfile, ExpiresAtItsTimestamp) {
  const BypassedShieldProfile p{"A", BypassKind::application, {1, 2}, 1772884800.0};
  // The boundary belongs to the expired side: the exact second is expired, one millisecond earlier
  // is not.
  EXPECT_TRUE(p.isExpired(core::DateTime::fromMicrosecondsSinceEpoch(1772884800'000000)));
  EXPECT_FALSE(p.isExpired(core::DateTime::fromMicrosecondsSinceEpoch(1772884799'999000)));
}

TEST_F(OrvessaTest, TheBypassStoreIsAllOrNothing) {
  // The values are picked to strain the encoding: a time with a fraction, and token bytes that
  // include 0 and 255, which could not be stored as plain text.
  OrvessaBypassStore::Map map{
      {"A", {"A", BypassKind::application, {'{', '}'}, 1772884800.5}},
      {"B", {"B", BypassKind::webDomain, {0, 255, 7}, 1772885700}},
  };
  ASSERT_TRUE(OrvessaBypassStore::save(map, shared.get()));
  // Reading through a second handle shows that the map reached the store, and the comparison
  // covers every field of both profiles.
  EXPECT_EQ(OrvessaBypassStore::load(OrvessaKeys::sharedDefaults().get()), map);
  const auto data = *shared->getData(std::string(OrvessaKeys::bypassedAppsKey));
  const auto json = core::Json::parse(std::string(data.begin(), data.end()));
  // The bytes 0, 255, 7 form the six-bit groups 0, 15, 60, 7, which base64 writes as A, P, 8, H.
  EXPECT_EQ(json["B"]["tokenData"], "AP8H");
  EXPECT_EQ(json["B"]["kind"], "webDomain");
  EXPECT_EQ(std::string(data.begin(), data.end()).find(' '), std::string::npos);  // compact

  // One bad profile empties the whole map.
  auto stored = [&](const std::string& text) {
    // Plants raw text under the key without going through save, so that load meets input encode
    // would not produce.
    shared->set(std::string(OrvessaKeys::bypassedAppsKey),
                DefaultsValue(DefaultsValue::Data(text.begin(), text.end())));
    return OrvessaBypassStore::load(shared.get());
  };
  // One valid member without the outer braces, so each case can wrap it alone or join a second one
  // to it. "e30=" is base64 for "{}".
  const std::string good =
      R"("A":{"id":"A","kind":"application","tokenData":"e30=","expirationTimestamp":1})";
  // The valid member loads on its own, so the empty results below come from what is added to it.
  EXPECT_EQ(stored("{" + good + "}").size(), 1u);
  // The kind is matched exactly, so a capital letter makes it unknown.
  EXPECT_TRUE(
      stored("{" + good + R"(,"B":{"id":"B","kind":"Category","tokenData":"e30=","expirationTimestamp":1}})")
          .empty());
  // Here tokenData is absent.
  EXPECT_TRUE(stored("{" + good + R"(,"B":{"id":"B","kind":"category","expirationTimestamp":1}})").empty());
  // Here the base64 lacks its padding character.
  EXPECT_TRUE(
      stored("{" + good + R"(,"B":{"id":"B","kind":"category","tokenData":"e30","expirationTimestamp":1}})")
          .empty());
  EXPECT_TRUE(stored("not json").empty());
  shared->set(std::string(OrvessaKeys::bypassedAppsKey), DefaultsValue("{}"));  // text, not data
  EXPECT_TRUE(OrvessaBypassStore::load(shared.get()).empty());

  // Saving an empty map writes "{}" under the key; it does not remove the key.
  ASSERT_TRUE(OrvessaBypassStore::save({}, shared.get()));
  const auto empty = *shared->getData(std::string(OrvessaKeys::bypassedAppsKey));
  EXPECT_EQ(std::string(empty.begin(), empty.end()), "{}");
  EXPECT_TRUE(OrvessaBypassStore::load(shared.get()).empty());

  // A time that cannot be written leaves the stored value as it was.
  map["A"].expirationTimestamp = std::numeric_limits<double>::infinity();
  // Profile B is still valid, but A's infinite time refuses the whole save, and the "{}" from the
  // save above must survive.
  EXPECT_FALSE(OrvessaBypassStore::save(map, shared.get()));
  const auto after = *shared->getData(std::string(OrvessaKeys::bypassedAppsKey));
  EXPECT_EQ(std::string(after.begin(), after.end()), "{}");
  EXPECT_FALSE(OrvessaBypassStore::save({}, nullptr));
  EXPECT_TRUE(OrvessaBypassStore::load(nullptr).empty());
}

TEST_F(OrvessaTest, TextLogsKeepTheirLastFiveThousandCharacters) {
  const auto now = core::DateTime::utc(2026, 3, 7, 12, 0, 5);
  const std::string key(OrvessaKeys::deviceActivityMonitorLog);
  ASSERT_TRUE(OrvessaTextLog::append(key, "intervalDidStart com.zandrel.prayer.fajr", shared.get(), now));
  ASSERT_TRUE(OrvessaTextLog::append(key, "blocked", shared.get(), now));
  // Each entry brings its own leading newline, so the second follows the first directly and
  // nothing trails the last.
  EXPECT_EQ(shared->getString(key),
            "\n[2026-03-07T12:00:05Z] intervalDidStart com.zandrel.prayer.fajr"
            "\n[2026-03-07T12:00:05Z] blocked");
  // Up to 10,000 characters a log stays whole; past them the last 5,000 remain.
  shared->set(key, DefaultsValue(std::string(9960, 'x')));
  OrvessaTextLog::append(key, "short", shared.get(), now);
  // The stamp with its newline and trailing space is 24 characters and "short" is 5, which gives
  // 9,989, still within the limit.
  EXPECT_EQ(shared->getString(key)->size(), 9960u + 29u);
  OrvessaTextLog::append(key, "\u00e9\u00e9", shared.get(), now);  // two characters of two bytes each
  const auto kept = *shared->getString(key);
  // The last entry adds 24 + 2 characters, making 10,015, so the first 5,015 are dropped. The
  // 5,000 that remain take 5,002 bytes because two of them are two bytes long.
  EXPECT_EQ(kept.size(), 5002u);
  // The newest entry is kept whole: 24 bytes of stamp and 4 of message.
  EXPECT_EQ(kept.substr(kept.size() - 28), "\n[2026-03-07T12:00:05Z] \u00e9\u00e9");
  EXPECT_FALSE(OrvessaTextLog::append(key, "x", nullptr, now));
}

TEST_F(OrvessaTest, IshaAfterMidnightLiftsTheShieldItOwns) {
  blocking("Isha");
  platform::DeviceActivityCenter center;
  OrvessaBypassStore::Map bypasses;
  // Each bypass gets both a stored profile and an end schedule, since lifting the shield has to
  // clear the two together.
  for (const char* id : {"A", "B", "C"}) {
    bypasses[id] = {id, BypassKind::application, {'{', '}'}, 1.0};
    center.startMonitoring(OrvessaKeys::bypassEndActivityName(id),
                           {{0, 0, 0}, {0, 15, 0}, false, std::nullopt});
  }
  // The prayer's own schedule lacks the bypass prefix, which is what sets it apart from the three
  // above.
  center.startMonitoring("com.zandrel.prayer.isha", {{19, 0, 0}, {23, 59, 0}, true, std::nullopt});
  OrvessaBypassStore::save(bypasses, shared.get());

  // 00:30 on the 8th, logged for the 7th: the block day is the 7th.
  EXPECT_TRUE(record("Isha", 1, at(2026, 3, 7), at(2026, 3, 8, 0, 30)));
  // The key carries the day that was logged, the 7th, although the clock already shows the 8th.
  EXPECT_EQ(shared->getInt("prayer_status_Isha_2026_3_7"), 1);
  EXPECT_EQ(shared->getBool(std::string(OrvessaKeys::isBlocking)), false);
  // Only the shared flag was set to true, yet both stores must read false afterwards.
  EXPECT_EQ(standard->getBool(std::string(OrvessaKeys::isBlocking)), false);
  EXPECT_EQ(platform::ManagedSettingsStore().shield(), platform::Shield{});
  EXPECT_FALSE(shared->contains(std::string(OrvessaKeys::bypassedAppsKey)));
  // The three bypass-end schedules are gone.
  EXPECT_EQ(center.activities(), std::vector<std::string>{"com.zandrel.prayer.isha"});  // its window stays
  // Lifting clears the flag but leaves the name of the prayer stored.
  EXPECT_EQ(shared->getString(std::string(OrvessaKeys::currentPrayerKey)), "Isha");
}

TEST_F(OrvessaTest, ACompletionThatDoesNotOwnTheBlockOnlyWritesItsKey) {
  // One row per situation. Whatever lifts says, the key must be written with the given status, and
  // its name keeps the spelling of the logged prayer.
  struct Case {
    const char* what;
    const char* running;  // nullptr: no prayer stored
    bool sharedBlocking, standardBlocking;
    const char* logged;
    int64_t status;
    core::DateTime day, now;
    bool lifts;
    const char* key;
  };
  // Rows come in pairs around each rule. Isha for yesterday still lifts at 11:59 but not at 12:00;
  // Fajr at 23:58 lifts when logged for the next day, not for today. Prayer names match regardless
  // of case, statuses 1 and 2 lift while 0 does not, and a blocking flag in either store is
  // enough.
  const Case cases[] = {
      {"Isha at 00:30 for today", "Isha", true, false, "Isha", 1, at(2026, 3, 8), at(2026, 3, 8, 0, 30),
       false, "prayer_status_Isha_2026_3_8"},
      {"Isha at 11:59 for yesterday", "Isha", true, false, "isha", 1, at(2026, 3, 7), at(2026, 3, 8, 11, 59),
       true, "prayer_status_isha_2026_3_7"},
      {"Isha at 12:00 for yesterday", "Isha", true, false, "Isha", 1, at(2026, 3, 7), at(2026, 3, 8, 12, 0),
       false, "prayer_status_Isha_2026_3_7"},
      {"the next day's Fajr at 23:58 for the next day", "Fajr", true, false, "Fajr", 1, at(2026, 3, 8),
       at(2026, 3, 7, 23, 58), true, "prayer_status_Fajr_2026_3_8"},
      {"the next day's Fajr at 23:58 for today", "Fajr", true, false, "Fajr", 1, at(2026, 3, 7),
       at(2026, 3, 7, 23, 58), false, "prayer_status_Fajr_2026_3_7"},
      {"Fajr at 05:00 for today", "Fajr", true, false, "fajr", 1, at(2026, 3, 7), at(2026, 3, 7, 5, 0), true,
       "prayer_status_fajr_2026_3_7"},
      {"Maghrib matches maghrib", "maghrib", true, false, "Maghrib", 1, at(2026, 3, 7), at(2026, 3, 7, 19, 0),
       true, "prayer_status_Maghrib_2026_3_7"},
      {"Fajr while Dhuhr blocks", "Dhuhr", true, false, "Fajr", 1, at(2026, 3, 7), at(2026, 3, 7, 12, 40),
       false, "prayer_status_Fajr_2026_3_7"},
      {"status 0 for the running prayer", "Dhuhr", true, false, "Dhuhr", 0, at(2026, 3, 7),
       at(2026, 3, 7, 12, 40), false, "prayer_status_Dhuhr_2026_3_7"},
      {"late counts as prayed", "Asr", true, false, "Asr", 2, at(2026, 3, 7), at(2026, 3, 7, 16, 0), true,
       "prayer_status_Asr_2026_3_7"},
      {"blocking in the standard store", "Asr", false, true, "Asr", 1, at(2026, 3, 7), at(2026, 3, 7, 16, 0),
       true, "prayer_status_Asr_2026_3_7"},
      {"no block", "Asr", false, false, "Asr", 1, at(2026, 3, 7), at(2026, 3, 7, 16, 0), false,
       "prayer_status_Asr_2026_3_7"},
      {"no prayer stored", nullptr, true, false, "Asr", 1, at(2026, 3, 7), at(2026, 3, 7, 16, 0), false,
       "prayer_status_Asr_2026_3_7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both stores are emptied so that a key or flag from an earlier row cannot satisfy this one.
    for (auto* s : {shared.get(), standard.get()}) {
      for (const auto& k : s->keys()) s->remove(k);
    }
    // The shield is put up again for every row, since a lifting row takes it down. This call also
    // sets the shared flag and a prayer name, so the row's own values must be written after it;
    // "x" only fills the name until the next line removes it.
    blocking(c.running ? c.running : "x");
    if (!c.running) shared->remove(std::string(OrvessaKeys::currentPrayerKey));
    shared->set(std::string(OrvessaKeys::isBlocking), DefaultsValue(c.sharedBlocking));
    standard->set(std::string(OrvessaKeys::isBlocking), DefaultsValue(c.standardBlocking));
    EXPECT_EQ(record(c.logged, c.status, c.day, c.now), c.lifts);
    EXPECT_EQ(shared->getInt(c.key), c.status);
    // The applications stay shielded exactly when the row does not lift.
    EXPECT_EQ(platform::ManagedSettingsStore().shield().applications.has_value(), !c.lifts);
  }
  // Without the shared store nothing is lifted, even though the standard store is there.
  EXPECT_FALSE(OrvessaCompletionSync::recordCompletion("Asr", 1, at(2026, 3, 7), nullptr, standard.get(),
                                                       at(2026, 3, 7, 16, 0), riyadh()));
  // Writing the key directly needs no block and stores the status as given, here 3.
  OrvessaCompletionSync::writeCompletionKey("Fajr", 3, at(2026, 3, 9), shared.get(), riyadh());
  EXPECT_EQ(shared->getInt("prayer_status_Fajr_2026_3_9"), 3);
}

TEST_F(OrvessaTest, BeforeSystemSixteenTheShieldAndSchedulesAreLeft) {
  // The device info is set through a static call and would carry over into later tests, so it is
  // saved here and put back at the end.
  auto saved = platform::Device::info();
  auto phone = saved;
  phone.systemName = "iOS";
  phone.systemVersion = "15.7";
  platform::Device::setInfo(phone);
  blocking("Dhuhr");
  // A bypass-end schedule like those the Isha test sees removed; on 15.7 it has to remain.
  platform::DeviceActivityCenter().startMonitoring("com.zandrel.bypass.end.A",
                                                   {{0, 0, 0}, {0, 15, 0}, false, std::nullopt});
  OrvessaBypassStore::save({{"A", {"A", BypassKind::application, {'{', '}'}, 1.0}}}, shared.get());
  // The result is still true: the block counts as lifted once its flag is cleared, even with the
  // shield left up.
  EXPECT_TRUE(record("Dhuhr", 1, at(2026, 3, 7), at(2026, 3, 7, 12, 40)));
  EXPECT_TRUE(platform::ManagedSettingsStore().shield().applications.has_value());
  EXPECT_EQ(platform::DeviceActivityCenter().activities().size(), 1u);
  EXPECT_FALSE(shared->contains(std::string(OrvessaKeys::bypassedAppsKey)));  // removed on every version
  EXPECT_EQ(shared->getBool(std::string(OrvessaKeys::isBlocking)), false);
  platform::Device::setInfo(saved);
}

TEST(OrvessaTrackerDay, DayTextsAndTheHabitKey) {
  const auto& zone = riyadh();
  // The ISO form pads month and day to two digits, while the habit forms below leave them unpadded
  // and separate them with commas. The 13:00 in the input does not show in any of them.
  EXPECT_EQ(OrvessaTrackerDay::iso(at(2025, 3, 7, 13), zone), "2025-03-07");
  EXPECT_EQ(OrvessaTrackerDay::habitDay(at(2025, 3, 7, 13), zone), "2025,3,7");
  EXPECT_EQ(OrvessaTrackerDay::habitKey("Asr", at(2025, 3, 7, 13), zone), "habit,2025,3,7,Asr");
  EXPECT_EQ(OrvessaTrackerDay::sharedPreferencesPrefix, "pref.");
  // A parsed day is the instant of midnight in the zone, so it equals at() without an hour.
  EXPECT_EQ(OrvessaTrackerDay::date("2025-03-07", zone), at(2025, 3, 7));
  EXPECT_EQ(OrvessaTrackerDay::date("2024-02-29", zone), at(2024, 2, 29));
  // Only the exact padded form of a real day is read. The list covers a 29 February outside a leap
  // year, single digits, a leading space, a trailing dash, a sign, months 13 and 00, and text that
  // is not ASCII digits.
  for (const char* bad :
       {"2025-02-29", "2025-2-07", "2025-03-7", " 2025-03-07", "2025-03-07-", "+025-03-07", "2025-13-01",
        "2025-00-10", "\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa5-03-07", "abcd-ef-gh"}) {
    EXPECT_FALSE(OrvessaTrackerDay::date(bad, zone)) << bad;
  }
  // The day begins at the zone's midnight, and the calendar reads it back as that day.
  EXPECT_EQ(OrvessaTrackerDay::calendar(zone).fieldsOf(*OrvessaTrackerDay::date("2026-01-01", zone)).hour, 0);
}

TEST(OrvessaHabitKey, ParsesTheAppsTrackerKeys) {
  const auto& zone = riyadh();
  EXPECT_EQ(OrvessaHabitKey::parse("habit,2025,3,7,Fajr", zone), (OrvessaHabitKey{"Fajr", at(2025, 3, 7)}));
  // Padded numbers are accepted here although habitKey writes them unpadded, and both give the
  // same day.
  EXPECT_EQ(OrvessaHabitKey::parse("habit,2025,03,07,Fajr", zone), (OrvessaHabitKey{"Fajr", at(2025, 3, 7)}));
  // The prayer name is taken as it stands, not checked against the five daily prayers.
  EXPECT_EQ(OrvessaHabitKey::parse("habit,2025,3,7,Tahajjud", zone)->prayerName, "Tahajjud");
  // Refused are a prefix in another case, an empty name, an extra or missing field, a month of 13,
  // a key that still has the "pref." prefix, a negative year, and a year of twenty digits, too
  // large for a 64-bit integer.
  for (const char* bad : {"Habit,2025,3,7,Fajr", "habit,2025,3,7,", "habit,2025,3,7,Fajr,x",
                          "habit,2025,13,1,Fajr", "pref.habit,2025,3,7,Fajr", "habit,2025,3,Fajr",
                          "habit,-2025,3,7,Fajr", "habit,99999999999999999999,3,7,Fajr"}) {
    EXPECT_FALSE(OrvessaHabitKey::parse(bad, zone)) << bad;
  }
  // Every key of the record's tracker snapshot (the app's form) reads back as its day and prayer.
  const char* prayers[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};
  // Walks back from 14 March (d = 0) to 1 March (d = 13), with five prayers on each day.
  for (int d = 0; d < 14; ++d) {
    const auto day = at(2026, 3, 1 - d + 13);
    for (const char* p : prayers) {
      const auto key = OrvessaTrackerDay::habitKey(p, day, zone);
      const auto parsed = OrvessaHabitKey::parse(key, zone);
      // Stops the test on a failed parse, because the next lines read through the result.
      ASSERT_TRUE(parsed) << key;
      EXPECT_EQ(parsed->prayerName, p);
      // Building the key again from the parsed parts must give the same text, which shows that the
      // day survives the round trip in this zone.
      EXPECT_EQ(OrvessaTrackerDay::habitKey(parsed->prayerName, parsed->date, zone), key);
    }
  }
  // At 09:00 the key is still that of the 28th, as the time of day is dropped.
  EXPECT_EQ(OrvessaTrackerDay::habitKey("Fajr", at(2026, 2, 28, 9), zone), "habit,2026,2,28,Fajr");
}

}  // namespace
}  // namespace orvessa
