/*
 * Builds the buttons at the head of the tracker page and, when a stored preference turns it on, a
 * row of developer buttons with the dialogs they open. Both builders get the screen's state and
 * context, and the tap handlers keep raw pointers to them for later use. The tutorial and
 * clear-all dialogs and the menstruation switch also carry the state's lifetime token, and test it
 * before they go back to the screen after a dialog closes or a wait ends. The tutorial dialogs
 * work on the stored data directly, while the full clear goes through the state. The result
 * messages and the last-tracked text depend on their arguments alone.
 */
#include "tessarin/screens/habits_screen/habits_screen_tools.h"

#include <cmath>
#include <map>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/menstruation_manager.h"
#include "tessarin/backend/managers/menstruation_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_manager.h"
#include "tessarin/components/fasting_tracker_icon_widget.h"
#include "tessarin/components/haptic_experiment_selector.h"
#include "tessarin/components/menstruation_info_modal.h"
#include "tessarin/components/prayer_tracker_tutorial_v2/prayer_tracker_tutorial.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/screens/habits_screen/habits_feedback_screen.h"
#include "tessarin/screens/habits_screen/habits_screen.h"
#include "tessarin/screens/habits_screen/habits_screen_parts.h"
#include "tessarin/screens/habits_screen/widgets/prayer_time_slot_widget.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kBlue{0xFF2196F3}, kGreen{0xFF4CAF50}, kPeach = ZandrelColor::peach, kPurple400{0xFFAB47BC},
    kPurple{0xFF9C27B0}, kRed700{0xFFD32F2F}, kRed{0xFFF44336}, kOrange{0xFFFF9800};

// Scales a design measure through `Dimensions`. The header buttons size and place themselves with
// it; the developer row's buttons and dialogs use plain numbers, and only the row's gap above the
// trend carousel is scaled.
double toolsUnit(double v) { return Dimensions::dynamicSizeOf(v); }

// The developer tools' icons, from the app's icon set.
using ToolGlyph = ZandrelIcon;

ui::WidgetPtr glyph(ToolGlyph g, ui::Color colour, double size) {
  return ZandrelIconView(g, size, colour);
}

ui::TextStyle small(ui::Color colour, double size) { return {.color = colour, .fontSize = size, .fontFamily = "Poppins"}; }

// Wraps a dialog or preview in a scope that is active from the start and carries the given labels.
// The labels are taken by value and moved on, so a caller can pass a temporary map.
ui::WidgetPtr inScope(std::map<std::string, std::string> labels, ui::WidgetPtr child) {
  return ScreenshotScope({.labels = std::move(labels), .active = true, .child = std::move(child)});
}

// One round button of the row, its label under it.
ui::WidgetPtr horizontalDebugButton(ui::Color colour, ToolGlyph icon, const std::string& label, std::function<void()> onTap) {
  // The disc carries no label of its own. `label` is used twice below, as the visible text and as
  // the name given to the semantics wrapper.
  ui::WidgetPtr disc = ui::Container({.alignment = ui::Alignment::center(),
                                      .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                      .border = ui::Border::all(colour.withOpacity(0.5), 2),
                                                                      .shape = ui::BoxShape::circle},
                                      .width = 44,
                                      .height = 44,
                                      .child = glyph(icon, colour, 22)});
  // The semantics wrapper goes round the whole 72-wide column, so a tap on the text counts as well
  // as one on the disc. A long label such as "Haptics & Animations" may take a second line, and is
  // cut after that.
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(6, 0),
       .child = withTrackerSemantics(
           ui::SizedBox({.width = 72,  // room for "Streak Badge" on one line
                         .child = ui::Column({.children = {disc, ui::SizedBox({.height = 4}),
                                                           ui::Text(label, {.style = small(kWhite.withOpacity(0.8), 10),
                                                                            .textAlign = ui::TextAlign::center,
                                                                            .maxLines = 2})},
                                              .mainAxisSize = ui::MainAxisSize::min})}),
           label, std::move(onTap))});
}

