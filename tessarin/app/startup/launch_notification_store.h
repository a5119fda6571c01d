#pragma once
// LocalNotificationLaunchStore keeps the payload of the local notification whose tap launched the
// app, in the preference store (until the root view has handled it, across restarts) and as an
// event for listeners already running.
//
// Static members only; loop-bound.

#include <functional>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "runtime/stream.h"
#include "tessarin/utils/foreground_gate.h"

namespace tessarin {

class LocalNotificationLaunchStore {
 public:
  static constexpr const char* kPendingPayloadKey = "pending_local_notification_launch_payload_v1";

  // Stores a non-empty payload, then sends it on payloads().
  static runtime::Future<void> recordPayload(std::string payload);
  static std::optional<std::string> peekPendingPayload();
  // Removes the stored payload only when it is this one: an older handler never removes a newer
  // payload.
  static runtime::Future<void> clearPayloadIfMatches(std::string payload);
  static runtime::Stream<std::string> payloads();
  // The link of a push message re-posted as a local notification:
  // {"type":"fcm","message":{"url":…}}.
  static std::optional<std::string> extractFcmUrl(const std::string& payload);

  static void resetForTesting();
};

// What the local-notification scheduler says about the launch.
struct NotificationLaunchDetails {
  bool didNotificationLaunchApp = false;
  std::optional<std::string> payload;
};

// Records a launch by a notification: the timing tracker's mark, the payload, and the link of a
// re-posted push message handed to `queuePendingUrl`.
runtime::Future<void> recordLocalNotificationLaunchDetails(
    NotificationLaunchDetails details, std::function<runtime::Future<void>(std::string url)> queuePendingUrl);

}  // namespace tessarin
