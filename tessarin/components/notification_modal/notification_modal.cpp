/*
 * Shows the notification sheet for one prayer and applies the choice made in it.
 * showNotificationModal opens the sheet, and its builder turns a prayer index and the current
 * NotificationManager state into the modal. The modal lists option cards; optionCardState decides
 * how each looks and what its tap does. A tap writes the prayer's flags to the manager, turns its
 * alarm off and then reschedules. The manager is the shared state: the widgets watch it and redraw
 * when it changes. NotificationModalHooks carries replaceable parts, among them the random source
 * and the main scaffold used when a tap leads to settings.
 */
#include "tessarin/components/notification_modal/notification_modal.h"

#include <random>

#include "core/errors.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/components/notification_modal/prayer_alarm_row.h"
#include "tessarin/components/notification_modal/reminder_cards.h"
#include "tessarin/widgets/calculation_method_option.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/prayer_alarm/pre_fajr_alarm_resolver.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/permission_gate.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double u(double v) { return Dimensions::dynamicSizeOf(v); }

// A null pointer means the shared hooks, looked up at the time of each call, so a replaced shared
// instance is picked up by later calls.
std::shared_ptr<NotificationModalHooks> hooksOr(const std::shared_ptr<NotificationModalHooks>& h) {
  return h ? h : NotificationModalHooks::shared();
}

