// The tracker tab on the headless tester (Makkah, 3 March 2026 15:00): the status loads that
// only land for the shown day, the two pagers, the links, the lifecycle, the new-feature dots,
// the clear-all and disposal.

#include "tessarin/screens/habits_screen/habits_screen.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/channel_registry.h"
#include "platform/settings.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/components/tests/fasting_view_test_support.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/repositories/dual_write_tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/screens/habits_screen/habits_screen_parts.h"
#include "tessarin/screens/habits_screen/prayer_status_channel.h"
#include "tessarin/screens/habits_screen/tracker_day_rows.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/l10n/arabic_digits.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
namespace find = ui::find;

// The preference store with reads that can be held back, one gate per read.
class GatedStore : public SharedPrefsTrackerRepository {
 public:
  // While false, reads pass straight to the store. Turning it off later frees just the reads that
  // start afterwards; those already waiting still need their own gate opened.
  bool gating = false;
  // One entry per held read, in the order the reads began. Load n owns entries 5n to 5n+4, so load
  // 1 is entries 5 to 9; clearing the list starts the numbering from load 0 again.
  std::vector<std::shared_ptr<runtime::Completer<void>>> gates;
  // The gate is awaited before the base read, so a held read returns what the store contains when
  // its gate opens, not what it contained when the read was asked for. The local shared pointer
  // keeps the gate alive even if the list is cleared meanwhile.
  runtime::Future<int64_t> getPrayerStatus(DateTime date, PrayerName prayer) override {
    if (gating) {
      auto gate = std::make_shared<runtime::Completer<void>>();
      gates.push_back(gate);
      co_await gate->future();
    }
    co_return co_await SharedPrefsTrackerRepository::getPrayerStatus(date, prayer);
  }
  // Lets the reads of one load (five) through.
  void open(size_t load) {
    // The size check lets a load that has registered fewer than five gates be opened without
    // running off the end of the list.
    for (size_t i = load * 5; i < load * 5 + 5 && i < gates.size(); ++i) gates[i]->complete();
  }
};

// Fixture that mounts the real screen over a preference store whose reads can be held, with the
// outside world replaced through HabitsScreenServices. A case either calls open(), or calls
// prepare(), stores its marks and then showScreen(), when the first load has to find those marks.
// The screen keeps pointers into this object, so it must be gone before the fixture's fields are.
class HabitsScreenTest : public testing::FastingViewTest {
 protected:
  void SetUp() override {
    FastingViewTest::SetUp();
    // The notifier is one instance for the whole process, so a bar hidden by an earlier case would
    // otherwise still be hidden here.
    BottomNavBarVisibilityNotifier::instance().resetForTesting();
    gated = std::make_shared<GatedStore>();
    // The repository goes in before a screen exists, so the first load already reads through the
    // gated store. With no SQLite store given, the gated one is the sole store behind it.
    TrackerRepositoryProvider::setInstanceForTesting(
        std::make_shared<DualWriteTrackerRepository>(DualWriteTrackerRepository::Stores{.sharedPrefs = gated, .sqlite = nullptr}));
    env.emplace(tessarin::testing::TestEnvironmentOptions{.prefs = std::nullopt, .freshSingletons = false});
    services = std::make_shared<HabitsScreenServices>();
    // An already completed future, so the screen gets its permission answer without a platform
    // call.
    services->locationAlwaysGranted = [] { return runtime::Future<bool>::value(true); };
    // The screen works on the fixture's own fields through these pointers: a case sets them from
    // outside and can see the screen empty the offset once it has used it.
    services->pendingTrackerDayOffset = &pendingOffset;
    services->trackerTodayLinkOpened = &todayLink;
    // Stands in for the real activity centre. It records the page and tab it was asked for, and
    // its text is what the pager case searches for.
    services->activityCentre = [this](int64_t page, const std::string& tab, std::function<void()>, ui::PageController*) {
      centreOpenedFor = {page, tab};
      return ui::Center({.child = ui::Text("activity centre")});
    };
  }
  // The base fixture is torn down first, while the repository and the environment are still in
  // place; the environment goes last.
  void TearDown() override {
    FastingViewTest::TearDown();
    TrackerRepositoryProvider::setInstanceForTesting(nullptr);
    BottomNavBarVisibilityNotifier::instance().resetForTesting();
    env.reset();
  }
  // Reads from the environment, so it can be called just between SetUp and TearDown, while the
  // optional is filled.
  std::vector<core::Json> events(const std::string& name) const { return env->captured(name); }

