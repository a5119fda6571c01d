// The scheduling run on the host's notification centre at a fixed place and moment, and the
// manager's settings.

#include <gtest/gtest.h>

#include <regex>

#include "core/json.h"
#include "platform/intl.h"
#include "tessarin/app/startup/app_data.h"
#include "tessarin/backend/managers/notifications/tests/notification_test_support.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/utils/notifications/notification_payload.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using Request = platform::NotificationCentre::Request;

// Drives whole scheduling runs through the notification manager and checks what then stands on the
// host's centre, beside the manager's settings. A test sets place and clock first, then the stored
// switches, then builds the manager, and that order matters because the manager takes its zone and
// settings while it is built. Runs are queued work, so nothing happens until the event loop turns;
// the centre, the statistics and the log are read after that. Several tests skip the run and call
// the collecting or message methods directly, to see entries before they become requests.
class RunTest : public testing::NotificationTest {
 protected:
  // Queues a run and turns the loop until nothing is left to do, so the future should be settled
  // on return. A failed run rethrows its exception from `get()`. The check is an EXPECT because
  // gtest's ASSERT macros cannot be used in a function that returns a value.
  bool run() {
    auto f = notifications->resetAndScheduleNotifications(*manager);
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  std::vector<Request> pending() { return centre->pending(); }
  // Formats in the device zone, the same one `place` sets, so titles can be compared with the fire
  // time. Five characters and the terminator fit the eight bytes.
  static std::string hhmm(int64_t micros) {
    core::WallFields f = DateTime::fromMicrosecondsSinceEpoch(micros).fields();
    char b[8];
    std::snprintf(b, sizeof b, "%02d:%02d", f.hour, f.minute);
    return b;
  }
};

// At 10:00 today's Fajr and sunrise have passed, so each of them loses one of its nine days while
// Maghrib and the Dhuhr reminder keep all nine. `maghribAdhan` changes the sound of a type and
// adds no type of its own.
TEST_F(RunTest, IdsInTimeOrderWithTitlesThreadsCategoriesSoundsAndPayloads) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"fajrNotifications", "sunriseNotifications", "maghribNotifications", "maghribAdhan", "dhuhrReminder"});
  notificationManager();
  ASSERT_TRUE(run());
  auto list = pending();
  // Fajr 8 (today's passed), sunrise 8, Maghrib 9, Dhuhr reminder 9 (per type floor(63/4) → 9), keep-awake.
  ASSERT_EQ(list.size(), 8u + 8u + 9u + 9u + 1u);
  // These payloads carry local time with no zone suffix, unlike the White Days payload tested
  // further down. The keep-awake payload has another form and is not matched against this.
  std::regex localPayload(R"(^(fajr|sunrise|maghrib|dhuhr) \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000$)");
  for (size_t i = 0; i < list.size(); ++i) {
    const Request& r = list[i];
    EXPECT_EQ(r.id, int64_t(i)) << "ids follow the time order";
    // Equal times are allowed: two types may fall on the same minute, and the order between them
    // is left open.
    if (i > 0) EXPECT_LE(list[i - 1].fireMicros, r.fireMicros);
    EXPECT_EQ(r.zone, "Asia/Riyadh");
    EXPECT_EQ(r.details.presentSound, true);
    EXPECT_EQ(r.details.interruptionLevel, platform::InterruptionLevel::timeSensitive);
    // The keep-awake reminder is last and has its own thread and payload. The checks above hold
    // for all 35 requests, those below for the first 34.
    if (i + 1 == list.size()) break;
    EXPECT_EQ(r.details.threadIdentifier, "prayerTime");
    ASSERT_TRUE(std::regex_match(r.payload, localPayload)) << r.payload;
    auto payload = NotificationPayload::parse(r.payload);
    // The payload's time is parsed back as local time and must give the very instant of the
    // request, so a zone mix-up between writing and reading shows here.
    EXPECT_EQ(payload->time.microsecondsSinceEpoch(), r.fireMicros) << r.payload;
    const std::string& prayer = payload->prayerName;
    if (prayer == "fajr") {
      EXPECT_EQ(r.title, "Fajr at " + hhmm(r.fireMicros));
      EXPECT_EQ(r.details.categoryIdentifier, "actionNotification");
      // No sound name is set without the adhan, though `presentSound` is still true. Maghrib, with
      // its adhan on, names a file instead.
      EXPECT_EQ(r.details.sound, std::nullopt);
      EXPECT_EQ(r.body, "It's time to pray");
    } else if (prayer == "sunrise") {
      EXPECT_EQ(r.title, "Sunrise at " + hhmm(r.fireMicros));
      EXPECT_EQ(r.details.categoryIdentifier, "");
      EXPECT_EQ(r.body, "The sun is rising!");
    } else if (prayer == "maghrib") {
      EXPECT_EQ(r.title, "Maghrib at " + hhmm(r.fireMicros));
      EXPECT_EQ(r.details.sound, "Athan.aiff");
      EXPECT_EQ(r.details.categoryIdentifier, "actionNotification");
    } else {
      EXPECT_EQ(r.title, "Prayer Reminder ⌛");
      EXPECT_EQ(r.details.categoryIdentifier, "");
      EXPECT_EQ(r.body, "Dhuhr will start in 15 minutes.");
      // The reminder's own fire time: 15 minutes before that day's Dhuhr.
      EXPECT_EQ(r.fireMicros % 60000000, 0);
    }
  }
  const Request& keepAwake = list.back();
  EXPECT_EQ(keepAwake.title, "Keep Me Awake!");
  EXPECT_EQ(keepAwake.details.threadIdentifier, "openZandrel");
  EXPECT_EQ(keepAwake.details.categoryIdentifier, std::nullopt);
  // With 35 requests the last prayer entry is index 33 and the keep-awake reminder index 34, one
  // minute (60,000,000 microseconds) later. `lastScheduledTime` stays at the prayer entry and does
  // not count the reminder.
  EXPECT_EQ(keepAwake.fireMicros, list[list.size() - 2].fireMicros + 60000000);
  EXPECT_EQ(notifications->lastScheduledTime().microsecondsSinceEpoch(), list[list.size() - 2].fireMicros);
  // The payload records the moment of the run, month first: 1 March at 10:00.
  EXPECT_NE(keepAwake.payload.find("Scheduled at: 03-01-2026 10:00 AM\nScheduled for: "), std::string::npos) << keepAwake.payload;
  // Ids 0 to 34 are used, so the next free one is 35, keep-awake reminder included.
  EXPECT_EQ(notifications->nextNotificationId(), int64_t(list.size()));
  // Sunrise counts as a prayer here: 8 Fajr + 8 sunrise + 9 Maghrib = 25. The keep-awake reminder
  // is counted under misc as well as under its own counter.
  EXPECT_EQ(NotificationStatsManager::getPrayerNotificationCount(), 25);
  EXPECT_EQ(NotificationStatsManager::getReminderNotificationCount(), 9);
  EXPECT_EQ(NotificationStatsManager::getMiscNotificationCount(), 1);
  EXPECT_EQ(NotificationStatsManager::getKeepAwakeCount(), 1);
  EXPECT_EQ(liveActivityRefreshes, 1);
}

