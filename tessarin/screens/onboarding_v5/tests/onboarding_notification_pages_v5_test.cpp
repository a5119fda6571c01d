// The v5 reminder, before/after and wording pages over the host's notification centre: the
// reminder's start (nothing stored is "No extra reminders"; a corrupt lead time with the
// reminders on keeps 15), what a lead time stores and its example at once; the before/after
// title and its static stand-in; the wording picker's Randomise steps, stores and examples.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_busy_schedule_pages_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_motivation_pages_v4.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_notification_pages_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_pick_notification_page_v5.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::PermissionStatus;

// Drives the reminder, before/after and wording pages in a widget tester and compares what a tap
// leaves in the stored preferences, on the preview card and in the host's list of delivered
// notifications. The tester, the permission fake, the centre and the `continued` counter are
// inherited from the shared fixture. Each page gets next() as its callback, so `continued` tells
// whether "Next" let the user through. Stored values must be set before the page is shown, because
// they decide what it opens on.
class NotificationPagesV5 : public testing::OnboardingV4PagesTest {
 protected:
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    NotificationService::resetForTesting();  // the shared set-up belongs to the test that ran it
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
    // A permission dialog raised by a page is answered with granted, so an example can reach the
    // centre without the test handling the dialog.
    permissions->setNotificationDialogAnswer(PermissionStatus::granted);
  }
  std::function<void()> next() {
    return [this] { ++continued; };
  }
  // Takes the first card, since a page can hold several (the static before/after column has four),
  // and returns its value so that it can be compared after later taps.
  MockNotification preview() {
    return tester->widget<MockNotificationCard>(ui::find::byType<MockNotificationCard>().first()).args.notification;
  }
  // Keeps the centre's order, so back() is the last one listed under that id, and copies the
  // requests so that the result does not change with later taps.
  std::vector<platform::NotificationCentre::Request> delivered(int64_t id) {
    std::vector<platform::NotificationCentre::Request> out;
    for (const auto& r : centre->delivered())
      if (r.id == id) out.push_back(r);
    return out;
  }
};

// Index 3 is "No extra reminders" and 0 is 15 minutes. With the reminders on, "30 mins" gives 2,
// while a missing value, the unlisted 45 and "abc mins" give 0. With the switch off or absent, the
// stored minutes do not count.
TEST_F(NotificationPagesV5, TheReminderStartsOnNoneUnlessTheRemindersAreOn) {
  struct Case {
    std::optional<bool> on;
    std::optional<std::string> mins;
    int index;
  };
  // With the reminders on, a lead time that is no number keeps 15 rather than turning them off.
  for (const Case& c : {Case{std::nullopt, std::nullopt, 3}, Case{std::nullopt, "30 mins", 3},
                        Case{false, "20 mins", 3}, Case{true, "30 mins", 2}, Case{true, std::nullopt, 0},
                        Case{true, "45 mins", 0}, Case{true, "abc mins", 0}}) {
    // Each row needs an empty store: the row with the reminders on and no minutes would otherwise
    // find "30 mins" from the row before and give 2 instead of 0.
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    // An empty optional leaves the key absent, which is a different start from a stored false.
    if (c.on) set("prayerReminderOn1", *c.on);
    if (c.mins) set("minsOption1", *c.mins);
    tester->loop().runUntilIdle();
    EXPECT_EQ(OnboardingPrayerReminderPageV4::initialSelectedIndex(OnboardingPageFlow::v5), c.index)
        << c.on.value_or(false) << " " << c.mins.value_or("-");
  }
}

TEST_F(NotificationPagesV5, TheReminderOpensOnNoneWithItsOwnTextsAndNextKeepsThemOff) {
  show(OnboardingPrayerReminderPageV5(next()));
  EXPECT_TRUE(shows("Want a heads-up\nbefore each prayer\nstarts?"));
  EXPECT_TRUE(previewHidden());
  tapText("Next");
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(prefs().getBool("prayerReminderOn1"), false);
  // Keeping the reminders off stores no lead time at all, not a zero.
  EXPECT_FALSE(prefs().containsKey("minsOption1"));
  EXPECT_TRUE(centre->delivered().empty());
}

