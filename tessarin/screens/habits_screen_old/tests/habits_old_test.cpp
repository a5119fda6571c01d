// The previous tracker design on the headless tester (Makkah, 3 March 2026 15:00): marking by
// tap, menstruation mode, a failed write, the celebrated day with its feedback and badges, the
// watch's channel, the day list's rows and banners, the fasting button and the trends card.

#include "tessarin/screens/habits_screen_old/habits_old.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/channel_registry.h"
#include "platform/settings.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/components/fasting_tracker_icon_widget.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/prayer_tracker_tutorial_v2/tracker_info_modal.h"
#include "tessarin/components/tests/fasting_view_test_support.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/repositories/dual_write_tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "tessarin/screens/habits_screen/prayer_status_channel.h"
#include "tessarin/screens/habits_screen_old/prayer_trends_metric_old.h"
#include "tessarin/utils/day_key_helper.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using core::Json;
namespace find = ui::find;

// The preference store that refuses status writes while `refusing`.
class RefusableStore : public SharedPrefsTrackerRepository {
 public:
  bool refusing = false;
  runtime::Future<void> setPrayerStatus(DateTime date, PrayerName prayer, int64_t status, PrayerSource source) override {
    // Thrown from the call itself, before the base class is reached, so the stored value stays as
    // it was.
    if (refusing) throw std::runtime_error("store refused");
    return SharedPrefsTrackerRepository::setPrayerStatus(date, prayer, status, source);
  }
};

// Runs the screen over the preference store alone, with a fake watch channel and service hooks
// that record their calls. A test either calls open(), or prepare(), store() and showScreen() in
// that order when the first build must already find some history.
class HabitsOldTest : public testing::FastingViewTest {
 protected:
  void SetUp() override {
    FastingViewTest::SetUp();
    prefsStore = std::make_shared<RefusableStore>();
    TrackerRepositoryProvider::setInstanceForTesting(std::make_shared<DualWriteTrackerRepository>(
        DualWriteTrackerRepository::Stores{.sharedPrefs = prefsStore, .sqlite = nullptr}));
    // Made after the base set-up and the repository override. It is given no preferences of its
    // own and asked not to renew the singletons, so that what was put in place above stays in use.
    env.emplace(testing::TestEnvironmentOptions{.prefs = std::nullopt, .freshSingletons = false});
    services = std::make_shared<HabitsScreenServices>();
    services->locationAlwaysGranted = [] { return runtime::Future<bool>::value(true); };
    services->pendingTrackerDayOffset = &pendingOffset;
    services->trackerTodayLinkOpened = &todayLink;
    services->openAnalyticsModal = [this](ui::BuildContext&, int64_t page, bool dot) {
      analyticsOpened.push_back({page, dot});
      return runtime::Future<void>::done();
    };
    services->showTrackerInfoModal = [this](ui::BuildContext&) { ++tutorials; };
    watch = std::make_unique<platform::testing::FakeHostChannel>(PrayerStatusChannel::kChannel);
    // The update call gets an empty answer, and the fake keeps its arguments for watchCalls().
    watch->answer("sendUpdateToWatch", nullptr);
  }
  // Also called by hand between the rounds of the suspend test, so the channel, the repository
  // override and the environment all have to be gone before SetUp runs again.
  void TearDown() override {
    FastingViewTest::TearDown();
    watch.reset();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    env.reset();
  }
  // Works on a copy of the captured events and drops the two stamps, so that a test can compare
  // the remaining properties as a whole.
  std::vector<Json> events(const std::string& name) const {
    std::vector<Json> out = env->captured(name);
    for (Json& props : out) {
      props.erase("device_utc_offset_minutes");  // the service's own stamps
      props.erase("event_occurred_at");
    }
    return out;
  }
  std::vector<Json> watchCalls() const {
    std::vector<Json> out;
    for (const auto& c : watch->calls()) out.push_back(c.arguments);
    return out;
  }
  void open(const std::string& lang = "en") {
    prepare(DateTime::local(2026, 3, 3, 15));
    showScreen(lang);
  }
  void showScreen(const std::string& lang = "en") {
    // Analytics is initialised before the screen is shown, so that events from the first build on
    // can be captured.
    await(AnalyticsService::instance().initialize(true));
    startFasting();
    show(HabitsScreenOld({.services = services}), lang);
  }
  HabitsScreenOldState& state() { return tester->state<HabitsScreenOldState>(find::byType<HabitsScreenOld>()); }
  // The comma limits the match to labels that go on after the prayer's name, not ones that merely
  // mention it.
  ui::Finder row(const std::string& prayer) { return find::bySemanticsLabelContaining(prayer + ","); }
  // Reads the preference directly, for days in March 2026 only: day 3 and "Asr" give the key
  // "habit,2026,3,3,Asr". A missing key reads as 0, the same as a prayer that was unmarked.
  int64_t stored(int day, const char* prayer) {
    return prefs->getInt("habit,2026,3," + std::to_string(day) + "," + prayer).value_or(0);
  }
  // Writes the day's statuses from Fajr to Isha, zeros included, and needs five values. It goes
  // straight to the store, past the screen, so it causes no events and no watch calls.
  void store(const DateTime& day, std::vector<int64_t> s) {
    for (int i = 0; i < 5; ++i) await(prefsStore->setPrayerStatus(day, prayerNameFromInt(i), s[size_t(i)], PrayerSource::ui));
  }

