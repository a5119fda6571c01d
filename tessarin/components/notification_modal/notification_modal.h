#pragma once
// The notification settings of one prayer, opened from the prayers screen: how the prayer is
// announced (silently, by a notification, with the call to prayer, or by a system alarm), the
// warnings when the system or the app has notifications off, and the cards that belong to some
// prayers (the Fajr smart alarm, the Dhuhr, Asr and Maghrib reminders, the Isha reminder).
// Every choice is stored at once through the notification manager and followed by a full
// scheduling run; the plain and call-to-prayer choices send an example notification.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;
class NotificationManager;

// What the modal reaches outside itself; every member has a plain default.
struct NotificationModalHooks {
  using Sheet = std::function<runtime::Future<void>(ui::BuildContext&)>;
  // The notification settings sheet, over the root navigator (default: a plain sheet with the
  // in-app notice).
  Sheet openNotificationSettingsSheet;
  // The Fajr smart alarm's settings body, placed inline with a source (default: none).
  std::function<ui::WidgetPtr(ui::BuildContext&, const std::string& source)> fajrSmartAlarmBody;
  // The main tab scaffold opened on a page (the app wiring gives MainScaffold at that index;
  // without it the redirect does nothing).
  std::function<ui::WidgetPtr(int page)> mainScaffold;
  // A uniform integer in [0, n) (default: the process's engine).
  std::function<int(int n)> random;
  static std::shared_ptr<NotificationModalHooks>& shared();
};

enum class NotificationOption { silent, notification, athan };

// A card's option by its label: one containing the catalogue's "silent" text, else one
// containing its "notification" text, else the call to prayer.
NotificationOption optionOfLabel(const std::string& label, const AppLocalizations& l10n);

// The body of the example notifications for the manager's message preset: "Randomise" picks one
// of the four presets; empty or "It's time to pray!" is "It's time to pray".
std::string exampleNotificationMessage(const std::string& preset, const AppLocalizations& l10n,
                                       const std::function<int(int)>& random);

// The look and reach of one option card.
struct OptionCardState {
  bool selected = false;
  bool enabled = false;  // the system permission is granted
  bool dimmed = false;   // drawn at half opacity
  enum class Tap { none, action, settingsRedirect } tap = Tap::none;
  bool operator==(const OptionCardState&) const = default;
};
OptionCardState optionCardState(NotificationOption option, PrayerTime prayer, bool systemOn, bool inAppOn,
                                const NotificationManager& manager);

// The prayer's call-to-prayer flag (sunrise: none).
bool isAdhanEnabled(const NotificationManager& manager, PrayerTime prayer);
// Fajr, Dhuhr, Asr, Maghrib and Isha.
bool supportsPrayerAlarm(PrayerTime prayer);
// Dhuhr 1, Asr 2, Maghrib 3.
std::optional<int> prayerReminderOption(PrayerTime prayer);
// The alarm row: the facility answered yes, the prayer supports alarms, the remote flag is on.
struct PrayerAlarmAccessPolicy {
  static bool canShow(bool alarmAvailable, bool prayerSupportsAlarm);
};

class NotificationModal : public ui::StatefulWidget {
 public:
  struct Args {
    std::string title;
    PrayerTime prayer = PrayerTime::fajr;
    std::string timeLabel;
    bool inAppAllowed = false;
    bool systemGranted = false;  // only the first value: the modal reads the manager at every build
    std::shared_ptr<NotificationModalHooks> hooks{};
    ui::Key key{};
  };
  explicit NotificationModal(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
  // 0.9 with a reminder card or the smart alarm section, else 0.83.
  static double heightFraction(PrayerTime prayer, bool smartAlarmShown);
};

// The modal of prayer index 0 (Fajr) … 5 (Isha); core::ArgumentError for any other.
NotificationModal getNotificationModal(int index, ui::BuildContext& context, bool systemGranted,
                                       std::optional<bool> inAppAllowed);

// Opens the modal as a sheet that rebuilds on every change of the manager.
runtime::Future<void> showNotificationModal(ui::BuildContext& context, int index,
                                            std::shared_ptr<NotificationModalHooks> hooks = nullptr);

// The header: the prayer's title above the notifications heading.
class NotificationModalHeader : public ui::StatelessWidget {
 public:
  explicit NotificationModalHeader(std::string title, ui::Key key = {}) : StatelessWidget(std::move(key)), title(std::move(title)) {}
  std::string title;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// One option card of the modal.
class NotificationsIcon : public ui::StatefulWidget {
 public:
  struct Args {
    PrayerTime prayer = PrayerTime::fajr;
    std::string timeLabel;
    std::string message;
    std::string iconAsset;
    std::string label;
    std::string description;
    bool systemNotificationsOn = false;
    bool inAppOff = false;
    std::function<void()> settingsRedirect{};
    ui::Key key{};
  };
  explicit NotificationsIcon(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Replaces the navigation with the main tabs on the settings page and, 500 ms later, opens the
// notification settings sheet over the root navigator.
void settingsRedirect(ui::BuildContext& context, const std::shared_ptr<NotificationModalHooks>& hooks);

}  // namespace tessarin
