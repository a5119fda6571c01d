/*
 * Plays three platform services, each with its own process-wide state struct behind an accessor.
 * The host's setters and the app's calls meet in that state: the app stores callbacks and options,
 * and the host's deliver and fire read them back and call into the app. Most answers are futures
 * that are already completed; fire is the one that waits for the app's work. Assigning a fresh
 * struct is how each service is reset.
 */
#include "platform/app_links.h"

#include <memory>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"

namespace platform {
namespace {

struct LinkState {
  std::optional<std::string> initial;
  bool failing = false;
  std::unique_ptr<runtime::StreamController<std::string>> controller;
};
LinkState& linkState() {
  static LinkState s;
  return s;
}
// The controller is made on first use, by whichever comes first, a listener or a delivery. After a
// reset the next call makes a new one, so a stream taken earlier gets no later links and must be
// asked for again.
runtime::StreamController<std::string>& linkController() {
  auto& c = linkState().controller;
  if (!c) c = std::make_unique<runtime::StreamController<std::string>>(true);
  return *c;
}

struct FetchState {
  std::optional<BackgroundFetchOptions> options;
  BackgroundFetch::TaskCallback onEvent, onTimeout;
  std::function<runtime::Future<void>(std::string, bool)> headless;
  bool started = false, refusing = false;
  std::vector<std::string> finished;
};
FetchState& fetch() {
  static FetchState s;
  return s;
}

// `options` and `enabled` are independent: ready() sets only the first, start() only the second.
struct TrackerState {
  std::optional<BackgroundLocationOptions> options;
  std::function<void(const Position&)> callback;
  bool enabled = false;
};
TrackerState& tracker() {
  static TrackerState s;
  return s;
}

}  // namespace

runtime::Future<std::optional<std::string>> AppLinks::initialLink() {
  // The flag stays set until setFailing(false) or a reset, and the link is kept meanwhile. A
  // successful read does not use the link up: a second read gives the same one.
  if (linkState().failing) {
    return runtime::Future<std::optional<std::string>>::error(
        std::make_exception_ptr(PlatformException("UNAVAILABLE", "The initial link could not be read")));
  }
  return runtime::Future<std::optional<std::string>>::value(linkState().initial);
}

runtime::Stream<std::string> AppLinks::links() { return linkController().stream(); }
void AppLinks::setInitialLink(std::optional<std::string> link) { linkState().initial = std::move(link); }
void AppLinks::deliver(std::string link) {
  auto& c = linkController();
  // A link that arrives after the controller was closed is dropped.
  if (!c.isClosed()) c.add(std::move(link));
}
void AppLinks::setFailing(bool failing) { linkState().failing = failing; }
void AppLinks::resetForTesting() { linkState() = LinkState{}; }

core::Json BackgroundFetchOptions::toJson() const {
  return {{"minimumFetchInterval", minimumFetchInterval}, {"stopOnTerminate", stopOnTerminate},
          {"enableHeadless", enableHeadless},             {"requiresBatteryNotLow", requiresBatteryNotLow},
          {"requiresStorageNotLow", requiresStorageNotLow}, {"requiresCharging", requiresCharging},
          {"requiresDeviceIdle", requiresDeviceIdle},     {"requiredNetworkType", requiredNetworkType}};
}

runtime::Future<BackgroundFetch::Status> BackgroundFetch::configure(BackgroundFetchOptions options,
                                                                    TaskCallback onEvent, TaskCallback onTimeout) {
  auto& f = fetch();
  // Refused before anything is stored, so options and callbacks from an earlier configure stay in
  // force.
  if (f.refusing) {
    return runtime::Future<Status>::error(
        std::make_exception_ptr(PlatformException("CONFIGURE_FAILED", "Background fetch is unavailable")));
  }
  f.options = options;
  f.onEvent = std::move(onEvent);
  f.onTimeout = std::move(onTimeout);
  return runtime::Future<Status>::value(Status::available);
}

runtime::Future<BackgroundFetch::Status> BackgroundFetch::status() {
  // Tells only whether the host refuses; it is available even before configure, when start() would
  // still fail.
  return runtime::Future<Status>::value(fetch().refusing ? Status::denied : Status::available);
}

runtime::Future<BackgroundFetch::Status> BackgroundFetch::start() {
  auto& f = fetch();
  // configure must have succeeded first, as it is what sets the options. A refusal that began
  // after it fails here too, with the same error.
  if (f.refusing || !f.options) {
    return runtime::Future<Status>::error(
        std::make_exception_ptr(PlatformException("START_FAILED", "Background fetch is not configured")));
  }
  f.started = true;
  return runtime::Future<Status>::value(Status::available);
}

void BackgroundFetch::finish(std::string taskId) {
  auto& list = fetch().finished;
  list.push_back(std::move(taskId));
  // The 101st id pushes out the first, so the list holds at most 100, oldest first.
  if (list.size() > 100) list.erase(list.begin());  // only the newest matter
}

void BackgroundFetch::registerHeadlessTask(std::function<runtime::Future<void>(std::string, bool)> task) {
  fetch().headless = std::move(task);
}

std::optional<BackgroundFetchOptions> BackgroundFetch::configuredOptions() { return fetch().options; }
bool BackgroundFetch::started() { return fetch().started; }
bool BackgroundFetch::headlessRegistered() { return bool(fetch().headless); }
std::vector<std::string> BackgroundFetch::finishedTasks() { return fetch().finished; }
void BackgroundFetch::setRefusing(bool refusing) { fetch().refusing = refusing; }
void BackgroundFetch::resetForTesting() { fetch() = FetchState{}; }

runtime::Future<bool> BackgroundFetch::fire(std::string taskId, bool timeout) {
  auto& f = fetch();
  runtime::Future<void> running;
  // The configured callback wins over the headless task, which runs only while no event callback
  // is set. Neither `started` nor `refusing` is looked at, so an event reaches the app even before
  // start().
  if (f.onEvent) {
    // A time-out goes to a callback of its own, which gets only the id; the headless task is one
    // function for both cases and is told by its flag.
    running = timeout ? f.onTimeout(taskId) : f.onEvent(taskId);
  } else if (f.headless) {
    running = f.headless(taskId, timeout);
  } else {
    co_return false;
  }
  // The result waits for the app's future, so the host learns true after the work is done and not
  // when it begins.
  co_await running;
  co_return true;
}

core::Json BackgroundLocationOptions::toJson() const {
  return {{"desiredAccuracy", desiredAccuracy},
          {"distanceFilter", distanceFilter},
          {"stationaryRadius", stationaryRadius},
          {"disableElasticity", disableElasticity},
          {"useSignificantChangesOnly", useSignificantChangesOnly},
          {"persistMode", persistMode},
          {"stopOnTerminate", stopOnTerminate},
          {"startOnBoot", startOnBoot},
          {"showsBackgroundLocationIndicator", showsBackgroundLocationIndicator},
          {"activityType", activityType},
          {"notificationPriority", notificationPriority},
          {"debug", debug},
          {"logLevel", logLevel}};
}

void BackgroundLocation::onLocation(std::function<void(const Position&)> callback) {
  tracker().callback = std::move(callback);
}
runtime::Future<BackgroundLocation::State> BackgroundLocation::ready(BackgroundLocationOptions options) {
  tracker().options = options;
  // Reports the tracker as it stands and does not switch it on: false before start(), true when
  // ready is called again after it.
  return runtime::Future<State>::value(State{tracker().enabled});
}
runtime::Future<BackgroundLocation::State> BackgroundLocation::start() {
  tracker().enabled = true;
  return runtime::Future<State>::value(State{true});
}
runtime::Future<Position> BackgroundLocation::getCurrentPosition(core::Json) {
  // The position comes from LocationManager, not from the last deliver(), and the tracker need not
  // be enabled. The extras have no effect on it.
  auto p = LocationManager::devicePosition();
  if (!p) {
    return runtime::Future<Position>::error(
        std::make_exception_ptr(PlatformException("NO_POSITION", "The device has no position")));
  }
  return runtime::Future<Position>::value(*p);
}
std::optional<BackgroundLocationOptions> BackgroundLocation::readyOptions() { return tracker().options; }
bool BackgroundLocation::enabled() { return tracker().enabled; }
bool BackgroundLocation::deliver(const Position& position) {
  auto& t = tracker();
  // False tells the host that nobody heard the position, either because the tracker is off or
  // because no callback is set.
  if (!t.enabled || !t.callback) return false;
  // Called through a copy: a callback that replaces itself with onLocation or resets the tracker
  // would otherwise destroy the function while it runs.
  auto callback = t.callback;
  callback(position);
  return true;
}
void BackgroundLocation::resetForTesting() { tracker() = TrackerState{}; }

}  // namespace platform
