#pragma once
// The app's home after onboarding: a pager of the main tabs that only the tab bar moves, the
// bar at the bottom or as a side rail (NavigationLayoutScope), and the start-up and resume work
// (notifications, location, widgets, the compass check, the start-up sheets, the campaign
// modals, the watch set-up channel).
//
// What the app's other rooms own reaches the scaffold through MainScaffoldHooks (the app fills
// them, app/app_wiring): a hook left empty does nothing or answers "not due", and a tab without a
// page (the scaffold alone, in tests and previews) shows its name.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/stream.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/navigation_state.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/media_query.h"

namespace ui {
class PageController;
}

namespace tessarin {

class PrayerTimeManager;
class ThemeManager;

// The scaffold writes the tab on screen, its pager and the compass calibration answer into the
// navigation state handed down to it (tessarin/widgets/navigation_state.h).

struct SizeConfig {
  static ui::MediaQueryData mediaQuery;
  static double screenWidth, screenHeight, horizontalPadding, verticalPadding, safeWidth, safeHeight;
  static void init(ui::BuildContext& context);
  static void resetForTesting();
};

struct MainScaffoldHooks {
  using Step = std::function<runtime::Future<void>(ui::BuildContext&)>;
  using Check = std::function<runtime::Future<bool>(ui::BuildContext&)>;

  // The tab's screen; empty or none: a page with the tab's name.
  std::function<ui::WidgetPtr(ZandrelTab, ui::BuildContext&)> tabPage;

  // Compass check.
  std::function<runtime::Future<bool>()> allowManualCalibration, deviceHasCompass;
  // Notifications: the "allNotifications" setting, the pending list, the reschedule, the
  // onboarding reminder, the alarm fires and the system permission.
  std::function<bool()> notificationsEnabled;
  Step getPendingNotifications, resetAndScheduleNotifications, cancelOnboardingReminder;
  std::function<runtime::Future<void>()> drainAndReportAlarmFires, checkSystemNotificationPermission;
  // What follows a source-flag change once the widget data is written (app blocking windows).
  std::function<void(runtime::Future<void> widgetWrite)> scheduleAfterWidgetWrite;
  // Location. The steps wait; afterwards they reach the scaffold only through `still`.
  struct Still {
    std::function<bool()> mounted;   // the scaffold is still there
    std::function<void()> rebuild;   // nothing once it is gone
  };
  using LocationStep = std::function<runtime::Future<void>(ui::BuildContext&, Still still)>;
  LocationStep updateAutomaticLocation, initLocationPermissions, handleLocationPermissions;
  std::function<bool()> shouldRefreshAutomaticLocation;
  std::function<runtime::Future<bool>()> locationPermanentlyDenied;
  // Widgets.
  Step saveWidgets;
  // Sheets of later parts, each "not due" until plugged in.
  Step waitForReveal;
  // The feature tour's automatic presentation, first after the reveal: true when it opened (no
  // other start-up sheet follows); `stillWanted` is asked before each of its steps, `onClosed`
  // runs when the tour closes.
  std::function<runtime::Future<bool>(ui::BuildContext&, std::function<bool()> stillWanted, std::function<void()> onClosed)>
      presentFeatureTourIfDue;
  Check showMalaysiaZoneSuccessorIfDue;
  std::function<runtime::Future<bool>()> shouldPromptLiveActivitiesOff;
  std::function<void()> markLiveActivitiesOffPromptShown;
  Step openLiveActivitiesOffSheet, openRamadanLiveActivitySheet;
  std::function<bool()> hijriExplainerShown;
  std::function<runtime::Future<bool>(int currentPrayer, bool hijriDayAhead)> hijriExplainerDue;
  Step openHijriExplainer;
  std::function<runtime::Future<void>()> markHijriExplainerShown;
  std::function<runtime::Future<bool>(int hijriOffset, bool maghribOrIsha)> moonSightingDue;
  Step openMoonSighting;
  std::function<runtime::Future<void>(int hijriOffset, bool maghribOrIsha)> markMoonSightingDismissed;
  std::function<int()> hijriOffset;
  // Campaign modals: due, the name of the next one, its sheet, shown.
  std::function<runtime::Future<bool>(const std::string& key)> campaignDue;
  std::function<std::string(const std::string& key)> nextCampaignModal;
  std::function<runtime::Future<void>(ui::BuildContext&, const std::string& name)> openCampaignModal;
  std::function<void(const std::string& key)> campaignShown;
  // The share prompt, the new-country welcome, the watch sheets and the set-up state.
  std::function<bool(ui::BuildContext&)> shareModalDue;
  std::function<void(ui::BuildContext&)> clearShareModalDue;
  std::function<runtime::Future<void>(ui::BuildContext&, const std::string& entryPoint)> openShareModal;
  std::function<runtime::Future<void>(ui::BuildContext&, const std::string& code, const std::string& name)>
      openNewCountryModal;
  Step openWatchSetupSheet, openWatchSettingsSheet;
  std::function<void(const std::string& key, bool complete)> setSetupComplete;
  // Resume: the prayer alarm's return to the prayers tab.
  std::function<runtime::Future<bool>()> checkNavigateToHome;
  // The Qibla tab's view model.
  std::function<void()> qiblaDisposeResources, qiblaBecameVisible;

  // The process-wide hooks the app fills at start-up.
  static std::shared_ptr<MainScaffoldHooks>& shared();
};

class MainScaffold : public ui::StatefulWidget {
 public:
  static constexpr const char* kWatchChannel = "com.tessarin.tessarin/watchsetupsheet";
  static constexpr ui::Color kBackground = ZandrelColor::deepNavy;

  struct Args {
    int initialIndex = 0;
    // Run once after the first frame (deep links open their sheets through it).
    std::function<void(ui::BuildContext&)> onStart{};
    std::shared_ptr<MainScaffoldHooks> hooks{};  // default: MainScaffoldHooks::shared()
    ui::Key key{};
  };
  explicit MainScaffold(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The settings tab's watch row: the scaffold around `context` tells the host over the watch
// set-up channel, without waiting for its answer (nothing happens outside a scaffold or
// without the host's channel).
void didTapWatchSettingsRow(ui::BuildContext& context);

// Resets notifications and the app-blocking windows after every change of the prayer-time
// source flags, while the context is mounted. The caller owns the subscription.
runtime::StreamSubscription<runtime::Future<void>> rescheduleOnPrayerTimeSourceFlagChange(
    ui::BuildContext& context, PrayerTimeManager& manager, std::shared_ptr<MainScaffoldHooks> hooks);


// What the host and the onboarding walks read of the scaffold on screen: the tab shown and whether
// the start's reveal (the post-onboarding splash) is over; none while no scaffold is shown.
struct MainScaffoldReport {
  std::string tab;
  bool revealed = false;
};
std::optional<MainScaffoldReport> currentMainScaffold();

// The campaign keys tried at start and on resume ("nzfPopup2026" too for a stored "gb").
std::vector<std::string> campaignModalKeys();

}  // namespace tessarin
