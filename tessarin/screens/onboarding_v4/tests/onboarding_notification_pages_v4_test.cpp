// The v4 reminder and motivation pages over the host's notification centre: the initial reminder
// choice from the stored slots, what a choice stores (slots, lead times, the manager's switches)
// and the example it fires; the motivation answer, its example and what "Next" stores.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v4/pages/onboarding_busy_schedule_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_motivation_pages_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/painting/asset_bundle.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::PermissionStatus;

// Fixture for pages that store choices and fire example notifications; the tests compare the
// stored preferences, the manager's values and what reached the notification centre.
class NotificationPagesV4 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
    // Answers the permission dialog in advance, so a choice that needs notifications can go on to
    // fire its example.
    permissions->setNotificationDialogAnswer(PermissionStatus::granted);
  }
  // The callback holds the fixture's this, so pages that keep it must not outlive the test.
  std::function<void()> next() {
    return [this] { ++continued; };
  }
  // Reads the card that is mounted now, so it has to be called again after each tap.
  MockNotification preview() {
    return tester->widget<MockNotificationCard>(ui::find::byType<MockNotificationCard>()).args.notification;
  }
};

TEST_F(NotificationPagesV4, TheReminderStartsOnTheStoredChoice) {
  struct Case {
    // An empty optional means that the key is never written, which is not the same as a stored
    // false.
    std::optional<bool> on;
    std::optional<std::string> mins;
    // 0 is 15 minutes, 1 is 20, 2 is 30 and 3 is no extra reminders. A stored false wins over the
    // text, so {false, "20 mins"} gives 3, while a missing flag does not count as off, so "30
    // mins" alone gives 2. "45 mins" is a number but not one of the choices, so it falls back to
    // 0.
    int index;
  };
  // A text that is no number keeps the default lead time rather than switching reminders off.
  for (const Case& c : {Case{std::nullopt, std::nullopt, 0}, Case{false, "20 mins", 3}, Case{true, "20 mins", 1},
                        Case{std::nullopt, "30 mins", 2}, Case{std::nullopt, "45 mins", 0},
                        Case{std::nullopt, "abc mins", 0}, Case{true, "", 0}}) {
    // A fresh store for each case. Otherwise the false written by the second case would still be
    // there for the later cases that set no flag.
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    if (c.on) set("prayerReminderOn1", *c.on);
    if (c.mins) set("minsOption1", *c.mins);
    // Lets work queued by the writes finish before the static function reads the store.
    tester->loop().runUntilIdle();
    EXPECT_EQ(OnboardingPrayerReminderPageV4::initialSelectedIndex(), c.index) << c.mins.value_or("-");
  }
}

TEST_F(NotificationPagesV4, TheReminderPreviewFollowsTheChoiceAndHidesForNone) {
  show(OnboardingPrayerReminderPageV4(next()));
  // Nothing is stored yet, so the page opens on its default of 15 minutes.
  EXPECT_EQ(preview(), MockNotification::reminder15);
  EXPECT_FALSE(previewHidden());
  tapText("No extra reminders");
  EXPECT_TRUE(previewHidden());
  tapText("30 mins before");
  EXPECT_EQ(preview(), MockNotification::reminder30);
  // Choosing a time again has to bring back the card that "No extra reminders" hid.
  EXPECT_FALSE(previewHidden());
}

