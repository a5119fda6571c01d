/*
 * Builds the two reminder cards and the chip they share, and carries out what a tap on them means.
 * A tap on either card or on a chip starts an action under the card's busy flag, which drops
 * further taps until the action ends. When it turns a reminder on, the action queues an example;
 * either way it updates the card, writes the preferences, tells the NotificationManager and
 * finishes with a scheduling run. That run comes last because it works from the stored keys.
 * Because a card may be gone after the first await, an action takes its managers and key names
 * beforehand and does not touch the State afterwards.
 */
#include "tessarin/components/notification_modal/reminder_cards.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/widgets/calculation_method_option.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Looked up on each call and not kept, so a replaced instance is picked up at once.
platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// Runs an action while a flag is raised; the flag comes down when it ends, also on failure.
template <class Action>
runtime::Future<void> whileBusy(bool& busy, std::weak_ptr<void> alive, Action action) {
  // The flag is a reference to a member of the State, so the State must be alive when the
  // coroutine starts. The alive token tells later whether it still is. The action is taken by
  // value, which keeps its captures in this coroutine's frame for as long as it runs.
  busy = true;
  try {
    co_await action();
  } catch (...) {
    // Once the token has expired the State and its flag are gone, and a write would hit freed
    // memory. The exception is passed on so that the caller's handling of the future still sees
    // the failure.
    if (!alive.expired()) busy = false;
    throw;
  }
  if (!alive.expired()) busy = false;
}

// The example of a reminder: after the next frame, with a service of its own.
void exampleAfterFrame(std::string body, int64_t id, std::string title) {
  // The callback holds copies of the texts, since this function has returned by the time it runs.
  ui::Binding::instance().addPostFrameCallback([body, id, title](core::Duration) {
    // The coroutine lambda captures nothing and takes its data as parameters. Parameters are
    // copied into the coroutine frame, while captures would live in the closure, which is
    // destroyed when the callback returns and the coroutine may still be suspended.
    auto show = [](std::string body, int64_t id, std::string title) -> runtime::Future<void> {
      try {
        co_await NotificationService::ensureInitializedForShow();
        NotificationService service;
        co_await service.showScheduledLocalNotification(body, id, 2, title, true);
      } catch (const std::exception& e) {
        // The stored switch stands whatever becomes of its example.
        ZandrelLogger::debug(std::string("[ReminderCard] example notification failed: ") + e.what());
      }
    };
    runtime::unawaited(show(body, id, title), "reminder example");
  });
  // Asks for a frame, so that the example does not have to wait until something else causes a
  // redraw.
  ui::Binding::instance().scheduleFrame();
}

ui::WidgetPtr heading(const std::string& text, double size) {
  return ui::Padding({.padding = ui::EdgeInsets::only(30, 16, 30, 10),
                      .child = ui::Semantics({.header = true,
                                              .child = ui::Text(text, {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                                              .fontSize = size,
                                                                                              .fontWeight = ui::FontWeight::w500}})})});
}

// The tap handler is given twice: to the semantics node for assistive technology and to the
// detector for touches. The semantics of the inner card are excluded, so a screen reader meets one
// button with this label instead of the separate texts.
ui::WidgetPtr reminderCard(const std::string& title, const std::string& body, bool selected, const std::string& label,
                           std::function<void()> onTap) {
  return ui::Semantics(
      {.label = label, .button = true, .selected = selected, .onTap = onTap, .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = onTap, .behavior = ui::HitTestBehavior::opaque,
            .child = notification_settings::CalculationMethodOption(
                {.isSelected = selected, .title = title, .subtitle = body, .iconAsset = "notification_bell.svg"})})});
}

class PrayerReminderState final : public ui::State<PrayerReminderWidget> {
  // Index into chipOptions() of the choice made while this State lives. It is not restored from
  // the preferences; the highlighted chip comes from the stored minutes in build().
  std::optional<int> selected_;
  bool on_ = false;
  bool busy_ = false;

