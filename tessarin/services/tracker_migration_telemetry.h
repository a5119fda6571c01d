#pragma once
// TrackerMigrationTelemetry: the outcomes of the tracker's SQL content validation on their way
// to product analytics and crash reporting. The validation runs after the first frame, when
// either may not be ready, so each outcome is queued in the preference store first
// ("tracker_sqlite_validation_pending_events_v1": a JSON array, oldest first, at most the
// newest 8) and the start-up flushes the queue at the next launch.
//
// Each event reaches each sink at most once: its two delivery flags are stored the moment they
// change, and it leaves the queue only when both are set. A flush while the user has switched
// analytics off drops every event unsent. Flushes share the one in flight. Loop-bound, static.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class TrackerMigrationTelemetry {
 public:
  static constexpr const char* kPendingEventsKey = "tracker_sqlite_validation_pending_events_v1";
  static constexpr size_t kMaxPendingEvents = 8;
  // The state error of a queue write the store did not take.
  static constexpr const char* kPersistFailedMessage = "Could not persist tracker telemetry delivery state";

  // Given the delivered properties: returning normally counts as delivered.
  using Emitter = std::function<runtime::Future<void>(core::Json properties)>;
  // Stores the whole queue in place of the preference write.
  using QueueWriter = std::function<runtime::Future<void>(std::vector<core::Json> queue)>;

  struct FlushOptions {
    platform::SharedPreferences* preferences = nullptr;  // SharedPrefs' store by default
    Emitter analyticsEmitter;                            // AnalyticsService by default
    Emitter sentryEmitter;                               // the crash reporter by default
    QueueWriter queueWriter;
  };

  // Adds one event: the properties, then "event_id" (a new UUID), "outcome", "created_at_ms",
  // "analytics_delivered" and "sentry_delivered" (both false). Fails with
  // kPersistFailedMessage when the store does not take the queue.
  static runtime::Future<void> enqueue(std::string outcome, platform::SharedPreferences& preferences,
                                       core::Json properties);

  // Delivers the queue in order; true when it is empty at the end. False at once, the queue
  // untouched, while analytics is not initialised (unless an analytics emitter is given).
  static runtime::Future<bool> flushPending();
  static runtime::Future<bool> flushPending(FlushOptions options);

  // The queue as stored: its object elements, or empty for anything unreadable.
  static std::vector<core::Json> readPending(platform::SharedPreferences& preferences);
  // The properties delivered for an event: its integer, real, boolean and text fields except
  // the two delivery flags, then "$insert_id".
  static core::Json deliveredProperties(const core::Json& event, const std::string& eventId);

  // Tests: forget the flush in flight.
  static void resetForTesting();
};

}  // namespace tessarin
