// The full-athan set-up sheet over the host's audio player and alarm centre: the prayers kept in
// option order, the preview's count and events, stops on leaving the app and on "Next", the
// permission outcomes (held, skipped, refused by a failing channel), the dismissal; and the
// demo's clock and the picker's switch and arcs.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/alarm_centre.h"
#include "platform/audio_player.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_full_athan_picker_v9.h"
#include "tessarin/screens/onboarding_v9/components/premium_demos/onboarding_full_athan_demo_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_full_athan_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_setup_sheets_test_support.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"

namespace tessarin {
namespace {

using core::Duration;

// Opens the set-up sheet from a tap on a host widget and walks it with next(): the preview, the
// choice of prayers and, when alarms are available, the permission step. What the sheet answers
// lands in result, while the stored keys and captured events show what each step did. The alarm
// centre is present only in tests that install it. The audio player's settings are static, so
// whatever a test changes there has to be put back.
class FullAthanSetupSheetV9 : public testing::SetupSheetsV9Test {
 protected:
  std::optional<platform::AlarmCentre> alarms;
  // Empty while the sheet is open, which tells "not closed yet" from a dismissal's false.
  std::optional<bool> result;

  void SetUp() override {
    SetupSheetsV9Test::SetUp();
    // A fixed clip length for the player. It is static and would reach later tests if TearDown did
    // not clear it.
    platform::AudioPlayer::setPlaybackLength(Duration::seconds(30));
  }
  void TearDown() override {
    // The tree is unmounted and its pending work finished while the alarm centre and the player
    // settings are still in place; only then are they taken away.
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    alarms.reset();
    platform::AudioPlayer::setPlaybackLength(std::nullopt);
    SetupSheetsV9Test::TearDown();
  }

  // Called before open(), so the permission step finds the centre with this authorization. Its
  // file lies in the test's own data directory, so no state passes between tests.
  void installAlarms(const std::string& authorization) {
    alarms.emplace(dataDir.path() / "alarms.json");
    alarms->install();
    alarms->setAvailable(true);
    alarms->setAuthorization(authorization);
  }

  // The sheet needs a context inside the app, so a Builder supplies one and a tap uses it. The
  // flag goes straight to the sheet and installs nothing: open(true) without installAlarms() gives
  // a sheet that expects alarms where no channel answers.
  void open(bool alarmAvailable) {
    show(ui::Builder([this, alarmAvailable](ui::BuildContext& c) -> ui::WidgetPtr {
      // Kept as a pointer because the tap comes after the builder has returned. The Builder stays
      // mounted beneath the sheet, so the context is still there when it is used.
      ui::BuildContext* at = &c;
      return ui::GestureDetector({.onTap = [this, at, alarmAvailable] {
                                    // The coroutine lambda captures nothing and takes its values
                                    // as parameters. Parameters are copied into the coroutine
                                    // frame, whereas captures live in the lambda object, which is
                                    // gone at the end of this statement while the coroutine still
                                    // waits for the sheet.
                                    runtime::unawaited([](FullAthanSetupSheetV9* self, ui::BuildContext* c, bool available) -> runtime::Future<void> {
                                      self->result = co_await showOnboardingFullAthanSetupSheetV9(*c, available);
                                    }(this, at, alarmAvailable));
                                  },
                                  .behavior = ui::HitTestBehavior::opaque,
                                  .child = ui::SizedBox({})});
    }));
    tester->tapAt({200, 400});
    settle();
  }
  // Each step has the same label, so this moves on from whichever step is showing, and does
  // nothing where the button is disabled.
  void next() {
    tapText("Next");
    settle();
  }
  void tapPlayRow() {
    tester->tap(ui::find::byKey(ui::Key("onboarding_v9_full_athan_preview_row")));
    settle();
  }
  // Judged by the row's label, which is what the user sees, and not by asking the player.
  bool playing() { return tester->any(ui::find::text("Tap to Stop the Full Athan")); }
};

TEST_F(FullAthanSetupSheetV9, StoredPrayersOpenLitAndAreSavedInOptionOrderAndWithoutAlarmsItClosesThen) {
  // Stored against the option order on purpose, so the list saved below, fajr before isha, proves
  // that saving sorts it.
  runtime::unawaited(prefs().setStringList(kOnboardingAthanUpsellPrayersKey, {"isha", "fajr"}));
  open(false);
  // Leaves the preview step; the picker then opens with the stored prayers selected.
  next();
  const auto& picker = tester->widget<OnboardingFullAthanPickerV9>(ui::find::byType<OnboardingFullAthanPickerV9>());
  EXPECT_EQ(picker.args.selected, (std::set<std::string>{"fajr", "isha"}));
  // Saves the choice. With no alarms available there is no permission step, so the sheet closes
  // with true and no permission status is written.
  next();
  EXPECT_EQ(result, true);
  EXPECT_EQ(prefs().getString(kOnboardingAthanUpsellKey), "Yes");
  EXPECT_EQ(prefs().getStringList(kOnboardingAthanUpsellPrayersKey), (std::vector<std::string>{"fajr", "isha"}));
  EXPECT_FALSE(prefs().containsKey(kOnboardingAthanPermissionStatusKey));
  const auto answered = captured("onboarding_v4_athan_upsell_answered");
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0]["prayer_count"], 2);
  EXPECT_EQ(answered[0]["all_prayers"], false);
  EXPECT_EQ(answered[0]["played_athan_preview"], false);
  EXPECT_EQ(answered[0]["source"], "onboarding_athan_upsell");
}

