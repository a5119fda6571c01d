// The activity centre inside the tracker's two-page pager on the tester's virtual clock (3 March
// 2026, 14 Ramadan 1447): the Hijri months and the Shawwal season, the tab chips and the pages
// they jump to, and the white-day snapshot when reloads overlap.

#include "tessarin/screens/activity_centre/activity_centre_content.h"

#include <gtest/gtest.h>

#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/screens/activity_centre/activity_centre_months.h"
#include "tessarin/screens/habits_screen/tests/streak_view_test_support.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

// Takes day, month, year, while the record declares the month before the day; the designated
// initialisers have to follow the record's order.
SunnahFastingDay fast(std::string day, std::string month, std::string year, std::string kind) {
  return {.id = std::nullopt, .month = std::move(month), .day = std::move(day), .year = std::move(year), .sunnahFast = std::move(kind)};
}

TEST(ActivityCentreMonths, TwelveMonthsBackAndTheShawwalSeason) {
  // Starting in month 2 makes the list cross a year end early: index 2 is already month 12 of
  // 1446, and index 11 ends at month 3 of 1446, one short of a full year back.
  auto months = activityCentreMonths({.year = 1447, .month = 2, .day = 1});
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(months[0], (HijriMonth{2, 1447}));
  EXPECT_EQ(months[1], (HijriMonth{1, 1447}));
  EXPECT_EQ(months[2], (HijriMonth{12, 1446}));
  EXPECT_EQ(months[11], (HijriMonth{3, 1446}));
  struct Case {
    // The season changes between months 9 and 10, not at the new year: month 1 of 1448 still
    // belongs to 1447.
    int month, year, season;
  } cases[] = {{9, 1447, 1446}, {10, 1447, 1447}, {12, 1447, 1447}, {1, 1448, 1447}};
  for (const auto& c : cases) EXPECT_EQ(shawwalSeasonYear({.year = c.year, .month = c.month, .day = 1}), c.season);
  // Month 9 of 1447 looks back to season 1446, so the 1445 record in the middle is dropped and the
  // other two keep their order.
  auto kept = currentShawwalOnly({fast("2", "10", "1446", "Shawwal"), fast("3", "10", "1445", "Shawwal"),
                                  fast("5", "10", "1446", "Shawwal")},
                                 {.year = 1447, .month = 9, .day = 14});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1].day, "5");
  struct Slot {
    const char* day;
    int slot;
  } slots[] = {{"12", 0}, {"13", 0}, {"14", 1}, {"15", 2}, {"1", 2}};
  for (const auto& s : slots) EXPECT_EQ(whiteDaySlot(s.day), s.slot) << s.day;
  // The 13th and 15th fill slots 0 and 2, leaving slot 1 empty.
  EXPECT_TRUE(whiteDaySlotFilled(2, {fast("13", "9", "1447", "White"), fast("15", "9", "1447", "White")}));
  EXPECT_FALSE(whiteDaySlotFilled(1, {fast("13", "9", "1447", "White"), fast("15", "9", "1447", "White")}));
}

// The store's white days answer late for the first reload and at once afterwards.
class ScriptedStore : public SharedPrefsTrackerRepository {
 public:
  runtime::Future<std::vector<SunnahFastingDay>> getShawwalFastingDays() override {
    // Two fasts of 1446 and one of 1445: on the test's date the season is 1446, so the card should
    // count 2.
    return runtime::Future<std::vector<SunnahFastingDay>>::value(
        {fast("2", "10", "1446", "Shawwal"), fast("3", "10", "1446", "Shawwal"), fast("4", "10", "1445", "Shawwal")});
  }
  runtime::Future<std::vector<SunnahFastingDay>> getWhiteFastingDays(int64_t month, int64_t year) override {
    // Twelve matches the default length of activityCentreMonths, one call a month. Those calls get
    // futures that stay open until the test completes them; from the thirteenth on, the answer is
    // immediate.
    if (late.size() < 12) {
      late.push_back(std::make_shared<runtime::Completer<std::vector<SunnahFastingDay>>>());
      return late.back()->future();
    }
    std::vector<SunnahFastingDay> days;
    // One record in one month, the 13th, fills slot 0 and makes that month "1/3".
    if (month == 9 && year == 1447) days.push_back(fast("13", "9", "1447", "White"));
    return runtime::Future<std::vector<SunnahFastingDay>>::value(days);
  }
  std::vector<std::shared_ptr<runtime::Completer<std::vector<SunnahFastingDay>>>> late;
};

