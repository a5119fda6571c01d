// The tracker's marking over the real stores (both halves of the dual write), the watch
// channel, app blocking and analytics, on a virtual clock in London on 3 March 2026 at 16:00
// (in Asr's window there).

#include "tessarin/screens/habits_screen/tracker_marking.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/testing/fake_host.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/menstruation_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/dual_write_tracker_repository.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/screens/habits_screen/prayer_status_channel.h"
#include "tessarin/screens/habits_screen/tracker_day_logic.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Json;

// The preference half refuses every status write.
class RefusingPrefsStore : public SharedPrefsTrackerRepository {
 public:
  // This is no coroutine, so it throws at the call itself and not through the returned future.
  // Reads still go to the ordinary store.
  runtime::Future<void> setPrayerStatus(DateTime, PrayerName, int64_t, PrayerSource) override {
    throw std::runtime_error("preference store refused");
  }
};

// A mark travels from TrackerMarking through a hook to the prayer manager, then to the dual-write
// repository and its two stores. Side effects end in fake channels, captured analytics, or the
// counters and lists below.
class MarkingTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    saved_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
    loop.setWallClock(DateTime::local(2026, 3, 3, 16));
    TrackerDatabase::resetForTesting();
    FeatureFlagManager::resetForTesting();
    // Set after the reset and before useStores builds the repository, so that the dual write is on
    // from the first status written.
    FeatureFlagManager::setOverride(FeatureFlag::trackerDualWrites, true);
    await(AnalyticsService::instance().initialize(true));
    prayers = testing::makeLondonPrayerTimeManager(revision);
    ScreenTimeService::resetForTesting();
    screenTime = std::make_unique<platform::testing::FakeHostChannel>(ScreenTimeService::kChannel);
    for (const char* m : {"startBlocking", "stopBlocking", "syncPrayerCompletion", "clearBypass"}) screenTime->answer(m, nullptr);
    screenTime->answer("isAuthorized", true);
    screenTime->answer("isFeatureEnabled", true);
    screenTime->answer("hasSelectedApps", true);
    screenTime->answer("getSelectedAppsCount", 2);
    // The shield starts raised here, so marking the current prayer has something to lower.
    screenTime->answer("isBlocking", true);
    screenTime->answer("isBypassActive", false);
    OrvessaStateManagerDependencies deps;
    deps.reloadStore = [] { return runtime::Future<void>::done(); };
    orvessa = std::make_unique<OrvessaStateManager>(std::move(deps));
    watch = std::make_unique<platform::testing::FakeHostChannel>(PrayerStatusChannel::kChannel);
    watch->answer("sendUpdateToWatch", nullptr);
    // Also builds the marking object and does its first reload, so the prayer manager, state
    // manager and both fake channels have to exist by now.
    useStores(std::make_shared<SharedPrefsTrackerRepository>());
    loop.runUntilIdle();
    screenTime->clearCalls();
  }
  void TearDown() override {
    // The marking goes first because its hooks reach into the other members. The loop then runs
    // while those are still alive, so work already queued does not meet an object that is gone.
    marking.reset();
    loop.runUntilIdle();
    repo.reset();
    orvessa.reset();
    screenTime.reset();
    watch.reset();
    prayers->dispose();
    prayers.reset();
    ScreenTimeService::resetForTesting();
    FeatureFlagManager::resetForTesting();
    TrackerDatabase::resetForTesting();
    core::TimeZone::setDevice(*saved_);
    TelemetryTest::TearDown();
  }

  // Replaces the repository and the marking over it, and can be called again inside a test to swap
  // the preference half. Counters such as reloads carry on from their old values. Each half is
  // kept in its own member so that a test can read it without going through the repository.
  void useStores(std::shared_ptr<SharedPrefsTrackerRepository> prefsHalf) {
    prefsStore = std::move(prefsHalf);
    sql = std::make_shared<SqliteTrackerRepository>();
    repo = std::make_shared<DualWriteTrackerRepository>(DualWriteTrackerRepository::Stores{prefsStore, sql});
    makeMarking();
  }

  // The hooks capture the fixture and read its members when they run. Tests can therefore change
  // shown or menstruation afterwards, and a hook may use marking although it is assigned only
  // below.
  void makeMarking() {
    TrackerMarking::Hooks h;
    h.mounted = [this] { return shown; };
    h.rebuild = [this] { ++rebuilds; };
    h.menstruationMode = [this] { return menstruation; };
    h.vibrateEnabled = [] { return true; };
    h.updatePrayerStatusFromKey = [this](std::string key, int64_t s) { return prayers->updatePrayerStatusFromKey(key, s, repo.get()); };
    h.markPrayerExcusedFromKey = [this](std::string key) { return MenstruationManager::markPrayerExcusedFromKey(key, repo.get()); };
    h.saveWidgets = [this] { ++widgetSaves; };
    // The last argument says whether today's page is shown at the moment of the sync, which
    // decides whether a completion outside the current window is sent.
    h.syncOrvessaStatus = [this](std::string key, int64_t s) {
      return syncOrvessaStatus(*orvessa, *prayers, key, s,
                               marking->shownPage == AdditionalPrayersService::calendarStartIndex());
    };
    h.setPrayerCompletionInts = [this] { return reload(); };
    // A fixed streak, so the 4 in the expected afterMark entries comes from here and not from
    // stored days.
    h.currentStreak = [] { return std::optional<int64_t>(4); };
    h.nudgeStreak = [this](int64_t d) { nudges.push_back(d); };
    h.runLoad = [this] { ++metricLoads; };
    h.prayerStatus = [this](DateTime day, int p) { return repo->getPrayerStatus(day, prayerNameFromInt(p)); };
    h.showTrackerInfoModal = [this] { ++tutorials; };
    // A missing streak is recorded as -1, which keeps it apart from a real streak of 0.
    h.afterMark = [this](int64_t s, InteractionType, int64_t count, double, std::optional<int64_t> streak) {
      afterMarks.push_back({s, count, streak.value_or(-1)});
    };
    marking = std::make_shared<TrackerMarking>(h);
    // The page is set before the first reload, which asks the marking for the day in view.
    marking->shownPage = AdditionalPrayersService::calendarStartIndex();
    await(reload());
  }

  // The shown day's statuses read again, as the screen's reload does.
  runtime::Future<void> reload() {
    // The day is taken once, before the reads can suspend, so statuses and date stay a pair even
    // if the page changes meanwhile. The list is filled apart and put in place after the last
    // read, so a half-read day is never shown.
    ++reloads;
    DateTime day = marking->getCurrentViewDate();
    std::vector<int64_t> statuses;
    for (PrayerName p : kAllPrayerNames) statuses.push_back(co_await repo->getPrayerStatus(day, p));
    marking->prayersCompleted = statuses;
    marking->shownStatusesDate = day;
  }

  // Writes a day straight through the key writer, so it causes no marking events or nudges, then
  // reloads the page in view. It needs five statuses in the order Fajr to Isha. For a day other
  // than today, shownPage must be moved first or the reload reads a different day.
  void store(const std::string& day, std::vector<int64_t> statuses) {
    for (int i = 0; i < 5; ++i) {
      static const char* names[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};
      await(prayers->updatePrayerStatusFromKey("habit," + day + "," + names[i], statuses[i], repo.get()));
    }
    await(reload());
  }
  // Takes either half or the whole repository, and reads 3 March, the fixture's today, unless
  // another day is given.
  int64_t stored(const std::shared_ptr<TrackerRepository>& r, PrayerName p, DateTime day = DateTime::local(2026, 3, 3)) {
    return await(r->getPrayerStatus(day, p));
  }
  // Keeps the method names in call order and drops queries and arguments.
  std::vector<std::string> screenTimeSent() {
    std::vector<std::string> out;
    for (const auto& c : screenTime->calls()) {
      if (c.method == "syncPrayerCompletion" || c.method == "startBlocking" || c.method == "stopBlocking") out.push_back(c.method);
    }
    return out;
  }
  std::vector<Json> watchSent() {
    std::vector<Json> out;
    for (const auto& c : watch->calls()) out.push_back(c.arguments);
    return out;
  }

  // The defaulted comparison lets whole lists of these be compared in one check.
  struct AfterMark {
    int64_t status, count, streak;
    bool operator==(const AfterMark&) const = default;
  };
  const core::TimeZone* saved_ = nullptr;
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  std::unique_ptr<platform::testing::FakeHostChannel> screenTime, watch;
  std::unique_ptr<OrvessaStateManager> orvessa;
  std::shared_ptr<SharedPrefsTrackerRepository> prefsStore;
  std::shared_ptr<SqliteTrackerRepository> sql;
  std::shared_ptr<DualWriteTrackerRepository> repo;
  std::shared_ptr<TrackerMarking> marking;
  bool shown = true, menstruation = false;
  int rebuilds = 0, widgetSaves = 0, reloads = 0, metricLoads = 0, tutorials = 0;
  std::vector<int64_t> nudges;
  std::vector<AfterMark> afterMarks;
};

