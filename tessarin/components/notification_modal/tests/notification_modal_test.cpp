// A prayer's notification settings over the headless tester and the host's notification and
// alarm centres: the option cards' states, the choices and what they store, the banners and the
// redirect, the reminder cards, the alarm row and its notice sheet.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/json.h"
#include "platform/alarm_centre.h"
#include "platform/channels.h"
#include "platform/channel_registry.h"
#include "platform/notification_centre.h"
#include "platform/vendors.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "platform/testing/recording_vendors.h"
#include "platform/testing/test_home.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/components/notification_modal/notification_modal.h"
#include "tessarin/components/notification_modal/prayer_alarm_row.h"
#include "tessarin/components/notification_modal/reminder_cards.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/permission_gate.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

// Each test gets a fresh world: in-memory preferences, a fake permission channel, notification and
// alarm centres kept in a temporary directory, and real managers. A test prepares the managers or
// preferences, calls open() with a prayer's index, taps by semantics label, and then checks the
// stored keys, the manager and the centres.
class NotificationModalTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::shared_ptr<PrayerTimeManager> prayers;
  std::shared_ptr<NotificationManager> notifications;
  std::shared_ptr<NotificationModalHooks> hooks = std::make_shared<NotificationModalHooks>();
  std::optional<platform::NotificationCentre> centre;
  std::optional<platform::AlarmCentre> alarms;
  std::optional<platform::testing::FakeHostChannel> permissions;
  std::shared_ptr<AppLocalizations> en = lookupAppLocalizations("en");
  // Set by the home builder in show(); null before that.
  ui::BuildContext* homeContext = nullptr;
  int settingsSheets = 0;

  void SetUp() override {
    // Comes before the managers are built, so that nothing they read or write reaches another
    // test's preferences.
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    FeatureFlagManager::resetForTesting();
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    // A fixed clock keeps the scheduling runs independent of the day and hour at which the tests
    // are run.
    tester->loop().setWallClock(DateTime::local(2026, 3, 10, 9, 0));
    centre.emplace(dataDir.path() / "centre.json");
    centre->install();
    alarms.emplace(dataDir.path() / "alarms.json");
    alarms->install();
    permissions.emplace(platform::Permissions::kChannel);
    // Both the current state and a later request answer "granted"; a test that needs another
    // answer has to replace it.
    permissions->answer("status", "granted");
    permissions->answer("request", "granted");
    PrayerTimeManagerSettings s;
    s.latitude = 21.4225;
    s.longitude = 39.8262;
    s.cityName = "Makkah";
    s.paramInt = 4;
    PrayerTimeManagerDependencies d = tessarin::testing::quietPrayerTimeDependencies();
    prayers = std::make_shared<PrayerTimeManager>(s, d);
    // Every prayer allowed, in-app notifications on and the system permission given: the tests
    // start from plain notifications and switch off just what they examine.
    NotificationManagerSettings n;
    n.fajrAllowed = n.sunriseAllowed = n.dhuhrAllowed = n.asrAllowed = n.maghribAllowed = n.ishaAllowed = true;
    n.notifsAllowed = true;
    notifications = std::make_shared<NotificationManager>(n);
    notifications->setSystemNotificationsEnabled(true);
    // Always the first choice, so nothing in the modal depends on chance.
    hooks->random = [](int) { return 0; };
    // Stands in for the app's main page and shows the page number, which lets a test see where a
    // redirect has led.
    hooks->mainScaffold = [](int page) -> ui::WidgetPtr { return ui::Text("main tabs " + std::to_string(page)); };
    hooks->openNotificationSettingsSheet = [this](ui::BuildContext&) {
      ++settingsSheets;
      return runtime::Future<void>::done();
    };
  }
  void TearDown() override {
    // An empty tree unmounts the modal first, while the managers it uses still exist. The loop is
    // then drained so that unfinished writes and runs end before their objects go.
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    tester.reset();
    // The managers go before the channel and the centres they talk to; the static registries are
    // cleared after them.
    notifications.reset();
    prayers.reset();
    permissions.reset();
    alarms.reset();
    centre.reset();
    platform::LocalNotifications::resetForTesting();
    NotificationService::resetForTesting();
    PermissionGate::resetForTesting();
    platform::ChannelRegistry::instance().reset();
    FeatureFlagManager::resetForTesting();
    env.reset();
    platform::SharedPrefs::reset();
  }

  // Analytics sent to a recording client from here on.
  std::optional<tessarin::testing::TestEnvironment> env;
  // Call this before the first event that a test wants to count.
  void recordAnalytics() {
    env.emplace(tessarin::testing::TestEnvironmentOptions{.prefs = std::nullopt, .freshSingletons = false});
    env->startAnalytics(tester->loop());
  }
  // Needs recordAnalytics() first, since env is empty until then.
  std::vector<core::Json> captured(const std::string& event) const { return env->captured(event); }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

  void show() {
    auto home = ui::Builder([this](ui::BuildContext& c) -> ui::WidgetPtr {
      homeContext = &c;
      return ui::SizedBox::expand();
    });
    // The providers sit above the App, so sheets and pages opened by its navigator find the
    // managers as well as the home does.
    tester->pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        prayers, ui::ChangeNotifierProvider<NotificationManager>::value(
                     notifications, ui::App({.home = home,
                                                .locale = ui::Locale("en"),
                                                .supportedLocales = {ui::Locale("en"), ui::Locale("ar")},
                                                .localizationsDelegates = {appLocalizationsDelegate()},
                                                .debugShowCheckedModeBanner = false}))));
  }
  // Indexes run from 0 for Fajr through Sunrise, Dhuhr, Asr and Maghrib to 5 for Isha. A
  // reminder's option number is one less than its prayer's index: index 3, Asr, uses the keys that
  // end in 2.
  void open(int index) {
    show();
    runtime::unawaited(showNotificationModal(*homeContext, index, hooks));
    settle();
  }
  void settle() { tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(10)); }

  // The semantics node of a label, or none.
  std::optional<ui::SemanticsNode> node(const std::string& label) {
    std::optional<ui::SemanticsNode> found;
    std::function<void(const ui::SemanticsNode&)> walk = [&](const ui::SemanticsNode& n) {
      // Parents are visited before their children and the first match wins. The result is a copy,
      // a snapshot that does not follow later changes, so fetch the node again after a tap.
      if (!found && n.label == label) found = n;
      for (const auto& c : n.children) walk(c);
    };
    walk(tester->semantics());
    return found;
  }
  // False also when there is no such node; a test that expects false should check separately that
  // the card is there.
  bool selected(const std::string& label) {
    auto n = node(label);
    return n && n->flags.isSelected.value_or(false);
  }
  std::string optionLabel(PrayerTime p, const std::string& option) {
    return en->notificationSettingsOptionLabel(NotificationManager::prayerName(p, *en), option);
  }
  // Settles after the tap, so the action it starts has normally run to its end before the next
  // line.
  void tapLabel(const std::string& label) {
    tester->tap(ui::find::bySemanticsLabel(label));
    settle();
  }
};

