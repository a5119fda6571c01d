/*
 * Turns a heading stream and a position stream into the state a Qibla screen shows: heading,
 * bearing, whether the device faces the Qibla, and when to vibrate. Compass starts and stops pass
 * through a serial queue, with a watchdog and delayed restarts behind them; positions update the
 * bearing unless an override pins the location to the Kaaba. Visibility and lifecycle calls decide
 * when streams are restarted. Work that outlives a suspension checks a weak liveness token before
 * touching members, and views are held weakly. Diagnostics collect the same state, plus native
 * sensor data in debug mode.
 */
#include "tessarin/viewmodels/qibla_viewmodel.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "core/errors.h"
#include "core/json.h"
#include "mirvex/src/qibla.h"
#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "runtime/scope.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::Duration;

const char* word(bool b) { return b ? "true" : "false"; }
template <class P>
const char* subscriptionWord(const P& p) {
  return p ? "active" : "null";
}

std::string errorText(const std::exception_ptr& e) { return describeError(e); }

std::string currentErrorText() { return describeError(std::current_exception()); }

// Awaits `work` and drops its failure: for callers that do not wait, when the failure has
// already been logged where it happened.
runtime::Future<void> quietly(runtime::Future<void> work) {
  try {
    co_await work;
  } catch (...) {
  }
}

runtime::Future<void> hop() { co_return; }

core::Json isoOrNull(const std::optional<core::DateTime>& t) {
  if (!t) return nullptr;
  return t->toLocal().toIso8601String();
}

core::Json ageMs(const core::DateTime& now, const std::optional<core::DateTime>& t) {
  if (!t) return nullptr;
  return (now.microsecondsSinceEpoch() - t->microsecondsSinceEpoch()) / 1000;  // truncated toward zero
}

template <class T>
core::Json orNull(const std::optional<T>& v) {
  if (!v) return nullptr;
  return *v;
}

core::Json debugMapValue(const core::Json& v) {
  if (v.is_object()) return qiblaStringKeyedMap(v);
  return core::Json::object();
}

// A missing key gives JSON null, which debugMapValue turns into an empty object. Nested lookups
// can therefore be chained without checking each level.
core::Json member(const core::Json& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? core::Json() : *it;
}

// Integers pass unchanged and other numbers are rounded, halves away from zero: 12.5 gives 13 and
// -2.5 gives -3. NaN and infinity are turned away first, because casting them to an integer is
// undefined. Anything that is not a number gives no value.
std::optional<int64_t> debugIntValue(const core::Json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number()) {
    double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<int64_t>(std::round(d));
  }
  return std::nullopt;
}

std::string textForm(const core::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return word(v.get<bool>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number()) return qiblaDoubleText(v.get<double>());
  return v.dump();
}

std::string countDisplay(int64_t n) { return std::to_string(n); }
std::string degreesDisplay(std::optional<int64_t> v) { return v ? std::to_string(*v) + " deg" : "--"; }
std::string boolDisplay(std::optional<bool> b) { return b ? word(*b) : "--"; }
std::string metersDisplay(std::optional<double> m) {
  if (!m) return "--";
  return fmt::format("{}m", static_cast<int64_t>(std::round(*m)));
}

}  // namespace

// One flag for the whole process, handed out by reference so that callers can assign to it. While
// it is false, both the light ticks and the alignment haptics are skipped.
bool& qiblaFeedbackEnabled() {
  static bool on = true;
  return on;
}

// While this is true, isManualModeOn answers false whatever the view's location permission says,
// so manual mode does not hold back the haptics.
bool& locationJustUpdated() {
  static bool updated = false;
  return updated;
}

std::shared_ptr<QiblaViewModel> QiblaViewModel::forApp(std::optional<mirvex::Coordinates> place, Options options) {
  // Without a place the bearing starts at 0 and holds until the first accepted position, or the
  // override, sets a real one.
  double direction = place ? mirvex::QiblaUtil::calculateQiblaDirection(*place) : 0;
  return std::make_shared<QiblaViewModel>(CompassManager{}, platform::SharedPrefs::instance(),
                                          std::make_shared<QiblaManager>(direction),
                                          std::make_shared<NativeQiblaSensorService>(),
                                          std::make_shared<GeolocationQiblaPositionSource>(), std::move(options));
}

QiblaViewModel::QiblaViewModel(CompassManager compassManager, platform::SharedPreferences& preferences,
                               std::shared_ptr<QiblaManager> qiblaManager,
                               std::shared_ptr<NativeQiblaSensorService> sensorService,
                               std::shared_ptr<QiblaPositionSource> positionSource, Options options)
    : compassManager_(compassManager),
      preferences_(preferences),
      qiblaManager_(std::move(qiblaManager)),
      sensorService_(std::move(sensorService)),
      positionSource_(std::move(positionSource)),
      options_(std::move(options)) {
  ZandrelLogger::debug("QiblaViewModel initialized", kCategory);
  try {
    // A value stored under another type counts as off. Only that error is caught; any other
    // failure of the store leaves the constructor.
    locationOverrideEnabled_ = preferences_.getBool("qiblaLocationOverride").value_or(false);
  } catch (const platform::PreferenceTypeError&) {
    locationOverrideEnabled_ = false;
  }
}

QiblaViewModel::~QiblaViewModel() {
  // The timer and stream callbacks capture a raw `this`, so they are all ended here, before the
  // members they use go away.
  compassWatchdogTimer_.cancel();
  nativeDebugTimer_.cancel();
  compassSubscription_.reset();
  positionSubscription_.reset();
}