  int option() const { return widget().option; }
  // Adds the option number to a stem: for Asr, option 2, "minsOption" becomes "minsOption2".
  std::string key(const char* stem) const { return stem + std::to_string(option()); }

  // Brings the manager in line with the switch of reminder n; a number outside 1 to 3 changes
  // nothing. Turning a reminder off leaves the prayer's own notification as it is, and only
  // turning it on touches that.
  static void updateSharedPrefs(NotificationManager& m, bool on, int n) {
    if (n == 1) m.setDhuhrReminder(on);
    else if (n == 2) m.setAsrReminder(on);
    else if (n == 3) m.setMaghribReminder(on);
    else return;
    if (on) {
      // The prayer's notification goes on; its call to prayer stays as the user left it.
      PrayerTime p = PrayerReminderWidget::prayerOf(n);
      // The stored choice is read and handed back unchanged, because the next call sets both
      // values together. A missing key counts as no call to prayer.
      bool adhan = prefs().getBool(NotificationManager::getNotificationType(p) + "Adhan").value_or(false);
      m.setSharedPrefNotification(p, true, adhan);
      m.togglePrayerAllowed(p, true);
    }
  }

  void triggerTestNotification() {
    auto* l10n = AppLocalizations::of(context());
    const auto& chips = PrayerReminderWidget::chipOptions();
    // Without a selection the first chip counts, so a reminder turned on from the card gives an
    // example with 15 minutes.
    int minutes = PrayerReminderWidget::minutesOf(chips[size_t(selected_.value_or(0))]);
    std::string prayer = NotificationManager::prayerName(PrayerReminderWidget::prayerOf(option()), *l10n);
    exampleAfterFrame(l10n->notificationSettingsReminderPreview(prayer, minutes), PrayerReminderWidget::kExampleId,
                      l10n->notificationReminderTitle());
  }

  // The managers outlive the card; the card itself may close while its writes run.
  runtime::Future<void> togglePrayerReminder() {
    int n = option();
    // Key names are built now because key() reads the widget, which may be gone after an await.
    std::string minsKey = key("minsOption"), onKey = key("prayerReminderOn");
    auto& m = ui::read<NotificationManager>(context());
    auto& prayers = ui::read<PrayerTimeManager>(context());
    if (on_) {
      setState([&] {
        on_ = false;
        selected_.reset();
      });
      co_await prefs().remove(minsKey);
      co_await prefs().setBool(onKey, false);
      updateSharedPrefs(m, false, n);
      m.setSharedPrefReminder(n, false);
    } else {
      // Runs while the selection is still empty and therefore announces the first chip's 15
      // minutes, the same value that is stored below.
      triggerTestNotification();
      setState([&] {
        selected_ = 0;
        on_ = true;
      });
      co_await prefs().setString(minsKey, PrayerReminderWidget::chipOptions()[0]);
      // Must match the first entry of chipOptions(): the text key decides which chip is lit, this
      // number is the reminder's time option. Turning the reminder off removes the text but leaves
      // the number.
      co_await prefs().setInt(PrayerReminderWidget::timeOptionKeyOf(n), 15);
      co_await prefs().setBool(onKey, true);
      updateSharedPrefs(m, true, n);
      m.setSharedPrefReminder(n, true);
    }
    co_await m.resetAndScheduleNotifications(prayers);
  }

