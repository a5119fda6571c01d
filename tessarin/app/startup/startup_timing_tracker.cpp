/*
 * Gathers the marks of one launch and sends them as a single analytics event once the app's
 * subtree has mounted. Every duration counts from markMainStart, so that call has to come before
 * the marks that depend on it. watchFirstFrame fills the splash-frame mark in the background,
 * while recordBootstrap and addEvent store what they are given. markAppSubtreeMounted then
 * triggers emit, which allows one attempt, and emitChecked either drops the launch as unusable or
 * builds the properties, asking the native side on the way.
 */
#include "tessarin/app/startup/startup_timing_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "core/json.h"
#include "platform/channels.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/binding.h"

namespace tessarin {
namespace {

// Owns the one tracker. resetForTesting destroys the old object, so a reference taken from
// instance() earlier must not be used afterwards.
std::unique_ptr<StartupTimingTracker>& slot() {
  static std::unique_ptr<StartupTimingTracker> tracker;
  return tracker;
}

std::string text(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "null"; }

runtime::Future<core::Json> askNativeAppStart() {
  auto asking = platform::MethodChannel(StartupTimingTracker::kNativeAppStartChannel).invokeMethod("fetchNativeAppStart");
  co_return co_await asking;
}

// The native record within its bound; nothing on any failure.
runtime::Future<core::Json> nativeAppStartOrNothing(std::function<runtime::Future<core::Json>()> query) {
  try {
    // settle turns a failed query into an answer without a value, which falls through to the null
    // JSON below. A timeout or a query that throws at once lands in the catch and ends the same
    // way.
    auto asking = runtime::withTimeout(detail::settle(query()), StartupTimingTracker::kNativeAppStartBudget);
    auto answer = co_await asking;
    if (answer.value) co_return std::move(*answer.value);
  } catch (...) {
  }
  co_return core::Json();
}

// Fills only the helpers left empty, so a test can replace one and keep the rest. Afterwards none
// is empty, which is why the tracker calls them unchecked.
StartupTimingTracker::Helpers withDefaults(StartupTimingTracker::Helpers h) {
  if (!h.clock) h.clock = [] { return core::DateTime::now(); };
  if (!h.track) {
    h.track = [](core::Json properties) {
      return AnalyticsService::instance().trackWithMap(AnalyticsEvent::appStartupTiming, std::move(properties));
    };
  }
  if (!h.lifecycleState) h.lifecycleState = [] { return platform::AppLifecycle::instance().state(); };
  if (!h.nativeAppStart) h.nativeAppStart = askNativeAppStart;
  if (!h.slowSplashFlag) {
    h.slowSplashFlag = [] { return platform::SharedPrefs::instance().getBool("debugSlowStartupSplash").value_or(false); };
  }
  if (!h.firstFrame) h.firstFrame = [] { return ui::Binding::instance().firstFrame(); };
  if (!h.prewarmed) {
    h.prewarmed = [] {
      const char* v = std::getenv("ActivePrewarm");
      return v && std::string(v) == "1";
    };
  }
  return h;
}

// Reading a flag never fails the emission.
bool safely(const std::function<bool()>& read) {
  try {
    return read();
  } catch (...) {
    // A flag that can't be read counts as not set, so by itself it doesn't make the launch
    // unclean.
    return false;
  }
}

}  // namespace

StartupTimingTracker::StartupTimingTracker(Helpers helpers) : helpers_(withDefaults(std::move(helpers))) {}

StartupTimingTracker& StartupTimingTracker::instance() {
  auto& s = slot();
  if (!s) s.reset(new StartupTimingTracker(Helpers{}));
  return *s;
}

void StartupTimingTracker::resetForTesting(Helpers helpers) { slot().reset(new StartupTimingTracker(std::move(helpers))); }

void StartupTimingTracker::markMainStart() {
  // The first call wins; moving the origin later would shorten every duration measured after it.
  if (!mainStart_) mainStart_ = helpers_.clock();
}

// Empty until main start is marked. Whole milliseconds, cut off: 1,234,567 microseconds give 1234.
std::optional<int64_t> StartupTimingTracker::elapsedSinceMainMs() const {
  if (!mainStart_) return std::nullopt;
  return (helpers_.clock().microsecondsSinceEpoch() - mainStart_->microsecondsSinceEpoch()) / 1000;
}

// Nothing waits for this mark: if the subtree mounts before the frame has arrived, emitChecked
// finds it empty and the launch goes unreported.
runtime::Future<void> StartupTimingTracker::watchFirstFrame() {
  try {
    auto waiting = runtime::withTimeout(detail::settle(helpers_.firstFrame()), kFirstFrameBudget);
    auto frame = co_await waiting;
    if (frame.error) co_return;
  } catch (...) {
    co_return;  // no frame in time: the report will say so
  }
  timeToSplashFrameMs_ = elapsedSinceMainMs();
}

void StartupTimingTracker::recordBootstrap(int64_t bootstrapMs, int64_t splashHoldMs, int64_t splashMinMs,
                                           bool overrideSet) {
  bootstrapMs_ = bootstrapMs;
  splashHoldMs_ = std::max<int64_t>(0, splashHoldMs);
  splashMinMs_ = splashMinMs;
  splashMinOverride_ = overrideSet;
}

void StartupTimingTracker::addEvent(const StartupTaskEvent& event) {
  // The earliest events are kept and later ones dropped once the list is full.
  if (events_.size() < kMaxEvents) events_.push_back(event);
}

runtime::Future<void> StartupTimingTracker::markAppSubtreeMounted(std::string initialRoute, bool onboardingComplete) {
  // Without a main start this mark stays empty and a second call gets past this test; emitted_
  // then stops it in emit.
  if (timeToInteractiveMs_) return runtime::Future<void>::done();
  timeToInteractiveMs_ = elapsedSinceMainMs();
  return emit(std::move(initialRoute), onboardingComplete);
}

runtime::Future<void> StartupTimingTracker::emit(std::string initialRoute, bool onboardingComplete) {
  if (emitted_) co_return;
  emitted_ = true;  // set on entry: a skipped emission is never retried
  try {
    auto emitting = emitChecked(std::move(initialRoute), onboardingComplete);
    co_await emitting;
  } catch (...) {
    ZandrelLogger::error("Failed to emit startup timing: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> StartupTimingTracker::emitChecked(std::string initialRoute, bool onboardingComplete) {
  if (!timeToInteractiveMs_) co_return;
  // Both ends are allowed: 10,000 ms still reports, 10,001 does not.
  if (!timeToSplashFrameMs_ || *timeToSplashFrameMs_ < 0 || *timeToSplashFrameMs_ > 10'000) {
    ZandrelLogger::debug("Startup timing skipped: no timely first frame (" + text(timeToSplashFrameMs_) + " ms)");
    co_return;
  }
  auto state = helpers_.lifecycleState();
  // An unknown state equals none of these and so lets the report go on; it also means the state is
  // present where it is dereferenced below.
  if (state == platform::AppLifecycleState::paused || state == platform::AppLifecycleState::detached ||
      state == platform::AppLifecycleState::hidden) {
    ZandrelLogger::debug("Startup timing skipped: background launch (AppLifecycleState." +
                         std::string(platform::toString(*state)) + ")");
    co_return;
  }
  if (*timeToInteractiveMs_ < 0 || *timeToInteractiveMs_ > 120'000) {
    ZandrelLogger::debug("Startup timing skipped: implausible interactive mark " + text(timeToInteractiveMs_) + "ms");
    co_return;
  }

  // Marks that were not recorded are left out rather than sent as null or zero.
  core::Json p = core::Json::object();
  p["time_to_interactive_ms"] = *timeToInteractiveMs_;
  p["time_to_splash_frame_ms"] = *timeToSplashFrameMs_;
  if (bootstrapMs_) p["bootstrap_ms"] = *bootstrapMs_;
  if (splashHoldMs_) p["splash_hold_ms"] = *splashHoldMs_;
  if (splashMinMs_) p["splash_min_duration_ms"] = *splashMinMs_;
  p["splash_fade_ms"] = kSplashFadeMs;
  p["onboarding_complete"] = onboardingComplete;
  p["initial_route"] = initialRoute;
  if (prefsGate_) {
    p["prefs_key_count"] = prefsGate_->prefsKeyCount;
    if (prefsGate_->prefsContainerFresh) p["prefs_container_fresh"] = *prefsGate_->prefsContainerFresh;
    p["prefs_store_waited_ms"] = prefsGate_->prefsStoreWaitedMs;
    p["prefs_store_gave_up"] = prefsGate_->prefsStoreGaveUp;
  }

  auto asking = nativeAppStartOrNothing(helpers_.nativeAppStart);
  // This can take up to a second. Task events and the notification mark are read after it, so what
  // arrives during the wait is still reported.
  core::Json native = co_await asking;
  if (native.is_object() && mainStart_) {
    auto cold = native.find("isColdStart");
    if (cold != native.end() && cold->is_boolean()) p["is_cold_start"] = cold->get<bool>();
    auto start = native.find("appStartTime");
    if (start != native.end() && start->is_number()) {
      double appStartMs = start->get<double>();
      // Rounding a NaN or an infinity to an integer has no defined result, so those are dropped
      // first.
      if (std::isfinite(appStartMs)) {
        // With main at 5,000,400 ms and a native start of 5,000,000.4 ms the difference is 400. A
        // start after main, or more than two minutes before it, is left out.
        int64_t diff = mainStart_->millisecondsSinceEpoch() - int64_t(std::llround(appStartMs));
        if (diff >= 0 && diff <= 120'000) p["process_start_to_main_ms"] = diff;
      }
    }
  }

  // For each task its first terminal event, longest first.
  std::vector<const StartupTaskEvent*> terminal;
  for (const auto& e : events_) {
    if (e.phase != StartupTaskPhase::success && e.phase != StartupTaskPhase::failure &&
        e.phase != StartupTaskPhase::timeout) {
      continue;
    }
    // A name that ran twice counts with its first result: 200 ms and later 900 ms gives 200. The
    // pointers into events_ stay valid because nothing is awaited until the last of them has been
    // read.
    bool seen = std::any_of(terminal.begin(), terminal.end(), [&](auto* t) { return t->task == e.task; });
    if (!seen) terminal.push_back(&e);
  }
  // Stable, so equal times keep their order of arrival: 50, 400, 900, 400 gives 900, the earlier
  // 400, the later 400, and the 50 is not sent.
  std::stable_sort(terminal.begin(), terminal.end(),
                   [](auto* a, auto* b) { return a->elapsed.inMicroseconds() > b->elapsed.inMicroseconds(); });
  for (size_t i = 0; i < terminal.size() && i < 3; ++i) {
    std::string key = "slowest_task_" + std::to_string(i + 1);
    p[key] = terminal[i]->task;
    p[key + "_ms"] = terminal[i]->elapsed.inMicroseconds() / 1000;
    // For a timeout the time shown is how long the run waited, not how long the task took, so the
    // phase goes with it.
    if (terminal[i]->phase != StartupTaskPhase::success) {
      p[key + "_phase"] = std::string(startupTaskPhaseLabel(terminal[i]->phase));
    }
  }

  bool prewarmed = safely(helpers_.prewarmed);
  bool slowSplash = safely(helpers_.slowSplashFlag);
  if (prewarmed) p["prewarmed"] = true;
  if (slowSplash) p["debug_slow_splash"] = true;
  if (splashMinOverride_) p["debug_splash_min_override"] = true;
  if (launchedFromNotification_) p["launched_from_notification"] = true;
  // Sent with every report, unlike the flags above, which appear only when true; one of them is
  // enough to make this false.
  p["is_clean_launch"] = !(prewarmed || slowSplash || splashMinOverride_ || launchedFromNotification_);

  auto tracking = helpers_.track(std::move(p));
  // A failed send is rethrown here and logged by emit; emitted_ is already set, so it is not sent
  // again.
  co_await tracking;
}

}  // namespace tessarin