// Callbacks and queued steps keep only a weak reference to the view, so waiting work does not
// prolong its life. A view that is gone and one that is no longer mounted count the same.
bool QiblaViewModel::isMounted(const Weak& view) {
  auto v = view.lock();
  return v && v->mounted();
}

bool QiblaViewModel::isVerboseLoggingEnabled() const {
  try {
    return preferences_.getBool("verboseQiblaLogging").value_or(false);
  } catch (const platform::PreferenceTypeError&) {
    return false;
  }
}

bool QiblaViewModel::debugMode() const {
  try {
    return preferences_.getBool("debugMode").value_or(false);
  } catch (const platform::PreferenceTypeError&) {
    return false;
  }
}

// ---- start-up and visibility ----

runtime::Future<void> QiblaViewModel::initialize(QiblaViewRef view) {
  // Copied before the first suspension: the view model may be destroyed while the coroutine waits,
  // and then even reading alive_ would be invalid. After each await below, the token is checked
  // before members are used again.
  std::weak_ptr<char> alive = alive_;
  ZandrelLogger::info(fmt::format("Initializing QiblaViewModel (app active: {}, streams initialized: {})",
                                  word(appActive_), word(streamsInitialized_)),
                      kCategory);
  try {
    co_await checkBannerVisibility(view);
    if (alive.expired()) co_return;
    initializeAutopilot();
    if (debugMode()) {
      ZandrelLogger::debug("Debug mode enabled, starting native diagnostics", kCategory);
      startNativeDebugSensors();
    }
    handleAutomaticLocationUpdate();
    // Leaving here keeps streamsInitialized_ false, so the next onScreenBecameVisible that is not
    // debounced runs the whole initialisation again instead of a mere restart.
    if (!isMounted(view)) co_return;
    co_await ensureStreamsActive(view);
    if (alive.expired()) co_return;
    // Set only after the queued compass step has completed. If that step throws, the flag stays
    // false and a later visit starts over.
    streamsInitialized_ = true;
    if (locationOverrideEnabled_) applyKaabaLocationOverride();
    ZandrelLogger::info("QiblaViewModel initialization completed successfully", kCategory);
  } catch (...) {
    if (!alive.expired()) ZandrelLogger::error("Failed to initialize QiblaViewModel: " + currentErrorText(), kCategory);
    // Rethrown for callers that await the result. onScreenBecameVisible does not wait and wraps
    // the call in quietly, which drops the error logged above.
    throw;
  }
}

runtime::Future<void> QiblaViewModel::checkBannerVisibility(Weak view) {
  std::weak_ptr<char> alive = alive_;
  bool flag = options_.bannerFlag ? options_.bannerFlag() : false;
  bool answer = false;
  // The locked pointer lives to the end of this statement, so the view can't be destroyed while
  // its answer is awaited. A view that is already gone counts as a no.
  if (auto v = view.lock()) answer = co_await v->shouldShowBanner("qibla");
  if (alive.expired()) co_return;
  showBanner_ = flag && answer;
  notifyListeners();
}

void QiblaViewModel::initializeAutopilot() {
  try {
    autoPilotEnabled_ = preferences_.getBool("autoPilot").value_or(false);
  } catch (const platform::PreferenceTypeError&) {
    autoPilotEnabled_ = false;
  }
  notifyListeners();
}

void QiblaViewModel::onScreenBecameVisible(QiblaViewRef view) {
  appActive_ = true;
  if (debugMode()) startNativeDebugSensors();
  auto now = core::DateTime::now();
  // Whole seconds, as the debounce has always counted: 3 s or more since the last restart.
  bool due = !lastStreamRestartAt_ ||
             (now.microsecondsSinceEpoch() - lastStreamRestartAt_->microsecondsSinceEpoch()) / 1000000 > 2;
  // The division drops fractions: 2.9 s counts as 2 and is debounced, 3.0 s counts as 3 and is
  // due. The first call has no earlier restart and is always due.
  if (!due) {
    if (isVerboseLoggingEnabled()) ZandrelLogger::debug("Stream restart debounced - too recent", kCategory);
    return;
  }
  // Stamped before the restart begins, so another visibility call during the asynchronous start is
  // debounced as well.
  lastStreamRestartAt_ = now;
  ZandrelLogger::info("QiblaScreen became visible - ensuring streams are active", kCategory);
  if (streamsInitialized_) {
    restartStreams(view);
  } else {
    (void)quietly(initialize(std::move(view)));
  }
}

runtime::Future<void> QiblaViewModel::ensureStreamsActive(Weak view) {
  ZandrelLogger::debug("Ensuring streams are active", kCategory);
  return startCompassStream(std::move(view), 0);
}

void QiblaViewModel::restartStreams(Weak view) {
  if (isVerboseLoggingEnabled()) ZandrelLogger::debug("Restarting all streams", kCategory);
  if (!streamsInitialized_) return;
  (void)quietly(startCompassStream(view, 0));
  handlePositionChange();
}

// ---- the heading stream ----

runtime::Future<void> QiblaViewModel::enqueueCompassStep(runtime::UniqueFunction<void()> step,
                                                         std::string failureLine) {
  auto done = std::make_shared<runtime::Completer<void>>();
  auto result = done->future();
  // Steps run in the order they are queued. The returned future completes, or fails, with this
  // step alone; a pump that is already running picks the step up, otherwise one is started.
  compassStreamQueue_.push_back(QueuedStep{std::move(step), std::move(failureLine), done});
  if (!compassQueueRunning_) (void)pumpCompassQueue();
  return result;
}