TEST_F(RunTest, TwelveHourTitlesAndTheDebugOverride) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10)).setMilitaryTime(false);
  on({"asrNotifications"});
  notificationManager();
  ASSERT_TRUE(run());
  std::regex twelve(R"(^Asr at \d{1,2}:\d\d PM$)");
  EXPECT_TRUE(std::regex_match(pending().at(0).title, twelve)) << pending().at(0).title;
  // The override is static and wins over this manager's own `setMilitaryTime(false)`, so the
  // second run gives the same Asr a 24-hour title. The second run also replaces the first one's
  // requests, which is why index 0 can be read again.
  PrayerTimeManager::setMilitaryTimeDebugOverride(true);
  ASSERT_TRUE(run());
  EXPECT_EQ(pending().at(0).title, "Asr at " + hhmm(pending().at(0).fireMicros));
}

// The nine are days counted from today, not notifications still to come. At 23:30 Isha of 1 March
// has passed, which leaves the eight from 2 to 9 March.
TEST_F(RunTest, AfterIshaAPerTypeNineGivesEight) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 23, 30));
  on({"ishaNotifications"});
  notificationManager();
  EXPECT_EQ(notifications->getNumberOfNotifsToSchedule(), 9);
  ASSERT_TRUE(run());
  auto list = pending();
  ASSERT_EQ(list.size(), 9u);  // eight Isha and the keep-awake reminder
  EXPECT_EQ(NotificationPayload::parse(list[0].payload)->time.day(), 2);
  EXPECT_EQ(NotificationPayload::parse(list[7].payload)->time.day(), 9);
}