  // Kept here as well as in the repository, so that a test can switch refusing while the screen is
  // using the store.
  std::shared_ptr<RefusableStore> prefsStore;
  std::shared_ptr<HabitsScreenServices> services;
  std::optional<int64_t> pendingOffset;
  runtime::ValueNotifier<int64_t> todayLink{0};
  std::vector<std::pair<int64_t, bool>> analyticsOpened;
  int tutorials = 0;
  std::optional<testing::TestEnvironment> env;
  std::unique_ptr<platform::testing::FakeHostChannel> watch;
};

TEST(HabitsOldRules, LinkPagesDotStrengthsAndTheFastingGuidesNinetyDays) {
  DateTime now = DateTime::local(2026, 3, 3, 15);
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  // 304 days from 3 March 2026 to 1 January 2027. That offset is the last one accepted; 305 falls
  // back to today's page.
  int64_t toNewYear = calendarDaysUntil(DateTime::local(2026, 3, 3), DateTime::local(2027, 1, 1));
  struct LinkCase {
    // At the lower end, an offset of -today lands on page 0 and is accepted, while one day less
    // would be page -1 and gives today's page instead.
    std::optional<int64_t> offset;
    int64_t page;
  } links[] = {{std::nullopt, today}, {-2, today - 2}, {3, today + 3}, {-today, 0}, {-today - 1, today},
               {toNewYear, today + toNewYear}, {toNewYear + 1, today}};
  // The 999 only labels a failure of the case without an offset.
  for (const auto& c : links) EXPECT_EQ(oldTrackerLinkPage(c.offset, now), c.page) << c.offset.value_or(999);

  struct DotCase {
    std::optional<int64_t> status;
    double opacity;
  } dots[] = {{std::nullopt, 0.5}, {0, 0.1}, {1, 1.0}, {2, 0.5}, {3, 0.5}};
  for (const auto& c : dots) EXPECT_DOUBLE_EQ(PrayerTrendsMetricOld::dotOpacity(c.status), c.opacity);
  // Dot d is d calendar days back, today's at d = 0.
  EXPECT_EQ(PrayerTrendsMetricOld::dotDay(now, 0), DateTime::local(2026, 3, 3));
  EXPECT_EQ(PrayerTrendsMetricOld::dotDay(now, 25), DateTime::local(2026, 2, 6));

  // The limit is inclusive: 89 days and 23 hours are not yet due, exactly 90 days are. A date in
  // the future gives a negative age and is not due either.
  struct InfoCase {
    std::string stored;
    bool due;
  } infos[] = {{"", true},
               {(now - Duration::days(89) - Duration::hours(23)).toIso8601String(), false},
               {(now - Duration::days(90)).toIso8601String(), true},
               {(now + Duration::days(400)).toIso8601String(), false}};
  for (const auto& c : infos) EXPECT_EQ(fastingTrackerInfoDue(c.stored, now), c.due) << c.stored;
  // Text that is not a date throws; it is not taken as a guide that was never shown.
  EXPECT_ANY_THROW(fastingTrackerInfoDue("not a date", now));
}

