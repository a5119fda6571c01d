// The fasting tracker sheet on the headless tester over a real preference store: recording,
// undoing and replacing a missed fast, making fasts up from the rows and their check buttons,
// the list's order and opacities, the Sunnah options, the message card and the today pill; the
// guides' animation timing and the moon-sighting sheet's answers.

#include <gtest/gtest.h>

#include "platform/intl.h"
#include "tessarin/components/fasting_tracker_info_modal.h"
#include "tessarin/components/fasting_tracker_modal/fasting_options.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_header.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/fasting_tracker_modal/sunnah_fasts_section.h"
#include "tessarin/components/menstruation_info_modal.h"
#include "tessarin/components/moon_sighting/ramadan_moon_sighting_modal.h"
#include "tessarin/components/tests/fasting_view_test_support.h"
#include "tessarin/services/moon_sighting/ramadan_moon_sighting_service.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/haptics.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
namespace find = ui::find;

// Noon of a Hijri day.
DateTime hijriNoon(int year, int month, int day) {
  // The Umm al-Qura calendar gives the civil date; noon keeps the moment clear of midnight, where
  // a clock shift could move it to a neighbouring day.
  auto g = platform::UmmAlQura::toGregorian(year, month, day);
  return DateTime::local(g.year, g.month, g.day, 12);
}

// A fast missed in Ramadan, with its civil date derived from the same Hijri day so that both
// agree. The default year lies one before the 1447 in which most of these tests run, which makes
// it an earlier debt and not today's fast.
FastingDay missed(int day, const char* reason, int year = 1446) {
  FastingDay f;
  f.date = hijriNoon(year, 9, day);
  f.reason = reason;
  f.hijriDay = day;
  f.hijriMonth = 9;
  f.hijriYear = year;
  return f;
}

// Drives the sheet through taps and reads the results back from the store rather than from the
// screen alone. Tests with earlier fasts follow one order: prepare with the moment, add the fasts,
// startFasting, then show the sheet.
class FastingTrackerSheetTest : public testing::FastingViewTest {
 protected:
  std::vector<FastingDay> stored() { return await(store->getMissedFastingDays()); }
  std::string add(FastingDay f) { return await(store->addMissedFastingDay(std::move(f))); }
  // `pageFromToday` shifts the day the sheet opens on: 0 is today, -3 three pages before it.
  void open(DateTime now, int64_t pageFromToday = 0) {
    prepare(now);
    startFasting();
    show(FastingTrackerModal(today() + pageFromToday));
  }
  void reopen() {
    fasting->dispose();
    startFasting();
    tester->pumpWidget(ui::SizedBox({}));
    show(FastingTrackerModal(today()));
  }
  // Rows are keyed by the stored id, so a test has to keep what add returned.
  ui::Finder row(const std::string& id) { return find::byKey(ui::Key("fast:" + id)); }
  // Reads the Opacity inside the row, so the row has to be listed: a hidden completed fast has
  // none to find.
  double opacityOf(const std::string& id) {
    return tester->widget<ui::Opacity>(find::descendant(row(id), find::byType<ui::Opacity>())).opacity;
  }
};

TEST_F(FastingTrackerSheetTest, AReasonRecordsTheDayTheSameReasonUndoesItAnotherReplacesIt) {
  // A day of the ninth month, where the sheet offers the reasons; a later test on a day of the
  // eleventh finds that section gone.
  DateTime now = hijriNoon(1447, 9, 8);
  open(now);
  EXPECT_TRUE(shows(en->fastingMissedOnDayTitle()));
  tester->tap(find::bySemanticsLabel(en->fastingMissedAction(en->fastingReasonHealth())));
  settle();
  auto fasts = stored();
  ASSERT_EQ(fasts.size(), 1u);
  // Compared with a literal and not with the catalogue's text, which pins the form the store
  // keeps.
  EXPECT_EQ(fasts[0].reason, "Health");
  EXPECT_EQ(fasts[0].hijriDay, 8);
  EXPECT_EQ(fasts[0].hijriMonth, 9);
  EXPECT_EQ(fasts[0].hijriYear, 1447);
  EXPECT_TRUE(MissedFastingDayWidget::sameDate(fasts[0].date, now));
  EXPECT_FALSE(fasts[0].isMadeUp);
  // The card names the day's reason and the count.
  EXPECT_TRUE(tester->any(find::textContaining("health")));

  tester->tap(find::bySemanticsLabel(en->fastingMissedAction(en->fastingReasonHealth())));
  settle();
  EXPECT_TRUE(stored().empty());

  tester->tap(find::bySemanticsLabel(en->fastingMissedAction(en->fastingReasonHealth())));
  settle();
  // The id is kept because one record with the new reason would also fit an edit in place; a
  // different id shows that the old record was replaced.
  std::string first = stored().at(0).id.value_or("");
  tester->tap(find::bySemanticsLabel(en->fastingMissedAction(en->fastingReasonTravel())));
  settle();
  fasts = stored();
  ASSERT_EQ(fasts.size(), 1u);
  EXPECT_EQ(fasts[0].reason, "Travel");
  EXPECT_NE(fasts[0].id, first);
}