// The budget is 64 requests with ids 0 to 63. Twelve switches at 01:00 fill it completely, so the
// keep-awake reminder is dropped with a warning instead of pushing out a prayer or taking id 64.
TEST_F(RunTest, TheBudgetIsNeverExceededAndTheKeepAwakeReminderOnlyWhenAnIdIsLeft) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 1));  // before Fajr: every time ahead
  on({"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications", "maghribNotifications",
      "ishaNotifications", "dhuhrReminder", "asrReminder", "maghribReminder", "ishaReminderOn", "istijabahNotifications",
      "whiteDaysNotifications"});
  notificationManager();
  ASSERT_TRUE(run());
  auto list = pending();
  ASSERT_EQ(list.size(), 64u);
  EXPECT_EQ(list.back().id, 63);
  EXPECT_NE(list.back().title, "Keep Me Awake!");
  EXPECT_TRUE(logged(LogLevel::warning, "Skipping keep-awake reminder; notification limit reached."));
  EXPECT_EQ(NotificationStatsManager::getKeepAwakeCount(), 0);
}

// With nothing to schedule the run still succeeds and still writes its statistics, including the
// time of the run. No keep-awake reminder is added when there is no entry for it to follow.
TEST_F(RunTest, EverySwitchOffSchedulesNothingAndSavesZeros) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  notificationManager();
  ASSERT_TRUE(run());
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(NotificationStatsManager::getTotalNotificationCount(), 0);
  EXPECT_EQ(NotificationStatsManager::getKeepAwakeCount(), 0);
  EXPECT_TRUE(NotificationStatsManager::getLastScheduledAt().has_value());
}

TEST_F(RunTest, SurplusRequestsGoTheOnboardingReminderStays) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  notificationManager();
  platform::LocalNotifications& plugin = platform::LocalNotifications::instance();
  // 63 and 64 sit on either side of the budget's last id, and 9990 is the onboarding reminder's
  // own id. The hours come out distinct and ahead of now: id 5 fires in 6 hours, 63 in 14, 64 in
  // 15, 70 in 21 and 9990 in 41.
  for (int64_t id : {5, 63, 64, 70, 9990}) {
    await(plugin.zonedSchedule(id, "t", "b", core::ZonedDateTime(DateTime::now() + Duration::hours(id % 50 + 1), core::TimeZone::device()),
                               {}, std::nullopt));
  }
  EXPECT_TRUE(await(notifications->cancelSurplusNotifications()));
  std::vector<int64_t> ids;
  for (const auto& r : pending()) ids.push_back(r.id);
  // Sorted so that the comparison does not depend on the order in which the centre lists its
  // requests.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int64_t>{5, 63, 9990}));
  await(plugin.cancelAll());
  // With nothing pending there is no surplus, and the answer is false.
  EXPECT_FALSE(await(notifications->cancelSurplusNotifications()));
}

