// The tracker's day logic on a virtual clock in London: link and picker pages, the date texts,
// the prayer-status channel's checks and steps, the key writer's result, and the app-blocking
// sync of one change.

#include "tessarin/screens/habits_screen/tracker_day_logic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/testing/fake_host.h"
#include "tessarin/app/deep_links.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/screens/habits_screen/prayer_status_channel.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/link_uri.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Json;

// The zone is pinned for the whole test, but the managers stay null until makeManagers is called.
// The link, picker, date text and channel tests never call it, so TearDown checks prayers before
// disposing it.
class TrackerLogicTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    saved_ = &core::TimeZone::device();
    core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
  }
  void TearDown() override {
    // Taken down in the reverse of the order makeManagers builds them: state manager, fake
    // channel, then prayer manager, which is disposed before this reference to it is dropped.
    orvessa.reset();
    host.reset();
    if (prayers) prayers->dispose();
    prayers.reset();
    ScreenTimeService::resetForTesting();
    core::TimeZone::setDevice(*saved_);
    TelemetryTest::TearDown();
  }
  // Moves the wall clock that DateTime::now() reads. Managers already built stay as they are, so a
  // test that needs them at a new time calls this first and makeManagers after it.
  void at(DateTime t) { loop.setWallClock(t); }

  // A fresh London manager and app-blocking state (on, not blocking) at the present clock.
  void makeManagers(bool featureOn = true, bool blocking = false) {
    orvessa.reset();
    host.reset();  // before the next one: its end removes the channel's handler
    if (prayers) prayers->dispose();
    prayers = testing::makeLondonPrayerTimeManager(revision);
    ScreenTimeService::resetForTesting();
    host = std::make_unique<platform::testing::FakeHostChannel>(ScreenTimeService::kChannel);
    // The answers are in place before the state manager is built and the loop is run, so whatever
    // it asks while starting finds a reply.
    for (const char* m : {"startBlocking", "stopBlocking", "syncPrayerCompletion", "clearBypass"}) host->answer(m, nullptr);
    host->answer("isAuthorized", true);
    host->answer("isFeatureEnabled", featureOn);
    host->answer("hasSelectedApps", true);
    host->answer("getSelectedAppsCount", 2);
    host->answer("isBlocking", blocking);
    host->answer("isBypassActive", false);
    OrvessaStateManagerDependencies deps;
    deps.reloadStore = [] { return runtime::Future<void>::done(); };
    orvessa = std::make_unique<OrvessaStateManager>(std::move(deps));
    // Start-up work runs out first and its calls are then forgotten, so sent() and host->methods()
    // show only what the test's own step caused.
    loop.runUntilIdle();
    host->clearCalls();
  }
  // The shield and completion calls the sync made, as "method(args)".
  std::vector<std::string> sent() {
    // Queries such as isFeatureEnabled are left out. A call with null arguments appears as its
    // bare name, and any others have their JSON put straight after the name, which is why the
    // cases below compare by prefix.
    std::vector<std::string> out;
    for (const auto& c : host->calls()) {
      if (c.method == "syncPrayerCompletion" || c.method == "startBlocking" || c.method == "stopBlocking") {
        std::string args = c.arguments.is_null() ? "" : c.arguments.dump();
        out.push_back(c.method + args);
      }
    }
    return out;
  }
  // The index skips sunrise: 0 is Fajr, 1 is Dhuhr and 4 is Isha. makeManagers must have run,
  // since the manager is null before that.
  DateTime prayerTime(int index, int dayOffset = 0) {
    return prayers->getPrayerTimeWithoutSunrise(index, core::Duration::days(dayOffset));
  }

  // The zone in force before SetUp, held by address and put back in TearDown so that later tests
  // do not inherit London.
  const core::TimeZone* saved_ = nullptr;
  // Given to each prayer manager built here. It is declared before prayers, so it is destroyed
  // after it.
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  std::unique_ptr<platform::testing::FakeHostChannel> host;
  std::unique_ptr<OrvessaStateManager> orvessa;
};

