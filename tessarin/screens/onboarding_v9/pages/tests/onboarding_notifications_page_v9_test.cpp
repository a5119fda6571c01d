// The v9 notification permission page over the host's notification centre and permission
// dialog: the answer stored in its order, a refusal (or a failed request) switching every prayer
// time off, the grant picked up on resume without animation, the bells and their mutes, the
// lighting haptics and their cancellation.

#include <gtest/gtest.h>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/haptics.h"
#include "platform/local_notifications.h"
#include "platform/notification_centre.h"
#include "platform/permission_host.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/recording_vendors.h"
#include "platform/testing/test_home.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_page_rules.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_notifications_page_v9.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

class NotificationPermissionPageV9 : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, because the notification centre keeps its file in this
  // directory.
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::shared_ptr<NotificationManager> notifications;
  // Optional so that SetUp and TearDown choose the moment each is made and dropped, and so that
  // one test can take the centre away early.
  std::optional<platform::NotificationCentre> centre;
  std::optional<platform::PermissionHost> permissions;
  std::optional<tessarin::testing::TestEnvironment> env;
  int continued = 0;

  // The environment comes first because the objects after it work inside it. Analytics comes last
  // because it needs the tester's loop.
  void SetUp() override {
    env.emplace();
    tester = std::make_unique<ui::WidgetTester>();
    // A fixed phone and a fixed morning clock keep the layout and the scheduled reminder
    // independent of the machine.
    tessarin::testing::TestEnvironment::phone(*tester, DateTime::local(2026, 3, 10, 9, 0));
    centre.emplace(dataDir.path() / "centre.json");
    centre->install();
    permissions.emplace();
    // Joins the two fakes: the page's request goes through the centre to the permission host, so
    // an answer set on permissions is what the page receives.
    centre->setPermissionRequest([this] { return permissions->requestNotification(); });
    NotificationManagerSettings n;
    // All six start allowed, so a prayer found switched off later was switched off by the page.
    n.fajrAllowed = n.sunriseAllowed = n.dhuhrAllowed = n.asrAllowed = n.maghribAllowed = n.ishaAllowed = true;
    notifications = std::make_shared<NotificationManager>(n);
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
    // The haptic log belongs to the process. Clearing it lets mediumImpacts() count from zero in
    // each test.
    platform::Haptics::instance().clear();
    env->startAnalytics(tester->loop());
  }
  // The page goes first, which ends its timers and listeners. Then the objects it used are
  // dropped, then the process-wide services are reset, and the environment goes last.
  void TearDown() override {
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    tester.reset();
    notifications.reset();
    permissions.reset();
    centre.reset();
    platform::LocalNotifications::resetForTesting();
    platform::AppLifecycle::instance().reset();
    platform::ChannelRegistry::instance().reset();
    env.reset();
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

  // The media data is built from scratch, so the size has to be given along with the motion
  // setting. The locale is fixed to English because the tests find buttons by their English text.
  void show(bool reduceMotion = false) {
    tester->pumpWidget(ui::ChangeNotifierProvider<NotificationManager>::value(
        notifications,
        ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}, .disableAnimations = reduceMotion},
                                         .child = OnboardingNotificationPermissionPageV9([this] { ++continued; })}),
                 .locale = ui::Locale("en"),
                 .localizationsDelegates = {appLocalizationsDelegate()},
                 .debugShowCheckedModeBanner = false})));
    tester->pump(Duration::milliseconds(10));
  }
  // Pumps 50 ms frames until no more are scheduled, with a limit of 10 s.
  void settle() { tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(10)); }
  // Pumps only 10 ms afterwards, so the tests decide for themselves how far the lighting of the
  // rows runs.
  void tapText(const std::string& text) {
    tester->tap(ui::find::text(text));
    tester->pump(Duration::milliseconds(10));
  }
  // Counts everything since SetUp, including the impact of the button itself.
  int mediumImpacts() const {
    int n = 0;
    for (const auto& e : platform::Haptics::instance().events()) n += e.kind == platform::HapticKind::mediumImpact;
    return n;
  }
  // 9990 is the id under which the reminder waits in the centre.
  bool reminderPending() {
    for (const auto& r : centre->pending())
      if (r.id == 9990) return true;
    return false;
  }
  // Events reach the capture only after a flush, and the flush finishes only when the loop has
  // run.
  std::vector<core::Json> captured(const std::string& event) {
    runtime::unawaited(AnalyticsService::instance().flush());
    tester->loop().runUntilIdle();
    return env->captured(event);
  }
  void tapBell(const char* prayer) {
    tester->tap(ui::find::byKey(ui::Key(std::string("onboarding-v9-bell-") + prayer)));
    tester->pump(Duration::milliseconds(10));
  }
};

