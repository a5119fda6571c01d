// The developer menu's sections that drive the app's services: notifications and shortcuts,
// the watch and the widget crash tests, Screen Time, the Live Activity modal, the moon
// sighting and the banners.

#include <cmath>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "platform/watch_connectivity.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/notifications/notification_schedule_calculator.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/shortcuts_manager.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/components/moon_sighting/ramadan_moon_sighting_modal.h"
#include "tessarin/components/settings/live_activity_sheets.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_state.h"
#include "tessarin/services/moon_sighting/ramadan_moon_sighting_service.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_context.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/expansion_tile.h"
#include "ui/controls/list_tile.h"
#include "ui/controls/selectable_text.h"
#include "ui/widgets/async.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace debug_menu;

namespace {

// Builds the tiles of the service-driven sections and runs the actions behind them. The load
// methods bring values from managers and platform services into the state's fields, and the
// section methods draw those fields; the Live Activity and moon sighting sections ask their
// services during the build instead. Work that waits runs in coroutines holding a lifetime token,
// which is checked after the waiting and before the state is used again, because the menu can
// close in between. Notification and shortcut jobs share runWithProgress, while Screen Time has a
// helper of its own for calls that answer with a bool.
constexpr const char* kServiceCat = "🔍 [DEBUG]";

platform::SharedPreferences& servicePrefs() { return platform::SharedPrefs::instance(); }

ui::TextStyle white(double size = 14) { return ui::TextStyle{.color = kWhite, .fontSize = size}; }

ui::WidgetPtr valueText(std::string text, ui::Color color = kWhite, bool semibold = false) {
  return ui::Text(std::move(text), {.style = ui::TextStyle{.color = color, .fontSize = 14,
                                                           .fontWeight = semibold ? ui::FontWeight::w600 : ui::FontWeight::w400}});
}

// The minimum main-axis size keeps the row as wide as its children, so it fits at the end of a
// tile.
ui::WidgetPtr trailingRow(ui::WidgetList children) {
  return ui::Row({.children = std::move(children), .mainAxisSize = ui::MainAxisSize::min});
}

// A row of the breakdown: the label dimmed over the free width, the count at the end.
ui::WidgetPtr countRow(const std::string& label, int64_t count) {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 2),
                      .child = ui::Row({.children = {ui::Expanded({.child = ui::Text(label, {.style = ui::TextStyle{.color = kGrey, .fontSize = 13}})}),
                                                     ui::Text(std::to_string(count), {.style = white(13)})}})});
}

}  // namespace

// Gives the age of a stored timestamp in its largest whole unit, cut off and not rounded: 45
// seconds is "Just now", 90 minutes "1h ago", 47 hours "1d ago". A missing timestamp reads
// "Never", one that does not parse "Invalid date".
std::string DebugMenuState::formatLastFetchedTime(const std::optional<std::string>& text, const core::DateTime& now) {
  if (!text) return "Never";
  auto at = core::DateTime::tryParse(*text);
  if (!at) return "Invalid date";
  core::Duration d = now - *at;
  // Also takes timestamps that lie ahead of `now`: five minutes in the future gives -5, which is
  // below 1, so no negative age is shown.
  if (d.inMinutes() < 1) return "Just now";
  if (d.inHours() >= 1) {
    if (d.inDays() >= 1) return std::to_string(d.inDays()) + "d ago";
    return std::to_string(d.inHours()) + "h ago";
  }
  return std::to_string(d.inMinutes()) + "m ago";
}

// --- notifications and shortcuts ---

void DebugMenuState::loadNotificationData() {
  // Writes the fields without setState, so the caller has to bring about the rebuild: the refresh
  // button wraps the call, and rescheduleNotifications relies on the setState at the end of
  // runWithProgress.
  scheduled_ = {.total = NotificationStatsManager::getTotalNotificationCount(),
                .prayer = NotificationStatsManager::getPrayerNotificationCount(),
                .reminder = NotificationStatsManager::getReminderNotificationCount(),
                .istijabah = NotificationStatsManager::getIstijabahCount(),
                .whiteDays = NotificationStatsManager::getWhiteDaysCount(),
                .keepAwake = NotificationStatsManager::getKeepAwakeCount()};
  lastScheduledAt_ = NotificationStatsManager::getLastScheduledAt();
}

// Works out what the calculator would schedule at this moment, to be shown below the recorded
// counts. With `inBuildPhase` the fields are written directly, because setState must not be called
// while the tree is being built; otherwise the same closure goes through setState.
void DebugMenuState::updateExpectedNotificationData(bool inBuildPhase) {
  auto prayers = ui::maybeRead<PrayerTimeManager>(context());
  // Without a prayer-time manager the earlier figures stay as they are.
  if (!prayers) return;
  auto config = NotificationScheduleConfig::fromPrefs();
  PrayerTimeManagerAdapter adapter(*prayers);
  // The closure refers to the adapter on this stack frame, so `source` must not be kept beyond the
  // calculation below. The type is passed on as its number, so the enum's numbering has to agree
  // with what the adapter takes.
  SchedulePrayerSource source = [&adapter](SchedulePrayerType type, int dayOffset) -> std::optional<core::DateTime> {
    return adapter.getPrayerTime(int(type), dayOffset);
  };
  auto r = NotificationScheduleCalculator::calculateWithPrayerTimes(config, core::DateTime::now(), source);
  auto store = [&] {
    // A negative actual count means that the calculator has none, and the product stands in for
    // it: actualPrayer -1 with perType 6 and prayerTypes 5 gives 30. An actual count of 0 is a
    // real answer and stays 0. The factor is widened first, so the product is formed in 64 bits.
    expected_ = {.perType = r.perType,
                 .prayer = r.actualPrayer >= 0 ? r.actualPrayer : int64_t(r.perType) * r.prayerTypes,
                 .reminder = r.actualReminder >= 0 ? r.actualReminder : int64_t(r.perType) * r.reminderTypes,
                 .istijabah = r.istijabah,
                 .whiteDays = r.whiteDays,
                 .total = r.totalNotifications(),
                 .keepAwake = r.keepAwake};
  };
  if (inBuildPhase) {
    store();
  } else {
    setState(store);
  }
}

