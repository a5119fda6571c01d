/*
 * Passes vendor calls to the logging default or answers them from values the test has set, then
 * lets orFail() swap the result for an error when the call's name is in failCalls(). Where a
 * method calls keep() itself, that comes before the swap, so a failed call still shows in calls().
 * The state is plain members without a lock.
 */
#include "platform/testing/recording_vendors.h"

namespace platform::testing {

std::vector<std::string> CallRecorder::callNames() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.call);
  return out;
}

std::vector<RecordedCall> CallRecorder::callsNamed(const std::string& call) const {
  std::vector<RecordedCall> out;
  for (const auto& c : calls_) {
    if (c.call == call) out.push_back(c);
  }
  return out;
}

// The default's capture() runs first, as an argument, so an injected failure replaces only its
// result and undoes nothing it did.
runtime::Future<void> RecordingAnalyticsClient::capture(std::string event, core::Json properties) {
  return orFail("capture", LoggingAnalyticsClient::capture(std::move(event), std::move(properties)));
}

runtime::Future<void> RecordingAnalyticsClient::identify(std::string userId, core::Json userProperties, core::Json setOnce) {
  return orFail("identify", LoggingAnalyticsClient::identify(std::move(userId), std::move(userProperties), std::move(setOnce)));
}

runtime::Future<void> RecordingAnalyticsClient::registerProperty(std::string key, core::Json value) {
  // The name to give failCalls() here is "register", not the method's own name.
  return orFail("register", LoggingAnalyticsClient::registerProperty(std::move(key), std::move(value)));
}

runtime::Future<void> RecordingAnalyticsClient::unregister(std::string key) {
  return orFail("unregister", LoggingAnalyticsClient::unregister(std::move(key)));
}

runtime::Future<core::Json> RecordingAnalyticsClient::getFeatureFlag(std::string key) {
  keep("getFeatureFlag", {{"key", key}});
  auto it = flags_.find(key);
  // A flag that was never set is a successful JSON null, not an error.
  return orFail("getFeatureFlag", runtime::Future<core::Json>::value(it == flags_.end() ? core::Json(nullptr) : it->second));
}

runtime::Future<void> RecordingAnalyticsClient::reloadFeatureFlags() {
  keep("reloadFeatureFlags", core::Json::object());
  // A held reload returns before orFail(), so failCalls() does not touch it.
  if (holdReloads_) {
    heldReloads_.emplace_back();
    return heldReloads_.back().future();
  }
  return orFail("reloadFeatureFlags", runtime::Future<void>::done());
}

// Completes the reloads in the order they were asked for. The hold itself stays on, so a later
// reload waits again until holdReloads(false).
void RecordingAnalyticsClient::releaseReloads() {
  for (auto& c : heldReloads_) c.complete();
  heldReloads_.clear();
}

runtime::Future<std::string> RecordingCrashReporter::captureEvent(CrashEvent event, CrashScope scope) {
  // Passed on without a move, since both values are moved into events_ next.
  auto id = LoggingCrashReporter::captureEvent(event, scope);
  events_.push_back({std::move(event), std::move(scope), id.get()});
  return id;
}

// Merges into the server's values: with {a:1, b:2} there, pushing {b:3} leaves {a:1, b:3} and
// announces only b.
void FakeRemoteConfig::pushUpdate(std::map<std::string, std::string> values) {
  std::set<std::string> keys;
  for (const auto& [k, v] : values) keys.insert(k);
  if (!server_) server_.emplace();
  for (auto& [k, v] : values) (*server_)[k] = std::move(v);
  // The client's live update has already fetched: activate() takes the new values.
  fetched_ = *server_;
  hasFetched_ = true;
  onConfigUpdated();  // makes the stream if nobody asked for it yet
  updates_->add(std::move(keys));
}

runtime::Future<std::map<std::string, std::string>> FakeRemoteConfig::fetchFromServer() {
  if (!server_) return LocalRemoteConfig::fetchFromServer();
  return orFail("fetch", runtime::Future<std::map<std::string, std::string>>::value(*server_));
}

runtime::Future<std::optional<std::string>> FakePushMessaging::tokenFromService() {
  return orFail("getToken", runtime::Future<std::optional<std::string>>::value(token_));
}

runtime::Future<void> FakePushMessaging::topicAtService(const std::string& topic, bool subscribe) {
  auto name = subscribe ? "subscribeToTopic" : "unsubscribeFromTopic";
  auto f = orFail(name, runtime::Future<void>::done());
  // The topic set changes only on success; both possible futures are already settled, so the
  // outcome can be read at once.
  if (!f.hasError()) {
    if (subscribe) {
      topics_.insert(topic);
    } else {
      topics_.erase(topic);
    }
  }
  return f;
}

}  // namespace platform::testing
