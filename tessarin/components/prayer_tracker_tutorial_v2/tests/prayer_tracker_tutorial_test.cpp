// The tracker tutorial on the tester's virtual clock: the pages move on by themselves 600 ms
// after each task and never by a swipe, a close during the wait is a dismissal, page four moves
// on even after an untick in the wait, and finishing records the two preferences before it
// reports anything.

#include "tessarin/components/prayer_tracker_tutorial_v2/prayer_tracker_tutorial.h"

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "tessarin/screens/habits_screen/tests/streak_view_test_support.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/rendering/paint_record.h"
#include "ui/rendering/paragraph.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

class TutorialTest : public testing::StreakViewTest {
 protected:
  void SetUp() override {
    StreakViewTest::SetUp();
    useVibrate(true);
  }
  void open() {
    analytics->clearCalls();
    showOver([] {
      return std::make_unique<ui::ModalBottomSheetRoute>(ui::ModalBottomSheetArgs{
          .builder = [](ui::BuildContext&) -> ui::WidgetPtr { return PrayerTrackerTutorialModal("debug_view"); },
          .backgroundColor = ui::Color(0x00000000),
          .isScrollControlled = true});
    });
    t.pumpAndSettle();
  }
  // The sheet on page `page` (0-4) at the foot of the screen in `lang`, its height 0.8 of the
  // height between the phone's insets (59 above, 34 below), as the pictures draw it.
  void openAt(int page, const std::string& lang) {
    t.updateView([](ui::ViewConfiguration& v) { v.padding = v.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34); });
    showOver(
        [page] {
          return std::make_unique<ui::PageRouteBuilder>(ui::PageRouteBuilder::Args{
              .pageBuilder = [page](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) -> ui::WidgetPtr {
                return ui::Align({.alignment = ui::Alignment::bottomCenter(), .child = PrayerTrackerTutorialModal("debug_view", page)});
              },
              .opaque = false});
        },
        lang);
    t.pumpAndSettle();
  }
  int page() {
    auto& view = t.widget<ui::PageView>(ui::find::byType<ui::PageView>());
    return int(std::lround(view.args.controller->page().value_or(-1)));
  }
  void run(int ms) {
    for (int i = 0; i < ms / 10; ++i) t.pump(core::Duration::milliseconds(10));
  }
  // Holds the slot labelled `label` for 900 ms (the practice hold takes 800).
  void hold(const std::string& label) {
    auto g = t.startGesture(t.getCenter(ui::find::bySemanticsLabel(label)));
    run(900);
    g.up();
    t.pump();
  }
  void tap(const std::string& label) {
    t.tap(ui::find::bySemanticsLabel(label));
    t.pump();
  }
  // Through pages one to three.
  void toPageFour() {
    hold("Hold to mark Fajr as completed");
    run(1000);
    tap("Tap to mark Dhuhr as late");
    run(1000);
    hold("Hold to upgrade Dhuhr to completed");
    run(1000);
    ASSERT_EQ(page(), 3);
  }
  void close() {
    ui::Navigator::of(t.element(ui::find::byType<PrayerTrackerTutorialModal>())).pop();
    t.pumpAndSettle();
  }
};

// Every practice row stands whole in the sheet, on each of the four pages and in every language,
// with the fonts a picture is drawn with: a title too long for the sheet at its size (French and
// Italian on page four, French on page two) is drawn smaller, whole in its box, the rows keep
// theirs.
TEST_F(TutorialTest, EveryRowStandsWholeInTheSheetInEveryLanguage) {
  for (const char* lang : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) {
    for (int page = 0; page < 4; ++page) {
      SCOPED_TRACE(std::string(lang) + " page " + std::to_string(page + 1));
      openAt(page, lang);
      (void)t.renderToImage(1.0);  // laid out again with the fonts a picture is drawn with
      int rows = 0;
      const auto containers = ui::find::byType<PrayerSlotContainer>();
      for (int i = 0; i < int(t.elements(containers).size()); ++i) {
        const ui::Rect row = t.getRect(containers.at(i));
        if (row.left < 0 || row.right > 393) continue;  // another page of the pager
        ++rows;
        EXPECT_LE(row.bottom, 852 + 0.5) << ui::describeRect(row);
      }
      EXPECT_EQ(rows, 5);
      // No text of the page is cut by its box (the title measured as it is drawn).
      for (ui::Element* e : t.elements(ui::find::byType<ui::Text>())) {
        const auto* p = dynamic_cast<const ui::RenderParagraph*>(e->findRenderObject());
        if (!p || !p->hasSize()) continue;
        EXPECT_LE(p->textPainter().height(), p->size().height + 0.5) << p->plainText();
      }
      close();
    }
  }
}

