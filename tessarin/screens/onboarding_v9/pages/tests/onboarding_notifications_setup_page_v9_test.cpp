// The v9 reminder-type page: the choice applied with the mutes (athan, switches, the full-athan
// record and its removal), the full-athan sheet reopened and continuing, and the previews'
// banner timing over the host's audio player.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/alarm_centre.h"
#include "platform/audio_player.h"
#include "platform/channel_registry.h"
#include "platform/local_notifications.h"
#include "platform/notification_centre.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_notifications_page_v9.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Duration;

// Drives the reminder-type page in a widget tester and checks the preferences, the notification
// manager and what is on screen. The page tests store any permission or mutes first, call show(),
// tap by key or text, and move time on by pumping frames. The page's finish callback raises
// `continued`, so a test can tell moving on from merely choosing. Preferences, centres, channels
// and the audio length are process-wide, so they are installed before the manager is built and put
// back after the page has gone.
class NotificationsSetupPageV9 : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the centre and the alarms keep their files in this
  // directory.
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::shared_ptr<NotificationManager> notifications;
  std::optional<platform::NotificationCentre> centre;
  std::optional<platform::AlarmCentre> alarms;
  int continued = 0;

  // The manager is built only once the preferences, the clock and both centres are in place.
  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    // A fixed morning, so nothing that depends on the time of day changes with the hour of the
    // run.
    tester->loop().setWallClock(core::DateTime::local(2026, 3, 10, 9, 0));
    centre.emplace(dataDir.path() / "centre.json");
    centre->install();
    alarms.emplace(dataDir.path() / "alarms.json");
    alarms->install();
    notifications = std::make_shared<NotificationManager>(NotificationManagerSettings{});
    // Shorter than the four seconds a banner stays, which the banner test relies on.
    platform::AudioPlayer::setPlaybackLength(Duration::seconds(2));
  }
  void TearDown() override {
    // Swapping in an empty box disposes the page while the manager, the centres and the player
    // still exist; draining the loop then finishes work already queued. Only after that are the
    // objects released and the shared instances reset.
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    tester.reset();
    notifications.reset();
    alarms.reset();
    centre.reset();
    // The length is static, so one set inside a test would otherwise carry over into the next.
    platform::AudioPlayer::setPlaybackLength(std::nullopt);
    platform::LocalNotifications::resetForTesting();
    platform::ChannelRegistry::instance().reset();
    AnalyticsService::resetForTesting();
    platform::SharedPrefs::reset();
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  // The write's future is dropped. That works because the in-memory store shows a new value at
  // once, as the first test does when it reads straight after writing.
  void set(const std::string& key, bool v) { runtime::unawaited(prefs().setBool(key, v)); }

  // Pumping the same tree again keeps the page's state. A test that wants the page to start over
  // must pump an empty box in between.
  void show() {
    tester->pumpWidget(ui::ChangeNotifierProvider<NotificationManager>::value(
        notifications, ui::App({.home = OnboardingNotificationsSetupPageV9([this] { ++continued; }, true),
                                .locale = ui::Locale("en"),
                                .localizationsDelegates = {appLocalizationsDelegate()},
                                .debugShowCheckedModeBanner = false})));
    tester->pump(Duration::milliseconds(10));
  }
  // The full-athan sheet's demo loops: a second of frames, not a settled tree.
  void settle() {
    // 20 pumps of 50 ms make one second, which has to be counted in any test that measures time.
    for (int i = 0; i < 20; ++i) tester->pump(Duration::milliseconds(50));
  }
  void tapKey(const std::string& key) {
    tester->tap(ui::find::byKey(ui::Key(key)));
    tester->pump(Duration::milliseconds(10));
  }
  // True while the keyed banner is in the tree at all, so the tests settle before expecting it
  // gone.
  bool bannerOf(const std::string& type) { return tester->any(ui::find::byKey(ui::Key("onboarding-v9-banner-" + type))); }
  // For the page's own button with the sheet closed. While the sheet is up the tests take the last
  // "Next" instead, as the page below has one too.
  void next() {
    tester->tap(ui::find::text("Next"));
    settle();
  }
};

