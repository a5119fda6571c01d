/*
 * Tests the access service, the mosque manager and the nearby session together, on a test loop
 * whose time moves only when a test advances it. Most manager tests run against the local mosque
 * service and count the requests it received; those that need exact replies use the scripted
 * client, which answers the oldest waiting request first. Calls such as dayFor() answer from the
 * cache and fetch in the background, so a test calls, runs the loop until idle, then looks again.
 * A restart is played by disposing the manager and building another over the same preferences.
 */
#include "tessarin/backend/managers/masjid/masjid_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/paths.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "tessarin/backend/managers/masjid/nearby_masjid_session.h"
#include "tessarin/backend/managers/masjid/tests/masjid_fixture.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using core::Json;
using masjid_service::Fault;
using masjid_service::Route;

class MasjidAccessTest : public testing::MasjidTest {};

TEST_F(MasjidAccessTest, EpochsCountPeriodsOfActivity) {
  // Built before the configuration is ready, so it starts inactive with epoch 0 although the
  // fixture has already set the server's flags.
  auto service = std::make_shared<MasjidTimetablesService>();
  EXPECT_FALSE(service->isActive());
  EXPECT_EQ(service->accessEpoch(), 0);
  EXPECT_EQ(service->activeAccessEpoch(), std::nullopt);
  int notified = 0;
  service->addListener([&] { ++notified; });
  configReady();
  // The configuration becoming ready is the first change to active, and the one notification
  // checked below covers it.
  EXPECT_EQ(service->activeAccessEpoch(), 1);
  EXPECT_TRUE(service->isAvailable());
  // The same inputs again: nobody hears.
  service->recompute();
  EXPECT_EQ(notified, 1);
  // The returned futures are kept and awaited only later. The epochs checked in between show that
  // access changes inside the call, not when the write finishes.
  auto off = service->setEnabledByUser(false);
  EXPECT_EQ(service->accessEpoch(), 2);
  EXPECT_EQ(service->activeAccessEpoch(), std::nullopt);
  // 2 is the present number, but it stands for an inactive period, so no operation may run under
  // it.
  EXPECT_FALSE(service->isCurrentAccessEpoch(2));
  auto on = service->setEnabledByUser(true);
  EXPECT_EQ(service->activeAccessEpoch(), 3);
  await(std::move(off));
  await(std::move(on));
  // Both writes are through by now, and the later call decides the stored value.
  EXPECT_EQ(prefs->getBool(MasjidTimetablesService::kEnabledKey), true);
  // The same value: no recompute, no write.
  (void)prefs->remove(MasjidTimetablesService::kEnabledKey);
  await(service->setEnabledByUser(true));
  // The key was removed just before, so its absence shows that nothing was written.
  EXPECT_FALSE(prefs->containsKey(MasjidTimetablesService::kEnabledKey));
  // A live update that turns `labs` off ends the period.
  remote->pushUpdate({{"labs", "false"}});
  loop.runUntilIdle();
  // The update arrived through the flags' revision, without any call on the service: active under
  // 3 becomes inactive under 4.
  EXPECT_EQ(service->accessEpoch(), 4);
  EXPECT_FALSE(service->isAvailable() && service->isActive());
  service->dispose();
}

TEST_F(MasjidAccessTest, AnAddUnderAnEndedEpochSavesNothing) {
  start();
  // Epoch 1. Switching off makes it 2 and on again 3, so access is active at the add, yet the add
  // is refused because it still carries 1.
  int64_t first = epoch();
  await(access->setEnabledByUser(false));
  await(access->setEnabledByUser(true));
  EXPECT_EQ(epoch(), 3);
  EXPECT_FALSE(manager->addMasjid(mosque("lon-al-furqan"), first));
  EXPECT_TRUE(manager->savedMasjids().empty());
  // Refused before storing: not even an empty list is written.
  EXPECT_FALSE(prefs->containsKey(MasjidManager::kSavedListKey));
  EXPECT_TRUE(manager->addMasjid(mosque("lon-al-furqan"), epoch()));
  EXPECT_EQ(prefs->getStringList(MasjidManager::kSavedListKey)->size(), 1u);
}

class MasjidManagerTest : public testing::MasjidTest {};