// Like loadNotificationData, this leaves the rebuild to its caller.
void DebugMenuState::loadShortcutsData() {
  shortcutsCount_ = int64_t(ShortcutsManager::getShortcuts().size());
  shortcutsLastFetchedAt_ = ShortcutsManager::getLastFetchedAt();
}

ui::WidgetList DebugMenuState::notificationsSection() {
  // One moment is used for the whole section, and it is taken anew with each build; the age shown
  // does not advance by itself between builds.
  auto now = core::DateTime::now();
  return {
      tile({.title = "Last Scheduled",
            .trailing = trailingRow({ui::Text(formatLastFetchedTime(lastScheduledAt_, now), {.style = white(16)}),
                                     iconButton(Glyph::refresh, [this] { setState([&] { loadNotificationData(); }); })})}),
      tile({.title = "Total Scheduled", .trailing = valueText(std::to_string(scheduled_.total))}),
      ui::Padding({.padding = ui::EdgeInsets::symmetric(0, 4),
                   .child = ui::Column({.children = {note("Breakdown:"), countRow("Prayer Notifications", scheduled_.prayer),
                                                     countRow("Reminder Notifications", scheduled_.reminder), countRow("Istijabah", scheduled_.istijabah),
                                                     countRow("White Days", scheduled_.whiteDays), countRow("Keep Awake", scheduled_.keepAwake),
                                                     note("Expected (Calculator):"), countRow("Per Type (calc)", expected_.perType),
                                                     countRow("Prayer Notifications (calc)", expected_.prayer),
                                                     countRow("Reminder Notifications (calc)", expected_.reminder),
                                                     countRow("Istijabah (calc)", expected_.istijabah), countRow("White Days (calc)", expected_.whiteDays),
                                                     countRow("Keep Awake (calc)", expected_.keepAwake ? 1 : 0),
                                                     countRow("Total Expected", expected_.total)},
                                        .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
      tile({.title = "Reschedule All Notifications",
            .subtitle = "Cancel and reschedule all notifications",
            .trailing = iconButton(Glyph::refresh, [this] { runtime::unawaited(rescheduleNotifications(), "reschedule"); })}),
  };
}

// Shows the progress dialog named by `view`, awaits `work`, closes the dialog and reports: the
// text from `done` in green, or `failure` with the error in red. The arguments are taken by value
// because the coroutine is suspended while it still needs them.
runtime::Future<void> DebugMenuState::runWithProgress(std::string view, std::function<runtime::Future<void>()> work,
                                                     std::function<std::string()> done, std::string failure) {
  auto token = lifetime();
  showProgressDialog(context(), view);
  // Doubles as the outcome: empty after the await means that the work succeeded.
  std::string error;
  try {
    // `work` lives in this coroutine's frame until the end, and with it the captures that a
    // suspended lambda coroutine still reads. Taken by reference, it could dangle.
    co_await work();
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) ZandrelLogger::error(failure + ": " + error, kServiceCat);
  // Once the menu is gone its context must not be used, and a pop could hit a route that has
  // nothing to do with this job. The error has been logged by then.
  if (!alive(this, token)) co_return;
  // Closes the progress dialog before the snack bar appears, after success and failure alike.
  ui::Navigator::pop(context());
  if (error.empty()) {
    // `done` is called only now, so it sees the fields the work has just filled: with a new total
    // of 42 the text is "Notifications rescheduled: 42 total".
    snack(context(), done(), kGreen, 2000);
    // The work may have written fields without setState; this empty one makes the sections draw
    // them.
    setState([] {});
  } else {
    snack(context(), failure + ": " + error, kRed);
  }
}

// Both lookups sit inside the work passed to runWithProgress, so a missing manager takes the same
// path as a failed scheduling: log entry, closed dialog, red snack bar.
runtime::Future<void> DebugMenuState::rescheduleNotifications() {
  auto token = lifetime();
  co_await runWithProgress(
      "reschedule_notifications",
      [this, token]() -> runtime::Future<void> {
        auto notifications = ui::maybeRead<NotificationManager>(context());
        auto prayers = ui::maybeRead<PrayerTimeManager>(context());
        if (!notifications || !prayers) throw std::runtime_error("the notification managers are not provided");
        co_await notifications->resetAndScheduleNotifications(*prayers);
        // Returning quietly is enough here, because runWithProgress makes its own life check right
        // afterwards and reports nothing.
        if (token.expired()) co_return;
        // Recorded and expected figures are renewed together, so the two halves of the breakdown
        // can be compared after the run.
        loadNotificationData();
        updateExpectedNotificationData();
      },
      [this] { return "Notifications rescheduled: " + std::to_string(scheduled_.total) + " total"; }, "Error rescheduling notifications");
}

ui::WidgetList DebugMenuState::shortcutsSection() {
  auto now = core::DateTime::now();
  return {
      tile({.title = "Last Fetched",
            .trailing = trailingRow({ui::Text(formatLastFetchedTime(shortcutsLastFetchedAt_, now), {.style = white(16)}),
                                     iconButton(Glyph::refresh, [this] { setState([&] { loadShortcutsData(); }); })})}),
      tile({.title = "Shortcuts Count", .trailing = valueText(std::to_string(shortcutsCount_))}),
      tile({.title = "Force Refresh",
            .subtitle = "Fetch latest shortcuts from Remote Config",
            .trailing = iconButton(Glyph::refresh, [this] { runtime::unawaited(refreshShortcuts(), "shortcuts refresh"); })}),
      tile({.title = "View Raw JSON",
            .subtitle = "Show shortcuts configuration from Remote Config",
            .trailing = iconButton(Glyph::document, [this] { showShortcutsRawJson(); })}),
  };
}

// Works like rescheduleNotifications: the fetch runs under the progress dialog, and the token is
// tested before loadShortcutsData writes to the members. The count in the success text is read
// after that load.
runtime::Future<void> DebugMenuState::refreshShortcuts() {
  auto token = lifetime();
  co_await runWithProgress(
      "refresh_shortcuts",
      [this, token]() -> runtime::Future<void> {
        co_await ShortcutsManager::forceRefresh();
        if (token.expired()) co_return;
        loadShortcutsData();
      },
      [this] { return "Shortcuts refreshed: " + std::to_string(shortcutsCount_) + " active"; }, "Error refreshing shortcuts");
}

// A thrown failure leaves the text empty, so it ends in the same placeholder as an empty
// configuration. The dialog opens in either case.
void DebugMenuState::showShortcutsRawJson() {
  std::string text;
  try {
    text = ShortcutsManager::getRawJson();
  } catch (const std::exception&) {
  }
  if (text.empty()) text = ShortcutsManager::kNoData;
  showTextDialog(context(), "Shortcuts Raw JSON", text, "shortcuts_raw_json", "JSON copied to clipboard");
}

// --- the watch and the widget crash tests ---

runtime::Future<std::optional<int64_t>> DebugMenuState::getWatchWidgetReloadCount() {
  // A std::exception ends in the log and not in the returned future, so the tile waiting on it
  // needs no error branch and falls back to "N/A".
  try {
    core::Json answer = co_await platform::MethodChannel(WidgetDataManager::kReloadChannel).invokeMethod("getDailyWidgetReloadCount");
    // Only an integer counts as an answer: 7 is returned, while null, 7.5 or the text "7" leaves
    // the result empty.
    if (answer.is_number_integer()) co_return answer.get<int64_t>();
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error getting watch widget reload count: ") + e.what(), kServiceCat);
  }
  co_return std::nullopt;
}

// The three answers are collected in locals and stored in one setState, so the tiles do not show a
// mixture of old and new. If one call throws, the earlier values stay on screen.
runtime::Future<void> DebugMenuState::loadWatchStatus() {
  auto token = lifetime();
  try {
    auto& watch = platform::WatchConnectivity::instance();
    // An absent answer counts as "No" here, unlike in the app-installed query, which keeps unknown
    // as a state of its own.
    bool supported = (co_await watch.isSupported()).value_or(false);
    bool paired = (co_await watch.isPaired()).value_or(false);
    bool reachable = (co_await watch.isReachable()).value_or(false);
    if (!alive(this, token)) co_return;
    setState([&] {
      watchSupported_ = supported;
      watchPaired_ = paired;
      watchReachable_ = reachable;
    });
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error loading watch status: ") + e.what(), kServiceCat);
  }
}

// Asks on demand whether the watch app is installed and times the answer.
runtime::Future<void> DebugMenuState::queryWatchAppInstalled() {
  auto token = lifetime();
  // Set before the first await: until the answer arrives, the tile shows the spinner and its play
  // button carries no action, so no second query can overlap this one.
  setState([&] { queryingWatchAppInstalled_ = true; });
  auto started = core::DateTime::now();
  std::optional<bool> answer;
  try {
    answer = co_await ProductionWatchConnectivityChecker().isWatchAppInstalled();
  } catch (const std::exception&) {
    // A thrown failure is folded into the empty answer, which the tile shows as "Unknown (null)".
    answer = std::nullopt;
  }
  // Measured for failed calls as well, so the tile also tells how long a failure took.
  int64_t elapsed = (core::DateTime::now() - started).inMilliseconds();
  if (!alive(this, token)) co_return;
  // The answer and the end of the query are stored together, so no build sees the query finished
  // with the old answer.
  setState([&] {
    watchAppInstalled_ = answer;
    watchAppInstalledQueried_ = true;
    watchAppQueryMs_ = elapsed;
    queryingWatchAppInstalled_ = false;
  });
}

// The order of the tests matters. A running query hides an earlier answer, and "Not queried" has
// to be ruled out before the empty value may be read as unknown, because the answer can be empty
// in both cases.
std::string DebugMenuState::watchAppInstalledLabel() const {
  if (queryingWatchAppInstalled_) return "Querying…";
  if (!watchAppInstalledQueried_) return "Not queried";
  if (!watchAppInstalled_) return "Unknown (null)";
  return *watchAppInstalled_ ? "Yes" : "No";
}

ui::WidgetList DebugMenuState::watchSection() {
  auto yesNo = [](bool v) { return std::string(v ? "Yes" : "No"); };
  ui::WidgetList out;
  // The future is kept in a field, so an ordinary rebuild goes on with the same request instead of
  // starting another. The key contains reloadRequest_; a changed number makes the framework drop
  // the builder's old state and begin afresh.
  out.push_back(ui::FutureBuilder<std::optional<int64_t>>(
      {.future = reloadCount_,
       .builder = [this](ui::BuildContext&, const ui::AsyncSnapshot<std::optional<int64_t>>& s) -> ui::WidgetPtr {
         // Two optionals are nested here: the outer one says whether the future delivered, the
         // inner one whether a count came with it. A finished request without a count reads "N/A".
         std::string value = s.connectionState != ui::ConnectionState::done ? "Loading..."
                             : (s.hasData() && *s.data)                       ? std::to_string(**s.data)
                                                                             : "N/A";
         return tile({.title = "Today's Watch Widget Reloads: " + value,
                      .trailing = iconButton(Glyph::refresh, [this] { setState([] {}); })});
       },
       .key = ui::Key("watch_reloads_" + std::to_string(reloadRequest_))}));
  out.push_back(tile({.title = "Watch Supported: " + yesNo(watchSupported_),
                      .trailing = watchSupported_ ? glyph(Glyph::check, kGreen) : glyph(Glyph::clear, kRed)}));
  out.push_back(tile({.title = "Watch Paired: " + yesNo(watchPaired_),
                      .trailing = ui::Text("\u231A", {.style = ui::TextStyle{.color = watchPaired_ ? kAccent : kGrey, .fontSize = 20,
                                                                             .fontFamily = "DejaVu Sans"}})}));
  out.push_back(tile({.title = "Watch Reachable: " + yesNo(watchReachable_),
                      .trailing = trailingRow({ui::Text(watchReachable_ ? "\u260D" : "\u2300", {.style = ui::TextStyle{.color = watchReachable_ ? kGreen : kGrey,
                                                                                                                             .fontSize = 20, .fontFamily = "DejaVu Sans"}}),
                                               iconButton(Glyph::refresh, [this] { runtime::unawaited(loadWatchStatus(), "watch status"); })})}));
  // Before the first query the tile carries just the play button. During a query the spinner
  // stands beside it, and afterwards an icon for unknown, installed or not installed.
  ui::WidgetList installed;
  if (queryingWatchAppInstalled_) {
    installed.push_back(ui::SizedBox({.width = 20, .height = 20, .child = ui::CircularProgressIndicator({.strokeWidth = 2})}));
  } else if (watchAppInstalledQueried_) {
    installed.push_back(!watchAppInstalled_ ? glyph(Glyph::document, kOrange)
                        : *watchAppInstalled_ ? ui::WidgetPtr(ui::Text("\u231A", {.style = ui::TextStyle{.color = kGreen, .fontSize = 20, .fontFamily = "DejaVu Sans"}}))
                                              : ui::WidgetPtr(ui::Text("\u231A", {.style = ui::TextStyle{.color = kGrey, .fontSize = 20, .fontFamily = "DejaVu Sans"}})));
  }
  // Both branches are written as std::function because a lambda and an empty function have no
  // common type for the conditional operator.
  installed.push_back(iconButton(Glyph::play, queryingWatchAppInstalled_ ? std::function<void()>{}
                                                                         : std::function<void()>([this] { runtime::unawaited(queryWatchAppInstalled(), "watch app"); })));
  out.push_back(tile({.title = "Watch App Installed: " + watchAppInstalledLabel(),
                      .subtitle = watchAppQueryMs_ ? "isWatchAppInstalled method channel — answered in " + std::to_string(*watchAppQueryMs_) + "ms"
                                                   : "isWatchAppInstalled method channel — feeds is_watch_app_installed identify property",
                      .trailing = trailingRow(std::move(installed))}));
  return out;
}

// Driven by a table: each row names its tile, the write to run and the message for success. A
// further test needs just a further row, as the loop below supplies the token, the error handling
// and the snack bar.
ui::WidgetList DebugMenuState::widgetTestingSection() {
  struct Test {
    const char* title;
    const char* subtitle;
    // The state comes in as an argument, so the rows capture nothing and can be copied freely.
    std::function<runtime::Future<void>(DebugMenuState&)> run;
    const char* snackbar;
    Glyph icon;
    ui::Color color;
  };
  const std::vector<Test> tests = {
      {"Clear Widget Data", "Triggers \"no HostData\" state", [](DebugMenuState&) { return WidgetDataManager::debugClearWidgetData(); },
       "Widget data cleared - check widget", Glyph::remove, kOrange},
      {"Set Invalid Coordinates (0,0)", "Triggers prayer calculation failure",
       [](DebugMenuState&) { return WidgetDataManager::debugSetInvalidCoordinates(); }, "Set invalid coordinates - check widget", Glyph::block, kOrange},
      {"Set Polar Coordinates (89.9°)", "Triggers high latitude calculation issues",
       [](DebugMenuState&) { return WidgetDataManager::debugSetPolarCoordinates(); }, "Set polar coordinates - check widget", Glyph::moon, kOrange},
      {"Set Corrupted JSON", "Triggers JSON decode failure", [](DebugMenuState&) { return WidgetDataManager::debugSetCorruptedData(); },
       "Set corrupted JSON - check widget", Glyph::clear, kOrange},
      {"Set Wrong Types", "Triggers type mismatch (decoder fallback test)", [](DebugMenuState&) { return WidgetDataManager::debugSetWrongTypes(); },
       "Set wrong types - check widget", Glyph::document, kOrange},
      {"Restore Normal Widget Data", "Saves current app state to widget",
       [](DebugMenuState& self) -> runtime::Future<void> {
         // The prayer-time manager is required, and its absence throws into the handler of the
         // button below. The date manager is passed on as found, even when there is none.
         auto prayers = ui::maybeRead<PrayerTimeManager>(self.context());
         if (!prayers) throw std::runtime_error("no prayer-time manager");
         auto dates = ui::maybeRead<DateTimeManager>(self.context());
         // The temporary manager lives until the whole co_await expression is finished, so it
         // outlasts the suspension.
         co_await WidgetDataManager().debugRestoreNormalData({.prayerTimeManager = prayers, .dateTimeManager = dates});
       },
       "Widget data restored", Glyph::restore, kGreen},
  };
  ui::WidgetList out;
  for (const auto& t : tests) {
    // The row is recognised by its title, so the text here and the one in the table have to be
    // changed together, or the divider disappears.
    if (std::string(t.title) == "Restore Normal Widget Data") out.push_back(divider());
    // Copied out of the row because the table is local to this call, while the button callback
    // lives on with the tile.
    auto run = t.run;
    std::string message = t.snackbar;
    out.push_back(tile({.title = t.title, .subtitle = t.subtitle, .trailing = iconButton(t.icon, [this, run, message] {
                          auto token = lifetime();
                          // State, token and function are parameters and not captures, because the
                          // closure is a temporary while its coroutine may still be suspended. The
                          // frame's copy of `run` also outlives the coroutine that it starts.
                          runtime::unawaited(
                              [](DebugMenuState* self, std::weak_ptr<void> token, decltype(run) run, std::string message) -> runtime::Future<void> {
                                try {
                                  co_await run(*self);
                                } catch (const std::exception& e) {
                                  // The write failed: no snack bar claims otherwise.
                                  ZandrelLogger::error(std::string("Widget crash test failed: ") + e.what(), kServiceCat);
                                  co_return;
                                }
                                // The life check guards the message alone; a write that has begun
                                // runs to its end even when the menu closes.
                                if (alive(self, token)) snack(self->context(), message);
                              }(this, token, run, message),
                              "widget crash test");
                        }, t.color)}));
  }
  return out;
}

// --- Screen Time ---

runtime::Future<void> DebugMenuState::loadScreenTimeData() {
  // Follows loadWatchStatus: five questions in turn, then one setState. A failure at any of them
  // leaves all five fields at their earlier values.
  auto token = lifetime();
  auto& st = ScreenTimeService::instance();
  try {
    bool authorized = co_await st.isAuthorized();
    bool enabled = co_await st.isFeatureEnabled();
    bool blocking = co_await st.isBlocking();
    bool selected = co_await st.hasSelectedApps();
    int64_t count = co_await st.getSelectedAppsCount();
    if (!alive(this, token)) co_return;
    setState([&] {
      stAuthorized_ = authorized;
      stFeatureEnabled_ = enabled;
      stBlocking_ = blocking;
      stHasSelectedApps_ = selected;
      stSelectedAppsCount_ = count;
    });
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error loading Screen Time data: ") + e.what(), kServiceCat);
  }
}

// Starts both reloads without waiting for either, so they may finish in any order. It reads
// context(), so coroutines have to check that the state is alive before calling it.
void DebugMenuState::refreshScreenTime() {
  runtime::unawaited(loadScreenTimeData(), "screen time");
  if (auto orvessa = ui::maybeRead<OrvessaStateManager>(context())) runtime::unawaited(orvessa->refreshState(), "orvessa state");
}

ui::WidgetList DebugMenuState::screenTimeSection() {
  // Runs `action` (true: the host took it); on success `done` (a snack bar text, or none), on a
  // refused or failed call the red failure snack bar. Then refreshes when asked.
  auto act = [this](std::function<runtime::Future<bool>()> action, std::optional<std::string> done, std::optional<ui::Color> color, bool refresh) {
    // Taken at the tap, not when the section is built, so it belongs to the state that starts the
    // action.
    auto token = lifetime();
    // Everything the coroutine needs is handed over as a parameter. `action` in particular has to
    // stay in its frame, since a lambda coroutine reads its captures from there while it is
    // suspended.
    runtime::unawaited(
        [](DebugMenuState* self, std::weak_ptr<void> token, std::function<runtime::Future<bool>()> action, std::optional<std::string> done,
           std::optional<ui::Color> color, bool refresh) -> runtime::Future<void> {
          // Starts as false, so a thrown failure and a refusal by the host end in the same red
          // message.
          bool ok = false;
          try {
            ok = co_await action();
          } catch (const std::exception& e) {
            ZandrelLogger::error(std::string("Screen Time request failed: ") + e.what(), kServiceCat);
          }
          if (!alive(self, token)) co_return;
          if (!ok) {
            snack(self->context(), "Screen Time request failed", kRed);
          } else if (done) {
            snack(self->context(), *done, color);
          }
          // Runs after a failure too, so the tiles show the status that really holds and not the
          // one hoped for.
          if (refresh) self->refreshScreenTime();
        }(this, token, std::move(action), std::move(done), color, refresh),
        "screen time action");
  };
  // Refers to the service's single instance, so the button callbacks can keep this reference after
  // the function has returned.
  auto& st = ScreenTimeService::instance();
  ui::WidgetList out;
  // The status tiles draw the fields from the last load; the build itself asks the service
  // nothing.
  out.push_back(tile({.title = "Authorization Status",
                      .trailing = trailingRow({glyph(stAuthorized_ ? Glyph::check : Glyph::clear, stAuthorized_ ? kGreen : kRed), ui::SizedBox({.width = 6}),
                                               valueText(stAuthorized_ ? "Authorized" : "Not Authorized", stAuthorized_ ? kGreen : kRed)})}));
  out.push_back(tile({.title = "Feature Enabled",
                      .trailing = glyph(stFeatureEnabled_ ? Glyph::toggleOn : Glyph::toggleOff, stFeatureEnabled_ ? kGreen : kGrey, 32)}));
  out.push_back(tile({.title = "Currently Blocking",
                      .trailing = trailingRow({glyph(stBlocking_ ? Glyph::block : Glyph::check, stBlocking_ ? kOrange : kGreen), ui::SizedBox({.width = 6}),
                                               valueText(stBlocking_ ? "BLOCKING" : "Not Blocking", stBlocking_ ? kOrange : kGreen)})}));
  // The count is shown only when the service reported a selection, for example "3
  // app(s)/categories"; otherwise the number is ignored.
  out.push_back(tile({.title = "Selected Apps",
                      .trailing = stHasSelectedApps_ ? valueText(std::to_string(stSelectedAppsCount_) + " app(s)/categories")
                                                     : valueText("None selected", kGrey)}));
  out.push_back(divider());
  // Authorisation: the answer itself says granted or not.
  auto ask = [this](bool request) {
    // One helper serves both directions: `request` picks the call and the pair of messages. It
    // does not use `act`, because a false answer here has a wording of its own instead of the
    // general failure text.
    auto token = lifetime();
    runtime::unawaited(
        [](DebugMenuState* self, std::weak_ptr<void> token, bool request) -> runtime::Future<void> {
          bool ok = false;
          try {
            ok = request ? co_await ScreenTimeService::instance().requestAuthorization() : co_await ScreenTimeService::instance().revokeAuthorization();
          } catch (const std::exception& e) {
            ZandrelLogger::error(std::string("Screen Time request failed: ") + e.what(), kServiceCat);
          }
          if (!alive(self, token)) co_return;
          // Four outcomes are possible. A thrown failure has left `ok` at false and so reads as
          // denied or as a failed revocation.
          snack(self->context(), request ? (ok ? "Authorization granted!" : "Authorization denied or failed") : (ok ? "Authorization revoked!" : "Revoke failed"));
          self->refreshScreenTime();
        }(this, token, request),
        "screen time authorisation");
  };
  out.push_back(tile({.title = "Request Authorization", .subtitle = "Request Screen Time permission (iOS 16+)",
                      .trailing = iconButton(Glyph::check, [ask] { ask(true); })}));
  out.push_back(tile({.title = "Revoke Authorization", .subtitle = "Remove Screen Time permission (for testing)",
                      .trailing = iconButton(Glyph::remove, [ask] { ask(false); }, kRed)}));
  out.push_back(tile({.title = "Select Apps to Block", .subtitle = "Open the FamilyActivityPicker", .trailing = iconButton(Glyph::block, [this] {
                        auto token = lifetime();
                        // The picker goes away with the menu: its route's pop is the cancel signal.
                        std::optional<runtime::Future<void>> cancel;
                        if (auto* route = ui::ModalRoute::of(context())) {
                          // Turns the route's typed result into a plain signal by awaiting it and
                          // dropping the value. Without an enclosing route `cancel` stays empty,
                          // and the picker is opened without such a signal.
                          cancel = [](runtime::Future<std::any> popped) -> runtime::Future<void> { (void)co_await popped; }(route->popped());
                        }
                        runtime::unawaited(
                            [](DebugMenuState* self, std::weak_ptr<void> token, std::optional<runtime::Future<void>> cancel) -> runtime::Future<void> {
                              try {
                                (void)co_await ScreenTimeService::instance().selectAppsToBlock(std::move(cancel));
                              } catch (const std::exception& e) {
                                ZandrelLogger::error(std::string("Screen Time request failed: ") + e.what(), kServiceCat);
                              }
                              // The picker's own answer is not used; reading the status again
                              // shows what was selected. When the menu's closing ended the picker,
                              // the check stops the refresh.
                              if (alive(self, token)) self->refreshScreenTime();
                            }(this, token, std::move(cancel)),
                            "app picker");
                      })}));
  out.push_back(tile({.title = "Start Blocking", .subtitle = "Manually trigger app blocking (simulates prayer time)",
                      .trailing = iconButton(Glyph::block, [act, &st] { act([&st] { return st.startBlockingOutcome(std::nullopt); }, "Blocking started!", std::nullopt, true); }, kOrange)}));
  out.push_back(tile({.title = "Stop Blocking", .subtitle = "Manually stop blocking (simulates prayer logged)",
                      .trailing = iconButton(Glyph::check, [act, &st] { act([&st] { return st.stopBlockingOutcome(); }, "Blocking stopped!", std::nullopt, true); }, kGreen)}));
  // Reschedules only when there is something to block, and so needs two answers: whether apps are
  // selected and whether the scheduling worked.
  out.push_back(tile({.title = "Reschedule Orvessa", .subtitle = "Reschedule prayer blocking for today/tomorrow", .trailing = iconButton(Glyph::refresh, [this] {
                        auto token = lifetime();
                        runtime::unawaited(
                            [](DebugMenuState* self, std::weak_ptr<void> token) -> runtime::Future<void> {
                              auto& st = ScreenTimeService::instance();
                              bool has = false, ok = false;
                              try {
                                has = co_await st.hasSelectedApps();
                                // Asked only after a positive answer above; with no selection the
                                // host gets no scheduling request.
                                if (has) ok = co_await st.schedulePrayerActivities();
                              } catch (const std::exception& e) {
                                ZandrelLogger::error(std::string("Screen Time request failed: ") + e.what(), kServiceCat);
                              }
                              if (!alive(self, token)) co_return;
                              if (!has) {
                                snack(self->context(), "No apps selected to block", kOrange);
                                // Nothing was changed on this path, so the refresh is left out.
                                co_return;
                              }
                              snack(self->context(), ok ? "Orvessa schedules refreshed!" : "Screen Time request failed", ok ? kGreen : kRed);
                              self->refreshScreenTime();
                            }(this, token),
                            "orvessa schedules");
                      })}));
  out.push_back(tile({.title = "Clear Selected Apps", .subtitle = "Remove all apps from block list",
                      .trailing = iconButton(Glyph::remove, [act, &st] { act([&st] { return st.clearSelectedAppsOutcome(); }, "Selected apps cleared!", std::nullopt, true); }, kRed)}));
  // Reloads the Screen Time fields alone, whereas refreshScreenTime also renews the Orvessa state.
  out.push_back(tile({.title = "Refresh Status", .trailing = iconButton(Glyph::refresh, [this] { runtime::unawaited(loadScreenTimeData(), "screen time"); })}));
  out.push_back(divider());
  out.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4),
                             .child = ui::Text("Test Prayer-Specific Shields", {.style = ui::TextStyle{.color = kWhite, .fontSize = 16, .fontWeight = ui::FontWeight::w600}})}));
  out.push_back(note("Start blocking with a specific prayer to test the shield UI"));
  // Describes one test button. The name serves three purposes: it is the label, the value handed
  // to the service and a part of the success message, so a changed spelling reaches the service
  // too.
  struct Prayer {
    const char* name;
    const char* icon;
    ui::Color color;
  };
  const Prayer prayers[] = {{"Fajr", "\u263C", ui::Color(0xFF3F51B5)}, {"Dhuhr", "\u2600", ui::Color(0xFFFF9800)}, {"Asr", "\u2601", ui::Color(0xFFFFC107)},
                            {"Maghrib", "\u263E", ui::Color(0xFFFF5722)}, {"Isha", "\u2605", ui::Color(0xFF673AB7)}};
  ui::WidgetList buttons;
  for (const auto& p : prayers) {
    // Copied into a string for the callbacks, because the array is local to this call.
    std::string name = p.name;
    buttons.push_back(ui::ElevatedButton(
        {.onPressed =
             [act, name] {
               // Two calls are joined into one action for `act`. The prayer is set first, so it is
               // in place when blocking starts; if setting it throws, blocking is not started. The
               // answer of the second call alone decides between the success and the failure
               // message.
               act(
                   [name]() -> runtime::Future<bool> {
                     // `name` is a capture of this lambda coroutine; it stays valid across both
                     // awaits because `act` keeps the closure in its own coroutine's frame.
                     auto& st = ScreenTimeService::instance();
                     co_await st.setCurrentPrayer(name);
                     co_return co_await st.startBlockingOutcome(std::nullopt);
                   },
                   "Started blocking with " + name + " shield", std::nullopt, true);
             },
         .style = ui::ButtonStyle{.foregroundColor = kWhite, .backgroundColor = p.color, .padding = ui::EdgeInsets::symmetric(10, 6),
                                  .borderRadius = ui::BorderRadius::circular(8)},
         .child = ui::Row({.children = {ui::Text(p.icon, {.style = ui::TextStyle{.color = kWhite, .fontSize = 14, .fontFamily = "DejaVu Sans"}}),
                                        ui::SizedBox({.width = 4}), ui::Text(name)},
                           .mainAxisSize = ui::MainAxisSize::min})}));
  }
  out.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4), .child = ui::Wrap({.children = std::move(buttons), .spacing = 8, .runSpacing = 8})}));
  out.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4),
                             .child = ui::TextButton({.onPressed =
                                                          [this] {
                                                            auto token = lifetime();
                                                            runtime::unawaited(
                                                                [](DebugMenuState* self, std::weak_ptr<void> token) -> runtime::Future<void> {
                                                                  co_await ScreenTimeService::instance().setCurrentPrayer("");
                                                                  // No refresh follows, as none of the status tiles
                                                                  // shows the override.
                                                                  if (alive(self, token)) snack(self->context(), "Prayer override cleared - will use calculated times");
                                                                }(this, token),
                                                                "prayer override");
                                                          },
                                                      .style = ui::ButtonStyle{.foregroundColor = kWhite, .side = ui::BorderSide{.color = kWhite}},
                                                      .child = ui::Text("Clear Prayer Override")})}));
  out.push_back(divider());
  out.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4),
                             .child = ui::Text("Shield Action Debug", {.style = ui::TextStyle{.color = kWhite, .fontSize = 16, .fontWeight = ui::FontWeight::w600}})}));
  out.push_back(note("View debug info from the ShieldAction extension (tap CTA on shield first)"));
  out.push_back(ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(16, 4),
       .child = ui::ElevatedButton(
           {.onPressed =
                [this] {
                  auto token = lifetime();
                  runtime::unawaited(
                      [](DebugMenuState* self, std::weak_ptr<void> token) -> runtime::Future<void> {
                        // Stays empty both when the call fails and when there is no record; the
                        // dialog then opens with its hint text and without a Copy button.
                        std::optional<std::string> text;
                        try {
                          text = co_await ScreenTimeService::instance().getShieldActionDebug();
                        } catch (const std::exception& e) {
                          ZandrelLogger::error(std::string("Screen Time request failed: ") + e.what(), kServiceCat);
                        }
                        if (!alive(self, token)) co_return;
                        // Two contexts are in play: the menu's carries the snack bar after
                        // copying, the dialog's own is used to close it.
                        ui::BuildContext* menu = &self->context();
                        co_await ui::showDialog(
                            self->context(),
                            {.builder = [text, menu](ui::BuildContext& c) -> ui::WidgetPtr {
                               ui::BuildContext* at = &c;
                               // Close is offered in every case. Copy is added just below when
                               // there is text, and it leaves the dialog open.
                               ui::WidgetList actions{ui::TextButton({.onPressed = [at] { ui::Navigator::pop(*at); }, .child = ui::Text("Close")})};
                               if (text) {
                                 std::string t = *text;
                                 actions.push_back(ui::TextButton({.onPressed =
                                                                       [t, menu] {
                                                                         runtime::unawaited(platform::Clipboard::instance().setText(t), "copy");
                                                                         snack(*menu, "Copied to clipboard");
                                                                       },
                                                                   .child = ui::Text("Copy")}));
                               }
                               return ui::AlertDialog(
                                   {.title = ui::Text("Shield Action Debug"),
                                    .content = ui::SingleChildScrollView(
                                        {.child = ui::Text(text.value_or("No debug info available.\n\nTap the CTA button on a shield first to capture debug info."),
                                                           {.style = ui::TextStyle{.fontSize = 12, .fontFamily = "DejaVu Sans Mono"}})}),
                                    .actions = std::move(actions)});
                             },
                             .routeSettings = screenshotRouteSettings("shield_action_debug", {{"view", "shield_action_debug"}})});
                      }(this, token),
                      "shield debug");
                },
            .style = ui::ButtonStyle{.foregroundColor = kWhite, .backgroundColor = ui::Color(0xFF673AB7), .padding = ui::EdgeInsets::symmetric(12, 8),
                                     .borderRadius = ui::BorderRadius::circular(8)},
            .child = ui::Row({.children = {ui::Text("\u2699", {.style = ui::TextStyle{.color = kWhite, .fontFamily = "DejaVu Sans"}}), ui::SizedBox({.width = 6}),
                                           ui::Text("View Shield Action Debug Info")},
                              .mainAxisSize = ui::MainAxisSize::min})})}));
  return out;
}