// Gives 0 to n - 1, so n must be at least 1. The distribution includes both of its ends, hence the
// n - 1: for n = 4 the results are 0, 1, 2 and 3. A hook replaces the engine and has to keep the
// same range, because one caller uses the result as an array index.
int randomBelow(const std::shared_ptr<NotificationModalHooks>& hooks, int n) {
  if (hooks && hooks->random) return hooks->random(n);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

// Supplies the "view" label of the screenshot scope. The default branch covers isha and any other
// value of the enum.
std::string viewName(PrayerTime p) {
  switch (p) {
    case PrayerTime::fajr: return "fajr";
    case PrayerTime::sunrise: return "sunrise";
    case PrayerTime::dhuhr: return "dhuhr";
    case PrayerTime::asr: return "asr";
    case PrayerTime::maghrib: return "maghrib";
    default: return "isha";
  }
}

bool allowedOf(const NotificationManager& m, PrayerTime p) {
  switch (p) {
    case PrayerTime::fajr: return m.fajrAllowed();
    case PrayerTime::sunrise: return m.sunriseAllowed();
    case PrayerTime::dhuhr: return m.dhuhrAllowed();
    case PrayerTime::asr: return m.asrAllowed();
    case PrayerTime::maghrib: return m.maghribAllowed();
    case PrayerTime::isha: return m.ishaAllowed();
    // A value outside the six listed prayers counts as not allowed, so its silent card is the one
    // that shows as selected.
    default: return false;
  }
}

// The prayer's call-to-prayer flag, field and stored key; sunrise has none.
void setAdhan(NotificationManager& m, PrayerTime p, bool v) {
  switch (p) {
    case PrayerTime::fajr: m.setFajrAdhan(v); break;
    case PrayerTime::dhuhr: m.setDhuhrAdhan(v); break;
    case PrayerTime::asr: m.setAsrAdhan(v); break;
    case PrayerTime::maghrib: m.setMaghribAdhan(v); break;
    case PrayerTime::isha: m.setIshaAdhan(v); break;
    default: break;
  }
}

// The silent option ends the prayer's reminder too.
void toggleRemindersOff(NotificationManager& m, PrayerTime p) {
  auto option = prayerReminderOption(p);
  // Only dhuhr, asr and maghrib have a reminder number; for the others there is nothing to switch
  // off.
  if (!option) return;
  if (*option == 1) m.setDhuhrReminder(false);
  if (*option == 2) m.setAsrReminder(false);
  if (*option == 3) m.setMaghribReminder(false);
  auto& prefs = platform::SharedPrefs::instance();
  // The stored keys end in the reminder number: for maghrib, 3, "prayerReminderOn3" becomes false
  // and "minsOption3" is removed. Neither write is awaited, so the caller goes on before they
  // finish.
  runtime::unawaited(prefs.setBool("prayerReminderOn" + std::to_string(*option), false), "reminder off");
  runtime::unawaited(prefs.remove("minsOption" + std::to_string(*option)), "reminder minutes");
}

// The warning above the cards: an image, a line and an underlined link.
ui::WidgetPtr banner(const std::string& text, const std::string& link, std::function<void()> onTap) {
  ui::TextStyle body{.color = ui::Color(0xFFFFFFFF), .fontSize = Dimensions::fontSize13()};
  ui::TextStyle linkStyle = body;
  linkStyle.decoration = ui::TextDecoration::underline;
  linkStyle.fontWeight = ui::FontWeight::w600;
  // The link's Semantics hides what lies beneath it from screen readers, so it needs its own label
  // and onTap. The GestureDetector serves touch, and both must receive the same callback.
  return ui::Container(
      {.padding = ui::EdgeInsets::all(12),
       .decoration = ui::BoxDecoration{.color = ui::Color(0x1FFFFFFF), .borderRadius = ui::BorderRadius::circular(10)},
       .margin = ui::EdgeInsets::only(30, 0, 30, 17),
       .child = ui::Row({.children = {ui::Image::asset("assets/warning_symbol_blue.png",
                                                       {.width = 24.0, .height = 22.0, .excludeFromSemantics = true}),
                                      ui::SizedBox({.width = 10}),
                                      ui::Expanded({.child = ui::Column(
                                                        {.children = {ui::Text(text, {.style = body}), ui::SizedBox({.height = 4}),
                                                                      ui::Semantics({.label = link, .button = true, .onTap = onTap,
                                                                                     .excludeSemantics = true,
                                                                                     .child = ui::GestureDetector(
                                                                                         {.onTap = onTap,
                                                                                          .child = ui::Text(link, {.style = linkStyle})})})},
                                                         .mainAxisSize = ui::MainAxisSize::min,
                                                         .crossAxisAlignment = ui::CrossAxisAlignment::start})})}})});
}

runtime::Future<void> plainSettingsSheet(ui::BuildContext& context) {
  auto* l10n = AppLocalizations::of(context);
  std::string text = l10n ? l10n->notifsDisabled() : "";
  ui::ModalBottomSheetArgs a;
  a.backgroundColor = ui::Color(0x00000000);
  a.useRootNavigator = true;
  a.builder = [text](ui::BuildContext&) -> ui::WidgetPtr {
    return ui::Container({.padding = ui::EdgeInsets::all(24),
                          .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                                          .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(15), {})},
                          .child = ui::SafeArea({.top = false, .child = ui::Text(text, {.style = ZandrelTextStyle::white16()})})});
  };
  co_await ui::showModalBottomSheet(context, std::move(a));
}

// The sheet's state. It observes the app's lifecycle because the notification permission can
// change in the system settings while the sheet stays open.
class NotificationModalState final : public ui::State<NotificationModal>, public ui::WidgetsBindingObserver {
  // Starts false, so the alarm row and the smart alarm section stay hidden until askAvailability
  // gets a positive answer.
  bool alarmAvailable_ = false;
  PrayerAlarmService alarms_;

  std::shared_ptr<NotificationModalHooks> hooks() const { return hooksOr(widget().args.hooks); }

  runtime::Future<void> askAvailability() {
    // Taken before the first suspension. The sheet can be closed during the wait, and after that
    // only this token may be consulted without touching the state object.
    auto alive = lifetime();
    bool available = false;
    try {
      available = co_await alarms_.isAvailable();
    } catch (const std::exception& e) {
      // A failed check leaves the flag as it was, and the sheet goes on without the alarm parts.
      ZandrelLogger::debug(std::string("[NotificationModal] alarm availability failed: ") + e.what());
      co_return;
    }
    // The token is tested first, because mounted() is a call on an object that may be gone. An
    // unchanged answer returns early and saves a rebuild.
    if (alive.expired() || !mounted() || available == alarmAvailable_) co_return;
    setState([&] { alarmAvailable_ = available; });
  }