runtime::Future<void> QiblaViewModel::pumpCompassQueue() {
  std::weak_ptr<char> alive = alive_;
  // Tells enqueueCompassStep that a pump is at work. Two pumps at once could interleave their
  // steps and break the one-at-a-time order.
  compassQueueRunning_ = true;
  while (true) {
    // Each step runs after the code that queued it, as a continuation of the tail would.
    co_await hop();
    if (alive.expired()) co_return;
    // Nothing suspends between this check and the clearing of the flag after the loop, so on the
    // single loop no step can slip in between and be left without a pump.
    if (compassStreamQueue_.empty()) break;
    // The step leaves the queue before it runs, so a step that throws is not run again and those
    // behind it still get their turn.
    QueuedStep step = std::move(compassStreamQueue_.front());
    compassStreamQueue_.pop_front();
    try {
      step.run();
      step.done->complete();
    } catch (...) {
      auto failure = std::current_exception();
      // The text decides the handling: a line that begins with "Failed to replace" is stored as
      // the last compass error and logged as an error, any other is only a warning. Rewording the
      // line passed by startCompassStream would change that.
      if (step.failureLine.rfind("Failed to replace", 0) == 0) {
        lastCompassStreamError_ = errorText(failure);
        ZandrelLogger::error(step.failureLine + errorText(failure), kCategory);
      } else {
        ZandrelLogger::warning(step.failureLine + errorText(failure), kCategory);
      }
      // Hands the failure to whoever awaits this step; the loop then goes on with the next one.
      step.done->completeError(failure);
    }
  }
  compassQueueRunning_ = false;
}

void QiblaViewModel::markCompassHeadingUnavailable() {
  // Listeners are notified only when the state changes, so calling this twice, as a stream start
  // does, notifies at most once unless a heading came in between.
  if (!hasCompassHeading_) return;
  hasCompassHeading_ = false;
  notifyListeners();
}

runtime::Future<void> QiblaViewModel::startCompassStream(Weak view, int retryCount) {
  markCompassHeadingUnavailable();
  compassStreamRetryCount_ = retryCount;
  ZandrelLogger::debug(fmt::format("Starting compass stream for iOS (current subscription: {}, retry: {})",
                                   subscriptionWord(compassSubscription_), retryCount),
                       kCategory);
  // The returned future completes when the replacement step has run, not when the first heading
  // arrives; the watchdog set by the step covers that wait.
  return enqueueCompassStep(
      [this, view, retryCount] {
        compassWatchdogTimer_.cancel();
        // Moving the pointer out empties the member first, so it reads as inactive even if cancel
        // throws. The old subscription is cancelled before a new one is opened, which keeps two
        // from delivering headings side by side.
        auto previous = std::move(compassSubscription_);
        if (previous) previous->cancel();
        // Checked when the step runs, not when it was queued. If the app went inactive or the view
        // was left meanwhile, the old stream is still cancelled but no new one is opened.
        if (appActive_ && isMounted(view)) {
          // Repeated because the old stream may have delivered a heading while this step waited in
          // the queue.
          markCompassHeadingUnavailable();
          listenToCompassEvents(view, retryCount);
        }
      },
      "Failed to replace compass stream: ");
}

void QiblaViewModel::listenToCompassEvents(Weak view, int retryCount) {
  // Marks the start of this attempt for the watchdog. Three things lead to another attempt with a
  // count one higher: a stream error, an unexpected end, and silence. The first two wait two
  // seconds in scheduleCompassRestart, while silence restarts as soon as the watchdog fires.
  auto startedAt = core::DateTime::now();
  compassStreamStartedAt_ = startedAt;
  compassSubscription_ = std::make_unique<runtime::StreamSubscription<QiblaHeadingEvent>>(
      sensorService_->headingEvents().listen(
          [this, view](const QiblaHeadingEvent& e) { onHeading(view, e); },
          [this, view, retryCount](std::exception_ptr e) {
            std::string text = errorText(e);
            lastCompassStreamError_ = text;
            if (debugMode()) {
              nativeDebugSensorError_ = text;
              notifyListeners();
            }
            ZandrelLogger::error("Compass stream error: " + text + " - will attempt restart", kCategory);
            scheduleCompassRestart(view, retryCount + 1);
          },
          [this, view, retryCount] {
            lastCompassStreamError_ = "Compass stream completed unexpectedly";
            ZandrelLogger::warning("Compass stream completed unexpectedly", kCategory);
            scheduleCompassRestart(view, retryCount + 1);
          }));
  compassWatchdogTimer_ = runtime::Timer::run(Duration::seconds(3), [this, view, retryCount, startedAt] {
    // Only a heading at or after this attempt's start counts; one left from an earlier
    // subscription does not. onHeading also cancels the timer, so in the normal case this callback
    // never runs.
    if (lastCompassUpdateAt_ && *lastCompassUpdateAt_ >= startedAt) return;
    if (!appActive_ || !isMounted(view)) return;
    lastCompassStreamError_ = "Compass stream produced no first sample within 3s";
    ZandrelLogger::warning("Compass stream is silent after startup - restarting native heading updates", kCategory);
    notifyListeners();
    (void)quietly(startCompassStream(view, retryCount + 1));
  });
  if (isVerboseLoggingEnabled()) ZandrelLogger::info("Compass stream started successfully", kCategory);
}