// --- the Live Activity modal and the moon sighting ---

ui::WidgetList DebugMenuState::liveActivityModalSection() {
  // All three values are read while building, so this section has no load step and each rebuild
  // shows the current state.
  bool flag = FeatureFlagManager::isEnabled(FeatureFlag::ramadanLiveActivityModal);
  bool active = RamadanLiveActivityService::instance().isActive();
  // A preference that was never written counts as not seen.
  bool seen = servicePrefs().getBool("has_seen_live_activity_modal").value_or(false);
  return {
      tile({.title = "Feature Flag", .trailing = valueText(flag ? "ON" : "OFF", flag ? kGreen : kRed, true)}),
      tile({.title = "Widget Active", .trailing = valueText(active ? "YES" : "NO", active ? kGreen : kGrey, true)}),
      tile({.title = "Has Seen Modal", .trailing = valueText(seen ? "YES" : "NO")}),
      divider(),
      tile({.title = "Reset Modal State",
            .subtitle = "Clears seen state so modal will show again on next prayer screen open",
            .trailing = liveActivityModalJustReset_ ? glyph(Glyph::check, kGreen) : iconButton(Glyph::restore, [this] {
              runtime::unawaited(servicePrefs().setBool("has_seen_live_activity_modal", false), "live activity modal");
              // For the time of the mark the check replaces the button, so a second press cannot
              // start a second timer while the first is running.
              setState([&] { liveActivityModalJustReset_ = true; });
              auto token = lifetime();
              runtime::unawaited(
                  [](DebugMenuState* self, std::weak_ptr<void> token) -> runtime::Future<void> {
                    co_await runtime::delay(core::Duration::seconds(2));
                    // The menu may have closed during the two seconds; without the check setState
                    // would be called on a state that is gone.
                    if (alive(self, token)) self->setState([&] { self->liveActivityModalJustReset_ = false; });
                  }(this, token),
                  "reset mark");
            })}),
      tile({.title = "Show Modal Now",
            .subtitle = "Manually trigger the modal for testing",
            .trailing = iconButton(Glyph::openInNew, [this] { runtime::unawaited(showRamadanLiveActivityBottomSheet(context()), "live activity sheet"); })}),
  };
}