TEST_F(MasjidManagerTest, ADayAsksForItsMondayToSundayWeek) {
  start();
  MasjidSummary m = mosque("lon-al-furqan");
  // 12 March 2025 is a Wednesday. The first call has nothing cached, answers none and starts the
  // request for the 10th to the 16th.
  EXPECT_EQ(manager->dayFor(m.id, DateTime::utc(2025, 3, 12), epoch()), std::nullopt);
  loop.runUntilIdle();
  EXPECT_EQ(targets("/v1/masjids/lon-al-furqan/timetable").back(),
            "/v1/masjids/lon-al-furqan/timetable?from=2025-03-10&to=2025-03-16");
  // Friday lies in the week just loaded, so it is answered at once and the request count stays at
  // one.
  auto day = manager->dayFor(m.id, DateTime::utc(2025, 3, 14), epoch());
  ASSERT_TRUE(day.has_value());
  EXPECT_EQ(day->jummah, (std::vector<std::string>{"13:15", "14:30"}));
  EXPECT_EQ(targets("/v1/masjids/lon-al-furqan/timetable").size(), 1u);
  // A Sunday belongs to the week that began six days earlier, not to the one starting the next
  // day.
  EXPECT_EQ(MasjidManager::weekKey("x", DateTime::utc(2025, 3, 16)), "x|2025-03-10");
}

TEST_F(MasjidManagerTest, AWeekWithoutTheAskedDayIsNotAskedAgainUntilAResume) {
  start();
  MasjidSummary m = mosque("lon-finsbury-park");
  ASSERT_TRUE(manager->addMasjid(m, epoch()));
  loop.runUntilIdle();
  // The Wednesday of a week ahead (stored days older than 35 days would be dropped).
  DateTime today = MasjidLocalClock::dateAtOffset(m, 0);
  // weekday() counts from Monday as 1. If today is a Wednesday, 3, then Monday is 14 - 2 = 12 days
  // ahead and the Wednesday below 16 - 2 = 14.
  DateTime monday = MasjidLocalClock::dateAtOffset(m, 14 - (today.weekday() - 1));
  DateTime wednesday = MasjidLocalClock::dateAtOffset(m, 16 - (today.weekday() - 1));
  // The prefix includes the start date, so requests for other weeks of this mosque are not
  // counted.
  const std::string week = "/v1/masjids/lon-finsbury-park/timetable?from=" + MasjidManager::dateKey(monday);
  manager->dayFor(m.id, wednesday, epoch());
  loop.runUntilIdle();
  EXPECT_EQ(targets(week).size(), 1u);
  EXPECT_TRUE(manager->dayFor(m.id, monday, epoch()).has_value());
  // The service sends only Monday and Tuesday of this week; both are cached although the reply as
  // a whole lacked the day asked for.
  EXPECT_TRUE(manager->dayFor(m.id, MasjidLocalClock::dateAtOffset(m, 1, monday), epoch()).has_value());
  EXPECT_EQ(manager->dayFor(m.id, wednesday, epoch()), std::nullopt);
  // The missing day is marked as failed, which lets a page stop waiting for it and keeps the
  // dayFor() above from asking again.
  EXPECT_TRUE(manager->hasFailedFetch(m.id, wednesday, epoch()));
  loop.runUntilIdle();
  EXPECT_EQ(targets(week).size(), 1u);
  EXPECT_TRUE(loggedContaining(LogLevel::warning, "MasjidManager: timetable response omitted " +
                                                      MasjidManager::dateKey(wednesday) + " (lon-finsbury-park|" +
                                                      MasjidManager::dateKey(monday) + "; 2 days returned)"));
  // Going through `paused` and back clears that mark, so the same question leads to a second
  // request.
  pauseAndResume();
  manager->dayFor(m.id, wednesday, epoch());
  loop.runUntilIdle();
  EXPECT_EQ(targets(week).size(), 2u);
}

TEST_F(MasjidManagerTest, AFailedWeekWaitsSixtySeconds) {
  start();
  const std::string id = "lon-ihsan-croydon";
  const DateTime day = DateTime::utc(2025, 3, 12);
  // The local service answers this mosque's timetable with HTTP 500.
  manager->dayFor(id, day, epoch());
  loop.runUntilIdle();
  EXPECT_TRUE(manager->hasFailedFetch(id, day, epoch()));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "MasjidManager: week fetch failed (lon-ihsan-croydon|2025-03-10): "
                                                "MasjidTimesException: HTTP 500 for /v1/masjids/lon-ihsan-croydon/timetable"));
  // At 59 seconds the failed week is still held back; the one second added below reaches 60, and
  // the next call asks again.
  loop.advance(Duration::seconds(59));
  manager->dayFor(id, day, epoch());
  loop.runUntilIdle();
  EXPECT_EQ(targets("/v1/masjids/lon-ihsan-croydon/").size(), 1u);
  loop.advance(Duration::seconds(1));
  manager->dayFor(id, day, epoch());
  loop.runUntilIdle();
  EXPECT_EQ(targets("/v1/masjids/lon-ihsan-croydon/").size(), 2u);
  // A manual retry asks at once.
  EXPECT_TRUE(manager->retry(id, day, epoch()));
  loop.runUntilIdle();
  // The second failure has only just happened, so this third request shows that retry() does not
  // observe the wait.
  EXPECT_EQ(targets("/v1/masjids/lon-ihsan-croydon/").size(), 3u);
}