  // A permanent denial can only be changed in the system settings, so that path opens them and
  // returns at once; the new state is read when the app resumes. Otherwise the permission is
  // requested here and the manager refreshed straight after, provided the sheet is still there.
  runtime::Future<void> requestNotificationPermission() {
    auto alive = lifetime();
    auto status = co_await platform::Permissions::status(platform::Permission::notification);
    if (status == platform::PermissionStatus::permanentlyDenied) {
      co_await platform::Permissions::openAppSettings();
      co_return;
    }
    co_await PermissionGate::request(platform::Permission::notification);
    if (alive.expired() || !mounted()) co_return;
    if (auto* m = ui::maybeRead<NotificationManager>(context())) co_await m->checkAndUpdateSystemNotificationPermission();
  }

  // Besides adding a section, the result makes the sheet taller through heightFraction.
  bool showSmartAlarmSection() const {
    return widget().args.prayer == PrayerTime::fajr && alarmAvailable_ && FajrSmartAlarmAccessPolicy::canShow();
  }

 public:
  bool alarmAvailable() const { return alarmAvailable_; }

  void initState() override {
    ui::Binding::instance().addObserver(this);
    // initState cannot wait, so the first build runs without the answer, and setState adds the
    // alarm parts if it turns out positive.
    runtime::unawaited(askAvailability(), "alarm availability");
  }
  // The binding holds a plain pointer to this state, so leaving it registered would let a
  // lifecycle event reach a destroyed object.
  void dispose() override { ui::Binding::instance().removeObserver(this); }
  // Reads the permission again whenever the app returns to the foreground, including after a visit
  // to the settings page that the banner's link may open. Other lifecycle changes are ignored.
  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    if (state != ui::AppLifecycleState::resumed || !mounted()) return;
    if (auto* m = ui::maybeRead<NotificationManager>(context()))
      runtime::unawaited(m->checkAndUpdateSystemNotificationPermission(), "notification permission");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    auto* l10n = AppLocalizations::of(context);
    // Watching, not just reading, makes each change in the manager rebuild the sheet, so the
    // banner and the cards follow a newly granted permission.
    auto& manager = ui::watch<NotificationManager>(context);
    bool systemOn = manager.systemNotificationsEnabled();
    bool inAppOn = a.inAppAllowed;
    auto h = hooks();
    // Worked out once per build and passed to all the cards, so they share one example text. With
    // a "Randomise" preset, a later build may draw a different one.
    std::string message = exampleNotificationMessage(manager.notifMessage(), *l10n, [h](int n) { return randomBelow(h, n); });
    // Uses the state's own context, not the one passed to build, and checks mounted() at the time
    // of the tap because the cards keep this callback after build returns.
    auto redirect = [this, h] {
      if (mounted()) settingsRedirect(this->context(), h);
    };