TEST_F(FullAthanSetupSheetV9, TheAllBarChoosesAllFiveThenClearsAndNextIsDisabledWhenEmpty) {
  open(false);
  next();
  // One prayer is chosen first so that the bar is tapped from a partial choice: it must fill up
  // from one to five, and only the next tap empties it.
  tapText("Asr");
  tapText("All five prayers");
  EXPECT_TRUE(OnboardingFullAthanPickerV9::allOn(
      tester->widget<OnboardingFullAthanPickerV9>(ui::find::byType<OnboardingFullAthanPickerV9>()).args.selected));
  tapText("All five prayers");
  EXPECT_TRUE(tester->widget<OnboardingFullAthanPickerV9>(ui::find::byType<OnboardingFullAthanPickerV9>()).args.selected.empty());
  next();  // disabled: nothing saved
  EXPECT_FALSE(result.has_value());
  EXPECT_FALSE(prefs().containsKey(kOnboardingAthanUpsellKey));
  const auto toggles = captured("onboarding_v4_athan_prayer_toggled");
  // Asr, all on, all off: the bar sends one event under the name "all", not one for each prayer.
  ASSERT_EQ(toggles.size(), 3u);
  EXPECT_EQ(toggles[1]["prayer"], "all");
  EXPECT_EQ(toggles[1]["selected_count"], 5);
  EXPECT_EQ(toggles[2]["selected"], false);
}

TEST_F(FullAthanSetupSheetV9, PlayStopPlayCountsTwoAndSendsThreeEventsAndLeavingTheAppStopsIt) {
  open(false);
  tapPlayRow();
  EXPECT_TRUE(playing());
  tapPlayRow();
  EXPECT_FALSE(playing());
  tapPlayRow();
  // Only plays are counted, while the stop between them sends an event too: two plays and one stop
  // give a count of 2 and three events. The stop carries the count reached so far, 1.
  EXPECT_EQ(prefs().getInt(kOnboardingAthanPreviewPlayCountKey), 2);
  const auto events = captured("onboarding_v4_athan_upsell_preview_played");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["action"], "play");
  EXPECT_EQ(events[1]["action"], "stop");
  EXPECT_EQ(events[1]["play_count"], 1);
  EXPECT_EQ(events[2]["play_count"], 2);

  tester->setAppLifecycleState(ui::AppLifecycleState::paused);
  settle();
  // Brought back to the foreground before looking, so a preview that started again by itself would
  // be noticed.
  tester->setAppLifecycleState(ui::AppLifecycleState::resumed);
  settle();
  EXPECT_FALSE(playing());
  EXPECT_TRUE(tester->any(ui::find::text("Tap to Preview Full Athan")));

  tapPlayRow();  // "Next" while it plays stops it before the prayers
  next();
  EXPECT_TRUE(tester->any(ui::find::byType<OnboardingFullAthanPickerV9>()));
  // The three from before plus the play just above. The stop on leaving the app added none either.
  EXPECT_EQ(captured("onboarding_v4_athan_upsell_preview_played").size(), 4u);  // the stop on "Next" is not the user's
}

TEST_F(FullAthanSetupSheetV9, AFailingPlayerShowsTheFailureLine) {
  // A static switch, so it is turned off again straight after the tap that needs it.
  platform::AudioPlayer::setFailing(true);
  open(false);
  tapPlayRow();
  platform::AudioPlayer::setFailing(false);
  EXPECT_FALSE(playing());
  EXPECT_TRUE(tester->any(ui::find::text("Full Athan preview could not be played.")));
  // The count goes up for the attempt, even though nothing was heard.
  EXPECT_EQ(prefs().getInt(kOnboardingAthanPreviewPlayCountKey), 1);
}

