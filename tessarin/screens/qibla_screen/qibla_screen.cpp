/*
 * Lays out the Qibla tab and ties it to the QiblaViewModel found in the context. The state passes
 * start, tab visibility and app lifecycle on to the view model, handing it a small view object
 * through which it reads the prayer facts and hooks. Each notification of the view model rebuilds
 * the page: header, then compass or location prompt, then banner, inside a pull-to-refresh.
 * Start-up and visibility work waits for the end of a frame and checks that the screen still
 * exists. Suspending the app clears the global locationJustUpdated(), which both the header tint
 * and the choice of the compass depend on. A separate widget locks the interface orientation while
 * it is mounted.
 */
#include "tessarin/screens/qibla_screen/qibla_screen.h"

#include <fmt/format.h>

#include "core/date_time.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/qibla_screen/compass.h"
#include "tessarin/screens/qibla_screen/direction_message.h"
#include "tessarin/screens/qibla_screen/qibla_header.h"
#include "tessarin/screens/qibla_screen/update_location_widget.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/controls.h"
#include "ui/controls/pull_to_refresh.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/view.h"

namespace tessarin {
namespace {

constexpr const char* kCategory = "🧭 [QIBLA]";

double qiblaSize(double v) { return Dimensions::dynamicSizeOf(v); }

// A missing key and a value of another type both read as false.
bool boolPref(const char* key) {
  try {
    return platform::SharedPrefs::instance().getBool(key).value_or(false);
  } catch (const platform::PreferenceTypeError&) {
    return false;
  }
}

// The isInitialized() test comes first, so logging never reaches for preferences that are not
// loaded yet.
bool verbose() { return platform::SharedPrefs::isInitialized() && boolPref("verboseQiblaLogging"); }

// What the view model reads through this screen.
class ScreenView : public QiblaView {
 public:
  // The view model may hold this object longer than the screen lives, hence the weak token next to
  // the plain state pointer. The facts and hooks are borrowed and may be null.
  ScreenView(std::weak_ptr<void> life, const ui::StateBase* state, QiblaPrayerFacts* facts, const QiblaScreenHooks* hooks)
      : life_(std::move(life)), state_(state), facts_(facts), hooks_(hooks) {}
  // The token has to be tested first: once it has expired, state_ points to a destroyed object.
  bool mounted() const override { return !life_.expired() && state_->mounted(); }
  bool vibrateEnabled() const override { return facts_ && facts_->vibrateEnabled(); }
  bool inAppAutomaticLocationPermission() const override { return facts_ && facts_->inAppAutomaticLocationPermission(); }
  // Takes the id by value because a coroutine can outlive the caller's argument. With no hook set
  // the answer is false, so no banner is shown.
  runtime::Future<bool> shouldShowBanner(std::string id) const override {
    if (hooks_ && hooks_->shouldShowBanner) co_return co_await hooks_->shouldShowBanner(std::move(id));
    co_return false;
  }

 private:
  std::weak_ptr<void> life_;
  const ui::StateBase* state_;
  QiblaPrayerFacts* facts_;
  const QiblaScreenHooks* hooks_;
};

// Small drawn icons of the refresh header.
class RefreshGlyph : public ui::CustomPainter {
 public:
  RefreshGlyph(ui::RefreshStatus status, ui::Color colour) : status(status), colour(colour) {}
  ui::RefreshStatus status;
  ui::Color colour;
  // Draws in fractions of the given size, so one set of numbers serves every icon size. The pen is
  // a twelfth of the width but at least 1.5: a width of 30 gives 2.5, while a width of 12 would
  // give 1 and is raised to 1.5.
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    ui::Paint pen = ui::Paint::stroke(colour, std::max(1.5, size.width / 12));
    pen.strokeCap = ui::StrokeCap::round;
    double w = size.width, h = size.height;
    switch (status) {
      // Idle is an arrow pointing down, the way to pull.
      case ui::RefreshStatus::idle:
        canvas.drawLine({w / 2, h * 0.15}, {w / 2, h * 0.85}, pen);
        canvas.drawLine({w * 0.25, h * 0.6}, {w / 2, h * 0.85}, pen);
        canvas.drawLine({w * 0.75, h * 0.6}, {w / 2, h * 0.85}, pen);
        break;
      case ui::RefreshStatus::canRefresh:
      // The header shows a spinner for this status, so the arc is seen for canRefresh. It starts
      // at -1.2 rad and sweeps 5.2 of the full 6.28, which leaves a gap of about 1.08 rad.
      case ui::RefreshStatus::refreshing:
        canvas.drawArc(ui::Rect::fromLTWH(w * 0.15, h * 0.15, w * 0.7, h * 0.7), -1.2, 5.2, false, pen);
        canvas.drawLine({w * 0.78, h * 0.12}, {w * 0.8, h * 0.36}, pen);
        canvas.drawLine({w * 0.56, h * 0.34}, {w * 0.8, h * 0.36}, pen);
        break;
      case ui::RefreshStatus::completed:
        canvas.drawLine({w * 0.2, h * 0.55}, {w * 0.42, h * 0.78}, pen);
        canvas.drawLine({w * 0.42, h * 0.78}, {w * 0.82, h * 0.25}, pen);
        break;
      // Nothing to draw: the header returns an empty box for a failure before it creates a glyph.
      case ui::RefreshStatus::failed:
        break;
    }
  }
  // Repaints for a new status or colour, and also when the old painter is of another type.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    auto* o = dynamic_cast<const RefreshGlyph*>(&old);
    return !o || o->status != status || o->colour != colour;
  }
};

}  // namespace

