#pragma once
// The notification settings: the master switch for prayer notifications with the message they
// carry, Sa'at al Istijabah and the White Days, the warning when the system has not granted
// notifications, and (in debug mode) what the scheduler handed to the system.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/local_notifications.h"
#include "runtime/future.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/widgets/settings_controls.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class LifecycleEventHandler;
class NotificationService;
class PrayerTimeManager;

class NotificationsBottomSheet : public ui::StatefulWidget {
 public:
  explicit NotificationsBottomSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

struct NotificationMessagePreset {
  std::string id;  // stored under "notif_message" in English
  SettingsSearchText label;
};
const std::vector<NotificationMessagePreset>& notificationMessages();

class NotificationsBottomSheetState : public ui::State<NotificationsBottomSheet> {
 public:
  NotificationsBottomSheetState();
  ~NotificationsBottomSheetState() override;
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  runtime::Future<void> onNotificationToggle(bool value);
  runtime::Future<void> onWhiteDaysToggled();
  runtime::Future<void> onIstijabahToggled();
  void onMessageSelected(const std::string& id);
  runtime::Future<bool> testNotification(std::string title, std::string body);
  runtime::Future<void> requestNotificationPermission();
  runtime::Future<void> loadScheduledNotifications();

  bool allNotifications = false;
  bool whiteDays = false;
  bool istijabah = false;
  bool systemPermission = true;
  std::string selectedMessage = "It's time to pray";
  std::vector<platform::PendingNotificationRequest> pending;
  std::vector<PrayerAlarmInfo> liveAlarms;
  std::optional<PrayerAlarmBatchResult> lastBatch;
  PrayerTimeManager* prayerTimeManager = nullptr;

 private:
  void initializeSettings();
  runtime::Future<void> checkNotificationPermission();
  runtime::Future<void> toggleNotification(bool value, std::function<void()> apply, std::string exampleBody,
                                           std::string exampleTitle, std::string key);
  std::shared_ptr<NotificationService> samples_;
  std::unique_ptr<LifecycleEventHandler> observer_;
};

SettingsControlCollection<NotificationsBottomSheetState> notificationsSettingsControls(bool systemPermission);

runtime::Future<void> showNotificationsBottomSheet(ui::BuildContext& context);

// --- the diagnostics list (debug mode) ---

// "⏰ Alarms: 10/12 scheduled" or "⚠️ Alarms: 10/12 scheduled, 2 failed"; none for no batch or
// none requested.
std::optional<std::string> alarmBatchSummaryText(const std::optional<PrayerAlarmBatchResult>& result);
// "Fajr" … "Isha", "Fajr Smart Alarm", else "Unknown".
std::string alarmKindLabel(const std::string& kind);
// "today", "tomorrow", else "MMM d" of the fire date.
std::string alarmDaySuffix(const core::DateTime& fire, const core::DateTime& now);
// "Fajr - Mar 3, 2026 5:12 AM" for a prayer payload, else the raw payload ("" for none).
std::string formatPayloadForDisplay(const std::optional<std::string>& payload);
// Pending requests by their payload's time; those without one last, in their order.
void sortPendingByPayloadTime(std::vector<platform::PendingNotificationRequest>& pending);
// A live alarm fires in the same local minute.
bool hasAlarmAt(const std::vector<PrayerAlarmInfo>& alarms, const std::optional<core::DateTime>& time);

}  // namespace tessarin