TEST_F(FastingTrackerSheetTest, OnADayWithAMakeUpAReasonChangesNothing) {
  DateTime now = hijriNoon(1447, 9, 8);
  prepare(now);
  FastingDay old = missed(3, "Travel");
  old.isMadeUp = true;
  // It is the date of the make-up that takes today, not that of the missed fast, which is a year
  // old. The tap on a reason must therefore leave this one record alone; a recorded reason would
  // make two.
  old.dateTimeMadeUp = now;
  add(old);
  startFasting();
  show(FastingTrackerModal(today()));
  tester->tap(find::bySemanticsLabel(en->fastingMissedAction(en->fastingReasonHealth())));
  settle();
  EXPECT_EQ(stored().size(), 1u);
}

// Two open fasts compete for the single make-up a day allows. The steps build on each other: A is
// made up, B's check button is refused, B's row takes the make-up over, and B's check button then
// gives it back.
TEST_F(FastingTrackerSheetTest, RowsMakeUpMoveAndUndoAndTheCheckButtonIsStricter) {
  DateTime now = hijriNoon(1447, 11, 20);  // no Sunnah day, outside Ramadan
  prepare(now);
  std::string a = add(missed(3, "Travel"));
  std::string b = add(missed(4, "Health"));
  startFasting();
  show(FastingTrackerModal(today()));
  EXPECT_FALSE(shows(en->fastingMissedOnDayTitle()));
  // A made-up fast's row is listed only with the completed ones shown.
  tester->tap(find::bySemanticsLabel(en->fastingShowCompleted()));
  settle();

  tester->tap(row(a));
  settle();
  // The checks by index rely on the store returning the fasts in the order they were added: 0 is
  // A, 1 is B.
  auto fasts = stored();
  EXPECT_TRUE(fasts[0].isMadeUp);
  EXPECT_TRUE(MissedFastingDayWidget::sameDate(*fasts[0].dateTimeMadeUp, now));
  EXPECT_FALSE(fasts[1].isMadeUp);

  // B's check button refuses: a fast was made up today already.
  tester->tap(find::descendant(row(b), find::byKey(ui::Key("madeUpCheck"))));
  settle();
  // The log line proves that the tap arrived and was refused; an unchanged store alone would also
  // fit a tap that missed the button.
  EXPECT_TRUE(logged("YOU CANT MAKE UP A FAST TODAY"));
  EXPECT_FALSE(stored()[1].isMadeUp);

  // Tapping B's row moves the day's make-up from A to B, with one haptic for the removal.
  tester->clearHaptics();
  tester->tap(row(b));
  settle();
  fasts = stored();
  EXPECT_FALSE(fasts[0].isMadeUp);
  // The date has to go with the flag, or an open fast would still name a day on which it was made
  // up.
  EXPECT_FALSE(fasts[0].dateTimeMadeUp);
  EXPECT_TRUE(fasts[1].isMadeUp);
  EXPECT_EQ(tester->haptics(), std::vector<ui::HapticFeedbackType>{ui::HapticFeedbackType::heavyImpact});

  // B's own check button undoes it, without a haptic.
  tester->clearHaptics();
  tester->tap(find::descendant(row(b), find::byKey(ui::Key("madeUpCheck"))));
  settle();
  EXPECT_FALSE(stored()[1].isMadeUp);
  EXPECT_TRUE(tester->haptics().empty());
}