class ActivityCentreTest : public testing::StreakViewTest {
 protected:
  void SetUp() override {
    StreakViewTest::SetUp();
    // Set before anything is shown, because the months and the season depend on the date. Here the
    // list starts at month 9 of 1447, just before the season changes.
    t.loop().setWallClock(core::DateTime::local(2026, 3, 3, 16));
  }
  void TearDown() override {
    // The tree goes first and pending work runs out, so no widget is still listening when the
    // manager is disposed. The manager may be null: the header-drag test never calls show().
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    if (fasting) fasting->dispose();
    StreakViewTest::TearDown();
  }
  void show(bool friends) {
    // Set ahead of the build, since the flag decides which tabs there are.
    FeatureFlagManager::setOverride(FeatureFlag::enableFriendsFeature, friends);
    fasting = std::make_shared<FastingTrackerManager>(&store);
    // Lets work queued by the new manager finish before the centre is mounted.
    t.loop().runUntilIdle();
    showOver([this] {
      return std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
          .pageBuilder = [this](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) {
            // The same controller drives this pager and is passed to the centre, which is how the
            // header can move the outer pages.
            ui::WidgetPtr pager = ui::PageView(
                {.controller = &parent,
                 .physics = std::make_shared<ActivityCentreScrollPhysics>([] { return true; }),
                 .children = {ui::Text("Tracker page"),
                              ActivityCentreContent({.trackerDayIndex = 0, .onBack = [] {}, .parentPageController = &parent})}});
            return ui::WidgetPtr(ui::ChangeNotifierProvider<FastingTrackerManager>::value(fasting, pager));
          }});
    });
    t.pumpAndSettle();
  }
  int innerPage() {
    // Pagers are found in tree order: 0 is the tracker's, 1 the centre's tab pager inside it.
    auto& view = t.widget<ui::PageView>(ui::find::byType<ui::PageView>().at(1));
    // A pager without a page yet gives -1, which matches no expected tab.
    return int(std::lround(view.args.controller->page().value_or(-1)));
  }
  std::string valueOf(const std::string& label) {
    auto tree = t.semantics();
    const auto* n = tree.findByLabel(label);
    // A missing label gives an empty text, so a card that is not there fails the comparison
    // instead of crashing the test.
    return n ? n->value : "";
  }

  ScriptedStore store;
  std::shared_ptr<FastingTrackerManager> fasting;
  // Starts on page 1, the activity centre, so no swipe is needed to reach it.
  ui::PageController parent{1};
};

TEST_F(ActivityCentreTest, TheChipsJumpToTheirPagesAndReportEachNewTabOnce) {
  struct Case {
    bool friends;
    // The fasting page is the last one: index 1 after prayers alone, 2 when friends sits between
    // them.
    int fastingPage;
  } cases[] = {{false, 1}, {true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.friends);
    // Cleared before show(), so an event sent on opening would be counted too. Exactly one event
    // afterwards means that neither opening nor tapping the selected tab reports anything.
    analytics->clearCalls();
    show(c.friends);
    EXPECT_EQ(t.any(ui::find::bySemanticsLabel("FRIENDS")), c.friends);
    t.tap(ui::find::bySemanticsLabel("PRAYERS"));  // the selected tab: nothing
    t.tap(ui::find::bySemanticsLabel("FASTING"));
    t.pumpAndSettle();
    EXPECT_EQ(innerPage(), c.fastingPage);
    auto viewed = events("activity_centre_tab_viewed");
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0], (core::Json{{"tab", "fasting"}}));
    // Unmounts the centre before its manager is disposed. The reset then keeps TearDown from
    // disposing it a second time.
    t.pumpWidget(ui::SizedBox({}));
    fasting->dispose();
    fasting.reset();
    // Empties the count of late calls, so the next case's first reload is held open like this
    // one's.
    store.late.clear();
  }
}