    ui::WidgetList column{NotificationModalHeader(a.title)};
    // At most one banner appears. With both permissions off the system one wins, since the in-app
    // setting has no effect until the system allows notifications.
    if (!systemOn)
      column.push_back(banner(l10n->notifsPermsDisabled(), l10n->turnOnAndFixButton(), [this] {
        runtime::unawaited(requestNotificationPermission(), "notification permission");
      }));
    else if (!inAppOn)
      column.push_back(banner(l10n->notifsDisabled(), l10n->turnOnAndFixButton(), redirect));
    struct Card {
      const char* icon;
      std::string label, description;
    };
    // The order here is the order on screen. Each label also serves as the card's identity:
    // optionOfLabel turns it back into an option, so it has to come from the same localized
    // strings used there.
    std::vector<Card> cards{{"notification_bell_off.svg", l10n->silent(), l10n->silentNotificationDescription()},
                            {"notification_bell.svg", l10n->notification(), l10n->notificationOnlyDescription()}};
    // Sunrise has no call to prayer, so it gets two cards where the other prayers get three.
    if (a.prayer != PrayerTime::sunrise) cards.push_back({"notification_megaphone.svg", l10n->athan(), l10n->athanDescription()});
    for (const auto& c : cards)
      column.push_back(NotificationsIcon({.prayer = a.prayer,
                                          .timeLabel = a.timeLabel,
                                          .message = message,
                                          .iconAsset = c.icon,
                                          .label = c.label,
                                          .description = c.description,
                                          .systemNotificationsOn = systemOn,
                                          .inAppOff = !inAppOn,
                                          .settingsRedirect = redirect,
                                          .key = ui::Key("option_" + c.label)}));
    // Without the system permission the row still appears but is passed as not enabled.
    if (PrayerAlarmAccessPolicy::canShow(alarmAvailable_, supportsPrayerAlarm(a.prayer)))
      column.push_back(PrayerAlarmRow({.prayer = a.prayer, .enabled = systemOn, .key = ui::Key("prayer_alarm_row")}));
    if (isAdhanEnabled(manager, a.prayer))
      column.push_back(ui::Padding(
          {.padding = ui::EdgeInsets::symmetric(30, 4),
           .child = ui::Text(l10n->notificationSettingsAdhanLimit(),
                             {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF).withOpacity(0.5),
                                                     .fontSize = Dimensions::fontSize12(),
                                                     .fontWeight = ui::FontWeight::w300}})}));
    // Computed once, so that the section and the sheet's height cannot disagree within one build.
    bool smart = showSmartAlarmSection();
    if (smart) {
      column.push_back(ui::Padding({.padding = ui::EdgeInsets::only(30, 16, 30, 10),
                                    .child = ui::Semantics({.header = true,
                                                            .child = ui::Text(l10n->notificationSettingsSmartAlarm(),
                                                                              {.style = ZandrelTextStyle::white16()})})}));
      if (h->fajrSmartAlarmBody) column.push_back(h->fajrSmartAlarmBody(context, "fajr_notification"));
    }
    // The number chooses which stored reminder the widget works on; prayers without one get no
    // reminder block.
    if (auto option = prayerReminderOption(a.prayer))
      column.push_back(PrayerReminderWidget({.option = *option, .key = ui::Key("prayer_reminder")}));
    if (a.prayer == PrayerTime::isha)
      column.push_back(IshaReminderWidget({.isLargeScreen = Device::get().isLargeScreen, .key = ui::Key("isha_reminder")}));

    const auto& media = ui::MediaQuery::of(context);
    // On a screen 800 high this gives 720 for dhuhr and 664 for sunrise.
    double height = media.size.height * NotificationModal::heightFraction(a.prayer, smart);
    // The bottom padding is the larger of the scaled 24 and the system inset, not their sum: with
    // an inset of 34 and a scaled value of 24 it is 34. The last row can then scroll clear of the
    // home indicator.
    ui::WidgetPtr sheet = ui::Container(
        {.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                         .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(u(15)), {})},
         .width = ui::kInfinity,
         .height = height,
         .child = ui::SingleChildScrollView(
             {.padding = ui::EdgeInsets::only(0, 0, 0, std::max(u(24), media.padding.bottom)),
              .child = ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
    return ScreenshotScope({.labels = {{"sheet", "prayer_notification"}, {"view", viewName(a.prayer)}}, .child = sheet});
  }
};

class NotificationsIconState final : public ui::State<NotificationsIcon> {
  NotificationService service_;

