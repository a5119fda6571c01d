/*
 * Feeds lifecycle states, from a listener and from one direct read at start, through a small phase
 * machine that reports moves into and out of the foreground. Tracking is not awaited, so a
 * lifecycle callback does not wait for analytics.
 */
#include "tessarin/analytics/app_open_analytics.h"

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"

namespace tessarin {

AppOpenAnalytics::~AppOpenAnalytics() {
  // The listener captures this, so it must be gone before the object is.
  if (listener_) platform::AppLifecycle::instance().removeListener(*listener_);
}

void AppOpenAnalytics::start() {
  auto& lifecycle = platform::AppLifecycle::instance();
  if (!listener_) {
    listener_ = lifecycle.addListener([this] {
      if (auto s = platform::AppLifecycle::instance().state()) didChangeAppLifecycleState(*s);
    });
  }
  if (auto s = lifecycle.state()) didChangeAppLifecycleState(*s);
}

void AppOpenAnalytics::didChangeAppLifecycleState(platform::AppLifecycleState state) {
  using S = platform::AppLifecycleState;
  auto& analytics = AnalyticsService::instance();
  // The phase test drops repeats: hidden followed by paused gives one departure, and hidden before
  // the first resumed gives none.
  if (state == S::resumed && phase_ != Phase::foreground) {
    bool fromBackground = phase_ == Phase::background;
    phase_ = Phase::foreground;
    runtime::unawaited(analytics.trackWithMap(AnalyticsEvent::applicationOpened, {{"from_background", fromBackground}}),
                       "app open analytics");
  } else if (phase_ == Phase::foreground && (state == S::hidden || state == S::paused)) {
    phase_ = Phase::background;
    runtime::unawaited(analytics.track(AnalyticsEvent::applicationBackgrounded), "app open analytics");
  }
}

}  // namespace tessarin