TEST_F(HabitsOldTest, TapsStepThePrayerAndAnnounceItMenstruationExcusesAndAFailedWriteAnnouncesNothing) {
  open();
  ASSERT_TRUE(tester->any(row(en->asr())));
  // Starting from an unmarked row, the three taps go through on time and late and back to
  // unmarked.
  for (int64_t expected : {1, 2, 0}) {
    tester->tap(row(en->asr()));
    settle();
    EXPECT_EQ(stored(3, "Asr"), expected);
  }
  EXPECT_EQ(tutorials, 1);  // nothing marked in 90 days: the first tap, and only it, introduces the tracker
  ASSERT_EQ(events("prayer_completed").size(), 1u);
  // The date is the midnight of the shown day, not the 15:00 of the tap.
  EXPECT_EQ(events("prayer_completed")[0], (Json{{"prayer_name", "Asr"}, {"is_on_time", true}, {"date", "2026-03-03T00:00:00.000"}}));
  EXPECT_EQ(events("prayer_marked_late").size(), 1u);
  EXPECT_EQ(events("prayer_unmarked").size(), 1u);
  // The watch is told of each step in the order of the taps, unmarking included, under the same
  // key as the store uses.
  EXPECT_EQ(watchCalls(), (std::vector<Json>{{{"key", "habit,2026,3,3,Asr"}, {"value", 1}},
                                              {{"key", "habit,2026,3,3,Asr"}, {"value", 2}},
                                              {{"key", "habit,2026,3,3,Asr"}, {"value", 0}}}));

  // A store that refuses: the row stays as stored, and nothing is told.
  watch->clearCalls();
  // The watch's earlier calls are cleared first, so a single call after the refused write would
  // show up below.
  prefsStore->refusing = true;
  tester->tap(row(en->asr()));
  settle();
  EXPECT_EQ(stored(3, "Asr"), 0);
  EXPECT_EQ(events("prayer_completed").size(), 1u);
  EXPECT_TRUE(watchCalls().empty());
  prefsStore->refusing = false;

  // Menstruation mode: the tapped prayer is excused, the watch hears 3, no marking event.
  tester->pumpWidget(ui::SizedBox({}));
  settle();
  await(prefs->setBool("isMenstruating", true));
  show(HabitsScreenOld({.services = services}));
  EXPECT_TRUE(shows(en->trackerMenstruationModeOn()));
  tester->tap(row(en->maghrib()));
  settle();
  EXPECT_EQ(stored(3, "Maghrib"), 3);
  EXPECT_EQ(watchCalls(), (std::vector<Json>{{{"key", "habit,2026,3,3,Maghrib"}, {"value", 3}}}));
  // The three are those of the first three taps, so neither the refused tap nor the excusing added
  // one.
  EXPECT_EQ(events("prayer_completed").size() + events("prayer_marked_late").size() + events("prayer_unmarked").size(), 3u);
  // The excused row's tap unmarks it while the mode is on.
  tester->tap(row(en->maghrib()));
  settle();
  EXPECT_EQ(stored(3, "Maghrib"), 0);
  EXPECT_EQ(watchCalls().back(), (Json{{"key", "habit,2026,3,3,Maghrib"}, {"value", 0}}));
}

