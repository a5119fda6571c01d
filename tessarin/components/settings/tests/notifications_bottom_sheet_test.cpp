// The notification settings over the settings fixture, the local-notification channel recorded
// and the permission stand-in answering: the master switch (asking only to turn on), the
// message presets, the samples; the diagnostics list's texts; the Live Activity sheet's
// settings link; the wiring into the screens' hooks.

#include "tessarin/components/settings/notifications_bottom_sheet.h"

#include <gtest/gtest.h>

#include "tessarin/components/prayer_settings/tests/sheet_test_support.h"

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/location_host.h"
#include "platform/permission_host.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/components/notification_modal/notification_modal.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/components/settings/live_activity_sheets.h"
#include "tessarin/app/sheet_wiring.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/permission_gate.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

// Records the traffic on the local-notification channel: calls holds each method name in order,
// shown only the arguments of calls that show or schedule a notification.
class NotificationsSheetTest : public sheet_testing::SheetTest {
 protected:
  std::shared_ptr<AppLocalizations> en = lookupAppLocalizations("en");
  std::vector<std::string> calls;
  std::vector<core::Json> shown;

  // The channel handlers go in before the fixture is shown, because mounting may already call
  // them.
  void mount(platform::PermissionStatus notifications, std::function<ui::WidgetPtr()> sheet) {
    startTester(DateTime::local(2026, 3, 3, 10, 0), notifications);
    platform::ChannelRegistry::instance().setMethodHandler(
        "com.zandrel.zandrel/local_notifications", platform::syncHandler([this](const platform::MethodCall& c) -> core::Json {
          calls.push_back(c.method());
          if (c.method() == "zonedSchedule" || c.method() == "show") shown.push_back(c.arguments());
          // Matches a name containing "ending", such as pendingNotificationRequests, whose caller
          // gets an empty list. The other methods get a default Json.
          if (c.method().find("ending") != std::string::npos) return core::Json::array();
          return core::Json();
        }));
    // No alarm host: the diagnostics read none.
    platform::ChannelRegistry::instance().setMethodHandler(
        "com.zandrel.zandrel/prayerAlarm", platform::syncHandler([](const platform::MethodCall& c) -> core::Json {
          if (c.method() == "isAvailable") return false;
          return core::Json();
        }));
    showFixture(SettingsViewOptions{}, std::move(sheet));
    // Drops the calls made while mounting, so the counts start with the test's own actions. The
    // arguments in shown are kept.
    calls.clear();
  }
  // Empty when the key was never written, which the tests tell apart from a stored false.
  std::optional<bool> stored(const std::string& key) { return platform::SharedPrefs::instance().getBool(key); }
  // Looked up on each call; the reference is good only while the sheet stays mounted.
  NotificationsBottomSheetState& sheet() {
    return tester->state<NotificationsBottomSheetState>(ui::find::byType<NotificationsBottomSheet>());
  }
  int count(const std::string& method) { return int(std::count(calls.begin(), calls.end(), method)); }
};

// The master switch writes these together: the key for all notifications and the six for single
// times.
const char* const kSevenKeys[] = {"allNotifications",  "fajrNotifications",    "sunriseNotifications", "dhuhrNotifications",
                                  "asrNotifications",  "maghribNotifications", "ishaNotifications"};