TEST_F(FastingTrackerSheetTest, CompletedFastsListAfterTheOpenOnesAtHalfOpacity) {
  DateTime now = hijriNoon(1447, 11, 20);
  prepare(now);
  FastingDay elsewhere = missed(2, "Travel");
  elsewhere.isMadeUp = true;
  elsewhere.dateTimeMadeUp = now - Duration::days(5);
  FastingDay older = missed(1, "Other");
  older.isMadeUp = true;
  older.dateTimeMadeUp = now - Duration::days(9);
  FastingDay today = missed(6, "Health");
  today.isMadeUp = true;
  today.dateTimeMadeUp = now;
  // Added in another order than the one expected below, so the list has to sort them itself. Among
  // the completed ones the latest make-up comes first, which here is also the latest missed day
  // first (6, 2, 1).
  std::string e = add(elsewhere), o = add(older), t = add(today), open = add(missed(5, "Pregnancy"));
  startFasting();
  // The local fast named `today` hides the fixture's method, hence the explicit this.
  show(FastingTrackerModal(this->today()));
  // Hidden: every made-up fast, the one made up today too.
  EXPECT_FALSE(tester->any(row(e)));
  EXPECT_FALSE(tester->any(row(o)));
  EXPECT_FALSE(tester->any(row(t)));
  EXPECT_TRUE(tester->any(row(open)));
  tester->tap(find::bySemanticsLabel(en->fastingShowCompleted()));
  settle();
  EXPECT_TRUE(tester->any(find::bySemanticsLabel(en->fastingHideCompleted())));
  double y[4];
  const std::string ids[4] = {open, t, e, o};  // expected top to bottom
  // The tops of the laid-out rows are compared, so the check covers what is seen and not just the
  // order of the widgets.
  for (int i = 0; i < 4; ++i) y[i] = tester->getRect(row(ids[i])).top;
  EXPECT_LT(y[0], y[1]);
  EXPECT_LT(y[1], y[2]);
  EXPECT_LT(y[2], y[3]);
  // Being completed is not enough to dim a row: the fast made up today keeps full opacity, and
  // those made up on other days drop to half.
  EXPECT_DOUBLE_EQ(opacityOf(t), 1.0);
  EXPECT_DOUBLE_EQ(opacityOf(open), 1.0);
  EXPECT_DOUBLE_EQ(opacityOf(e), 0.5);
  EXPECT_DOUBLE_EQ(opacityOf(o), 0.5);
}

TEST_F(FastingTrackerSheetTest, ADayTakenByAMissedFastDimsEveryRow) {
  DateTime now = hijriNoon(1447, 9, 10);
  prepare(now);
  std::string old = add(missed(3, "Travel"));
  FastingDay todays = missed(10, "Health", 1447);
  todays.date = now;
  std::string own = add(todays);
  startFasting();
  show(FastingTrackerModal(today()));
  // Half opacity has another meaning here than in the test above: neither fast is made up, but a
  // day that is itself missed cannot hold a make-up, so today's own row dims as well.
  EXPECT_DOUBLE_EQ(opacityOf(old), 0.5);
  EXPECT_DOUBLE_EQ(opacityOf(own), 0.5);
  // Tapping a row changes nothing on such a day.
  tester->tap(row(old));
  settle();
  EXPECT_FALSE(stored()[0].isMadeUp);
}