// The example comes at once, names no city and carries no example mark.
TEST_F(NotificationPagesV5, TwentyMinutesStoresTheSlotsAndLeadTimesAndDeliversTheExampleAtOnce) {
  set("cityName", std::string("London"));
  show(OnboardingPrayerReminderPageV5(next()));
  tapText("20 mins before", Duration::milliseconds(50));
  expectRemindersStored(20);
  const auto examples = delivered(OnboardingPrayerReminderPageV4::kExampleId);
  // ASSERT ends the test here when nothing was delivered, before examples[0] is read.
  ASSERT_EQ(examples.size(), 1u);
  EXPECT_EQ(examples[0].title, "Prayer Reminders ⌛");
  // The exact comparison also proves that the "London" stored above does not get into the text.
  EXPECT_EQ(examples[0].body, "We'll remind you 20 mins before each prayer, so you're always ready on time.");
  EXPECT_EQ(preview(), MockNotification::reminder20);
  EXPECT_FALSE(previewHidden());
}

TEST_F(NotificationPagesV5, TheBeforeAfterTitleFollowsTheMotivationAnswer) {
  // `english` owns the texts and has to stay in scope as long as the reference l10n is used.
  const auto english = lookupAppLocalizations("en");
  const auto& l10n = *english;
  for (auto [answer, title] : {std::pair<std::optional<std::string>, std::string>{"Fear of Allah",
                                                                                  "Reframe acts of worship\nStay mindful of Allah"},
                               {"Dreams of Jannah", "Reframe acts of worship\nKeep Jannah in sight"},
                               {"Love for Allah", "Reframe acts of worship\nGrow your love for Allah"},
                               {"Something else", "Reframe acts of worship\nRemember your purpose"},
                               {std::nullopt, "Reframe acts of worship\nRemember your purpose"}})
    EXPECT_EQ(OnboardingMotivationalNotificationsPageV4::headlineForMotivation(l10n, answer), title);

  set(fullStorageKey(OnboardingQuestionKey::motivationQuestion), std::string("Dreams of Jannah"));
  // The page is given no answer; it finds the one stored just above, so the store has to be filled
  // first.
  show(OnboardingMotivationalNotificationsPageV5(next()));
  EXPECT_TRUE(shows("Reframe acts of worship\nKeep Jannah in sight"));
  EXPECT_EQ(tester->count(ui::find::byType<ui::raster::VectorAnimationView>()), 1u);
  EXPECT_FALSE(shows("BEFORE"));
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(NotificationPagesV5, ABeforeAfterAnimationThatFailsGivesTheStaticColumn) {
  const std::string asset = OnboardingMotivationalNotificationsPageV4::kBeforeAfterAnimation;
  // The asset registry is shared by the whole process, so the real bytes are kept here to be put
  // back at the end.
  const auto good = ui::loadAsset(asset);
  ui::registerAssetBytes(asset, std::make_shared<const std::string>("no animation"));
  // Without this, an animation decoded by an earlier test could be reused and the broken bytes
  // would not be read.
  ui::raster::VectorAnimationCache::clear();
  show(OnboardingMotivationalNotificationsPageV5(next()));
  EXPECT_TRUE(shows("BEFORE"));
  EXPECT_TRUE(shows("AFTER"));
  EXPECT_EQ(tester->count(ui::find::byType<MockNotificationCard>()), 4u);
  // The checks above are EXPECT, which carry on after a failure, so this restore is still reached;
  // an ASSERT among them could leave the broken bytes to later tests.
  if (good) ui::registerAssetBytes(asset, good);
  ui::raster::VectorAnimationCache::clear();
}

TEST_F(NotificationPagesV5, RandomiseStepsThroughTheFourSamplesEachTapStoringAndDelivering) {
  show(OnboardingPickNotificationPageV5(next()));
  EXPECT_EQ(preview(), MockNotification::timeToPray);
  // The page opens on timeToPray, so the first tap moves to meetingDue and the fourth comes back
  // to timeToPray. The fifth entry proves that the cycle wraps.
  const std::vector<MockNotification> expected{MockNotification::meetingDue, MockNotification::comeToSuccess,
                                               MockNotification::oneToOne, MockNotification::timeToPray,
                                               MockNotification::meetingDue};
  for (size_t tap = 0; tap < expected.size(); ++tap) {
    tapText("Let us handle it");
    EXPECT_EQ(preview(), expected[tap]) << tap;
    EXPECT_EQ(prefs().getString("notif_message"), "Randomise");
    // The running service must agree with the store after each tap, not just after a restart.
    EXPECT_EQ(notifications->notifMessage(), "Randomise");
    const auto examples = delivered(OnboardingPickNotificationPageV5::kExampleId);
    // Examples share one id but add up in the delivered list: after the third tap (tap is 2) there
    // are three.
    ASSERT_EQ(examples.size(), tap + 1);
    EXPECT_EQ(examples.back().title, "We'll send you reminders like this");
    // The delivered wording stays the same on each tap, although the preview card moves on.
    EXPECT_EQ(examples.back().body, "Meeting with Allah due now!");
  }
  tapText("Next");
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(prefs().getBool("motivationalNotifications"), true);
}

TEST_F(NotificationPagesV5, ThePickerStoresEachValueExactlyAndThePlainOneIsNotMotivational) {
  show(OnboardingPickNotificationPageV5(next()));
  tapText("Come to Prayer, Come to Success!");
  // The stored value includes the quotation marks, while the tapped label and the delivered body
  // have none. Dropping them from the stored form would change which preset it matches.
  EXPECT_EQ(prefs().getString("notif_message"), "\"Come to Prayer, Come to Success!\"");
  EXPECT_EQ(preview(), MockNotification::comeToSuccess);
  EXPECT_EQ(delivered(OnboardingPickNotificationPageV5::kExampleId).back().body, "Come to Prayer, Come to Success!");
  tapText("It's time to pray");
  EXPECT_EQ(prefs().getString("notif_message"), "It's time to pray");
  EXPECT_EQ(preview(), MockNotification::timeToPray);
  tapText("Next");
  EXPECT_EQ(continued, 1);
  // The last choice decides: the motivational wording was tapped first, but the plain one was
  // selected when "Next" was pressed.
  EXPECT_EQ(prefs().getBool("motivationalNotifications"), false);
}

TEST_F(NotificationPagesV5, ThePickerOpensOnTheStoredPresetOrOnNothing) {
  // A preset chosen in the settings that the picker does not list.
  set("notif_message", std::string("Prayer is better than sleep"));
  show(OnboardingPickNotificationPageV5(next()));
  // With no listed choice the card still shows the plain sample, so the preview alone does not
  // mean that something is selected; "Next" below stays without effect.
  EXPECT_EQ(preview(), MockNotification::timeToPray);
  tapText("Next");
  EXPECT_EQ(continued, 0);
  EXPECT_FALSE(prefs().containsKey("motivationalNotifications"));

  // Replacing the page with an empty box drops its state, so that the next show() reads the store
  // again.
  tester->pumpWidget(ui::SizedBox({}));
  set("notif_message", std::string("Randomise"));
  show(OnboardingPickNotificationPageV5(next()));
  EXPECT_EQ(preview(), MockNotification::meetingDue);
  tapText("Let us handle it");
  // The stored choice already shows the first sample, so this tap goes on to the second instead of
  // starting the cycle again.
  EXPECT_EQ(preview(), MockNotification::comeToSuccess);
}

}  // namespace
}  // namespace tessarin
