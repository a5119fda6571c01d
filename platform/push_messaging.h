#pragma once
// The push-messaging client (Firebase Cloud Messaging, on the phone): the messages that
// arrive in the foreground, the ones whose notification was tapped, the one that launched the
// app, a background handler, permission and presentation options, the registration token and
// its refreshes, and topics.
//
// The embedded default writes each call to the vendor call log. It has no push service: no
// token (getToken and the topic calls fail with NotConfiguredError). The host plays the
// service through deliver(): a message in the foreground, an opened notification, the launch
// message or a background message, and refreshToken().

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace platform {

struct PushNotification {
  std::string title{};
  std::string body{};
  bool operator==(const PushNotification&) const = default;
};

struct PushMessage {
  std::optional<std::string> messageId{};
  std::map<std::string, std::string> data{};
  std::optional<PushNotification> notification{};
  bool operator==(const PushMessage&) const = default;
};

struct PushPermissionRequest {
  bool alert = false, announcement = false, badge = false, carPlay = false, criticalAlert = false,
       provisional = false, sound = false, providesAppNotificationSettings = false;
};

enum class PushAuthorization { notDetermined, denied, authorized, provisional };

class PushMessagingClient {
 public:
  using BackgroundHandler = std::function<runtime::Future<void>(const PushMessage&)>;

  virtual ~PushMessagingClient() = default;

  // The service's core (the vendor's app object); the first step before anything else.
  virtual runtime::Future<void> initializeCore() = 0;
  virtual runtime::Stream<PushMessage> onMessage() = 0;
  virtual runtime::Stream<PushMessage> onMessageOpenedApp() = 0;
  virtual runtime::Future<std::optional<PushMessage>> getInitialMessage() = 0;
  virtual void setBackgroundMessageHandler(BackgroundHandler handler) = 0;
  virtual runtime::Future<PushAuthorization> requestPermission(PushPermissionRequest request) = 0;
  virtual runtime::Future<void> setForegroundNotificationPresentationOptions(bool alert, bool badge, bool sound) = 0;
  virtual runtime::Future<std::optional<std::string>> getToken() = 0;
  // The APNs device token as the push service knows it; none by default.
  virtual runtime::Future<std::optional<std::string>> getAPNSToken() {
    return runtime::Future<std::optional<std::string>>::value(std::nullopt);
  }
  virtual runtime::Stream<std::string> onTokenRefresh() = 0;
  virtual runtime::Future<void> subscribeToTopic(std::string topic) = 0;
  virtual runtime::Future<void> unsubscribeFromTopic(std::string topic) = 0;
};

enum class PushDelivery { foreground, opened, launch, background };

// The embedded default; also the base of the test double.
class LocalPushMessaging : public PushMessagingClient {
 public:
  runtime::Future<void> initializeCore() override;
  runtime::Stream<PushMessage> onMessage() override;
  runtime::Stream<PushMessage> onMessageOpenedApp() override;
  runtime::Future<std::optional<PushMessage>> getInitialMessage() override;
  void setBackgroundMessageHandler(BackgroundHandler handler) override;
  runtime::Future<PushAuthorization> requestPermission(PushPermissionRequest request) override;
  runtime::Future<void> setForegroundNotificationPresentationOptions(bool alert, bool badge, bool sound) override;
  runtime::Future<std::optional<std::string>> getToken() override;
  runtime::Stream<std::string> onTokenRefresh() override;
  runtime::Future<void> subscribeToTopic(std::string topic) override;
  runtime::Future<void> unsubscribeFromTopic(std::string topic) override;

  // The host's side. A launch message is kept for getInitialMessage (given once); a
  // background message goes to the handler (dropped, and logged, without one).
  runtime::Future<void> deliver(PushMessage message, PushDelivery how);
  void refreshToken(std::string token);
  void setAuthorization(PushAuthorization a) { authorization_ = a; }

 protected:
  virtual void record(const std::string& call, core::Json args);
  // The token the service gave, if any. The default has none.
  virtual runtime::Future<std::optional<std::string>> tokenFromService();
  virtual runtime::Future<void> topicAtService(const std::string& topic, bool subscribe);

  std::shared_ptr<runtime::StreamController<PushMessage>> messages_, opened_;
  std::shared_ptr<runtime::StreamController<std::string>> tokens_;
  std::optional<PushMessage> initial_{};
  BackgroundHandler background_;
  PushAuthorization authorization_ = PushAuthorization::notDetermined;
};

}  // namespace platform
