#pragma once
// FirebaseNotificationService: the app's side of remote pushes. It sets up push handling at
// start-up, shows a push that arrives in the foreground as a local notification (payload
// {"type":"fcm","message":<data>}), shows country campaigns that arrive in the background,
// routes a tapped push (an in-app "zandrel" link is queued for the root view, an https link
// opens in the in-app browser, anything else is refused) and keeps the queues of links waiting
// for the root view. Every local notification's tap comes here first; what is not a push goes
// on to the prayer notifications' tap handling.
//
// One process-wide instance; loop-bound. Its own lines go to the named logger
// "FirebaseNotificationService"; the short traces to the developer console.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/json_fwd.h"
#include "platform/push_messaging.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/stream.h"
#include "tessarin/utils/logging/named_logger.h"

namespace tessarin {

// What push messaging needs of the app's local-notification plug-in (the notification
// service's shared instance).
struct PushNotificationRequest {
  int64_t id = 0;
  std::string title, body, payload;  // shown with alert, sound and badge
};
class PushLocalNotifications {
 public:
  using TapHandler = std::function<runtime::Future<void>(std::optional<std::string> payload)>;
  virtual ~PushLocalNotifications() = default;
  // No permission asked; in the foreground alert, sound, badge, banner and list; no categories.
  // A null handler: taps are not handled here (the background worker).
  virtual runtime::Future<void> initialize(TapHandler onTap) = 0;
  virtual runtime::Future<void> show(PushNotificationRequest request) = 0;
};

enum class NotificationLinkKind { invalid, inApp, web, rejected };
// "zandrel" links (any case) are in-app; "https" ones without user-info whose lower-cased host
// is neither empty nor ends with "." are web links; anything else is refused.
NotificationLinkKind classifyNotificationLink(std::string_view text);

class FirebaseNotificationService {
 public:
  using MessageCallback = std::function<void(const platform::PushMessage&)>;
  static constexpr core::Duration kStepWait = core::Duration::seconds(2);
  static constexpr core::Duration kDeviceCheckWait = core::Duration::seconds(1);
  static constexpr const char* kDeepLinkQueueKey = "pending_notification_deeplink_queue";
  static constexpr const char* kDeepLinkLegacyKey = "pending_notification_deeplink";
  static constexpr const char* kExternalQueueKey = "pending_notification_external_url_queue";
  static constexpr const char* kExternalLegacyKey = "pending_notification_external_url";

  struct Dependencies {
    std::shared_ptr<PushLocalNotifications> notifications;  // none: nothing is shown
    // The prayer notifications' tap handling, for every payload that is not a push's.
    std::function<runtime::Future<void>(std::string payload)> prayerTapHandler;
    // What a new push token sets off, in order: the country topic, then the push registry.
    std::function<runtime::Future<void>()> countryTopicSync;
    std::function<runtime::Future<void>(std::string trigger)> registerWithPushRegistry;
    std::function<runtime::Future<bool>()> isPhysicalDevice;
    // The catalogue's texts of a link notification without its own.
    std::function<runtime::Future<std::string>()> brandName, tapToOpen;
  };

  static FirebaseNotificationService& instance();
  // Installs the collaborators of the process's instance (start-up, tests). Drops the current
  // instance and every process-wide state (handled launch keys, token handling, the notifier).
  static void configure(Dependencies dependencies);

  // Never fails.
  runtime::Future<void> initialize(MessageCallback onBackgroundTap, MessageCallback onForegroundTap,
                                   MessageCallback onLaunchTap);
  runtime::Future<void> handleNotificationResponse(std::optional<std::string> payload);
  // The background worker's handler (its own plug-in, initialised once per worker).
  static runtime::Future<void> handleBackgroundMessage(const platform::PushMessage& message,
                                                       PushLocalNotifications& notifications);

  // The queues ("SharedPrefs not initialized" before the store is ready).
  static runtime::Future<void> queuePendingUrl(std::string url);
  static std::optional<std::string> peekPendingDeepLink();
  static std::optional<std::string> peekPendingExternalUrl();
  static runtime::Future<void> clearPendingDeepLink(std::string url);
  static runtime::Future<void> clearPendingExternalUrl(std::string url);
  // Fires after each link added to a queue.
  static runtime::ChangeNotifier& pendingNotificationUrlUpdates();

  // The payload of the local notifications shown for pushes.
  static std::string payloadFor(const platform::PushMessage& message);

  ~FirebaseNotificationService();

 private:
  explicit FirebaseNotificationService(Dependencies dependencies);
  void onForegroundMessage(platform::PushMessage message);
  void onOpenedMessage(platform::PushMessage message);
  runtime::Future<void> showForeground(platform::PushMessage message);
  void handleLaunchMessage(const platform::PushMessage& message);
  runtime::Future<void> handleLink(std::string url);
  runtime::Future<void> setUpTokenHandling();
  runtime::Future<void> onTokenRefresh(std::string token);

  Dependencies deps_;
  NamedLogger logger_{"FirebaseNotificationService"};
  MessageCallback onBackgroundTap_, onForegroundTap_, onLaunchTap_;
  std::optional<runtime::StreamSubscription<platform::PushMessage>> opened_, foreground_;
  std::optional<runtime::StreamSubscription<std::string>> tokens_;
};

}  // namespace tessarin