void QiblaViewModel::scheduleCompassRestart(Weak view, int retryCount) {
  // Captured by value at planning time. If it is 4 here and disposeResources raises the member to
  // 5 within the two seconds, the callback sees the difference and returns.
  uint64_t generation = releaseGeneration_;
  scope().add(runtime::Timer::run(Duration::seconds(2), [this, view, retryCount, generation] {
    // Leaving the tab released the streams: a restart planned before that stays undone.
    if (generation != releaseGeneration_) return;
    if (appActive_ && isMounted(view)) (void)quietly(startCompassStream(view, retryCount));
  }));
}

void QiblaViewModel::onHeading(const Weak& view, const QiblaHeadingEvent& event) {
  // Headings that arrive while the app is inactive are dropped before any counter or timestamp
  // changes, so they neither satisfy the watchdog nor show up in the diagnostics.
  if (!appActive_) {
    if (isVerboseLoggingEnabled()) ZandrelLogger::warning("Received compass event while app inactive - ignoring", kCategory);
    return;
  }
  if (!isMounted(view)) return;
  lastCompassUpdateAt_ = core::DateTime::now();
  hasCompassHeading_ = true;
  ++compassUpdateCount_;
  lastCompassStreamError_.reset();
  // A real heading ends the retry run: the count returns to zero, the last error is forgotten and
  // the watchdog is called off.
  compassStreamRetryCount_ = 0;
  compassWatchdogTimer_.cancel();
  if (debugMode()) {
    nativeDebugHeadingAccuracy_ = event.accuracy;
    ++nativeDebugHeadingEventCount_;
    nativeDebugSensorError_.reset();
  }
  // The tick compares whole degrees of the previous heading and the new one, and measures the
  // previous heading's distance to the Qibla.
  if (std::floor(heading_) != std::floor(event.heading) && !isFacingQibla_.value() && !isNearKaaba()) {
    handleCompassEvent(view);
  }
  double old = heading_;
  // Must come after handleCompassEvent, which measures the angle from heading_ and is meant to see
  // the previous value.
  heading_ = event.heading;
  compassDeviationDegrees_ = event.accuracy;
  if (isVerboseLoggingEnabled()) {
    ZandrelLogger::debug(fmt::format("Compass: {:.1f}° → {:.1f}°, accuracy: {}°, app_active: {}", old, heading_,
                                     event.accuracy, word(appActive_)),
                         kCategory);
  }
  notifyListeners();
  updateDeviationInPrefs();
}

void QiblaViewModel::updateDeviationInPrefs() {
  std::optional<int64_t> stored;
  try {
    // Only a number that is already stored gets replaced: with no "deviation" key, or one of
    // another type, nothing is written. With 15 stored, a reading of 10 is passed on and 20 is
    // not.
    stored = preferences_.getInt("deviation");
  } catch (const platform::PreferenceTypeError&) {
    return;
  }
  if (!stored) return;
  if (compassDeviationDegrees_ < *stored && compassDeviationDegrees_ != 0) {
    try {
      compassManager_.updateDeviation(compassDeviationDegrees_);
    } catch (...) {
      ZandrelLogger::warning("Failed to store the compass deviation: " + currentErrorText(), kCategory);
    }
  }
}

void QiblaViewModel::handleCompassEvent(const Weak& weakView) {
  // Failures stay inside this method, so trouble with the haptics or the view doesn't keep
  // onHeading from storing the new heading.
  try {
    double diff = qiblaManager_->calculateAngleDifference(heading_);
    auto view = weakView.lock();
    if (!view || !view->mounted()) {
      ZandrelLogger::warning("Context not mounted in compass event handler", kCategory);
      return;
    }
    if (std::fabs(diff) <= kTickDegrees && qiblaFeedbackEnabled() && view->vibrateEnabled() && !isManualModeOn(view)) {
      if (isVerboseLoggingEnabled()) {
        ZandrelLogger::debug(
            fmt::format("Triggering light haptic feedback - within 20° of Qibla (diff: {:.1f}°)", diff), kCategory);
      }
      platform::Haptics::instance().lightImpact();
    }
  } catch (...) {
    ZandrelLogger::error("Error in compass event handler: " + currentErrorText(), kCategory);
  }
}

// The watchdog is cancelled at once, but the subscription goes through the queue. The stop thus
// runs after starts queued before it and also ends the subscription such a start opens.
void QiblaViewModel::stopCompassStream() {
  compassWatchdogTimer_.cancel();
  (void)quietly(enqueueCompassStep(
      [this] {
        auto previous = std::move(compassSubscription_);
        if (previous) previous->cancel();
      },
      "Failed to stop compass stream cleanly: "));
}

// ---- facing and haptics ----

void QiblaViewModel::checkDeviceIsFacingQibla(const QiblaViewRef& view) {
  // Without a current heading the answer is simply no; heading_ may still hold a value from before
  // the stream was restarted, so it is not used.
  if (!hasCompassHeading_) {
    isFacingQibla_.setValue(false);
    return;
  }
  double diff = qiblaManager_->calculateAngleDifference(heading_);
  bool facing = std::fabs(diff) <= kFacingDegrees;
  // Read before the new value is set, so that only a change gets past the comparison below.
  // Staying within the facing angle therefore does not vibrate again on each call.
  bool was = isFacingQibla_.value();
  isFacingQibla_.setValue(facing);
  if (was == facing) return;
  ZandrelLogger::debug(fmt::format("Device {} Qibla (angle diff: {:.1f}°)", facing ? "now facing" : "no longer facing", diff),
                       kCategory);
  if (facing && !isNearKaaba()) performHapticFeedback(view);
}

