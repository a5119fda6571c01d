/*
 * Builds the two expandable text cards, the version line and the password dialog that guards the
 * developer menu. Both cards derive from one state template, which owns the arrow's animation and
 * the open flag, while each subclass supplies only a title and a body. The version line first
 * draws with empty parts, then rebuilds once a delayed coroutine has read the device information.
 * A long press on it either opens the menu directly or goes through the password dialog, whose
 * callback opens the same menu. Work that finishes on a later turn of the loop checks a lifetime
 * token or mounted() before it touches a state.
 */
#include "tessarin/screens/settings_screen/about_cards.h"

#include <cmath>
#include <optional>

#include "platform/device.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"
#include "tessarin/screens/settings_screen/maker_links.h"
#include "tessarin/screens/settings_screen/settings_screen.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_context.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/animation.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/snack_bar.h"
#include "ui/controls/text_field.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

double aboutSize(double v) { return Dimensions::dynamicSizeOf(v); }

// The two cards' state: the controller, its turn (0 → 0.25) and whether the body is hidden.
template <class W>
class ExpandableCardState : public ui::State<W> {
 public:
  // Starts true to agree with a new controller at rest at 0. The flag decides whether the body is
  // in the tree, the controller only how far the arrow has turned.
  bool collapsed = true;

  void initState() override { controller_ = ui::AnimationController::create(this->vsync(), {.duration = core::Duration::milliseconds(300)}); }
  void dispose() override { controller_->dispose(); }

  // The direction is chosen from the value before the flip, so the order inside setState matters.
  // The flag changes at once and not when the animation ends, so a second tap within the 300 ms
  // runs the arrow back.
  void toggle() {
    this->setState([&] {
      if (collapsed) {
        runtime::unawaited(controller_->forward(), "card arrow");
      } else {
        runtime::unawaited(controller_->reverse(), "card arrow");
      }
      collapsed = !collapsed;
    });
  }
  double turns() const { return controller_->value() * 0.25; }

  // The caller builds `body` on every build, open or not; here it is only put in or left out.
  ui::WidgetPtr card(const std::string& title, ui::WidgetPtr body) {
    auto controller = controller_;
    // The chevron is passed as `child`, so a tick rebuilds just the transform around it. The
    // builder captures its own shared pointer to the controller and does not reach through `this`.
    auto arrow = ui::AnimatedBuilder({.listenable = ui::Listenable(controller_),
                                      .builder = [controller](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
                                        // The rotation is in radians: a value of 0.5 gives 0.5 *
                                        // 0.25 = 0.125 of a turn, which is 45 degrees, and 1 gives
                                        // the full 90.
                                        return ui::Transform({.transform = ui::Transform2D::rotation(controller->value() * 0.25 * 2 * M_PI),
                                                              .alignment = ui::Alignment::center(),
                                                              .child = child});
                                      },
                                      .child = ZandrelIconView(ZandrelIcon::chevron, aboutSize(20), ui::Colors::white)});
    // The semantics node speaks for the whole line and hides its children, so the title is not
    // announced twice. It needs its own onTap for that reason, and both handlers must go on
    // calling toggle(). In the stack the title is centred on the full width, and the arrow at the
    // start edge does not push it aside.
    auto heading = ui::Semantics(
        {.label = title,
         .button = true,
         .onTap = [this] { toggle(); },
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = [this] { toggle(); },
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::SizedBox(
                  {.height = aboutSize(43),
                   .child = ui::Stack({.children = {ui::Center({.child = ui::Text(title, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                                              .fontSize = aboutSize(16),
                                                                                                              .letterSpacing = 0.5,
                                                                                                              .fontFamily = "Poppins"},
                                                                                          .textAlign = ui::TextAlign::center,
                                                                                          .maxLines = 1})}),
                                                    ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                                               .child = ui::SizedBox({.width = aboutSize(40), .height = aboutSize(40),
                                                                                      .child = ui::Center({.child = arrow})})})}})})})});
    ui::WidgetList children{heading};
    // A closed card has no body in its column at all. The column's height therefore jumps, and the
    // AnimatedSize below turns the jump into a 240 ms change.
    if (!collapsed) {
      children.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(aboutSize(20), aboutSize(10)), .child = std::move(body)}));
    }
    // Top-centre alignment keeps the heading still while the card grows or shrinks beneath it. The
    // column takes its minimum height, as the animated size has to follow its content.
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(aboutSize(24), 0),
         .child = ui::Container(
             {.decoration = AppTheme().navyCardDecoration,
              .child = ui::AnimatedSize({.duration = core::Duration::milliseconds(240),
                                         .alignment = ui::Alignment::topCenter(),
                                         .child = ui::Column({.children = std::move(children),
                                                              .mainAxisSize = ui::MainAxisSize::min,
                                                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})});
  }

 private:
  std::shared_ptr<ui::AnimationController> controller_;
};