TEST_F(MarkingTest, TappingAsrReachesBothStoresTheWatchAnalyticsAndAppBlocking) {
  await(marking->onPrayerClicked("habit,2026,3,3,Asr", 0, InteractionType::tap));
  // Each half is read by itself, since a read through the repository could not show that both were
  // written.
  EXPECT_EQ(stored(prefsStore, PrayerName::asr), 1);
  EXPECT_EQ(stored(sql, PrayerName::asr), 1);
  EXPECT_EQ(watchSent(), (std::vector<Json>{Json{{"key", "habit,2026,3,3,Asr"}, {"value", 1}}}));
  auto events = capturedProperties("prayer_completed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["prayer_name"], "Asr");
  EXPECT_EQ(events[0]["is_on_time"], true);
  EXPECT_EQ(events[0]["interaction"], "tap");
  // The event carries the key's day at midnight, not the 16:00 of the tap.
  EXPECT_EQ(events[0]["date"], "2026-03-03T00:00:00.000");
  // At 16:00 Asr owns the current window, so the completion is followed by lowering the shield.
  EXPECT_EQ(screenTimeSent(), (std::vector<std::string>{"syncPrayerCompletion", "stopBlocking"}));
  EXPECT_EQ(widgetSaves, 1);
  EXPECT_EQ(marking->prayersCompleted, (std::vector<int64_t>{0, 0, 1, 0, 0}));
  // Only one of the five prayers is marked, so the day is not full and the streak stays.
  EXPECT_TRUE(nudges.empty());
  EXPECT_EQ(afterMarks, (std::vector<AfterMark>{{1, 1, 4}}));
}

TEST_F(MarkingTest, AFailedWriteReportsNothingAndOnlyReadsTheDayAgain) {
  // A refusal by the preference half alone is enough for the mark to count as failed. The key
  // writer reports it as false instead of throwing, so the three calls below still finish
  // normally.
  useStores(std::make_shared<RefusingPrefsStore>());
  screenTime->clearCalls();
  // Building the marking has already reloaded, so the reloads are counted from here.
  int reloadsBefore = reloads;
  await(marking->onPrayerClicked("habit,2026,3,3,Asr", 0, InteractionType::tap));
  await(marking->onPrayerMarkedLate("habit,2026,3,3,Fajr", InteractionType::tap));
  await(marking->onPrayerUnticked("habit,2026,3,3,Dhuhr", InteractionType::tap));
  EXPECT_TRUE(capturedProperties("prayer_completed").empty());
  EXPECT_TRUE(capturedProperties("prayer_marked_late").empty());
  EXPECT_TRUE(capturedProperties("prayer_unmarked").empty());
  EXPECT_TRUE(watchSent().empty());
  EXPECT_TRUE(screenTimeSent().empty());
  EXPECT_EQ(widgetSaves, 0);
  EXPECT_TRUE(afterMarks.empty());
  // One reload for each of the three failed actions.
  EXPECT_EQ(reloads - reloadsBefore, 3);
  // Reading the day again brings back the stored zeros, so a status shown ahead of its write would
  // not remain.
  EXPECT_EQ(marking->prayersCompleted, (std::vector<int64_t>{0, 0, 0, 0, 0}));
}

TEST_F(MarkingTest, TheStreakMovesAtOnceOnlyForTodayShownToday) {
  struct Case {
    const char* name;
    std::vector<int64_t> before;
    const char* op;  // "complete", "late", "untick"
    const char* prayer;
    int64_t pageOffset;
    std::vector<int64_t> nudged;
  };
  // An excused prayer, status 3, does not stop a day from being full: 1, 1, 3, 1 plus Isha on time
  // gives +1. A late fifth mark gives nothing, and turning one of five on-time marks late takes
  // the day back with -1.
  const std::vector<Case> cases = {
      {"the fifth on-time mark", {1, 1, 3, 1, 0}, "complete", "Isha", 0, {1}},
      {"the fifth mark late", {1, 1, 1, 1, 0}, "complete-late", "Isha", 0, {}},
      {"one of five marked late", {1, 1, 1, 1, 1}, "late", "Asr", 0, {-1}},
      {"an untick of a full day nudges nothing", {1, 1, 1, 1, 1}, "untick", "Asr", 0, {}},
      {"yesterday's fifth mark", {1, 1, 1, 1, 0}, "complete", "Isha", -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nudges.clear();
    std::string day = c.pageOffset == 0 ? "2026,3,3" : "2026,3,2";
    // Moved before store, whose reload reads the page in view.
    marking->shownPage = AdditionalPrayersService::calendarStartIndex() + c.pageOffset;
    store(day, c.before);
    std::string key = "habit," + day + "," + c.prayer;
    if (std::string(c.op) == "complete") await(marking->onPrayerClicked(key, 0, InteractionType::hold));
    // The click is told that the current status is 1, and the status after 1 is 2, so this marks
    // the prayer late in one call.
    if (std::string(c.op) == "complete-late") await(marking->onPrayerClicked(key, 1, InteractionType::tap));
    if (std::string(c.op) == "late") await(marking->onPrayerMarkedLate(key, InteractionType::tap));
    if (std::string(c.op) == "untick") await(marking->onPrayerUnticked(key, InteractionType::tap));
    EXPECT_EQ(nudges, c.nudged);
  }
}

TEST_F(MarkingTest, TheNextStatusOfAClick) {
  struct Case {
    int64_t current;
    std::optional<int64_t> given;
    int64_t stored;
    const char* event;
  };
  // Without a given status a click goes 0 to 1, 1 to 2 and 2 to 0, and an excused 3 goes to 1. A
  // given status overrides this: from 2 the result is 1 and not 0.
  for (const Case& c : {Case{0, std::nullopt, 1, "prayer_completed"}, Case{3, std::nullopt, 1, "prayer_completed"},
                        Case{1, std::nullopt, 2, "prayer_marked_late"}, Case{2, std::nullopt, 0, "prayer_unmarked"},
                        Case{2, 1, 1, "prayer_completed"}}) {
    SCOPED_TRACE(c.current);
    // Earlier cases send the same events, so they are cleared for the count of one to belong to
    // this case.
    analytics->clearCalls();
    // The status passed in decides, not the stored one: the second case passes 3 while the store
    // holds 1 from the first, and the result is 1 where a step on from the stored value would give
    // 2.
    await(marking->onPrayerClicked("habit,2026,3,3,Maghrib", c.current, InteractionType::tap, c.given));
    EXPECT_EQ(stored(repo, PrayerName::maghrib), c.stored);
    EXPECT_EQ(capturedProperties(c.event).size(), 1u);
  }
}

TEST_F(MarkingTest, MenstruationModeExcusesAndLeavesTheRestAlone) {
  menstruation = true;
  // A current status of 1 would normally lead to 2, but in this mode a click stores 3 whatever
  // comes next in the usual order.
  await(marking->onPrayerClicked("habit,2026,3,3,Dhuhr", 1, InteractionType::menstruationMode));
  EXPECT_EQ(stored(repo, PrayerName::dhuhr), 3);
  // The watch is still told of the change, while app blocking, the widgets and the usual
  // completion event are left out.
  EXPECT_EQ(watchSent(), (std::vector<Json>{Json{{"key", "habit,2026,3,3,Dhuhr"}, {"value", 3}}}));
  auto marked = capturedProperties("menstruation_prayer_marked");
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0]["action"], "marked");
  EXPECT_EQ(marked[0]["date"], "2026-03-03T00:00:00.000");
  EXPECT_TRUE(capturedProperties("prayer_completed").empty());
  EXPECT_TRUE(screenTimeSent().empty());
  EXPECT_EQ(widgetSaves, 0);
  EXPECT_EQ(marking->prayersCompleted[1], 3);

  // In this mode an untick leaves the excused status in place, and marking late writes nothing, so
  // Asr stays at 0.
  await(marking->onPrayerUnticked("habit,2026,3,3,Dhuhr", InteractionType::menstruationMode));
  EXPECT_EQ(stored(repo, PrayerName::dhuhr), 3);
  await(marking->onPrayerMarkedLate("habit,2026,3,3,Asr", InteractionType::menstruationMode));
  EXPECT_EQ(stored(repo, PrayerName::asr), 0);
  EXPECT_TRUE(prefs->containsKey("lastPrayerTrackedDate"));
}

