// The tracker's prayer slot on the tester's virtual clock: the tap/hold table, the state
// machine, the hold's vibration and ring, the accessibility node, cancels and disposal.

#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runtime/future_utils.h"
#include "tessarin/screens/habits_screen/tests/slot_test_support.h"
#include "tessarin/screens/habits_screen/widgets/review_availability.h"
#include "tessarin/widgets/frames.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using platform::HapticKind;
using testing::pattern;
using testing::Played;

// Puts the slot through simulated touches and compares what it reports through its callbacks,
// which haptics it plays and where its ring stands. A test shows a slot, presses it, moves the
// clock on in 10 ms frames with hold(), then lifts or moves the finger. Callbacks append a Report
// stamped in milliseconds since the press, so a completion during the hold can be told from one at
// the release. Two tables cover touch outcomes and the bare state machine; the remaining tests
// follow single holds through completion, cancel, speed change and disposal, and read the
// accessibility node.
struct Report {
  const char* callback;  // "completed", "late", "unticked"
  InteractionType interaction;
  int64_t atMs;  // after the touch-down
  bool operator==(const Report&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << r.callback << "(" << interactionName(r.interaction) << ") at " << r.atMs;
  }
};

class SlotTest : public testing::SlotTestBase {
 protected:
  PrayerTimeSlotWidget slotOf(int64_t status, bool future = false, bool menstruation = false) {
    // The returned callback reads downMicros when it fires, not when the slot is built, so a slot
    // shown before press() still stamps its reports against that press. The division drops
    // fractions of a millisecond.
    auto record = [this](const char* name) {
      return [this, name](InteractionType i) { reports.push_back({name, i, (core::nowMicros() - downMicros) / 1000}); };
    };
    return PrayerTimeSlotWidget({.status = status,
                                 .prayerName = "Asr",
                                 .timeText = "14:30",
                                 .onCompleted = record("completed"),
                                 .onMarkedLate = record("late"),
                                 .onUnticked = record("unticked"),
                                 .isFutureDay = future,
                                 .isMenstruationMode = menstruation});
  }
  void show(int64_t status, bool future = false, bool menstruation = false) {
    showSlot(slotOf(status, future, menstruation));
  }
  // Looks the state up in the current tree on each call, so the slot has to be mounted; after the
  // tree is replaced by an empty box there is nothing to find.
  PrayerTimeSlotWidgetState& slot() { return t.state<PrayerTimeSlotWidgetState>(ui::find::byType<PrayerTimeSlotWidget>()); }
  // The haptic mark, the empty report list and the start time are all set before the touch-down,
  // so anything the touch itself triggers is counted and stamped from 0.
  ui::TestGesture press() {
    mark();
    reports.clear();
    downMicros = core::nowMicros();
    return t.startGesture(t.getCenter(ui::find::byType<PrayerTimeSlotWidget>()));
  }
  std::vector<Report> reports;
  int64_t downMicros = 0;
};

// One row of the touch table. An absent report means that no callback may fire at all, and impacts
// lists just the heavy and medium ones, since impacts() filters out patterns and cancels.
struct TouchCase {
  const char* name;
  int64_t status;
  int releaseMs;
  bool vibrate = true;
  bool future = false;
  bool menstruation = false;
  std::optional<Report> reported{};  // atMs -1: at the release
  std::vector<HapticKind> impacts{};
};