// A link becomes a day offset from now, and the offset becomes a pager page. Pages count up from 0
// and today sits at calendarStartIndex, so 1 March seen from 3 March is offset -2 and page today -
// 2.
TEST_F(TrackerLogicTest, LinksOpenTheirDayOrTodayWhenOutsideThePager) {
  at(DateTime::local(2025, 3, 3, 15));
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  struct Case {
    const char* link;
    int64_t page;  // from today's
  };
  // A readable day wins over date: day=2025-03-02 with date=-5 gives -1. When the day cannot be
  // read, as with "Tnoon", date is used instead and gives -5. Text that is no number, a future
  // offset such as 5, and offsets far before the first page all open today. The last case sits
  // next to the lowest 64-bit value, so adding it to the page index must not wrap round into a
  // valid page. The %2B is an escaped plus sign in the time's UTC offset.
  for (const Case& c : {Case{"zandrel://tracker?day=2025-03-01", -2}, Case{"zandrel://tracker?date=-1", -1},
                        Case{"zandrel://tracker?day=2025-03-01T10:00:00Z", -2},
                        Case{"zandrel://tracker?day=2025-03-01T23:30:00.5%2B05:00", -2},
                        Case{"zandrel://tracker?day=2025-03-01Tnoon&date=-5", -5},
                        Case{"zandrel://tracker?date=abc", 0}, Case{"zandrel://tracker?date=5", 0},
                        Case{"zandrel://tracker?day=2025-03-02&date=-5", -1}, Case{"zandrel://tracker", 0},
                        Case{"zandrel://tracker?date=-99999999", 0}, Case{"zandrel://tracker?date=-9223372036854775807", 0}}) {
    SCOPED_TRACE(c.link);
    auto offset = trackerLinkDayOffset(LinkUri::parse(c.link), DateTime::now());
    EXPECT_EQ(trackerLinkPage(offset), today + c.page);
  }
  // The edge of the pager: an offset of -today lands exactly on page 0, which is still valid, and
  // one day earlier falls back to today.
  EXPECT_EQ(trackerLinkPage(-today), 0);
  EXPECT_EQ(trackerLinkPage(-today - 1), today);
}

TEST_F(TrackerLogicTest, APickedDayIsItsCalendarDayAcrossAClockChange) {
  // Read once and used under both clocks below, so today's page index is expected not to depend on
  // the date.
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  // 29 March 2026 is 23 hours long in London.
  at(DateTime::local(2026, 4, 2, 15));
  // From 23 March 15:00 to 2 April 15:00 is ten calendar days but only 239 hours. Dividing elapsed
  // hours by 24 would give 9 and open the wrong page.
  EXPECT_EQ(trackerPageForDate(DateTime::local(2026, 3, 23, 15), DateTime::now()), today - 10);
  // A late hour on the picked day makes the gap shorter still, under ten full days, and the page
  // must not change.
  EXPECT_EQ(trackerPageForDate(DateTime::local(2026, 3, 23, 23, 59), DateTime::now()), today - 10);
  at(DateTime::local(2026, 3, 3, 15));
  EXPECT_EQ(trackerPageForDate(DateTime::local(2026, 2, 21, 15), DateTime::now()), today - 10);
  // Ten past midnight is only 9 hours 10 minutes ahead of 15:00, yet it is already the next
  // calendar day and so the next page.
  EXPECT_EQ(trackerPageForDate(DateTime::local(2026, 3, 4, 0, 10), DateTime::now()), today + 1);
}

