// The developer menu's "App Reset & Session": the complete reset back to a first start (and the
// onboarding entry of the choice), and the logout from the menu.

#include "platform/local_notifications.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow.h"
#include "tessarin/services/shared_prefs_backup_service.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_state.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_context.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/overlay.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace debug_menu;

namespace {

// Wipes the app's stored state from the developer menu and leads back into onboarding, or ends the
// menu's authenticated session. A tile opens the confirmation dialog, and a confirmed answer
// starts the reset; one bool travels the whole way and picks both the dialog's bullet and the
// route opened at the end. Preferences are cleared before the new start values are written, so
// those values survive the wipe. The "Copied!" label at the end stands apart: it needs an overlay
// and a context, not the menu's state.
platform::SharedPreferences& resetPrefs() { return platform::SharedPrefs::instance(); }

}  // namespace

// The two reset tiles differ in the flag they pass on: false ends at /onboarding_v2, true at
// /onboarding_loading. Nothing is erased by the tap itself, as the dialog comes first.
ui::WidgetList DebugMenuState::resetSection() {
  return {
      tile({.title = "Reset App & Restart Onboarding v2",
            .subtitle = "Clears all data and restarts with onboarding v2",
            .trailing = iconButton(Glyph::refresh, [this] { runtime::unawaited(showResetConfirmationDialog(false), "reset"); }, kRed)}),
      tile({.title = "Reset App & Restart Onboarding v3",
            .subtitle = "Clears all data and restarts with onboarding v3",
            .trailing = iconButton(Glyph::refresh, [this] { runtime::unawaited(showResetConfirmationDialog(true), "reset"); }, kOrange)}),
      tile({.title = "Logout from Debug Menu",
            .subtitle = "Requires re-authentication to access debug menu",
            .trailing = iconButton(Glyph::logout, [this] {
              // Dropping the flag first means the session is already over when the menu's route
              // goes away.
              DebugMenu::setAuthenticated(false);
              ui::Navigator::pop(context());
            })}),
  };
}