TEST_F(FastingTrackerSheetTest, TheSunnahOptionsFollowTheHijriDay) {
  // Month 10 brings the Shawwal option and the 14th the White Days one, so 10/14 expects both.
  // Ramadan offers neither, which is why 9/14 expects none although it is a 14th.
  struct Case {
    int month, day;
    bool shawwal, white;
  } cases[] = {{9, 14, false, false}, {10, 10, true, false}, {7, 14, false, true}, {10, 14, true, true}, {11, 20, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.month << "/" << c.day);
    open(hijriNoon(1447, c.month, c.day));
    EXPECT_EQ(tester->any(find::bySemanticsLabel(en->fastingSunnahAction(hijriMonthName(*en, 10)))), c.shawwal);
    EXPECT_EQ(tester->any(find::bySemanticsLabel(en->fastingSunnahAction(en->eventWhiteDays()))), c.white);
    // The section's title is expected exactly when at least one option is: on 10/10 for Shawwal
    // alone, on 11/20 not at all.
    EXPECT_EQ(shows(en->fastingSunnahOnDayTitle()), c.shawwal || c.white);
    // Each case gets a fresh fixture. The framework calls TearDown once more after the body, and
    // the last SetUp of the loop is its counterpart.
    TearDown();
    SetUp();
  }
}

TEST_F(FastingTrackerSheetTest, TheShawwalOptionTogglesTheDaysFastOfThisYearOnly) {
  DateTime now = hijriNoon(1447, 10, 10);
  prepare(now);
  // The same month and day as today, one year back. A match that ignored the year would take it
  // for today's fast, and the first tap would remove it instead of adding one.
  SunnahFastingDay lastYear{.id = std::nullopt, .month = "10", .day = "10", .year = "1446", .sunnahFast = "Shawwal"};
  await(store->addSunnahFastingDay(lastYear));
  startFasting();
  show(FastingTrackerModal(today()));
  std::string label = en->fastingSunnahAction(hijriMonthName(*en, 10));
  EXPECT_FALSE(shows(en->sixFastsOfShawwal()));  // last year's record is not this day's
  tester->tap(find::bySemanticsLabel(label));
  settle();
  auto days = await(store->getShawwalFastingDays());
  // Last year's record stays at index 0 and today's follows it at 1.
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[1].year, "1447");
  EXPECT_EQ(days[1].sunnahFast, "Shawwal");
  // The progress counts this year's fasts only: one square filled.
  EXPECT_TRUE(shows(en->sixFastsOfShawwal()));
  // Counts the filled ones among all SunnahButton widgets in the tree; 2 would mean that the
  // record of 1446 was counted too.
  int filled = 0;
  for (auto* e : tester->elements(find::byType<SunnahButton>())) {
    if (static_cast<const SunnahButton&>(e->widget()).args.isFilled) ++filled;
  }
  EXPECT_EQ(filled, 1);
  // The second tap takes back only what the first one added, so last year's record is the one
  // left.
  tester->tap(find::bySemanticsLabel(label));
  settle();
  days = await(store->getShawwalFastingDays());
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].year, "1446");
}