// The rows run in order on one manager and what a row sets stays in place for those after it: the
// call to prayer from the third and the alarm from the fourth are still set in the last. Inserting
// or moving a row can therefore change the results below it. In the expected values the first is
// the selection and the last is what a tap does.
TEST_F(NotificationModalTest, OptionCardStates) {
  using O = NotificationOption;
  using T = OptionCardState::Tap;
  auto& m = *notifications;
  struct Case {
    const char* what;
    std::function<void()> set;
    bool system, inApp;
    O option;
    OptionCardState expected;
  } cases[] = {
      {"plain notification selected", [&] {}, true, true, O::notification, {true, true, false, T::action}},
      {"silent not selected while allowed", [&] {}, true, true, O::silent, {false, true, false, T::action}},
      {"call to prayer selected", [&] { m.setAsrAdhan(true); }, true, true, O::athan, {true, true, false, T::action}},
      {"the alarm takes the selection", [&] { runtime::unawaited(m.setPrayerAlarmEnabled(PrayerTime::asr, true, "test")); },
       true, true, O::athan, {false, true, false, T::action}},
      {"system off: only silent, nothing reacts", [&] {}, false, true, O::silent, {true, false, true, T::none}},
      {"system off: notification dimmed", [&] {}, false, true, O::notification, {false, false, true, T::none}},
      {"in-app off: silent acts", [&] {}, true, false, O::silent, {true, true, true, T::action}},
      {"in-app off: the others redirect", [&] {}, true, false, O::athan, {false, true, true, T::settingsRedirect}},
  };
  for (const auto& c : cases) {
    c.set();
    EXPECT_EQ(optionCardState(c.option, PrayerTime::asr, c.system, c.inApp, m), c.expected) << c.what;
  }
  EXPECT_EQ(optionOfLabel(en->silent(), *en), O::silent);
  EXPECT_EQ(optionOfLabel(en->notification(), *en), O::notification);
  EXPECT_EQ(optionOfLabel(en->athan(), *en), O::athan);
}