TEST_F(RunTest, AFailedRunDoesNotStopTheNextAndAnUnsetHolderCancelsNothing) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"ishaNotifications"});
  notificationManager();
  // Just one catalogue load fails. Both runs are queued before the loop turns, so the second is
  // already waiting when the first one throws.
  failCatalogueLoads = 1;
  auto first = notifications->resetAndScheduleNotifications(*manager);
  auto second = notifications->resetAndScheduleNotifications(*manager);
  loop.runUntilIdle();
  EXPECT_THROW(first.get(), std::runtime_error);
  EXPECT_TRUE(second.get());
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Notification scheduling failed: catalogue unavailable"));
  size_t scheduled = pending().size();
  // Isha of 1 March is still ahead at 10:00: nine Isha entries and the keep-awake reminder.
  ASSERT_EQ(scheduled, 10u);

  // Unsets the global holder, so the third run fails before it reaches its cancel step and the ten
  // requests survive. If the cancel came first, a run that cannot start would leave the user with
  // no notifications.
  platform::SharedPrefs::reset();
  auto third = notifications->resetAndScheduleNotifications(*manager);
  loop.runUntilIdle();
  EXPECT_THROW(third.get(), core::StateError);
  EXPECT_EQ(pending().size(), scheduled) << "a run that cannot start keeps what is pending";
  EXPECT_TRUE(logged(LogLevel::error, "Notification scheduling failed: SharedPrefs not initialized"));
  // Put back by hand. The checks between are EXPECTs, which do not return early, so this line is
  // reached even when one of them fails.
  platform::SharedPrefs::setInstance(prefs);
}

// The first run is suspended on the catalogue and the second has not begun when the manager goes.
// Both must still settle, with false and not with an exception, so that callers are not left
// waiting and no scheduling failure is logged.
TEST_F(RunTest, AManagerGoneWhileARunWaitsAnswersFalseForItAndTheRunsQueuedBehind) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"ishaNotifications"});
  notificationManager();
  holdCatalogue = true;
  auto first = notifications->resetAndScheduleNotifications(*manager);
  auto second = notifications->resetAndScheduleNotifications(*manager);
  loop.runUntilIdle();
  ASSERT_TRUE(heldCatalogue);

  // The manager must go before the answer comes: completing the load first would let the run carry
  // on normally.
  notifications.reset();
  heldCatalogue->complete(lookupAppLocalizations("en"));
  loop.runUntilIdle();
  ASSERT_TRUE(first.isDone() && second.isDone());
  EXPECT_FALSE(first.get());
  EXPECT_FALSE(second.get());
  EXPECT_TRUE(pending().empty());
  EXPECT_FALSE(loggedContaining(LogLevel::error, "Notification scheduling failed"));
}

TEST_F(RunTest, MessagesPresetsCityAndIftar) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  // `backgroundLocationMode` is what adds the city to a preset message.
  on({"maghribNotifications", "backgroundLocationMode"});
  notificationManager().setNotifMessage("1:1 with Allah");
  flags[FeatureFlag::iftarModalNotification2026] = true;
  ASSERT_TRUE(run());
  auto list = pending();
  // In the 2026 window the Maghrib body is the Iftar text without the city; after it, the preset.
  for (const auto& r : list) {
    if (r.title == "Keep Me Awake!") continue;
    DateTime t = DateTime::fromMicrosecondsSinceEpoch(r.fireMicros);
    EXPECT_EQ(r.body, NotificationManager::isRamadan(t) ? "Tap to read the duah for breaking your fast." : "1:1 with Allah in Makkah!")
        << t.toString();
  }
  EXPECT_TRUE(NotificationManager::isRamadan(DateTime::local(2026, 2, 18, 18)));
  EXPECT_FALSE(NotificationManager::isRamadan(DateTime::local(2026, 3, 20, 18)));
  // Midnight at the start of 18 February is outside the window while 18:00 that day is inside, so
  // the day's Fajr does not count but its Maghrib does.
  EXPECT_FALSE(NotificationManager::isRamadan(DateTime::local(2026, 2, 18)));

  auto l10n = lookupAppLocalizations("en");
  notifications->setNotifMessage("Randomise");
  // Fixes the pick, so that "Randomise" gives a message known in advance. The city is added to a
  // random preset too.
  randomPick = 2;
  EXPECT_EQ(notifications->getNotificationMessage(PrayerTime::fajr, DateTime::now(), *manager, *l10n),
            "Meeting with Allah due now! in Makkah!");
  notifications->setNotifMessage("A message of my own");
  prefs->setBool("backgroundLocationMode", false).onComplete([](const auto&) {});
  EXPECT_EQ(notifications->getNotificationMessage(PrayerTime::isha, DateTime::now(), *manager, *l10n), "A message of my own");
  // The middle of the night has a wording of its own, which leaves out the city even though one is
  // passed.
  EXPECT_EQ(notifications->reminderMessage(PrayerTime::middleOfTheNight, 30, "Makkah", *l10n),
            "You have 30 minutes until the Middle of the (Islamic) Night.");
}

