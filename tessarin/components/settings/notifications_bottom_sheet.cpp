/*
 * Builds the notifications settings sheet and carries its taps into the saved preferences, the
 * NotificationManager and the alarm and notification services. On each build the state watches the
 * manager, notes whether the system permits notifications, and renders a freshly made tree of
 * controls whose builders read the state's fields. Tap handlers go back to the state, which
 * updates its field, stores the preference and lets the manager rebuild or cancel the schedule.
 * Initial values are read before the first build, while the diagnostics data arrives later. Work
 * that can outlive the sheet takes a lifetime token before it waits and tests it before touching
 * the state again.
 */
#include "tessarin/components/settings/notifications_bottom_sheet.h"

#include <algorithm>

#include "platform/intl.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/notifications/notification_payload.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/permission_gate.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/lifecycle_event_handler.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using State = NotificationsBottomSheetState;
using Control = SettingsControl<State>;
using L = AppLocalizations;
constexpr ui::Color kWhite{0xFFFFFFFF};
// Orange marks an alarm batch with failures, and peach the lines about live alarms in the
// diagnostics list.
constexpr ui::Color kOrange{0xFFFFA726};
constexpr ui::Color kPeach{0xFFFFBC91};
double size(double v) { return Dimensions::dynamicSizeOf(v); }

// The main switch writes its own value under all six keys, so a different value stored for a
// single prayer does not survive a flip of that switch.
const char* const kPrayerKeys[] = {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications",
                                   "asrNotifications",  "maghribNotifications", "ishaNotifications"};

ui::WidgetPtr card(ui::WidgetPtr child) {
  return ui::Container({.padding = ui::EdgeInsets::all(size(16)),
                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                        .borderRadius = ui::BorderRadius::circular(size(12))},
                        .child = std::move(child)});
}

ui::WidgetPtr line(std::string text, ui::Color color, double fontSize, ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::Text(std::move(text), {.style = ui::TextStyle{.color = color, .fontSize = fontSize, .fontWeight = weight}});
}

// --- the header and the banner ---

ui::WidgetPtr header(ui::BuildContext& c, State&, const Control& control) {
  const auto& l10n = *L::of(c);
  return ui::Column({.children = {line(l10n.sETTINGS(), ZandrelColor::peach, size(10), ui::FontWeight::w500),
                                  ui::SizedBox({.height = size(4)}),
                                  ui::Semantics({.header = true,
                                                 .child = line(control.titleOf(c), kWhite, size(24), ui::FontWeight::w500)}),
                                  ui::SizedBox({.height = size(8)}),
                                  line(control.subtitleOf(c), kWhite.withOpacity(0.45), Dimensions::fontSize14())},
                     .crossAxisAlignment = ui::CrossAxisAlignment::start});
}

// Only in the tree while the system permission is missing. The same handler goes to the semantics
// node and to the gesture detector: excludeSemantics hides the detector from screen readers, so
// without onTap on the node they could not activate the link.
ui::WidgetPtr warningBanner(ui::BuildContext& c, State& state, const Control& control) {
  auto* s = &state;
  auto fix = [s] { runtime::unawaited(s->requestNotificationPermission(), "notification permission"); };
  std::string link = control.extraTextOf(c);
  return ui::Container(
      {.padding = ui::EdgeInsets::all(size(12)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(size(10))},
       // The message keeps its longest word on one line; the link wraps beside it.
       .child = rowKeepingWordsWhole(
           {.lead = ui::Row({.children = {ImageAssetWidget({.assetName = "warning_symbol_blue.png", .height = size(20)}),
                                          ui::SizedBox({.width = size(8)})},
                             .mainAxisSize = ui::MainAxisSize::min}),
            .primary = line(control.titleOf(c), ZandrelColor::navy, Dimensions::fontSize14(), ui::FontWeight::w600),
            .text = control.titleOf(c),
            .style = ui::TextStyle{.fontSize = Dimensions::fontSize14(), .fontWeight = ui::FontWeight::w600},
            .gap = size(8),
            .fixed = size(20) * 60 / 54 + size(8),
            .trailing = ui::Semantics({.label = link,
                                       .button = true,
                                       .onTap = fix,
                                       .excludeSemantics = true,
                                       .child = ui::GestureDetector(
                                           {.onTap = fix,
                                            .behavior = ui::HitTestBehavior::opaque,
                                            .child = ui::Text(link, {.style = ui::TextStyle{
                                                                         .color = ZandrelColor::navy,
                                                                         .fontSize = Dimensions::fontSize14(),
                                                                         .fontWeight = ui::FontWeight::w600,
                                                                         .decoration = ui::TextDecoration::underline},
                                                                     .textAlign = ui::TextAlign::end})})}),
            .minTrailing = size(60)})});
}