TEST_F(MarkingTest, TheFirstTapAfterNinetyQuietDaysShowsTheTutorialInstead) {
  // Set by hand in place of ninety days without marks. The first tap uses the flag up, so the same
  // tap made again is stored as usual and the tutorial count stays at 1.
  marking->noRecentTracking = true;
  await(marking->onPrayerClicked("habit,2026,3,3,Fajr", 0, InteractionType::tap));
  EXPECT_EQ(tutorials, 1);
  EXPECT_EQ(capturedProperties("prayer_tracker_tutorial_shown_legacy").size(), 1u);
  EXPECT_EQ(stored(repo, PrayerName::fajr), 0);
  await(marking->onPrayerClicked("habit,2026,3,3,Fajr", 0, InteractionType::tap));
  EXPECT_EQ(tutorials, 1);
  EXPECT_EQ(stored(repo, PrayerName::fajr), 1);
}

TEST_F(MarkingTest, AFutureDayChangesAndSendsNothing) {
  // Page and key both name 4 March, one day past the fixture's today, and all three ways of
  // changing a status have to refuse it.
  marking->shownPage = AdditionalPrayersService::calendarStartIndex() + 1;
  await(marking->onPrayerClicked("habit,2026,3,4,Fajr", 0, InteractionType::tap));
  await(marking->onPrayerMarkedLate("habit,2026,3,4,Fajr", InteractionType::tap));
  await(marking->onPrayerUnticked("habit,2026,3,4,Fajr", InteractionType::tap));
  EXPECT_EQ(stored(repo, PrayerName::fajr, DateTime::local(2026, 3, 4)), 0);
  EXPECT_TRUE(watchSent().empty());
  EXPECT_TRUE(capturedProperties("prayer_completed").empty());
  EXPECT_TRUE(capturedProperties("prayer_marked_late").empty());
  EXPECT_TRUE(capturedProperties("prayer_unmarked").empty());
}

TEST_F(MarkingTest, AnOlderReadCannotPutBackAValueShownSince) {
  // A load can compare this number before and after its reads. If it has moved, a newer value was
  // shown meanwhile and the load's result is out of date.
  int64_t generation = marking->loadGeneration;
  marking->updateDisplayedPrayerStatus("habit,2026,3,3,Maghrib", 2);
  // Index 3 is Maghrib in the order Fajr to Isha.
  EXPECT_EQ(marking->prayersCompleted[3], 2);
  EXPECT_EQ(marking->loadGeneration, generation + 1);
  // Another day's key, or one that does not parse, changes nothing.
  marking->updateDisplayedPrayerStatus("habit,2026,3,2,Maghrib", 1);
  marking->updateDisplayedPrayerStatus("habit,x", 1);
  marking->updateDisplayedPrayerStatus("habit,2026,3,3,Witr", 1);
  EXPECT_EQ(marking->prayersCompleted, (std::vector<int64_t>{0, 0, 0, 2, 0}));
  // Ignored keys must not raise the number, or they would make a load under way look out of date
  // for no reason.
  EXPECT_EQ(marking->loadGeneration, generation + 1);
}

}  // namespace
}  // namespace tessarin