TEST_F(RunTest, TheIshaReminderFiresThirtyMinutesBeforeTheMiddleOfTheNight) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  on({"ishaReminderOn", "fajrNotifications"});  // the Isha reminder takes no share of the budget
  // A stored 5 must make no difference: the entries below still come 30 minutes ahead.
  prefs->setInt("ishaReminderTimeOption", 5).onComplete([](const auto&) {});
  notificationManager();
  auto l10n = lookupAppLocalizations("en");
  auto entries = notifications->collectNotifications(*manager, *l10n);
  // The Isha reminder is collected under `middleOfTheNight`, not under Isha; the Fajr entries are
  // dropped here.
  std::erase_if(entries, [](const CollectedNotification& e) { return e.prayerTime != PrayerTime::middleOfTheNight; });
  ASSERT_EQ(entries.size(), 9u);
  // The middle the prayers screen and `today` show.
  DateTime middle = manager->additionalPrayerDateTime(PrayerTime::middleOfTheNight);
  EXPECT_EQ(middle, AdditionalPrayersService::middleOfTheNightFromTimes(manager->getPrayerTime(PrayerTime::maghrib),
                                                                         manager->getPrayerTime(PrayerTime::fajr)));
  EXPECT_EQ(entries[0].time, middle - Duration::minutes(30));
  EXPECT_EQ(entries[0].prayerTime, PrayerTime::middleOfTheNight);
  EXPECT_EQ(entries[0].reminderMins, 30);
}

// Kuala Lumpur, 24 January 2026: the middle of the night of the 23rd falls at 00:49, its reminder
// at 00:19. A run at 00:05 (a background fetch) keeps it; so does a night when Isha itself comes
// after midnight (Reykjavik, 1 June, Isha at 00:01 of the next date).
TEST_F(RunTest, ARunAfterMidnightKeepsLastNightsTimesStillAhead) {
  place(3.1390, 101.6869, "Asia/Kuala_Lumpur", DateTime::utc(2026, 1, 23, 16, 5), 22);  // 00:05 there
  on({"ishaReminderOn", "fajrNotifications"});
  notificationManager();
  auto l10n = lookupAppLocalizations("en");
  auto entries = notifications->collectNotifications(*manager, *l10n);
  std::erase_if(entries, [](const CollectedNotification& e) { return e.prayerTime != PrayerTime::middleOfTheNight; });
  ASSERT_FALSE(entries.empty());
  // Sorted so that index 0 is the earliest entry, wherever in the list last night's time was
  // added.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  // An offset of minus one day gives the night that began on the 23rd. Without it the calculation
  // would give the coming night and the test would miss the entry it is about.
  const DateTime lastNight = AdditionalPrayersService::middleOfTheNightFromTimes(
      manager->getPrayerTime(PrayerTime::maghrib, Duration::days(-1)),
      manager->getPrayerTime(PrayerTime::fajr, Duration::days(-1)));
  EXPECT_EQ(entries[0].time, lastNight - Duration::minutes(30));
  EXPECT_TRUE(entries[0].time.isAfter(DateTime::now()));
  // Pins the entry to the small hours of the 24th: 00:49 less 30 minutes is 00:19, after the
  // clock's 00:05 and before 01:00.
  EXPECT_TRUE(entries[0].time.isBefore(DateTime::local(2026, 1, 24, 1)));
  // Nothing of yesterday that has passed comes back.
  for (const auto& e : entries) EXPECT_TRUE(e.time.isAfter(DateTime::now()));

  place(64.1466, -21.9426, "Atlantic/Reykjavik", DateTime::utc(2026, 6, 1, 0, 0), 3);
  on({"ishaNotifications"});
  notificationManager();
  // Reykjavik keeps UTC all year, so the clock stands at local midnight. Isha of the day before
  // falls just after it, on the new date.
  const DateTime isha = manager->getPrayerTime(PrayerTime::isha, Duration::days(-1));
  entries = notifications->collectNotifications(*manager, *l10n);
  std::erase_if(entries, [](const CollectedNotification& e) { return e.prayerTime != PrayerTime::isha; });
  // Guards the premise: were this Isha already past, dropping it would be right and the test would
  // prove nothing.
  ASSERT_TRUE(isha.isAfter(DateTime::now()));
  ASSERT_FALSE(entries.empty());
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  EXPECT_EQ(entries[0].time.microsecondsSinceEpoch(), isha.microsecondsSinceEpoch());
  for (const auto& e : entries) EXPECT_TRUE(e.time.isAfter(DateTime::now()));
}