ui::TextStyle bodyStyle() {
  return ui::TextStyle{.color = ui::Colors::white.withOpacity(0.9), .fontSize = Dimensions::fontSize12(), .fontFamily = "Poppins"};
}

class OurMissionState final : public ExpandableCardState<OurMission> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    return card(l10n.ourMission(), ui::Text(l10n.missionStatement(), {.style = bodyStyle()}));
  }
};

class PrivacyPolicyState final : public ExpandableCardState<PrivacyPolicy> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto link = std::make_shared<ui::TextSpan>();
    link->text = l10n.readFullPrivacyPolicy();
    // Only the colour is given to the merge; size and font come from bodyStyle(), so the link
    // matches the text before it.
    link->style = bodyStyle().merge(ui::TextStyle{.color = ZandrelColor::peach});
    link->onTap = [] { runtime::unawaited(openMakerAddress(MakerAddress::website, "/privacy"), "privacy policy"); };
    // The root span has no text of its own and carries the style for its children. The added space
    // keeps the link from touching the last word of the policy text.
    auto text = ui::textSpan("", bodyStyle(), {ui::textSpan(l10n.privacyPolicyText() + " "), link});
    return card(l10n.privacyPolicy(), ui::RichText({.text = text}));
  }
};

class VersionTextState final : public ui::State<VersionText> {
 public:
  void initState() override {
    auto alive = lifetime();
    // The state and the token are parameters and not captures: parameters are copied into the
    // coroutine's frame, whereas the closure is a temporary that is gone by the time the coroutine
    // resumes after the delay.
    runtime::unawaited(
        [](VersionTextState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
          // The platform answers on a later turn of the loop, as a plug-in would.
          co_await runtime::delay(core::Duration::zero());
          // The token must be tested first, since mounted() already reads the state and may only
          // be called while that still exists.
          if (alive.expired() || !self->mounted()) co_return;
          const auto& info = platform::Device::info();
          self->setState([&] { self->package_ = std::make_pair(info.appVersion, info.buildNumber); });
        }(this, alive),
        "package information");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // Before the information arrives this yields "Zandrel v []"; with version "1.2.0" and build
    // "34" it yields "Zandrel v1.2.0 [34]".
    std::string text = VersionText::line(package_ ? package_->first : "", package_ ? package_->second : "");
    auto tap = [this] {
      auto view = widget().args.whatsNew;
      ui::BuildContext* c = &this->context();
      runtime::unawaited(showSettingsSheet(this->context(),
                                           [view, c] { return view ? view(*c) : settingsStandInSheet("WhatsNewModal"); },
                                           "WhatsNewModal"),
                         "what's new");
    };
    // Access is asked anew at each press, so once a password has been accepted the next press
    // skips the dialog.
    auto press = [this] {
      if (DebugMenu::isAuthenticated()) {
        showDebugMenu();
      } else {
        // The dialog can stay open for any length of time, so its callback carries the token and
        // checks it before using `this`.
        auto alive = lifetime();
        runtime::unawaited(showDebugPasswordDialog(this->context(), password_,
                                                   [this, alive] {
                                                     if (!alive.expired() && mounted()) showDebugMenu();
                                                   }),
                           "developer password");
      }
    };
    // The same two closures serve the semantics node and the gesture detector. The three-second
    // threshold belongs to the detector alone.
    return ui::Semantics(
        {.label = l10n.whatsNewAppVersion(),
         .value = text,
         .button = true,
         .onTap = tap,
         .onLongPress = press,
         .identifier = "settings.version",
         .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = tap,
                                       .onLongPress = press,
                                       .longPressDuration = core::Duration::seconds(3),
                                       .behavior = ui::HitTestBehavior::opaque,
                                       .child = ui::Center({.child = ui::Text(text, {.style = ui::TextStyle{
                                                                                         .color = ui::Colors::white.withOpacity(0.36),
                                                                                         .fontSize = Dimensions::fontSize12(),
                                                                                         .fontFamily = "Poppins"}})})})});
  }

 private:
  // Does not check access itself: each caller must have passed the gate first, by
  // isAuthenticated() or by an accepted password.
  void showDebugMenu() {
    auto view = widget().args.debugMenu;
    ui::BuildContext* c = &context();
    runtime::unawaited(showSettingsSheet(context(), [view, c] { return view ? view(*c) : settingsStandInSheet("DebugMenu"); },
                                         "DebugMenu"),
                       "developer menu");
  }

  // Empty until the coroutine started in initState fills it; build then shows empty strings for
  // both parts.
  std::optional<std::pair<std::string, std::string>> package_;
  // Lives with the line: text typed and not cleared is there when the dialog opens again.
  std::shared_ptr<ui::TextEditingController> password_ = std::make_shared<ui::TextEditingController>();
};