  // Shows the user a sample of the option just chosen. It is started only for the notification and
  // athan options, so the else branch below always means plain notification.
  runtime::Future<void> testNotification(NotificationOption option) {
    const auto& a = widget().args;
    auto* l10n = AppLocalizations::of(context());
    // Copied before the first wait, because `a` refers into a widget that may be replaced or
    // removed while the service starts up.
    std::string body = a.message, title = a.timeLabel;
    auto h = NotificationModalHooks::shared();
    // Ids run from 1000 to 1199: randomBelow gives 0 to 199 and the base is added.
    int64_t id = 1000 + randomBelow(h, 200);
    try {
      // Must finish before either show call, as both go through the notification service it
      // prepares.
      co_await NotificationService::ensureInitializedForShow();
      if (option == NotificationOption::athan)
        co_await service_.showScheduledLocalNotificationWithSound(body, *l10n, id, title);
      else
        co_await service_.showScheduledLocalNotification(body, id, 1, title);
    } catch (const std::exception& e) {
      // An example that fails is not retried; the stored choice stands.
      ZandrelLogger::debug(std::string("[NotificationModal] example notification failed: ") + e.what());
    }
  }

  // Stores the choice in three places, stops the prayer's alarm and rebuilds the schedule.
  // Everything taken from the context is read before the first wait, while the card is certainly
  // mounted.
  runtime::Future<void> onTap() {
    const auto& a = widget().args;
    auto alive = lifetime();
    auto& manager = ui::read<NotificationManager>(context());
    auto& prayers = ui::read<PrayerTimeManager>(context());
    NotificationOption option = optionOfLabel(a.label, *AppLocalizations::of(context()));
    PrayerTime p = a.prayer;
    // The two flags given to setSharedPrefNotification are allowed and call to prayer: silent
    // stores false and false, notification true and false, athan true and true. The setters before
    // it must carry the same pair, or the live state and the stored one would differ. For sunrise
    // setAdhan does nothing.
    switch (option) {
      case NotificationOption::silent:
        setAdhan(manager, p, false);
        manager.togglePrayerAllowed(p, false);
        manager.setSharedPrefNotification(p, false, false);
        toggleRemindersOff(manager, p);
        break;
      case NotificationOption::notification:
        setAdhan(manager, p, false);
        manager.togglePrayerAllowed(p, true);
        manager.setSharedPrefNotification(p, true, false);
        // Not awaited, so a slow or failing example does not hold up the scheduling below.
        runtime::unawaited(testNotification(option), "example notification");
        break;
      case NotificationOption::athan:
        setAdhan(manager, p, true);
        manager.togglePrayerAllowed(p, true);
        manager.setSharedPrefNotification(p, true, true);
        runtime::unawaited(testNotification(option), "example notification");
        break;
    }
    // Any choice ends the prayer's alarm, because the notification and athan cards count as
    // selected only while it is off. It is awaited before the reset so that the new schedule is
    // made with the alarm already disabled.
    co_await manager.setPrayerAlarmEnabled(p, false, "notification_modal");
    if (alive.expired() || !mounted()) co_return;
    co_await manager.resetAndScheduleNotifications(prayers);
  }

 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    auto* l10n = AppLocalizations::of(context);
    // Watched here as well, so a tap on one card also updates the selection shown on the others.
    const auto& manager = ui::watch<NotificationManager>(context);
    NotificationOption option = optionOfLabel(a.label, *l10n);
    OptionCardState s = optionCardState(option, a.prayer, a.systemNotificationsOn, !a.inAppOff, manager);
    // Stays empty for Tap::none, which leaves both the gesture and the screen reader action
    // without a handler.
    std::function<void()> tap;
    if (s.tap == OptionCardState::Tap::action)
      tap = [this] { runtime::unawaited(onTap(), "notification option"); };
    else if (s.tap == OptionCardState::Tap::settingsRedirect)
      tap = a.settingsRedirect;
    ui::WidgetPtr card = notification_settings::CalculationMethodOption(
        {.isSelected = s.selected, .title = a.label, .subtitle = a.description, .iconAsset = a.iconAsset});
    // Dimmed and disabled are separate: with only the in-app setting off, the card is faded but
    // still reacts to a tap.
    if (s.dimmed) card = ui::Opacity({.opacity = 0.5, .child = card});
    // Screen readers meet one button per card, named by prayer and option together, in place of
    // the separate texts inside. Opaque hit testing makes the gaps between those texts respond to
    // a tap too.
    return ui::Semantics(
        {.label = l10n->notificationSettingsOptionLabel(NotificationManager::prayerName(a.prayer, *l10n), a.label),
         .button = true, .selected = s.selected, .enabled = s.enabled, .onTap = tap, .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = card})});
  }
};

}  // namespace