TEST_F(MasjidManagerTest, AFormerIdMovesWithItsDaysVerdictAndSelection) {
  place();
  start();
  // Saved under its former id, before the service renamed it.
  MasjidSummary old = mosque("lon-salam-kings-cross").withId("ldn-0007");
  // Without a legacy id in the saved record, the manager can learn of the new name only from the
  // service's reply.
  old.legacyId.reset();
  ASSERT_TRUE(manager->addMasjid(old, epoch()));
  ASSERT_TRUE(manager->selectSourceIndex(1, epoch()));
  // Still the former id: the week's reply has not been processed before the loop runs.
  EXPECT_EQ(prefs->getString(MasjidManager::kLastSourceKey), "ldn-0007");
  loop.runUntilIdle();
  // The week's reply carries the canonical id: the days stored under the former id move.
  EXPECT_EQ(manager->savedMasjids().at(0).id, "lon-salam-kings-cross");
  // Index 0 is the location and saved mosques start at 1, so the selection stays on the same
  // mosque through the rename.
  EXPECT_EQ(manager->activeSourceIndex(), 1);
  EXPECT_EQ(prefs->getString(MasjidManager::kLastSourceKey), "lon-salam-kings-cross");
  EXPECT_TRUE(manager->dayFor("lon-salam-kings-cross", MasjidLocalClock::dateAtOffset(old, 0), epoch()).has_value());
  // The days move rather than being copied: the former key is gone and the new one exists.
  EXPECT_FALSE(prefs->containsKey(std::string(MasjidManager::kDaysKeyPrefix) + "ldn-0007"));
  EXPECT_TRUE(prefs->containsKey(std::string(MasjidManager::kDaysKeyPrefix) + "lon-salam-kings-cross"));
  // The reliability verdict is stored under the new id alone; a leftover entry for the former one
  // would make the comparison fail.
  EXPECT_EQ(Json::parse(*prefs->getString(MasjidManager::kReliableKey)), (Json{{"lon-salam-kings-cross", true}}));
}

TEST_F(MasjidManagerTest, ANearbyResultsLegacyIdRenamesTheSavedMosque) {
  place();
  auto http = std::make_shared<testing::ScriptedHttpClient>();
  start(std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, http));
  MasjidSummary saved = MasjidSummary::fromJson(testing::masjidJson("old-1", 51.51, -0.12)).value();
  ASSERT_TRUE(manager->addMasjid(saved, epoch()));
  // Adding the mosque asked for its week, so that request is first in line. The reply also carries
  // the verdict that the times are not reliable, which has to survive the rename.
  http->answer(200, R"({"data":{"days":[{"date":")" + MasjidManager::dateKey(MasjidLocalClock::dateAtOffset(saved, 0)) +
                        R"(","athan":{},"iqamah":{}}],"times_reliable":false}})");
  loop.runUntilIdle();
  ASSERT_TRUE(manager->selectSourceIndex(1, epoch()));
  // The future is kept unawaited because the test itself must still answer the request behind it.
  auto nearby = manager->nearbyMasjids(epoch());
  Json renamed = testing::masjidJson("new-1", 51.51, -0.12);
  // This field is the only link between the result "new-1" and the saved "old-1".
  renamed["legacy_id"] = "old-1";
  http->answer(200, Json{{"data", {{"masjids", Json::array({renamed})}}}}.dump());
  EXPECT_EQ(await(std::move(nearby)).size(), 1u);
  EXPECT_EQ(manager->savedMasjids().at(0).id, "new-1");
  EXPECT_EQ(manager->activeSourceIndex(), 1);
  EXPECT_EQ(prefs->getString(MasjidManager::kLastSourceKey), "new-1");
  // Checked through the new id: the verdict and the cached day came in under the old one, and no
  // week was answered for "new-1".
  EXPECT_FALSE(manager->timesReliableFor("new-1"));
  EXPECT_TRUE(manager->dayFor("new-1", MasjidLocalClock::dateAtOffset(saved, 0), epoch()).has_value());
}