TEST_F(NotificationModalTest, ExampleMessagesAndShapes) {
  // With or without the exclamation mark, and also for an empty setting, the same default text is
  // expected. No random source is needed for these.
  EXPECT_EQ(exampleNotificationMessage("It's time to pray!", *en, nullptr),
            NotificationManager::notificationMessageText("It's time to pray", *en));
  EXPECT_EQ(exampleNotificationMessage("", *en, nullptr), NotificationManager::notificationMessageText("It's time to pray", *en));
  // The picker returns the last index, n - 1, so this expects that message to be the last of the
  // random ones; adding a message after it changes the result.
  EXPECT_EQ(exampleNotificationMessage("Randomise", *en, [](int n) { return n - 1; }),
            NotificationManager::notificationMessageText("\"Come to Prayer, Come to Success!\"", *en));
  // On the 852-point surface 0.83 gives a sheet of about 707 points and 0.9 one of about 767. The
  // second argument makes the sheet the taller one for Fajr.
  EXPECT_EQ(NotificationModal::heightFraction(PrayerTime::sunrise, false), 0.83);
  EXPECT_EQ(NotificationModal::heightFraction(PrayerTime::isha, false), 0.83);
  EXPECT_EQ(NotificationModal::heightFraction(PrayerTime::asr, false), 0.9);
  EXPECT_EQ(NotificationModal::heightFraction(PrayerTime::fajr, true), 0.9);
  show();
  // Index 5 is the last valid one.
  EXPECT_THROW(getNotificationModal(6, *homeContext, true, true), core::ArgumentError);
  EXPECT_EQ(getNotificationModal(1, *homeContext, true, true).args.prayer, PrayerTime::sunrise);
  // An in-app setting that is not known counts as not allowed.
  EXPECT_FALSE(getNotificationModal(3, *homeContext, true, std::nullopt).args.inAppAllowed);
}

TEST_F(NotificationModalTest, SunriseHasTwoCardsAndNothingElse) {
  // With the flag on, the missing alarm row below is due to Sunrise itself and not to a disabled
  // feature.
  FeatureFlagManager::setOverride(FeatureFlag::prayerAlarm, true);
  open(1);
  EXPECT_TRUE(node(optionLabel(PrayerTime::sunrise, en->silent())));
  EXPECT_TRUE(node(optionLabel(PrayerTime::sunrise, en->notification())));
  EXPECT_FALSE(node(optionLabel(PrayerTime::sunrise, en->athan())));
  EXPECT_FALSE(tester->any(ui::find::byKey(ui::Key("prayer_alarm_row"))));
  EXPECT_FALSE(tester->any(ui::find::text(en->notificationSettingsAdhanLimit())));
  EXPECT_FALSE(tester->any(ui::find::byKey(ui::Key("prayer_reminder"))));
  EXPECT_TRUE(tester->any(ui::find::text(en->sUNRISE())));
}