// --- the cards ---

ui::WidgetPtr switchRow(const std::string& title, bool value, std::function<void(bool)> onChanged, std::string analytics) {
  // Merged so that a screen reader announces the title and its switch as one item instead of an
  // unnamed switch after a loose text.
  return ui::MergeSemantics(ui::Row(
      {.children = {ui::Expanded({.child = line(title, kWhite, Dimensions::fontSize15(), ui::FontWeight::w500)}),
                    ZandrelSwitch({.value = value, .onChanged = std::move(onChanged), .analyticsSetting = std::move(analytics)})},
       .crossAxisAlignment = ui::CrossAxisAlignment::center}));
}

// A pill counts as selected when its id equals the state's selectedMessage, so a stored message
// that matches no preset leaves all pills unselected.
ui::WidgetPtr messagePill(ui::BuildContext& c, State& state, const Control& preset) {
  bool selected = state.selectedMessage == preset.id;
  std::string label = preset.titleOf(c);
  auto* s = &state;
  // Copied because the preset belongs to a control tree made for one build, while the tap comes
  // later.
  std::string id = preset.id;
  auto tap = [s, id] { s->onMessageSelected(id); };
  return ui::Semantics(
      {.label = label,
       .button = true,
       .selected = selected,
       .onTap = tap,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = tap,
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::Container(
                {.padding = ui::EdgeInsets::symmetric(size(14), size(8)),
                 .decoration = ui::BoxDecoration{.color = selected ? ZandrelColor::coral : ZandrelColor::navy,
                                                 .border = ui::Border::all(ZandrelColor::coral, 1.0),
                                                 .borderRadius = ui::BorderRadius::circular(size(18))},
                 .child = line(label, selected ? ZandrelColor::navy : ZandrelColor::coral, Dimensions::fontSize13(),
                               selected ? ui::FontWeight::w700 : ui::FontWeight::w500)})}),
       .key = ui::Key("message:" + preset.id)});
}