TEST_F(TrackerLogicTest, DateTextsAndOrdinals) {
  struct Ordinal {
    int64_t n;
    const char* text;
  };
  // 11, 12 and 13 take "th" in spite of their last digit, while 21, 22, 23 and 31 follow it.
  for (const Ordinal& o : {Ordinal{1, "1st"}, Ordinal{2, "2nd"}, Ordinal{3, "3rd"}, Ordinal{4, "4th"}, Ordinal{11, "11th"},
                           Ordinal{12, "12th"}, Ordinal{13, "13th"}, Ordinal{21, "21st"}, Ordinal{22, "22nd"},
                           Ordinal{23, "23rd"}, Ordinal{31, "31st"}, Ordinal{111, "111st"}}) {
    EXPECT_EQ(TextFormatter::ordinalAge(o.n), o.text);
  }
  DateTime march3 = DateTime::local(2025, 3, 3, 9);
  EXPECT_EQ(TextFormatter::getDateFormatted(march3, "en"), "Monday 3rd March");
  EXPECT_EQ(TextFormatter::getDateFormatted(march3, "en_GB"), "Monday 3rd March");
  EXPECT_EQ(TextFormatter::getDateFormatted(DateTime::local(2025, 3, 12), "en"), "Wednesday 12th March");
  // For German only the names and their order are checked, not the whole text. If the 3 were
  // missing, find would return npos, which is larger than any position, and the order check would
  // fail as well.
  std::string de = TextFormatter::getDateFormatted(march3, "de");
  EXPECT_NE(de.find("Montag"), std::string::npos) << de;
  EXPECT_NE(de.find("März"), std::string::npos) << de;
  EXPECT_LT(de.find("3"), de.find("März")) << de;  // German order: day before month

  // Half an hour before midnight on the eve of the clock change, so that a step of 24 hours and a
  // step of one calendar day give different dates.
  at(DateTime::local(2026, 3, 28, 23, 30));
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  EXPECT_EQ(TextFormatter::getDateFormattedWithDuration(DateTime::now(), today - 1, "en"), "Friday 27th March");
  // A moment 24 elapsed hours on: across the change the clock reads an hour later.
  DateTime next = TextFormatter::getCurrentDateTime(today + 1, DateTime::now());
  EXPECT_EQ((next - DateTime::now()).inHours(), 24);
  // 23:30 GMT on the 28th plus 24 hours is 23:30 GMT on the 29th, which London reads as 00:30 on
  // the 30th. The step therefore passes over the 29th.
  EXPECT_EQ(next.toLocal().hour(), 0);
  EXPECT_EQ(next.toLocal().day(), 30);
}

TEST_F(TrackerLogicTest, TheKeyWriterSaysWhetherItStored) {
  at(DateTime::local(2026, 3, 3, 15));
  SharedPrefsTrackerRepository store;
  makeManagers();
  struct Case {
    const char* key;
    int64_t status;
    bool stored;
  };
  // The prayer name matches in either case. Refused are a key with parts missing, a part that is
  // no number, 30 February, Sunrise, the prayer_status_ form, and a status outside 0 to 3.
  for (const Case& c : {Case{"habit,2026,3,3,Asr", 1, true}, Case{"habit,2026,3,3,asr", 2, true},
                        Case{"habit,2026,3", 1, false}, Case{"habit,2026,x,3,Asr", 1, false},
                        Case{"habit,2026,2,30,Asr", 1, false}, Case{"habit,2026,3,3,Sunrise", 1, false},
                        Case{"prayer_status_asr_2026_3_3", 1, false}, Case{"habit,2026,3,3,Asr", 4, false},
                        Case{"habit,2026,3,3,Asr", -1, false}}) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.status));
    EXPECT_EQ(await(prayers->updatePrayerStatusFromKey(c.key, c.status, &store)), c.stored);
  }
  // The second case replaced 1 with 2, and later refused cases name the same prayer and day.
  // Reading 2 here shows that they left the stored value alone.
  EXPECT_EQ(await(store.getPrayerStatus(DateTime::local(2026, 3, 3), PrayerName::asr)), 2);
  EXPECT_TRUE(logged(LogLevel::error, "Invalid prayer string format: habit,2026,3"));
  // A store that cannot write: logged, false, never thrown.
  platform::SharedPrefs::reset();
  // The key and status are both valid, so only the store can be the reason for the false.
  EXPECT_FALSE(await(prayers->updatePrayerStatusFromKey("habit,2026,3,3,Fajr", 1, &store)));
}