TEST_F(NotificationModalTest, CallToPrayerForAsrTurnsTheAlarmOffAndSchedules) {
  FeatureFlagManager::setOverride(FeatureFlag::prayerAlarm, true);
  // Recording starts before the alarm is set, so the list below holds two events: the first from
  // this preparation, the second from the tap in the modal.
  recordAnalytics();
  runtime::unawaited(notifications->setPrayerAlarmEnabled(PrayerTime::asr, true, "test"));
  open(3);
  ASSERT_TRUE(tester->any(ui::find::byKey(ui::Key("prayer_alarm_row"))));
  EXPECT_TRUE(selected(en->notificationSettingsAlarmLabel(NotificationManager::prayerName(PrayerTime::asr, *en), en->alarm())));
  tapLabel(optionLabel(PrayerTime::asr, en->athan()));
  // Gives the delayed work time to run; settling alone does not have to wait for it.
  tester->pump(Duration::seconds(2));
  settle();
  EXPECT_FALSE(notifications->isPrayerAlarmEnabled(PrayerTime::asr));
  // The alarm's switch-off is tracked as the modal's.
  auto toggles = captured("prayer_alarm_toggled");
  ASSERT_EQ(toggles.size(), 2u);
  EXPECT_EQ(toggles[1]["prayer"], "asr");
  EXPECT_EQ(toggles[1]["enabled"], false);
  EXPECT_EQ(toggles[1]["source"], "notification_modal");
  EXPECT_EQ(prefs().getBool("asrNotifications"), true);
  EXPECT_EQ(prefs().getBool("asrAdhan"), true);
  EXPECT_TRUE(notifications->asrAdhan());
  // The example, with the call to prayer's sound, and the run's requests.
  bool example = false;
  // The example may already have been shown or may still be waiting, so both lists are searched
  // for an id from 1000 to 1199.
  for (const auto& r : centre->delivered()) example |= r.id >= 1000 && r.id < 1200;
  for (const auto& r : centre->pending()) example |= r.id >= 1000 && r.id < 1200;
  EXPECT_TRUE(example);
  EXPECT_FALSE(centre->pending().empty());
  EXPECT_TRUE(tester->any(ui::find::text(en->notificationSettingsAdhanLimit())));
}

// Option 1 is Dhuhr. The switch and minutes are stored before the modal opens, because the
// reminder card reads its switch when it is created.
TEST_F(NotificationModalTest, SilentForDhuhrEndsItsReminder) {
  runtime::unawaited(prefs().setBool("prayerReminderOn1", true));
  runtime::unawaited(prefs().setString("minsOption1", "20 mins"));
  notifications->setDhuhrReminder(true);
  open(2);
  tapLabel(optionLabel(PrayerTime::dhuhr, en->silent()));
  EXPECT_EQ(prefs().getBool("prayerReminderOn1"), false);
  EXPECT_FALSE(prefs().containsKey("minsOption1"));
  EXPECT_FALSE(notifications->dhuhrReminder());
  EXPECT_FALSE(notifications->dhuhrAllowed());
  EXPECT_EQ(prefs().getBool("dhuhrNotifications"), false);
  EXPECT_TRUE(selected(optionLabel(PrayerTime::dhuhr, en->silent())));
}

TEST_F(NotificationModalTest, SystemPermissionOffDimsAndStillsTheCards) {
  // Just the system permission is missing while the in-app setting stays on, which is why the
  // first banner is expected and the second is not.
  notifications->setSystemNotificationsEnabled(false);
  open(3);
  EXPECT_TRUE(tester->any(ui::find::text(en->notifsPermsDisabled())));
  EXPECT_FALSE(tester->any(ui::find::text(en->notifsDisabled())));
  auto silent = node(optionLabel(PrayerTime::asr, en->silent()));
  ASSERT_TRUE(silent);
  // Silent is shown as selected although the manager still allows Asr. The check after the tap
  // proves that the tap did not change that setting.
  EXPECT_TRUE(silent->flags.isSelected.value_or(false));
  EXPECT_FALSE(silent->flags.isEnabled.value_or(true));
  tapLabel(optionLabel(PrayerTime::asr, en->silent()));
  EXPECT_TRUE(notifications->asrAllowed());
  // The link asks for the permission; the manager then reads it as granted.
  tapLabel(en->turnOnAndFixButton());
  EXPECT_TRUE(notifications->systemNotificationsEnabled());
  EXPECT_FALSE(tester->any(ui::find::text(en->notifsPermsDisabled())));
}