// One wide row button of a tools dialog.
ui::WidgetPtr tutorialToolButton(ui::Color colour, const std::string& subtitle, ToolGlyph icon, const std::string& title,
                                 std::function<void()> onTap) {
  // The subtitle comes before the title in the parameter list, with the icon between them. Both
  // are strings, so swapping them still compiles and would put the long explanation in the title's
  // place and in the semantics label. `Expanded` gives the texts the width left by the icon, so a
  // long subtitle wraps inside the row.
  ui::WidgetPtr content = ui::Container(
      {.padding = ui::EdgeInsets::all(10),
       .decoration = ui::BoxDecoration{.color = colour.withOpacity(0.12),
                                       .border = ui::Border::all(colour.withOpacity(0.4), 1),
                                       .borderRadius = ui::BorderRadius::circular(10)},
       .margin = ui::EdgeInsets::symmetric(0, 4),
       .child = ui::Row({.children = {glyph(icon, colour, 20), ui::SizedBox({.width = 10}),
                                      ui::Expanded({.child = ui::Column(
                                                        {.children = {ui::Text(title, {.style = small(kWhite, 14)}),
                                                                      ui::Text(subtitle, {.style = small(kWhite.withOpacity(0.6), 11)})},
                                                         .crossAxisAlignment = ui::CrossAxisAlignment::start})})}})});
  return withTrackerSemantics(content, title, std::move(onTap));
}