TEST_F(TrackerLogicTest, PrayerStatusChangedIsCheckedBeforeAnythingIsWritten) {
  // Each step appends to this one list, so comparing it checks the order of the steps as well as
  // their arguments.
  std::vector<std::string> steps;
  PrayerStatusChannel::Steps s;
  s.updateTracker = [&](std::string key, int64_t v) {
    steps.push_back("tracker " + key + "=" + std::to_string(v));
    return runtime::Future<void>::done();
  };
  s.syncOrvessa = [&](std::string key, int64_t v) {
    steps.push_back("orvessa " + key + "=" + std::to_string(v));
    return runtime::Future<void>::done();
  };
  bool shown = true;
  // Reads the local variable at each call, so the test can make the screen go away after install.
  s.shown = [&] { return shown; };
  s.updateFromKey = [&](std::string key, int64_t v) {
    steps.push_back("manager " + key + "=" + std::to_string(v));
    return runtime::Future<bool>::value(true);
  };
  s.reload = [&] { steps.push_back("reload"); };
  PrayerStatusChannel::install(s);
  // Plays the platform's side of the channel, calling into the handler that install registered.
  auto call = [&](Json args) { return platform::ChannelRegistry::instance().invokeOnApp(PrayerStatusChannel::kChannel, "prayerStatusChanged", args); };

  auto ok = call(Json{{"key", "prayer_status_ISHA_2024_12_31"}, {"value", 1}});
  EXPECT_TRUE(await(std::move(ok)).is_null());
  // The first two steps get the key rewritten to the habit form with the name as "Isha", whereas
  // the manager step gets it exactly as it was sent. The reload comes last, once the writes are
  // done.
  EXPECT_EQ(steps, (std::vector<std::string>{"tracker habit,2024,12,31,Isha=1", "orvessa habit,2024,12,31,Isha=1",
                                              "manager prayer_status_ISHA_2024_12_31=1", "reload"}));

  // Refused in turn: status above and below the range, status as text and as a fraction, a key
  // that is no prayer key, month 13, an unknown prayer, a key that is no string, 30 February, a
  // missing prayer name, a missing key, and a list in place of an object.
  for (const Json& bad : {Json{{"key", "habit,2024,12,31,Isha"}, {"value", 4}}, Json{{"key", "habit,2024,12,31,Isha"}, {"value", -1}},
                          Json{{"key", "habit,2024,12,31,Isha"}, {"value", "1"}}, Json{{"key", "habit,2024,12,31,Isha"}, {"value", 1.5}},
                          Json{{"key", "shownIntroducingBadges"}, {"value", 1}}, Json{{"key", "habit,2024,13,1,Isha"}, {"value", 1}},
                          Json{{"key", "habit,2024,12,31,Witr"}, {"value", 1}}, Json{{"key", 7}, {"value", 1}},
                          Json{{"key", "prayer_status_isha_2024_2_30"}, {"value", 1}}, Json{{"key", "habit,2024,12,31"}, {"value", 1}},
                          Json{{"value", 1}}, Json::array({"habit,2024,12,31,Isha", 1})}) {
    SCOPED_TRACE(bad.dump());
    steps.clear();
    std::exception_ptr error = failureOf(call(bad));
    // Stops here when the call did not fail, because rethrowing a null exception pointer is
    // undefined.
    ASSERT_NE(error, nullptr);
    try {
      std::rethrow_exception(error);
    } catch (const platform::PlatformException& e) {
      EXPECT_EQ(e.code(), "invalid_arguments");
    }
    // A refusal has to come before the first step, or a bad message would be half applied.
    EXPECT_TRUE(steps.empty());
  }

  // Gone meanwhile: written and synced, the screen's own steps left out.
  steps.clear();
  shown = false;
  // Status 0 is the bottom of the range and is accepted, so unmarking can arrive this way too.
  auto late = call(Json{{"key", "habit,2024,12,31,Isha"}, {"value", 0}});
  await(std::move(late));
  EXPECT_EQ(steps, (std::vector<std::string>{"tracker habit,2024,12,31,Isha=0", "orvessa habit,2024,12,31,Isha=0"}));
  // Another method is not the tracker's.
  steps.clear();
  EXPECT_TRUE(await(platform::ChannelRegistry::instance().invokeOnApp(PrayerStatusChannel::kChannel, "other", Json{})).is_null());
  EXPECT_TRUE(steps.empty());
  // The handler's steps refer to locals of this test, so it must be gone before they are.
  PrayerStatusChannel::remove();
}