TEST_F(SlotTest, TouchTable) {
  using I = InteractionType;
  const auto heavy = HapticKind::heavyImpact, medium = HapticKind::mediumImpact;
  const std::vector<TouchCase> cases = {
      {"quick tap completes", 0, 150, true, false, false, Report{"completed", I::tap, -1}, {heavy}},
      {"a release at 500 ms is a cancelled hold", 0, 500, true, false, false, std::nullopt, {}},
      {"a release at exactly 200 ms is a cancelled hold", 0, 200, true, false, false, std::nullopt, {}},
      {"a full hold completes before the release", 0, 1000, true, false, false, Report{"completed", I::hold, 800},
       {heavy}},
      {"completed to late on a short touch", 1, 50, true, false, false, Report{"late", I::tap, -1}, {medium}},
      {"completed to late on a long touch", 1, 3000, true, false, false, Report{"late", I::tap, -1}, {medium}},
      {"late to unticked without haptic", 2, 50, true, false, false, Report{"unticked", I::tap, -1}, {}},
      {"late to unticked on a long touch", 2, 3000, true, false, false, Report{"unticked", I::tap, -1}, {}},
      {"excused enters as unticked", 3, 100, true, false, false, Report{"completed", I::tap, -1}, {heavy}},
      {"menstruation mode reports every tap", 1, 100, true, false, true, Report{"completed", I::menstruationMode, -1},
       {}},
      {"menstruation mode: no hold on an unmarked prayer", 0, 1000, true, false, true,
       Report{"completed", I::menstruationMode, -1}, {}},
      {"a future day ignores a tap", 0, 100, true, true, false, std::nullopt, {}},
      {"a future day ignores a hold", 0, 1000, true, true, false, std::nullopt, {}},
      {"vibration off: a tap still completes", 0, 150, false, false, false, Report{"completed", I::tap, -1}, {}},
      {"vibration off: a hold still completes", 0, 1000, false, false, false, Report{"completed", I::hold, 800}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before show(): the slot is wrapped in a provider only if the manager already
    // exists when the tree is built.
    useVibrate(c.vibrate);
    show(c.status, c.future, c.menstruation);
    auto g = press();
    // Pumps releaseMs / 10 whole frames, so table times should be multiples of 10: 150 gives 15
    // frames, while 155 would also stop at 150.
    hold(c.releaseMs);
    // Copied before the finger lifts, as this is what separates a hold that completed by itself
    // from a report caused by the release.
    std::vector<Report> beforeRelease = reports;
    g.up();
    t.pump();
    if (!c.reported) {
      // The streamed front() is evaluated only when the expectation fails, so an empty list is not
      // read.
      EXPECT_TRUE(reports.empty()) << reports.front();
    } else {
      ASSERT_EQ(reports.size(), 1u);
      Report want = *c.reported;
      // A report due at the release takes the row's own time and must match exactly: the quick tap
      // with releaseMs 150 has to be stamped 150, with nothing reported before.
      if (want.atMs < 0) {
        want.atMs = c.releaseMs;
        EXPECT_TRUE(beforeRelease.empty());
      } else {
        EXPECT_EQ(beforeRelease.size(), 1u);  // reported while the finger was down
        // The ring fills on a frame, so one frame of slack is allowed: 790 to 810 passes for 800.
        // The measured time is then copied into the expected report, which leaves the equality
        // below to check the callback and the interaction.
        EXPECT_NEAR(double(reports[0].atMs), double(want.atMs), 10);
        want.atMs = reports[0].atMs;
      }
      EXPECT_EQ(reports[0], want);
    }
    EXPECT_EQ(impacts(), c.impacts);
    hold(1200);  // the ring has run back; nothing more is reported
    EXPECT_EQ(reports.size(), c.reported ? 1u : 0u);
    EXPECT_EQ(slot().progressController()->value(), 0.0);
    EXPECT_FALSE(slot().isHolding());
    // The tree goes first because its provider still refers to the manager that dropPrayers()
    // disposes. It also makes the next row start with a new slot state.
    t.pumpWidget(ui::SizedBox({}));
    dropPrayers();
  }
}

TEST_F(SlotTest, StateMachineTable) {
  using S = tracker_slot::PrayerStatus;
  using I = InteractionType;
  // The expected transition lists the old state, the new state, the interaction to report and a
  // flag that is true in exactly the rows where the state changes. The reported interaction can
  // differ from the input: an unfinished hold on an unticked prayer comes back as holdCancelled.
  struct Row {
    S current;
    I interaction;
    bool done;
    PrayerTransition want;
  };
  const std::vector<Row> rows = {
      {S::unticked, I::tap, false, {S::unticked, S::completed, I::tap, true}},
      {S::unticked, I::hold, true, {S::unticked, S::completed, I::hold, true}},
      {S::unticked, I::hold, false, {S::unticked, S::unticked, I::holdCancelled, false}},
      {S::unticked, I::holdCancelled, true, {S::unticked, S::unticked, I::holdCancelled, false}},
      {S::unticked, I::menstruationMode, false, {S::unticked, S::unticked, I::holdCancelled, false}},
      {S::completed, I::tap, false, {S::completed, S::late, I::tap, true}},
      {S::completed, I::hold, true, {S::completed, S::completed, I::hold, false}},
      {S::late, I::tap, false, {S::late, S::unticked, I::tap, true}},
      {S::late, I::holdCancelled, false, {S::late, S::late, I::hold, false}},
  };
  PrayerStateMachine m;
  for (const auto& r : rows) EXPECT_EQ(m.getNextState(r.current, r.interaction, r.done), r.want);
  // Status 3 has no state of its own here and reads as unticked, which is why the excused row of
  // the touch table completes on a tap. The negative value falls back the same way.
  EXPECT_EQ(tracker_slot::fromInt(3), S::unticked);
  EXPECT_EQ(tracker_slot::fromInt(-1), S::unticked);
  EXPECT_EQ(tracker_slot::fromInt(2), S::late);
  EXPECT_EQ(toString(I::holdCancelled), "InteractionType.holdCancelled");
  EXPECT_EQ(toString(Availability::loading), "Availability.loading");
  EXPECT_EQ(toString(ZandrelLottiePlayback::once), "ZandrelLottiePlayback.once");
  EXPECT_EQ(interactionName(I::menstruationMode), "menstruation_mode");
}

TEST_F(SlotTest, AHoldPlaysPulse11msOneTurnAfterTheTouchAndStopsItAtCompletion) {
  show(0);
  auto g = press();
  EXPECT_TRUE(played().empty());  // nothing at the touch itself
  // The vibration starts in this turn of the loop, before the clock has moved on, so the pattern
  // below is still expected at 0 ms.
  t.pump();
  hold(400);
  // 400 of 800 ms is half the ring; the tolerance of 0.02 equals 16 ms, a little more than one
  // frame.
  EXPECT_NEAR(slot().progressController()->value(), 0.5, 0.02);
  EXPECT_TRUE(slot().isHapticRunning());
  // Brings the hold to 820 ms, just past the 800 ms at which the ring is full.
  hold(420);
  auto p = played();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], pattern(0, 792, 73));
  EXPECT_EQ(haptics().events()[0].intensities[1], 170);
  EXPECT_EQ(haptics().events()[0].intensities[0], 0);
  // The order counts: the running pattern is cancelled first and the completion impact follows it.
  EXPECT_EQ(p[1].kind, HapticKind::cancel);
  EXPECT_EQ(p[2].kind, HapticKind::heavyImpact);
  EXPECT_FALSE(slot().isHapticRunning());
  EXPECT_TRUE(slot().isHolding());  // the full ring stays until the finger lifts
  EXPECT_TRUE(logged(LogLevel::debug, "🎯 [PRAYER] Prayer marked as completed (hold)"));
  g.up();
  t.pump();
  EXPECT_TRUE(logged(LogLevel::debug, "🔄 [PRAYER] User released after completion - cleanup only"));
  EXPECT_EQ(slot().progressController()->value(), 0.0);
}