  runtime::Future<void> onMinuteChip(int index) {
    int n = option();
    std::string minsKey = key("minsOption"), onKey = key("prayerReminderOn");
    auto& m = ui::read<NotificationManager>(context());
    auto& prayers = ui::read<PrayerTimeManager>(context());
    // The reference stays valid across the awaits, since the options live in a static vector.
    const std::string& chip = PrayerReminderWidget::chipOptions()[size_t(index)];
    // The selection has to be set before the example is made, which reads it: index 2 gives "30
    // mins" and an example with 30. A chip also turns the reminder on when it was off, and never
    // off.
    setState([&] {
      selected_ = index;
      on_ = true;
    });
    triggerTestNotification();
    co_await prefs().setInt(PrayerReminderWidget::timeOptionKeyOf(n), PrayerReminderWidget::minutesOf(chip));
    updateSharedPrefs(m, true, n);
    m.setSharedPrefReminder(n, true);
    co_await prefs().setString(minsKey, chip);
    co_await prefs().setBool(onKey, true);
    co_await m.resetAndScheduleNotifications(prayers);
  }

  // Common entry for the card and its chips. While one action runs a tap is dropped, not queued,
  // so two actions cannot interleave their writes to the same keys.
  template <class Action>
  void run(Action action, const char* what) {
    if (busy_) return;
    runtime::unawaited(whileBusy(busy_, lifetime(), action), what);
  }

 public:
  bool busy() const { return busy_; }