void QiblaViewModel::performHapticFeedback(const QiblaViewRef& view) {
  if (!qiblaFeedbackEnabled()) {
    ZandrelLogger::debug("Haptic feedback skipped - globally disabled", kCategory);
    return;
  }
  if (!view || !view->mounted()) {
    ZandrelLogger::warning("Cannot perform haptic feedback - context not mounted", kCategory);
    return;
  }
  if (view->vibrateEnabled() && !isManualModeOn(view)) {
    ZandrelLogger::debug("Performing haptic feedback for Qibla alignment", kCategory);
    performIOSHapticFeedback();
  } else {
    ZandrelLogger::debug("Haptic feedback skipped - vibration disabled or manual mode", kCategory);
  }
}

void QiblaViewModel::performIOSHapticFeedback() {
  auto& haptics = platform::Haptics::instance();
  haptics.heavyImpact();
  haptics.heavyImpact();
  haptics.heavyImpact();
}

bool QiblaViewModel::isNearKaaba() const {
  std::optional<std::pair<double, double>> point;
  // The override point wins over the real position, but only when the flag and both coordinates
  // are set. With neither point available the answer is false, so the haptics are not held back.
  if (locationOverrideEnabled_ && kaabaOverrideLatitude_ && kaabaOverrideLongitude_) {
    point = {*kaabaOverrideLatitude_, *kaabaOverrideLongitude_};
  } else if (position_) {
    point = {position_->latitude, position_->longitude};
  }
  if (!point) {
    ZandrelLogger::debug("Cannot check Kaaba proximity - no position available", kCategory);
    return false;
  }
  double km = compassManager_.calculateDistance(point->first, point->second);
  bool near = km <= kNearKaabaKm;
  if (near) ZandrelLogger::info(fmt::format("User is near the Kaaba ({:.2f}km away)", km), kCategory);
  return near;
}

bool QiblaViewModel::isManualModeOn(const QiblaViewRef& view) const {
  // The order matters: a location that was just updated overrules the permission test. Otherwise a
  // missing view counts as manual mode, just like a view without the in-app automatic location
  // permission.
  if (locationJustUpdated()) return false;
  return !(view && view->inAppAutomaticLocationPermission());
}

// ---- positions ----

void QiblaViewModel::handleAutomaticLocationUpdate() { handlePositionChange(); }

void QiblaViewModel::handlePositionChange() {
  if (isVerboseLoggingEnabled()) {
    ZandrelLogger::debug(fmt::format("Starting position stream listener (current subscription: {})",
                                     subscriptionWord(positionSubscription_)),
                         kCategory);
  }
  // With the override on, no position stream is opened. Since restarts and retries come through
  // this method as well, they keep the pinned location too.
  if (locationOverrideEnabled_) {
    applyKaabaLocationOverride();
    return;
  }
  // The old subscription is dropped before the source is checked and a new one opened, so repeated
  // calls leave at most one active.
  positionSubscription_.reset();
  if (!positionSource_) return;
  positionSubscription_ = std::make_unique<runtime::StreamSubscription<QiblaPosition>>(
      positionSource_->positionStream(kDistanceFilterMeters)
          .listen([this](const QiblaPosition& p) { onPosition(p); },
                  [this](std::exception_ptr e) {
                    lastPositionStreamError_ = errorText(e);
                    ZandrelLogger::error("Position stream error: " + errorText(e) + " - will attempt restart",
                                         kCategory);
                    scope().add(runtime::Timer::run(Duration::seconds(2), [this] {
                      // The retry goes through the full method again, so an override switched on
                      // during the two seconds is respected. Nothing is reopened while the app is
                      // inactive.
                      if (appActive_) handlePositionChange();
                    }));
                  },
                  [this] {
                    lastPositionStreamError_ = "Position stream completed unexpectedly";
                    ZandrelLogger::warning("Position stream completed unexpectedly", kCategory);
                  }));
  positionStreamStartedAt_ = core::DateTime::now();
}

void QiblaViewModel::onPosition(const QiblaPosition& p) {
  // Time, count and error are updated even for a position that is then ignored as inactive. These
  // diagnostics tell that the stream is alive, not that the position was used.
  lastPositionUpdateAt_ = core::DateTime::now();
  ++positionUpdateCount_;
  lastPositionStreamError_.reset();
  if (!appActive_) {
    if (isVerboseLoggingEnabled()) {
      ZandrelLogger::warning("Received position update while app inactive - ignoring", kCategory);
    }
    return;
  }
  // Kept before position_ is overwritten, because the distance below needs both points. That
  // distance only decides on a log line; the bearing is updated for every accepted position.
  auto previous = position_;
  position_ = p;
  updateNativeReferenceLocation(p.altitude, p.timestamp, p.latitude, p.longitude);
  if (isVerboseLoggingEnabled()) {
    ZandrelLogger::location(fmt::format("Position updated: lat={:.6f}, lng={:.6f}, accuracy={:.1f}m, app_active: {}",
                                        p.latitude, p.longitude, p.accuracy, word(appActive_)));
  }
  double bearing = mirvex::QiblaUtil::calculateQiblaDirection(mirvex::Coordinates{p.latitude, p.longitude});
  qiblaManager_->updateQibla(mirvex::Qibla(bearing));
  if (previous) {
    double metres = positionSource_->distanceBetween(previous->latitude, previous->longitude, p.latitude, p.longitude);
    if (metres > 100) ZandrelLogger::location(fmt::format("Significant position change detected: {:.0f}m", metres));
  }
  notifyListeners();
}