// A well-formed reply whose times do not read (numbers, words, out-of-range hours) must not
// blank a cached day that had times: that day stays, the week counts as failed and is logged.
// A day with readable times still replaces the cached one, and an unreadable day with nothing
// cached before is taken (it shows dashes).
TEST_F(MasjidManagerTest, AReplyWithoutReadableTimesKeepsTheCachedDay) {
  auto http = std::make_shared<testing::ScriptedHttpClient>();
  start(std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, http));
  MasjidSummary saved = MasjidSummary::fromJson(testing::masjidJson("m-1", 51.51, -0.12)).value();
  ASSERT_TRUE(manager->addMasjid(saved, epoch()));
  const DateTime today = MasjidLocalClock::dateAtOffset(saved, 0);
  const DateTime tomorrow = MasjidLocalClock::dateAtOffset(saved, 1);
  const std::string todayKey = MasjidManager::dateKey(today), tomorrowKey = MasjidManager::dateKey(tomorrow);
  // One day with the same value for the fajr and dhuhr athan and one iqamah, so a case can make
  // every time in it unreadable at once.
  auto dayJson = [](const std::string& date, Json fajr, Json iqamah) {
    return Json{{"date", date}, {"athan", {{"fajr", fajr}, {"dhuhr", fajr}}}, {"iqamah", {{"fajr", iqamah}}}};
  };
  auto reply = [&](std::vector<Json> days) {
    http->answer(200, Json{{"data", {{"days", days}}}}.dump());
    loop.runUntilIdle();
  };
  reply({dayJson(todayKey, "05:10", "05:30")});
  ASSERT_TRUE(manager->dayFor(saved.id, today, epoch()).has_value());
  ASSERT_FALSE(manager->hasFailedFetch(saved.id, today, epoch()));
  // A copy of the readable day, against which each bad reply is compared.
  const MasjidDay good = *manager->dayFor(saved.id, today, epoch());

  struct Case {
    const char* name;
    Json fajr, iqamah;
  };
  // "25:10" has an impossible hour and "05:61" an impossible minute; the other cases send values
  // that are not clock times at all.
  for (const Case& c : {Case{"numbers", 510, 530}, Case{"words", "soon", "later"}, Case{"out of range", "25:10", "05:61"},
                        Case{"nulls", nullptr, nullptr}}) {
    SCOPED_TRACE(c.name);
    // The week is already cached, and after the first case it also counts as failed, so only an
    // explicit retry brings another request for reply() to answer.
    ASSERT_TRUE(manager->retry(saved.id, today, epoch()));
    reply({dayJson(todayKey, c.fajr, c.iqamah), dayJson(tomorrowKey, c.fajr, c.iqamah)});
    EXPECT_EQ(manager->dayFor(saved.id, today, epoch()), good);
    // The day is still shown, yet the fetch counts as failed; the two are independent.
    EXPECT_TRUE(manager->hasFailedFetch(saved.id, today, epoch()));
    // Nothing was cached for tomorrow: its day is taken as sent.
    auto next = manager->dayFor(saved.id, tomorrow, epoch());
    ASSERT_TRUE(next.has_value());
    EXPECT_FALSE(masjidDayHasTimes(*next));
    // What is stored is the kept day too.
    Json stored = Json::parse(*prefs->getString(std::string(MasjidManager::kDaysKeyPrefix) + saved.id));
    // Compares the stored text as well, since a day kept only in memory would be lost at the next
    // start.
    EXPECT_EQ(stored[todayKey], good.toJson());
  }
  EXPECT_TRUE(loggedContaining(LogLevel::error, "MasjidManager: week reply without readable times (m-1|"));
  // Readable times replace the cached day and clear the failure.
  ASSERT_TRUE(manager->retry(saved.id, today, epoch()));
  reply({dayJson(todayKey, "05:12", "05:35")});
  // The first entry is fajr, the only iqamah that dayJson() sends.
  EXPECT_EQ(manager->dayFor(saved.id, today, epoch())->iqamah[0], "05:35");
  EXPECT_FALSE(manager->hasFailedFetch(saved.id, today, epoch()));
}

TEST_F(MasjidManagerTest, SourcesAndRemoval) {
  place();
  start();
  ASSERT_TRUE(manager->addMasjid(mosque("lon-al-furqan"), epoch()));
  ASSERT_TRUE(manager->addMasjid(mosque("lon-noor-camden"), epoch()));
  // A mosque already in the list is refused, so no duplicate can appear.
  EXPECT_FALSE(manager->addMasjid(mosque("lon-al-furqan"), epoch()));
  // Nearest first: Camden is nearer central London than Whitechapel.
  EXPECT_EQ(manager->savedMasjids().at(0).id, "lon-noor-camden");
  // With the location at 0 and Camden sorted to 1, index 2 is the mosque added first.
  EXPECT_TRUE(manager->selectSourceIndex(2, epoch()));
  EXPECT_EQ(manager->activeMasjid()->id, "lon-al-furqan");
  EXPECT_TRUE(manager->removeMasjid("lon-al-furqan", epoch()));
  // Removing the selected mosque falls back to the location.
  EXPECT_EQ(manager->activeSourceIndex(), 0);
  EXPECT_FALSE(manager->removeMasjid("lon-al-furqan", epoch()));
  // Only one mosque is left, so 5 is beyond the list; the call is still accepted and no mosque is
  // stored as the last source.
  EXPECT_TRUE(manager->selectSourceIndex(5, epoch()));
  EXPECT_EQ(prefs->getString(MasjidManager::kLastSourceKey), "");
  // Two calls of selectSourceIndex() count as two selections; the fallback after the removal is
  // not one.
  EXPECT_EQ(manager->sourceSelectionCount(), 2);
  // Inactive: nothing is shown.
  await(access->setEnabledByUser(false));
  // Camden is still saved, but the manager shows its list only while access is active.
  EXPECT_TRUE(manager->savedMasjids().empty());
  EXPECT_FALSE(manager->isSaved("lon-noor-camden"));
}

