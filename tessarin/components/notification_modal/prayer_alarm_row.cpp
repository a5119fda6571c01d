/*
 * Draws the system alarm option of a prayer's notification settings and turns a tap into a stored,
 * scheduled alarm. A tap passes through the busy guard, then either opens the app settings, when
 * authorization is denied, or shows a notice sheet and asks the system for authorization. Only the
 * answer "authorized" changes the notification manager, whose state in turn decides whether the
 * card is drawn as selected. The denied state is kept in the row itself and read again each time
 * the app resumes.
 */
#include "tessarin/components/notification_modal/prayer_alarm_row.h"

#include <any>

#include "platform/permissions.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/widgets/calculation_method_option.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Holds what the manager doesn't know: the denied authorization and whether a tap is still being
// handled. Its coroutines can outlast the row, so they take a lifetime token before suspending and
// test it before touching members again.
class PrayerAlarmRowState final : public ui::State<PrayerAlarmRow>, public ui::WidgetsBindingObserver {
  PrayerAlarmService alarms_;
  // Changed without setState because build() doesn't read it.
  bool busy_ = false;
  // False until a status query or a request answers "denied", so the row first appears as if
  // authorization were not refused.
  bool denied_ = false;

  runtime::Future<void> refreshAuthorization() {
    auto alive = lifetime();
    std::string status;
    try {
      status = co_await alarms_.currentAuthorizationStatus();
    } catch (const std::exception& e) {
      // A channel failure leaves the last answer standing.
      ZandrelLogger::debug(std::string("[PrayerAlarmRow] authorization status failed: ") + e.what());
      co_return;
    }
    // The token is tested first because mounted() reads this object, which may be gone after the
    // wait.
    if (alive.expired() || !mounted()) co_return;
    // Any status other than "denied" clears the flag, so a permission granted in the settings
    // removes the warning on the next resume.
    bool denied = status == "denied";
    // Rebuilds only on a change; most resumes bring the same answer.
    if (denied != denied_) setState([&] { denied_ = denied; });
  }

  runtime::Future<void> flow() {
    auto alive = lifetime();
    PrayerTime p = widget().prayer;
    // Both managers are looked up before the first suspension, while the context is sure to be
    // valid, and by read rather than watch because this runs from a tap and not from build().
    auto& manager = ui::read<NotificationManager>(context());
    auto& prayers = ui::read<PrayerTimeManager>(context());
    // Once denied, the way forward is the system settings. Nothing is stored here; the new status
    // arrives through the resume callback.
    if (denied_) {
      co_await platform::Permissions::openAppSettings();
      co_return;
    }
    // The notice comes before the system request, so choosing undo leaves both the authorization
    // and the stored settings untouched.
    bool confirmed = co_await AlarmNoticeSheet::show(context());
    if (!confirmed || alive.expired() || !mounted()) co_return;
    std::string answer = co_await alarms_.requestAuthorization();
    if (alive.expired() || !mounted()) co_return;
    if (answer == "authorized") {
      setState([&] { denied_ = false; });
      // The order matters: the prayer's notification and its alarm flag are set first, so that the
      // scheduling run at the end works from the new choice. No member of this row is used after
      // these waits, hence no further lifetime test.
      manager.enablePrayerNotificationForAlarm(p);
      co_await manager.setPrayerAlarmEnabled(p, true, "notification_modal");
      co_await manager.resetAndScheduleNotifications(prayers);
      co_return;
    }
    // Any answer but "authorized" stores nothing, and only "denied" switches the row to its
    // warning.
    bool denied = answer == "denied";
    if (denied != denied_) setState([&] { denied_ = denied; });
  }

  // Lets one flow run at a time: a second tap while the notice or the system request is open
  // returns at once.
  runtime::Future<void> onTap() {
    if (busy_) co_return;
    auto& manager = ui::read<NotificationManager>(context());
    // An alarm that is on is switched off by choosing another option.
    if (manager.isPrayerAlarmEnabled(widget().prayer) && !denied_) co_return;
    auto alive = lifetime();
    busy_ = true;
    try {
      co_await flow();
    } catch (...) {
      // Without this reset a failed flow would leave the row ignoring every later tap. The
      // exception still travels on to the caller.
      if (!alive.expired()) busy_ = false;
      throw;
    }
    if (!alive.expired()) busy_ = false;
  }

 public:
  bool busy() const { return busy_; }
  bool denied() const { return denied_; }