void QiblaViewModel::updateNativeReferenceLocation(std::optional<double> altitude,
                                                   std::optional<core::DateTime> timestamp, double latitude,
                                                   double longitude) {
  // The lambda captures nothing on purpose. Its closure is gone when this method returns, while
  // the coroutine may still be suspended; arguments are stored in the coroutine's frame, captures
  // are not. After the wait `self` is used only if the liveness token still holds.
  auto call = [](QiblaViewModel* self, std::weak_ptr<char> alive, runtime::Future<void> work) -> runtime::Future<void> {
    try {
      co_await work;
    } catch (...) {
      std::string text = currentErrorText();
      if (!alive.expired() && self->isVerboseLoggingEnabled()) {
        ZandrelLogger::warning("Failed to update native Qibla reference location: " + text, kCategory);
      }
    }
  };
  (void)call(this, alive_, sensorService_->updateReferenceLocation(altitude, timestamp, latitude, longitude));
}

void QiblaViewModel::applyKaabaLocationOverride() { (void)quietly(applyKaabaLocationOverrideAsync(alive_)); }

runtime::Future<void> QiblaViewModel::applyKaabaLocationOverrideAsync(std::weak_ptr<char> alive) {
  // Ends the real stream first, so its positions can't overwrite the pinned location.
  positionSubscription_.reset();
  // Set before the await below, so isNearKaaba uses the pinned point even while the last known
  // position is still being fetched.
  kaabaOverrideLatitude_ = kKaabaLatitude;
  kaabaOverrideLongitude_ = kKaabaLongitude;
  std::optional<QiblaPosition> last;
  std::optional<std::string> failure;
  if (positionSource_) {
    try {
      last = co_await positionSource_->lastKnownPosition();
    } catch (...) {
      failure = currentErrorText();
    }
  }
  // The catch above only stores the text, so no member is touched between the wait and this check.
  if (alive.expired()) co_return;
  if (failure) {
    ZandrelLogger::debug("Could not get last known position for override: " + *failure, kCategory);
  } else if (last) {
    // The last known position supplies the remaining fields, such as accuracy and speed, and only
    // the ones below are replaced. Without a last position position_ stays as it was, possibly
    // empty; the bearing is still set from the Kaaba coordinates.
    QiblaPosition p = *last;
    p.latitude = kKaabaLatitude;
    p.longitude = kKaabaLongitude;
    p.timestamp = core::DateTime::now();
    p.isMocked = false;
    p.floor.reset();
    position_ = p;
  }
  ZandrelLogger::info("Location override enabled - using Kaaba coordinates: lat=21.4225, lng=39.8262", kCategory);
  qiblaManager_->updateQibla(
      mirvex::Qibla(mirvex::QiblaUtil::calculateQiblaDirection(mirvex::Coordinates{kKaabaLatitude, kKaabaLongitude})));
  std::optional<double> altitude;
  std::optional<core::DateTime> timestamp;
  if (position_) {
    altitude = position_->altitude;
    timestamp = position_->timestamp;
  }
  updateNativeReferenceLocation(altitude, timestamp, kKaabaLatitude, kKaabaLongitude);
  notifyListeners();
}

void QiblaViewModel::setLocationOverride(bool enabled) {
  if (enabled == locationOverrideEnabled_) return;
  // Changed before anything else runs, because handlePositionChange branches on it: switching off
  // would otherwise apply the override again instead of opening the real stream.
  locationOverrideEnabled_ = enabled;
  (void)quietly([](platform::SharedPreferences& prefs, bool on) -> runtime::Future<void> {
    co_await prefs.setBool("qiblaLocationOverride", on);
  }(preferences_, enabled));
  if (enabled) {
    kaabaOverrideLatitude_ = kKaabaLatitude;
    kaabaOverrideLongitude_ = kKaabaLongitude;
    applyKaabaLocationOverride();
  } else {
    kaabaOverrideLatitude_.reset();
    kaabaOverrideLongitude_.reset();
    // Before the first successful initialisation no stream is opened here; initialize opens it
    // when it runs.
    if (streamsInitialized_) handlePositionChange();
  }
  ZandrelLogger::info(std::string("Location override ") + (enabled ? "enabled" : "disabled"), kCategory);
  notifyListeners();
}

void QiblaViewModel::onBannerDismissed() {
  showBanner_ = false;
  notifyListeners();
}

// ---- lifecycle ----