// Three phases on one mounted sheet, each starting from the state the last one left: refused,
// granted, then off.
TEST_F(NotificationsSheetTest, TheMasterSwitchAsksOnlyToTurnOn) {
  mount(platform::PermissionStatus::denied, [] { return ui::WidgetPtr(NotificationsBottomSheet()); });
  // Refused: nothing changes.
  permissions->setNotificationDialogAnswer(platform::PermissionStatus::denied);
  // Calls the handler directly and leaves its future unawaited; settle() drives the permission
  // answer and the writes that follow.
  runtime::unawaited(sheet().onNotificationToggle(true));
  settle();
  EXPECT_FALSE(sheet().allNotifications);
  // A refusal leaves the key absent instead of storing false.
  EXPECT_FALSE(stored("allNotifications").has_value());
  // Granted: the seven keys and a rescheduling run.
  permissions->setNotificationStatus(platform::PermissionStatus::granted);
  // The dialog's answer is still denied from the first phase; only the status has changed, and
  // that is enough to turn on.
  runtime::unawaited(sheet().onNotificationToggle(true));
  settle();
  EXPECT_TRUE(sheet().allNotifications);
  for (const char* key : kSevenKeys) EXPECT_EQ(stored(key), true) << key;
  // A lower bound, since the test does not fix how many times a rescheduling run clears the old
  // notifications.
  EXPECT_GE(count("cancelAll"), 1);
  EXPECT_TRUE(tester->any(ui::find::text(en->notificationMessageTimeToPray())));
  // Off: no permission request; the surplus goes, then everything.
  size_t requestsBefore = permissions->calls().size();
  calls.clear();
  runtime::unawaited(sheet().onNotificationToggle(false));
  settle();
  // The permission log is not cleared between phases, so only the entries added since
  // requestsBefore are examined.
  for (size_t i = requestsBefore; i < permissions->calls().size(); ++i)
    EXPECT_NE(permissions->calls()[i], "request notification");
  for (const char* key : kSevenKeys) EXPECT_EQ(stored(key), false) << key;
  // std::find returns the first match in the same vector, so comparing the two iterators compares
  // the positions of the first calls.
  auto pendingAt = std::find(calls.begin(), calls.end(), "pendingNotificationRequests");
  auto cancelAllAt = std::find(calls.begin(), calls.end(), "cancelAll");
  // Both must be found before the comparison: a missing cancelAll would give the end iterator, and
  // any pending call would then count as earlier.
  ASSERT_NE(pendingAt, calls.end());
  ASSERT_NE(cancelAllAt, calls.end());
  EXPECT_LT(pendingAt, cancelAllAt);
}

TEST_F(NotificationsSheetTest, MessagesAreStoredInEnglishAndSampledAfterASecond) {
  (void)platform::SharedPrefs::instance().setBool("allNotifications", true);
  (void)platform::SharedPrefs::instance().setString("notif_message", "It's time to pray!");
  // The preferences are written before the mount, so the sheet's state starts from them.
  mount(platform::PermissionStatus::granted, [] { return ui::WidgetPtr(NotificationsBottomSheet()); });
  // The message of earlier versions reads as the first preset.
  EXPECT_EQ(sheet().selectedMessage, "It's time to pray");
  EXPECT_EQ(notificationMessages()[0].label.resolve(*en), en->notificationMessageTimeToPray());
  EXPECT_EQ(notificationMessages()[2].label.resolve(*en), en->notificationMessageMeeting());
  // The key holds the English preset and not the label on screen, so the tap does not depend on
  // the translation.
  tester->tap(ui::find::byKey(ui::Key("message:Meeting with Allah due now!")));
  settle();
  EXPECT_EQ(platform::SharedPrefs::instance().getString("notif_message"), "Meeting with Allah due now!");
  // mount() does not clear shown, so this also proves that mounting sent no notification.
  EXPECT_TRUE(shown.empty()) << "the sample waits a second";
  // Moves virtual time past the sample's wait; no real second goes by.
  tester->pump(Duration::seconds(1));
  settle();
  ASSERT_FALSE(shown.empty());
  // Searches the whole arguments as text, so the check does not depend on which field carries the
  // title.
  std::string payload = shown.back().dump();
  EXPECT_NE(payload.find(en->dhuhrTime() + " [EXAMPLE]"), std::string::npos) << payload;
}

TEST(NotificationDiagnostics, Texts) {
  // The values are total, scheduled and failed: {12, 10, 2} reads 10/12 with 2 failed. With no
  // failures the warning sign and the last part go.
  EXPECT_EQ(alarmBatchSummaryText(PrayerAlarmBatchResult{12, 10, 2}), "⚠️ Alarms: 10/12 scheduled, 2 failed");
  EXPECT_EQ(alarmBatchSummaryText(PrayerAlarmBatchResult{12, 12, 0}), "⏰ Alarms: 12/12 scheduled");
  // A batch with no alarms gives no line, just like a missing result.
  EXPECT_EQ(alarmBatchSummaryText(PrayerAlarmBatchResult{0, 0, 0}), std::nullopt);
  EXPECT_EQ(alarmBatchSummaryText(std::nullopt), std::nullopt);
  EXPECT_EQ(alarmKindLabel("fajr_smart_alarm"), "Fajr Smart Alarm");
  EXPECT_EQ(alarmKindLabel("nonsense"), "Unknown");
  // The suffix goes by calendar date, not by hours elapsed: from 22:00 on 3 March, 23:00 is today,
  // while 05:00 on the 4th, seven hours on, is tomorrow. The 6th is neither, so it gets its month
  // and day.
  DateTime now = DateTime::local(2026, 3, 3, 22, 0);
  EXPECT_EQ(alarmDaySuffix(DateTime::local(2026, 3, 3, 23, 0), now), "today");
  EXPECT_EQ(alarmDaySuffix(DateTime::local(2026, 3, 4, 5, 0), now), "tomorrow");
  EXPECT_EQ(alarmDaySuffix(DateTime::local(2026, 3, 6, 5, 0), now), "Mar 6");
  EXPECT_EQ(formatPayloadForDisplay(std::nullopt), "");
  // Text that cannot be read as a payload comes back unchanged instead of being dropped.
  EXPECT_EQ(formatPayloadForDisplay(std::string("not a payload")), "not a payload");
}