TEST_F(SlotTest, DoubleTapAtEndGivesTwoHeavyImpacts200msApartEvenAfterTheSlotGoes) {
  auto f = manager().setDoubleTapAtEnd(true);
  // The loop runs until idle before get(), so the setting is stored before the slot is shown and a
  // failure would surface here.
  t.loop().runUntilIdle();
  f.get();
  show(0);
  auto g = press();
  hold(810);
  g.up();
  // The slot is removed at about 810 ms, after the first impact near 800. The second is due near
  // 1000, inside the 300 ms pumped next, so it can't depend on the slot still being mounted.
  t.pumpWidget(ui::SizedBox({}));
  hold(300);
  std::vector<int64_t> heavyAt;
  // The pattern and its cancel are in the same log, so the heavy impacts are picked out before
  // their distance is measured.
  for (const auto& p : played()) {
    if (p.kind == HapticKind::heavyImpact) heavyAt.push_back(p.atMs);
  }
  ASSERT_EQ(heavyAt.size(), 2u);
  EXPECT_EQ(heavyAt[1] - heavyAt[0], 200);
}

TEST_F(SlotTest, SlidingOffStopsTheHoldWithoutACallbackAndAFilledRingStaysReported) {
  show(0);
  auto g = press();
  hold(400);
  g.moveBy(ui::Offset(0, 40));
  t.pump();
  EXPECT_FALSE(slot().isHolding());
  EXPECT_FALSE(slot().isHapticRunning());
  // The cancel is the last thing played, so no completion impact follows an abandoned hold.
  EXPECT_EQ(played().back().kind, HapticKind::cancel);
  g.up();
  hold(500);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(slot().progressController()->value(), 0.0);

  auto g2 = press();
  // This time the move comes after the ring has filled at about 800 ms. The count stays at 1, so
  // neither the move nor the release reports again.
  hold(820);
  ASSERT_EQ(reports.size(), 1u);
  g2.moveBy(ui::Offset(40, 0));
  g2.up();
  t.pump();
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(slot().progressController()->value(), 0.0);  // reset at once, no run back
}

