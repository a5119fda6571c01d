#pragma once
// The app's collaborators put in place by the start: the parts built apart that reach each
// other through hooks (the notification taps and the tracker, push and the notification
// plug-in, the widget record's tracker values, the main scaffold's hooks, the Screen Time
// picker's presentation). Loop-bound; called once by the bootstrap.

#include <memory>
#include <optional>

#include "tessarin/backend/push/firebase_notification_service.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/widgets/analytics_lifecycle_wrapper.h"

namespace ui {
class NavigatorState;
}

namespace tessarin {

struct MainScaffoldHooks;
class TrackerMetricsNotifier;

// Push's local notifications over the app's notification plug-in (shown with alert, sound,
// banner and list; taps reach the push service through the app's routing).
class AppPushLocalNotifications : public PushLocalNotifications {
 public:
  runtime::Future<void> initialize(TapHandler onTap) override;
  runtime::Future<void> show(PushNotificationRequest request) override;
};

// The tracker's two values of the widget record: the 14 days of statuses and the current
// streak, from the process-wide tracker.
WidgetTrackerSource appWidgetTrackerSource();

// The app's navigator, once the root view has one (the Iftar navigation of a tap); none once
// that navigator is unmounted.
ui::NavigatorState* appNavigator();
void setAppNavigator(ui::NavigatorState* navigator);
// The metrics notifier the providers made (the widget record's streak), none before.
std::weak_ptr<TrackerMetricsNotifier>& appTrackerMetrics();

// Installs every collaborator above; a second call does nothing.
void installAppCollaborators();
// The main scaffold's hooks of the app: notifications, location, widgets, app blocking.
std::shared_ptr<MainScaffoldHooks> appMainScaffoldHooks();

// The session replay's facilities on this host: changes seen by the frame count (polled each
// 250 ms), captures that keep the view's size and an id but no pixels, and the meta and full
// snapshots appended to vendor-calls/session-replay.jsonl.
std::shared_ptr<SessionReplayFacilities> localSessionReplayFacilities();

void resetAppCollaboratorsForTesting();

}  // namespace tessarin