// The answer does not come back as the route's result: both buttons pop without a value, and the
// shared bool tells them apart.
runtime::Future<void> DebugMenuState::showResetConfirmationDialog(bool experimentLoading) {
  auto token = lifetime();
  std::string bullet = experimentLoading ? "• Restart onboarding through experiment loading" : "• Restart onboarding v2";
  // The builder and the button callback keep copies of this pointer, so they write to the same
  // bool that is read after the await. It starts as false, so a dialog that closes in another way
  // than through the red button counts as cancelled.
  auto confirmed = std::make_shared<bool>(false);
  co_await ui::showDialog(
      context(),
      {.builder = [bullet, confirmed](ui::BuildContext& c) -> ui::WidgetPtr {
         // The button callbacks run long after the builder has returned, so they keep a pointer to
         // the dialog's context instead of the parameter.
         ui::BuildContext* at = &c;
         auto line = [](std::string t, ui::Color color = kWhite) {
           return ui::WidgetPtr(ui::Text(std::move(t), {.style = ui::TextStyle{.color = color, .fontSize = 14}}));
         };
         return ui::AlertDialog(
             {.title = ui::Text("Reset App Completely?", {.style = ui::TextStyle{.color = kWhite, .fontSize = 18}}),
              .content = ui::SingleChildScrollView(
                  {.child = ui::Column({.children = {line("This will:"), line("• Clear ALL app data and settings"),
                                                     line("• Reset prayer times and locations"), line("• Remove all notifications"), line(bullet),
                                                     ui::SizedBox({.height = 12}), line("This action cannot be undone!", kRed)},
                                        .mainAxisSize = ui::MainAxisSize::min,
                                        .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
              .actions = {ui::TextButton({.onPressed = [at] { ui::Navigator::pop(*at); },
                                          .style = ui::ButtonStyle{.foregroundColor = kAccent},
                                          .child = ui::Text("Cancel")}),
                          ui::TextButton({.onPressed =
                                              [at, confirmed] {
                                                *confirmed = true;
                                                // The flag is already set at this point, so the
                                                // coroutine waiting on the dialog finds it when it
                                                // resumes.
                                                ui::Navigator::pop(*at);
                                              },
                                          .style = ui::ButtonStyle{.foregroundColor = kRed},
                                          .child = ui::Text("Reset Everything")})},
              .backgroundColor = ZandrelColor::navy});
       },
       .barrierDismissible = false,
       .routeSettings = screenshotRouteSettings("reset_confirmation_dialog", {{"view", "reset_confirmation_dialog"}})});
  // The menu may have gone while the dialog was up, and the reset starts by using context(), which
  // needs a live state.
  if (*confirmed && alive(this, token)) co_await performCompleteReset(experimentLoading);
}

runtime::Future<void> DebugMenuState::performCompleteReset(bool experimentLoading) {
  auto token = lifetime();
  // Fetched before the first await, because the menu may be gone by the end while the move to
  // onboarding still has to happen. It may be null and is tested before use.
  ui::NavigatorState* root = ui::Navigator::maybeOf(context(), true);
  // Not awaited, since the spinner has to stay up while the steps below run. Its barrier does not
  // react to taps.
  runtime::unawaited(ui::showGeneralDialog(context(),
                                           {.pageBuilder = [](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) -> ui::WidgetPtr {
                                              return ui::Center({.child = ui::CircularProgressIndicator()});
                                            },
                                            .barrierDismissible = false,
                                            .routeSettings = screenshotRouteSettings("perform_complete_reset", {{"view", "perform_complete_reset"}})}),
                     "reset progress");
  try {
    // The steps run strictly one after the other. The first that throws skips the rest, and what
    // the earlier ones erased stays erased.
    co_await OnboardingViewModel::resetSelections(OnboardingServices::process());
    // Every table of the tracker database emptied, then every preference removed.
    co_await SharedPrefsBackupService().clearAllPrefsData();
    // Has to follow the wipe, which would remove this value again.
    co_await resetPrefs().setBool("onboardingComplete", false);
    co_await WidgetDataManager::syncOnboardingState(false);
    // The user's own analytics choice went with the wipe; true is written whatever it was before.
    co_await resetPrefs().setBool("isAnalyticsEnabled", true);
    // The confirmation promises it: no reminder of the old set-up fires after the reset.
    co_await platform::LocalNotifications::instance().cancelAll();
    co_await runtime::delay(core::Duration::milliseconds(500));
    if (root) {
      // The predicate refuses every route, so the whole stack goes, spinner and menu included, and
      // there is no way back to screens built on the erased data.
      runtime::unawaited(root->pushNamedAndRemoveUntil(experimentLoading ? "/onboarding_loading" : "/onboarding_v2",
                                                       [](const ui::Route&) { return false; }),
                         "onboarding after reset");
    }
  } catch (const std::exception& e) {
    // Logged before the life check, so the failure is recorded even when the menu has closed.
    ZandrelLogger::error(std::string("Error resetting app: ") + e.what(), "🔍 [DEBUG]");
    if (!alive(this, token)) co_return;
    // On success the spinner goes with the route stack; after a failure it has to be popped here,
    // before the message is shown.
    ui::Navigator::pop(context());
    snack(context(), std::string("Error resetting app: ") + e.what(), kRed);
  }
}

namespace debug_menu {

void showPopup(ui::BuildContext& context) {
  auto* overlay = ui::Overlay::maybeOf(context);
  if (!overlay) return;
  ui::Offset corner{0, 0};
  // Without a render object the corner stays at the origin.
  if (auto* box = context.findRenderObject()) corner = box->localToGlobal({0, 0});
  // The label sits at a fixed distance from the widget's corner: a box at (0, 100) puts it at
  // (320, 450). The screen size plays no part.
  ui::Offset at{corner.dx + 320, corner.dy + 350};
  auto entry = ui::OverlayEntry::create([at](ui::BuildContext&) -> ui::WidgetPtr {
    // IgnorePointer lets taps through to whatever lies beneath the label.
    return ui::Stack({.children = {ui::Positioned(
                          {.left = at.dx,
                           .top = at.dy,
                           .child = ui::IgnorePointer({.child = ui::Container(
                                                           {.padding = ui::EdgeInsets::symmetric(10, 6),
                                                            .decoration = ui::BoxDecoration{.color = ui::Color(0xE6000000),
                                                                                            .borderRadius = ui::BorderRadius::circular(8)},
                                                            .child = ui::Text("Copied!", {.style = ui::TextStyle{.color = kWhite, .fontSize = 12}})})})})}});
  });
  overlay->insert(entry);
  // The entry is a parameter and not a capture: parameters are copied into the coroutine's frame,
  // whereas the closure itself is a temporary that is gone before the delay ends.
  runtime::unawaited(
      [](std::weak_ptr<ui::OverlayEntry> entry) -> runtime::Future<void> {
        co_await runtime::delay(core::Duration::milliseconds(1500));
        // The weak pointer does not keep the entry alive; if it has been released within the 1.5
        // seconds, there is nothing to remove.
        if (auto e = entry.lock()) e->remove();
      }(entry),
      "copied label");
}

}  // namespace debug_menu

}  // namespace tessarin