ui::WidgetPtr messageBlock(ui::BuildContext& c, State& state, const Control& control) {
  // With the main switch off the prompt and the pills collapse to nothing. The selected message
  // stays in the state and returns when the switch goes on again.
  if (!state.allNotifications) return ui::SizedBox({.width = 0.0, .height = 0.0});
  ui::WidgetList pills;
  for (const auto& preset : control.children) pills.push_back(messagePill(c, state, preset));
  return ui::Padding({.padding = ui::EdgeInsets::only(0, size(12), 0, 0),
                      .child = ui::Column({.children = {line(control.titleOf(c), kWhite.withOpacity(0.6), Dimensions::fontSize13()),
                                                        ui::SizedBox({.height = size(10)}),
                                                        ui::Wrap({.children = std::move(pills), .spacing = size(8),
                                                                  .runSpacing = size(8)})},
                                           .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// The fade for a missing permission changes only the look: the switch still responds, and turning
// it on is what raises the permission request in onNotificationToggle.
ui::WidgetPtr prayerCard(ui::BuildContext& c, State& state, const Control& control) {
  auto* s = &state;
  ui::WidgetList rows{switchRow(control.titleOf(c), state.allNotifications,
                                [s](bool v) { runtime::unawaited(s->onNotificationToggle(v), "notifications switch"); },
                                "notifications")};
  // The message block is a child control, so it lands in the same card, below the switch row.
  for (auto& child : control.renderChildren(c, state)) rows.push_back(child);
  return ui::Opacity({.opacity = state.systemPermission ? 1.0 : 0.5,
                      .child = card(ui::Column({.children = std::move(rows), .crossAxisAlignment = ui::CrossAxisAlignment::stretch}))});
}

// The new value reported by the switch is dropped, because the handlers invert the state's own
// field. The field therefore has to be what is passed as value, or the switch and the stored
// setting would drift apart.
ui::WidgetPtr toggleCard(ui::BuildContext& c, const Control& control, bool value, std::function<void()> onToggle,
                         std::string analytics) {
  return card(ui::Column(
      {.children = {switchRow(control.titleOf(c), value, [onToggle](bool) { onToggle(); }, std::move(analytics)),
                    ui::SizedBox({.height = size(6)}),
                    line(control.subtitleOf(c), kWhite.withOpacity(0.36), Dimensions::fontSize12())},
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch}));
}

// --- the diagnostics list ---

class PendingCount : public ui::StatefulWidget {
 public:
  explicit PendingCount(runtime::Future<std::vector<platform::PendingNotificationRequest>> query)
      : query(std::move(query)) {}
  // Not valid when there is no NotificationManager; the state then skips listening and keeps the
  // number it has.
  runtime::Future<std::vector<platform::PendingNotificationRequest>> query;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Shows the length of the query's result. Each rebuild of the surrounding list hands over a new
// future, so the state listens again on every widget update and must ignore answers to earlier
// futures.
class PendingCountState : public ui::State<PendingCount> {
 public:
  void initState() override { listen(); }
  void didUpdateWidget(const PendingCount&) override { listen(); }
  ui::WidgetPtr build(ui::BuildContext&) override { return line(std::to_string(count_), kWhite, Dimensions::fontSize13()); }

 private:
  void listen() {
    // Raised before the validity test, so a widget without a query also outdates earlier answers.
    // Example: two updates in a row take tickets 1 and 2; if the answer to 1 comes last, asks_ is
    // already 2 and it is discarded.
    int ticket = ++asks_;
    // A weak token instead of an owning one: a slow query must not keep a closed sheet alive.
    std::weak_ptr<void> alive = lifetime();
    auto query = widget().query;
    if (!query.valid()) return;
    query.onComplete([this, alive, ticket](const runtime::Future<std::vector<platform::PendingNotificationRequest>>& f) {
      // The token is tested first, since mounted() and asks_ may be read only while this object
      // exists. A failed query leaves the previous number on screen.
      if (alive.expired() || !mounted() || ticket != asks_ || f.errorOrNull()) return;
      size_t n = f.get().size();
      // An unchanged count causes no rebuild.
      if (n != count_) setState([&] { count_ = n; });
    });
  }
  // Also what is displayed until the first answer arrives.
  size_t count_ = 0;
  int asks_ = 0;
};
std::unique_ptr<ui::StateBase> PendingCount::createState() const { return std::make_unique<PendingCountState>(); }

// Diagnostics for the debugMode preference: the pending count, the last alarm batch, the pending
// notifications and the live alarms. Its texts are fixed English, and the date formats ask for
// "en" to match, whatever language the app uses.
ui::WidgetPtr debugList(ui::BuildContext& c, State& state, const Control&) {
  bool debug = false;
  try {
    debug = platform::SharedPrefs::instance().getBool("debugMode").value_or(false);
  } catch (const core::StateError&) {
    // A StateError is passed on, whereas other standard exceptions from the preferences leave
    // debug false and merely hide the list.
    throw;
  } catch (const std::exception&) {
  }
  if (!debug) return ui::SizedBox({.width = 0.0, .height = 0.0});
  auto* notifications = ui::maybeRead<NotificationManager>(c);
  ui::WidgetList rows{ui::Row(
      {.children = {ui::Expanded({.child = line("Pending Notifications", kWhite, Dimensions::fontSize14(), ui::FontWeight::w600)}),
                    PendingCount(notifications ? notifications->getPendingNotifications()
                                               : runtime::Future<std::vector<platform::PendingNotificationRequest>>())}})};
  if (auto summary = alarmBatchSummaryText(state.lastBatch)) {
    // Reading lastBatch here relies on the summary: alarmBatchSummaryText gives a text only when
    // the batch is present.
    bool failed = state.lastBatch->failed >= 1;
    rows.push_back(ui::SizedBox({.height = size(8)}));
    rows.push_back(line(*summary, failed ? kOrange : kWhite, Dimensions::fontSize12()));
    if (failed)
      rows.push_back(line("AlarmKit rejected some alarms — likely its per-app live-alarm limit. Furthest-out alarms are dropped first.",
                          kOrange, Dimensions::fontSize11()));
  }
  auto hm = platform::DateFormat::pattern("h:mm a", "en");
  for (const auto& request : state.pending) {
    auto parsed = NotificationPayload::parse(request.payload);
    // A payload that cannot be parsed leaves no time. hasAlarmAt then returns false, so time is
    // dereferenced further down only when it holds a value.
    std::optional<core::DateTime> time = parsed ? std::optional(parsed->time) : std::nullopt;
    ui::WidgetList lines{line(std::to_string(request.id), kWhite, Dimensions::fontSize12(), ui::FontWeight::w600),
                         line(formatPayloadForDisplay(request.payload), kWhite.withOpacity(0.8), Dimensions::fontSize12()),
                         line(request.title, kWhite.withOpacity(0.8), Dimensions::fontSize12()),
                         line(request.body, kWhite.withOpacity(0.6), Dimensions::fontSize12())};
    // Marks a notification that has a live alarm in the same minute, which shows at a glance
    // whether the two schedules agree.
    if (hasAlarmAt(state.liveAlarms, time)) lines.push_back(line("⏰ Alarm at " + hm.format(time->toLocal()), kPeach, Dimensions::fontSize12()));
    rows.push_back(ui::SizedBox({.height = size(10)}));
    rows.push_back(ui::Column({.children = std::move(lines), .crossAxisAlignment = ui::CrossAxisAlignment::start}));
  }
  if (!state.liveAlarms.empty()) {
    auto alarms = state.liveAlarms;
    // Sorts the local copy; a build should not reorder the state's own list. Alarms with the same
    // fire date keep the order in which they were loaded.
    std::stable_sort(alarms.begin(), alarms.end(), [](const auto& a, const auto& b) { return a.fireDate < b.fireDate; });
    // This section uses the 24-hour clock, unlike the notification rows above: 17:05 here is 5:05
    // PM there.
    auto hhmm = platform::DateFormat::pattern("HH:mm", "en");
    rows.push_back(ui::SizedBox({.height = size(12)}));
    rows.push_back(line("Live alarms", kWhite, Dimensions::fontSize14(), ui::FontWeight::w600));
    // Taken once for the whole loop, so that rows built around midnight agree on which day is
    // today.
    auto now = core::DateTime::now();
    for (const auto& a : alarms) {
      rows.push_back(line("⏰ " + alarmKindLabel(a.kind) + " — " + hhmm.format(a.fireDate.toLocal()) + " (" +
                              alarmDaySuffix(a.fireDate, now) + ")",
                          kPeach, Dimensions::fontSize12()));
    }
  }
  return ui::Opacity({.opacity = state.systemPermission ? 1.0 : 0.5,
                      .child = card(ui::Column({.children = std::move(rows), .crossAxisAlignment = ui::CrossAxisAlignment::stretch}))});
}

}  // namespace

// The id is what gets stored, compared and given to the manager, while the label is only the
// localized text on the pill. Changing an id would leave users who stored the old one with no pill
// selected. The order here is the order of the pills.
const std::vector<NotificationMessagePreset>& notificationMessages() {
  static const std::vector<NotificationMessagePreset> presets = {
      {"It's time to pray", SettingsSearchText(&L::notificationMessageTimeToPray)},
      {"1:1 with Allah", SettingsSearchText(&L::onboardingNotificationOneToOne)},
      {"Meeting with Allah due now!", SettingsSearchText(&L::notificationMessageMeeting)},
      {"\"Come to Prayer, Come to Success!\"", SettingsSearchText(&L::settingsNotificationSuccessQuoted)},
      {"Randomise", SettingsSearchText(&L::onboardingNotificationRandom)},
  };
  return presets;
}

// Describes the sheet as data: titles to look up later and builders to run at render time. Nothing
// here touches a state, so the tree can be made from the permission flag alone; the state arrives
// as a builder argument.
SettingsControlCollection<State> notificationsSettingsControls(bool systemPermission) {
  using T = SettingsSearchText;
  std::vector<Control> presets;
  for (const auto& p : notificationMessages())
    presets.push_back(Control{.id = p.id, .title = p.label, .builder = [](ui::BuildContext& c, State& s, const Control& control) {
                                return messagePill(c, s, control);
                              }});
  std::vector<Control> controls;
  controls.push_back(Control{.id = "header",
                             .title = T(&L::notifications),
                             .subtitle = T(&L::notificationsPanelDescription),
                             .builder = header});
  // The banner is left out of the tree rather than hidden, so no gap remains for it when the
  // permission is there.
  if (!systemPermission)
    controls.push_back(Control{.id = "permission",
                               .title = T(&L::notifsPermsDisabled),
                               .extraText = T(&L::turnOnAndFixButton),
                               .builder = warningBanner});
  std::vector<Control> toggles;
  toggles.push_back(Control{.id = "prayer",
                            .title = T(&L::prayerTimes),
                            .children = {Control{.id = "message",
                                                 .title = T(&L::settingsNotificationMessagePrompt),
                                                 .children = std::move(presets),
                                                 .builder = messageBlock}},
                            .builder = prayerCard});
  toggles.push_back(Control{.id = "istijabah",
                            .title = T(&L::settingsIstijabah),
                            .subtitle = T(&L::settingsIstijabahNotificationBody),
                            .builder = [](ui::BuildContext& c, State& s, const Control& control) {
                              // The handler outlives this call, so it captures a pointer to the
                              // state and not the parameter reference s.
                              auto* state = &s;
                              return toggleCard(c, control, s.istijabah,
                                                [state] { runtime::unawaited(state->onIstijabahToggled(), "istijabah"); }, "istijabah");
                            }});
  toggles.push_back(Control{.id = "white-days",
                            .title = T(&L::eventWhiteDays),
                            .subtitle = T(&L::settingsWhiteDaysDescription),
                            .builder = [](ui::BuildContext& c, State& s, const Control& control) {
                              auto* state = &s;
                              return toggleCard(c, control, s.whiteDays,
                                                [state] { runtime::unawaited(state->onWhiteDaysToggled(), "white days"); }, "white_days");
                            }});
  // Carries no title because debugList supplies its own headings.
  toggles.push_back(Control{.id = "scheduled", .builder = debugList});
  controls.push_back(Control{.id = "toggles",
                             .children = std::move(toggles),
                             .builder = [](ui::BuildContext& c, State& s, const Control& control) -> ui::WidgetPtr {
                               ui::WidgetList rows;
                               // Renders the cards and puts a gap below each of them, including
                               // the last.
                               for (auto& child : control.renderChildren(c, s)) {
                                 rows.push_back(child);
                                 rows.push_back(ui::SizedBox({.height = size(12)}));
                               }
                               return ui::Opacity({.opacity = s.systemPermission ? 1.0 : 0.5,
                                                   .child = ui::Column({.children = std::move(rows),
                                                                        .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
                             }});
  return {std::move(controls)};
}

// Shared ownership, because testNotification keeps its own reference while a sample is still on
// its way.
NotificationsBottomSheetState::NotificationsBottomSheetState() : samples_(std::make_shared<NotificationService>()) {}
NotificationsBottomSheetState::~NotificationsBottomSheetState() = default;

// The settings are read synchronously so that the first build already shows the right switch
// positions. The scheduled notifications need several asynchronous calls, and the sheet appears
// without waiting for them.
void NotificationsBottomSheetState::initState() {
  initializeSettings();
  runtime::unawaited(loadScheduledNotifications(), "scheduled notifications");
  // The permission can change outside the app, and this sheet itself sends the user to the system
  // settings after a permanent denial. Asking again on the lifecycle event is what lets the banner
  // and the faded cards follow.
  observer_ = std::make_unique<LifecycleEventHandler>(
      [this] {
        if (mounted()) runtime::unawaited(checkNotificationPermission(), "notification permission");
      },
      [] {});
  ui::Binding::instance().addObserver(observer_.get());
}

// Kept in a field so that the tap handlers need no lookup of their own. It may be null, in which
// case they skip the rescheduling.
void NotificationsBottomSheetState::didChangeDependencies() { prayerTimeManager = ui::maybeRead<PrayerTimeManager>(context()); }

void NotificationsBottomSheetState::dispose() {
  // Unregister before freeing: the binding was given a plain pointer, which would dangle if the
  // observer were destroyed first.
  if (observer_) ui::Binding::instance().removeObserver(observer_.get());
  observer_.reset();
}

// Sets the fields without setState, which is enough because it runs from initState, ahead of the
// first build. Switches that were never stored start as off.
void NotificationsBottomSheetState::initializeSettings() {
  auto& prefs = platform::SharedPrefs::instance();
  // The fallback is the old wording on purpose of the mapping below: with nothing stored, "It's
  // time to pray!" becomes the id "It's time to pray" and the first pill is selected. The mapped
  // value is not written back here.
  std::string stored = prefs.getString("notif_message").value_or("It's time to pray!");
  // The message of earlier versions is the first preset.
  selectedMessage = stored == "It's time to pray!" ? "It's time to pray" : stored;
  allNotifications = prefs.getBool("allNotifications").value_or(false);
  whiteDays = prefs.getBool("whiteDaysNotifications").value_or(false);
  istijabah = prefs.getBool("istijabahNotifications").value_or(false);
}

// Changes nothing in this state directly. The manager refreshes its view of the permission, and
// build, which watches the manager, picks up the result.
runtime::Future<void> NotificationsBottomSheetState::checkNotificationPermission() {
  if (!mounted()) co_return;
  auto* n = ui::maybeRead<NotificationManager>(context());
  if (n) co_await n->checkAndUpdateSystemNotificationPermission();
}

runtime::Future<void> NotificationsBottomSheetState::requestNotificationPermission() {
  // Taken before the first wait, while the state is certain to exist; afterwards it is the only
  // thing that may be consulted before this.
  std::weak_ptr<void> alive = lifetime();
  auto status = co_await platform::Permissions::status(platform::Permission::notification);
  // After a permanent denial the system shows no prompt any more, so the only way on is its
  // settings page. There is no check afterwards on this path; the lifecycle observer does it.
  if (status == platform::PermissionStatus::permanentlyDenied) {
    (void)co_await platform::Permissions::openAppSettings();
    co_return;
  }
  (void)co_await PermissionGate::request(platform::Permission::notification);
  if (!alive.expired() && mounted()) co_await checkNotificationPermission();
}

// Handles the main switch. If the permission is refused on the way to on, it returns before any
// field or preference changes, so the switch stays off. Once granted, the saving and scheduling go
// on even if the sheet has been closed meanwhile.
runtime::Future<void> NotificationsBottomSheetState::onNotificationToggle(bool value) {
  std::weak_ptr<void> alive = lifetime();
  if (!mounted()) co_return;
  // Both managers are fetched before the permission prompt, because the context must not be used
  // once the sheet is gone.
  auto* n = ui::maybeRead<NotificationManager>(context());
  auto* prayers = prayerTimeManager;
  // Only switching on needs the system's consent; switching off always goes through.
  if (value) {
    auto answer = co_await PermissionGate::request(platform::Permission::notification);
    if (answer != platform::PermissionStatus::granted) co_return;
  }
  // Only the visible switch depends on the sheet still being open, so this test guards the
  // setState and not the steps below it.
  if (!alive.expired() && mounted()) setState([&] { allNotifications = value; });
  auto& prefs = platform::SharedPrefs::instance();
  runtime::unawaited(prefs.setBool("allNotifications", value), "allNotifications");
  for (const char* key : kPrayerKeys) runtime::unawaited(prefs.setBool(key, value), key);
  if (!n) co_return;
  // The manager is told true only when the system and the user both agree: with the switch on but
  // system notifications disabled it receives false.
  n->updateNotificationPermissions(n->systemNotificationsEnabled() ? value : false);
  if (value) {
    // Without a PrayerTimeManager there are no times to schedule from, so the preference is saved
    // but the schedule is left alone.
    if (prayers) (void)co_await n->resetAndScheduleNotifications(*prayers);
  } else {
    (void)co_await n->cancelSurplusNotifications();
    co_await n->cancelAllNotifications();
  }
}

runtime::Future<void> NotificationsBottomSheetState::toggleNotification(bool value, std::function<void()> apply,
                                                                        std::string exampleBody, std::string exampleTitle,
                                                                        std::string key) {
  // Common path of the white days and istijabah switches, whose callers have already checked
  // mounted() and updated their own field. Note the argument order: the example body comes before
  // the title here, while testNotification takes the title first.
  auto* n = ui::maybeRead<NotificationManager>(context());
  auto* prayers = prayerTimeManager;
  // The sample goes out only when switching on, and is not awaited so that it does not hold up the
  // rescheduling.
  if (value) runtime::unawaited(testNotification(std::move(exampleTitle), std::move(exampleBody)), "sample notification");
  // Must run before the rescheduling below, so that the manager already holds the new choice when
  // it rebuilds the schedule.
  apply();
  runtime::unawaited(platform::SharedPrefs::instance().setBool(key, value), key);
  // The schedule is rebuilt for both directions: switching off has to remove entries just as
  // switching on has to add them.
  if (n && prayers) (void)co_await n->resetAndScheduleNotifications(*prayers);
}

runtime::Future<void> NotificationsBottomSheetState::onWhiteDaysToggled() {
  if (!mounted()) co_return;
  // Computed once, before the field changes. Reading !whiteDays again after setState would give
  // the opposite value to the manager and the preferences.
  bool value = !whiteDays;
  setState([&] { whiteDays = value; });
  const auto& l10n = *L::of(context());
  auto* n = ui::maybeRead<NotificationManager>(context());
  co_await toggleNotification(
      value,
      [n, value] {
        if (!n) return;
        n->setSharedPrefNotification(PrayerTime::whiteDays, value, value);
        // Listeners are notified explicitly after the change, so widgets watching the manager
        // rebuild with the new value.
        n->notifyListeners();
      },
      l10n.settingsWhiteDayExampleBody(), l10n.settingsWhiteDayExampleTitle(), "whiteDaysNotifications");
}

runtime::Future<void> NotificationsBottomSheetState::onIstijabahToggled() {
  if (!mounted()) co_return;
  // As with the white days, the target value is fixed before the field flips and the same value
  // goes to the field, the manager and the preference.
  bool value = !istijabah;
  setState([&] { istijabah = value; });
  const auto& l10n = *L::of(context());
  auto* n = ui::maybeRead<NotificationManager>(context());
  co_await toggleNotification(
      value,
      [n, value] {
        if (n) n->setIstijabahAllowed(value);
      },
      l10n.notificationIstijabahBody(), l10n.settingsIstijabahExampleTitle(), "istijabahNotifications");
}

// Puts the id in three places: the state for the pill, the manager for the messages and the
// preferences for the next start. There is no test for an unchanged id, so tapping the selected
// pill again sends another sample.
void NotificationsBottomSheetState::onMessageSelected(const std::string& id) {
  setState([&] { selectedMessage = id; });
  if (auto* n = ui::maybeRead<NotificationManager>(context())) n->setNotifMessage(id);
  runtime::unawaited(platform::SharedPrefs::instance().setString("notif_message", id), "notif_message");
  const auto& l10n = *L::of(context());
  // The sample looks like a Dhuhr notification: the prayer's name as title and the chosen message
  // as body. The text is looked up from the id, which is itself not localized.
  runtime::unawaited(testNotification(l10n.dhuhrTime(), NotificationManager::notificationMessageText(id, l10n)), "sample");
}

// Takes the title first, while the service call below wants the body first and the title last;
// both are strings, so the compiler would not notice a swap.
runtime::Future<bool> NotificationsBottomSheetState::testNotification(std::string title, std::string body) {
  // Held by the frame: the sample may still wait when the sheet closes.
  std::shared_ptr<NotificationService> service = samples_;
  runtime::unawaited(service->initializePlatformNotifications(), "notifications set-up");
  co_await service->showScheduledLocalNotification(std::move(body), 2, 1, std::move(title));
  co_return true;
}

// Gathers the data of the diagnostics list. Each query has its own try block, so a failure empties
// only its own part: if the alarms cannot be read, the pending notifications still appear. The
// results stay in locals until the end.
runtime::Future<void> NotificationsBottomSheetState::loadScheduledNotifications() {
  std::weak_ptr<void> alive = lifetime();
  std::vector<platform::PendingNotificationRequest> requests;
  try {
    requests = co_await platform::LocalNotifications::instance().pendingNotificationRequests();
  } catch (const std::exception&) {
  }
  // Sorted here once, so that build can walk the list as it stands.
  sortPendingByPayloadTime(requests);
  std::vector<PrayerAlarmInfo> alarms;
  std::optional<PrayerAlarmBatchResult> batch;
  PrayerAlarmService service;
  try {
    if (co_await service.isAvailable()) alarms = co_await service.currentAlarms();
  } catch (const std::exception&) {
    alarms.clear();
  }
  try {
    // Availability is asked again because the block above may have ended in an exception, and the
    // batch result should not depend on that.
    if (co_await service.isAvailable()) batch = co_await service.lastBatchResult();
  } catch (const std::exception&) {
    batch.reset();
  }
  // The waits above used locals only; this is the first point that needs the state, so the token
  // and mounted() are checked here.
  if (alive.expired() || !mounted()) co_return;
  // One setState for all three fields, so the list never shows new notifications beside old
  // alarms.
  setState([&] {
    pending = std::move(requests);
    liveAlarms = std::move(alarms);
    lastBatch = batch;
  });
}

ui::WidgetPtr NotificationsBottomSheetState::build(ui::BuildContext& context) {
  // Watching, unlike the plain reads in the handlers, makes the sheet rebuild when the manager
  // notifies its listeners.
  auto* n = ui::maybeWatch<NotificationManager>(context);
  // Has to be set before the controls are rendered, since the card builders read it for their
  // fading. A missing manager counts as no permission, so the banner appears then too.
  systemPermission = n && n->systemNotificationsEnabled();
  const auto& media = ui::MediaQuery::of(context);
  // The height between the system insets. With a screen of 800 and insets of 47 and 34 this is
  // 719, and the sheet takes 97 percent of it, about 697. The bottom inset counts again in the
  // scroll padding, where the larger of it and the scaled 24 is used.
  double safeHeight = media.size.height - media.padding.top - media.padding.bottom;
  ui::WidgetList rows;
  // The tree is made anew on each build, which is how the banner comes and goes with the
  // permission.
  for (auto& w : notificationsSettingsControls(systemPermission).render(context, *this)) {
    rows.push_back(w);
    rows.push_back(ui::SizedBox({.height = size(16)}));
  }
  return ScreenshotScope(
      {.labels = {{"sheet", "notifications"}},
       .active = true,
       .child = ui::SizedBox(
           {.width = ui::kInfinity,
            .height = safeHeight * 0.97,
            .child = ui::DecoratedBox(
                {.decoration = {.color = ZandrelColor::sheetNavy,
                                .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(size(15)), {})},
                 .child = ui::SingleChildScrollView(
                     {.padding = ui::EdgeInsets::only(size(24), size(27), size(24), std::max(size(24), media.padding.bottom)),
                      .child = ui::Column({.children = std::move(rows),
                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})})});
}

std::unique_ptr<ui::StateBase> NotificationsBottomSheet::createState() const {
  return std::make_unique<NotificationsBottomSheetState>();
}

// Completes when the sheet closes. The modal's own background is transparent and flat so that the
// rounded corners drawn in build are visible, and isScrollControlled lets the sheet grow to nearly
// the full height instead of the usual partial one.
runtime::Future<void> showNotificationsBottomSheet(ui::BuildContext& context) {
  co_await ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) { return ui::WidgetPtr(NotificationsBottomSheet()); },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .routeSettings = {.name = "notifications"}});
}

// --- the diagnostics list's pieces ---

std::optional<std::string> alarmBatchSummaryText(const std::optional<PrayerAlarmBatchResult>& r) {
  // No batch, or a batch that asked for nothing, gives no text, and the caller then leaves out the
  // line.
  if (!r || r->requested == 0) return std::nullopt;
  bool failed = r->failed >= 1;
  // Example: 20 requested, 18 scheduled and 2 failed gives "Alarms: 18/20 scheduled, 2 failed"
  // behind a warning sign. Without failures the sign is a clock and the last part is missing.
  std::string text = std::string(failed ? "⚠️ " : "⏰ ") + "Alarms: " + std::to_string(r->scheduled) + "/" +
                     std::to_string(r->requested) + " scheduled";
  if (failed) text += ", " + std::to_string(r->failed) + " failed";
  return text;
}

// The match is exact and case-sensitive: "fajr" gives "Fajr", but "FAJR" gives "Unknown", as does
// a kind that is not in the table.
std::string alarmKindLabel(const std::string& kind) {
  static const std::pair<const char*, const char*> labels[] = {
      {"fajr", "Fajr"}, {"dhuhr", "Dhuhr"}, {"asr", "Asr"}, {"maghrib", "Maghrib"}, {"isha", "Isha"},
      {"fajr_smart_alarm", "Fajr Smart Alarm"}};
  for (auto [k, label] : labels)
    if (kind == k) return label;
  return "Unknown";
}

std::string alarmDaySuffix(const core::DateTime& fire, const core::DateTime& now) {
  // Both times are made local first, because the day an alarm falls on depends on the time zone.
  // Counts other than 0 and 1 show the date, and that includes negative ones for alarms of an
  // earlier day.
  int64_t days = calendarDaysUntil(now.toLocal(), fire.toLocal());
  if (days == 0) return "today";
  if (days == 1) return "tomorrow";
  return platform::DateFormat::pattern("MMM d", "en").format(fire.toLocal());
}

std::string formatPayloadForDisplay(const std::optional<std::string>& payload) {
  auto parsed = NotificationPayload::parse(payload);
  // A payload that cannot be parsed is shown raw, so it can still be inspected; a missing one
  // becomes an empty string.
  if (!parsed) return payload.value_or("");
  std::string name = parsed->prayerName;
  // Turns "FAJR" or "fajr" into "Fajr". The cast to uint8_t is needed because toupper and tolower
  // are undefined for negative char values. It works byte by byte, so it suits ASCII names.
  for (size_t i = 0; i < name.size(); ++i) name[i] = char(i == 0 ? std::toupper(uint8_t(name[i])) : std::tolower(uint8_t(name[i])));
  return name + " - " + platform::DateFormat::pattern("MMM d, yyyy h:mm a", "en").format(parsed->time.toLocal());
}

// Orders by the time in the payload, earliest first, with unparsable payloads at the end in their
// original order.
void sortPendingByPayloadTime(std::vector<platform::PendingNotificationRequest>& pending) {
  std::stable_sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
    auto ta = NotificationPayload::parse(a.payload), tb = NotificationPayload::parse(b.payload);
    // Example: a parsed before an unparsed gives true, the reverse false, and two unparsed give
    // false both ways, which makes them equal. The sort needs this consistency, or its behaviour
    // would be undefined.
    if (!ta || !tb) return ta.has_value() && !tb.has_value();
    return ta->time < tb->time;
  });
}

// Compares local times cut to the minute, so differing seconds do not matter: 05:12:00 matches
// 05:12:40. It is no tolerance window, though: 05:12:59 and 05:13:00 do not match. No time, or an
// empty alarm list, gives false.
bool hasAlarmAt(const std::vector<PrayerAlarmInfo>& alarms, const std::optional<core::DateTime>& time) {
  if (!time) return false;
  auto minute = [](const core::DateTime& t) {
    auto l = t.toLocal();
    return core::DateTime::local(l.year(), l.month(), l.day(), l.hour(), l.minute());
  };
  auto target = minute(*time);
  return std::any_of(alarms.begin(), alarms.end(), [&](const auto& a) { return minute(a.fireDate) == target; });
}

}  // namespace tessarin