// The stored spelling is the enum's name, "partialAthan", and differs from the wire spelling,
// "full_athan".
TEST_F(NotificationsSetupPageV9, TheStoredTypeIsChosenAndNotificationWhenNone) {
  EXPECT_EQ(onboarding_v9::savedReminderType(prefs()), OnboardingReminderTypeV9::notification);
  runtime::unawaited(prefs().setString(kOnboardingV9ReminderTypeKey, "partialAthan"));
  EXPECT_EQ(onboarding_v9::savedReminderType(prefs()), OnboardingReminderTypeV9::partialAthan);
  // The wire spelling is not a stored one, so it falls back to notification just as a missing
  // value does.
  runtime::unawaited(prefs().setString(kOnboardingV9ReminderTypeKey, "full_athan"));
  EXPECT_EQ(onboarding_v9::savedReminderType(prefs()), OnboardingReminderTypeV9::notification);
  EXPECT_EQ(onboarding_v9::wireValue(OnboardingReminderTypeV9::fullAthan), "full_athan");
  EXPECT_EQ(onboarding_v9::waveBars(OnboardingReminderTypeV9::fullAthan).size(), 10u);
}

// Two passes over the same preferences: the first writes the three upsell keys, the second must
// take them away again.
TEST_F(NotificationsSetupPageV9, FullAthanWithIshaMutedThenNotificationOnlyRemovesTheRecord) {
  set("hasNotificationsPermission", true);
  set("onboardingV9Muted_isha", true);
  show();
  tapKey("onboarding-v9-type-fullAthan");
  settle();
  ASSERT_TRUE(tester->any(ui::find::text("Next").last()));
  tester->tapAt({20, 20});  // the sheet dismissed: the full athan stays chosen
  settle();
  // Dismissing the sheet does not finish the page; the page's own Next does.
  EXPECT_EQ(continued, 0);
  next();
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(prefs().getString("onboarding_v4_athan_upsell"), "Yes");
  // The five prayers less the muted isha. Sunrise has a switch but no athan, so it is not listed.
  EXPECT_EQ(prefs().getStringList("onboarding_v4_athan_upsell_prayers"),
            (std::vector<std::string>{"fajr", "dhuhr", "asr", "maghrib"}));
  // The sheet was dismissed at its first step, before alarms came up.
  EXPECT_EQ(prefs().getString("onboarding_v4_athan_permission_status"), "not_requested");
  // With permission granted a switch is on unless its prayer is muted: isha is off, sunrise and
  // fajr are on.
  EXPECT_EQ(prefs().getBool("ishaNotifications"), false);
  EXPECT_EQ(prefs().getBool("sunriseNotifications"), true);
  EXPECT_EQ(prefs().getBool("fajrNotifications"), true);
  EXPECT_EQ(prefs().getString(kOnboardingV9ReminderTypeKey), "fullAthan");
  // The athan by notification (never the alarm) for the unmuted prayers, until the flow ends.
  EXPECT_TRUE(notifications->fajrAdhan());
  EXPECT_FALSE(notifications->ishaAdhan());

  show();
  // Unmounts the page, so the next show() builds a new one from the stored choice.
  tester->pumpWidget(ui::SizedBox({}));
  show();
  tapKey("onboarding-v9-type-notification");
  next();
  // The keys must be absent altogether; an empty string or list left behind would fail here.
  EXPECT_FALSE(prefs().containsKey("onboarding_v4_athan_upsell"));
  EXPECT_FALSE(prefs().containsKey("onboarding_v4_athan_upsell_prayers"));
  EXPECT_FALSE(prefs().containsKey("onboarding_v4_athan_permission_status"));
  EXPECT_FALSE(notifications->fajrAdhan());
  EXPECT_EQ(prefs().getString(kOnboardingV9ReminderTypeKey), "notification");
}