TEST_F(RunTest, IstijabahIsAnHourBeforeFridaysMaghrib) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 5, 10));  // Thursday
  on({"istijabahNotifications", "fajrNotifications"});
  notificationManager();
  auto first = notifications->getSaatIstijabahTime(*manager, 0);
  ASSERT_TRUE(first);
  // Today is Thursday, so index 0 is tomorrow, 6 March, and index 1 is the Friday after, 13 March.
  EXPECT_EQ(*first, manager->getPrayerTime(PrayerTime::maghrib, Duration::days(1)) - Duration::hours(1));
  EXPECT_EQ(notifications->getSaatIstijabahTime(*manager, 1)->day(), 13);
  ASSERT_TRUE(run());
  int istijabah = 0;
  for (const auto& r : pending()) {
    if (r.title == "Sa'at Al Istijabah 🤲") {
      ++istijabah;
      EXPECT_EQ(r.details.categoryIdentifier, "");
      // `rfind` with position 0 tests for a prefix: the payload must start with this name.
      EXPECT_EQ(r.payload.rfind("istijabah ", 0), 0u);
    }
  }
  EXPECT_EQ(istijabah, 2);
  EXPECT_EQ(NotificationStatsManager::getIstijabahCount(), 2);
}

TEST_F(RunTest, WhiteDaysFireAt1800LocalAcrossAClockChange) {
  // A month whose Hijri days 12 and 14 fall on either side of a change of the clocks.
  const char* zoneName = "Europe/London";
  // The zone has to be set before the search, because `DateTime::local` and its offset depend on
  // the device zone.
  zone(zoneName);
  std::optional<core::civil::Ymd> day11;
  for (int year = 1447; year <= 1449 && !day11; ++year) {
    for (int month = 1; month <= 12 && !day11; ++month) {
      auto d12 = platform::UmmAlQura::toGregorian(year, month, 12);
      auto d14 = platform::UmmAlQura::toGregorian(year, month, 14);
      // Differing offsets at 18:00 on days 12 and 14 mean that the clocks change between them. The
      // first such month ends both loops through `day11`.
      if (DateTime::local(d12.year, d12.month, d12.day, 18).timeZoneOffset() !=
          DateTime::local(d14.year, d14.month, d14.day, 18).timeZoneOffset()) {
        day11 = platform::UmmAlQura::toGregorian(year, month, 11);
      }
    }
  }
  ASSERT_TRUE(day11);
  // Noon on day 11 leaves 18:00 on days 12, 13 and 14 all ahead.
  place(51.5, -0.12, zoneName, DateTime::local(day11->year, day11->month, day11->day, 12), 3);
  on({"whiteDaysNotifications", "fajrNotifications"});
  notificationManager();
  ASSERT_TRUE(run());
  std::vector<Request> white;
  for (const auto& r : pending()) {
    if (r.title == "White Days 🌕" || r.payload.rfind("whiteDays ", 0) == 0) white.push_back(r);
  }
  ASSERT_EQ(white.size(), 3u);
  // The offset is part of this payload: +0100 in summer time, Z or +0000 in winter.
  std::regex zoned(R"(^whiteDays \d{4}-\d\d-\d\dT18:00:00\.000(\+0100|Z|\+0000)$)");
  for (const auto& r : white) {
    // The hour is checked in local time. Stepping by 24 hours across the change would land on
    // 19:00 in spring or 17:00 in autumn.
    EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(r.fireMicros).hour(), 18) << r.payload;
    EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(r.fireMicros).minute(), 0);
    EXPECT_TRUE(std::regex_match(r.payload, zoned)) << r.payload;
    EXPECT_EQ(r.details.categoryIdentifier, "");
  }
}