// Returned by reference so that a caller can replace the whole object as well as change its
// fields. It is created on the first call and starts with default fields.
std::shared_ptr<NotificationModalHooks>& NotificationModalHooks::shared() {
  static auto hooks = std::make_shared<NotificationModalHooks>();
  return hooks;
}

// Matches by substring in a fixed order, so a label containing both words counts as silent, and
// one containing neither counts as athan. A new option needs its own test before the last line, or
// it would be taken for athan.
NotificationOption optionOfLabel(const std::string& label, const AppLocalizations& l10n) {
  if (label.find(l10n.silent()) != std::string::npos) return NotificationOption::silent;
  if (label.find(l10n.notification()) != std::string::npos) return NotificationOption::notification;
  return NotificationOption::athan;
}

// Turns the stored preset into the text an example shows. A preset containing "Randomise" becomes
// one of four fixed lines, or the first of them when no random function is given; other presets
// pass through.
std::string exampleNotificationMessage(const std::string& preset, const AppLocalizations& l10n,
                                       const std::function<int(int)>& random) {
  static const std::string presets[] = {"It's time to pray", "1:1 with Allah", "Meeting with Allah due now!",
                                        "\"Come to Prayer, Come to Success!\""};
  std::string text = preset;
  // The 4 is the length of `presets`, and the two must change together: a larger number could
  // index past the end, and a smaller one would leave lines that are never drawn.
  if (text.find("Randomise") != std::string::npos) text = presets[random ? random(4) : 0];
  // An empty preset and the spelling with an exclamation mark both become the plain sentence, so
  // notificationMessageText receives a single form of the default.
  if (text.empty() || text == "It's time to pray!") text = "It's time to pray";
  return NotificationManager::notificationMessageText(text, l10n);
}

// Reads the same five flags that setAdhan writes. Sunrise falls to the default and is false, which
// also keeps the call-to-prayer note off its sheet.
bool isAdhanEnabled(const NotificationManager& m, PrayerTime p) {
  switch (p) {
    case PrayerTime::fajr: return m.fajrAdhan();
    case PrayerTime::dhuhr: return m.dhuhrAdhan();
    case PrayerTime::asr: return m.asrAdhan();
    case PrayerTime::maghrib: return m.maghribAdhan();
    case PrayerTime::isha: return m.ishaAdhan();
    default: return false;
  }
}

bool supportsPrayerAlarm(PrayerTime p) {
  return p == PrayerTime::fajr || p == PrayerTime::dhuhr || p == PrayerTime::asr || p == PrayerTime::maghrib ||
         p == PrayerTime::isha;
}

// These numbers are part of the stored keys, such as "prayerReminderOn1" for dhuhr. Renumbering
// would attach one prayer's saved reminder to another.
std::optional<int> prayerReminderOption(PrayerTime p) {
  if (p == PrayerTime::dhuhr) return 1;
  if (p == PrayerTime::asr) return 2;
  if (p == PrayerTime::maghrib) return 3;
  return std::nullopt;
}

