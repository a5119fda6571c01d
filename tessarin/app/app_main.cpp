/*
 * Puts the root widget in place and leaves the rest to its bootstrap future, whose AppData record
 * feeds the provider tree. The app-open observer sits in a function-local static, so it lives on
 * after zandrelMain returns.
 */
#include "tessarin/app/app_main.h"

#include <memory>

#include "runtime/future_utils.h"
#include "tessarin/analytics/app_open_analytics.h"
#include "tessarin/app/app_providers.h"
#include "tessarin/app/bootstrap.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/app/startup_bootstrap_shell.h"
#include "tessarin/components/zandrel_startup_splash.h"
#include "ui/widgets/binding.h"

namespace tessarin {
namespace {

std::unique_ptr<AppOpenAnalytics>& appOpen() {
  static std::unique_ptr<AppOpenAnalytics> a;
  return a;
}

}  // namespace

ui::WidgetPtr startupShell() {
  return StartupBootstrapShell<AppData>({.bootstrap = [] { return splashHold(); },
                                         .builder = [](ui::BuildContext& c, const AppData& record) {
                                           return buildMultiProviderApp(c, record);
                                         },
                                         .splash = ZandrelStartupSplash(),
                                         .fadeDuration = core::Duration::milliseconds(250)});
}

void zandrelMain() {
  StartupTimingTracker::instance().markMainStart();
  auto& binding = ui::Binding::instance();
  // Assigning here also destroys an observer left from an earlier call.
  appOpen() = std::make_unique<AppOpenAnalytics>();
  appOpen()->start();
  // Started before the root is attached, so the watch is already running when the first frame
  // comes; not awaited, because this function must return at once.
  runtime::unawaited(StartupTimingTracker::instance().watchFirstFrame(), "first frame watch");
  binding.attachRootWidget(startupShell());
}

void resetAppMainForTesting() { appOpen().reset(); }

}  // namespace tessarin