TEST_F(SlotTest, AChangedHoldDurationAppliesAtTheNextRebuild) {
  show(0);
  EXPECT_EQ(slot().animationDurationMs(), 800);
  auto f = manager().setPrayerHoldDuration(PrayerHoldDuration::fast);
  t.loop().runUntilIdle();
  f.get();
  // The stored duration is taken up when the slot is built again, hence the second show() before
  // reading it.
  show(0);
  EXPECT_EQ(slot().animationDurationMs(), 300);
  auto g = press();
  // 320 ms is past the fast duration of 300 but far short of 800, so a report of a hold proves
  // that the new duration is in force.
  hold(320);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].interaction, InteractionType::hold);
  // The pattern stays 792 ms; it is cut off when the hold stops.
  EXPECT_EQ(played()[0], pattern(0, 792, 73));
  EXPECT_EQ(played()[1].kind, HapticKind::cancel);
  g.up();
}

TEST_F(SlotTest, DisposingDuringAHoldStopsTheVibrationAtOnce) {
  show(0);
  auto g = press();
  hold(100);
  t.pumpWidget(ui::SizedBox({}));
  auto p = played();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].kind, HapticKind::cancel);
  // Stamped at the very time of the removal, 100 ms after the press, so the cancel waits for no
  // further frame.
  EXPECT_EQ(p[1].atMs, 100);
  g.up();
  // 100 + 900 ms goes beyond the 800 at which the hold would have completed, so a surviving
  // animation would show up as a report.
  hold(900);
  EXPECT_TRUE(reports.empty());
}

TEST_F(SlotTest, OneButtonNodeWithStatusValueAndNoActionOnFutureDays) {
  struct Row {
    int64_t status;
    bool future;
    const char* value;
  };
  // Status 3 has its own spoken value although the state machine reads it as unticked, and the
  // unknown status 7 falls back to the unmarked text.
  for (const Row& r : {Row{0, false, "Not marked"}, Row{1, false, "Completed"}, Row{2, false, "Made up"},
                       Row{3, false, "Excused"}, Row{7, false, "Not marked"}, Row{1, true, "Completed"}}) {
    SCOPED_TRACE(r.value);
    show(r.status, r.future);
    auto tree = t.semantics();
    const auto* node = tree.findByLabel("Asr, 14:30");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, r.value);
    EXPECT_TRUE(node->flags.isButton);
    // Name and time are merged into the one label, so a screen reader meets a single node and not
    // separate texts.
    EXPECT_TRUE(node->children.empty());
    EXPECT_EQ(node->flags.isEnabled, !r.future);
    EXPECT_EQ(node->hasAction(ui::SemanticsAction::tap), !r.future);
    // No press() runs in this test, so the list is cleared by hand and the stamps count from 0;
    // that is why only the interaction is compared.
    reports.clear();
    node->performAction(ui::SemanticsAction::tap);
    if (r.future) {
      EXPECT_TRUE(reports.empty());
    } else {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].interaction, InteractionType::tap);
    }
  }
}

}  // namespace
}  // namespace tessarin