TEST_F(RunTest, AFreshStoreShowsTheIshaReminderOffAndSchedulesNone) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  AppData record;
  record.currentTimeZone = "Asia/Riyadh";
  auto s = notificationManagerSettings(record);
  EXPECT_FALSE(s.ishaReminder);
  // Empty means the choice has not been stored yet, which is kept apart from a stored false.
  EXPECT_EQ(s.notifsAllowed, std::nullopt);
  notificationManager(s);
  EXPECT_FALSE(notifications->ishaReminder());
  ASSERT_TRUE(run());
  EXPECT_TRUE(pending().empty());
  notifications->setIshaReminder(true);
  EXPECT_EQ(prefs->getBool("ishaReminderOn"), true);
  // The setter writes the preference at once, so settings built afresh from the same record now
  // show the reminder on.
  EXPECT_TRUE(notificationManagerSettings(record).ishaReminder);
}

TEST_F(RunTest, TheStartUpZoneBecomesTheDeviceZoneAndNoZoneKeepsIt) {
  place(3.139, 101.6869, "Asia/Kuala_Lumpur", DateTime::local(2026, 3, 1, 10));
  // Building a manager can change the process-wide device zone. Default settings name no zone and
  // must leave the current one alone.
  NotificationManager unset{NotificationManagerSettings{}, notificationDeps()};
  EXPECT_EQ(core::TimeZone::device().name(), "Asia/Kuala_Lumpur");
  NotificationManagerSettings riyadh;
  riyadh.currentTimeZone = "Asia/Riyadh";
  NotificationManager given{riyadh, notificationDeps()};
  EXPECT_EQ(core::TimeZone::device().name(), "Asia/Riyadh");
}

// --- settings ---

TEST_F(RunTest, SettersKeepFieldPreferenceAndListenersInStep) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  auto& m = notificationManager();
  int notified = 0;
  m.addListener([&] { ++notified; });
  m.setSharedPrefNotification(PrayerTime::asr, true, false);
  EXPECT_EQ(prefs->getBool("asrNotifications"), true);
  EXPECT_EQ(prefs->getBool("asrAdhan"), false);
  m.setSharedPrefNotification(PrayerTime::sunrise, true, true);
  EXPECT_EQ(prefs->getBool("sunriseNotifications"), true);
  // Sunrise has no adhan: the true passed for it is dropped and no key is written.
  EXPECT_FALSE(prefs->containsKey("sunriseAdhan"));
  m.setSharedPrefNotification(PrayerTime::whiteDays, true, true);
  EXPECT_EQ(prefs->getBool("whiteDaysNotifications"), true);
  EXPECT_THROW(m.setSharedPrefNotification(PrayerTime::duha, true, true), core::ArgumentError);
  // `setSharedPrefNotification` writes preferences without telling listeners; so far not one call
  // has notified.
  EXPECT_EQ(notified, 0);
  m.togglePrayerAllowed(PrayerTime::whiteDays, true);
  // Toggling White Days stays silent, whereas the sunrise toggle below notifies once.
  EXPECT_EQ(notified, 0);
  m.togglePrayerAllowed(PrayerTime::sunrise, true);
  EXPECT_EQ(notified, 1);
  m.setMaghribAdhan(true);
  EXPECT_EQ(prefs->getBool("maghribAdhan"), true);
  EXPECT_TRUE(m.maghribAdhan());
  m.setSharedPrefReminder(2, true);
  // Index 4 must not create an `ishaReminder` key, since the Isha reminder's switch is stored as
  // `ishaReminderOn`. These indexes are not those of `getNotificationIcon`: Asr is 2 here and 3
  // there.
  m.setSharedPrefReminder(4, true);
  EXPECT_EQ(prefs->getBool("asrReminder"), true);
  EXPECT_EQ(prefs->getKeys().count("ishaReminder"), 0u);
  // Turns the notification on and the adhan off, and brings the manager's own field into step, as
  // the last check shows.
  m.enablePrayerNotificationForAlarm(PrayerTime::isha);
  EXPECT_EQ(prefs->getBool("ishaNotifications"), true);
  EXPECT_EQ(prefs->getBool("ishaAdhan"), false);
  EXPECT_TRUE(m.ishaAllowed());
}