TEST_F(MasjidManagerTest, TheHomePageDecidesWhatARestartAndAResumeSelect) {
  place();
  start();
  ASSERT_TRUE(manager->addMasjid(mosque("lon-al-furqan"), epoch()));
  ASSERT_TRUE(manager->selectSourceIndex(1, epoch()));
  // A new process restores the last source under lastVisited.
  manager->dispose();
  // The new manager shares the preferences and the access service with the old one, so what it
  // selects can only come from the store.
  manager = std::make_shared<MasjidManager>(access, service.client());
  manager->init();
  loop.runUntilIdle();
  EXPECT_EQ(manager->activeSourceIndex(), 1);
  await(MasjidHomePage::set(MasjidHomePage::gpsLocation));
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::inactive);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);  // no pause
  // Without a pause this is not a return from the background, and the selection stays.
  EXPECT_EQ(manager->activeSourceIndex(), 1);
  pauseAndResume();
  EXPECT_EQ(manager->activeSourceIndex(), 0);
  // The location chosen on resume does not overwrite the last source, so a later change back to
  // lastVisited still has a mosque to restore.
  EXPECT_EQ(prefs->getString(MasjidManager::kLastSourceKey), "lon-al-furqan");
  // The nearest page where it is not offered counts as the last visited one.
  (void)prefs->setString("countryCode", "DE");
  await(MasjidHomePage::set(MasjidHomePage::nearestMosque));
  // Germany is not among the supported regions, so the choice is kept in the store but does not
  // take effect.
  EXPECT_EQ(MasjidHomePage::current(), MasjidHomePage::lastVisited);
  (void)prefs->setString(MasjidHomePage::kKey, "sideways");
  // A stored value that names no home page reads as lastVisited.
  EXPECT_EQ(MasjidHomePage::stored(), MasjidHomePage::lastVisited);
}

// Access turns on and the activation waits for the host's measurement system before it reads
// the saved list; a mosque added meanwhile joins the stored ones and keeps their verdicts.
TEST_F(MasjidManagerTest, AnAddWhileTheActivationWaitsKeepsTheStoredMosques) {
  place();
  (void)prefs->setStringList(MasjidManager::kSavedListKey,
                             {mosque("lon-al-furqan").toJson().dump(), mosque("lon-noor-camden").toJson().dump()});
  // The service sends no verdict for Camden: only the store knows it.
  (void)prefs->setString(MasjidManager::kReliableKey, Json{{"lon-noor-camden", false}}.dump());
  (void)prefs->setBool(MasjidTimetablesService::kEnabledKey, false);
  platform::testing::FakeHostChannel units(DistanceUnits::kChannel);
  // The host's answer is held in a completer, which keeps the activation waiting for as long as
  // the test wants.
  auto answer = std::make_shared<runtime::Completer<Json>>();
  units.handle("readMeasurementSystem", [answer](const platform::MethodCall&) { return answer->future(); });
  // The switch was stored as off, so the manager starts inactive and the activation begins only
  // with the setEnabledByUser() below.
  start();
  ASSERT_FALSE(access->isActive());
  auto on = access->setEnabledByUser(true);
  loop.runUntilIdle();
  // One call to the host shows that the activation has started and is now waiting for the answer.
  ASSERT_EQ(units.calls().size(), 1u);
  // The add falls into the gap in which the stored list has not been read. Writing only what the
  // manager holds would erase the two stored mosques.
  ASSERT_TRUE(manager->addMasjid(mosque("lon-al-huda-lewisham"), epoch()));
  loop.advance(Duration::seconds(5));
  answer->complete(Json("metric"));
  loop.runUntilIdle();
  await(std::move(on));
  std::set<std::string> ids;
  for (const auto& m : manager->savedMasjids()) ids.insert(m.id);
  const std::set<std::string> all{"lon-al-furqan", "lon-al-huda-lewisham", "lon-noor-camden"};
  EXPECT_EQ(ids, all);
  std::set<std::string> stored;
  for (const auto& m : MasjidManager::storedSavedMasjids()) stored.insert(m.id);
  // The stored list is checked besides the one in memory, since either could have lost a mosque.
  EXPECT_EQ(stored, all);
  EXPECT_FALSE(manager->timesReliableFor("lon-noor-camden"));
  EXPECT_FALSE(manager->timesReliableFor("lon-al-huda-lewisham"));
  // The default is true, so a lost entry for Camden fails this check just as a changed one does.
  EXPECT_EQ(Json::parse(*prefs->getString(MasjidManager::kReliableKey)).value("lon-noor-camden", true), false);
}

