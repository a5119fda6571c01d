/*
 * Shows its child unchanged while sending session replay snapshots when the facilities report a
 * change. Subscribing starts in initState, each accepted change opens a throttle window, and
 * dispose ends both.
 */
#include "tessarin/widgets/analytics_lifecycle_wrapper.h"

#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "ui/widgets/binding.h"

namespace tessarin {
namespace {

class AnalyticsLifecycleWrapperState : public ui::State<AnalyticsLifecycleWrapper> {
 public:
  std::shared_ptr<SessionReplayFacilities> f;
  std::function<void()> stopWatching;
  runtime::Timer throttle;
  bool throttled = false;

  void initState() override {
    f = widget().facilities;
    if (!f || !f->enabled || !f->watchChanges) return;
    // The lifetime token is tested first, because mounted() may not be called on a destroyed
    // state.
    stopWatching = f->watchChanges([this, alive = lifetime()] {
      if (!alive.expired() && mounted()) onChange();
    });
  }

  void onChange() {
    auto state = ui::Binding::instance().lifecycleState();
    // An unknown lifecycle state counts as active.
    if (state && *state != ui::AppLifecycleState::resumed) return;
    // Changes inside the window are dropped, not queued.
    if (throttled) return;
    throttled = true;
    runtime::unawaited(snapshot(f), "session replay snapshot");
    throttle = runtime::Timer::run(f->throttleDelay, [this, alive = lifetime()] {
      if (!alive.expired()) throttled = false;
    });
  }

  // Static with its own shared pointer, so a capture still pending after disposal never touches
  // the state.
  static runtime::Future<void> snapshot(std::shared_ptr<SessionReplayFacilities> f) {
    if (!f->capture) co_return;
    auto shot = co_await f->capture();
    if (!shot || shot->image.empty()) co_return;
    if (shot->needsMetaEvent && f->sendMetaEvent) f->sendMetaEvent(shot->width, shot->height);
    if (f->sendFullSnapshot) f->sendFullSnapshot(*shot);
  }

  void dispose() override {
    throttle.cancel();
    // Empty when initState returned early.
    if (stopWatching) stopWatching();
  }

  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }
};

}  // namespace

std::unique_ptr<ui::StateBase> AnalyticsLifecycleWrapper::createState() const {
  return std::make_unique<AnalyticsLifecycleWrapperState>();
}

}  // namespace tessarin