  void open(DateTime at = DateTime::local(2026, 3, 3, 15), const std::string& lang = "en") {
    prepare(at);
    showScreen(lang);
  }
  // After prepare (and what the case stores).
  void showScreen(const std::string& lang = "en") {
    // Analytics is initialised before the widget is mounted, since the screen logs its view event
    // on opening and that event is checked later.
    await(AnalyticsService::instance().initialize(true));
    startFasting();
    metrics = std::make_shared<TrackerMetricsNotifier>();
    // The services go in as a shared pointer, so a case may replace one of the functions after the
    // screen is up and the screen will call the new one, as the clear-all case does.
    show(ui::ChangeNotifierProvider<TrackerMetricsNotifier>::value(metrics, HabitsScreen({.services = services})), lang);
  }
  // The comma ties the match to the slot's spoken label, where the prayer name is followed by more
  // text. The name comes from the English strings, so this finder suits screens opened in English.
  // It serves both as proof that the day's rows are drawn and as the place where drags start.
  ui::Finder asrSlot() { return find::bySemanticsLabelContaining(en->asr() + ","); }
  // Everything the last open made, gone, before the next open.
  void closeAll() {
    // Pumping an empty box unmounts the screen first. Its pending work then runs out, and only
    // after that are the notifiers it listened to disposed and the tester dropped. The checks for
    // null and for already disposed objects let this follow a partly built screen.
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    if (fasting && !fasting->isDisposed()) fasting->dispose();
    fasting.reset();
    if (dates && !dates->isDisposed()) dates->dispose();
    dates.reset();
    metrics.reset();
    fixture.reset();
    tester.reset();
  }
  // Looked up afresh on each call, because a reference kept across closeAll would point to a state
  // that no longer exists.
  HabitsScreenState& state() { return tester->state<HabitsScreenState>(find::byType<HabitsScreen>()); }
  // The list needs at least five values, in the order of the prayers: index 0 is Fajr, 2 is Asr
  // and 4 is Isha. Writes are not overridden in the gated store, so this works while reads are
  // being held.
  void store(const DateTime& day, std::vector<int64_t> s) {
    for (int i = 0; i < 5; ++i) await(gated->setPrayerStatus(day, prayerNameFromInt(i), s[i], PrayerSource::ui));
  }
  DateTime day(int d) { return DateTime::local(2026, 3, d); }

  std::shared_ptr<GatedStore> gated;
  std::shared_ptr<HabitsScreenServices> services;
  std::shared_ptr<TrackerMetricsNotifier> metrics;
  // Counted in days from today, so -2 on 3 March means 1 March. Empty means that no link is
  // waiting.
  std::optional<int64_t> pendingOffset;
  // The change is the signal, not the number, so a case adds one to make sure that the value
  // differs.
  runtime::ValueNotifier<int64_t> todayLink{0};
  // Stays empty until the screen builds the activity centre, which makes it proof that the centre
  // was or wasn't reached.
  std::optional<std::pair<int64_t, std::string>> centreOpenedFor;
  std::optional<tessarin::testing::TestEnvironment> env;
};

TEST(HabitsScreenRules, FeaturePrefsKeysAndTheShownMoment) {
  // The name is split at underscores, each piece gets a capital first letter and lower case after
  // it, and the result is put between "newFeature" and "Seen". "FASTING_tALLY" thus gives
  // FastingTally, and the empty piece inside "a__b" adds nothing, leaving AB.
  struct Case {
    const char* feature;
    const char* key;
  } cases[] = {{"analytics", "newFeatureAnalyticsSeen"},
               {"fasting_tally", "newFeatureFastingTallySeen"},
               {"FASTING_tALLY", "newFeatureFastingTallySeen"},
               {"a__b", "newFeatureABSeen"}};
  for (const auto& c : cases) EXPECT_EQ(featurePrefsKey(c.feature), c.key) << c.feature;
}