ui::WidgetPtr statusBox(ui::WidgetList lines) {
  return ui::Container({.padding = ui::EdgeInsets::all(10),
                        .decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.06), .borderRadius = ui::BorderRadius::circular(8)},
                        .margin = ui::EdgeInsets::only(0, 0, 0, 8),
                        .child = ui::Column({.children = std::move(lines), .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// Shows a short message on the screen under `context`. Without a messenger above that context the
// text is dropped silently. The caller must know that the context is still alive, which is why the
// calls in the dialogs test the lifetime token first.
void snack(ui::BuildContext& context, const std::string& text, int seconds) {
  if (auto* m = ui::ScaffoldMessenger::maybeOf(context)) {
    m->showSnackBar(ui::SnackBar({.content = ui::Text(text), .duration = core::Duration::seconds(seconds)}));
  }
}

// Holds the dialog's context by reference, so the button may be used only inside the dialog whose
// builder supplied that context.
ui::WidgetPtr closeAction(ui::BuildContext& dialog) {
  return ui::TextButton({.onPressed = [&dialog] { ui::Navigator::pop(dialog); }, .child = ui::Text("Close")});
}

// The arguments are a pointer and a token held by value, because a coroutine keeps copies of its
// parameters in its frame while it waits for the dialog. `alive` stands for the screen: once it
// has expired, `context` must not be used.
runtime::Future<void> showTutorialToolsPopup(ui::BuildContext* context, std::weak_ptr<void> alive) {
  auto& prefs = platform::SharedPrefs::instance();
  // Both values are read once, before the dialog opens, and captured as a snapshot. Every button
  // that changes them also closes the dialog, so the status box doesn't need to refresh; opening
  // the dialog again reads the new values. A missing flag counts as not shown.
  bool shown = prefs.getBool("shownPrayerTrackerTutorial").value_or(false);
  std::string last = lastTrackedText(prefs.getString("lastPrayerTrackedDate").value_or(""), core::DateTime::now());
  ui::BuildContext* screen = context;
  co_await ui::showDialog(*context, {.builder = [shown, last, screen, alive](ui::BuildContext& d) -> ui::WidgetPtr {
    // The shared path of the four buttons that change a preference: apply the change, close the
    // dialog, then show the message. The message goes to the screen's context, since the dialog's
    // own is on its way out after the pop, and it is skipped if the screen has gone meanwhile.
    auto write = [&d, screen, alive](std::function<void(platform::SharedPreferences&)> change, std::string message) {
      change(platform::SharedPrefs::instance());
      ui::Navigator::pop(d);
      if (!alive.expired()) snack(*screen, message, 2);
    };
    ui::WidgetList tools{
        tutorialToolButton(kBlue, "Preview the tutorial modal", ToolGlyph::eye, "View Tutorial", [&d, screen, alive] {
          // The pop comes first so that it takes this dialog off the navigator; after opening the
          // tutorial, the tutorial would be the top route and the pop would hit that instead.
          ui::Navigator::pop(d);
          if (!alive.expired()) showPrayerTrackerTutorial(*screen, "debug_view");
        }),
        tutorialToolButton(kRed, "Mark tutorial as not shown - will appear on next prayer interaction", ToolGlyph::refresh,
                           "Reset Tutorial", [write] {
                             // `write` is captured by copy in each handler: it is a local of the
                             // builder, which has long returned when the button is tapped.
                             write([](auto& p) { runtime::unawaited(p.setBool("shownPrayerTrackerTutorial", false), "debug"); },
                                   "Tutorial reset - will show on next prayer interaction");
                           }),
        tutorialToolButton(kGreen, "Mark tutorial as shown - will not appear again", ToolGlyph::checkCircle,
                           "Mark Tutorial Complete", [write] {
                             write([](auto& p) { runtime::unawaited(p.setBool("shownPrayerTrackerTutorial", true), "debug"); },
                                   "Tutorial marked as completed");
                           }),
        tutorialToolButton(kOrange, "Simulates 45+ day inactivity to trigger tutorial reset", ToolGlyph::calendar,
                           "Set Last Tracked to 46 Days Ago", [write] {
                             write([](auto& p) {
                               // 3974400 seconds are 46 × 86400, so 46 days, one more than the 45
                               // the button's subtitle names. The time is stored as local ISO 8601
                               // text, the form `lastTrackedText` parses when the dialog is opened
                               // next.
                               std::string when = (core::DateTime::now() - core::Duration::seconds(3974400)).toLocal().toIso8601String();
                               runtime::unawaited(p.setString("lastPrayerTrackedDate", when), "debug");
                             },
                                   "Set to 46 days ago - tutorial will reset on next open");
                           }),
        tutorialToolButton(kPurple, "Remove tracking history - tutorial will show as first-time", ToolGlyph::remove,
                           "Clear Last Tracked Date", [write] {
                             // Removes the key instead of storing an empty text. The next opening
                             // then finds no value, falls back to "" and shows "Not set".
                             write([](auto& p) { runtime::unawaited(p.remove("lastPrayerTrackedDate"), "debug"); },
                                   "Last tracked date cleared");
                           })};
    ui::WidgetList body{statusBox({ui::Text("Current Status", {.style = small(kWhite, 13)}),
                                   ui::Text(std::string("Tutorial shown: ") + (shown ? "Yes" : "No"), {.style = small(kWhite.withOpacity(0.7), 12)}),
                                   ui::Text("Last tracked: " + last, {.style = small(kWhite.withOpacity(0.7), 12)})})};
    // The status box is already first in `body`, so the buttons follow it in the order they have
    // in `tools`.
    for (auto& t : tools) body.push_back(t);
    return inScope({{"screen", "tracker"}, {"view", "tracker_tutorial_tools"}},
                   ui::AlertDialog({.title = ui::Text("Tutorial Tools", {.style = small(kWhite, 18)}),
                                    .content = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(body),
                                                                                               .mainAxisSize = ui::MainAxisSize::min})}),
                                    .actions = {closeAction(d)},
                                    .backgroundColor = ZandrelColor::deepNavy}));
  }});
}

// Brings the legacy tutorial's conditions back. It removes the same two preferences the newer
// tutorial's dialog shows, so after it that dialog reads "No" and "Not set" as well. The statuses
// are cleared first: if that step throws, both preferences stay as they were. The local manager
// lives in the coroutine's frame until the last wait is over.
runtime::Future<void> resetLegacyTutorial() {
  TrackerManager tracker;
  co_await tracker.clearPrayerStatusesForLastDays();
  auto& prefs = platform::SharedPrefs::instance();
  co_await prefs.remove("shownPrayerTrackerTutorial");
  co_await prefs.remove("lastPrayerTrackedDate");
}