// The feature flag is read last, and only when the device and the prayer both allow an alarm.
bool PrayerAlarmAccessPolicy::canShow(bool alarmAvailable, bool prayerSupportsAlarm) {
  return alarmAvailable && prayerSupportsAlarm && FeatureFlagManager::isEnabled(FeatureFlag::prayerAlarm);
}

// Derives a card's look and tap from its arguments alone and changes nothing. With both
// permissions on, allowed and adhan set and no alarm, only athan is selected; turn the alarm on
// and none of the three is, since the prayer then has an alarm instead.
OptionCardState optionCardState(NotificationOption option, PrayerTime p, bool systemOn, bool inAppOn,
                                const NotificationManager& m) {
  OptionCardState s;
  s.enabled = systemOn;
  s.dimmed = !systemOn || !inAppOn;
  if (!systemOn || !inAppOn) {
    // While notifications are blocked at either level, silent shows as selected whatever is
    // stored, because nothing would be delivered. The stored flags are untouched and show again
    // once both levels are on.
    s.selected = option == NotificationOption::silent;
  } else {
    bool allowed = allowedOf(m, p);
    bool adhan = isAdhanEnabled(m, p);
    bool alarm = m.isPrayerAlarmEnabled(p);
    switch (option) {
      case NotificationOption::silent: s.selected = !allowed; break;
      case NotificationOption::notification: s.selected = allowed && !adhan && !alarm; break;
      case NotificationOption::athan: s.selected = allowed && adhan && !alarm; break;
    }
  }
  // With the system permission off no card reacts, and the banner offers the way forward. With
  // only the in-app setting off, silent can still be stored, while the other two lead to the
  // settings where notifications are turned on.
  if (!systemOn)
    s.tap = OptionCardState::Tap::none;
  else if (!inAppOn)
    s.tap = option == NotificationOption::silent ? OptionCardState::Tap::action : OptionCardState::Tap::settingsRedirect;
  else
    s.tap = OptionCardState::Tap::action;
  return s;
}

// The condition is the whole of `a || b`, evaluated before the choice. Dhuhr, asr and maghrib
// always get 0.9 for their reminder block; fajr gets it only with the smart alarm shown; sunrise
// gets 0.83.
double NotificationModal::heightFraction(PrayerTime p, bool smartAlarmShown) {
  return prayerReminderOption(p) || smartAlarmShown ? 0.9 : 0.83;
}

std::unique_ptr<ui::StateBase> NotificationModal::createState() const { return std::make_unique<NotificationModalState>(); }
std::unique_ptr<ui::StateBase> NotificationsIcon::createState() const { return std::make_unique<NotificationsIconState>(); }

// Maps a row index from 0 to 5, in the order of the day, to its prayer and texts; 3 gives asr. An
// absent inAppAllowed is treated as off, so the sheet shows the settings banner if the system
// permission is on.
NotificationModal getNotificationModal(int index, ui::BuildContext& context, bool systemGranted,
                                       std::optional<bool> inAppAllowed) {
  auto* l10n = AppLocalizations::of(context);
  struct Row {
    PrayerTime prayer;
    std::string title, timeLabel;
  };
  Row row;
  switch (index) {
    case 0: row = {PrayerTime::fajr, l10n->fAJR(), l10n->fajrTime()}; break;
    case 1: row = {PrayerTime::sunrise, l10n->sUNRISE(), l10n->sunrise()}; break;
    case 2: row = {PrayerTime::dhuhr, l10n->dHUHR(), l10n->dhuhrTime()}; break;
    case 3: row = {PrayerTime::asr, l10n->aSR(), l10n->asrTime()}; break;
    case 4: row = {PrayerTime::maghrib, l10n->mAGHRIB(), l10n->maghribTime()}; break;
    case 5: row = {PrayerTime::isha, l10n->iSHA(), l10n->ishaTime()}; break;
    // An index outside 0 to 5 stops here, so the empty Row above is never used to build a modal.
    default: throw core::ArgumentError("Invalid prayer index", "index", std::to_string(index));
  }
  return NotificationModal({.title = row.title,
                            .prayer = row.prayer,
                            .timeLabel = row.timeLabel,
                            .inAppAllowed = inAppAllowed.value_or(false),
                            .systemGranted = systemGranted});
}