// Choosing a card turns its border and title peach over 250 ms and its wave bars over 300 ms,
// while the card left behind turns back; with reduced motion all at once.
TEST_F(NotificationsSetupPageV9, TheCardsColoursMoveOverTheirDurations) {
  // Takes the first container below the key, the one that carries the decoration. An extra
  // container wrapped around it would make the readers below look at the wrong one.
  auto inside = [](const std::string& key) {
    return ui::find::descendant(ui::find::byKey(ui::Key(key)), ui::find::byType<ui::Container>()).first();
  };
  // The border is read by its alpha: 255 on the chosen card, 0 on the others.
  auto border = [&](const char* type) {
    return tester->widget<ui::Container>(inside(std::string("onboarding-v9-type-") + type)).args.decoration->border->top.color.alpha();
  };
  auto bar = [&](const char* type) {
    return tester->widget<ui::Container>(inside(std::string("onboarding-v9-wave-") + type)).args.decoration->color->alpha();
  };
  // Peach's green channel is 0xBC, white's 0xFF.
  auto titleGreen = [&](const char* title) { return tester->widget<ui::Text>(ui::find::text(title)).args.style->color->green(); };
  // Bars of an unchosen card are white at 0.3, an alpha of 76.5 before rounding; chosen bars are
  // at 255.
  const int faintBar = ui::Colors::white.withOpacity(0.3).alpha();
  // The reduced pass skips the midway checks and expects the end values after a single frame. It
  // starts on notification again because the first pass only tapped a card and never pressed Next,
  // so nothing was stored.
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "in motion");
    tester->updateView([reduced](ui::ViewConfiguration& v) { v.disableAnimations = reduced; });
    show();
    ASSERT_EQ(border("notification"), 255);
    tester->tap(ui::find::byKey(ui::Key("onboarding-v9-type-partialAthan")));
    // A pump without a duration draws the animation's first frame, where the old values still
    // show.
    tester->pump();
    if (!reduced) {
      EXPECT_EQ(border("partialAthan"), 0);
      EXPECT_EQ(border("notification"), 255);
      EXPECT_EQ(titleGreen("Partial Athan"), 0xFF);
      EXPECT_EQ(bar("partialAthan"), faintBar);
      // 125 of 250 ms is half way: alpha 255 / 2 = 127.5, and green (255 + 188) / 2 = 221.5. The
      // tolerance of 2 takes up rounding.
      tester->pump(Duration::milliseconds(125));  // midway through the short ones
      EXPECT_NEAR(border("partialAthan"), 127.5, 2);
      EXPECT_NEAR(border("notification"), 127.5, 2);
      EXPECT_NEAR(titleGreen("Partial Athan"), (0xFF + 0xBC) / 2.0, 2);
      // 125 + 25 = 150 ms, half of the bars' 300.
      tester->pump(Duration::milliseconds(25));  // midway through the bars
      EXPECT_NEAR(bar("partialAthan"), (faintBar + 255) / 2.0, 2);
      // 250 ms in all: borders and titles have arrived, while the bars have 50 ms to go and must
      // still be short of 255.
      tester->pump(Duration::milliseconds(100));  // the short ones at their end
      EXPECT_EQ(border("partialAthan"), 255);
      EXPECT_EQ(border("notification"), 0);
      EXPECT_EQ(titleGreen("Partial Athan"), 0xBC);
      EXPECT_LT(bar("partialAthan"), 255);
      tester->pump(Duration::milliseconds(50));
    }
    EXPECT_EQ(border("partialAthan"), 255);
    EXPECT_EQ(border("notification"), 0);
    EXPECT_EQ(titleGreen("Partial Athan"), 0xBC);
    EXPECT_EQ(titleGreen("Notification Only"), 0xFF);
    EXPECT_EQ(bar("partialAthan"), 255);
    EXPECT_EQ(bar("notification"), faintBar);
    tester->pumpWidget(ui::SizedBox({}));
  }
}