// A permission held without the asked flag means it was there before the flow, so the page is not
// needed. With the flag set the grant was made on this page, which therefore stays in the flow.
TEST_F(NotificationPermissionPageV9, HeldBeforeTheFlowSkipsThePageAndAGrantHereKeepsIt) {
  runtime::unawaited(prefs().setBool("hasNotificationsPermission", true));
  EXPECT_FALSE(onboardingV9NotificationPermissionPending());
  runtime::unawaited(prefs().setBool(kOnboardingV9NotificationPermissionAskedKey, true));
  EXPECT_TRUE(onboardingV9NotificationPermissionPending());
}

// One grant has to reach four places: the stored flags, the manager in memory, the centre's
// pending list and the rows on screen.
TEST_F(NotificationPermissionPageV9, AGrantStoresTheAnswerLightsTheRowsAndSchedulesTheReminder) {
  show();
  tapText("Turn On Notifications");
  settle();
  EXPECT_EQ(prefs().getBool(kOnboardingV9NotificationPermissionAskedKey), true);
  EXPECT_EQ(prefs().getBool("hasNotificationsPermission"), true);
  EXPECT_EQ(prefs().getBool("notificationsEnabled"), true);
  EXPECT_EQ(prefs().getBool("allNotifications"), true);
  EXPECT_EQ(notifications->notifsAllowed(), true);
  EXPECT_TRUE(reminderPending());
  EXPECT_EQ(mediumImpacts(), 1 + 5);  // the button's own, then one per row
  EXPECT_TRUE(tester->any(ui::find::text("Next")));
  // The same flow now offers Next, and only that press continues.
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(NotificationPermissionPageV9, MutingIshaThenFajrCountsAndStores) {
  show();
  tapBell("isha");  // before the grant a bell does nothing
  // Checks that the key is missing, which is stricter than checking for false: an ignored tap
  // writes nothing.
  EXPECT_FALSE(prefs().getBool(onboardingV9MutedKey(PrayerTime::isha)).has_value());
  tapText("Turn On Notifications");
  settle();
  tapBell("isha");
  tapBell("fajr");
  tester->loop().runUntilIdle();
  // muted_count is the total after the tap, so it runs 1 then 2 in the order the bells were
  // pressed.
  auto toggles = captured("onboarding_v9_prayer_reminder_toggled");
  ASSERT_EQ(toggles.size(), 2u);
  EXPECT_EQ(toggles[0]["prayer"], "isha");
  EXPECT_EQ(toggles[0]["muted_count"], 1);
  EXPECT_EQ(toggles[1]["prayer"], "fajr");
  EXPECT_EQ(toggles[1]["muted_count"], 2);
  // The key is spelled out here, which pins the name that onboardingV9MutedKey builds. A mute sets
  // this flag and also switches off the prayer's own setting, both stored and in the manager.
  EXPECT_EQ(prefs().getBool("onboardingV9Muted_isha"), true);
  EXPECT_EQ(prefs().getBool("ishaNotifications"), false);
  EXPECT_FALSE(notifications->ishaAllowed());
  EXPECT_TRUE(notifications->dhuhrAllowed());
}

TEST_F(NotificationPermissionPageV9, ARefusalThenTheSettingsGrantOnResume) {
  // The refusal is set up before the page asks. The mute stored next is there to be found again by
  // the later grant.
  permissions->setNotificationDialogAnswer(platform::PermissionStatus::denied);
  runtime::unawaited(prefs().setBool("onboardingV9Muted_isha", true));
  show();
  tapText("Turn On Notifications");
  settle();
  EXPECT_EQ(prefs().getBool("hasNotificationsPermission"), false);
  // A refusal switches off every time in kAllPrayerTimes, not just those with a row on the page.
  for (PrayerTime p : kAllPrayerTimes) EXPECT_EQ(prefs().getBool(std::string(name(p)) + "Notifications"), false) << name(p);
  EXPECT_TRUE(tester->any(ui::find::text("Fix Later")));
  EXPECT_FALSE(reminderPending());

  // Provisional is no grant.
  permissions->setNotificationStatus(platform::PermissionStatus::provisional);
  // The state passes through inactive so that the next call is a real change to resumed, which is
  // what makes the page look at the permission again.
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::inactive);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  tester->pump(Duration::milliseconds(10));
  EXPECT_TRUE(tester->any(ui::find::text("Fix Later")));

  permissions->setNotificationStatus(platform::PermissionStatus::granted);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::inactive);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  // The first pump delivers the resume, the loop finishes the status check and the writes, and the
  // last pump draws the result. Next is there after these few milliseconds because no animation is
  // played.
  tester->pump(Duration::milliseconds(10));
  tester->loop().runUntilIdle();
  tester->pump(Duration::milliseconds(10));
  EXPECT_TRUE(tester->any(ui::find::text("Next")));
  EXPECT_EQ(prefs().getBool("hasNotificationsPermission"), true);
  EXPECT_EQ(prefs().getBool("fajrNotifications"), true);
  EXPECT_EQ(prefs().getBool("sunriseNotifications"), true);
  // Isha was muted beforehand, so the grant leaves it off while fajr and sunrise come back on.
  EXPECT_EQ(prefs().getBool("ishaNotifications"), false);
  // The grant does not switch this one on, although the refusal wrote it as off.
  EXPECT_EQ(prefs().getBool("duhaNotifications"), false);
  EXPECT_TRUE(reminderPending());
}

