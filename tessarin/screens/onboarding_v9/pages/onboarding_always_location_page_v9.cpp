/*
 * Walks the user from the while-in-use permission to the always permission, and decides from what
 * the system did whether to move on or to point to the settings. A request runs beside a watch on
 * the app's lifecycle, which tells a shown alert from one the system held back. The outcome lands
 * in a few flags, and build() turns those into the actions of the button and the mock alert. The
 * ways on meet in onNextWithAutopilotSetup(), which leaves the page first and starts the delayed
 * set-up afterwards. Code that resumes after a wait checks that the state still lives before it
 * changes the flags.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_always_location_page_v9.h"

#include <memory>
#include <optional>

#include "platform/app_lifecycle.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_system_alert_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/services/location/onboarding_autopilot_setup.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using platform::Permission;
using platform::PermissionStatus;

namespace onboarding_v9 {

namespace {
// The v9 flow's own once-per-process run (the v4 flow has another).
OnboardingAutopilotSetup& autopilotSetup() {
  // Made on first use and shared by every page instance in the process, so coming back to the page
  // does not start a second set-up.
  static OnboardingAutopilotSetup setup;
  return setup;
}
}  // namespace

runtime::Future<void> runAutopilotSetupOnce(PrayerTimeManager& manager) { return autopilotSetup().runOnce(manager); }

void resetAutopilotSetupForTesting() { autopilotSetup().resetForTesting(); }

}  // namespace onboarding_v9

namespace {

double u(double v) { return onboardingV9Size(v); }

bool reducedMotion(ui::BuildContext& context) {
  // maybeOf is asked first, so a tree without a MediaQuery counts as motion allowed.
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

ui::TextStyle poppins(double size, ui::FontWeight weight, ui::Color color, std::optional<double> height = std::nullopt) {
  return ui::TextStyle{.color = color, .fontSize = u(size), .fontWeight = weight, .height = height, .fontFamily = kOnboardingV9Font};
}

// Whether a system alert showed: the app went inactive within 1.5 s of the start, and the answer
// comes 400 ms after it is back.
runtime::Future<bool> promptClosed(std::function<platform::AppLifecycle&()> lifecycle) {
  // What the listener and both timers share. Their closures hold it weakly, because it owns the
  // timers and a strong hold would form a cycle; the waiting coroutine keeps it alive until the
  // answer is in.
  struct Watch {
    std::function<platform::AppLifecycle&()> lifecycle;
    bool shown = false;
    runtime::Completer<bool> answer;
    runtime::Timer settle, wait;
    std::optional<platform::AppLifecycle::ListenerId> listener;
    void finish() {
      // The answer may be completed once only, so a second caller stops here. Both timers and the
      // listener are let go before the answer is given.
      if (answer.isCompleted()) return;
      settle.cancel();
      wait.cancel();
      if (listener) lifecycle().removeListener(*listener);
      listener.reset();
      answer.complete(shown);
    }
  };
  auto w = std::make_shared<Watch>();
  w->lifecycle = std::move(lifecycle);
  std::weak_ptr<Watch> weak = w;
  w->listener = w->lifecycle().addListener([weak] {
    auto w = weak.lock();
    if (!w) return;
    auto state = w->lifecycle().state();
    if (state == platform::AppLifecycleState::inactive) {
      w->shown = true;
      // Going inactive again stops a settle timer that is already counting. With a return at 3,000
      // ms, another inactive spell at 3,200 and a return at 5,000, the answer comes at 5,400 ms
      // and not at 3,400.
      w->settle.cancel();
    } else if (state == platform::AppLifecycleState::resumed && w->shown) {
      w->settle = runtime::Timer::run(OnboardingAlwaysLocationPageV9::kAlertSettle, [weak] {
        if (auto w = weak.lock()) w->finish();
      });
    }
  });
  w->wait = runtime::Timer::run(OnboardingAlwaysLocationPageV9::kAlertWait, [weak] {
    // If the app went inactive in time, say at 300 ms, this timer does nothing and the answer
    // waits for the return, however long the user takes. Otherwise the answer is false at 1,500
    // ms.
    if (auto w = weak.lock(); w && !w->shown) w->finish();
  });
  bool shown = co_await w->answer.future();
  co_return shown;
}

class AlwaysLocationState final : public ui::State<OnboardingAlwaysLocationPageV9> {
 public:
  void initState() override {
    // The services are fetched first because the permission flow, the settings listener and
    // dispose() all go through this copy.
    services_ = OnboardingServices::of(context());
    runtime::unawaited(checkCurrentPermission(), "always location");
    runtime::unawaited(services_.analytics().track(AnalyticsEvent::onboardingViewedAlwaysLocation), "onboarding event");
  }
  void dispose() override {
    // The listener captures this directly, so it must be gone before the state is.
    if (settingsListener_) services_.lifecycle().removeListener(*settingsListener_);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    std::function<void()> onPrimary;
    // Once the page is done or needs the settings, the button simply moves on. Otherwise it starts
    // a request, and while one is running the action stays empty so that a second tap cannot start
    // another.
    if (granted_ || needsSettings_) onPrimary = [this] { onNextWithAutopilotSetup(); };
    else if (!busy_) onPrimary = [this] { runtime::unawaited(requestAlwaysPermission(), "always location"); };
    std::function<void()> onOpenSettings;
    if (needsSettings_) onOpenSettings = [this] { runtime::unawaited(openSettings(), "always location settings"); };
    // The mock alert and the button differ only when the settings are needed: the alert then opens
    // them, while Next still lets the user go on without the permission.
    std::function<void()> dialogAction = onOpenSettings ? onOpenSettings : onPrimary;

    auto headline = poppins(34, ui::FontWeight::w500, ui::Colors::white, 1.2);
    // Letter spacing is a share of the font size, so both scale together: at size 34 it is -0.85
    // before scaling.
    headline.letterSpacing = -0.025 * u(34);
    auto lead = headline;
    lead.color = ui::Colors::white.withOpacity(0.5);
    auto badge = poppins(14, ui::FontWeight::w600, ZandrelColor::apricot);
    badge.letterSpacing = 0.12 * u(14);
    ui::WidgetPtr alert = OnboardingSystemAlertV9({.title = l10n.onboardingAlwaysLocationV9AlertTitle(),
                                                   .body = l10n.onboardingAlwaysLocationV9AlertBody(),
                                                   .buttons = {l10n.onboardingAlwaysLocationV9KeepWhileUsing(),
                                                               l10n.onboardingAlwaysLocationV9ChangeToAlways()},
                                                   .target = {.index = 1,
                                                              .onTap = dialogAction,
                                                              .label = l10n.onboardingEnableAlwaysLocationCurly(),
                                                              .key = "onboarding_v9_always_location_target"},
                                                   .stacked = true,
                                                   .centred = false});
    const bool reduced = reducedMotion(context);
    // The mock alert is offered to screen readers as one button named Next. Its own texts are
    // excluded, since they would read like a real system alert with two choices.
    alert = ui::Semantics(
        {.label = l10n.onboardingNext(),
         .button = true,
         .enabled = bool(dialogAction),
         .onTap = dialogAction,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTapDown = [this, has = bool(dialogAction)](const ui::TapDownDetails&) {
                // The pressed look starts only when a tap would do something, but up and cancel
                // clear it in any case, so it cannot stick if the action vanishes during the
                // press.
                if (has) setState([&] { pressed_ = true; });
              },
              .onTapUp = [this](const ui::TapUpDetails&) { setState([&] { pressed_ = false; }); },
              .onTap = dialogAction,
              .onTapCancel = [this] { setState([&] { pressed_ = false; }); },
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::TweenAnimationBuilder<double>(
                  {.tween = ui::Tween<double>(1.0, pressed_ ? 0.98 : 1.0),
                   .duration = core::Duration::milliseconds(reduced ? 0 : 120),
                   .curve = ui::Curves::easeOut,
                   .builder = [](ui::BuildContext&, const double& scale, const ui::WidgetPtr& child) -> ui::WidgetPtr {
                     return ui::Transform::scale(scale, child);
                   },
                   .child = ui::Center({.child = alert})}),
              .key = ui::Key("onboarding_v9_always_location_dialog")})});
    const auto dim = OnboardingV9Colors::supportingWhite;
    ui::WidgetList column = {
        ui::Text(l10n.autopilotBadge(), {.style = badge}),
        ui::SizedBox({.height = u(7)}),
        ui::Text::rich(std::make_shared<ui::TextSpan>(
                           "", headline,
                           std::vector<ui::InlineSpanPtr>{
                               std::make_shared<ui::TextSpan>(l10n.onboardingAlwaysLocationV9HeadlineLead() + "\n", lead),
                               std::make_shared<ui::TextSpan>(l10n.onboardingAlwaysLocationV9HeadlineRest())})),
        ui::SizedBox({.height = u(36)}),
        alert};
    if (needsSettings_) {
      column.push_back(ui::SizedBox({.height = u(20)}));
      column.push_back(ui::Text(l10n.onboardingAlwaysLocationV9SettingsHint(),
                                {.style = poppins(15, ui::FontWeight::w500, ZandrelColor::apricot, 1.4), .textAlign = ui::TextAlign::center}));
    }
    column.push_back(ui::Spacer());
    column.push_back(ui::SizedBox({.height = u(24)}));
    column.push_back(ui::Row({.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::shield, .size = u(16), .color = dim}),
                                           ui::SizedBox({.width = u(8)}),
                                           ui::Flexible({.child = ui::Text(l10n.onboardingLocationPrivacy(),
                                                                           {.style = poppins(13, ui::FontWeight::w400, dim, 1.4),
                                                                            .textAlign = ui::TextAlign::center})})},
                              .mainAxisAlignment = ui::MainAxisAlignment::center}));
    column.push_back(ui::SizedBox({.height = u(14)}));
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(u(24), 0),
         .child = ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9(
                                                             {.children = std::move(column),
                                                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                           OnboardingButtonV9({.label = l10n.onboardingNext(),
                                                               .onTap = onPrimary,
                                                               .enabled = !busy_,
                                                               .loading = busy_})}})});
  }

 private:
  // Lets a user who already has the permission pass with one tap and no new request. The lifetime
  // token is taken before the wait and tested before mounted(), because mounted() may not be
  // called on a state that is gone.
  runtime::Future<void> checkCurrentPermission() {
    auto alive = lifetime();
    auto status = co_await platform::Permissions::status(Permission::locationAlways);
    if (alive.expired() || !mounted()) co_return;
    setState([&] { granted_ = status == PermissionStatus::granted; });
  }

  // Asks for while-in-use first, then for always, and ends in one of three ways: it moves on, it
  // shows the settings hint, or after an exception it frees the button for another try.
  runtime::Future<void> requestAlwaysPermission() {
    auto alive = lifetime();
    setState([&] { busy_ = true; });
    try {
      // The request is made only when the status is not granted yet. If it is refused as well, the
      // upgrade to always is not asked for and the page moves on.
      if (co_await platform::Permissions::status(Permission::locationWhenInUse) != PermissionStatus::granted &&
          co_await platform::Permissions::request(Permission::locationWhenInUse) != PermissionStatus::granted) {
        if (alive.expired() || !mounted()) co_return;
        setState([&] {
          busy_ = false;
          // Here the flag means that the page has nothing left to ask, not that the permission was
          // given. A later tap then moves on without a new request.
          granted_ = true;
        });
        onNextWithAutopilotSetup();
        co_return;
      }
      // The watch is set up before the request and awaited after it, so an alert that opens during
      // the request is noticed.
      auto watching = promptClosed(services_.lifecycle);
      co_await platform::Permissions::request(Permission::locationAlways);
      const bool shown = co_await watching;
      if (alive.expired() || !mounted()) co_return;
      if (co_await platform::Permissions::status(Permission::locationAlways) == PermissionStatus::granted) {
        if (alive.expired() || !mounted()) co_return;
        if (auto* m = ui::maybeRead<PrayerTimeManager>(context())) m->setLocationPermissionAlwaysOn(true);
      } else if (!shown) {
        setState([&] {
          busy_ = false;
          needsSettings_ = true;
        });
        co_return;
      }
      if (alive.expired() || !mounted()) co_return;
      setState([&] {
        busy_ = false;
        granted_ = true;
      });
      onNextWithAutopilotSetup();
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Always location request failed: ") + e.what());
      // The error is only logged; clearing the flag makes the button and the alert usable again.
      if (!alive.expired() && mounted()) setState([&] { busy_ = false; });
    }
  }

  void onNextWithAutopilotSetup() {
    // The manager is read before next() runs, because leaving the page may take this context out
    // of the tree. Without a manager the page still moves on, only without the set-up.
    auto* manager = ui::maybeRead<PrayerTimeManager>(context());
    widget().next();
    if (!manager) return;
    // The manager lives with the app, past this page, but the app may end before the timer:
    // then the late call does nothing.
    runtime::Timer::run(OnboardingAlwaysLocationPageV9::kAutopilotDelay, [manager, alive = manager->lifetime()] {
      // The lifetime token is tested before the pointer is used. The timer is detached, so it runs
      // on after this state has gone, and it captures nothing of the page.
      if (alive.expired() || manager->isDisposed()) return;
      if (manager->inAppAutomaticLocationPermission())
        runtime::unawaited(onboarding_v9::runAutopilotSetupOnce(*manager), "autopilot set-up");
    }).detach();
  }

  runtime::Future<void> openSettings() {
    // Registered before the settings open, so the return cannot be missed, and only once, however
    // often the alert is tapped.
    if (!settingsListener_) {
      settingsListener_ = services_.lifecycle().addListener([this] {
        if (services_.lifecycle().isResumed()) runtime::unawaited(returnedFromSettings(), "always location");
      });
    }
    co_await platform::Permissions::openAppSettings();
  }

  runtime::Future<void> returnedFromSettings() {
    auto alive = lifetime();
    auto status = co_await platform::Permissions::status(Permission::locationAlways);
    // Runs at each return to the app. Without the permission the listener stays for the next
    // return. The last test covers two returns that overlap: the first to finish drops the
    // listener, and the second then stops here instead of moving on twice.
    if (alive.expired() || !mounted() || status != PermissionStatus::granted || !settingsListener_) co_return;
    if (auto* m = ui::maybeRead<PrayerTimeManager>(context())) m->setLocationPermissionAlwaysOn(true);
    services_.lifecycle().removeListener(*settingsListener_);
    settingsListener_.reset();
    setState([&] {
      needsSettings_ = false;
      granted_ = true;
    });
    onNextWithAutopilotSetup();
  }

  // busy_ is set while a request runs, granted_ once the page may be left without asking, and
  // needsSettings_ after a request that brought up no alert. pressed_ only drives the scale of the
  // mock alert.
  bool busy_ = false, granted_ = false, needsSettings_ = false, pressed_ = false;
  std::optional<platform::AppLifecycle::ListenerId> settingsListener_;
  OnboardingServices services_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingAlwaysLocationPageV9::createState() const {
  return std::make_unique<AlwaysLocationState>();
}

}  // namespace tessarin