// Two separate choices are checked. The completion is sent when today is shown or the key's prayer
// owns the current window; the shield moves only in the second case, down for a marked prayer and
// up for an unmarked one.
TEST_F(TrackerLogicTest, TheAppBlockingSyncFollowsTheWindows) {
  at(DateTime::local(2026, 3, 3, 12));
  makeManagers();
  // Taken while the clock is on 3 March, before the cases move it, so the case times are all
  // measured from that day's prayers.
  DateTime fajr = prayerTime(0), dhuhr = prayerTime(1), isha = prayerTime(4);
  const std::string today = "habit,2026,3,3,";
  struct Case {
    const char* name;
    DateTime now;
    std::string key;
    int64_t status;
    bool showingToday;
    bool featureOn, blocking;
    std::vector<std::string> want;  // prefixes of the calls, in order
  };
  // Isha's window runs past midnight, so at 02:00 on 4 March the key of 3 March is still current.
  // Fajr's window runs on to Dhuhr and not just to sunrise, and its end is exclusive: at Dhuhr's
  // exact time Fajr is already over.
  const std::vector<Case> cases = {
      {"Isha's window: marked lifts the shield", isha + core::Duration::minutes(30), today + "Isha", 1, true, true, false,
       {"syncPrayerCompletion", "stopBlocking"}},
      {"Isha's window: unmarked raises it", isha + core::Duration::minutes(30), today + "Isha", 0, true, true, false,
       {"syncPrayerCompletion", "startBlocking"}},
      {"02:00: yesterday's Isha is the current window", DateTime::local(2026, 3, 4, 2), today + "Isha", 1, false, true, false,
       {"syncPrayerCompletion", "stopBlocking"}},
      {"today shown, an earlier prayer: completion only", prayerTime(2) + core::Duration::minutes(30), today + "Fajr", 1, true,
       true, false, {"syncPrayerCompletion"}},
      {"a past day outside every window: nothing", prayerTime(2) + core::Duration::minutes(30), "habit,2026,3,1,Fajr", 1, false,
       true, false, {}},
      {"feature off and not blocking: nothing", isha + core::Duration::minutes(30), today + "Isha", 1, true, false, false, {}},
      {"Fajr's window runs past sunrise", fajr + core::Duration::hours(3), today + "Fajr", 1, false, true, false,
       {"syncPrayerCompletion", "stopBlocking"}},
      {"at Dhuhr's minute Fajr's window is over", dhuhr, today + "Fajr", 1, true, true, false, {"syncPrayerCompletion"}},
      {"a key that does not parse: nothing", isha + core::Duration::minutes(30), "habit,x", 1, true, true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    at(c.now);
    // Built anew after the clock is set, so neither blocking state nor recorded calls pass from
    // one case to the next.
    makeManagers(c.featureOn, c.blocking);
    await(syncOrvessaStatus(*orvessa, *prayers, c.key, c.status, c.showingToday));
    auto calls = sent();
    // The sizes must match before the loop below uses the same index in both lists. An empty want
    // thus means that no such call was made.
    ASSERT_EQ(calls.size(), c.want.size()) << ::testing::PrintToString(calls);
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_TRUE(calls[i].starts_with(c.want[i])) << calls[i];
    // Start-up calls were cleared in makeManagers, so an isFeatureEnabled found here came from the
    // sync itself.
    if (!c.featureOn && !c.blocking) {
      auto methods = host->methods();  // asked again before giving up
      EXPECT_NE(std::find(methods.begin(), methods.end(), "isFeatureEnabled"), methods.end());
    }
  }
}

}  // namespace
}  // namespace tessarin
