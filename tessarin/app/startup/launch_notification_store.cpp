/*
 * Passes the payload of a notification that launched the app to whoever handles it, through a
 * stored preference and a stream event. A launch is first marked for timing, then its payload is
 * stored and announced, and finally any link found in it is handed to the caller's queue. The
 * handler clears the stored copy by naming the payload it dealt with.
 */
#include "tessarin/app/startup/launch_notification_store.h"

#include <memory>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "tessarin/app/startup/startup_timing_tracker.h"

namespace tessarin {
namespace {

// Returns the pointer itself by reference, so that resetForTesting can drop the controller and the
// next call creates a new one.
std::unique_ptr<runtime::StreamController<std::string>>& payloadController() {
  static std::unique_ptr<runtime::StreamController<std::string>> c;
  if (!c) c = std::make_unique<runtime::StreamController<std::string>>(true);
  return c;
}

}  // namespace

runtime::Future<void> LocalNotificationLaunchStore::recordPayload(std::string payload) {
  if (payload.empty()) co_return;
  auto writing = platform::SharedPrefs::instance().setString(kPendingPayloadKey, payload);
  co_await writing;
  // Stored before it is sent, so a listener that reads the store on the event finds it.
  auto& c = payloadController();
  if (!c->isClosed()) c->add(std::move(payload));
}

std::optional<std::string> LocalNotificationLaunchStore::peekPendingPayload() {
  auto v = platform::SharedPrefs::instance().get(kPendingPayloadKey);
  if (!v || !std::holds_alternative<std::string>(*v) || std::get<std::string>(*v).empty()) return std::nullopt;
  return std::get<std::string>(*v);
}

runtime::Future<void> LocalNotificationLaunchStore::clearPayloadIfMatches(std::string payload) {
  // With nothing stored, the empty optional differs from any string, so this returns without
  // touching the store.
  if (peekPendingPayload() != payload) co_return;
  auto removing = platform::SharedPrefs::instance().remove(kPendingPayloadKey);
  co_await removing;
}

runtime::Stream<std::string> LocalNotificationLaunchStore::payloads() { return payloadController()->stream(); }

std::optional<std::string> LocalNotificationLaunchStore::extractFcmUrl(const std::string& payload) {
  if (payload.empty()) return std::nullopt;
  // Parsing is told not to throw; malformed text comes back as a discarded value and is treated as
  // having no link.
  core::Json j = core::Json::parse(payload, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto type = j.find("type");
  auto message = j.find("message");
  if (type == j.end() || *type != "fcm" || message == j.end() || !message->is_object()) return std::nullopt;
  auto url = message->find("url");
  if (url == message->end() || url->is_null()) return std::nullopt;
  // A url that is not a string is passed on as its JSON text, so 42 becomes "42".
  std::string text = url->is_string() ? url->get<std::string>() : url->dump();
  if (text.empty()) return std::nullopt;
  return text;
}

void LocalNotificationLaunchStore::resetForTesting() { payloadController().reset(); }

runtime::Future<void> recordLocalNotificationLaunchDetails(
    NotificationLaunchDetails details, std::function<runtime::Future<void>(std::string url)> queuePendingUrl) {
  if (!details.didNotificationLaunchApp) co_return;
  StartupTimingTracker::instance().markLaunchedFromNotification();
  std::string payload = details.payload.value_or("");
  if (payload.empty()) co_return;
  auto recording = LocalNotificationLaunchStore::recordPayload(payload);
  co_await recording;
  // Runs after the payload is stored, so a failing queue does not lose it.
  auto url = LocalNotificationLaunchStore::extractFcmUrl(payload);
  if (url && queuePendingUrl) {
    auto queueing = queuePendingUrl(*url);
    co_await queueing;
  }
}

}  // namespace tessarin