  void initState() override { on_ = prefs().getBool(key("prayerReminderOn")).value_or(false); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* l10n = AppLocalizations::of(context);
    // Watching the manager makes its notifications rebuild the card; the switch and the minutes
    // are then read afresh from the preferences.
    ui::watch<NotificationManager>(context);
    bool stored = prefs().getBool(key("prayerReminderOn")).value_or(false);
    std::optional<std::string> mark = prefs().getString(key("minsOption"));
    ui::WidgetList chips;
    const auto& options = PrayerReminderWidget::chipOptions();
    for (size_t i = 0; i < options.size(); ++i) {
      if (i) chips.push_back(ui::SizedBox({.width = 8}));
      // The empty check is needed because an empty string is found in every option and would light
      // all three chips. With "20 mins" stored only the second matches; with the key removed none
      // does.
      bool lit = mark && !mark->empty() && options[i].find(*mark) != std::string::npos;
      chips.push_back(ReminderChip({.label = l10n->notificationReminderMinutes(PrayerReminderWidget::minutesOf(options[i])),
                                    .highlighted = lit,
                                    .onTap = [this, i] { run([this, i] { return onMinuteChip(int(i)); }, "reminder minutes"); },
                                    .key = ui::Key("reminder_chip_" + std::to_string(i))}));
    }
    return ui::Column(
        {.children = {heading(l10n->notificationSettingsExtraReminder(), Dimensions::fontSize15()),
                      reminderCard(l10n->notificationSettingsPrayerReminder(), l10n->notificationSettingsPrayerReminderBody(),
                                   stored, l10n->notificationSettingsPrayerReminderLabel(),
                                   [this] { run([this] { return togglePrayerReminder(); }, "prayer reminder"); }),
                      ui::Padding({.padding = ui::EdgeInsets::only(30, 0, 30, 17),
                                   .child = ui::Row({.children = std::move(chips), .mainAxisAlignment = ui::MainAxisAlignment::end})})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }
};

class IshaReminderState final : public ui::State<IshaReminderWidget> {
  bool on_ = false;
  bool busy_ = false;

  runtime::Future<void> setIshaReminder(bool on) {
    auto& m = ui::read<NotificationManager>(context());
    auto& prayers = ui::read<PrayerTimeManager>(context());
    if (on) {
      auto* l10n = AppLocalizations::of(context());
      exampleAfterFrame(l10n->notificationSettingsIshaPreview(IshaReminderWidget::kMinutes), IshaReminderWidget::kExampleId,
                        l10n->notificationReminderTitle());
    }
    setState([&] { on_ = on; });
    co_await prefs().setBool("ishaReminderOn", on);
    m.setIshaReminder(on);
    co_await m.resetAndScheduleNotifications(prayers);
  }

  // Shared by the card and its chip, so a tap on the lit chip turns the reminder off as well. The
  // new state is fixed at the tap, before the action starts.
  void onTap() {
    if (busy_) return;
    bool next = !on_;
    runtime::unawaited(whileBusy(busy_, lifetime(), [this, next] { return setIshaReminder(next); }), "isha reminder");
  }

 public:
  bool busy() const { return busy_; }

  // An absent switch reads off, as the scheduling run reads it: a card shown on would promise
  // a reminder that is never made.
  void initState() override { on_ = prefs().getBool("ishaReminderOn").value_or(false); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* l10n = AppLocalizations::of(context);
    bool large = widget().isLargeScreen;
    return ui::Column(
        {.children = {heading(l10n->notificationSettingsExtraReminders(), large ? 18 : Dimensions::fontSize15()),
                      reminderCard(l10n->notificationSettingsIshaReminder(), l10n->notificationSettingsIshaBody(), on_,
                                   l10n->notificationSettingsIshaReminderLabel(), [this] { onTap(); }),
                      ui::Padding({.padding = ui::EdgeInsets::only(30, 0, 30, 17),
                                   .child = ui::Row({.children = {ReminderChip({.label = l10n->notificationReminderMinutes(
                                                                                    IshaReminderWidget::kMinutes),
                                                                                .highlighted = on_,
                                                                                .onTap = [this] { onTap(); },
                                                                                .key = ui::Key("isha_reminder_chip")})},
                                                     .mainAxisAlignment = ui::MainAxisAlignment::end})})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }
};

}  // namespace

const std::vector<std::string>& PrayerReminderWidget::chipOptions() {
  static const std::vector<std::string> options{"15 mins", "20 mins", "30 mins"};
  return options;
}

// "20 mins" is cut at its blank to "20" and gives 20; without a blank the whole text is tried.
// Text that does not start with a number, or a number too large for int, makes stoi throw and
// yields 15.
int PrayerReminderWidget::minutesOf(const std::string& option) {
  try {
    return std::stoi(option.substr(0, option.find(' ')));
  } catch (const std::exception&) {
    return 15;
  }
}

PrayerTime PrayerReminderWidget::prayerOf(int option) {
  return option == 1 ? PrayerTime::dhuhr : option == 2 ? PrayerTime::asr : PrayerTime::maghrib;
}

std::string PrayerReminderWidget::typeKeyOf(int option) {
  return option == 1 ? "dhuhrReminder" : option == 2 ? "asrReminder" : "maghribReminder";
}

// Option 2 gives "asrReminderTimeOption".
std::string PrayerReminderWidget::timeOptionKeyOf(int option) { return typeKeyOf(option) + "TimeOption"; }

std::unique_ptr<ui::StateBase> PrayerReminderWidget::createState() const { return std::make_unique<PrayerReminderState>(); }
std::unique_ptr<ui::StateBase> IshaReminderWidget::createState() const { return std::make_unique<IshaReminderState>(); }

// The border is 1.5 wide in both states and merely takes the background's colour when the chip is
// not highlighted, so highlighting does not change the chip's size.
ui::WidgetPtr ReminderChip::build(ui::BuildContext&) const {
  ui::Color tint = args.highlighted ? ZandrelColor::peach : ui::Color(0xFFFFFFFF);
  return ui::Semantics(
      {.label = args.label, .button = true, .selected = args.highlighted, .onTap = args.onTap, .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = args.onTap, .behavior = ui::HitTestBehavior::opaque,
            .child = ui::Container(
                {.padding = ui::EdgeInsets::symmetric(12, 6),
                 .decoration = ui::BoxDecoration{.color = OptionCardColors::background,
                                                 .border = ui::Border::all(args.highlighted ? ZandrelColor::peach
                                                                                            : OptionCardColors::background,
                                                                           1.5),
                                                 .borderRadius = ui::BorderRadius::circular(20)},
                 .child = ui::Text(args.label, {.style = ui::TextStyle{.color = tint, .fontSize = Dimensions::fontSize12()}})})})});
}

}  // namespace tessarin
