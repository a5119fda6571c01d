#pragma once
// Live Activities: the system's lock-screen activities of the app, and the app's bridge to them.
//
// The system keeps its activities outside every process; here they live in the main app
// group's container (Library/LiveActivities/activities.json, a user-defaults file), so the
// app, the widget extension and the host see one state. The host plays the system: it lists
// the activities, ends or dismisses them, marks them stale, and switches Live Activities off
// for the app (LiveActivitySystem).
//
// The bridge (LiveActivityBridge) is what the app calls. Its default stores each value of an
// activity in the suite "group.com.zandrel" as "<activity id>_<key>", where the widget
// extension's view of the activity reads it, and records the activity with the system.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {

enum class LiveActivityState { active, ended, dismissed, stale, unknown };
std::string_view toString(LiveActivityState state);  // "active", ...
std::optional<LiveActivityState> liveActivityStateFromString(std::string_view text);

// One activity as the system keeps it.
struct LiveActivityRecord {
  std::string id;
  LiveActivityState state = LiveActivityState::active;
  int64_t sequence = 0;         // creation order
  int64_t startedAtMs = 0;      // milliseconds since the epoch
  int64_t updatedAtMs = 0;
  int64_t updates = 0;
  bool removeWhenAppIsKilled = false;
  std::string valuesJson = "{}";  // the last values handed over, as JSON text
};

// The system's side (the host and tests). Synchronous, safe across processes.
class LiveActivitySystem {
 public:
  // Every activity, in creation order; empty when the state cannot be read.
  static std::vector<LiveActivityRecord> list();
  static std::optional<LiveActivityRecord> find(const std::string& id);
  // False when there is no such activity or the state cannot be written.
  static bool setState(const std::string& id, LiveActivityState state);
  // Whether the user allows Live Activities for the app (true until switched off).
  static bool enabled();
  static bool setEnabled(bool enabled);
  // The id of a new active activity; nothing when the state cannot be written or Live
  // Activities are off.
  static std::optional<std::string> create(const std::string& valuesJson, bool removeWhenAppIsKilled);
  static bool update(const std::string& id, const std::string& valuesJson);
  // Moves the activity to ended; false when unknown or already over.
  static bool end(const std::string& id);
  // Every record removed (tests, the host's reset).
  static bool clear();
};

class LiveActivityBridge {
 public:
  virtual ~LiveActivityBridge() = default;

  // The process's bridge (the system's by default); tests put a double in its place.
  static LiveActivityBridge& instance();
  static void setInstance(std::shared_ptr<LiveActivityBridge> bridge);

  virtual runtime::Future<void> init(std::string appGroupId, std::optional<std::string> urlScheme) = 0;
  // The new activity's id, or nothing. `values` is a map of strings.
  virtual runtime::Future<std::optional<std::string>> createActivity(core::Json values, bool removeWhenAppIsKilled,
                                                                     std::optional<core::Duration> staleIn) = 0;
  virtual runtime::Future<void> updateActivity(std::string id, core::Json values) = 0;
  // The system's answer: a bool, or null.
  virtual runtime::Future<core::Json> endActivity(std::string id) = 0;
  // Every activity of the app with its state, in the system's order.
  virtual runtime::Future<std::vector<std::pair<std::string, LiveActivityState>>> getAllActivities() = 0;
  // Null when the system gives no answer.
  virtual runtime::Future<std::optional<bool>> areActivitiesEnabled() = 0;
};

// The default: the system's records and the app group's "<id>_<key>" items. Fails with
// core::StateError before init().
class SystemLiveActivityBridge : public LiveActivityBridge {
 public:
  runtime::Future<void> init(std::string appGroupId, std::optional<std::string> urlScheme) override;
  runtime::Future<std::optional<std::string>> createActivity(core::Json values, bool removeWhenAppIsKilled,
                                                             std::optional<core::Duration> staleIn) override;
  runtime::Future<void> updateActivity(std::string id, core::Json values) override;
  runtime::Future<core::Json> endActivity(std::string id) override;
  runtime::Future<std::vector<std::pair<std::string, LiveActivityState>>> getAllActivities() override;
  runtime::Future<std::optional<bool>> areActivitiesEnabled() override;

 private:
  runtime::Future<void> writeValues(const std::string& id, const core::Json& values);
  std::optional<std::string> appGroup_;
};

}  // namespace platform
