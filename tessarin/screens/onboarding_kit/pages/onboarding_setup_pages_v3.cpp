/*
 * Builds four set-up pages, each a stateful widget whose private state class restores its choice
 * from shared preferences and draws itself through the helpers below, with a Next button that
 * calls the widget's onNext. A choice goes two ways: into preferences, so that it can be restored,
 * and into the notification or prayer-time manager found through the widget context, if there is
 * one. The pickers and the madhab page redraw before their writes finish, while the notification
 * page waits for the permission answer. Picker selections are indexes into the static option
 * tables, so table order is part of the logic.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_pages_v3.h"

#include <algorithm>
#include <random>

#include "platform/local_notifications.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// Scales a design size to the device. Values that reach a widget without it, such as the 24 by 24
// icons or the tablet font sizes, are used as they stand.
double setupSize(double v) { return Dimensions::dynamicSizeOf(v); }
bool setupOnTablet() { return Device::get().isLargeScreen; }

double setupCardInset(ui::BuildContext& context) {
  return onboardingCardInset(ui::MediaQuery::sizeOf(context).width);
}

// Only the madhab page passes a colour and letter spacing; the other pages rely on the white
// default and unset spacing.
ui::WidgetPtr title(const std::string& t, double size, ui::Color color = ui::Colors::white,
                    std::optional<double> spacing = std::nullopt) {
  return ui::Text(t, {.style = ui::TextStyle{.color = color,
                                             .fontSize = size,
                                             .fontWeight = ui::FontWeight::w600,
                                             .letterSpacing = spacing},
                      .textAlign = ui::TextAlign::start});
}

// The side padding is scaled in here, so callers pass the plain design value (20 by default, 18 on
// the reminder page); passing an already scaled value would scale it twice.
ui::WidgetPtr frame(ui::WidgetList children, double side = 20) {
  return ui::ColoredBox(
      {.color = ZandrelColor::deepNavy,
       .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(setupSize(side), 0),
                             .child = ui::Column({.children = std::move(children),
                                                  .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
}

// Both pickers show their preview through this box. Its height is fixed at a scaled 100, so
// switching to another sample card does not move the rows below it.
ui::WidgetPtr sample(MockNotification n) {
  return ui::SizedBox(
      {.height = setupSize(100), .child = ui::Center({.child = MockNotificationCard({.notification = n})})});
}

// A picker row: navy, a 2-wide border in peach when selected, the icon and the label.
ui::WidgetPtr optionRow(const std::string& label, const std::string& icon, bool selected,
                        std::function<void()> onTap) {
  // One colour serves the icon, the label and, when selected, the border. An unselected row keeps
  // its border at the same width but paints it in the background navy, so selecting a row changes
  // colours without shifting the layout. The image is left out of semantics because the label
  // already names the row.
  const ui::Color ink = selected ? ZandrelColor::palePeach : ui::Colors::white;
  return onboardingTappable(
      {.label = label,
       .onTap = std::move(onTap),
       .selected = selected,
       .child = ui::Container(
           {.padding = ui::EdgeInsets::symmetric(0, setupSize(18)),
            .decoration =
                ui::BoxDecoration{.color = ZandrelColor::deepNavy,
                                  .border = ui::Border::all(
                                      selected ? ZandrelColor::palePeach : ZandrelColor::deepNavy, 2),
                                  .borderRadius = ui::BorderRadius::circular(setupSize(10))},
            .child = ui::Row(
                {.children = {
                     ui::SizedBox({.width = setupSize(16)}),
                     ui::Image::asset(
                         icon, {.width = 24, .height = 24, .color = ink, .excludeFromSemantics = true}),
                     ui::SizedBox({.width = setupSize(16)}),
                     ui::Expanded({.child = ui::Text(
                                       label, {.style = ui::TextStyle{
                                                   .color = ink,
                                                   .fontSize = setupOnTablet() ? 24.0 : Dimensions::fontSize15(),
                                                   .fontWeight = ui::FontWeight::w500,
                                                   .letterSpacing = 0.5}})})}})})});
}

// --- notifications ---

class NotificationsState final : public ui::State<OnboardingPageNotificationsV3> {
 public:
  void initState() override {
    services_ = OnboardingServices::of(context());
    // A missing flag counts as not granted, so a first visit starts with the switch off and the
    // permission button showing.
    permission_ = services_.prefs().getBool("hasNotificationsPermission").value_or(false);
    runtime::unawaited(services_.analytics().track(AnalyticsEvent::onboardingViewedNotifications), "notifications viewed");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto* manager = ui::maybeWatch<NotificationManager>(context);
    const bool on = permission_.value_or(manager && manager->notifsAllowed().value_or(false));
    const double inset = setupCardInset(context);
    ui::WidgetPtr button;
    if (!permission_) {
      button = ui::SizedBox({.height = 50});
    } else if (*permission_ || answered_) {
      button = OnboardingButton({.onPressed = widget().onNext, .label = l10n.onboardingNext()});
    } else {
      // While busy_ is set, the button and the switch below both get an empty callback, so neither
      // can start a second request during the first.
      button =
          OnboardingButton({.onPressed = busy_ ? std::function<void()>()
                                               : [this] { runtime::unawaited(request(), "notifications"); },
                            .label = l10n.onboardingSelectPermission(),
                            .loading = busy_});
    }
    // The switch shows state and does not hold its own: its value comes from permission_, so it
    // moves only when a request or a switch-off has finished and setState has run. After a refusal
    // it simply stays off.
    ui::WidgetPtr toggle = ui::Semantics(
        {.label = l10n.onboardingEnableNotifications(),
         .child = ui::Switch({.value = on,
                              .onChanged = busy_ ? std::function<void(bool)>() : [this](bool v) { switched(v); },
                              .activeTrackColor = ZandrelColor::coral})});
    return frame(
        {ui::Padding(
             {.padding = ui::EdgeInsetsDirectional::only(inset, 0, inset, 0),
              .child = ui::Column({.children = {title(l10n.notifications(), setupOnTablet() ? 35 : 32),
                                                ui::SizedBox({.height = setupSize(8)}),
                                                OnboardingParagraph(l10n.onboardingNotificationsBody())},
                                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
         ui::Spacer(2),
         ui::SizedBox({.height = setupOnTablet() ? 250 : setupSize(210),
                       .child = ui::Center(
                           {.child = MockNotificationCard({.notification = MockNotification::timeToPray})})}),
         ui::Spacer(1),
         ui::Center(
             {.child = ui::Container(
                  {.padding = ui::EdgeInsets::symmetric(setupSize(16), 0),
                   .decoration = ui::BoxDecoration{.color = ui::Colors::white.withAlpha(0x1A),
                                                   .borderRadius = ui::BorderRadius::circular(10)},
                   .width = setupSize(340),
                   .height = setupSize(50),
                   .child = ui::Row(
                       {.children = {ui::Expanded({.child = ui::Text(
                                                       l10n.onboardingEnableNotifications(),
                                                       {.style = ui::TextStyle{.color = on ? ui::Colors::white : ui::Colors::white70,
                                                                               .fontSize = Dimensions::fontSize15(),
                                                                               .fontWeight = ui::FontWeight::w500}})}),
                                     toggle}})})}),
         ui::Spacer(2), button});
  }

 private:
  // On and off take different paths. Turning on has to ask the platform and may end in a refusal,
  // whereas turning off needs no permission and only stores false everywhere.
  void switched(bool v) {
    ui::HapticFeedback::selectionClick();
    if (v) {
      runtime::unawaited(request(), "notifications");
      return;
    }
    // The lambda captures nothing and takes its state as parameters. Coroutine parameters are
    // copied into the coroutine frame, but captures would live in the temporary lambda object,
    // which is gone once this statement ends, while the coroutine may still be suspended.
    runtime::unawaited(
        [](NotificationsState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
          co_await self->updateSettings(self->services_, false);
          // The lifetime handle is tested before mounted(), because mounted() is a call on the
          // state object and needs it to exist. The short-circuit keeps that order.
          if (alive.expired() || !self->mounted()) co_return;
          self->setState([&] {
            self->permission_ = false;
            self->busy_ = false;
          });
        }(this, lifetime()),
        "notifications off");
  }

  // Gives null both when the page is unmounted and when the context has no manager. Callers then
  // skip the manager and still write the preferences.
  NotificationManager* manager() {
    return mounted() ? ui::maybeRead<NotificationManager>(context()) : nullptr;
  }

  // Asks for permission, stores the answer through updateSettings, switches on the daily
  // notifications and the onboarding reminder if granted, and updates the page last. busy_ stays
  // set through all awaited steps, so the controls are released only once the settings are stored.
  runtime::Future<void> request() {
    auto alive = lifetime();
    // The answer is stored when the page goes meanwhile.
    const auto services = services_;
    setState([&] { busy_ = true; });
    // Stays empty if the request throws, and an empty answer is read as false below. A failure
    // therefore follows the same path as a refusal: false is stored and Next appears.
    std::optional<bool> answer;
    try {
      answer = co_await services.notifications().requestPermissions(true, true, true);
    } catch (const std::exception& e) {
      // A failed request or no plug-in: a refusal, rather than a page busy for good.
      ZandrelLogger::warning(std::string("Notification permission request failed: ") + e.what());
    }
    const bool granted = answer.value_or(false);
    auto* notifications = manager();
    co_await updateSettings(services, granted);
    // Runs after updateSettings has been awaited, so the daily flags are written on top of settled
    // values. The daily step is not awaited and cannot hold up the reminder or the page.
    if (granted) {
      runtime::unawaited(scheduleDaily(services, notifications), "daily notifications");
      // The optional is compared with true, so a flag that was never stored counts as onboarding
      // still in progress, just as a stored false does, and the reminder is scheduled.
      if (services.prefs().getBool("onboardingComplete") != true && notifications) {
        co_await notifications->scheduleOnboardingReminder();
      }
    }
    if (alive.expired() || !mounted()) co_return;
    setState([&] {
      permission_ = granted;
      answered_ = true;
      busy_ = false;
    });
  }

  // `services` by value: the settings are stored when the page goes meanwhile.
  runtime::Future<void> updateSettings(OnboardingServices services, bool v) {
    auto* notifications = manager();
    if (notifications) notifications->setNotifsAllowed(v);
    // The three flags always receive the same value, each write awaited before the next. The first
    // of them is the one initState reads back on the next visit.
    for (const char* key : {"hasNotificationsPermission", "notificationsEnabled", "allNotifications"})
      co_await services.prefs().setBool(key, v);
    // For each prayer the preference is written before the manager's switch is toggled, so the
    // manager hears of a change only after it has been stored. Without a manager the loop still
    // stores all the flags.
    for (PrayerTime p : kAllPrayerTimes) {
      co_await services.prefs().setBool(std::string(name(p)) + "Notifications", v);
      if (notifications) notifications->togglePrayerAllowed(p, v);
    }
  }

  // Works by setting flags and manager switches to true; it makes no scheduling call itself. Being
  // static with its services passed by value, it uses nothing of the page, which matters because
  // request() starts it without waiting for it. The manager may be null.
  static runtime::Future<void> scheduleDaily(OnboardingServices services, NotificationManager* notifications) {
    for (PrayerTime p : {PrayerTime::fajr, PrayerTime::sunrise, PrayerTime::dhuhr, PrayerTime::asr,
                         PrayerTime::maghrib, PrayerTime::isha}) {
      co_await services.prefs().setBool(std::string(name(p)) + "Notifications", true);
      if (notifications) notifications->togglePrayerAllowed(p, true);
    }
    co_await services.prefs().setBool("allNotifications", true);
  }

  // busy_ locks the controls while a request runs. answered_ is set when a request finishes,
  // whatever the answer, and is not cleared again during the life of this state.
  bool busy_ = false, answered_ = false;
  std::optional<bool> permission_;
  OnboardingServices services_;
};

// --- reminder lead time ---

class PickReminderState final : public ui::State<OnboardingPickReminder> {
 public:
  // Reading slot 1 is enough, since tap() writes the same minutes to all three slots. If nothing
  // stored matches an option, selected_ stays empty and Next is disabled until a row is tapped.
  void initState() override {
    selected_ =
        OnboardingPickReminder::restoredIndex(OnboardingServices::of(context()).prefs().getString("minsOption1"));
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& options = OnboardingPickReminder::options();
    ui::WidgetList rows;
    for (int i = 0; i < int(options.size()); ++i) {
      if (i) rows.push_back(ui::SizedBox({.height = setupSize(15)}));
      // The index is captured by value, so each row keeps its own number after the loop has moved
      // on. tap() uses it as an index into options().
      rows.push_back(optionRow(l10n.onboardingReminderMinutes(options[std::size_t(i)].minutes),
                               options[std::size_t(i)].imagePath, selected_ == i, [this, i] { tap(i); }));
    }
    return frame(
        {title(l10n.onboardingPickReminderTitle(), setupOnTablet() ? 35 : Dimensions::fontSize28()),
         ui::SizedBox({.height = setupSize(16)}),
         ui::Text(l10n.onboardingPickReminderBody(),
                  {.style = ui::TextStyle{.color = ui::Colors::white70,
                                          .fontSize = setupOnTablet() ? 24.0 : Dimensions::fontSize18(),
                                          .fontWeight = ui::FontWeight::w500}}),
         ui::Spacer(),
         sample(selected_ ? options[std::size_t(*selected_)].mockNotification : MockNotification::reminder15),
         ui::SizedBox({.height = setupSize(15)}),
         ui::Padding({.padding = ui::EdgeInsets::symmetric(setupSize(8), 0),
                      .child = ui::Column({.children = std::move(rows),
                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
         ui::Spacer(), ui::SizedBox({.height = setupSize(20)}),
         OnboardingButton({.onPressed = widget().onNext,
                           .label = l10n.onboardingNext(),
                           .enabled = selected_.has_value()})},
        18);
  }

 private:
  // Selects the row first and then starts the writes without awaiting them, so the preview card
  // and the Next button react at once.
  void tap(int i) {
    ui::HapticFeedback::selectionClick();
    setState([&] { selected_ = i; });
    const int minutes = OnboardingPickReminder::options()[std::size_t(i)].minutes;
    auto& prefs = OnboardingServices::of(context()).prefs();
    // Tapping the last row (index 2) stores "30 mins" in minsOption1 to minsOption3 and true in
    // prayerReminderOn1 to prayerReminderOn3. The space after the number is part of the format:
    // restoredIndex cuts the text there to find the row again.
    for (int slot = 1; slot <= 3; ++slot) {
      runtime::unawaited(
          prefs.setString("minsOption" + std::to_string(slot), std::to_string(minutes) + " mins"),
          "reminder slot");
      runtime::unawaited(prefs.setBool("prayerReminderOn" + std::to_string(slot), true), "reminder slot");
    }
    // The scheduler reads each reminder's lead time from these: without them the reminders
    // would fire at the scheduler's default whatever was chosen here.
    for (const char* prayer : {"dhuhr", "asr", "maghrib"}) {
      runtime::unawaited(prefs.setInt(std::string(prayer) + "ReminderTimeOption", minutes),
                         "reminder lead time");
    }
    // The reminders switched on here are for the same three prayers whose lead times were written
    // above, so the two lists have to change together. Without a manager only the preferences
    // carry the choice.
    if (auto* notifications = ui::maybeRead<NotificationManager>(context())) {
      notifications->setDhuhrReminder(true);
      notifications->setAsrReminder(true);
      notifications->setMaghribReminder(true);
    }
  }

  std::optional<int> selected_;
};

// --- the notification message ---

const MockNotification kMessageSamples[4] = {MockNotification::meetingDue, MockNotification::comeToSuccess,
                                             MockNotification::oneToOne, MockNotification::timeToPray};

// Lets the user choose the notification text and previews it on a sample card. selected_ runs from
// 0 to 4: the first four are fixed messages with one sample each, and the last, kRandomise, shows
// varying samples.
class PickNotificationState final : public ui::State<OnboardingPickNotification> {
 public:
  void initState() override {
    // Matches the stored text exactly against each option's value, not its translated label, so
    // the choice is found again after a change of language. A text that matches no option leaves
    // nothing selected and Next disabled.
    if (auto stored = OnboardingServices::of(context()).prefs().getString("notif_message")) {
      const auto& options = OnboardingPickNotification::options();
      for (int i = 0; i < int(options.size()); ++i) {
        if (options[std::size_t(i)].value == *stored) {
          selected_ = i;
          break;
        }
      }
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& options = OnboardingPickNotification::options();
    ui::WidgetList rows;
    for (int i = 0; i < int(options.size()); ++i) {
      if (i) rows.push_back(ui::SizedBox({.height = setupSize(15)}));
      rows.push_back(optionRow(options[std::size_t(i)].label(l10n), options[std::size_t(i)].imagePath,
                               selected_ == i, [this, i] { tap(i); }));
    }
    // Only the option rows sit inside the scroll view, so the title, the preview and the Next
    // button stay in place when the five rows do not fit.
    return frame(
        {ui::SizedBox({.height = setupSize(5)}),
         title(l10n.onboardingPickNotificationTitle(), setupOnTablet() ? 35 : Dimensions::fontSize28()),
         ui::SizedBox({.height = setupSize(10)}),
         ui::Text(l10n.onboardingPickNotificationBody(),
                  {.style = ui::TextStyle{.color = ui::Colors::white70,
                                          .fontSize = setupOnTablet() ? 24.0 : Dimensions::fontSize17(),
                                          .fontWeight = ui::FontWeight::w500}}),
         ui::SizedBox({.height = setupSize(20)}), sample(displayNotification()), ui::SizedBox({.height = setupSize(20)}),
         ui::Expanded({.child = ui::SingleChildScrollView(
                           {.physics = std::make_shared<ui::ClampingScrollPhysics>(),
                            .child = ui::Column({.children = std::move(rows),
                                                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})}),
         ui::SizedBox({.height = setupSize(30)}),
         OnboardingButton({.onPressed = widget().onNext,
                           .label = l10n.onboardingNext(),
                           .enabled = selected_.has_value()})});
  }

  // Called from build and not a pure getter: with Randomise selected, each rebuild draws a new
  // sample and records it in lastRandom_.
  MockNotification displayNotification() {
    if (!selected_) return MockNotification::timeToPray;
    // kRandomise (4) must be caught before the array is read, because kMessageSamples has only
    // indexes 0 to 3. Those four entries follow the order of options(), so index 1 previews
    // comeToSuccess for the "Come to Success" message. Showing a fixed message also clears
    // lastRandom_, so the next random draw is unrestricted.
    if (*selected_ != OnboardingPickNotification::kRandomise) {
      lastRandom_.reset();
      return kMessageSamples[*selected_];
    }
    // One generator, seeded on first use, is shared by all instances of this page.
    static std::mt19937 random{std::random_device{}()};
    int r = std::uniform_int_distribution<int>(0, 3)(random);
    // Avoids showing the same sample twice in a row by stepping to the next one and wrapping at
    // the end: with 3 shown last and 3 drawn again, (3 + 1) % 4 gives 0.
    if (lastRandom_ && r == *lastRandom_) r = (r + 1) % 4;
    lastRandom_ = r;
    return kMessageSamples[r];
  }

 private:
  void tap(int i) {
    ui::HapticFeedback::selectionClick();
    setState([&] { selected_ = i; });
    // The reference points into the static option table, so it stays valid after this function
    // returns. For the last row the literal text "Randomise" is stored and handed to the manager,
    // not one of the four messages.
    const auto& value = OnboardingPickNotification::options()[std::size_t(i)].value;
    runtime::unawaited(OnboardingServices::of(context()).prefs().setString("notif_message", value), "notification message");
    if (auto* notifications = ui::maybeRead<NotificationManager>(context()))
      notifications->setNotifMessage(value);
  }

  std::optional<int> selected_, lastRandom_;
};

// --- madhab ---

class MadhabState final : public ui::State<OnboardingPageMadhabV3> {
 public:
  void initState() override {
    runtime::unawaited(initMadhab(), "madhab");
    runtime::unawaited(OnboardingServices::of(context()).analytics().track(AnalyticsEvent::onboardingViewedMadhab),
                       "madhab viewed");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const double inset = setupCardInset(context);
    // madhabOption uses verticalPadding exactly as given, so the 10 here is not scaled, while the
    // width is scaled before it is passed.
    const MadhabOptionLook look{.nameSize = setupOnTablet() ? 24 : Dimensions::fontSize12(),
                                .schoolsSize = setupOnTablet() ? 14 : Dimensions::fontSize12(),
                                .mithlSize = setupOnTablet() ? 24 : Dimensions::fontSize12(),
                                .mithlColor = ui::Colors::grey,
                                .verticalPadding = 10,
                                .width = setupSize(340)};
    return frame(
        {ui::SizedBox({.height = setupSize(5)}),
         ui::Padding(
             {.padding = ui::EdgeInsetsDirectional::only(inset, 0, inset, 0),
              .child = ui::Column({.children = {title(l10n.madhabSchoolOfThought(), setupOnTablet() ? 35 : 32,
                                                      ZandrelColor::nearWhite, 0.5),
                                                ui::SizedBox({.height = setupSize(10)}),
                                                OnboardingParagraph(l10n.onboardingMadhabText())},
                                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
         ui::Spacer(),
         ui::Center({.child = ui::Image::asset("assets/kaaba_sara.png", {.width = setupOnTablet() ? 500 : setupSize(275),
                                                                         .excludeFromSemantics = true})}),
         ui::Spacer(),
         ui::Center(
             {.child = madhabOption(l10n.earlierAsrTime(), l10n.malikiShafiiHanbali(),
                                    l10n.onboardingOneMithl(), earlier_, look, [this] { choose(true); })}),
         ui::SizedBox({.height = setupSize(20)}),
         ui::Center({.child = madhabOption(l10n.laterAsrTime(), l10n.hanafi(), l10n.onboardingTwoMithl(),
                                           !earlier_, look, [this] { choose(false); })}),
         ui::Spacer(2), OnboardingButton({.onPressed = widget().onNext, .label = l10n.onboardingNext()})});
  }

  bool earlier() const { return earlier_; }

 private:
  void applyAfterFrame() {
    // The callback reads earlier_ when it runs, not when it is registered, so a tap made before
    // the frame ends is the choice that gets applied. It may also run after the page has gone,
    // hence the lifetime check before the state is touched.
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      if (alive.expired() || !mounted()) return;
      applyMadhab(context(), earlier_);
    });
    // The callback above runs only at the end of a frame, so one is requested in case nothing else
    // would cause it.
    ui::Binding::instance().scheduleFrame();
  }

  // Loads the stored choice and passes it on to the prayer-time manager, so the two agree even if
  // the user taps neither card. With nothing stored, the earlier time is written as the default,
  // and the key exists once the page has been opened.
  runtime::Future<void> initMadhab() {
    auto alive = lifetime();
    platform::SharedPreferences& prefs = OnboardingServices::of(context()).prefs();
    auto stored = prefs.getBool("earlierAsrTime");
    if (!stored) co_await prefs.setBool("earlierAsrTime", true);
    if (alive.expired() || !mounted()) co_return;
    setState([&] { earlier_ = stored.value_or(true); });
    applyAfterFrame();
  }

  void choose(bool earlier) {
    ui::HapticFeedback::selectionClick();
    runtime::unawaited(updateAsrTime(earlier), "madhab");
  }

  // Works in the order show, store, apply. The card changes at once, and the manager is told after
  // the write has finished and only while the page is mounted, since the lookup needs its context.
  // It applies its own parameter and not earlier_, so it hands on the same value it stored.
  runtime::Future<void> updateAsrTime(bool earlier) {
    auto alive = lifetime();
    setState([&] { earlier_ = earlier; });
    co_await OnboardingServices::of(context()).prefs().setBool("earlierAsrTime", earlier);
    if (alive.expired() || !mounted()) co_return;
    applyMadhab(context(), earlier);
  }

  // Starts as true, matching the default in initMadhab, so a first visit does not switch cards
  // once the preference has been read.
  bool earlier_ = true;
};

}  // namespace

// verticalPadding is scaled here because madhabOption takes it as final. An empty width sets no
// width on the card's container, unlike the madhab page above, which fixes it.
MadhabOptionLook legacyMadhabOptionLook() {
  const bool large = Device::get().isLargeScreen;
  return {.nameSize = large ? 24 : Dimensions::fontSize12(),
          .schoolsSize = large ? 14 : Dimensions::fontSize12(),
          .mithlSize = large ? 24 : Dimensions::fontSize10(),
          .mithlColor = ui::Colors::white.withAlpha(0x80),
          .verticalPadding = setupSize(8),
          .width = std::nullopt};
}

// The earlier card names three schools, but they all map to the single value shafi; the later card
// maps to hanafi. Without a manager in the context the call does nothing.
void applyMadhab(ui::BuildContext& context, bool earlier) {
  if (auto* m = ui::maybeRead<PrayerTimeManager>(context))
    m->setMadhab(earlier ? mirvex::Madhab::shafi : mirvex::Madhab::hanafi);
}

ui::WidgetPtr madhabOption(const std::string& name, const std::string& schools, const std::string& mithl,
                           bool selected, const MadhabOptionLook& look, std::function<void()> onTap) {
  // Selection colours the name, the schools and the border. The mithl line keeps the colour from
  // look in both states.
  const ui::Color first = selected ? ZandrelColor::palePeach : ui::Colors::white;
  ui::WidgetPtr content = ui::Column(
      {.children = {ui::Text::rich(ui::textSpan(
                        "", std::nullopt,
                        {ui::textSpan(name, ui::TextStyle{.color = first,
                                                          .fontSize = look.nameSize,
                                                          .fontWeight = ui::FontWeight::w600,
                                                          .letterSpacing = 0.5}),
                         ui::textSpan(" - " + schools, ui::TextStyle{.color = first,
                                                                     .fontSize = look.schoolsSize,
                                                                     .fontWeight = ui::FontWeight::w500,
                                                                     .letterSpacing = 0.5})})),
                    ui::Text(mithl, {.style = ui::TextStyle{.color = look.mithlColor,
                                                            .fontSize = look.mithlSize,
                                                            .fontWeight = ui::FontWeight::w400}})},
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
  // The spoken label joins both lines into one text in the form "name - schools, mithl". As in
  // optionRow, the border width (1.5 here) is the same in both states, so selecting a card does
  // not move its content.
  return onboardingTappable(
      {.label = name + " - " + schools + ", " + mithl,
       .onTap = std::move(onTap),
       .selected = selected,
       .child = ui::Container(
           {.alignment = ui::AlignmentDirectional::centerStart(),
            .padding = ui::EdgeInsets::symmetric(setupSize(14), look.verticalPadding),
            .decoration =
                ui::BoxDecoration{.color = ZandrelColor::deepNavy,
                                  .border = ui::Border::all(
                                      selected ? ZandrelColor::palePeach : ZandrelColor::deepNavy, 1.5),
                                  .borderRadius = ui::BorderRadius::circular(setupSize(10))},
            .width = look.width,
            .child = content})});
}

// The table is built on first use and lives until the program ends, so references into it stay
// valid. The minutes must differ from row to row, because restoredIndex returns the first match.
const std::vector<ReminderOption>& OnboardingPickReminder::options() {
  static const std::vector<ReminderOption> all = {
      {15, "assets/onboarding/clock.webp", MockNotification::reminder15},
      {20, "assets/onboarding/clock.webp", MockNotification::reminder20},
      {30, "assets/onboarding/clock.webp", MockNotification::reminder30}};
  return all;
}

std::optional<int> OnboardingPickReminder::restoredIndex(const std::optional<std::string>& stored) {
  if (!stored) return std::nullopt;
  // Takes the text before the first space: "20 mins" gives "20" and so index 1. Without a space,
  // find returns npos and substr keeps the whole text, so "30" gives index 2. An empty text or an
  // unlisted number such as "25 mins" matches nothing.
  const std::string head = stored->substr(0, stored->find(' '));
  for (int i = 0; i < int(options().size()); ++i) {
    if (std::to_string(options()[std::size_t(i)].minutes) == head) return i;
  }
  return std::nullopt;
}

// The order is fixed by two other places: the first four rows pair by index with kMessageSamples,
// and the Randomise row must sit at kRandomise (4). Labels are functions of the localizations, so
// this static table can follow a language change, while the values stay constant as the stored
// form.
const std::vector<OnboardingNotificationOption>& OnboardingPickNotification::options() {
  using L = AppLocalizations;
  static const std::vector<OnboardingNotificationOption> all = {
      {[](const L& l) { return l.notificationMessageMeeting(); }, "Meeting with Allah due now!",
       "assets/onboarding/reframe_calendar.webp"},
      {[](const L& l) { return l.onboardingNotificationSuccess(); }, "\"Come to Prayer, Come to Success!\"",
       "assets/onboarding/reframe_success.webp"},
      {[](const L& l) { return l.onboardingNotificationOneToOne(); }, "1:1 with Allah",
       "assets/onboarding/reframe_Allah.webp"},
      {[](const L& l) { return l.notificationMessageTimeToPray(); }, "It's time to pray",
       "assets/clock_shortcut.png"},
      {[](const L& l) { return l.onboardingNotificationRandom(); }, "Randomise",
       "assets/onboarding/reframe_randomize.webp"},
  };
  return all;
}

// The state classes are private to this source file, so these createState functions are the only
// way for a widget to obtain one.
std::unique_ptr<ui::StateBase> OnboardingPageNotificationsV3::createState() const {
  return std::make_unique<NotificationsState>();
}
std::unique_ptr<ui::StateBase> OnboardingPickReminder::createState() const {
  return std::make_unique<PickReminderState>();
}
std::unique_ptr<ui::StateBase> OnboardingPickNotification::createState() const {
  return std::make_unique<PickNotificationState>();
}
std::unique_ptr<ui::StateBase> OnboardingPageMadhabV3::createState() const {
  return std::make_unique<MadhabState>();
}

}  // namespace tessarin