TEST_F(HabitsOldTest, TheFirstTapAfterNinetyDaysWithoutAMarkOpensTheTrackerTutorialAndStillMarks) {
  // With no hook the screen opens its real tutorial sheet, which the finders below can see, and
  // the counter of the fixture stays out of it.
  services->showTrackerInfoModal = nullptr;  // the tutorial sheet itself
  struct Case {
    int lastMarkDaysAgo;  // 0: never marked
    bool tutorial;
  } cases[] = {{0, true}, {91, true}, {30, false}};
  prepare(DateTime::local(2026, 3, 3, 15));
  await(AnalyticsService::instance().initialize(true));
  startFasting();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastMarkDaysAgo);
    // The previous round left today's Fajr marked. With that mark in place the tutorial would not
    // be due and the first tap would not start from unmarked.
    for (const auto& key : prefs->getKeys()) {
      if (key.rfind("habit,", 0) == 0) await(prefs->remove(key));
    }
    // Counted back from 3 March 2026, 91 days is 2 December 2025 and 30 days is 1 February 2026,
    // one on either side of the limit.
    if (c.lastMarkDaysAgo > 0) store(addCalendarDays(DateTime::local(2026, 3, 3), -c.lastMarkDaysAgo), {1, 0, 0, 0, 0});
    show(HabitsScreenOld({.services = services}));
    // Looking at the flag here does not clear it; the tap below does.
    EXPECT_EQ(state().showTrackerInfoModal(), c.tutorial);
    tester->tap(row(en->fajr()));
    settle();
    // The tutorial does not use up the tap: the prayer is stored as on time whether or not the
    // sheet opened.
    EXPECT_EQ(stored(3, "Fajr"), 1);
    EXPECT_EQ(tester->any(find::byType<TrackerInfoModal>()), c.tutorial);
    EXPECT_FALSE(state().showTrackerInfoModal());
    if (c.tutorial) {
      // The sheet is closed first so that the row can be tapped again. The second tap moves Fajr
      // from 1 to 2 and must not bring the tutorial back.
      ui::Navigator::pop(tester->openSheets().back().route->navigator()->context());
      settle();
      tester->tap(row(en->fajr()));
      settle();
      EXPECT_EQ(stored(3, "Fajr"), 2);
      EXPECT_FALSE(tester->any(find::byType<TrackerInfoModal>()));
    }
    // Removing the screen makes the next round start with a new state, which works out anew
    // whether the tutorial is due.
    tester->pumpWidget(ui::SizedBox({}));
    settle();
  }
}

TEST_F(HabitsOldTest, TheFifthOnTimePrayerCelebratesForASecondThenTheHighestBadgeNotYetShownEachTime) {
  prepare(DateTime::local(2026, 3, 3, 15));
  // 19 full days before today, and today's first four: today's Isha makes a streak of 20.
  for (int d = 1; d <= 19; ++d) store(addCalendarDays(DateTime::local(2026, 3, 3), -d), {1, 1, 1, 1, 1});
  store(DateTime::local(2026, 3, 3), {1, 1, 1, 1, 0});
  showScreen();
  std::vector<int64_t> levels;
  // Three rounds each bring a badge. The fourth celebrates with none left to show and leaves the
  // loop at the break.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Isha stands at 1 after a round, so two taps take it through 2 to 0, and the measured tap
    // below completes the day again.
    if (round > 0) {
      // On time → late → unmarked → on time again: the day is celebrated again.
      tester->tap(row(en->isha()));
      settle();
      tester->tap(row(en->isha()));
      settle();
    }
    size_t before = events("all_prayers_completed_daily").size();
    tester->tap(row(en->isha()));
    // At 300 ms the dialog must still be up; the further 1000 ms take the clock past its second,
    // so it has closed by itself.
    tester->pump(Duration::milliseconds(300));
    EXPECT_EQ(events("all_prayers_completed_daily").size(), before + 1);
    EXPECT_EQ(tester->routes().back().kind, "dialog");
    tester->pump(Duration::milliseconds(1000));
    settle();
    EXPECT_NE(tester->routes().back().kind, "dialog");
    auto unlocked = events("badge_unlocked");
    // No new unlock event means no badge sheet, so the checks below would not hold for this round.
    if (unlocked.size() == levels.size()) break;
    levels.push_back(unlocked.back()["badge_level"].get<int64_t>());
    EXPECT_EQ(unlocked.back()["current_streak"], 20);
    // The sheet has to be closed by hand, since the next round taps the row again.
    ASSERT_EQ(tester->openSheets().size(), 1u);
    ui::Navigator::pop(tester->openSheets().back().route->navigator()->context());
    settle();
  }
  // A streak of 20 has reached the levels 14, 5 and 1. The highest not yet shown comes first, and
  // none comes twice.
  EXPECT_EQ(levels, (std::vector<int64_t>{14, 5, 1}));
  EXPECT_EQ(events("badge_modal_viewed").size(), 3u);
  // One more than the badges, because the last celebration had no badge to follow it.
  EXPECT_EQ(events("celebration_shown").size(), 4u);
  // The count went up with each of the four celebrations, although they were all for the same day.
  EXPECT_EQ(prefsStore->getFeedbackPrayerDayStreak().get(), 4);
  // A late prayer leaves the day uncelebrated.
  tester->tap(row(en->isha()));
  settle();
  EXPECT_EQ(events("all_prayers_completed_daily").size(), 4u);
}