// Checks the sentences twice: first as plain data from messageContent, where the count and the
// fasts are chosen freely, then as text on the sheet, where they come from the store.
TEST_F(FastingTrackerSheetTest, TheMessageCardSentences) {
  auto l10n = en;
  DateTime now = hijriNoon(1447, 9, 10);
  prepare(now);
  startFasting();
  int64_t page = today();
  FastingDay health = missed(10, "Health", 1447);
  FastingDay quirky = missed(10, "Other (family)", 1447);
  using S = FastingTrackerMessage::Sentence;
  // Reduces the sentences to their texts, so that whole lists compare, order and length included.
  auto texts = [](const std::vector<S>& v) {
    std::vector<std::string> out;
    for (const auto& s : v) out.push_back(s.text);
    return out;
  };
  EXPECT_EQ(texts(FastingTrackerMessage::messageContent(*l10n, {}, 0, page, 0, std::nullopt)),
            std::vector<std::string>{l10n->fastingCaughtUpMessage()});
  EXPECT_EQ(texts(FastingTrackerMessage::messageContent(*l10n, {health}, 3, page, 0, std::nullopt)),
            (std::vector<std::string>{l10n->fastingMissedMessage("Health", "health"), l10n->fastingRemainingMessage(3)}));
  // One day has a singular wording of its own. The catalogue's text carries the emphasis markers
  // that must be gone once the sheet shows it.
  EXPECT_EQ(l10n->fastingRemainingMessage(1), "You have <em>1 day</em> to make up.");
  // The message takes two forms of the reason: the part before the bracket, and the whole in lower
  // case. `Other (family)` gives `Other` and `other (family)`, while a plain `Health` gives
  // `Health` and `health`.
  EXPECT_EQ(texts(FastingTrackerMessage::messageContent(*l10n, {quirky}, 1, page, 0, std::nullopt))[0],
            l10n->fastingMissedMessage("Other", "other (family)"));
  // The make-up of the day is named first, then what is still owed.
  EXPECT_EQ(texts(FastingTrackerMessage::messageContent(*l10n, {}, 0, page, 0, std::string("Ramadan 5, 1446 AH"))),
            (std::vector<std::string>{l10n->fastingMadeUpMessage("Ramadan 5, 1446 AH"), l10n->fastingCaughtUpMessage()}));
  // A count the store could not give is never "all caught up".
  EXPECT_TRUE(FastingTrackerMessage::messageContent(*l10n, {}, std::nullopt, page, 0, std::nullopt).empty());
  // With the count unknown the missed fast is still named; only the sentence about the remaining
  // days is left out.
  EXPECT_EQ(texts(FastingTrackerMessage::messageContent(*l10n, {health}, std::nullopt, page, 0, std::nullopt)),
            std::vector<std::string>{l10n->fastingMissedMessage("Health", "health")});

  // On the sheet: the marked words in full gold, the rest at half, no marker shown.
  add(health);
  add(missed(3, "Travel"));
  add(missed(4, "Travel"));
  // The first start came before these three fasts were added, so the tracker is disposed and
  // started anew to begin with them in the store.
  fasting->dispose();
  startFasting();
  show(FastingTrackerModal(page));
  // Joined into one string so that a failed search can print everything the sheet showed.
  std::string all;
  for (const auto& t : tester->texts()) all += t + "\n";
  EXPECT_NE(all.find("You missed a fast today due to health."), std::string::npos) << all;
  // The three are today's fast of 10 Ramadan 1447 and the two of 1446.
  EXPECT_NE(all.find("You have 3 days to make up."), std::string::npos) << all;
  EXPECT_EQ(all.find("<em>"), std::string::npos);
}