TEST_F(TutorialTest, EachTaskMovesOn600MsLaterAndASwipeNever) {
  open();
  t.fling(ui::find::byType<ui::PageView>(), ui::Offset(-300, 0), 1500);
  t.pumpAndSettle();
  EXPECT_EQ(page(), 0);
  hold("Hold to mark Fajr as completed");
  run(550);
  EXPECT_EQ(page(), 0);
  run(400);  // 300 ms of paging after the 600 ms
  EXPECT_EQ(page(), 1);
  // The marked Dhuhr takes no second tap: one haptic, one advance.
  tap("Tap to mark Dhuhr as late");
  mark();
  t.tap(ui::find::bySemanticsLabel("Tap to mark Dhuhr as late"));
  run(1000);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(page(), 2);
  t.fling(ui::find::byType<ui::PageView>(), ui::Offset(300, 0), 1500);
  t.pumpAndSettle();
  EXPECT_EQ(page(), 2);
}

TEST_F(TutorialTest, AClosedSheetDoesNotMoveOnAndReportsOneDismissal) {
  open();
  hold("Hold to mark Fajr as completed");
  run(200);
  close();
  run(1000);
  auto dismissed = events("prayer_tracker_tutorial_dismissed");
  ASSERT_EQ(dismissed.size(), 1u);
  EXPECT_EQ(dismissed[0], (core::Json{{"trigger_reason", "debug_view"}}));
  EXPECT_FALSE(platform::SharedPrefs::instance().getBool("shownPrayerTrackerTutorial").has_value());
}

TEST_F(TutorialTest, PageFourMovesOnOnceTheDayIsCompleteEvenAfterAnUntickInTheWait) {
  open();
  toPageFour();
  tap("Mark Asr");  // late
  hold("Mark Asr");  // late to on time
  tap("Mark Maghrib");
  tap("Mark Isha");
  // Isha late, then released at once: unticked within the 600 ms.
  auto g = t.startGesture(t.getCenter(ui::find::bySemanticsLabel("Mark Isha")));
  t.pump();
  g.up();
  run(1000);
  EXPECT_EQ(page(), 4);
}

TEST_F(TutorialTest, FinishingRecordsTheTutorialFirstThenReportsAndCloses) {
  struct Case {
    const char* name;
    bool store;
    bool closed;
    size_t completed;
  } cases[] = {{"with the store", true, true, 1}, {"without a store: stays open, reports nothing", false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* key : {"shownPrayerTrackerTutorial", "lastPrayerTrackedDate"}) runtime::unawaited(prefs->remove(key));
    t.loop().runUntilIdle();
    open();
    toPageFour();
    for (const char* p : {"Mark Asr", "Mark Maghrib", "Mark Isha"}) hold(p);
    run(1000);
    ASSERT_EQ(page(), 4);
    run(2000);
    if (!c.store) platform::SharedPrefs::reset();
    t.tap(ui::find::bySemanticsLabel("I'm Committed"));
    t.pumpAndSettle();
    if (!c.store) platform::SharedPrefs::setInstance(prefs);
    EXPECT_EQ(!t.any(ui::find::byType<PrayerTrackerTutorialModal>()), c.closed);
    EXPECT_EQ(events("prayer_tracker_tutorial_completed").size(), c.completed);
    EXPECT_TRUE(events("prayer_tracker_tutorial_dismissed").empty());
    if (c.store) {
      EXPECT_EQ(platform::SharedPrefs::instance().getBool("shownPrayerTrackerTutorial"), true);
      EXPECT_TRUE(platform::SharedPrefs::instance().getString("lastPrayerTrackedDate").has_value());
    } else {
      EXPECT_FALSE(platform::SharedPrefs::instance().getBool("shownPrayerTrackerTutorial").has_value());
      close();
    }
    t.pumpWidget(ui::SizedBox({}));
  }
}

}  // namespace
}  // namespace tessarin