// One way through the permission step: the alarm centre's state beforehand, whether the user
// skips, then the stored status, the reported outcome and whether a screen reader announcement is
// made.
struct PermissionCase {
  const char* name;
  std::optional<std::string> authorization;  // none: no alarm channel at all
  bool skip;
  const char* status;
  const char* outcome;
  bool announced;
};

class FullAthanPermission : public FullAthanSetupSheetV9, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(FullAthanPermission, StoresTheStatusReportsTheOutcomeAndCloses) {
  const auto& c = GetParam();
  // Without an authorization no centre is installed, yet the sheet is still told that alarms are
  // available, so the request itself fails and the status becomes "unknown".
  if (c.authorization) installAlarms(*c.authorization);
  open(true);
  next();
  tapText("Fajr");
  next();
  EXPECT_EQ(captured("onboarding_v4_athan_permission_flow_opened").size(), 1u);
  (void)ui::SemanticsService::takeAnnouncements();
  // Earlier announcements were drained just above, so those counted below come from this answer
  // alone.
  if (c.skip)
    tester->tap(ui::find::byKey(ui::Key("onboarding_v9_full_athan_skip")));
  else
    tester->tap(ui::find::text("Allow Alarms").last());
  settle();
  EXPECT_EQ(result, true);
  EXPECT_EQ(prefs().getString(kOnboardingAthanPermissionStatusKey), c.status);
  const auto results = captured("onboarding_v4_athan_permission_result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["outcome"], c.outcome);
  EXPECT_EQ(results[0]["is_authorized"], std::string(c.status) == "authorized");
  EXPECT_EQ(ui::SemanticsService::takeAnnouncements().size(), c.announced ? 1u : 0u);
  // A skip must leave the centre's authorization untouched. Otherwise it has to agree with the
  // stored status, as in "asked", where notDetermined becomes authorized.
  if (c.authorization) EXPECT_EQ(alarms->authorization(), c.skip ? *c.authorization : std::string(c.status));
}

// The first two end alike, whether the permission was already held or is given now. Both
// "not_granted" outcomes are announced; a skip, being the user's own choice, is not.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FullAthanPermission,
    ::testing::Values(PermissionCase{"held", "authorized", false, "authorized", "granted", false},
                      PermissionCase{"asked", "notDetermined", false, "authorized", "granted", false},
                      PermissionCase{"refusedBefore", "denied", false, "denied", "not_granted", true},
                      PermissionCase{"skipped", "notDetermined", true, "not_requested", "skipped", false},
                      PermissionCase{"channelError", std::nullopt, false, "unknown", "not_granted", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullAthanSetupSheetV9, DismissedItAnswersFalseAndKeepsWhatASaveStored) {
  open(true);
  next();
  tapText("Isha");
  next();
  // A tap near the corner, outside the sheet, dismisses it at the permission step. The "Next"
  // before it had already saved the prayers, so they stay although the answer is false, and no
  // permission status is written.
  tester->tapAt({20, 20});
  settle();
  EXPECT_EQ(result, false);
  EXPECT_EQ(prefs().getStringList(kOnboardingAthanUpsellPrayersKey), (std::vector<std::string>{"isha"}));
  EXPECT_FALSE(prefs().containsKey(kOnboardingAthanPermissionStatusKey));
}

TEST(FullAthanDemoV9, TheStillFrameAndTheHeldCallingPhase) {
  const double still = OnboardingFullAthanDemoV9::storyTime(OnboardingFullAthanDemoV9::kStillValue, false);
  EXPECT_DOUBLE_EQ(still, 4.4);
  EXPECT_DOUBLE_EQ(OnboardingFullAthanSceneV9::rollAt(still), 1);  // 8:31
  EXPECT_DOUBLE_EQ(OnboardingFullAthanSceneV9::warmAt(still), 1);
  // Progress is not limited to 1; it runs on past it while the waves repeat.
  EXPECT_NEAR(OnboardingSoundWavesPainterV9::progressAt(still), 1.2778, 1e-4);
  EXPECT_DOUBLE_EQ(OnboardingSoundWavesPainterV9::strengthAt(still), 1);
  // With the second argument true, the whole range of the controller maps into the span from 3.6
  // to 5.4, which also holds the still frame's 4.4. The tiny allowance at the upper end is for
  // rounding.
  for (double v = 0; v < 1; v += 0.01) {
    const double t = OnboardingFullAthanDemoV9::storyTime(v, true);
    EXPECT_GE(t, 3.6);
    EXPECT_LT(t, 5.4 + 1e-9);
  }
  // The waves are silent up to and including 2.1, at full strength by 2.7 and silent again at 7.6.
  EXPECT_EQ(OnboardingSoundWavesPainterV9::strengthAt(2.09), 0);
  EXPECT_EQ(OnboardingSoundWavesPainterV9::strengthAt(2.1), 0);
  EXPECT_DOUBLE_EQ(OnboardingSoundWavesPainterV9::strengthAt(2.7), 1);
  EXPECT_EQ(OnboardingSoundWavesPainterV9::strengthAt(7.6), 0);
  EXPECT_NEAR(OnboardingFullAthanSceneV9::opacityAt(7.9), 0, 1e-12);
}

TEST(FullAthanPickerV9, OnlyTheFiveOptionKeysTurnTheSwitchOn) {
  EXPECT_TRUE(OnboardingFullAthanPickerV9::allOn({"fajr", "dhuhr", "asr", "maghrib", "isha"}));
  EXPECT_TRUE(OnboardingFullAthanPickerV9::allOn({"fajr", "dhuhr", "asr", "maghrib", "isha", "sunrise"}));
  EXPECT_FALSE(OnboardingFullAthanPickerV9::allOn({"fajr", "dhuhr", "asr", "maghrib"}));
  // Five entries, but only four of the options: the number of entries alone must not turn the
  // switch on. In the line before last, an extra key beside all five does no harm.
  EXPECT_FALSE(OnboardingFullAthanPickerV9::allOn({"fajr", "dhuhr", "asr", "maghrib", "sunrise"}));
  // The arcs: the first lives during the first 800 ms of 1,100, the second from 300 ms on.
  EXPECT_FALSE(OnboardingPrayerIconPainterV9::arcLife(0, 0).has_value());
  // In milliseconds of the 1,100: 0.5 is 550, within the first arc's 800, and 0.75 is 825, past
  // it. For the second arc 0.25 is 275, before its start at 300, and 0.9 is 990. The very start,
  // 0, does not count as alive.
  EXPECT_TRUE(OnboardingPrayerIconPainterV9::arcLife(0, 0.5).has_value());
  EXPECT_FALSE(OnboardingPrayerIconPainterV9::arcLife(0, 0.75).has_value());
  EXPECT_FALSE(OnboardingPrayerIconPainterV9::arcLife(1, 0.25).has_value());
  EXPECT_TRUE(OnboardingPrayerIconPainterV9::arcLife(1, 0.9).has_value());
  EXPECT_NEAR(OnboardingPrayerIconPainterV9::arcAlpha(0.15), 0.75, 1e-12);
}

class FullAthanPickerToggles : public FullAthanSetupSheetV9, public ::testing::WithParamInterface<bool> {};

// Switching on sends the arcs, unless motion is reduced.
TEST_P(FullAthanPickerToggles, ArcsOnlyWithMotion) {
  const bool reduced = GetParam();
  std::set<std::string> selected;
  // Builds a new widget from the set as it stands. A toggle only changes the set, so the picker
  // has to be shown again to learn of the new selection, as a parent's rebuild would do.
  auto picker = [&] {
    return OnboardingFullAthanPickerV9({.selected = selected, .onToggle = [&](const std::string& k) { selected.insert(k); }});
  };
  show(picker(), reduced);
  tester->tap(ui::find::text("Dhuhr"));
  // The same picker now gets "dhuhr" as selected; this change from off to on is what sends the
  // arcs.
  show(picker(), reduced);
  bool arcs = false;
  // The arcs are drawn by a painter and are not widgets of their own, so each CustomPaint is
  // searched for the icon painter and its animation value is asked whether either arc is alive.
  for (ui::Element* e : tester->elements(ui::find::byType<ui::CustomPaint>())) {
    const auto* paint = dynamic_cast<const ui::CustomPaint*>(&e->widget());
    const auto* icon = paint ? dynamic_cast<const OnboardingPrayerIconPainterV9*>(paint->painter.get()) : nullptr;
    if (icon && icon->waves && (OnboardingPrayerIconPainterV9::arcLife(0, icon->waves->value()) ||
                                OnboardingPrayerIconPainterV9::arcLife(1, icon->waves->value())))
      arcs = true;
  }
  EXPECT_EQ(arcs, !reduced);
  tester->pump(Duration::seconds(1));
}

// The value is the reduced-motion setting: false expects arcs, true expects none.
INSTANTIATE_TEST_SUITE_P(Motion, FullAthanPickerToggles, ::testing::Values(false, true));

}  // namespace
}  // namespace tessarin