runtime::Future<void> showNotificationModal(ui::BuildContext& context, int index, std::shared_ptr<NotificationModalHooks> hooks) {
  ui::ModalBottomSheetArgs a;
  a.backgroundColor = ui::Color(0x00000000);
  a.elevation = 0;
  // Lifts the usual height limit of 9/16 of the screen; the sheet needs 0.83 or 0.9.
  a.isScrollControlled = true;
  a.builder = [index, hooks](ui::BuildContext& c) -> ui::WidgetPtr {
    // Watching inside the builder rebuilds the modal with fresh permission values while the sheet
    // is open. Values read once before opening would go stale after a visit to settings.
    auto& m = ui::watch<NotificationManager>(c);
    NotificationModal modal = getNotificationModal(index, c, m.systemNotificationsEnabled(), m.notifsAllowed());
    // getNotificationModal does not take hooks, so they are added to its result. A null here makes
    // the modal use the shared ones.
    modal.args.hooks = hooks;
    return modal;
  };
  co_await ui::showModalBottomSheet(context, std::move(a));
}

ui::WidgetPtr NotificationModalHeader::build(ui::BuildContext& context) const {
  auto* l10n = AppLocalizations::of(context);
  return ui::Padding({.padding = ui::EdgeInsets::only(30, u(27), 30, u(20)),
                      .child = ui::Column({.children = {ui::Text(title, {.style = ZandrelTextStyle::labelMedium()}),
                                                        ui::SizedBox({.height = u(6)}),
                                                        ui::Semantics({.header = true,
                                                                       .child = ui::Text(l10n->notifications(),
                                                                                         {.style = ZandrelTextStyle::headingH1()})})},
                                           .mainAxisSize = ui::MainAxisSize::min,
                                           .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// Replaces everything on the root navigator with the main scaffold, then opens the notification
// settings sheet over it half a second later. Without a navigator or a scaffold hook it does
// nothing, and the current sheet stays open.
void settingsRedirect(ui::BuildContext& context, const std::shared_ptr<NotificationModalHooks>& given) {
  auto hooks = hooksOr(given);
  auto* navigator = ui::Navigator::maybeOf(context, true);
  auto scaffold = hooks->mainScaffold;
  if (!navigator || !scaffold) return;
  auto route = std::make_unique<ui::MaterialPageRoute>([scaffold](ui::BuildContext&) -> ui::WidgetPtr { return scaffold(3); },
                                                       ui::RouteSettings{.name = "/"});
  // The predicate is false for every route, so all earlier ones are removed, including the sheet
  // that was tapped. The context passed in must not be used after this, which is why the timer
  // works from the navigator.
  runtime::unawaited(navigator->pushAndRemoveUntil(std::move(route), [](const ui::Route&) { return false; }), "settings redirect");
  // The modal is gone by then; the root navigator outlives it.
  runtime::Timer timer = runtime::Timer::run(core::Duration::milliseconds(500), [navigator, alive = navigator->lifetime(), hooks] {
    // The navigator is held as a raw pointer, so its token is checked before the pointer is used.
    if (alive.expired() || !navigator->mounted()) return;
    // The hook is looked up when the timer fires, not when it is set. The navigator's own context
    // is used, as it does not belong to any of the removed routes.
    auto open = hooks->openNotificationSettingsSheet ? hooks->openNotificationSettingsSheet : plainSettingsSheet;
    runtime::unawaited(open(navigator->context()), "notification settings sheet");
  });
  // The local handle ends with this function while the callback is still to come, so the timer is
  // released from it.
  timer.detach();
}

}  // namespace tessarin