void QiblaViewModel::onAppLifecycleStateChanged(platform::AppLifecycleState state, QiblaViewRef view) {
  bool was = appActive_;
  // Only `resumed` counts as active, so a brief interruption that never reaches `paused` also
  // stops headings and positions from being accepted.
  appActive_ = state == platform::AppLifecycleState::resumed;
  ZandrelLogger::info(fmt::format("App lifecycle changed: AppLifecycleState.{} (active: {} → {})",
                                  platform::toString(state), word(was), word(appActive_)),
                      kCategory);
  // Acts only on the change to active; a repeated `resumed` does nothing. The callback checks
  // again after 100 ms, as the app may have left or the view gone by then.
  if (appActive_ && !was) {
    Weak weak = view;
    scope().add(runtime::Timer::run(Duration::milliseconds(100), [this, weak] {
      if (appActive_ && isMounted(weak)) verifyAndRestartStreamsIfNeeded(weak);
    }));
  }
  if (state == platform::AppLifecycleState::paused) {
    // The periodic snapshots are not resumed by the lifecycle code; in debug mode
    // onScreenBecameVisible or initialize starts them again.
    stopNativeDebugSensors();
    ZandrelLogger::info(fmt::format("App paused - current stream states: position={}, compass={}",
                                    subscriptionWord(positionSubscription_), subscriptionWord(compassSubscription_)),
                        kCategory);
  }
}

void QiblaViewModel::verifyAndRestartStreamsIfNeeded(Weak view) {
  ZandrelLogger::info(fmt::format("Verifying streams after resume - compass={}, position={}",
                                  subscriptionWord(compassSubscription_), subscriptionWord(positionSubscription_)),
                      kCategory);
  // The compass stream is replaced after every resume, even if its subscription still exists. The
  // position stream is reopened only when its subscription is gone and the override is off.
  if (streamsInitialized_) {
    ZandrelLogger::warning("Restarting compass stream after app resume", kCategory);
    (void)quietly(startCompassStream(view, 0));
  }
  if (!positionSubscription_ && streamsInitialized_ && !locationOverrideEnabled_) {
    ZandrelLogger::warning("Position stream was disposed during pause - restarting", kCategory);
    handlePositionChange();
  }
}

void QiblaViewModel::disposeResources() {
  ZandrelLogger::debug("Disposing QiblaViewModel resources", kCategory);
  // Cancels restarts that are already planned by making their captured number stale. The object
  // itself stays usable: streamsInitialized_ is kept, so a later onScreenBecameVisible can restart
  // the streams.
  ++releaseGeneration_;
  stopCompassStream();
  stopNativeDebugSensors();
  positionSubscription_.reset();
  ZandrelLogger::debug("QiblaViewModel resources disposed", kCategory);
}

void QiblaViewModel::dispose() {
  if (isDisposed()) return;
  // Cleared before the resources go, because a compass start still waiting in the queue checks it
  // when it runs and then opens nothing.
  appActive_ = false;
  disposeResources();
  ChangeNotifier::dispose();
}

// ---- native debug sensors ----

void QiblaViewModel::startNativeDebugSensors() {
  (void)refreshNativeDebugSnapshot(alive_);
  // May be called on every visit: each call asks for a snapshot at once, but a timer that is
  // already running is kept, so there is never a second one.
  if (!nativeDebugTimer_.isActive()) {
    nativeDebugTimer_ = runtime::Timer::periodic(Duration::seconds(5), [this](runtime::Timer&) {
      if (appActive_ && debugMode()) (void)refreshNativeDebugSnapshot(alive_);
    });
  }
}

void QiblaViewModel::stopNativeDebugSensors() { nativeDebugTimer_.cancel(); }

runtime::Future<void> QiblaViewModel::refreshNativeDebugSnapshot(std::weak_ptr<char> alive) {
  // One snapshot at a time: if the native side takes longer than the five-second period, the ticks
  // in between return here. The flag is cleared after success and failure alike, but only once the
  // object is known to be alive.
  if (nativeDebugRefreshInFlight_) co_return;
  nativeDebugRefreshInFlight_ = true;
  bool gyroscope = false;
  core::Json diagnostics;
  std::optional<std::string> failure;
  try {
    gyroscope = co_await sensorService_->isGyroscopeAvailable();
    diagnostics = co_await sensorService_->getNativeDiagnostics();
  } catch (...) {
    failure = currentErrorText();
  }
  if (alive.expired()) co_return;
  nativeDebugRefreshInFlight_ = false;
  if (failure) {
    nativeDebugSensorError_ = *failure;
    ZandrelLogger::warning("Native Qibla debug snapshot error: " + *failure, kCategory);
    notifyListeners();
    co_return;
  }
  core::Json sensorManager = debugMapValue(member(diagnostics, "sensor_manager"));
  core::Json coreMotion = debugMapValue(member(diagnostics, "core_motion"));
  core::Json coreLocation = debugMapValue(member(diagnostics, "core_location"));
  core::Json lastMotion = debugMapValue(member(coreMotion, "last_device_motion"));
  core::Json lastHeading = debugMapValue(member(coreLocation, "last_heading"));

  std::optional<bool> gyro;
  // The first boolean found wins: the sensor manager's, then Core Motion's. If neither map has
  // one, the answer of the separate isGyroscopeAvailable call is used.
  for (const core::Json* v : {&sensorManager, &coreMotion}) {
    core::Json g = member(*v, "gyroscope_available");
    if (g.is_boolean()) {
      gyro = g.get<bool>();
      break;
    }
  }
  nativeDebugGyroscopeAvailable_ = gyro.value_or(gyroscope);
  core::Json active = member(coreLocation, "heading_updates_active");
  // A missing or non-boolean value is stored as unknown, not as false; the debug panel then shows
  // "--".
  nativeHeadingUpdatesActive_ = active.is_boolean() ? std::optional<bool>(active.get<bool>()) : std::nullopt;
  core::Json field = member(lastMotion, "calibrated_magnetic_field_microteslas");
  core::Json accuracy = field.is_object() ? member(field, "accuracy") : core::Json();
  nativeDebugMotionAccuracy_ = accuracy.is_null() ? std::nullopt : std::optional<std::string>(textForm(accuracy));
  // Overwritten only when the snapshot has a usable number, so the accuracy that onHeading stored
  // is kept otherwise. The motion accuracy above is reset when it is missing.
  if (auto degrees = debugIntValue(member(lastHeading, "heading_accuracy_degrees"))) {
    nativeDebugHeadingAccuracy_ = degrees;
  }
  nativeDebugSensorError_.reset();
  notifyListeners();
}