TEST_F(ActivityCentreTest, InRamadanTheShawwalCardShowsLastYearsSeasonAndTheNewestSnapshotStays) {
  show(false);
  t.tap(ui::find::bySemanticsLabel("FASTING"));
  t.pumpAndSettle();
  // The store returns three fasts, and the one from 1445 is filtered out.
  EXPECT_EQ(valueOf("6 FASTS OF SHAWWAL"), "2/6");
  const std::string ramadan = "WHITE DAYS FASTS - RAMADAN 1447";
  EXPECT_EQ(valueOf(ramadan), "0/3");  // the first reload has not answered
  // A second reload answers at once; the first one's late, empty answer must not undo it.
  fasting->notifyListeners();
  t.pumpAndSettle();
  EXPECT_EQ(valueOf(ramadan), "1/3");
  // Completes all twelve with empty lists; if the older reload were still applied, the value would
  // fall back to "0/3".
  for (auto& c : store.late) c->complete({});
  t.pumpAndSettle();
  EXPECT_EQ(valueOf(ramadan), "1/3");
}

// The tracker's pager as the tracker screen keeps it, its controller its state's own; `centre`
// false puts another page in the activity centre's place.
class TrackerPager : public ui::StatefulWidget {
 public:
  explicit TrackerPager(bool centre) : centre(centre) {}
  bool centre;
  std::unique_ptr<ui::StateBase> createState() const override;
};
class TrackerPagerState : public ui::State<TrackerPager> {
 public:
  ui::PageController controller{1};
  void dispose() override { controller.dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    ui::WidgetList pages{ui::Text("Tracker page")};
    // The centre gets a plain pointer to a controller this state owns, so the pointer is dead once
    // the state is disposed. The second case of the drag test depends on this.
    pages.push_back(widget().centre ? ui::WidgetPtr(ActivityCentreContent(
                                          {.trackerDayIndex = 0, .onBack = [] {}, .parentPageController = &controller}))
                                    : ui::WidgetPtr(ui::Text("Another page")));
    return ui::PageView({.controller = &controller,
                         .physics = std::make_shared<ActivityCentreScrollPhysics>([] { return true; }),
                         .children = std::move(pages)});
  }
};
std::unique_ptr<ui::StateBase> TrackerPager::createState() const { return std::make_unique<TrackerPagerState>(); }

// A drag of the tracker's pager from the centre's header, still held when the centre goes: the
// next frame cancels it and the pager settles on a page; when the tracker goes in the same frame,
// its pager and controller with it, that frame touches neither.
TEST_F(ActivityCentreTest, AHeaderDragHeldWhenTheCentreGoesIsCancelledOnlyWhileThePagerStands) {
  for (const bool trackerStays : {true, false}) {
    SCOPED_TRACE(trackerStays ? "the tracker stays" : "the tracker goes too");
    FeatureFlagManager::setOverride(FeatureFlag::enableFriendsFeature, false);
    t.pumpWidget(ui::App({.home = TrackerPager(true),
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false}));
    t.pumpAndSettle();
    // This reference lasts only as long as the state, so the check after the swap looks the state
    // up again.
    auto& pager = t.state<TrackerPagerState>(ui::find::byType<TrackerPager>());
    // The press lands on a chip in the header, outside the tab pager.
    auto drag = t.startGesture(t.getCenter(ui::find::bySemanticsLabel("PRAYERS")));
    // Four moves of 30 make 120 to the right, towards page 0, with a frame after each. The finger
    // is not lifted here, so the drag is still open at the swap.
    for (int i = 0; i < 4; ++i) {
      drag.moveBy({30, 0});
      t.pump();
    }
    // Proves that the drag took hold; without it the rest could pass with nothing to cancel. A
    // missing page reads as 1 and fails.
    ASSERT_LT(pager.controller.page().value_or(1), 0.9);  // the header moves the tracker's pager
    // A TrackerPager in the same place keeps its state and controller and loses only the centre;
    // the SizedBox removes all of them in one frame.
    t.pumpWidget(ui::App({.home = trackerStays ? ui::WidgetPtr(TrackerPager(false)) : ui::WidgetPtr(ui::SizedBox({})),
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false}));
    t.pumpAndSettle();
    if (trackerStays) {
      const double page = t.state<TrackerPagerState>(ui::find::byType<TrackerPager>()).controller.page().value_or(-1);
      // A whole number means the pager came to rest on a page; a drag left open would hold it at a
      // fraction.
      EXPECT_EQ(page, std::round(page));
    }
    // The finger lifts only now, after the centre that took the press has gone.
    drag.up();
    // Empties the tree, so the next case mounts a new tracker state that starts at page 1 again.
    t.pumpWidget(ui::SizedBox({}));
  }
}

}  // namespace
}  // namespace tessarin