// `state` is a raw pointer and follows the same rule as the context: it may be followed only while
// `alive` holds.
runtime::Future<void> showLegacyTutorialToolsPopup(ui::BuildContext* context, HabitsScreenState* state, std::weak_ptr<void> alive) {
  ui::BuildContext* screen = context;
  co_await ui::showDialog(*context, {.builder = [screen, state, alive](ui::BuildContext& d) -> ui::WidgetPtr {
    ui::WidgetList body{statusBox({ui::Text("Legacy Tutorial Status", {.style = small(kWhite, 13)}),
                                   ui::Text("Uses TrackerManager.hasTrackedLastNinetyDays()", {.style = small(kWhite.withOpacity(0.7), 12)})}),
                        tutorialToolButton(kGreen, "Open the legacy TrackerInfoModal", ToolGlyph::play, "View Legacy Tutorial",
                                           [&d, screen, state, alive] {
                                             ui::Navigator::pop(d);
                                             // Goes through the screen's services, so a replaced
                                             // `showTrackerInfoModal` is what opens here, and the
                                             // default sheet otherwise.
                                             if (!alive.expired()) state->services().openTrackerInfoModal(*screen);
                                           }),
                        tutorialToolButton(kOrange, "Clear last 90 days of prayer data so tutorial shows again", ToolGlyph::refresh,
                                           "Reset Legacy Tutorial", [&d, screen, alive] {
                                             // The reset takes nothing from the dialog or the
                                             // screen, so it can run on to its end after both have
                                             // closed.
                                             runtime::unawaited(resetLegacyTutorial(), "legacy tutorial reset");
                                             ui::Navigator::pop(d);
                                             if (!alive.expired()) snack(*screen, "Legacy tutorial reset - last 90 days of prayer data cleared", 3);
                                           })};
    return ui::AlertDialog({.title = ui::Text("Legacy Tutorial Tools", {.style = small(kWhite, 18)}),
                            .content = ui::Column({.children = std::move(body), .mainAxisSize = ui::MainAxisSize::min}),
                            .actions = {closeAction(d)},
                            .backgroundColor = ZandrelColor::deepNavy});
  }});
}

// Asks for confirmation, clears the data through the state, then reports the outcome in a second
// dialog. The screen can go away during each wait, so the token is tested after the confirmation
// and again after the clear.
runtime::Future<void> clearAllFlow(ui::BuildContext* context, HabitsScreenState* state, std::weak_ptr<void> alive) {
  // The dialog's answer arrives as a `std::any`: Cancel pops with false and Clear All with true,
  // while a dialog closed without an answer leaves it empty.
  std::any answer = co_await ui::showDialog(*context, {.builder = [](ui::BuildContext& d) -> ui::WidgetPtr {
    return inScope({{"screen", "tracker"}, {"view", "tracker_data_reset_confirmation"}},
                   ui::AlertDialog({.title = ui::Text("Clear All Tracker Data?"),
                                    .content = ui::Text("This will permanently delete all your prayer, badge, fasting and menstruation "
                                                        "tracking history from this device.\n\nThis action cannot be undone."),
                                    .actions = {ui::TextButton({.onPressed = [&d] { ui::Navigator::pop(d, false); },
                                                                .child = ui::Text("Cancel")}),
                                                ui::TextButton({.onPressed = [&d] { ui::Navigator::pop(d, true); },
                                                                .child = ui::Text("Clear All", {.style = ui::TextStyle{.color = kRed}})})}}));
  }});
  // Nothing is deleted unless the answer is a bool and true. The tests run from left to right, and
  // the type is checked before the cast because `std::any_cast` throws on an empty value or
  // another type.
  if (alive.expired() || !answer.has_value() || answer.type() != typeid(bool) || !std::any_cast<bool>(answer)) co_return;
  // Declared outside the `try` so that success and failure share the one result dialog below. That
  // dialog is awaited, and C++ doesn't allow `co_await` inside a catch handler.
  std::string title, message;
  try {
    int64_t removed = co_await state->clearAllTrackingData();
    title = "Tracker Data Cleared";
    message = trackerClearedMessage(removed);
  } catch (...) {
    title = "Tracker Data Clear Failed";
    message = trackerClearFailedMessage(describeError(std::current_exception()));
  }
  // The token is tested before `mounted()`, since the call itself follows the `state` pointer. A
  // state that still exists but has left the tree gets neither a rebuild nor a dialog.
  if (alive.expired() || !state->mounted()) co_return;
  // Runs after a failed clear too, as part of the data may already be gone by the time the error
  // is thrown.
  state->rebuild();
  co_await ui::showDialog(*context, {.builder = [title, message](ui::BuildContext& d) -> ui::WidgetPtr {
    return inScope({{"screen", "tracker"}, {"view", "tracker_data_reset_result"}},
                   ui::AlertDialog({.title = ui::Text(title),
                                    .content = ui::Text(message),
                                    .actions = {ui::TextButton({.onPressed = [&d] { ui::Navigator::pop(d); }, .child = ui::Text("OK")})}}));
  }});
}

