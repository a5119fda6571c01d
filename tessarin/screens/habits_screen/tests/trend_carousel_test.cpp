// The trend carousel's remembered card and the outer pager's handlers.

#include "tessarin/screens/habits_screen/trend_carousel.h"

#include <gtest/gtest.h>

#include "tessarin/screens/habits_screen/tests/tracker_view_test_support.h"
#include "tessarin/screens/habits_screen/tracker_trend_page_reconciler.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

using core::DateTime;
namespace find = ui::find;

// The fixture owns the selection and records in `opened` each card id, or "streak", that a tap
// reports, so tests can check what was opened and how often.
class TrendCarouselTest : public testing::TrackerViewTest {
 protected:
  void SetUp() override {
    TrackerViewTest::SetUp();
    prepareTracker(DateTime::local(2026, 3, 4, 12));
  }
  // The selection goes before the base fixture is torn down. The nav bar notifier is shared by the
  // process, so its hidden fraction is reset to keep it out of later tests.
  void TearDown() override {
    selection.reset();
    BottomNavBarVisibilityNotifier::instance().resetForTesting();
    TrackerViewTest::TearDown();
  }
  // The carousel over a fresh selection (restored from the preferences) with or without the banner.
  void showCarousel(bool banner) {
    // Assigning here frees the previous selection, while the builder below holds only a raw
    // pointer to its own. A carousel already on screen must therefore be taken down before this is
    // called again.
    selection = std::make_unique<TrendSelection>();
    TrendSelection* sel = selection.get();
    showTracker(ui::StatefulBuilder([sel, banner, this](ui::BuildContext&, const ui::StateSetter& setState) -> ui::WidgetPtr {
      auto items = buildTrendItems({.showMtnBanner = banner,
                                    .shownPage = today(),
                                    .openFromCard = [this](const std::string& id) { opened.push_back(id); },
                                    .openFromStreakBanner = [this] { opened.push_back("streak"); }});
      return TrendCarousel({.selection = sel, .items = std::move(items), .rebuild = [setState] { setState([] {}); }});
    }));
  }
  std::optional<int64_t> storedPage() { return prefs->getInt(kTrendsWidgetPageKey); }
  std::optional<std::string> storedId() { return prefs->getString(kTrendsWidgetItemIdKey); }
  // The pager's position can be fractional in mid-drag, so it is rounded to the nearest card. With
  // no position yet the result is -1, which matches no card.
  int shownCard() { return int(std::lround(selection->controller().page().value_or(-1))); }

  std::unique_ptr<TrendSelection> selection;
  std::vector<std::string> opened;
};

TEST_F(TrendCarouselTest, TheRememberedCardIsFoundAgainWhenTheCardsChange) {
  struct Case {
    std::optional<int64_t> page;
    std::optional<std::string> id;
    bool banner;
    int64_t wantPage;
    std::string wantId;
  };
  // The stored id wins over the stored page: with the banner in front, "day_view_metric" moves
  // from 0 to 1. An id no longer listed falls back to the page, held within the list, so 9 becomes
  // 4, the last of the five cards. With nothing stored, the first card is taken.
  for (const auto& c : {Case{std::nullopt, std::nullopt, false, 0, "day_view_metric"},
                        Case{std::nullopt, std::nullopt, true, 0, "mtn_banner"},
                        Case{0, "day_view_metric", true, 1, "day_view_metric"},
                        Case{0, "mtn_banner", false, 0, "day_view_metric"},
                        Case{9, "from_another_version", false, 4, "prayer_streak_banner"}}) {
    await(prefs->clear());
    if (c.page) await(prefs->setInt(kTrendsWidgetPageKey, *c.page));
    if (c.id) await(prefs->setString(kTrendsWidgetItemIdKey, *c.id));
    showCarousel(c.banner);
    EXPECT_EQ(storedPage(), c.wantPage) << c.wantId;
    EXPECT_EQ(storedId(), c.wantId);
    EXPECT_EQ(shownCard(), c.wantPage) << c.wantId;
    // Replaces the carousel, so the next pass does not free a selection that a mounted view still
    // points to.
    showTracker(ui::SizedBox({}));
  }
}