// The pull-to-refresh header of the tab, for each status.
ui::WidgetPtr qiblaRefreshHeader(ui::BuildContext& context, ui::RefreshStatus status) {
  const auto& l10n = *AppLocalizations::of(context);
  bool large = Device::get().isLargeScreen;
  double iconSize = large ? 30 : Dimensions::fontSize20();
  // Outside the fixed reference mode the text follows the design height: 852 / 71 gives 12, the
  // same as the fixed value.
  double textSize = large ? 20 : (Dimensions::fixedReferenceMode() ? 12 : Dimensions::designHeight() / 71);
  std::string text;
  switch (status) {
    case ui::RefreshStatus::idle: text = l10n.pullDownToRefresh(); break;
    case ui::RefreshStatus::canRefresh: text = l10n.releaseToRefresh(); break;
    case ui::RefreshStatus::refreshing: text = l10n.refreshingLocation(); break;
    case ui::RefreshStatus::completed: text = l10n.locationRefreshed(); break;
    // Returns at once with a blank of the same height as the other statuses, 60, so the page does
    // not jump when a refresh fails.
    case ui::RefreshStatus::failed: return ui::SizedBox({.height = 60});
  }
  ui::Color dim = ui::Colors::white.withOpacity(0.5);
  // The refreshing state spins an activity indicator of radius 10 in the icon's square.
  ui::WidgetPtr icon =
      status == ui::RefreshStatus::refreshing
          ? ui::WidgetPtr(ui::SizedBox(
                {.width = iconSize,
                 .height = iconSize,
                 .child = ui::Center({.child = ui::SizedBox({.width = 20, .height = 20,
                                                             .child = ui::CircularProgressIndicator(
                                                                 {.color = dim, .strokeWidth = 2})})})}))
          : ui::WidgetPtr(ui::CustomPaint({.painter = std::make_shared<RefreshGlyph>(status, dim),
                                           .size = ui::Size(iconSize, iconSize)}));
  return ui::SizedBox(
      {.height = 60,
       .child = ui::Row({.children = {icon,
                                      ui::SizedBox({.width = qiblaSize(10)}),
                                      ui::Text(text, {.style = ui::TextStyle{.color = dim, .fontSize = textSize,
                                                                             .fontFamily = "Poppins"}})},
                         .mainAxisAlignment = ui::MainAxisAlignment::center})});
}