// Builds the round switch at the top right. `on` sets the ring and icon colours and the toggled
// value given to the semantics wrapper; the tap handler doesn't rely on it and asks the manager
// for the current state.
ui::WidgetPtr menstruationButton(HabitsScreenState& state, ui::BuildContext& context, bool on) {
  const auto& l10n = *AppLocalizations::of(context);
  HabitsScreenState* s = &state;
  auto alive = state.lifetime();
  ui::WidgetPtr button = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .border = ui::Border::all(on ? kTrackerAccent : ui::Color(0xFF0B2A52), 2.5),
                                       .shape = ui::BoxShape::circle},
       .width = toolsUnit(41),
       .height = toolsUnit(41),
       .child = SVGImage({.assetName = "menstruation_icon.svg",
                          .color = on ? kTrackerAccent : ui::Color(0xFFD8D8D8),
                          .height = toolsUnit(18),
                          .width = toolsUnit(18)})});
  auto tap = [s, alive, &context] {
    // The inner lambda captures nothing and gets all it needs as parameters. Captures would live
    // in the lambda object, a temporary that is destroyed while the coroutine may still be
    // waiting; parameters are copied into the coroutine's frame and stay valid until it ends.
    runtime::unawaited(
        [](HabitsScreenState* s, std::weak_ptr<void> alive, ui::BuildContext* context) -> runtime::Future<void> {
          auto* prayers = ui::maybeRead<PrayerTimeManager>(*context);
          // Vibration is the default: without a `PrayerTimeManager` above the context the tap
          // still gives feedback, and only a manager with vibration turned off stops it.
          if (!prayers || prayers->vibrateEnabled()) ZandrelHaptics::light(*context);
          auto* manager = ui::maybeRead<MenstruationStateManager>(*context);
          if (!manager) co_return;
          // The guide comes up only on the way from off to on, and only when the state says it is
          // due. Switching off goes straight to the toggle.
          if (!manager->isEnabled() && s->showMenstruationInfoModal()) {
            std::string when = core::DateTime::now().toLocal().toIso8601String();
            // The state and the store get the same `when` text, so the two agree. The state is
            // told before the wait on the store, and so already knows of the showing while the
            // write is under way.
            s->markMenstruationInfoShown(when);
            co_await platform::SharedPrefs::instance().setString("shownMenstruationInfoModalDate", when);
            // The write was a wait, so the screen is tested again before its context is used. If
            // it has gone, the tap ends here, with no guide and no toggle.
            if (alive.expired() || !s->mounted()) co_return;
            runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::menstruationInfoModalViewed), "menstruation info event");
            // Not awaited: the toggle below goes ahead while the guide is open instead of waiting
            // for the user to close it.
            runtime::unawaited(ui::showModalBottomSheet(*context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr {
                                                                     return MenstruationInfoModal();
                                                                   },
                                                                   .backgroundColor = ui::Color(0x00000000),
                                                                   .elevation = 0,
                                                                   .isScrollControlled = true}),
                               "menstruation guide");
          }
          // Reached with and without the guide. The context travels with the lifetime token
          // because it may be used only while that token holds, and the toggle can have waits of
          // its own.
          co_await manager->toggle(MenstruationCaller{.context = context, .alive = alive});
        }(s, alive, &context),
        "menstruation switch");
  };
  return ui::Positioned({.top = toolsUnit(10),
                         .right = toolsUnit(19),
                         .child = withTrackerSemantics(button, l10n.accessibilityMenstruationPause(), tap, {.toggled = on})});
}