// ---- diagnostics ----

core::Json QiblaViewModel::qiblaDiagnosticsSnapshot() const {
  // Taken once so that both ages are measured from the same instant. Times that were never set
  // appear as null, with null ages, which tells "no update yet" from an age of 0.
  auto now = core::DateTime::now();
  core::Json health = core::Json::object();
  health["streams_initialized"] = streamsInitialized_;
  health["app_active"] = appActive_;
  health["position_stream_active"] = positionSubscription_ != nullptr;
  health["compass_stream_active"] = compassSubscription_ != nullptr;
  health["position_stream_started_at"] = isoOrNull(positionStreamStartedAt_);
  health["compass_stream_started_at"] = isoOrNull(compassStreamStartedAt_);
  health["last_stream_restart_at"] = isoOrNull(lastStreamRestartAt_);
  health["last_position_update_at"] = isoOrNull(lastPositionUpdateAt_);
  health["last_compass_update_at"] = isoOrNull(lastCompassUpdateAt_);
  health["last_position_update_age_ms"] = ageMs(now, lastPositionUpdateAt_);
  health["last_compass_update_age_ms"] = ageMs(now, lastCompassUpdateAt_);
  health["position_update_count"] = positionUpdateCount_;
  health["compass_update_count"] = compassUpdateCount_;
  health["last_position_stream_error"] = orNull(lastPositionStreamError_);
  health["last_compass_stream_error"] = orNull(lastCompassStreamError_);
  health["compass_stream_retry_count"] = compassStreamRetryCount_;

  core::Json s = core::Json::object();
  s["device_heading_degrees"] = heading_;
  s["qibla_direction_degrees"] = qiblaManager_->qiblaDirection();
  s["angle_difference_degrees"] = getAngleDifference();
  s["compass_deviation_degrees"] = compassDeviationDegrees_;
  s["native_debug_motion_accuracy"] = orNull(nativeDebugMotionAccuracy_);
  s["native_debug_gyroscope_available"] = orNull(nativeDebugGyroscopeAvailable_);
  s["is_device_facing_qibla"] = isFacingQibla_.value();
  s["show_banner"] = showBanner_;
  s["auto_pilot_enabled"] = autoPilotEnabled_;
  s["high_accuracy_mode_enabled"] = true;
  s["location_override_enabled"] = locationOverrideEnabled_;
  s["streams_initialized"] = streamsInitialized_;
  s["app_active"] = appActive_;
  s["position_stream_active"] = positionSubscription_ != nullptr;
  s["compass_stream_active"] = compassSubscription_ != nullptr;
  s["native_debug_sensor_error"] = orNull(nativeDebugSensorError_);
  s["last_stream_restart_at"] = isoOrNull(lastStreamRestartAt_);
  s["stream_health"] = std::move(health);
  s["has_position"] = position_.has_value();
  s["position_timestamp"] = position_ ? isoOrNull(position_->timestamp) : core::Json();
  s["position_accuracy_meters"] = position_ ? core::Json(position_->accuracy) : core::Json();
  s["position_heading_degrees"] = position_ ? core::Json(position_->heading) : core::Json();
  s["position_heading_accuracy_degrees"] = position_ ? core::Json(position_->headingAccuracy) : core::Json();
  s["position_speed_mps"] = position_ ? core::Json(position_->speed) : core::Json();
  s["position_speed_accuracy_mps"] = position_ ? core::Json(position_->speedAccuracy) : core::Json();
  s["kaaba_override_latitude_set"] = kaabaOverrideLatitude_.has_value();
  s["kaaba_override_longitude_set"] = kaabaOverrideLongitude_.has_value();
  return s;
}

std::vector<QiblaDebugSensorGroup> QiblaViewModel::nativeDebugSensorGroups() const {
  std::optional<double> accuracy = position_ ? std::optional<double>(position_->accuracy) : std::nullopt;
  // The two event counts differ by design of the counters: the one under Heading grows only in
  // debug mode, the one under Compass with every accepted heading. Values not known yet are shown
  // as "--", and metres are rounded, so 4.6 reads "5m".
  return {
      {"Location",
       {{"Location", word(position_.has_value())},
        {"Stream", word(positionSubscription_ != nullptr)},
        {"Accuracy", metersDisplay(accuracy)}}},
      {"Heading",
       {{"Stream", boolDisplay(nativeHeadingUpdatesActive_)},
        {"Accuracy", degreesDisplay(nativeDebugHeadingAccuracy_)},
        {"Events", countDisplay(nativeDebugHeadingEventCount_)}}},
      {"Compass",
       {{"Stream", word(compassSubscription_ != nullptr)},
        {"Accuracy", degreesDisplay(compassDeviationDegrees_)},
        {"Events", countDisplay(compassUpdateCount_)}}},
  };
}

}  // namespace tessarin
