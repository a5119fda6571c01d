#pragma once
// The platform's delivery of app links ("zandrel://…" and the web domain's), the periodic
// background fetch and the background-location tracker, as the host plays them.
//
// - AppLinks: the link that launched the app (or none) and the links that arrive while it runs.
//   The host sets the initial link before the start and delivers live ones; a test may make
//   the initial-link read fail as the platform's plug-in can (a PlatformException).
// - BackgroundFetch: configure (options, the event and time-out callbacks), status, start,
//   finish, a headless task. The host fires events (`fire`), as the system wakes the app.
// - BackgroundLocation: ready(options) with the tracker's state, start, the location callback,
//   one current position with extras. The host moves the device (`deliver`).
//
// Process-wide, loop-bound; resetForTesting() between cases.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "platform/location_manager.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace platform {

class AppLinks {
 public:
  static runtime::Future<std::optional<std::string>> initialLink();
  static runtime::Stream<std::string> links();

  // The host's side.
  static void setInitialLink(std::optional<std::string> link);
  static void deliver(std::string link);
  // The next initial-link reads fail with a PlatformException (tests).
  static void setFailing(bool failing);
  static void resetForTesting();
};

struct BackgroundFetchOptions {
  int minimumFetchInterval = 15;  // minutes
  bool stopOnTerminate = false;
  bool enableHeadless = true;
  bool requiresBatteryNotLow = false, requiresStorageNotLow = false, requiresCharging = false,
       requiresDeviceIdle = false;
  int requiredNetworkType = 0;  // none
  core::Json toJson() const;
};

class BackgroundFetch {
 public:
  using TaskCallback = std::function<runtime::Future<void>(std::string taskId)>;
  enum class Status { restricted = 0, denied = 1, available = 2 };

  // Fails when the host refuses (setRefusing).
  static runtime::Future<Status> configure(BackgroundFetchOptions options, TaskCallback onEvent, TaskCallback onTimeout);
  static runtime::Future<Status> status();
  static runtime::Future<Status> start();
  static void finish(std::string taskId);
  static void registerHeadlessTask(std::function<runtime::Future<void>(std::string taskId, bool timeout)> task);

  // The host's side.
  static std::optional<BackgroundFetchOptions> configuredOptions();
  static bool started();
  static bool headlessRegistered();
  static std::vector<std::string> finishedTasks();
  // An event for the configured callback (the headless task when none is configured); done once
  // the callback completes. False when nothing was there to run it.
  static runtime::Future<bool> fire(std::string taskId, bool timeout = false);
  static void setRefusing(bool refusing);
  static void resetForTesting();
};

struct BackgroundLocationOptions {
  int desiredAccuracy = 3000;
  double distanceFilter = 3000, stationaryRadius = 200;
  bool disableElasticity = true, useSignificantChangesOnly = false;
  int persistMode = 0;
  bool stopOnTerminate = false, startOnBoot = true, showsBackgroundLocationIndicator = false;
  int activityType = 1, notificationPriority = 0;
  bool debug = false;
  int logLevel = 3;
  core::Json toJson() const;
};

class BackgroundLocation {
 public:
  struct State {
    bool enabled = false;
  };
  static void onLocation(std::function<void(const Position&)> callback);
  static runtime::Future<State> ready(BackgroundLocationOptions options);
  static runtime::Future<State> start();
  // One position: the device's (LocationManager), failing when it has none.
  static runtime::Future<Position> getCurrentPosition(core::Json extras);

  static std::optional<BackgroundLocationOptions> readyOptions();
  static bool enabled();
  // The host moves the device: the callback hears it while the tracker is enabled.
  static bool deliver(const Position& position);
  static void resetForTesting();
};

}  // namespace platform