// Opens the same guide as the first switch-on, but on demand: it records no showing, sends no
// event from here and leaves the menstruation state alone.
ui::WidgetPtr infoButton(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetPtr button = ui::Container({.alignment = ui::Alignment::center(),
                                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .shape = ui::BoxShape::circle},
                                        .width = toolsUnit(41),
                                        .height = toolsUnit(41),
                                        .child = ui::Text("i", {.style = small(kWhite, 18)})});
  return ui::Positioned({.left = toolsUnit(92),
                         .top = toolsUnit(10),
                         .child = withTrackerSemantics(button, l10n.accessibilityTrackerInformation(), [&context] {
                           runtime::unawaited(ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr {
                                                                                   return MenstruationInfoModal();
                                                                                 },
                                                                                 .backgroundColor = ui::Color(0x00000000),
                                                                                 .elevation = 0,
                                                                                 .isScrollControlled = true}),
                                              "menstruation guide");
                         })});
}

}  // namespace

// The text for a clear that ended without an error. With `removed` 12 it starts "Cleared 12 stored
// keys from both stores."; with 0 it is still the success message, with 0 as the count.
std::string trackerClearedMessage(int64_t removed) {
  return "Cleared " + std::to_string(removed) +
         " stored keys from both stores.\n\nIn-memory fasting and menstruation state is still loaded, so force-quit and "
         "reopen the app to see a truly empty tracker.";
}

// `error` is put in as it stands, between the fixed opening and the advice to reopen the app, so
// it should be readable text.
std::string trackerClearFailedMessage(const std::string& error) {
  return "Clear failed: " + error + "\n\nThe two stores may now disagree. Force-quit and reopen the app, then try again.";
}

// Turns the stored date into the status line's text. A date exactly 46 days before `now` gives "46
// days ago", and one from the same moment gives "0 days ago". An empty text gives "Not set". The
// current time is passed in, so the result can be checked with a fixed `now`.
std::string lastTrackedText(const std::string& stored, const core::DateTime& now) {
  if (stored.empty()) return "Not set";
  try {
    return std::to_string((now - core::DateTime::parse(stored)).inDays()) + " days ago";
  } catch (...) {
    // A text that can't be parsed reads like a missing one, so a damaged preference doesn't keep
    // the tools dialog from opening.
    return "Not set";
  }
}

// Returns positioned widgets, so the caller has to place them directly in a stack. The list holds
// two, the fasting icon and the menstruation switch, or three while `menstruation` is true, when
// the information button comes first. The same flag sets the switch's look, so both follow one
// value.
ui::WidgetList trackerHeaderButtons(HabitsScreenState& state, ui::BuildContext& context, bool menstruation) {
  ui::WidgetList out;
  if (menstruation) out.push_back(infoButton(context));
  out.push_back(ui::Positioned({.top = toolsUnit(kFastingIconTop),
                                .right = toolsUnit(kFastingIconRight),
                                .child = FastingTrackerIconWidget({.pageIndex = state.shownPage(), .infoDue = false})}));
  out.push_back(menstruationButton(state, context, menstruation));
  return out;
}

