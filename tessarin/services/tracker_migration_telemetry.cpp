/*
 * Queues validation outcomes as JSON in the preference store and later delivers them to analytics
 * and crash reporting. An enqueue reads the stored list, adds one event, trims it and writes it
 * back. A flush works on the oldest event until both delivery flags are set, removes it and goes
 * on to the next, writing the queue after each change so that a later launch resumes from there.
 * The future of the latest flush is kept in a static slot, through which overlapping callers share
 * one run.
 */
#include "tessarin/services/tracker_migration_telemetry.h"

#include <optional>
#include <utility>

#include "core/errors.h"
#include "core/json.h"
#include "platform/crash_reporter.h"
#include "platform/crypto.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/analytics/analytics_service.h"

namespace tessarin {

namespace {

using T = TrackerMigrationTelemetry;

// A finished future stays in the slot, so callers must check isDone as well as presence.
std::optional<runtime::Future<bool>>& inFlight() {
  static std::optional<runtime::Future<bool>> slot;
  return slot;
}

// Writes the whole queue, through the given writer if there is one. In the preference store an
// empty queue removes the key instead of leaving an empty array. A refused write throws, which
// ends the enqueue or flush that asked for it.
runtime::Future<void> persist(platform::SharedPreferences& prefs, const T::QueueWriter& writer,
                              std::vector<core::Json> queue) {
  if (writer) {
    auto writing = writer(std::move(queue));
    co_await writing;
    co_return;
  }
  bool ok = false;
  if (queue.empty()) {
    auto removing = prefs.remove(T::kPendingEventsKey);
    ok = co_await removing;
  } else {
    core::Json array = core::Json::array();
    for (auto& e : queue) array.push_back(std::move(e));
    auto writing = prefs.setString(T::kPendingEventsKey, array.dump());
    ok = co_await writing;
  }
  if (!ok) throw core::StateError(T::kPersistFailedMessage);
}

// Sentry takes 32 hexadecimal digits: the UUID without its dashes.
std::string sentryEventId(const std::string& eventId) {
  // The 36 characters of a UUID lose their four dashes, which leaves 32.
  std::string out;
  for (char c : eventId) {
    if (c != '-') out += c;
  }
  return out;
}

// Takes the queued event for its outcome and time, and the delivered properties as the context of
// the report. The full id with dashes goes into a tag, equal to the insert id analytics receives.
runtime::Future<bool> sendToCrashReporting(const core::Json& event, const core::Json& delivered,
                                           const std::string& eventId) {
  std::string outcome = event.value("outcome", std::string());
  platform::CrashEvent e;
  e.eventId = sentryEventId(eventId);
  // An event without a whole-number time is still sent, with the report's timestamp left as it
  // was.
  if (event.contains("created_at_ms") && event["created_at_ms"].is_number_integer()) {
    e.timestamp = core::DateTime::fromMillisecondsSinceEpoch(event["created_at_ms"].get<int64_t>(), true);
  }
  e.message = "Tracker SQLite validation state: " + outcome;
  e.level = outcome == "validated" ? platform::CrashLevel::info : platform::CrashLevel::warning;
  platform::CrashScope scope;
  scope.tags["tracker_migration"] = "true";
  scope.tags["tracker_migration_outcome"] = outcome;
  scope.tags["tracker_migration_signal"] = "content_validation";
  scope.tags["tracker_validation_event_id"] = eventId;
  scope.setContext("tracker_sqlite_validation", delivered);
  auto capturing = platform::Vendors::crashReporter().captureEvent(std::move(e), std::move(scope));
  std::string id = co_await capturing;
  // An empty event id means the reporter did not take the event, so it counts as undelivered and
  // stays queued.
  co_return id != platform::CrashReporter::kEmptyEventId;
}

// Turns a delivery into true or false. An emitter has no result, so its normal return counts as
// success, while the fallback reports its own. An exception from either becomes false, which keeps
// a failing sink from breaking the flush.
runtime::Future<bool> deliver(const T::Emitter& emitter, core::Json properties,
                              std::function<runtime::Future<bool>(core::Json)> fallback) {
  try {
    if (emitter) {
      auto sending = emitter(std::move(properties));
      co_await sending;
      co_return true;
    }
    auto sending = fallback(std::move(properties));
    co_return co_await sending;
  } catch (...) {
    co_return false;
  }
}

// A missing flag or one of another type counts as not delivered, so older or damaged entries are
// sent and not skipped.
bool flagSet(const core::Json& event, const char* key) {
  return event.contains(key) && event[key].is_boolean() && event[key].get<bool>();
}

runtime::Future<bool> flush(T::FlushOptions options) {
  platform::SharedPreferences& prefs =
      options.preferences ? *options.preferences : platform::SharedPrefs::instance();
  auto& analytics = AnalyticsService::instance();
  // This comes before the queue is read or given ids, so an early flush changes nothing in the
  // store.
  if (!options.analyticsEmitter && !analytics.isInitialized()) co_return false;
  auto queue = T::readPending(prefs);
  while (!queue.empty()) {
    core::Json& head = queue.front();
    std::string eventId;
    if (head.contains("event_id") && head["event_id"].is_string())
      eventId = head["event_id"].get<std::string>();
    // The new id is stored before the first delivery. If one sink fails now, the next flush reads
    // the same id back and both sinks still receive matching ids.
    if (eventId.empty()) {
      eventId = platform::uuidV4();
      head["event_id"] = eventId;
      auto storing = persist(prefs, options.queueWriter, queue);
      co_await storing;
    }
    core::Json delivered = T::deliveredProperties(queue.front(), eventId);
    // Setting both flags makes the two delivery steps below fall through, and the event is removed
    // at the end of this pass. An analytics emitter bypasses the switch.
    if (!options.analyticsEmitter && !analytics.isEnabled()) {
      // Analytics switched off: the event is dropped unsent, to either sink.
      queue.front()["analytics_delivered"] = true;
      queue.front()["sentry_delivered"] = true;
      auto storing = persist(prefs, options.queueWriter, queue);
      co_await storing;
    }
    if (!flagSet(queue.front(), "analytics_delivered")) {
      auto sending = deliver(options.analyticsEmitter, delivered, [](core::Json p) {
        return AnalyticsService::instance().trackWithMapConfirmed(
            AnalyticsEvent::trackerSqliteValidationState, std::move(p));
      });
      if (co_await sending) {
        queue.front()["analytics_delivered"] = true;
        // The flag is written before the other sink is tried, so a failure there does not send
        // this event to analytics again at the next flush.
        auto storing = persist(prefs, options.queueWriter, queue);
        co_await storing;
      }
    }
    // While crash reporting is off the flag stays false, which keeps the event queued for a later
    // flush.
    if (!flagSet(queue.front(), "sentry_delivered") &&
        (options.sentryEmitter || platform::Vendors::crashReporter().isEnabled())) {
      // The lambda needs the outcome and the creation time from the event itself, and holds its
      // own copies, independent of the queue.
      core::Json event = queue.front();
      auto sending = deliver(options.sentryEmitter, delivered, [event, eventId](core::Json p) {
        return sendToCrashReporting(event, p, eventId);
      });
      if (co_await sending) {
        queue.front()["sentry_delivered"] = true;
        auto storing = persist(prefs, options.queueWriter, queue);
        co_await storing;
      }
    }
    // The first event that is still owed to a sink stops the flush. Later events wait behind it,
    // so the order of the queue holds.
    if (!flagSet(queue.front(), "analytics_delivered") || !flagSet(queue.front(), "sentry_delivered"))
      co_return false;
    queue.erase(queue.begin());
    auto storing = persist(prefs, options.queueWriter, queue);
    co_await storing;
  }
  co_return true;
}

}  // namespace

// Never fails because of the stored text: a missing or empty value, broken JSON or a value that is
// not an array gives an empty queue. Elements that are not objects are dropped one by one.
std::vector<core::Json> TrackerMigrationTelemetry::readPending(platform::SharedPreferences& preferences) {
  std::vector<core::Json> out;
  try {
    auto text = preferences.getString(kPendingEventsKey);
    if (!text || text->empty()) return out;
    auto decoded = core::Json::parse(*text);
    if (!decoded.is_array()) return out;
    for (auto& e : decoded) {
      if (e.is_object()) out.push_back(std::move(e));
    }
  } catch (...) {
    // Discards whatever was collected before the exception.
    out.clear();
  }
  return out;
}

core::Json TrackerMigrationTelemetry::deliveredProperties(const core::Json& event,
                                                          const std::string& eventId) {
  core::Json out = core::Json::object();
  for (auto it = event.begin(); it != event.end(); ++it) {
    if (it.key() == "analytics_delivered" || it.key() == "sentry_delivered") continue;
    const auto& v = it.value();
    // Lists, nested objects and nulls are left out, so a "domains" array stays in the queue but
    // reaches neither sink.
    if (v.is_number() || v.is_boolean() || v.is_string()) out[it.key()] = v;
  }
  // Written last, so it wins over a property of the same name.
  out["$insert_id"] = eventId;
  return out;
}

runtime::Future<void> TrackerMigrationTelemetry::enqueue(std::string outcome,
                                                         platform::SharedPreferences& preferences,
                                                         core::Json properties) {
  auto queue = readPending(preferences);
  core::Json event = properties.is_object() ? properties : core::Json::object();
  // The fields from here on are set after the caller's properties and overwrite any of the same
  // name. Both flags must start false, or the flush would skip a sink.
  event["event_id"] = platform::uuidV4();
  event["outcome"] = outcome;
  event["created_at_ms"] = core::DateTime::now().microsecondsSinceEpoch() / 1000;
  event["analytics_delivered"] = false;
  event["sentry_delivered"] = false;
  queue.push_back(std::move(event));
  // With nine events the range from the start to eight before the end holds one, the oldest. A
  // stored queue that was longer still is cut to eight in the same step.
  if (queue.size() > kMaxPendingEvents) queue.erase(queue.begin(), queue.end() - long(kMaxPendingEvents));
  auto storing = persist(preferences, nullptr, std::move(queue));
  co_await storing;
}

runtime::Future<bool> TrackerMigrationTelemetry::flushPending() { return flushPending(FlushOptions{}); }

runtime::Future<bool> TrackerMigrationTelemetry::flushPending(FlushOptions options) {
  auto& slot = inFlight();
  // A caller that arrives during a flush gets that flush's future, and its own options are not
  // used.
  if (slot && !slot->isDone()) return *slot;
  auto running = flush(std::move(options));
  slot = running;
  return running;
}

void TrackerMigrationTelemetry::resetForTesting() { inFlight().reset(); }

}  // namespace tessarin