TEST_F(MasjidManagerTest, StoredDaysOlderThanThirtyFiveDaysGo) {
  place();
  start();
  MasjidSummary m = mosque("lon-al-furqan");
  DateTime today = MasjidLocalClock::dateAtOffset(m, 0);
  // A day from the year 2000, far past the limit whatever the date of the test run.
  Json stale = {{"2000-01-01", {{"date", "2000-01-01"}, {"athan", Json::object()}}}};
  (void)prefs->setString(std::string(MasjidManager::kDaysKeyPrefix) + m.id, stale.dump());
  (void)prefs->setStringList(MasjidManager::kSavedListKey, {m.toJson().dump(), "not json", R"({"id":1})"});
  manager->dispose();
  manager = std::make_shared<MasjidManager>(access, service.client());
  manager->init();
  loop.runUntilIdle();
  // Of the three stored entries one is valid, one is not JSON and one has a number as its id; the
  // bad ones are skipped without losing the good one.
  EXPECT_EQ(manager->savedMasjids().size(), 1u);
  Json kept = Json::parse(*prefs->getString(std::string(MasjidManager::kDaysKeyPrefix) + m.id));
  // Loading drops the old day and the fetch that follows adds today's, so the stored object shows
  // both effects.
  EXPECT_FALSE(kept.contains("2000-01-01"));
  EXPECT_TRUE(kept.contains(MasjidManager::dateKey(today)));
}

// Another process over the same preference file (a second run of the app, the host) changes the
// saved list after this manager read it: this manager's change is made to the list as stored
// then, so neither is lost, and the manager's list becomes the stored one.
TEST_F(MasjidManagerTest, AChangeOfTheSavedListKeepsAnotherProcesssChange) {
  // Each case gives the list this manager read, the list the other process then wrote, and one
  // change. In the last, Camden was removed elsewhere, so adding Finsbury Park must not bring it
  // back.
  struct Case {
    std::vector<std::string> before, others;  // stored at the start; written by the other process
    bool add;                                 // this manager adds `id`, else removes it
    std::string id;
    std::set<std::string> after;
  } cases[] = {
      {{}, {"lon-noor-camden"}, true, "lon-finsbury-park", {"lon-noor-camden", "lon-finsbury-park"}},
      {{"lon-al-furqan"}, {"lon-al-furqan", "lon-noor-camden"}, false, "lon-al-furqan", {"lon-noor-camden"}},
      {{"lon-al-furqan", "lon-noor-camden"}, {"lon-al-furqan"}, true, "lon-finsbury-park", {"lon-al-furqan", "lon-finsbury-park"}},
  };
  const auto file = platform::Paths::preferencesDirectory() / "mosques.json";
  auto listOf = [](const std::vector<std::string>& ids) {
    std::vector<std::string> texts;
    for (const auto& id : ids) texts.push_back(mosque(id).toJson().dump());
    return texts;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Each case starts from an empty file, so nothing stored by the one before remains.
    std::filesystem::remove(file);
    if (manager) manager->dispose();
    prefs = await(platform::SharedPreferences::open(file));
    // The new store has to be the shared instance before a manager is built, and the position is
    // stored again because this file does not have it.
    platform::SharedPrefs::setInstance(prefs);
    place();
    (void)prefs->setStringList(MasjidManager::kSavedListKey, listOf(c.before));
    // Only the first case has to create the access service; later ones keep it and build just a
    // manager.
    if (!access) {
      start();
    } else {
      manager = std::make_shared<MasjidManager>(access, service.client());
      manager->init();
      loop.runUntilIdle();
    }
    ASSERT_EQ(manager->savedMasjids().size(), c.before.size());
    // A second store object over the same file plays the other process: its write reaches the
    // file, not this manager's memory.
    auto other = await(platform::SharedPreferences::open(file));
    ASSERT_TRUE(await(other->setStringList(MasjidManager::kSavedListKey, listOf(c.others))));
    ASSERT_TRUE(c.add ? manager->addMasjid(mosque(c.id), epoch()) : manager->removeMasjid(c.id, epoch()));
    loop.runUntilIdle();
    // The other store still holds its own older list and must read the file again to see the
    // manager's change.
    await(other->reload());
    std::set<std::string> stored, held;
    for (const auto& text : other->getStringList(MasjidManager::kSavedListKey).value_or(std::vector<std::string>{}))
      stored.insert(Json::parse(text)["id"].get<std::string>());
    for (const auto& m : manager->savedMasjids()) held.insert(m.id);
    EXPECT_EQ(stored, c.after);
    EXPECT_EQ(held, c.after);
  }
}