  void initState() override {
    // Paired with the removal in dispose(); the binding is given a plain pointer to this state.
    ui::Binding::instance().addObserver(this);
    runtime::unawaited(refreshAuthorization(), "alarm authorization");
  }
  void dispose() override { ui::Binding::instance().removeObserver(this); }
  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    // The user may have changed the authorization in the system settings.
    if (state == ui::AppLifecycleState::resumed && mounted()) runtime::unawaited(refreshAuthorization(), "alarm authorization");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* l10n = AppLocalizations::of(context);
    const auto& manager = ui::watch<NotificationManager>(context);
    bool enabled = widget().enabled;
    // Denial outranks the stored choice: with the alarm stored as on but authorization denied, the
    // card is unselected and its spoken value is the permission text.
    bool selected = enabled && !denied_ && manager.isPrayerAlarmEnabled(widget().prayer);
    std::function<void()> tap;
    // Stays empty for a disabled row, so neither the gesture nor the semantics action does
    // anything.
    if (enabled) tap = [this] { runtime::unawaited(onTap(), "prayer alarm"); };
    ui::WidgetPtr card = notification_settings::CalculationMethodOption(
        {.isSelected = selected, .title = l10n->alarm(), .subtitle = l10n->alarmDescription(), .iconAsset = "smart_alarm_icon.png"});
    if (!enabled) card = ui::Opacity({.opacity = 0.5, .child = card});
    std::string value = denied_ ? l10n->notificationAlarmPermissionRequired()
                        : selected ? l10n->notificationAlarmEnabled()
                                   : l10n->notificationSettingsDisabled();
    std::optional<std::string> hint;
    if (denied_) hint = l10n->notificationSettingsAlarmPermissionHint();
    // The card's own semantics are excluded, so the label, value and tap have to be supplied here
    // as well as on the gesture detector.
    return ui::Semantics(
        {.label = l10n->notificationSettingsAlarmLabel(NotificationManager::prayerName(widget().prayer, *l10n), l10n->alarm()),
         .value = value, .hint = hint, .button = true, .selected = selected, .enabled = enabled, .onTap = tap,
         .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = card})});
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> PrayerAlarmRow::createState() const { return std::make_unique<PrayerAlarmRowState>(); }

ui::WidgetPtr AlarmNoticeSheet::panel(ui::BuildContext& context) {
  auto* l10n = AppLocalizations::of(context);
  const auto& media = ui::MediaQuery::of(context);
  // Makes a button handler that closes the sheet with a bool, the exact type show() looks for. The
  // context is held by reference and must outlive the panel's buttons.
  auto close = [&context](bool answer) {
    return [&context, answer] { ui::Navigator::of(context).pop(std::any(answer)); };
  };
  ui::WidgetPtr understand = ui::Semantics(
      {.label = l10n->notificationSettingsUnderstand(), .button = true, .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = close(true), .behavior = ui::HitTestBehavior::opaque,
            .child = ui::Container({.alignment = ui::Alignment::center(),
                                    .padding = ui::EdgeInsets::symmetric(0, 14),
                                    .decoration = ui::BoxDecoration{.color = ZandrelColor::peach,
                                                                    .borderRadius = ui::BorderRadius::circular(12)},
                                    .width = ui::kInfinity,
                                    .child = ui::Text(l10n->notificationSettingsUnderstand(),
                                                      {.style = ui::TextStyle{.color = ZandrelColor::navy,
                                                                              .fontSize = Dimensions::fontSize15(),
                                                                              .fontWeight = ui::FontWeight::w600}})})})});
  ui::WidgetPtr undo = ui::Semantics(
      {.label = l10n->notificationSettingsUndo(), .button = true, .excludeSemantics = true,
       .child = ui::GestureDetector({.onTap = close(false), .behavior = ui::HitTestBehavior::opaque,
                                     .child = ui::Padding({.padding = ui::EdgeInsets::all(12),
                                                           .child = ui::Text(l10n->notificationSettingsUndo(),
                                                                             {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF).withOpacity(0.7),
                                                                                                     .fontSize = Dimensions::fontSize14()}})})})});
  // The system's bottom inset is added to the base of 12, so an inset of 34 gives 46 and keeps the
  // undo button above it.
  return ui::Container(
      {.padding = ui::EdgeInsets::only(24, 28, 24, 12 + media.padding.bottom),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                       .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(15), {})},
       .width = ui::kInfinity,
       .child = ui::Column(
           {.children = {ui::Text(l10n->notificationSettingsImportantNotice(),
                                  {.style = ui::TextStyle{.color = ZandrelColor::peach, .fontSize = Dimensions::fontSize12(),
                                                          .fontWeight = ui::FontWeight::w700},
                                   .textAlign = ui::TextAlign::center}),
                         ui::SizedBox({.height = 10}),
                         ui::Text(l10n->notificationSettingsAlarmNotice(),
                                  {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF), .fontSize = Dimensions::fontSize18()},
                                   .textAlign = ui::TextAlign::center}),
                         ui::SizedBox({.height = 16}),
                         ui::Image::asset("assets/alarm_clock_notice.webp",
                                          {.height = Dimensions::dynamicSizeOf(180), .fit = ui::BoxFit::contain,
                                           .excludeFromSemantics = true}),
                         ui::SizedBox({.height = 20}), understand, ui::SizedBox({.height = 4}), undo},
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::center})});
}

// Completes with true only when the understand button closed the sheet.
runtime::Future<bool> AlarmNoticeSheet::show(ui::BuildContext& context) {
  ui::ModalBottomSheetArgs a;
  // Transparent, so that the panel's own rounded top corners show.
  a.backgroundColor = ui::Color(0x00000000);
  a.isScrollControlled = true;
  a.builder = [](ui::BuildContext& c) -> ui::WidgetPtr { return AlarmNoticeSheet::panel(c); };
  std::any answer = co_await ui::showModalBottomSheet(context, std::move(a));
  // The pointer form of any_cast gives null instead of throwing when the answer holds no bool, so
  // an empty result counts as a refusal.
  const bool* confirmed = std::any_cast<bool>(&answer);
  co_return confirmed && *confirmed;
}

}  // namespace tessarin