// The password dialog's Submit: disabled while the wait after repeated wrong entries lasts
// (DebugMenu::passwordWait), enabled again by a timer of its own when it ends.
class PasswordSubmitButton final : public ui::StatefulWidget {
 public:
  explicit PasswordSubmitButton(std::function<void()> onSubmit) : onSubmit(std::move(onSubmit)) {}
  std::function<void()> onSubmit;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// A state of its own lets the button rebuild when a wait starts or ends without rebuilding the
// dialog around it.
class PasswordSubmitButtonState final : public ui::State<PasswordSubmitButton> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    // Read at every build, so any rebuild brings the button up to date. While a wait lasts `press`
    // stays empty, and that is what disables the button.
    const core::Duration wait = DebugMenu::passwordWait();
    std::function<void()> press;
    // The timer runs for the time still left, not the full wait: with 20 s left the button
    // rebuilds after 20 s. That rebuild asks for the wait again and, should some remain, arms
    // another timer.
    if (wait > core::Duration::zero()) {
      // The state owns the timer: it goes with the dialog and never calls a state that is gone.
      reopen_ = runtime::Timer::run(wait, [this] {
        if (mounted()) setState([] {});
      });
    } else {
      // A right entry closes the dialog inside onSubmit, hence the mounted() test before the
      // rebuild.
      press = [this] {
        widget().onSubmit();
        if (mounted()) setState([] {});  // a wrong entry may have started a wait
      };
    }
    return ui::TextButton({.onPressed = std::move(press), .child = ui::Text("Submit")});
  }

 private:
  runtime::Timer reopen_;
};

// Defined after the state class because make_unique needs the complete type.
std::unique_ptr<ui::StateBase> PasswordSubmitButton::createState() const {
  return std::make_unique<PasswordSubmitButtonState>();
}

}  // namespace

std::unique_ptr<ui::StateBase> OurMission::createState() const { return std::make_unique<OurMissionState>(); }
std::unique_ptr<ui::StateBase> PrivacyPolicy::createState() const { return std::make_unique<PrivacyPolicyState>(); }
std::unique_ptr<ui::StateBase> VersionText::createState() const { return std::make_unique<VersionTextState>(); }

// A coroutine that ends when the dialog closes, whichever way that happens. `field` is shared with
// the caller, which is how typed text can outlast one showing of the dialog.
runtime::Future<void> showDebugPasswordDialog(ui::BuildContext& context, std::shared_ptr<ui::TextEditingController> field,
                                             std::function<void()> onAccepted) {
  co_await ui::showDialog(
      context,
      {.builder = [field, onAccepted](ui::BuildContext& c) -> ui::WidgetPtr {
         // The dialog's own context, not the caller's, so that pop and the messenger lookup start
         // from the dialog.
         ui::BuildContext* at = &c;
         auto submit = [field, onAccepted, at] {
           // The order matters. The dialog is popped before onAccepted runs, because that callback
           // may open a sheet, and a later pop would take the sheet away instead. The access flag
           // is set first too, so the callback already finds it stored.
           if (DebugMenu::submitPassword(field->text())) {
             ui::Navigator::pop(*at);
             field->clear();
             DebugMenu::setAuthenticated(true);
             if (onAccepted) onAccepted();
           } else if (auto* messenger = ui::ScaffoldMessenger::maybeOf(*at)) {
             messenger->showSnackBar(ui::SnackBar(
                 {.content = ui::Text("Incorrect password"), .duration = core::Duration::seconds(4)}));
           }
         };
         return ui::AlertDialog(
             {.title = ui::Text("Enter Debug Password"),
              .content = ui::TextField({.controller = field.get(),
                                        .decoration = {.hintText = "Password"},
                                        .obscureText = true,
                                        .maxLines = 1,
                                        .autofocus = false}),
              .actions = {ui::TextButton({.onPressed =
                                              [field, at] {
                                                ui::Navigator::pop(*at);
                                                field->clear();
                                              },
                                          .child = ui::Text("Cancel")}),
                          PasswordSubmitButton(submit)}});
       },
       .routeSettings = screenshotRouteSettings("password_dialog", {{"view", "password_dialog"}})});
}

std::string VersionText::line(const std::string& version, const std::string& build) {
  return "Zandrel v" + version + " [" + build + "]";
}

}  // namespace tessarin