TEST_F(HabitsOldTest, TheWatchChannelWritesOnceAndSyncsAndRefusesABadStatus) {
  open();
  auto& registry = platform::ChannelRegistry::instance();
  // The watch names the prayer in its own form, and the value ends up under the store's key:
  // prayer_status_isha_2024_12_31 becomes habit,2024,12,31,Isha.
  auto ok = registry.invokeOnApp(PrayerStatusChannel::kChannel, "prayerStatusChanged",
                                 Json{{"key", "prayer_status_isha_2024_12_31"}, {"value", 1}});
  settle();
  ASSERT_TRUE(ok.isDone());
  EXPECT_EQ(prefs->getInt("habit,2024,12,31,Isha"), 1);
  // 7 is not a status. The call still finishes, but with an error, and the 1 written before stays.
  auto bad = registry.invokeOnApp(PrayerStatusChannel::kChannel, "prayerStatusChanged",
                                  Json{{"key", "prayer_status_isha_2024_12_31"}, {"value", 7}});
  settle();
  ASSERT_TRUE(bad.isDone());
  EXPECT_NE(bad.errorOrNull(), nullptr);
  EXPECT_EQ(prefs->getInt("habit,2024,12,31,Isha"), 1);
  // The handler stays after the screen is gone, and still writes.
  tester->pumpWidget(ui::SizedBox({}));
  settle();
  EXPECT_TRUE(registry.hasAppHandler(PrayerStatusChannel::kChannel));
  // The store's own form of the key is accepted too, not only the watch's.
  auto late = registry.invokeOnApp(PrayerStatusChannel::kChannel, "prayerStatusChanged",
                                   Json{{"key", "habit,2024,12,30,Fajr"}, {"value", 2}});
  settle();
  EXPECT_TRUE(late.isDone());
  EXPECT_EQ(prefs->getInt("habit,2024,12,30,Fajr"), 2);
}