TEST_F(NotificationPagesV4, TwentyMinutesStoresEverySlotAndLeadTimeAndFiresTheCityExample) {
  set("cityName", std::string("London - default"));
  show(OnboardingPrayerReminderPageV4(next()));
  // The extra two seconds give the storing and the example time to finish before they are checked.
  tapText("20 mins before", Duration::seconds(2));
  expectRemindersStored(20);
  EXPECT_EQ(prefs().getBool("dhuhrReminder"), true);
  const auto example = centre->find(OnboardingPrayerReminderPageV4::kExampleId);
  ASSERT_TRUE(example);
  // The stored city was "London - default"; only the part before the dash reaches the sentence.
  EXPECT_EQ(example->body, "Dhuhr will start in 20 mins in London!");
  EXPECT_EQ(example->title, "Prayer Reminder ⌛ [EXAMPLE]");
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(NotificationPagesV4, WithoutACityTheExampleNamesNone) {
  show(OnboardingPrayerReminderPageV4(next()));
  tapText("20 mins before", Duration::seconds(2));
  const auto example = centre->find(OnboardingPrayerReminderPageV4::kExampleId);
  ASSERT_TRUE(example);
  // With no city stored the sentence ends after the minutes, without a dangling "in".
  EXPECT_EQ(example->body, "Dhuhr will start in 20 mins.");
}

TEST_F(NotificationPagesV4, NoExtraRemindersClearsTheSlotsAndSwitchesAndFiresNothing) {
  set("minsOption2", std::string("30 mins"));
  // One slot and one switch are set beforehand, so the test shows them being cleared and not
  // merely being absent.
  notifications->setAsrReminder(true);
  show(OnboardingPrayerReminderPageV4(next()));
  tapText("No extra reminders", Duration::seconds(2));
  for (const char* i : {"1", "2", "3"}) {
    EXPECT_FALSE(prefs().containsKey(std::string("minsOption") + i));
    // The lead time is removed but the flag is written as false. Were it removed as well,
    // initialSelectedIndex would find nothing stored and return to 15 minutes instead of "No extra
    // reminders".
    EXPECT_EQ(prefs().getBool(std::string("prayerReminderOn") + i), false);
  }
  EXPECT_FALSE(notifications->dhuhrReminder() || notifications->asrReminder() || notifications->maghribReminder());
  EXPECT_EQ(examples(OnboardingPrayerReminderPageV4::kExampleId), 0);
}

TEST_F(NotificationPagesV4, NextWithoutATapStoresTheInitialFifteen) {
  show(OnboardingPrayerReminderPageV4(next()));
  // "Next" has to store the choice shown on opening even though no option was ever tapped.
  tapText("Next");
  EXPECT_EQ(prefs().getString("minsOption1"), "15 mins");
  EXPECT_EQ(prefs().getInt("asrReminderTimeOption"), 15);
  EXPECT_EQ(continued, 1);
  // The example belongs to tapping an option, so going on with the default fires none.
  EXPECT_EQ(examples(OnboardingPrayerReminderPageV4::kExampleId), 0);
}

TEST_F(NotificationPagesV4, MotivationNoThenNextStoresThePlainMessage) {
  show(OnboardingMotivationalNotificationsQuestionPageV4(next()));
  tapText("Next");
  EXPECT_EQ(continued, 0);  // no answer yet
  tapText("No");
  // The answer itself is stored by the tap; the message and the switch checked below are looked at
  // after "Next".
  EXPECT_EQ(prefs().getString(kOnboardingV4MotivationKey), "No");
  tapText("Next");
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(prefs().getBool("motivationalNotifications"), false);
  EXPECT_EQ(prefs().getString("notif_message"), "It's time to pray");
  // The manager is checked besides the preferences because the two have to agree.
  EXPECT_EQ(notifications->notifMessage(), "It's time to pray");
  EXPECT_EQ(examples(OnboardingMotivationalNotificationsQuestionPageV4::kExampleId), 0);
}

TEST_F(NotificationPagesV4, MotivationYesFiresAnUnmarkedExampleEachTimeAndStoresRandomise) {
  show(OnboardingMotivationalNotificationsQuestionPageV4(next()));
  tapText("Yes", Duration::milliseconds(500));
  const auto example = centre->find(OnboardingMotivationalNotificationsQuestionPageV4::kExampleId);
  ASSERT_TRUE(example);
  EXPECT_EQ(example->title, "We'll send you reminders like this");
  // Going through "No" is needed here: a second tap on "Yes" would clear the answer instead of
  // choosing it again.
  tapText("No");
  tapText("Yes", Duration::milliseconds(500));
  // Counts every firing under the one id, so the second "Yes" has to fire again and not be skipped
  // as already shown.
  EXPECT_EQ(examples(OnboardingMotivationalNotificationsQuestionPageV4::kExampleId), 2);
  tapText("Next");
  EXPECT_EQ(prefs().getBool("motivationalNotifications"), true);
  EXPECT_EQ(prefs().getString("notif_message"), "Randomise");
  EXPECT_EQ(notifications->notifMessage(), "Randomise");
}

TEST_F(NotificationPagesV4, MotivationSecondTapClearsTheStoredAnswer) {
  set(kOnboardingV4MotivationKey, std::string("Yes"));
  show(OnboardingMotivationalNotificationsQuestionPageV4(next()));
  // The page opens with the stored "Yes" selected, so this tap takes the answer back; it must fire
  // no example.
  tapText("Yes");
  EXPECT_FALSE(prefs().containsKey(kOnboardingV4MotivationKey));
  EXPECT_EQ(examples(OnboardingMotivationalNotificationsQuestionPageV4::kExampleId), 0);
  tapText("Next");
  // With the answer cleared, "Next" is as inert as before any answer was given.
  EXPECT_EQ(continued, 0);
}

}  // namespace
}  // namespace tessarin