TEST_F(TrendCarouselTest, ASelectionGoneBeforeItsJumpIsLeftAlone) {
  await(prefs->setInt(kTrendsWidgetPageKey, 0));
  await(prefs->setString(kTrendsWidgetItemIdKey, "day_view_metric"));
  selection = std::make_unique<TrendSelection>();
  selection->reconcile({"mtn_banner", "day_view_metric"});  // the card moved: the pager jumps after the frame
  ASSERT_EQ(selection->pageIndex, 1);
  selection.reset();  // the screen's state goes first
  tester->pump();
  // The stored page began at 0, so the 1 shows that the move was saved even though the selection
  // was gone before the frame.
  EXPECT_EQ(storedPage(), 1);
}

TEST_F(TrendCarouselTest, PagingStoresTheCardAndOnlyCardsWithoutTapsOfTheirOwnAreOneTapTarget) {
  showCarousel(false);
  // Dragging to the left brings in the next card, index 1.
  tester->drag(find::byType<ui::PageView>(), ui::Offset(-300, 0));
  tester->pumpAndSettle();
  EXPECT_EQ(storedPage(), 1);
  EXPECT_EQ(storedId(), "prayer_trends_metric");
  tester->tap(find::byType<ui::PageView>());
  // Comparing the whole list shows that one tap opened the card exactly once.
  EXPECT_EQ(opened, (std::vector<std::string>{"prayer_trends_metric"}));
}

TEST_F(TrendCarouselTest, TheOuterPagerReportsItsSourceAndDropsItOnARestAtTheTracker) {
  bool dot = true;
  std::vector<std::pair<std::string, std::optional<std::string>>> opens;
  // The handoff gets everything through callbacks, so local variables take the place of the
  // screen. `dot` starts true so that the clearing on commit can be seen.
  ActivityCentreHandoff handoff({.mounted = [] { return true; },
                                 .openActivityCentre = [&](const std::string& s, std::optional<std::string> legacy) {
                                   opens.push_back({s, legacy});
                                 },
                                 .analyticsDotShown = [&] { return dot; },
                                 .clearAnalyticsDot = [&] { dot = false; }});
  handoff.openFromStreakBanner();
  EXPECT_TRUE(events("new_feature_indicator_tapped").empty()) << "the streak banner reports no dot";
  handoff.openFromTrend("day_view_metric");
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[1].second, "trends_widget");
  EXPECT_EQ(events("new_feature_indicator_tapped")[0]["trend_widget_name"], "day_view_metric");

  handoff.pendingSource = "day_view_metric";
  // Settling back on page 0 drops the pending source, so the commit that follows is reported as a
  // plain swipe and not as the card named before.
  handoff.onSettled(0);  // dragged back before the commit
  handoff.onCommit(1);
  EXPECT_EQ(events("activity_centre_opened")[0]["source"], "swipe");
  EXPECT_EQ(events("activity_centre_tab_viewed")[0]["tab"], "prayers");
  EXPECT_DOUBLE_EQ(BottomNavBarVisibilityNotifier::instance().hiddenFraction(), 1);
  EXPECT_FALSE(dot);
  // Without a settle at 0 in between, the pending source survives until the commit and is
  // reported.
  handoff.pendingSource = "prayer_trends_metric";
  handoff.onCommit(1);
  EXPECT_EQ(events("activity_centre_opened")[1]["source"], "prayer_trends_metric");
  handoff.onCommit(0);
  EXPECT_DOUBLE_EQ(BottomNavBarVisibilityNotifier::instance().hiddenFraction(), 0);

  // Swiping needs both the flag and today's page; either one missing refuses it.
  EXPECT_TRUE(ActivityCentreHandoff::swipePermission(true, today()));
  EXPECT_FALSE(ActivityCentreHandoff::swipePermission(true, today() - 1));
  EXPECT_FALSE(ActivityCentreHandoff::swipePermission(false, today()));
}

}  // namespace
}  // namespace tessarin