TEST_F(FastingTrackerSheetTest, TheTodayPillAndTheArrows) {
  struct Case {
    int64_t page;
    double opacity;
  } cases[] = {{0, 1.0}, {3, 0.3}, {-3, 0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    open(hijriNoon(1447, 11, 20), c.page);
    // The pill is found by its text, and its dimming is read from the Opacity around that text.
    auto pill = find::ancestor(find::text(en->tODAY()), find::byType<ui::Opacity>());
    EXPECT_DOUBLE_EQ(tester->widget<ui::Opacity>(pill).opacity, c.opacity);
    // One step forward first, so that the jump has a way to go even in the case that opened on
    // today: pages 0, 3 and -3 become 1, 4 and -2.
    tester->tap(find::bySemanticsLabel(en->accessibilityNextDay()));
    tester->pump(Duration::milliseconds(400));
    settle();
    tester->tap(find::bySemanticsLabel(en->fastingJumpToday()));
    settle();
    EXPECT_DOUBLE_EQ(tester->widget<ui::Opacity>(find::ancestor(find::text(en->tODAY()), find::byType<ui::Opacity>())).opacity,
                     1.0);
    TearDown();
    SetUp();
  }
}

// --- the guides ---

class TrackerGuideTest : public testing::FastingViewTest {
 protected:
  double progress() {
    // Every page's animation runs on the guide's one controller.
    return tester->widget<ui::raster::VectorAnimationView>(find::byType<ui::raster::VectorAnimationView>().first())
        .args.progress->value();
  }
};

TEST_F(TrackerGuideTest, EachPagesAnimationStartsOneSecondAfterItArrives) {
  prepare(DateTime::local(2026, 3, 1, 12));
  show(MenstruationInfoModal());
  // 0.9 s is still short of the one-second delay; the next 0.3 s bring the total to 1.2 s, past
  // it.
  tester->pump(Duration::milliseconds(900));
  EXPECT_DOUBLE_EQ(progress(), 0);
  tester->pump(Duration::milliseconds(300));
  EXPECT_GT(progress(), 0);
  // A swipe resets at once; the new page plays a second later, not at the first page's time.
  tester->fling(find::text(en->introducingMenstruationButton()), ui::Offset(-300, 0), 1000);
  tester->pump(Duration::milliseconds(100));
  EXPECT_DOUBLE_EQ(progress(), 0);
  // 0.6 s after the swipe the new page must still be waiting. Had the first page's clock, already
  // at 1.2 s, been carried over, the animation would be running by now.
  tester->pump(Duration::milliseconds(500));
  EXPECT_DOUBLE_EQ(progress(), 0);
  // Brings the time since the swipe to 1.2 s, past the new page's own delay.
  tester->pump(Duration::milliseconds(600));
  tester->pump(Duration::milliseconds(100));  // the animation's first frame only sets its start
  EXPECT_GT(progress(), 0);
  // The last page has the button and no dots; closing early plays nothing and fails nothing.
  tester->pumpWidget(ui::SizedBox({}));
  show(FastingTrackerInfoModal(3));
  EXPECT_TRUE(tester->any(find::bySemanticsLabel(en->iMReadyToGoButton())));
  // The sheet goes before its second is up, and then two seconds pass: a delayed start that
  // outlived it would fire in that time.
  tester->pumpWidget(ui::SizedBox({}));
  tester->pump(Duration::seconds(2));
}

// --- the moon-sighting sheet ---

class MoonSightingSheetTest : public testing::FastingViewTest {
 protected:
  // The flag is forced on after the base fixture's set-up, so these tests do not depend on its
  // default.
  void SetUp() override {
    testing::FastingViewTest::SetUp();
    FeatureFlagManager::setOverride(FeatureFlag::ramadanMoonSighting, true);
  }
};

TEST_F(MoonSightingSheetTest, YesMovesTheOffsetNoAsksAgainTomorrow) {
  prepare(DateTime::local(2026, 2, 17, 14, 0));
  bool sighted = false;
  show(RamadanMoonSightingModal([&] { sighted = true; }));
  EXPECT_TRUE(shows(en->moonSightingModalQuestion()));
  tester->tap(find::bySemanticsLabel(en->moonSightingYes()));
  settle();
  tester->pump(Duration::milliseconds(500));
  // On the unshifted calendar 17 February is one day short of Ramadan; an offset of 1 turns it
  // into the first of the ninth month of 1447, the date the greeting shows below.
  EXPECT_EQ(dates->hijriOffset(), 1);
  EXPECT_EQ(prefs->getBool("ramadan_moon_sighted_1447"), true);
  EXPECT_TRUE(sighted);
  EXPECT_TRUE(shows(en->moonSightingGreeting()));
  EXPECT_TRUE(shows(en->moonSightingTodayDate("1", hijriMonthName(*en, 9), "1447")));

  // A no on another day: the sheet says it will ask again.
  tester->pumpWidget(ui::SizedBox({}));
  // Wipes the recorded sighting, so that the second sheet starts with the question unanswered. The
  // handler is empty because nothing in the result is needed.
  prefs->clear().onComplete([](auto&) {});
  settle();
  show(RamadanMoonSightingModal());
  tester->tap(find::bySemanticsLabel(en->moonSightingNo()));
  settle();
  tester->pump(Duration::milliseconds(500));
  EXPECT_TRUE(shows(en->moonSightingModalAskTomorrow()));
  // Asked right after the no, the service must not want the sheet shown again.
  EXPECT_FALSE(RamadanMoonSightingService::shouldShowModal(0));
}

// 10 January lies 38 days before the date of the test above, too far for an offset to turn it into
// the first of Ramadan. The yes then has nothing to apply: the offset stays 0 and no greeting
// replaces the question.
TEST_F(MoonSightingSheetTest, AYesOutsideTheSearchRadiusLeavesTheQuestion) {
  prepare(DateTime::local(2026, 1, 10, 14, 0));
  show(RamadanMoonSightingModal());
  tester->tap(find::bySemanticsLabel(en->moonSightingYes()));
  settle();
  EXPECT_EQ(dates->hijriOffset(), 0);
  EXPECT_TRUE(shows(en->moonSightingModalQuestion()));
}

}  // namespace
}  // namespace tessarin