#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_benefits_pages_v4.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

// The preview keeps the free height within 350-455 plain pixels, on any screen.
TEST_F(NotificationPagesV4, TheShortcutPreviewTakesTheFreeHeightWithinItsBounds) {
  // 300 is raised to 350, 400 passes unchanged and 600 is cut to 455.
  for (auto [free, expected] : {std::pair{300.0, 350.0}, {400.0, 400.0}, {600.0, 455.0}})
    EXPECT_EQ(OnboardingFajrAlarmShortcutPageV4::previewHeight(free), expected) << free;
  for (double height : {852.0, 1100.0}) {
    show(OnboardingFajrAlarmShortcutPageV4(next()), {393, height});
    const double h = tester->getSize(ui::find::byKey(ui::Key("fajr_shortcut_preview"))).height;
    EXPECT_GE(h, 350);
    EXPECT_LE(h, 455);
  }
  // The last page shown by the loop is the 1,100 high one, where the free height is beyond the
  // upper bound.
  EXPECT_DOUBLE_EQ(tester->getSize(ui::find::byKey(ui::Key("fajr_shortcut_preview"))).height, 455);
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

// Needs exactly one animation view on screen. Returns the position from 0 to 1.
double scaleProgress(ui::WidgetTester& t) {
  return t.widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.progress->value();
}

// The scale plays once over the file's length (2 s), or shows its last frame at once under
// reduced motion; without the treatment the globe stands still.
TEST_F(NotificationPagesV4, TheBenefitsVisualFollowsTheTreatmentAndTheMotionSetting) {
  show(OnboardingFajrBenefitsPageV4({.onNext = next(), .smartAlarmTreatment = false}));
  EXPECT_EQ(tester->count(ui::find::byType<ui::raster::VectorAnimationView>()), 0u);
  EXPECT_EQ(tester->count(ui::find::byType<ui::Image>()), 2u);  // the globe and the saw

  show(OnboardingFajrBenefitsPageV4({.onNext = next(), .smartAlarmTreatment = true}));
  // show has already let some frames pass, so the value is above 0; below 0.2 means that less than
  // 400 ms of the 2 s has played.
  const double early = scaleProgress(*tester);
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 0.2);
  pumpFor(core::Duration::milliseconds(1000));
  // 1,000 ms adds 0.5 to the small start above, so 0.49 to 0.61 is accepted.
  EXPECT_NEAR(scaleProgress(*tester), 0.55, 0.06);
  pumpFor(core::Duration::milliseconds(2000));
  EXPECT_DOUBLE_EQ(scaleProgress(*tester), 1.0);
  pumpFor(core::Duration::milliseconds(1000));
  EXPECT_DOUBLE_EQ(scaleProgress(*tester), 1.0);  // played once, held

  // Removes the page that has played to its end. Without this its 1.0 could simply be carried
  // over, and the reduced-motion check would prove nothing.
  tester->pumpWidget(ui::SizedBox({}));
  show(OnboardingFajrBenefitsPageV4({.onNext = next(), .smartAlarmTreatment = true}), {393, 852}, true);
  EXPECT_DOUBLE_EQ(scaleProgress(*tester), 1.0);
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

// On a short screen the quote scrolls and "Next" stays below the scrolling part.
TEST_F(NotificationPagesV4, TheBenefitsPageScrollsOnAShortScreenAboveNext) {
  show(OnboardingFajrBenefitsPageV4({.onNext = next(), .smartAlarmTreatment = true}), {393, 480});
  const auto scroller = ui::find::byType<ui::Scrollable>();
  // An ASSERT, because the getRect and descendant checks below make sense only with a single
  // scroller.
  ASSERT_EQ(tester->count(scroller), 1u);
  // From here on the local next hides the fixture's next().
  const auto next = tester->getRect(ui::find::text("Next"));
  EXPECT_LE(next.bottom, 480);
  // The button is checked twice, by position here and by its place in the widget tree below, so it
  // can neither overlap the scrolling part nor scroll away with it.
  EXPECT_GE(next.top, tester->getRect(scroller).bottom);
  EXPECT_EQ(tester->count(ui::find::descendant(scroller, ui::find::text("Next"))), 0u);
  EXPECT_EQ(tester->count(ui::find::text("SAHIH MUSLIM")), 1u);
}

}  // namespace
}  // namespace tessarin