TEST_F(HabitsScreenTest, TheShownDaysStatusesLoadAndOnlyTheNewestReadForTheShownDayLands) {
  // Prepared and stored before showing, so that the very first load must find these marks.
  prepare(DateTime::local(2026, 3, 3, 15));
  store(day(3), {1, 2, 0, 0, 0});
  store(day(2), {1, 1, 1, 1, 1});
  showScreen();
  EXPECT_EQ(state().shownPage(), today());
  // The stored numbers come back as they are: the 2 isn't flattened into a plain done or not done.
  EXPECT_EQ(state().prayersCompleted(), (std::vector<int64_t>{1, 2, 0, 0, 0}));
  EXPECT_TRUE(state().hasVisiblePrayerStatuses());
  // The key holds the shown date without zero padding and the prayer's name, so the same slot on
  // another day has a different key.
  EXPECT_EQ(state().slotKey(2), "habit,2026,3,3,Asr");
  EXPECT_TRUE(tester->any(asrSlot()));

  // Two reloads, the first slower: only the second lands.
  gated->gating = true;
  store(day(3), {1, 1, 1, 0, 0});
  // The first load takes gates 0 to 4 and the second takes 5 to 9. Both are for the same day, so
  // the date alone can't tell the newer from the older.
  auto first = state().setPrayerCompletionInts();
  auto second = state().setPrayerCompletionInts();
  store(day(3), {1, 1, 1, 1, 0});
  // The newer load finishes while the older one is still waiting.
  gated->open(1);
  settle();
  EXPECT_EQ(state().prayersCompleted(), (std::vector<int64_t>{1, 1, 1, 1, 0}));
  // Now the older load finishes last, and the rows must stay as they were.
  gated->open(0);
  settle();
  EXPECT_EQ(state().prayersCompleted(), (std::vector<int64_t>{1, 1, 1, 1, 0}));

  // A swipe to yesterday empties the rows at once; a read for today ending after it is dropped.
  gated->gates.clear();
  // With the list cleared, this load for today holds gates 0 to 4, and the one started by the page
  // change holds 5 to 9.
  auto stale = state().setPrayerCompletionInts();
  state().onDayPageChanged(int(today() - 1));
  EXPECT_TRUE(state().prayersCompleted().empty());
  // Yesterday's reads are still held, so this frame draws the emptied day, and the Asr slot must
  // be gone from it.
  tester->pump(Duration::milliseconds(20));
  EXPECT_FALSE(tester->any(asrSlot()));
  // Today's reads end here, but the shown day is already yesterday, so their result must not fill
  // the rows.
  gated->open(0);
  settle();
  EXPECT_TRUE(state().prayersCompleted().empty());
  // Gating goes off before the last gates open, so a read started from here on can't get stuck;
  // yesterday's five were held earlier and still need the open call below.
  gated->gating = false;
  gated->open(1);
  settle();
  EXPECT_EQ(state().prayersCompleted(), (std::vector<int64_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(state().slotKey(0), "habit,2026,3,2,Fajr");
}

TEST_F(HabitsScreenTest, TheDayPagerStopsAtTodayAndHandsTheDragToTheActivityCentreOnlyWithItsFlag) {
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    // Set before the screen is built, so each round runs with its flag from the first frame.
    FeatureFlagManager::setOverride(FeatureFlag::activityCentreEnabled, flag);
    open();
    // A leftward drag asks for the next day. Today is the last page of the day pager, so the drag
    // has nowhere to go unless the outer pager takes it.
    tester->fling(asrSlot(), ui::Offset(-300, 0), 1500);
    settle();
    tester->pumpAndSettle();
    EXPECT_EQ(state().shownPage(), today());
    // The fallback of -1 makes a controller without a page fail the check instead of passing for
    // page 0.
    EXPECT_EQ(state().activityCentrePageController().page().value_or(-1), flag ? 1 : 0);
    EXPECT_EQ(tester->any(find::text("activity centre")), flag);
    if (flag) {
      ASSERT_TRUE(centreOpenedFor);
      EXPECT_EQ(centreOpenedFor->first, today());
      EXPECT_EQ(centreOpenedFor->second, "prayers");
      // A fraction of 1 means the tab bar is completely hidden while the activity centre fills the
      // screen.
      EXPECT_EQ(BottomNavBarVisibilityNotifier::instance().hiddenFraction(), 1);
    }
    closeAll();
  }
}

TEST_F(HabitsScreenTest, OnAPastDayASwipeMovesOnlyBetweenDaysAndTheStreakPathFallsBackToTheLegacySheet) {
  FeatureFlagManager::setOverride(FeatureFlag::activityCentreEnabled, true);
  int sheets = 0;
  // The page check inside runs just when the sheet is opened, so the counter is needed to show
  // that it was opened. The finished future acts as a sheet closed at once.
  services->openAnalyticsModal = [&](ui::BuildContext&, int64_t page, bool) {
    EXPECT_EQ(page, today() - 2);
    ++sheets;
    return runtime::Future<void>::done();
  };
  open();
  // Two rightward drags go from today to two days before.
  tester->fling(asrSlot(), ui::Offset(300, 0), 1500);
  tester->pumpAndSettle();
  tester->fling(asrSlot(), ui::Offset(300, 0), 1500);
  tester->pumpAndSettle();
  EXPECT_EQ(state().shownPage(), today() - 2);
  tester->fling(asrSlot(), ui::Offset(-300, 0), 1500);
  tester->pumpAndSettle();
  EXPECT_EQ(state().shownPage(), today() - 1);
  // The flag is on, yet a leftward drag from a past day moves one day forward and leaves the outer
  // pager on page 0. The hand-over happens from today alone.
  EXPECT_EQ(state().activityCentrePageController().page().value_or(-1), 0);
  tester->fling(asrSlot(), ui::Offset(300, 0), 1500);
  tester->pumpAndSettle();
  // The shown day is two days back again, so this request ends in the legacy sheet, for that day's
  // page.
  state().openActivityCentre("streak_button");
  settle();
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(state().activityCentrePageController().page().value_or(-1), 0);
  // No source is left waiting, which a later visit to the activity centre could otherwise pick up.
  EXPECT_FALSE(state().pendingActivityCentreSource());
}

TEST_F(HabitsScreenTest, ALinkedDayOpensAfterTheFirstFrameAndTheTodayLinkComesBack) {
  // Set before the screen exists, as when a link starts the app.
  pendingOffset = -2;
  open();
  EXPECT_EQ(state().shownPage(), today() - 2);
  // The offset is used once and emptied, so building the screen again doesn't jump back to the
  // linked day.
  EXPECT_FALSE(pendingOffset);
  EXPECT_EQ(state().slotKey(4), "habit,2026,3,1,Isha");
  todayLink.setValue(todayLink.value() + 1);
  settle();
  EXPECT_EQ(state().shownPage(), today());
  // The shown page and the pager's own position are checked separately, since one could move
  // without the other.
  EXPECT_EQ(state().dayPageController().page().value_or(-1), double(today()));
}

TEST_F(HabitsScreenTest, SuspendEmptiesTheDayAndResumeReadsItAgain) {
  prepare(DateTime::local(2026, 3, 3, 15));
  store(day(3), {1, 0, 0, 0, 0});
  showScreen();
  await(state().suspendingCallback());
  EXPECT_TRUE(state().prayersCompleted().empty());
  // The store changes while the day is empty, so the second Asr-less list below can come only from
  // a new read, not from values kept across the suspension.
  store(day(3), {1, 1, 0, 0, 0});
  await(state().resumeCallback());
  settle();
  EXPECT_EQ(state().prayersCompleted(), (std::vector<int64_t>{1, 1, 0, 0, 0}));
  // Two of five prayers are marked, but the last shown progress is still 0: reading the day again
  // doesn't count as having shown its progress.
  EXPECT_EQ(state().lastShownProgress(), 0);
}

TEST_F(HabitsScreenTest, NewFeatureDotsShowUntilSeenAndTheMenstruationInfoIsDueAfter90Days) {
  // No stored date means the info was never shown and is due. The limit includes day 90 itself,
  // while day 89 is still too early.
  struct Case {
    std::optional<int> daysAgo;
    bool due;
  } cases[] = {{std::nullopt, true}, {89, false}, {90, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.daysAgo.value_or(-1));
    prepare(DateTime::local(2026, 3, 3, 15));
    // Each round begins without stored keys, so a date written by one round can't decide the next.
    await(prefs->clear());
    await(prefs->setBool("newFeatureFastingTallySeen", true));
    if (c.daysAgo) {
      // Taken from the same moment as the test clock, so 90 days back is 3 December 2025 at 15:00,
      // exactly on the limit.
      DateTime shown = DateTime::local(2026, 3, 3, 15) - Duration::days(*c.daysAgo);
      await(prefs->setString("shownMenstruationInfoModalDate", shown.toIso8601String()));
    }
    showScreen();
    EXPECT_EQ(state().showMenstruationInfoModal(), c.due);
    EXPECT_TRUE(state().showNewFeatureIndicatorFor("analytics"));
    EXPECT_FALSE(state().showNewFeatureIndicatorFor("fasting_tally"));
    // A feature the screen doesn't know gets no dot, although nothing is stored that says it was
    // seen.
    EXPECT_FALSE(state().showNewFeatureIndicatorFor("unknown"));
    EXPECT_EQ(state().reviewAvailability(), Availability::available) << "the host offers the review unless told otherwise";
    closeAll();
  }
  // Closing the legacy sheet clears the analytics dot it showed, and stores it as seen.
  services->openAnalyticsModal = [](ui::BuildContext&, int64_t, bool) { return runtime::Future<void>::done(); };
  open();
  // The await covers the closing of the sheet as well, since the dot is cleared after that; the
  // stub closes at once.
  await(state().openLegacyAnalyticsModal("streak_button"));
  EXPECT_FALSE(state().showNewFeatureIndicatorFor("analytics"));
  EXPECT_EQ(prefs->getBool("newFeatureAnalyticsSeen"), true);
}

TEST_F(HabitsScreenTest, TheTrackerPageCarriesTheTrendCarouselOnItsFirstCardWithBothKeysStored) {
  open();
  settle();
  EXPECT_TRUE(tester->any(find::byKey(ui::Key("trendDots"))));
  EXPECT_EQ(state().trendItemId(), "day_view_metric");
  // The case stores neither key itself, so opening the page is what writes the default item and
  // page 0.
  EXPECT_EQ(prefs->getString("trendsWidgetItemId"), "day_view_metric");
  EXPECT_EQ(prefs->getInt("trendsWidgetPage"), 0);
}

TEST_F(HabitsScreenTest, ClearAllSetsTheDebugFlagAndPassesAFailureOn) {
  open();
  // Replaced after opening, which works because the screen shares this services object.
  services->clearHabitsRelatedPrefsData = [] { return runtime::Future<int64_t>::value(12); };
  EXPECT_EQ(await(state().clearAllTrackingData()), 12);
  EXPECT_EQ(prefs->getBool("enableTrackerDebugging"), true);
  EXPECT_FALSE(state().shownIntroducingBadges());
  // Removes the debug flag set by the first run, so that finding it again at the end shows that
  // the failing run sets it too.
  await(prefs->clear());
  // This lambda is no coroutine, so it throws during the call itself rather than through its
  // future. The screen must still hand the failure to its caller as a failed future.
  services->clearHabitsRelatedPrefsData = []() -> runtime::Future<int64_t> { throw std::runtime_error("disk full"); };
  auto f = state().clearAllTrackingData();
  // The loop runs until the future is finished, and get() then rethrows the error on the spot.
  tester->loop().runUntilIdle();
  EXPECT_THROW(f.get(), std::runtime_error);
  EXPECT_EQ(prefs->getBool("enableTrackerDebugging"), true);
}

TEST_F(HabitsScreenTest, TheScreenIsViewedOnceAndDisposalRemovesTheChannelAndShowsTheTabBar) {
  open();
  EXPECT_TRUE(platform::ChannelRegistry::instance().hasAppHandler(PrayerStatusChannel::kChannel));
  // More than one ScreenshotScope may be in the tree, and the first one found carries the label of
  // the view.
  EXPECT_EQ(tester->state<ScreenshotScopeState>(find::byType<ScreenshotScope>().first()).labels().at("view"), "daily_tracker");
  tester->pump(Duration::seconds(61));  // the periodic redraw
  settle();
  // The wait and the redraw must not log a second view. The size is asserted because the next line
  // indexes the list.
  ASSERT_EQ(events("habits_screen_viewed").size(), 1u);
  EXPECT_EQ(events("habits_screen_viewed")[0]["date"], "2026-03-03T15:00:00.000");
  // Hidden by hand beforehand, so the fraction of 0 after disposal has to come from the screen
  // bringing the bar back.
  BottomNavBarVisibilityNotifier::instance().hide();
  tester->pumpWidget(ui::SizedBox({}));
  settle();
  EXPECT_EQ(BottomNavBarVisibilityNotifier::instance().hiddenFraction(), 0);
  EXPECT_FALSE(platform::ChannelRegistry::instance().hasAppHandler(PrayerStatusChannel::kChannel));
}

TEST_F(HabitsScreenTest, FeedbackComesFirstThenTheBadgeAndEachIsRemembered) {
  // The stubs keep the callbacks they're given, so the case decides when each screen is finished
  // and can look at the state in between.
  std::function<void()> completeFeedback, dismissBadge;
  services->feedbackScreen = [&](std::function<void()> done) {
    completeFeedback = done;
    return ui::Center({.child = ui::Text("feedback")});
  };
  services->badgeUnlockScreen = [&](const std::string&, const std::string& image, int64_t days, std::function<void()> done) {
    EXPECT_EQ(image, BadgeUnlockData::forBadge(2).stickerArtPath);
    EXPECT_EQ(days, 5);
    dismissBadge = done;
    return ui::Center({.child = ui::Text("badge")});
  };
  open();
  // Both the badge and the feedback are requested in one call; the badge must wait until the
  // feedback is completed.
  state().showPostStreakIslandSurfaces(
      BadgeUnlockData::forBadge(2),
      5, true);
  tester->pumpAndSettle();
  EXPECT_TRUE(shows("feedback"));
  EXPECT_FALSE(shows("badge"));
  ASSERT_EQ(events("tracker_feedback_modal_shown").size(), 1u);
  EXPECT_EQ(events("tracker_feedback_modal_shown")[0]["trigger_reason"], "streak_milestone");
  completeFeedback();
  settle();
  tester->pumpAndSettle();
  EXPECT_TRUE(await(gated->getFeedbackModalShown()));
  EXPECT_FALSE(shows("feedback"));
  EXPECT_TRUE(shows("badge"));
  // Being on display isn't enough: the badge is stored as shown when it's dismissed.
  EXPECT_FALSE(await(gated->getBadgeModalShown(2)));
  dismissBadge();
  settle();
  tester->pumpAndSettle();
  EXPECT_TRUE(await(gated->getBadgeModalShown(2)));
  EXPECT_FALSE(shows("badge"));
}

TEST(TrackerDayRows, CountOrderAndTheHeightRule) {
  platform::HijriDate shawwal14{1447, 10, 14};
  DateTime day = DateTime::local(2026, 4, 2);
  FastingDay missed, madeUp;
  missed.date = day;
  missed.reason = "Travel";
  // Missed on 20 February but made up on 2 April at 09:00. It belongs to the shown day through its
  // made-up date, and the time of day plays no part.
  madeUp.date = DateTime::local(2026, 2, 20);
  madeUp.dateTimeMadeUp = DateTime::local(2026, 4, 2, 9);
  madeUp.reason = "Health";
  SunnahFastingDay white{.id = std::nullopt, .month = "10", .day = "14", .year = "1447", .sunnahFast = "White Days"};
  SunnahFastingDay shawwalFast{.id = std::nullopt, .month = "10", .day = "14", .year = "1447", .sunnahFast = "Shawwal"};
  // The day "014" is the same number as "14" but not the same text, and the match is on the text,
  // so this fast gets no row.
  SunnahFastingDay padded{.id = std::nullopt, .month = "10", .day = "014", .year = "1447", .sunnahFast = "White Days"};
  using K = TrackerRowKind;
  // Rows are 63 high, except a missed fast at 67, so five prayers and a missed fast make 382. A
  // Sunnah fast adds two rows in fixed order, White Days and then Shawwal, with an empty row of 63
  // for the absent one. These two replace the missed-fast row: a banner, five prayers and the pair
  // make 8 rows, or 504.
  struct Case {
    const char* name;
    bool banner;
    std::vector<FastingDay> missed;
    std::vector<SunnahFastingDay> shawwal, white;
    std::vector<K> kinds;
    double height;
  } cases[] = {
      {"plain day", false, {}, {}, {}, {K::prayer, K::prayer, K::prayer, K::prayer, K::prayer}, 5 * 63},
      {"white day banner", true, {}, {}, {}, {K::whiteDayBanner, K::prayer, K::prayer, K::prayer, K::prayer, K::prayer}, 6 * 63},
      {"missed fast", false, {missed}, {}, {}, {K::prayer, K::prayer, K::prayer, K::prayer, K::prayer, K::missedFast}, 5 * 63 + 67},
      {"made up today", false, {madeUp}, {}, {}, {K::prayer, K::prayer, K::prayer, K::prayer, K::prayer, K::missedFast}, 5 * 63 + 67},
      {"missed and Sunnah", true, {missed}, {}, {white},
       {K::whiteDayBanner, K::prayer, K::prayer, K::prayer, K::prayer, K::prayer, K::sunnahFast, K::empty}, 8 * 63},
      {"both Sunnah fasts", false, {}, {shawwalFast}, {white},
       {K::prayer, K::prayer, K::prayer, K::prayer, K::prayer, K::sunnahFast, K::sunnahFast}, 7 * 63},
      {"only Shawwal", false, {}, {shawwalFast}, {},
       {K::prayer, K::prayer, K::prayer, K::prayer, K::prayer, K::empty, K::sunnahFast}, 7 * 63},
      {"texts compared as written", false, {}, {}, {padded}, {K::prayer, K::prayer, K::prayer, K::prayer, K::prayer}, 5 * 63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lists are passed as pointers into the case, which has to outlive the rows object.
    TrackerDayRows rows({.shownDay = day, .hijri = shawwal14, .whiteDayBanner = c.banner, .missedFasts = &c.missed,
                         .shawwalFasts = &c.shawwal, .whiteFasts = &c.white});
    std::vector<K> kinds;
    for (int i = 0; i < rows.itemCount(); ++i) kinds.push_back(rows.at(i).kind);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_DOUBLE_EQ(rows.contentHeight(), c.height);
    // The argument is the available height. For a plain day of 315, a space of 316 needs no
    // scrolling and 313.99 does.
    EXPECT_FALSE(rows.shouldScroll(c.height + 1));
    EXPECT_TRUE(rows.shouldScroll(c.height - 1.01));
  }
  // Null lists count as empty ones.
  TrackerDayRows both({.shownDay = day, .hijri = shawwal14, .missedFasts = nullptr, .shawwalFasts = nullptr,
                       .whiteFasts = nullptr});
  EXPECT_FALSE(both.missedFastOnDay());
}

TEST_F(HabitsScreenTest, TheStreakPillShowsArabicDigitsButReadsPlainDigitsAndAPastDayOpensTheLegacySheet) {
  std::string opened;
  services->openAnalyticsModal = [&](ui::BuildContext&, int64_t, bool) {
    opened = "legacy";
    return runtime::Future<void>::done();
  };
  services->longestStreak = [] { return runtime::Future<int64_t>::value(40); };
  // The digit setting is shared by the whole process, so the old value is kept here and put back
  // at the end.
  ArabicDigits saved = ArabicDigitSetting::current();
  ArabicDigitSetting::apply(ArabicDigits::arabicIndic);
  open(DateTime::local(2026, 3, 3, 15), "ar");
  auto ar = lookupAppLocalizations("ar");
  // The tree is held in a local because the pill is a pointer to one of its nodes.
  auto tree = tester->semantics();
  const ui::SemanticsNode* pill = tree.findByLabel(ar->accessibilityPrayerStreak());
  ASSERT_TRUE(pill);
  // A screen reader gets the plain digit while the drawn text uses the Arabic one.
  EXPECT_EQ(pill->value, "0");
  EXPECT_TRUE(shows("٠"));
  state().onDayPageChanged(int(today() - 1));
  settle();
  tester->tap(find::bySemanticsLabel(ar->accessibilityPrayerStreak()));
  settle();
  EXPECT_EQ(opened, "legacy");
  // One tap logs two events: the press with the longest streak of 40, and the opening of the sheet
  // with its source.
  ASSERT_EQ(events("analytics_modal_opened").size(), 1u);
  EXPECT_EQ(events("analytics_modal_opened")[0]["source"], "streak_button");
  ASSERT_EQ(events("streak_button_pressed").size(), 1u);
  EXPECT_EQ(events("streak_button_pressed")[0]["longest_streak"], 40);
  ArabicDigitSetting::apply(saved);
}

TEST_F(HabitsScreenTest, TheDayHeaderTurnsTheHijriDayAtMaghribAndTheTodayPillComesBack) {
  open(DateTime::local(2026, 3, 3, 15));
  EXPECT_TRUE(shows("14 Ramadan 1447"));
  EXPECT_TRUE(shows(TextFormatter::getDateFormatted(DateTime::local(2026, 3, 3), "en")));
  // The previous-day arrow, then the pill (the date-change events are dropped by the analytics
  // configuration, so there is nothing of them to read here).
  tester->tap(find::bySemanticsLabel(en->accessibilityPreviousDay()));
  tester->pumpAndSettle();
  EXPECT_EQ(state().shownPage(), today() - 1);
  // The next-day arrow is there on a past day and gone on today, which has no later day to go to.
  EXPECT_TRUE(tester->any(find::bySemanticsLabel(en->accessibilityNextDay())));
  tester->tap(find::bySemanticsLabel(en->tODAY()));
  tester->pumpAndSettle();
  settle();
  EXPECT_EQ(state().shownPage(), today());
  EXPECT_FALSE(tester->any(find::bySemanticsLabel(en->accessibilityNextDay())));
  closeAll();
  // The civil date is the same, but 19:30 is after sunset in Makkah, so the Hijri day has moved
  // from 14 to 15.
  open(DateTime::local(2026, 3, 3, 19, 30));
  EXPECT_TRUE(shows("15 Ramadan 1447"));
}


// Leaving the app clears the by-hand location mark, and the stored compass accuracy only on a
// device with a compass.
TEST_F(HabitsScreenTest, SuspendClearsTheLocationMarkAndTheDeviationOnlyWithACompass) {
  for (bool compass : {false, true}) {
    SCOPED_TRACE(compass ? "compass" : "no compass");
    prepare(DateTime::local(2026, 3, 3, 15));
    int cleared = 0;
    // The counter is local to the round; the screen that calls this function is torn down before
    // the counter goes out of scope.
    services->clearManualLocationUpdated = [&cleared] { ++cleared; };
    services->deviceHasCompass = [compass] { return compass; };
    await(prefs->setDouble("deviation", 4.0));
    showScreen();
    await(state().suspendingCallback());
    settle();
    EXPECT_EQ(cleared, 1);
    // Without a compass the stored value stays, with one it is removed. The location mark is
    // cleared once in both rounds.
    EXPECT_EQ(prefs->getDouble("deviation").has_value(), !compass);
    // A complete teardown and set-up gives the next round new services and a new store. Ending on
    // SetUp also leaves a valid fixture for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace tessarin