TEST_F(NotificationModalTest, InAppOffRedirectsToTheSettings) {
  notifications->setNotifsAllowed(false);
  open(4);
  EXPECT_TRUE(tester->any(ui::find::text(en->notifsDisabled())));
  tapLabel(optionLabel(PrayerTime::maghrib, en->notification()));
  EXPECT_TRUE(tester->any(ui::find::text("main tabs 3")));
  // The page changes first and the settings sheet follows after a delay: none is open yet once the
  // page has settled, and one is open half a second later.
  EXPECT_EQ(settingsSheets, 0);
  tester->pump(Duration::milliseconds(500));
  EXPECT_EQ(settingsSheets, 1);
}

// Silent is the one choice that still acts with in-app notifications off; the test checks that it
// switches the prayer and does not lead away to the settings.
TEST_F(NotificationModalTest, InAppOffSilentStillSwitchesThePrayer) {
  notifications->setNotifsAllowed(false);
  open(4);
  tapLabel(optionLabel(PrayerTime::maghrib, en->silent()));
  EXPECT_FALSE(notifications->maghribAllowed());
  EXPECT_FALSE(tester->any(ui::find::text("main tabs 3")));
}

TEST_F(NotificationModalTest, PrayerReminderCards) {
  open(3);
  tapLabel(en->notificationSettingsPrayerReminderLabel());
  // Asr is option 2, hence the 2 in these keys. The card alone was tapped, so the minutes are
  // those of the first chip.
  EXPECT_EQ(prefs().getString("minsOption2"), "15 mins");
  EXPECT_EQ(prefs().getInt("asrReminderTimeOption"), 15);
  EXPECT_EQ(prefs().getBool("prayerReminderOn2"), true);
  EXPECT_EQ(prefs().getBool("asrReminder"), true);
  EXPECT_EQ(prefs().getBool("asrNotifications"), true);
  EXPECT_TRUE(notifications->asrReminder());
  // The chip is lit because the stored "15 mins" matches its option.
  EXPECT_TRUE(selected(en->notificationReminderMinutes(15)));
  // Moves the clock on so that the example has reached the centre before it is looked up.
  tester->pump(Duration::seconds(3));
  EXPECT_TRUE(centre->find(PrayerReminderWidget::kExampleId));
  // Off again: the minutes go, the time option stays.
  tapLabel(en->notificationSettingsPrayerReminderLabel());
  EXPECT_FALSE(prefs().containsKey("minsOption2"));
  EXPECT_EQ(prefs().getBool("prayerReminderOn2"), false);
  EXPECT_EQ(prefs().getBool("asrReminder"), false);
  EXPECT_EQ(prefs().getInt("asrReminderTimeOption"), 15);
}

TEST_F(NotificationModalTest, AReminderTurnedOnKeepsTheCallToPrayer) {
  // Turning a reminder on also stores the prayer's notification setting, which includes the call
  // to prayer. This value would be lost if the card passed a fixed false there.
  notifications->setMaghribAdhan(true);
  open(4);
  tapLabel(en->notificationSettingsPrayerReminderLabel());
  EXPECT_EQ(prefs().getBool("maghribAdhan"), true);
  EXPECT_TRUE(notifications->maghribAdhan());
  EXPECT_EQ(prefs().getBool("maghribNotifications"), true);
}