// The permission key is never set here, and nothing is muted, so the missing permission alone
// turns off all six switches and the athan of the chosen type.
TEST_F(NotificationsSetupPageV9, WithoutPermissionEverySwitchIsOff) {
  show();
  tapKey("onboarding-v9-type-partialAthan");
  next();
  for (const char* p : {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"})
    EXPECT_EQ(prefs().getBool(std::string(p) + "Notifications"), false) << p;
  EXPECT_FALSE(notifications->dhuhrAdhan());
}

// The first opening is dismissed and the second is walked to its end, through the preview, the
// choice of prayers and the alarm step.
TEST_F(NotificationsSetupPageV9, ACompletedSheetContinuesAndTheSelectedFullAthanCardReopensIt) {
  set("hasNotificationsPermission", true);
  show();
  tapKey("onboarding-v9-type-fullAthan");
  settle();
  tester->tapAt({20, 20});
  settle();
  tapKey("onboarding-v9-type-fullAthan");  // already chosen: the sheet again
  settle();
  tester->tap(ui::find::text("Next").last());  // the preview
  settle();
  tester->tap(ui::find::text("All five prayers"));
  settle();
  tester->tap(ui::find::text("Next").last());
  settle();
  tester->tap(ui::find::text("Continue Without Alarms"));
  settle();
  // Finishing the sheet calls the page's callback itself; the page's Next is not pressed.
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(prefs().getStringList("onboarding_v4_athan_upsell_prayers")->size(), 5u);
}

// The banner lasts for the longer of four seconds and the sound, so one sound is shorter than that
// and the other longer.
TEST_F(NotificationsSetupPageV9, ABannerStaysFourSecondsOrWhileTheSoundPlays) {
  show();
  tapKey("onboarding-v9-preview-notification");
  EXPECT_TRUE(bannerOf("notification"));
  tester->pump(Duration::milliseconds(2500));  // the 2 s sound ended; the banner stays
  EXPECT_TRUE(bannerOf("notification"));
  // About 4.5 s after the tap the four seconds are over; settling gives the banner a further
  // second to leave.
  tester->pump(Duration::seconds(2));
  settle();
  EXPECT_FALSE(bannerOf("notification"));

  // With a 6 s sound, the banner still seen at 5 s can only be there because of the sound.
  platform::AudioPlayer::setPlaybackLength(Duration::seconds(6));
  tapKey("onboarding-v9-type-partialAthan");
  tapKey("onboarding-v9-preview-partialAthan");
  tester->pump(Duration::seconds(5));
  EXPECT_TRUE(bannerOf("partialAthan"));
  tester->pump(Duration::seconds(2));
  settle();
  EXPECT_FALSE(bannerOf("partialAthan"));
}

TEST_F(NotificationsSetupPageV9, AFullAthanPreviewStopsAtThirtySeconds) {
  // Far longer than the limit, so the stop seen between 29 and 31 s comes from the page and not
  // from the sound ending.
  platform::AudioPlayer::setPlaybackLength(Duration::minutes(3));
  show();
  tapKey("onboarding-v9-type-fullAthan");
  settle();
  // Choosing the full athan opens its sheet, which has to go before the card's preview can be
  // tapped.
  tester->tapAt({20, 20});
  settle();
  tapKey("onboarding-v9-preview-fullAthan");
  tester->pump(Duration::seconds(29));
  EXPECT_TRUE(tester->any(ui::find::text("Playing")));
  tester->pump(Duration::seconds(2));
  settle();
  EXPECT_FALSE(tester->any(ui::find::text("Playing")));
  EXPECT_FALSE(bannerOf("fullAthan"));
}

TEST_F(NotificationsSetupPageV9, TheNotificationPreviewPlaysTheAppsOwnSound) {
  // The asset name must not change when this variable is set. It belongs to the whole process, so
  // it is unset right after; the check between is an EXPECT, which lets the unset run even when it
  // fails.
  setenv("SIMULATOR_ROOT", "/tmp/elsewhere", 1);
  EXPECT_EQ(onboarding_v9::previewAsset(OnboardingReminderTypeV9::notification), "notification_default.wav");
  unsetenv("SIMULATOR_ROOT");
  EXPECT_EQ(onboarding_v9::previewAsset(OnboardingReminderTypeV9::partialAthan), "Athan.aiff");
  EXPECT_EQ(onboarding_v9::previewAsset(OnboardingReminderTypeV9::fullAthan), "athan_long.mp3");
}

}  // namespace
}  // namespace tessarin