// Borrows the view model and hooks from the context and owns only the refresh controller and the
// shared view. Callbacks that may run late capture the lifetime token along with `this`.
class QiblaScreenState : public ui::State<QiblaScreen>, public ui::WidgetsBindingObserver {
 public:
  void initState() override {
    ZandrelLogger::debug("QiblaScreen initialized", kCategory);
    // The binding is given a plain pointer to this state, so dispose() has to take it out again.
    ui::Binding::instance().addObserver(this);
    std::weak_ptr<void> alive = lifetime();
    // Put off until the first frame is done: vm_ and view_ are filled by didChangeDependencies,
    // not here. The token covers a screen removed before the callback runs.
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (!alive.expired()) runtime::unawaited(initializeQiblaViewModel(), "qibla start");
    });
  }

  // Refreshes the borrowed pointers on every call, but limits the visibility notice that follows,
  // because dependencies can change in quick succession.
  void didChangeDependencies() override {
    vm_ = &ui::read<QiblaViewModel>(context());
    hooks_ = ui::maybeRead<QiblaScreenHooks>(context());
    // Made once and reused, so the view model is given the same view at every call. It keeps the
    // facts and hooks found the first time.
    if (!view_) view_ = std::make_shared<ScreenView>(lifetime(), this, ui::maybeRead<QiblaPrayerFacts>(context()), hooks_);
    auto now = core::DateTime::now();
    // Compares whole seconds, so the next run needs at least 3 s: 2,900,000 µs count as 2 and are
    // skipped, 3,000,000 count as 3 and pass. The first call always passes. Skipped calls do not
    // move the time stamp, so a steady stream of changes still gets through every few seconds.
    bool due = !lastDependencyChange_ ||
               (now.microsecondsSinceEpoch() - lastDependencyChange_->microsecondsSinceEpoch()) / 1000000 > 2;
    if (!due) return;
    lastDependencyChange_ = now;
    if (verbose()) ZandrelLogger::debug("QiblaScreen dependencies changed - ensuring streams active", kCategory);
    std::weak_ptr<void> alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (!alive.expired() && mounted()) onScreenVisible();
    });
  }

  // Repeated reports of the same state are dropped. On resume the view model first hears of the
  // state change and then that the screen is visible. Every state but resumed and hidden suspends,
  // so going inactive, hidden, paused runs onSuspend() twice; its resets can be repeated without
  // harm.
  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    if (lastLifecycle_ == state) return;
    ZandrelLogger::debug(fmt::format("QiblaScreen lifecycle changed: {} → {}",
                                     lastLifecycle_ ? "AppLifecycleState." + std::string(platform::toString(*lastLifecycle_))
                                                    : std::string("unknown"),
                                     "AppLifecycleState." + std::string(platform::toString(state))),
                         kCategory);
    lastLifecycle_ = state;
    if (mounted() && vm_) vm_->onAppLifecycleStateChanged(state, view_);
    if (state == ui::AppLifecycleState::resumed) {
      if (mounted() && vm_) vm_->onScreenBecameVisible(view_);
    } else if (state != ui::AppLifecycleState::hidden) {
      onSuspend();
    }
  }

  void dispose() override {
    ZandrelLogger::debug("QiblaScreen disposed", kCategory);
    ui::Binding::instance().removeObserver(this);
    // The view model belongs to the provider, so it is asked to release its resources and is not
    // destroyed here.
    if (vm_) vm_->disposeResources();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Watching subscribes the whole page, so every notification of the view model runs this build
    // again.
    auto& vm = ui::watch<QiblaViewModel>(context);
    auto* facts = ui::maybeRead<QiblaPrayerFacts>(context);
    auto now = core::DateTime::now();
    // Keeps the log readable: builds are logged only in seconds divisible by 5, though each build
    // within such a second still logs.
    if (verbose() && now.second() % 5 == 0) {
      ZandrelLogger::debug(fmt::format("QiblaScreen build - direction: {:.1f}°, facing_qibla: {}", vm.heading(),
                                       vm.isFacing() ? "true" : "false"),
                           kCategory);
    }
    // The check runs before isFacing() is read, and that one value is then handed to the header,
    // the message and the dot, so they agree within a build.
    vm.checkDeviceIsFacingQibla(view_);
    bool facing = vm.isFacing();
    bool autoPilot = vm.autoPilotEnabled();

    ui::WidgetList column;
    // A preference turns the sensor strip on; a tap on it opens the diagnostics if that hook is
    // set.
    if (boolPref("debugMode")) {
      column.push_back(QiblaDebugSensorStrip(vm.nativeDebugSensorGroups(), [this] {
        if (hooks_ && hooks_->openDiagnostics && mounted()) hooks_->openDiagnostics(this->context());
      }));
    }
    // The caption takes the free width, which pushes the auto-pilot badge, when there is one, to
    // the end of the row.
    ui::WidgetList caption{ui::Expanded({.child = ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                                            .child = QiblaLocationText(facing)})})};
    if (!autoPilot) caption.push_back(AutoPilotText(facing));
    column.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(qiblaSize(20), 0), .child = ui::Row({.children = caption})}));
    if (!autoPilot) column.push_back(ui::SizedBox({.height = qiblaSize(6)}));

    ui::WidgetList header{ui::Expanded({.child = ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                                           .child = QiblaCityNameWidget(facing)})})};
    // With auto-pilot off the row ends in the switch. With it on the switch is replaced by the
    // information button, preceded by the diagnostics button when its hook is set.
    if (!autoPilot) {
      header.push_back(AutoPilotQiblaWidget());
    } else {
      if (hooks_ && hooks_->openDiagnostics) {
        // Shown while "debugShowQiblaDiagnostics" is on.
        header.push_back(QiblaDiagnosticsButton({.viewModel = &vm, .onPressed = [this](ui::BuildContext&) {
                                                   // Tested again at the press, because hooks_ is
                                                   // looked up anew whenever dependencies change.
                                                   if (mounted() && hooks_ && hooks_->openDiagnostics) {
                                                     hooks_->openDiagnostics(this->context());
                                                   }
                                                 }}));
        header.push_back(ui::SizedBox({.width = qiblaSize(8)}));
      }
      header.push_back(QiblaInformation(facing));
    }
    column.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(qiblaSize(20), 0), .child = ui::Row({.children = header})}));

    // A manual location is enough for the compass only while it counts as just updated. With
    // auto-pilot and in-app location both off, onSuspend() clears that flag, and on return the
    // user sees the update prompt in place of the compass.
    bool showCompass = autoPilot || locationJustUpdated() || (facts && facts->inAppAutomaticLocationPermission());
    column.push_back(showCompass ? body(vm, facing, autoPilot) : ui::WidgetPtr(UpdateLocationWidget()));
    // Needs both the view model's consent and a hook that builds the banner. Closing it is
    // reported to the view model, which decides on the next build.
    if (vm.showBanner() && hooks_ && hooks_->partnerBanner) {
      column.push_back(ui::SizedBox({.height = qiblaSize(16)}));
      column.push_back(hooks_->partnerBanner([this] {
        if (vm_) vm_->onBannerDismissed();
      }));
    }

    ui::WidgetPtr content = ui::Column({.children = std::move(column)});
    if (EnvironmentManager::instance().isStaging()) content = withDiagnosticsLongPress(content);
    // Always scrollable, so that the pull gesture works even when the content is shorter than the
    // screen.
    auto scrollable = ui::SingleChildScrollView(
        {.physics = std::make_shared<ui::AlwaysScrollableScrollPhysics>(std::make_shared<ui::BouncingScrollPhysics>()),
         .child = content});
    auto refreshable = ui::PullToRefresh({.controller = refresh_,
                                          .header = qiblaRefreshHeader,
                                          .onRefresh = [this] { runtime::unawaited(pullToRefresh()); },
                                          .child = scrollable});
    // The kit has no back-navigation scope yet; the tab's answers false and blocks nothing.
    return ScreenshotScope(
        {.labels = {{"screen", "qibla"}, {"view", "compass"}},
         .active = true,
         .child = PageWidget({.child = refreshable,
                              .locationHeader = true,
                              .header = hooks_ && hooks_->noLocationPermissionHeader
                                            ? hooks_->noLocationPermissionHeader(context)
                                            : nullptr})});
  }

 private:
  // Errors end here: they are logged and the screen goes on with what the view model holds. The
  // token is tested after the wait, as the screen may have closed in the meantime.
  runtime::Future<void> initializeQiblaViewModel() {
    ZandrelLogger::debug("Initializing QiblaViewModel from screen", kCategory);
    auto alive = lifetime();
    if (!vm_) co_return;
    try {
      co_await vm_->initialize(view_);
      if (alive.expired()) co_return;
      ZandrelLogger::debug("QiblaViewModel initialization completed from screen", kCategory);
    } catch (...) {
      ZandrelLogger::error("Failed to initialize QiblaViewModel from screen: " + describeError(std::current_exception()),
                           kCategory);
    }
  }

  // Reached from the throttled dependency change; a resume of the app calls the view model
  // directly.
  void onScreenVisible() {
    if (verbose()) ZandrelLogger::debug("QiblaScreen became visible via tab switch", kCategory);
    if (mounted() && vm_) vm_->onScreenBecameVisible(view_);
  }

  // Runs inside setState because the cleared flag changes both the tint and the choice between
  // compass and prompt.
  void onSuspend() {
    ZandrelLogger::debug("QiblaScreen suspending - resetting globals", kCategory);
    if (!mounted()) return;
    setState([this] {
      locationJustUpdated() = false;
      // The stored "deviation" is dropped only if the hook is set and allows manual calibration.
      // Without the hook the value survives a suspend. The removal is not waited for.
      if (hooks_ && hooks_->manualCalibrationAllowed && hooks_->manualCalibrationAllowed() &&
          platform::SharedPrefs::isInitialized()) {
        runtime::unawaited(platform::SharedPrefs::instance().remove("deviation"));
      }
    });
  }

  // Runs the same initialization as the start of the screen. The controller has to be told of
  // success or failure on every path, or the header would stay in its refreshing state.
  runtime::Future<void> pullToRefresh() {
    ZandrelLogger::debug("Pull to refresh triggered", kCategory);
    auto alive = lifetime();
    // A share of its own keeps the controller alive through the wait, even if the screen is closed
    // before the refresh ends.
    auto controller = refresh_;
    try {
      co_await vm_->initialize(view_);
      controller->refreshCompleted();
      if (!alive.expired()) ZandrelLogger::debug("Pull to refresh completed successfully", kCategory);
    } catch (...) {
      ZandrelLogger::error("Pull to refresh failed: " + describeError(std::current_exception()), kCategory);
      controller->refreshFailed();
    }
  }

  // Chooses between two layouts by the distance to the Kaaba. A visible banner shrinks the area
  // from 540 to 400 and the compass to 0.9, which makes room for the banner below.
  ui::WidgetPtr body(QiblaViewModel& vm, bool facing, bool autoPilot) {
    const auto& l10n = *AppLocalizations::of(context());
    bool near = vm.isNearKaaba();
    double scale = vm.showBanner() ? 0.9 : 1.0;
    ui::WidgetList layers;
    if (!near) {
      // Layers are painted in the order they are added, so the message and the dot lie over the
      // compass.
      layers.push_back(ui::Align({.alignment = ui::Alignment::center(), .child = Compass(vm.heading(), scale)}));
      layers.push_back(ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                  .child = DirectionMessage(facing, vm.getAngleDifference())}));
      layers.push_back(ui::Align({.alignment = ui::Alignment::topCenter(), .child = QiblaDotWidget(facing)}));
    } else {
      // Near the Kaaba a picture and a note on accuracy take the place of the compass and the dot,
      // while the direction message stays. The picture is hidden from screen readers as it carries
      // no information of its own.
      layers.push_back(ui::Align(
          {.alignment = ui::Alignment::topCenter(),
           .child = ui::Column(
               {.children = {ui::Image("assets/mecca_2-removebg.webp", {.height = qiblaSize(260), .excludeFromSemantics = true}),
                             DirectionMessage(facing, vm.getAngleDifference()),
                             ui::Padding({.padding = ui::EdgeInsets::symmetric(qiblaSize(24), qiblaSize(12)),
                                          .child = ui::Text(l10n.qiblaNearMakkahAccuracy(),
                                                            {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.5),
                                                                                    .fontSize = Dimensions::fontSize14(),
                                                                                    .fontFamily = "Poppins"},
                                                             .textAlign = ui::TextAlign::center})})},
                .mainAxisSize = ui::MainAxisSize::min})}));
    }
    return ui::Padding({.padding = ui::EdgeInsets::only(0, autoPilot ? qiblaSize(24) : qiblaSize(8), 0, 0),
                        .child = ui::SizedBox({.height = qiblaSize(vm.showBanner() ? 400 : 540),
                                               .child = ui::Stack({.children = std::move(layers)})})});
  }

  // Staging only: holding anywhere for 5 s (without moving), empty areas too, opens the diagnostics.
  ui::WidgetPtr withDiagnosticsLongPress(ui::WidgetPtr child) {
    return ui::GestureDetector({.onLongPress =
                                    [this] {
                                      if (mounted() && hooks_ && hooks_->openDiagnostics) hooks_->openDiagnostics(context());
                                    },
                                .longPressDuration = core::Duration::seconds(5),
                                .behavior = ui::HitTestBehavior::opaque,
                                .child = child});
  }

  // Shared so that a running pullToRefresh() can hold it beyond this state.
  std::shared_ptr<ui::RefreshController> refresh_ = std::make_shared<ui::RefreshController>();
  std::optional<ui::AppLifecycleState> lastLifecycle_;
  std::optional<core::DateTime> lastDependencyChange_;
  // Borrowed, and null until the first didChangeDependencies(), hence the tests before its use in
  // the lifecycle and dispose paths.
  QiblaViewModel* vm_ = nullptr;
  const QiblaScreenHooks* hooks_ = nullptr;
  std::shared_ptr<ScreenView> view_;
};

std::unique_ptr<ui::StateBase> QiblaScreen::createState() const { return std::make_unique<QiblaScreenState>(); }

// Ties the lock to the widget's presence: mounting asks the host to lock, disposing asks it to
// unlock, and the child is shown unchanged.
class InterfaceOrientationLockState : public ui::State<InterfaceOrientationLock> {
 public:
  // Not waited for: the service logs a host that does not answer.
  void initState() override { runtime::unawaited(SystemGesturesService::setLocksInterfaceOrientation(true), "orientation lock"); }
  void dispose() override { runtime::unawaited(SystemGesturesService::setLocksInterfaceOrientation(false), "orientation unlock"); }
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }
};

std::unique_ptr<ui::StateBase> InterfaceOrientationLock::createState() const {
  return std::make_unique<InterfaceOrientationLockState>();
}

}  // namespace tessarin