TEST_F(NotificationModalTest, MinuteChipTurnsTheReminderOn) {
  open(4);
  // The reminder is off at this point, so the chip has to turn it on as well as choose the
  // minutes.
  tapLabel(en->notificationReminderMinutes(30));
  EXPECT_EQ(prefs().getInt("maghribReminderTimeOption"), 30);
  EXPECT_EQ(prefs().getString("minsOption3"), "30 mins");
  EXPECT_EQ(prefs().getBool("prayerReminderOn3"), true);
  EXPECT_TRUE(selected(en->notificationSettingsPrayerReminderLabel()));
  tester->pump(Duration::seconds(3));
  auto example = centre->find(PrayerReminderWidget::kExampleId);
  ASSERT_TRUE(example);
  // Shows that the example uses the chip just tapped and not the default of 15.
  EXPECT_NE(example->body.find("30"), std::string::npos);
}

TEST_F(NotificationModalTest, ABusyCardIgnoresASecondTap) {
  open(2);
  // Both taps before the first action's writes have run.
  auto tree = tester->semantics();
  const auto* card = tree.findByLabel(en->notificationSettingsPrayerReminderLabel());
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->performAction(ui::SemanticsAction::tap));
  EXPECT_TRUE(card->performAction(ui::SemanticsAction::tap));
  settle();
  // Two taps, one action: the reminder is on, not toggled back off.
  EXPECT_EQ(prefs().getBool("prayerReminderOn1"), true);
}

TEST_F(NotificationModalTest, IshaReminderReadsAnAbsentSwitchAsOff) {
  open(5);
  // Makes sure that the card is there, because selected() would also be false without it.
  EXPECT_TRUE(tester->any(ui::find::byKey(ui::Key("isha_reminder"))));
  EXPECT_FALSE(selected(en->notificationSettingsIshaReminderLabel()));
  tapLabel(en->notificationSettingsIshaReminderLabel());
  EXPECT_EQ(prefs().getBool("ishaReminderOn"), true);
  EXPECT_TRUE(notifications->ishaReminder());
  tester->pump(Duration::seconds(3));
  EXPECT_TRUE(centre->find(IshaReminderWidget::kExampleId));
  // The Isha chip toggles like its card, so a tap while the reminder is on turns it off. The
  // minute chips of the other prayers never do that.
  tapLabel(en->notificationReminderMinutes(30));
  EXPECT_EQ(prefs().getBool("ishaReminderOn"), false);
}

// The same world with the alarm feature switched on, for Fajr.
class PrayerAlarmRowTest : public NotificationModalTest {
 protected:
  std::string rowLabel() {
    return en->notificationSettingsAlarmLabel(NotificationManager::prayerName(PrayerTime::fajr, *en), en->alarm());
  }
  void SetUp() override {
    NotificationModalTest::SetUp();
    // Has to follow the base SetUp(), which resets all feature flags and would undo the override.
    FeatureFlagManager::setOverride(FeatureFlag::prayerAlarm, true);
  }
};

TEST_F(PrayerAlarmRowTest, NoticeThenAuthorizationTurnsTheAlarmOn) {
  open(0);
  // Set so that the end of the test can show the alarm replacing the call to prayer while the
  // prayer itself stays allowed.
  notifications->setFajrAdhan(true);
  tapLabel(rowLabel());
  ASSERT_TRUE(tester->any(ui::find::text(en->notificationSettingsAlarmNotice())));
  tapLabel(en->notificationSettingsUndo());
  EXPECT_FALSE(notifications->isPrayerAlarmEnabled(PrayerTime::fajr));
  // Declining the notice must not use up the system's request, so the authorization is still
  // undecided here.
  EXPECT_EQ(alarms->authorization(), "notDetermined");
  // Declined: the row can be tapped again.
  tapLabel(rowLabel());
  tapLabel(en->notificationSettingsUnderstand());
  EXPECT_EQ(alarms->authorization(), "authorized");
  EXPECT_TRUE(notifications->isPrayerAlarmEnabled(PrayerTime::fajr));
  EXPECT_FALSE(notifications->fajrAdhan());
  EXPECT_TRUE(notifications->fajrAllowed());
  auto row = node(rowLabel());
  EXPECT_TRUE(row->flags.isSelected.value_or(false));
  EXPECT_EQ(row->value, en->notificationAlarmEnabled());
  // On: a tap does nothing (no notice).
  tapLabel(rowLabel());
  EXPECT_FALSE(tester->any(ui::find::text(en->notificationSettingsAlarmNotice())));
}