TEST_F(HabitsOldTest, TheDayListsFastRowsAndTheWhiteDayBannerFollowsTheHijriDay) {
  prepare(DateTime::local(2026, 3, 3, 15));
  showScreen();
  // 3 March 2026 is 14 Ramadan 1447 (a white day); the pager's pages move the Hijri day.
  struct Case {
    int64_t offset;
    // Two days earlier is 12 Ramadan, the eve of the first white day. Two days later is 16
    // Ramadan, one day past the last, so neither message may show.
    const char* banner;  // none: no banner
  } cases[] = {{-2, "tomorrowWhiteDayMessage"}, {0, "todayWhiteDayMessage"}, {2, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    state().jumpToPage(today() + c.offset);
    settle();
    EXPECT_EQ(shows(en->tomorrowWhiteDayMessage()), c.banner && std::string(c.banner) == "tomorrowWhiteDayMessage");
    EXPECT_EQ(shows(en->todayWhiteDayMessage()), c.banner && std::string(c.banner) == "todayWhiteDayMessage");
  }
  // A missed fast on the shown day: a sixth row with its reason.
  FastingDay fast;
  // The last case left the pager two days after 3 March, so this is the day on screen and no
  // further jump is needed. The row has to appear on the open screen.
  fast.date = DateTime::local(2026, 3, 5);
  fast.reason = "Travel";
  await(fasting->addMissedFastingDay(fast));
  settle();
  EXPECT_TRUE(shows(en->fastingMissedLabel()));
  // A missed fast must not be listed as a sunnah fast.
  EXPECT_FALSE(shows(en->trackerSunnahFast()));
}

TEST_F(HabitsOldTest, ThirteenShawwalWithBothFastsListsSevenRowsWhiteDayFirst) {
  // The civil date is worked out from the Hijri one, so the clock stands on the very day that the
  // two fasts below are stored for.
  auto g = platform::UmmAlQura::toGregorian(1447, 10, 13);
  prepare(DateTime::local(g.year, g.month, g.day, 15));
  startFasting();
  // The Shawwal fast is stored first on purpose: the white day coming out on top then shows that
  // the list does not simply follow the order of storing.
  await(fasting->addSunnahFastingDay({.id = std::nullopt, .month = "10", .day = "13", .year = "1447", .sunnahFast = "Shawwal"}));
  await(fasting->addSunnahFastingDay({.id = std::nullopt, .month = "10", .day = "13", .year = "1447", .sunnahFast = "White Days"}));
  await(AnalyticsService::instance().initialize(true));
  show(HabitsScreenOld({.services = services}));
  auto chips = tester->elements(find::text(en->hijriMonthShawwal()));
  auto white = tester->elements(find::text(en->eventWhiteDays()));
  ASSERT_EQ(chips.size(), 1u);
  ASSERT_EQ(white.size(), 1u);
  // Both fasts carry the sunnah label, which makes two rows on top of the five prayers.
  EXPECT_EQ(tester->count(find::text(en->trackerSunnahFast())), 2u);
  // A smaller dy is higher on the screen.
  EXPECT_LT(tester->getCenter(find::text(en->eventWhiteDays())).dy, tester->getCenter(find::text(en->hijriMonthShawwal())).dy);
}

TEST_F(HabitsOldTest, TheFastingButtonOpensTheTrackerAt89DaysAndTheGuideFirstAt90) {
  open();
  struct Case {
    int days;
    bool guideFirst;
  } cases[] = {{89, false}, {90, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    // Sets when the guide was last shown, counted from the current moment, so each case sits
    // exactly on its side of the 90-day limit.
    await(prefs->setString("shownFastingTrackerInfoModalDate",
                           (DateTime::now() - Duration::days(c.days)).toLocal().toIso8601String()));
    tester->tap(find::byType<FastingTrackerIconWidget>());
    settle();
    ASSERT_EQ(tester->openSheets().size(), 1u);
    // At 90 days the first sheet is the guide, and closing it brings up the tracker. There is one
    // sheet open at a time, so the count is 1 again.
    if (c.guideFirst) {
      ui::Navigator::pop(tester->openSheets().back().route->navigator()->context());
      settle();
      ASSERT_EQ(tester->openSheets().size(), 1u);
    }
    EXPECT_TRUE(tester->any(find::byType<FastingTrackerModal>()));
    // The tracker is closed so that the next case starts with no sheet open.
    ui::Navigator::pop(tester->openSheets().back().route->navigator()->context());
    settle();
  }
  // The previous design reports no opening.
  EXPECT_TRUE(events("fasting_modal_opened").empty());
}

TEST_F(HabitsOldTest, TheTrendsCardReadsItsDotsAgainAtEveryBuild) {
  prepare(DateTime::local(2026, 3, 3, 15));
  // Four prayers on time and a late Asr: four dots at full strength and one at half.
  store(DateTime::local(2026, 3, 2), {1, 1, 2, 1, 1});
  showScreen();
  state().trendsPageController().jumpToPage(1);  // the week card, then the trends card
  settle();
  auto fullDots = [this] {
    // Counts only containers in the fully opaque dot colour. Half and 10 % dots have another alpha
    // and so another colour, and do not match.
    return tester->count(find::descendant(find::byType<PrayerTrendsMetricOld>(), find::byWidgetPredicate([](const ui::Widget& w) {
      auto* c = dynamic_cast<const ui::Container*>(&w);
      return c && c->args.decoration && c->args.decoration->color == ui::Color(0xFFFBBC91);
    })));
  };
  EXPECT_EQ(fullDots(), 4u);
  // Today's Asr goes from unmarked to on time. The card is rebuilt and its dots read again, which
  // adds a fifth full one without leaving the page.
  tester->tap(row(en->asr()));
  settle();
  EXPECT_EQ(fullDots(), 5u);  // today's Asr, at the right-hand end
}

TEST_F(HabitsOldTest, TheTrendsStripOpensTheAnalyticsSheetAndRetiresTheNewFeatureMark) {
  FeatureFlagManager::setOverride(FeatureFlag::streakBadges, true);
  open();
  EXPECT_TRUE(state().showNewFeatureIndicator());
  tester->tap(find::bySemanticsLabel(en->trackerAnalyticsTitle()));
  settle();
  tester->tap(find::bySemanticsLabel(en->trackerAnalyticsTitle()));
  settle();
  // Both taps open the sheet on today's page, but only the first still passes the new feature
  // mark.
  EXPECT_EQ(analyticsOpened, (std::vector<std::pair<int64_t, bool>>{{today(), true}, {today(), false}}));
  EXPECT_EQ(events("analytics_modal_opened").size(), 2u);
  // Sent for the first tap only, while the opening itself is reported twice.
  EXPECT_EQ(events("new_feature_indicator_tapped"), (std::vector<Json>{{{"feature_name", "streak_badges"}}}));
  // Stored as a preference, so the mark is not tied to this screen's state.
  EXPECT_EQ(prefs->getBool("newFeatureBadgesSeen"), true);
}


// The carousel's dots move with its page: width and colour over 200 ms, so a dot is between its
// two widths at 100 ms.
TEST_F(HabitsOldTest, TheCarouselDotsAnimateTheirWidthOver200Milliseconds) {
  open();
  settle();
  // Each dot stands in 3 units of margin on either side.
  auto width = [this](int i) { return tester->getSize(find::byKey(ui::Key("trend_dot_" + std::to_string(i)))).width - 6; };
  EXPECT_NEAR(width(0), 16, 1e-6);
  EXPECT_NEAR(width(1), 6, 1e-6);
  state().trendsPageController().jumpToPage(1);
  // A frame without elapsed time lets the animation start, so that the 100 ms that follow are
  // counted from its beginning.
  tester->pump();
  tester->pump(core::Duration::milliseconds(100));
  // Strictly between 6 and 16 on both dots: one grows while the other shrinks. The exact width is
  // left open, so the test does not depend on the animation's curve.
  EXPECT_GT(width(1), 6);
  EXPECT_LT(width(1), 16);
  EXPECT_GT(width(0), 6);
  EXPECT_LT(width(0), 16);
  // 250 ms in all, past the end of the animation, so both dots have their final widths.
  tester->pump(core::Duration::milliseconds(150));
  EXPECT_NEAR(width(1), 16, 1e-6);
  EXPECT_NEAR(width(0), 6, 1e-6);
}


// Leaving the app clears the by-hand location mark, and the stored compass accuracy only on a
// device with a compass.
TEST_F(HabitsOldTest, SuspendClearsTheLocationMarkAndTheDeviationOnlyWithACompass) {
  for (bool compass : {false, true}) {
    SCOPED_TRACE(compass ? "compass" : "no compass");
    prepare(DateTime::local(2026, 3, 3, 15));
    int cleared = 0;
    // Refers to this round's local counter, so these services must not outlive the round.
    services->clearManualLocationUpdated = [&cleared] { ++cleared; };
    services->deviceHasCompass = [compass] { return compass; };
    // Stored before the screen opens in both rounds, so a missing value afterwards can only mean
    // that it was cleared.
    await(prefs->setDouble("deviation", 4.0));
    showScreen();
    // Called directly and waited for, without sending the app to the background.
    await(state().suspendingCallback());
    settle();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(prefs->getDouble("deviation").has_value(), !compass);
    // Gives the second round new preferences and services while the counter above still exists.
    // The SetUp also leaves the fixture ready for the framework's own TearDown at the end.
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace tessarin
