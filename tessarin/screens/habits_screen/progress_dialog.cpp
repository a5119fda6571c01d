/*
 * Shows the day's progress as a ring on a blurred panel that closes by itself. showProgressDialog
 * reads the animation settings once, opens the dialog and starts closeWhenDone beside it; neither
 * is awaited, so the caller goes on at once. closeWhenDone pops the navigator when both the ring's
 * time and the haptics are over.
 */
#include "tessarin/screens/habits_screen/progress_dialog.h"

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"

namespace tessarin {

// Sizes scale with the screen's height against 852: at 852 the ring is 145 across in a square of
// 205, and at 426 both are halved. The width plays no part.
ui::WidgetPtr ProgressRingPanel::build(ui::BuildContext& context) const {
  double h = ui::MediaQuery::sizeOf(context).height / 852;
  double side = (145 + 60) * h;
  // With animation off the duration is zero, so the ring stands at its end value from the start.
  auto ring = AnimatedCircularProgress({.progress = args.to,
                                        .diameter = 145 * h,
                                        .strokeWidth = 20 * h,
                                        .progressColor = ZandrelColor::peach,
                                        .trackColor = ui::Color(0xFFFFFFFF).withOpacity(0.1),
                                        .from = args.from,
                                        .duration = args.animate ? core::Duration::milliseconds(args.speedMs) : core::Duration::zero()});
  return ui::Center(
      {.child = ui::SizedBox({.width = side,
                              .height = side,
                              .child = ui::BackdropBlur({.sigma = 10,
                                                         .borderRadius = ui::BorderRadius::circular(24 * h),
                                                         .child = ui::Container({.decoration = ui::BoxDecoration{
                                                                                     .color = ui::Color(0x80000000),
                                                                                     .borderRadius = ui::BorderRadius::circular(24 * h)},
                                                                                 .child = ui::Center({.child = ring})})})})});
}

namespace {

// Waits for both the ring's time and the haptics, then closes the top route.
runtime::Future<void> closeWhenDone(ui::NavigatorState* navigator, std::weak_ptr<void> navigatorAlive,
                                    std::optional<runtime::Future<void>> hapticsDone, int64_t waitMs, std::function<bool()> screenShown) {
  // The delay is started before the haptics are awaited, so the two run side by side. With a wait
  // of 1000 ms, haptics of 600 ms close the dialog at about 1000 and haptics of 1500 ms at about
  // 1500, not at the sum.
  auto waiting = runtime::delay(core::Duration::milliseconds(waitMs));
  if (hapticsDone) {
    // Failed haptics are ignored here, so the dialog still gets closed.
    try {
      auto h = *hapticsDone;
      co_await h;
    } catch (...) {
    }
  }
  co_await waiting;
  // The navigator is a bare pointer, so its lifetime token is checked before it is used. pop takes
  // whatever route is on top, so nothing is popped once the screen is no longer shown.
  if (navigatorAlive.expired() || (screenShown && !screenShown())) co_return;
  navigator->pop();
}

}  // namespace

void showProgressDialog(ui::BuildContext& context, std::optional<runtime::Future<void>> hapticsDone, double from, double to,
                        std::function<bool()> screenShown) {
  auto& haptics = HapticExperimentManager::instance();
  bool animate = haptics.checkpointAnimationEnabled();
  int64_t speed = haptics.currentCheckpointAnimationSpeedMs();
  // Looked up now because the close happens later, when the context may no longer be usable.
  auto& navigator = ui::Navigator::of(context, true);
  // The builder captures plain values, so a settings change while the dialog is open does not
  // alter a ring already running. With no transition the panel appears at once.
  runtime::unawaited(ui::showGeneralDialog(context, {.pageBuilder = [from, to, animate, speed](ui::BuildContext&, ui::AnimationPtr<double>,
                                                                                           ui::AnimationPtr<double>) -> ui::WidgetPtr {
                                                      return ScreenshotScope({.labels = {{"screen", "tracker"}, {"view", "prayer_progress"}},
                                                                              .child = ProgressRingPanel({.from = from,
                                                                                                          .to = to,
                                                                                                          .animate = animate,
                                                                                                          .speedMs = speed})});
                                                    },
                                                    .transitionDuration = core::Duration::zero()}),
                     "progress dialog");
  // Leaves the finished ring standing for 200 ms: a speed of 800 ms closes the dialog after 1000
  // ms at the earliest.
  runtime::unawaited(closeWhenDone(&navigator, navigator.lifetime(), std::move(hapticsDone), speed + 200, std::move(screenShown)),
                     "progress dialog close");
}

}  // namespace tessarin