TEST_F(PrayerAlarmRowTest, RefusedAuthorizationSendsToTheSettings) {
  // Refused before the modal opens, so the row shows it from the start. The handler below counts
  // how often the system settings are opened.
  alarms->setAuthorization("denied");
  int settingsOpened = 0;
  permissions->handle("openAppSettings", platform::syncHandler([&](const platform::MethodCall&) {
                        ++settingsOpened;
                        return core::Json(true);
                      }));
  open(0);
  auto row = node(rowLabel());
  ASSERT_TRUE(row);
  EXPECT_EQ(row->value, en->notificationAlarmPermissionRequired());
  EXPECT_EQ(row->hint, en->notificationSettingsAlarmPermissionHint());
  tapLabel(rowLabel());
  EXPECT_EQ(settingsOpened, 1);
  EXPECT_FALSE(tester->any(ui::find::text(en->notificationSettingsAlarmNotice())));
  // Allowed in the settings meanwhile: back in the app the row offers the notice again.
  alarms->setAuthorization("authorized");
  // The row learns of the new authorization when the app comes back, hence the step through paused
  // to resumed.
  tester->setAppLifecycleState(ui::AppLifecycleState::paused);
  tester->setAppLifecycleState(ui::AppLifecycleState::resumed);
  settle();
  // The authorization alone does not turn the alarm on; the row just reads as off and no longer as
  // lacking permission.
  EXPECT_EQ(node(rowLabel())->value, en->notificationSettingsDisabled());
}

TEST_F(PrayerAlarmRowTest, WithoutSystemPermissionTheRowIsStill) {
  // The alarm is on in the manager, yet without the system permission the row must show neither a
  // selection nor react to a tap.
  runtime::unawaited(notifications->setPrayerAlarmEnabled(PrayerTime::fajr, true, "test"));
  notifications->setSystemNotificationsEnabled(false);
  open(0);
  auto row = node(rowLabel());
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->flags.isSelected.value_or(false));
  EXPECT_FALSE(row->flags.isEnabled.value_or(true));
  tapLabel(rowLabel());
  EXPECT_FALSE(tester->any(ui::find::text(en->notificationSettingsAlarmNotice())));
}

TEST_F(PrayerAlarmRowTest, FajrHoldsTheSmartAlarmSectionInATallerSheet) {
  FeatureFlagManager::setOverride(FeatureFlag::fajrSmartAlarm, true);
  std::string source;
  hooks->fajrSmartAlarmBody = [&](ui::BuildContext&, const std::string& s) -> ui::WidgetPtr {
    source = s;
    return ui::SizedBox({.height = 40, .key = ui::Key("smart_alarm_body")});
  };
  open(0);
  EXPECT_TRUE(tester->any(ui::find::byKey(ui::Key("prayer_alarm_row"))));
  EXPECT_TRUE(tester->any(ui::find::text(en->notificationSettingsSmartAlarm())));
  EXPECT_TRUE(tester->any(ui::find::byKey(ui::Key("smart_alarm_body"))));
  EXPECT_EQ(source, "fajr_notification");
  // 0.9 of the 852-point surface is 766.8; the small tolerance allows for floating-point rounding.
  EXPECT_NEAR(tester->getSize(ui::find::byType<ScreenshotScope>()).height, 0.9 * 852, 1e-6);
}

TEST_F(PrayerAlarmRowTest, HiddenWithoutTheFacilityOrTheFlag) {
  // The flag stays on from SetUp(), so the row is missing here because the alarm facility is
  // unavailable.
  alarms->setAvailable(false);
  open(0);
  EXPECT_FALSE(tester->any(ui::find::byKey(ui::Key("prayer_alarm_row"))));
}

}  // namespace
}  // namespace tessarin