ui::WidgetList DebugMenuState::moonSightingSection() {
  // Read at each build and captured by the toggle, which writes the opposite of what the tile
  // showed: a tap on "Currently: ON" stores false.
  bool force = RamadanMoonSightingService::debugForceShow();
  return {
      tile({.title = "Show Moon Sighting Modal",
            .subtitle = "Opens the modal regardless of date window",
            .trailing = iconButton(Glyph::moon, [this] { runtime::unawaited(showRamadanMoonSightingModal(context()), "moon sighting"); })}),
      tile({.title = "Toggle Force Show",
            .subtitle = std::string("Force modal/banner visibility outside sighting window\nCurrently: ") + (force ? "ON" : "OFF"),
            .trailing = iconButton(force ? Glyph::toggleOn : Glyph::toggleOff,
                                   [this, force] { setState([&] { runtime::unawaited(RamadanMoonSightingService::setDebugForceShow(!force), "force show"); }); },
                                   force ? kGreen : kGrey)}),
      tile({.title = "Reset All Moon Sighting State",
            .subtitle = "Clears sighting status, dismissals, and banner state",
            .trailing = iconButton(Glyph::restore, [this] {
              auto token = lifetime();
              runtime::unawaited(
                  [](DebugMenuState* self, std::weak_ptr<void> token) -> runtime::Future<void> {
                    // The context is read before the first await, so the life check can wait until
                    // the work is done.
                    auto dates = ui::maybeRead<DateTimeManager>(self->context());
                    // The manager's offset takes precedence. Without a manager the stored
                    // preference is used, and 0 if there is none.
                    int64_t offset = dates ? dates->hijriOffset() : servicePrefs().getInt(DateTimeManager::kHijriOffsetKey).value_or(0);
                    try {
                      // Gets the offset as it was before the reset, so the zeroing has to come
                      // afterwards. If this call throws, the offset is left untouched.
                      co_await RamadanMoonSightingService::resetAll(offset);
                      // With a manager present the zero goes through it, not past it into the
                      // preference; the direct write is for a menu without one.
                      if (dates) co_await dates->setHijriOffset(0);
                      else co_await servicePrefs().setInt(DateTimeManager::kHijriOffsetKey, 0);
                    } catch (const std::exception& e) {
                      ZandrelLogger::error(std::string("Error resetting the moon sighting: ") + e.what(), kServiceCat);
                      // Ends without a snack bar, so no message claims a reset that failed.
                      co_return;
                    }
                    if (!alive(self, token)) co_return;
                    // The section asks the service for its values while building, so an empty
                    // setState is enough to bring the tile's ON or OFF up to date.
                    self->setState([] {});
                    snack(self->context(), "Moon sighting state & Hijri offset reset");
                  }(this, token),
                  "moon sighting reset");
            }, kOrange)}),
  };
}

}  // namespace tessarin