TEST_F(NotificationPermissionPageV9, AFailedRequestIsARefusal) {
  // The centre has to go first so that the fake can answer on its channel. The later reset in
  // TearDown then finds an empty optional and does nothing.
  centre.reset();
  platform::testing::FakeHostChannel failing(platform::LocalNotifications::kChannel);
  failing.fail("requestPermissions", "ERROR", "no notification centre");
  show();
  tapText("Turn On Notifications");
  settle();
  // The question counts as asked even though the request failed, and the rest is stored as for a
  // refusal.
  EXPECT_EQ(prefs().getBool(kOnboardingV9NotificationPermissionAskedKey), true);
  EXPECT_EQ(prefs().getBool("hasNotificationsPermission"), false);
  EXPECT_EQ(prefs().getBool("istijabahNotifications"), false);
  EXPECT_TRUE(tester->any(ui::find::text("Fix Later")));
}

TEST_F(NotificationPermissionPageV9, LeavingBeforeTheLastHapticCancelsTheRest) {
  show();
  tapText("Turn On Notifications");
  // Lets the grant arrive before the clock moves, so that the rows' times are counted from here.
  tester->loop().runUntilIdle();
  tester->pump(Duration::milliseconds(600));  // the rows at 300 and 520 ms
  // By now the button and two rows have tapped, 3 of the 6 impacts of a full run.
  const int before = mediumImpacts();
  tester->pumpWidget(ui::SizedBox({}));
  // Long enough for the remaining rows, so an unchanged count means they were cancelled and not
  // merely late.
  tester->pump(Duration::seconds(2));
  EXPECT_EQ(mediumImpacts(), before);
  // Guards the test itself: had all six already played, the check above would hold without
  // anything being cancelled.
  EXPECT_LT(before, 6);
}

TEST_F(NotificationPermissionPageV9, ReducedMotionShowsTheGrantAtOnceWithoutHaptics) {
  show(true);
  tapText("Turn On Notifications");
  tester->loop().runUntilIdle();
  tester->pump(Duration::milliseconds(10));
  // With motion the rows would have started tapping at 300 ms, so after 2 s a count of 1 shows
  // that none were scheduled.
  tester->pump(Duration::seconds(2));
  EXPECT_EQ(mediumImpacts(), 1);  // the button's own
  EXPECT_TRUE(tester->any(ui::find::text("Next")));
}

}  // namespace
}  // namespace tessarin