TEST_F(RunTest, PermissionAndIcons) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  auto& m = notificationManager();
  on({"allNotifications"});
  permissions->answer("status", "denied");
  await(m.checkAndUpdateSystemNotificationPermission());
  EXPECT_FALSE(m.systemNotificationsEnabled());
  // A denied system permission overrides the stored `allNotifications`; once the permission is
  // granted the stored choice counts again.
  EXPECT_EQ(m.notifsAllowed(), false);
  permissions->answer("status", "granted");
  await(m.checkAndUpdateSystemNotificationPermission());
  EXPECT_EQ(m.notifsAllowed(), true);

  m.togglePrayerAllowed(PrayerTime::sunrise, true);
  m.togglePrayerAllowed(PrayerTime::asr, true);
  m.setAsrAdhan(true);
  m.togglePrayerAllowed(PrayerTime::dhuhr, true);
  struct Case {
    int index;
    std::optional<bool> inApp, system;
    std::optional<NotificationIcon> icon;
  };
  // Index 3 is Asr, which has its adhan on and shows the megaphone; 1 and 2 are on without it and
  // show the bell. Index 0, Fajr, was not switched on and is muted. An unknown in-app setting
  // mutes just as a refused system permission does, and indexes outside the list give no icon.
  const Case cases[] = {
      {1, true, true, NotificationIcon::bell},           {3, true, true, NotificationIcon::megaphone},
      {2, true, true, NotificationIcon::bell},           {0, true, true, NotificationIcon::mutedBell},
      {3, std::nullopt, true, NotificationIcon::mutedBell}, {3, true, false, NotificationIcon::mutedBell},
      {6, true, true, std::nullopt},                     {-1, true, true, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(m.getNotificationIcon(c.index, c.inApp, c.system), c.icon) << c.index;
}

TEST_F(RunTest, TheOnboardingReminderTwiceLeavesOne) {
  place(21.4225, 39.8262, "Asia/Riyadh", DateTime::local(2026, 3, 1, 10));
  auto& m = notificationManager();
  await(m.scheduleOnboardingReminder());
  // The same fixed id is used again, so the second request replaces the first instead of standing
  // beside it.
  await(m.scheduleOnboardingReminder());
  auto list = pending();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, 9990);
  EXPECT_EQ(list[0].details.threadIdentifier, "onboardingReminder");
  EXPECT_EQ(list[0].details.interruptionLevel, platform::InterruptionLevel::active);
  // Exact equality works because the test's clock stands still between scheduling and this check.
  EXPECT_EQ(list[0].fireMicros, (DateTime::now() + Duration::hours(24)).microsecondsSinceEpoch());
  await(m.cancelOnboardingReminder());
  EXPECT_TRUE(pending().empty());
}

}  // namespace
}  // namespace tessarin