TEST_F(MasjidManagerTest, WithoutAPositionNearbyAsksNothing) {
  start();
  // place() was not called, so there is no position to search around: the result is empty and no
  // request goes out.
  EXPECT_TRUE(await(manager->nearbyMasjids(epoch())).empty());
  EXPECT_TRUE(targets("/v1/masjids/nearby").empty());
  EXPECT_EQ(manager->distanceKmTo(mosque("lon-al-furqan")), std::nullopt);
  // One above the present epoch is not a current one. The call fails with an exception rather than
  // an empty list, so a caller can tell lost access from no mosques.
  auto revoked = failureOf(manager->nearbyMasjids(epoch() + 1));
  ASSERT_TRUE(revoked);
  EXPECT_THROW(std::rethrow_exception(revoked), MasjidTimetablesAccessRevokedException);
}

TEST(MasjidLocalClock, ZonesAndDays) {
  MasjidSummary m;
  m.lat = 40.7644;
  m.lng = -73.9235;
  // No timezone is given, so it is derived from the coordinates.
  EXPECT_EQ(MasjidLocalClock::zoneOf(m).name(), "America/New_York");
  m.timezone = " Europe/Paris ";
  // A given timezone wins over the coordinates, and the spaces around it are ignored.
  EXPECT_EQ(MasjidLocalClock::zoneOf(m).name(), "Europe/Paris");
  m.timezone = "Nowhere/Else";
  // An unknown name falls back to the coordinates as if none had been given.
  EXPECT_EQ(MasjidLocalClock::zoneOf(m).name(), "America/New_York");
  // 03:30 UTC is still the evening before in New York.
  DateTime at = DateTime::utc(2025, 3, 1, 3, 30);
  EXPECT_EQ(MasjidManager::dateKey(MasjidLocalClock::localNow(m, at)), "2025-02-28");
  // Offsets count from the mosque's own date, 28 February: one day on is 1 March, and 28 days back
  // is 31 January.
  EXPECT_EQ(MasjidManager::dateKey(MasjidLocalClock::dateAtOffset(m, 1, at)), "2025-03-01");
  EXPECT_EQ(MasjidManager::dateKey(MasjidLocalClock::dateAtOffset(m, -28, at)), "2025-01-31");
  // Only 26 hours lie between the two times, but they cross two midnights, and calendar days are
  // what is counted.
  EXPECT_EQ(MasjidLocalClock::calendarDayOffset(DateTime::utc(2024, 12, 31, 23), DateTime::utc(2025, 1, 2, 1)), 2);
  // Case and surrounding spaces do not matter, and "UK" is accepted like "GB".
  for (const char* c : {"gb", " UK ", "US", "ca"}) EXPECT_TRUE(NearbyMosqueRegion::isSupported(c)) << c;
  for (const char* c : {"", "DE", "MM"}) EXPECT_FALSE(NearbyMosqueRegion::isSupported(c)) << c;
}

// --- the nearby search ---

class NearbySessionTest : public testing::MasjidTest {
 protected:
  void SetUp() override {
    MasjidTest::SetUp();
    place();
    http = std::make_shared<testing::ScriptedHttpClient>();
    start(std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, http));
    // The clock and the delay keep their defaults, which follow the test loop; only the analytics
    // events are caught.
    session = std::make_shared<NearbyMasjidSession>([this] { return manager->sourceSelectionCount(); },
                                                    NearbyMasjidSession::Options{.track = [this](std::string e, Json p) {
                                                      events.emplace_back(std::move(e), std::move(p));
                                                    }});
  }
  void TearDown() override {
    // The session goes first, because its selection reader uses the manager that the base class
    // then resets.
    session->dispose();
    MasjidTest::TearDown();
  }
  void answerNearby(std::vector<Json> list) {
    http->answer(200, Json{{"data", {{"masjids", list}}}}.dump());
    loop.runUntilIdle();
  }

  std::shared_ptr<testing::ScriptedHttpClient> http;
  std::shared_ptr<NearbyMasjidSession> session;
  std::vector<std::pair<std::string, Json>> events;
};

TEST_F(NearbySessionTest, AQuickAnswerStillSearchesThreeSeconds) {
  auto searching = session->search(epoch(), *manager);
  EXPECT_EQ(session->status(), NearbyMasjidStatus::searching);
  // 500 ms and then 2499 ms make 2999, one short of the minimum, so the state changes only with
  // the last millisecond.
  loop.advance(Duration::milliseconds(500));
  answerNearby({testing::masjidJson("a", 51.52, -0.13), testing::masjidJson("b", 51.50, -0.12)});
  EXPECT_EQ(session->status(), NearbyMasjidStatus::searching);
  loop.advance(Duration::milliseconds(2499));
  EXPECT_EQ(session->status(), NearbyMasjidStatus::searching);
  loop.advance(Duration::milliseconds(1));
  EXPECT_EQ(session->status(), NearbyMasjidStatus::found);
  ASSERT_EQ(session->results().size(), 2u);
  // "b" was sent second but lies nearer to the stored position.
  EXPECT_EQ(session->results()[0].id, "b");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "masjid_nearby_found");
  EXPECT_EQ(events[0].second["candidates"], 2);
  EXPECT_EQ(events[0].second["search_ms"], 3000);
  EXPECT_EQ(events[0].second["masjid_id"], "b");
  // The results' weeks are being warmed.
  EXPECT_EQ(http->pending.size(), 2u);
  EXPECT_FALSE(session->readyToReveal());
  // The same epoch: nothing new; a new epoch: a new search.
  session->ensureSearched(epoch(), true, *manager);
  EXPECT_EQ(session->status(), NearbyMasjidStatus::found);
}