// Returns an empty box of no size unless the preference is set to true; a missing key counts as
// off. The preference is read on each call, so a change shows at the next build.
ui::WidgetPtr buildDebugToolsRow(HabitsScreenState& state, ui::BuildContext& context) {
  if (!platform::SharedPrefs::instance().getBool("enableTrackerDebugging").value_or(false)) {
    return ui::SizedBox({.width = 0, .height = 0});
  }
  // The handlers run long after this call, so they hold pointers by value. The three flows that
  // come back to the screen after a dialog also get the lifetime token.
  HabitsScreenState* s = &state;
  ui::BuildContext* c = &context;
  auto alive = state.lifetime();
  ui::WidgetList buttons{
      horizontalDebugButton(kBlue, ToolGlyph::playCircle, "Tutorial New",
                            [c, alive] { runtime::unawaited(showTutorialToolsPopup(c, alive), "tutorial tools"); }),
      horizontalDebugButton(kGreen, ToolGlyph::play, "Tutorial Legacy",
                            [c, s, alive] { runtime::unawaited(showLegacyTutorialToolsPopup(c, s, alive), "legacy tutorial tools"); }),
      horizontalDebugButton(kPeach, ToolGlyph::vibration, "Haptics & Animations",
                            [c] {
                              auto* prayers = ui::maybeRead<PrayerTimeManager>(*c);
                              // Falls back to true without a manager, the same default the
                              // menstruation switch uses for its haptic.
                              runtime::unawaited(showHapticExperimentSelector(*c, prayers ? prayers->vibrateEnabled() : true,
                                                                              [](const core::Json& labels, ui::WidgetPtr child) {
                                                                                // `inScope` takes text labels only, so other JSON
                                                                                // values are left out. For example, {"screen":
                                                                                // "tracker", "step": 2} becomes a map with just
                                                                                // "screen".
                                                                                std::map<std::string, std::string> m;
                                                                                for (auto it = labels.begin(); it != labels.end(); ++it) {
                                                                                  if (it.value().is_string()) m[it.key()] = it.value().get<std::string>();
                                                                                }
                                                                                return inScope(std::move(m), std::move(child));
                                                                              }),
                                                 "haptic tuning");
                            }),
      horizontalDebugButton(kPeach, ToolGlyph::star, "Streak Badge Show",
                            [c] {
                              // Fixed sample values for a one-day streak, so the preview looks the
                              // same whatever the user's real streak is.
                              BadgeUnlockScreen::Args a{.squareArtPath = "assets/1_day_streak_shareable_element_square.png",
                                                        .stickerArtPath = "assets/1_day_streak_shareable_element.png",
                                                        .milestoneDays = 1};
                              a.onMaybeLater = [c] { ui::Navigator::pop(*c); };  // marks nothing as shown
                              runtime::unawaited(ui::Navigator::push(*c, badgeUnlockRoute(std::move(a))), "badge preview");
                            }),
      horizontalDebugButton(kBlue, ToolGlyph::thumbUp, "Feedback",
                            [c] {
                              // The handler given here only logs, so completing the preview stores
                              // nothing from this row.
                              runtime::unawaited(ui::Navigator::push(*c, habitsFeedbackRoute({.onComplete = [] {
                                                   ZandrelLogger::debug("Feedback screen dismissed");
                                                 }})),
                                                 "feedback preview");
                            }),
      horizontalDebugButton(kPurple400, ToolGlyph::analytics, "Analytics Modal",
                            [s] { runtime::unawaited(s->openLegacyAnalyticsModal("debug_button"), "analytics modal"); }),
      horizontalDebugButton(kRed700, ToolGlyph::deleteSweep, "Clear All",
                            [c, s, alive] { runtime::unawaited(clearAllFlow(c, s, alive), "clear all"); })};
  // The row scrolls sideways because it doesn't fit a phone's width: seven buttons 72 wide make
  // 504 before any padding. They are aligned at the top so that the discs stay level when one
  // label takes two lines and another takes one.
  ui::WidgetPtr panel = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(6, 8),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy.withOpacity(0.3),
                                       .border = ui::Border::all(kWhite.withOpacity(0.1), 1),
                                       .borderRadius = ui::BorderRadius::circular(16)},
       .margin = ui::EdgeInsets::symmetric(12, 0),
       .child = ui::SingleChildScrollView({.scrollDirection = ui::Axis::horizontal,
                                           .child = ui::Row({.children = std::move(buttons), .mainAxisSize = ui::MainAxisSize::min,
                                                            .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
  // At the foot of the day pager, above the trend carousel's room.
  return ui::Positioned({.left = 0, .right = 0, .bottom = trendsWidgetReservedHeight(context) + toolsUnit(8), .child = panel});
}

}  // namespace tessarin