TEST_F(NotificationsSheetTest, TheLiveActivitiesNoticeOpensTheSettings) {
  mount(platform::PermissionStatus::granted, [] { return ui::WidgetPtr(LiveActivitiesOffSheet()); });
  tester->tap(ui::find::text(en->liveActivityOffOpenSettings()));
  settle();
  EXPECT_EQ(permissions->settingsOpened(), 1);
}

TEST(SettingsSheetWiring, FillsTheScreensHooksAndKeepsOthers) {
  // These hooks are shared by the whole process. This one starts null, so the installation has to
  // create it, while the scaffold's and the modal's exist and have to be filled in place.
  PrayerScreenServices::shared() = nullptr;
  auto kept = std::make_shared<MainScaffoldHooks>();
  MainScaffoldHooks::shared() = kept;
  auto modal = std::make_shared<NotificationModalHooks>();
  bool ownSheet = false;
  // Captures ownSheet by reference, so the hook may be called only while this test runs; the
  // modal's shared hooks are put back before the end.
  modal->openNotificationSettingsSheet = [&](ui::BuildContext&) {
    ownSheet = true;
    return runtime::Future<void>::done();
  };
  // Kept so that the value from before the test can be restored near its end.
  auto previousModal = NotificationModalHooks::shared();
  NotificationModalHooks::shared() = modal;
  installSettingsSheets();
  ASSERT_TRUE(PrayerScreenServices::shared());
  EXPECT_TRUE(PrayerScreenServices::shared()->openNoPermissionSheet);
  EXPECT_TRUE(MainScaffoldHooks::shared()->showMalaysiaZoneSuccessorIfDue);
  EXPECT_TRUE(MainScaffoldHooks::shared()->openRamadanLiveActivitySheet);
  // The same object as before: the installation added to the hooks and did not replace them.
  EXPECT_EQ(MainScaffoldHooks::shared(), kept);
  // A prayer's notification settings embed the smart alarm's body; the sheet set before stays.
  ASSERT_EQ(NotificationModalHooks::shared(), modal);
  ASSERT_TRUE(modal->fajrSmartAlarmBody);
  ui::WidgetTester tester;
  // The hooks need a BuildContext, so they are called from inside a build. The body is only
  // inspected; what gets mounted is an empty box.
  tester.pumpWidget(ui::Builder([&](ui::BuildContext& c) -> ui::WidgetPtr {
    auto body = modal->fajrSmartAlarmBody(c, "fajr_notification");
    auto* smart = dynamic_cast<const FajrSmartAlarmBody*>(body.get());
    // The pointer is tested first, so a body of another type fails the expectation without being
    // dereferenced.
    EXPECT_TRUE(smart && smart->args.source == "fajr_notification" && !smart->args.fillsHeight);
    runtime::unawaited(modal->openNotificationSettingsSheet(c));
    return ui::SizedBox({});
  }));
  // Calling the hook is what proves it was kept; a check for non-null would also pass for one the
  // installation had put in its place.
  EXPECT_TRUE(ownSheet);
  // The opposite case: with no modal hooks at all, a second installation creates them and supplies
  // its own settings sheet.
  NotificationModalHooks::shared() = nullptr;
  installSettingsSheets();
  ASSERT_TRUE(NotificationModalHooks::shared());
  EXPECT_TRUE(NotificationModalHooks::shared()->openNotificationSettingsSheet);
  NotificationModalHooks::shared() = previousModal;
  // The Qibla hooks are a plain local object passed in, not a shared one, so nothing has to be
  // restored for them.
  QiblaScreenHooks qibla;
  addSettingsSheets(qibla);
  EXPECT_TRUE(qibla.showNoPermissionSheet && qibla.showAutoPilotSheet && qibla.showAlwaysOnLocationInfo);
  // Clears the other two shared hooks, so that nothing installed here reaches a later test.
  PrayerScreenServices::shared() = nullptr;
  MainScaffoldHooks::shared() = nullptr;
}

}  // namespace
}  // namespace tessarin
