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
//
// Each activity has an attributes type, its attributes and its current content state (JSON
// texts in the contracts' forms): the app's activities are "LiveActivitiesAppAttributes" with
// {"id": <their id>}; the push-registry service's pushes (played by the host) start and update
// the others. The widget extension sees the running activities of a type and ends them with a
// final content and a dismissal date (ActivityStore). Every change of a record is one locked
// read-modify-write of the file, whichever process makes it. Ids are upper-case UUIDs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {

enum class LiveActivityState { active, ended, dismissed, stale, unknown };
std::string_view toString(LiveActivityState state);  // "active", ...
std::optional<LiveActivityState> liveActivityStateFromString(std::string_view text);

// One activity as the system keeps it.
inline constexpr std::string_view kAppActivityAttributesType = "LiveActivitiesAppAttributes";

struct LiveActivityRecord {
  std::string id;
  std::string type = std::string(kAppActivityAttributesType);
  LiveActivityState state = LiveActivityState::active;
  int64_t sequence = 0;         // creation order
  int64_t startedAtMs = 0;      // milliseconds since the epoch
  int64_t updatedAtMs = 0;
  int64_t updates = 0;
  bool removeWhenAppIsKilled = false;
  std::string valuesJson = "{}";  // the last values handed over, as JSON text
  std::string attributesJson = "{}";
  std::string contentJson = "{}";
  // An ended activity stays on the lock screen until then; afterwards it reads as dismissed.
  std::optional<int64_t> dismissAtMs;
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

  // A push that starts an activity of another type: its id, or nothing when Live Activities
  // are off or the state cannot be written.
  static std::optional<std::string> start(std::string_view type, const core::Json& attributes,
                                          const core::Json& content);
  // A push that replaces the content state of a running activity; false when unknown or over.
  static bool updateContent(const std::string& id, const core::Json& content);
};

// The extension's side: the running activities of a type and their end.
class ActivityStore {
 public:
  // Active and stale activities of the type, in creation order.
  static std::vector<LiveActivityRecord> activities(std::string_view type);
  // Ends a running activity with its final content, shown until `dismissAt`; false when it is
  // unknown or already over (or the state cannot be written).
  static bool end(const std::string& id, const core::Json& finalContent, const core::DateTime& dismissAt);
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