TEST_F(NearbySessionTest, AHandSetLocationFailsAtOnce) {
  // The last argument says that the location is not live, so neither a request nor the three
  // seconds follow.
  auto searching = session->search(epoch(), *manager, false);
  loop.runUntilIdle();
  EXPECT_EQ(session->status(), NearbyMasjidStatus::failed);
  EXPECT_EQ(session->failure(), NearbyMasjidFailure::noLocation);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second, (Json{{"reason", "no_location"}, {"search_ms", 0}}));
}

TEST_F(NearbySessionTest, FiveWithinTheRadiusKeepTheThreeNearest) {
  auto searching = session->search(epoch(), *manager);
  Json unknown = testing::masjidJson("far", 52.2, -0.12);  // 77 km: outside the radius
  // Sent from farthest to nearest, so the order of the results can come only from the sorting.
  answerNearby({testing::masjidJson("e", 51.60, -0.13), testing::masjidJson("d", 51.58, -0.13),
                testing::masjidJson("c", 51.56, -0.13), testing::masjidJson("b", 51.54, -0.13),
                testing::masjidJson("a", 51.52, -0.13), unknown});
  loop.advance(Duration::seconds(3));
  ASSERT_EQ(session->results().size(), 3u);
  EXPECT_EQ(session->results()[0].id, "a");
  EXPECT_EQ(session->results()[2].id, "c");
  // "far" is removed by the radius before the count, and the cut to three comes after it.
  EXPECT_EQ(events.back().second["candidates"], 5);
  session->selectMasjid(2);
  EXPECT_EQ(session->masjid()->id, "c");
  session->selectMasjid(7);
  // An index outside the results is ignored and the earlier choice stays.
  EXPECT_EQ(session->selectedIndex(), 2);
}

TEST_F(NearbySessionTest, AResetDropsTheLateResultAndFailuresSettle) {
  auto searching = session->search(epoch(), *manager);
  // The request is still waiting when the reset raises the generation, so its answer below changes
  // no state and sends no event.
  session->clear(true);
  answerNearby({testing::masjidJson("a", 51.52, -0.13)});
  loop.advance(Duration::seconds(3));
  EXPECT_EQ(session->status(), NearbyMasjidStatus::idle);
  EXPECT_TRUE(events.empty());
  auto again = session->search(epoch(), *manager);
  http->answer(503, "{}");
  loop.advance(Duration::seconds(3));
  EXPECT_EQ(session->failure(), NearbyMasjidFailure::lookupFailed);
  auto none = session->search(epoch(), *manager);
  answerNearby({});
  loop.advance(Duration::seconds(3));
  // The lookup succeeded and a position is stored, so an empty list means none nearby rather than
  // no location.
  EXPECT_EQ(session->failure(), NearbyMasjidFailure::noneNearby);
}

TEST_F(NearbySessionTest, ThePageAndTheLaunchChoice) {
  // The home page defaults to the last visited one, and no nearby page has been stored yet.
  EXPECT_FALSE(NearbyMasjidSession::shouldOpenOnLaunch());
  session->setPageActive(true);
  EXPECT_EQ(prefs->getBool(NearbyMasjidSession::kPageWasNearbyKey), true);
  EXPECT_TRUE(NearbyMasjidSession::shouldOpenOnLaunch());
  await(MasjidHomePage::set(MasjidHomePage::gpsLocation));
  // The stored flag is still true, but the location as home page takes precedence over it.
  EXPECT_FALSE(NearbyMasjidSession::shouldOpenOnLaunch());
  // Back from the background with the location as home page: the page goes.
  pauseAndResume();
  EXPECT_FALSE(session->isPageActive());
  // With the nearest mosque as home page a resume brings it back.
  (void)prefs->setString("countryCode", "GB");
  await(MasjidHomePage::set(MasjidHomePage::nearestMosque));
  // Raises the selection count to 1, so the value recorded at activation differs from the initial
  // 0.
  manager->selectSourceIndex(0, epoch());
  pauseAndResume();
  EXPECT_TRUE(session->isPageActive());
  EXPECT_EQ(session->activatedAtSelection, 1);
}

}  // namespace
}  // namespace tessarin
