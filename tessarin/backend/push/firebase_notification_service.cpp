/*
 * Receives push messages and taps on them, shows local notifications, and routes the links they
 * carry. A link is classified first: in-app links go to a queue in the preferences, web links are
 * opened in the in-app browser or queued if that fails, and others are dropped. Queued links wait
 * until a reader peeks at one and clears it, and a notifier tells listeners when one is added.
 * Messages without a link go to the callbacks given to initialize. State that must hold once per
 * process sits apart from the instance, and configure resets both.
 */
#include "tessarin/backend/push/firebase_notification_service.h"

#include "tessarin/backend/push/push_payload.h"

#include <algorithm>
#include <functional>
#include <map>

#include "core/errors.h"
#include "core/json.h"
#include "platform/device.h"
#include "platform/in_app_browser.h"
#include "platform/log.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/app_localization_loader.h"
#include "tessarin/utils/link_uri.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

using core::Json;
using platform::PushMessage;

// Clock ids are taken modulo this, so they fit a signed 32-bit integer.
constexpr int64_t kIdModulus = 2'147'483'647;

// The short traces go to the developer console only.
void console(std::string_view line) { platform::log(platform::LogLevel::debug, "push", line); }

// Shared by the static methods and the instance. The dependencies wait in pending until the
// instance is first asked for.
struct ProcessState {
  std::set<std::string> handledLaunchKeys;
  bool tokenHandlingSetUp = false;
  bool backgroundPluginReady = false;
  std::unique_ptr<runtime::ChangeNotifier> updates;
  FirebaseNotificationService::Dependencies pending;
  std::unique_ptr<FirebaseNotificationService> instance;
};

ProcessState& state() {
  static ProcessState s;
  return s;
}

class UrlUpdates : public runtime::ChangeNotifier {
 public:
  void fire() { notifyListeners(); }

 protected:
  std::string debugName() const override { return "pendingNotificationUrlUpdates"; }
};

// Gives an empty string for a missing key, so callers treat absent and empty alike.
std::string nonEmpty(const std::map<std::string, std::string>& data, const char* key) {
  auto it = data.find(key);
  return it == data.end() ? std::string() : it->second;
}

// For example 1700000000000 ms gives 1340435223. Two calls in the same millisecond get the same
// id.
int64_t idFromClock() { return core::DateTime::now().millisecondsSinceEpoch() % kIdModulus; }

// A stable code of the notification part (its title and body).
int64_t hashOf(const platform::PushNotification& n) {
  // A 32-bit FNV-1a hash; the unsigned multiplication wraps by definition, so the same text gives
  // the same code on every run.
  uint32_t h = 2166136261u;
  // The line break keeps title "ab" with body "c" apart from title "a" with body "bc".
  for (char c : n.title + '\n' + n.body) {
    // The cast matters for bytes above 127: a signed char would be sign-extended and flip the
    // upper bits as well.
    h ^= uint8_t(c);
    h *= 16777619u;
  }
  // Drops the top bit, so the id is never negative.
  return int64_t(h & 0x7fffffff);
}

// --- links ---

// --- the queues ---

std::vector<std::string> readQueue(const char* listKey, const char* legacyKey) {
  // Reads without writing: empty entries are skipped, and a legacy link is only merged into the
  // returned copy.
  auto& prefs = platform::SharedPrefs::instance();
  std::vector<std::string> out;
  if (auto list = prefs.getStringList(listKey)) {
    for (auto& s : *list) {
      if (!s.empty()) out.push_back(std::move(s));
    }
  }
  if (auto single = prefs.getString(legacyKey); single && !single->empty() &&
                                                std::find(out.begin(), out.end(), *single) == out.end()) {
    // The legacy link goes to the front, so it is the first one a peek returns.
    out.insert(out.begin(), *single);
  }
  return out;
}

// The queue changed as the store holds it now, under its lock (a tap another process queued or
// handled meanwhile stays so), the legacy single link folded into the list.
runtime::Future<void> changeQueue(const char* listKey, const char* legacyKey,
                                  std::function<void(std::vector<std::string>&)> change) {
  auto writing = platform::SharedPrefs::instance().update(
      [listKey, legacyKey, change = std::move(change)](std::map<std::string, platform::PrefValue>& values) {
        auto valueOf = [&](const char* key) {
          auto it = values.find(key);
          return it == values.end() ? std::nullopt : std::optional(it->second);
        };
        std::vector<std::string> q;
        for (auto& s : platform::stringListIn(valueOf(listKey))) {
          if (!s.empty()) q.push_back(std::move(s));
        }
        if (auto single = platform::stringIn(valueOf(legacyKey));
            single && !single->empty() && std::find(q.begin(), q.end(), *single) == q.end()) {
          q.insert(q.begin(), *single);
        }
        // Runs after the legacy link has been merged in, so a change can also remove a link that
        // was stored only under the old key.
        change(q);
        values.insert_or_assign(listKey, std::move(q));
        // Erased in the same update that writes the list; otherwise a link cleared from the list
        // would come back from the old key at the next read.
        values.erase(legacyKey);
      });
  co_await writing;
}

runtime::Future<void> addToQueue(const char* listKey, const char* legacyKey, std::string url) {
  std::vector<std::string> q = readQueue(listKey, legacyKey);
  // A link already queued causes neither a write nor a notification.
  if (std::find(q.begin(), q.end(), url) != q.end()) co_return;
  auto written = changeQueue(listKey, legacyKey, [url](std::vector<std::string>& stored) {
    // Checked again on the stored list, because another process may have queued the link since the
    // read above.
    if (std::find(stored.begin(), stored.end(), url) == stored.end()) stored.push_back(url);
  });
  co_await written;
  // Once written: the store's memory holds the change only then, and the listeners read it.
  static_cast<UrlUpdates&>(FirebaseNotificationService::pendingNotificationUrlUpdates()).fire();
}

// Removes by value, not by position, so the right link goes even if the queue changed since it was
// peeked. Listeners are not notified.
runtime::Future<void> clearFromQueue(const char* listKey, const char* legacyKey, const std::string& url) {
  return changeQueue(listKey, legacyKey,
                     [url](std::vector<std::string>& stored) { stored.erase(std::remove(stored.begin(), stored.end(), url), stored.end()); });
}

}  // namespace

// Text that can't be parsed is invalid; text that parses but fits neither accepted form is
// rejected. Plain http is rejected, and so is https with user info, an empty host or a host ending
// in a dot.
NotificationLinkKind classifyNotificationLink(std::string_view text) {
  std::optional<LinkUri> u;
  try {
    u = LinkUri::parseReference(text);
  } catch (const core::FormatError&) {
    return NotificationLinkKind::invalid;
  }
  if (u->scheme == "zandrel") return NotificationLinkKind::inApp;
  if (u->scheme == "https" && u->hasAuthority && !u->hasUserInfo && !u->host.empty() && u->host.back() != '.') {
    return NotificationLinkKind::web;
  }
  return NotificationLinkKind::rejected;
}

// --- the instance ---

FirebaseNotificationService& FirebaseNotificationService::instance() {
  ProcessState& s = state();
  // The instance gets its own copy of the pending dependencies, so a later change takes effect
  // only through configure.
  if (!s.instance) s.instance.reset(new FirebaseNotificationService(s.pending));
  return *s.instance;
}

// Destroys the instance and the notifier, so references obtained earlier from instance() or
// pendingNotificationUrlUpdates() must not be used afterwards. Clearing the launch keys lets the
// same launch message be handled again.
void FirebaseNotificationService::configure(Dependencies dependencies) {
  ProcessState& s = state();
  s.instance.reset();
  s.handledLaunchKeys.clear();
  s.tokenHandlingSetUp = false;
  s.backgroundPluginReady = false;
  s.updates.reset();
  s.pending = std::move(dependencies);
}

runtime::ChangeNotifier& FirebaseNotificationService::pendingNotificationUrlUpdates() {
  ProcessState& s = state();
  // Made on demand and apart from the instance, so a link can be queued and listeners added before
  // the service exists.
  if (!s.updates) s.updates = std::make_unique<UrlUpdates>();
  return *s.updates;
}

FirebaseNotificationService::FirebaseNotificationService(Dependencies d) : deps_(std::move(d)) {
  // Missing functions get defaults here, so later code calls them without a check. The
  // notifications object gets none and may stay null, which is why its users test it.
  if (!deps_.prayerTapHandler) {
    deps_.prayerTapHandler = [](std::string) { return runtime::Future<void>::done(); };
  }
  if (!deps_.countryTopicSync) deps_.countryTopicSync = [] { return runtime::Future<void>::done(); };
  if (!deps_.registerWithPushRegistry) deps_.registerWithPushRegistry = [](std::string) { return runtime::Future<void>::done(); };
  if (!deps_.isPhysicalDevice) {
    deps_.isPhysicalDevice = [] { return runtime::Future<bool>::value(platform::Device::info().isPhysicalDevice); };
  }
  if (!deps_.brandName) {
    deps_.brandName = []() -> runtime::Future<std::string> { co_return (co_await AppLocalizationLoader::load())->zandrelBrandName(); };
  }
  if (!deps_.tapToOpen) {
    deps_.tapToOpen = []() -> runtime::Future<std::string> { co_return (co_await AppLocalizationLoader::load())->notificationTapToOpen(); };
  }
}

FirebaseNotificationService::~FirebaseNotificationService() = default;

// Carries only the data part; the message rebuilt from it on a tap has no notification part.
std::string FirebaseNotificationService::payloadFor(const PushMessage& message) {
  return pushNotificationPayload(message.data);
}

// --- start-up ---

runtime::Future<void> FirebaseNotificationService::initialize(MessageCallback onBackgroundTap, MessageCallback onForegroundTap,
                                                              MessageCallback onLaunchTap) {
  // Stored before the listeners are attached, since their handlers read these callbacks.
  onBackgroundTap_ = std::move(onBackgroundTap);
  onForegroundTap_ = std::move(onForegroundTap);
  onLaunchTap_ = std::move(onLaunchTap);
  try {
    auto& push = platform::Vendors::push();
    opened_.emplace(push.onMessageOpenedApp().listen([this](const PushMessage& m) { onOpenedMessage(m); }));
    foreground_.emplace(push.onMessage().listen([this](const PushMessage& m) { onForegroundMessage(m); }));
    // Each step waits a bounded time and goes on whatever its outcome.
    auto bounded = [](runtime::Future<void> step) -> runtime::Future<void> {
      // Turns a failure into a normal finish, so neither an exception nor a long delay in one step
      // stops the steps after it.
      auto guarded = [](runtime::Future<void> s) -> runtime::Future<bool> {
        try {
          co_await s;
        } catch (...) {
        }
        co_return true;
      };
      co_await runtime::withTimeout(guarded(std::move(step)), kStepWait, false);
    };
    // The plugin is asked to initialize before the permission request is awaited, and its result
    // is awaited only later, so an open permission dialog doesn't hold back that call.
    runtime::Future<void> plugin = deps_.notifications
                                       ? deps_.notifications->initialize([this](std::optional<std::string> payload) {
                                           return handleNotificationResponse(std::move(payload));
                                         })
                                       : runtime::Future<void>::done();
    auto permission = [&push]() -> runtime::Future<void> { co_await push.requestPermission(platform::PushPermissionRequest{}); };
    co_await bounded(permission());
    // System presentation is switched off for foreground messages because showForeground builds
    // the notification itself.
    co_await bounded(push.setForegroundNotificationPresentationOptions(false, false, false));
    co_await bounded(plugin);
    // The launch message: handled when it comes, whenever that is; once, by its key.
    runtime::Future<std::optional<PushMessage>> initial = push.getInitialMessage();
    // This handler also covers a message that arrives after the bounded wait below has ended. When
    // it arrives in time both paths deliver it, and the second finds its key in handledLaunchKeys
    // and returns.
    initial.onComplete([this](const runtime::Future<std::optional<PushMessage>>& f) {
      try {
        if (auto m = f.get()) handleLaunchMessage(*m);
      } catch (...) {
        logger_.warning("Late initial FCM message failed: " + describeErrorType(std::current_exception()));
      }
    });
    auto arrived = [](runtime::Future<std::optional<PushMessage>> f) -> runtime::Future<std::optional<PushMessage>> {
      try {
        co_return co_await f;
      } catch (...) {
        // The error is already logged by the completion handler above, so here it only means no
        // message.
        co_return std::nullopt;
      }
    };
    if (auto m = co_await runtime::withTimeout(arrived(initial), kStepWait, std::optional<PushMessage>())) handleLaunchMessage(*m);
    co_await setUpTokenHandling();
  } catch (...) {
    // Start-up problems end here in the log, so the caller's wait completes normally.
    std::exception_ptr e = std::current_exception();
    logger_.severe("Error initializing Firebase Messaging", describeError(e));
  }
}

runtime::Future<void> FirebaseNotificationService::setUpTokenHandling() {
  auto& push = platform::Vendors::push();
  if (!state().tokenHandlingSetUp) {
    // Set for the whole process, so a repeated initialize doesn't add a second token listener.
    state().tokenHandlingSetUp = true;
    tokens_.emplace(push.onTokenRefresh().listen(
        [this](const std::string& token) { runtime::unawaited(onTokenRefresh(token), "push token refresh"); },
        [this](std::exception_ptr e) { logger_.severe("Error refreshing token: " + describeErrorType(e)); }));
  }
  auto physical = [](std::function<runtime::Future<bool>()> ask) -> runtime::Future<bool> {
    try {
      co_return co_await ask();
    } catch (...) {
      // If the check fails or times out the device is taken as physical; only a clear false skips
      // the token request. The refresh listener is already attached by then.
      co_return true;
    }
  };
  if (!co_await runtime::withTimeout(physical(deps_.isPhysicalDevice), kDeviceCheckWait, true)) co_return;
  // The token's value is dropped. The logger is passed by value, so a request that outlasts the
  // timeout has its own copy.
  auto token = [](platform::PushMessagingClient& p, NamedLogger logger) -> runtime::Future<bool> {
    try {
      (void)co_await p.getToken();
    } catch (...) {
      logger.severe("Error getting FCM token: " + describeErrorType(std::current_exception()));
    }
    co_return true;
  };
  co_await runtime::withTimeout(token(push, logger_), kStepWait, false);
}

runtime::Future<void> FirebaseNotificationService::onTokenRefresh(std::string) {
  logger_.info("Token refreshed");
  try {
    // Has its own catch, so a failed topic sync doesn't keep the registration below from running.
    co_await deps_.countryTopicSync();
  } catch (...) {
    logger_.warning("Country topic sync after a token refresh failed: " + describeError(std::current_exception()));
  }
  co_await deps_.registerWithPushRegistry("token_refresh");
}

// --- messages ---

void FirebaseNotificationService::onForegroundMessage(PushMessage message) {
  console("Got a message whilst in the foreground!");
  // The listener can't wait, so the work runs on by itself and takes the message by value.
  runtime::unawaited(showForeground(std::move(message)), "foreground push");
}

// Tries three forms in order: a country campaign, a data-only message with a link, and a message
// with a notification part. Any other message shows nothing.
runtime::Future<void> FirebaseNotificationService::showForeground(PushMessage message) {
  std::string url = nonEmpty(message.data, "url");
  if (!url.empty()) console("Foreground notification URL deferred until notification tap");
  if (!deps_.notifications) co_return;
  std::string payload = payloadFor(message);
  if (nonEmpty(message.data, "type") == "country_campaign") {
    auto pick = [&](const char* key, bool title) {
      // A key present in the data wins even when its value is empty; the notification part is used
      // only when the key is missing.
      auto it = message.data.find(key);
      if (it != message.data.end()) return it->second;
      if (message.notification) return title ? message.notification->title : message.notification->body;
      return std::string();
    };
    std::string title = pick("title", true), body = pick("body", false);
    // One of the two texts is enough to show the campaign.
    if (title.empty() && body.empty()) {
      console("Skipping country campaign with empty title/body");
      co_return;
    }
    co_await deps_.notifications->show({idFromClock(), title, body, payload});
    co_return;
  }
  if (!message.notification && !url.empty()) {
    std::string title = nonEmpty(message.data, "title");
    std::string body = nonEmpty(message.data, "body");
    // The default texts are loaded only for the fields the message left empty.
    if (title.empty()) title = co_await deps_.brandName();
    if (body.empty()) body = co_await deps_.tapToOpen();
    co_await deps_.notifications->show({idFromClock(), title, body, payload});
    co_return;
  }
  if (message.notification) {
    // The id comes from the text, so a repeat with the same title and body has the same id, unlike
    // the clock ids above.
    co_await deps_.notifications->show({hashOf(*message.notification), message.notification->title,
                                        message.notification->body, payload});
  }
}

// A link takes precedence: the background callback isn't called for a message that has one.
void FirebaseNotificationService::onOpenedMessage(PushMessage message) {
  std::string url = nonEmpty(message.data, "url");
  if (!url.empty()) {
    console("background state notif tapped with URL");
    runtime::unawaited(handleLink(url), "opened push link");
    return;
  }
  if (onBackgroundTap_) onBackgroundTap_(message);
}

void FirebaseNotificationService::handleLaunchMessage(const PushMessage& message) {
  // Without a message id the data itself serves as the key, so two such launches with equal data
  // count as one.
  std::string key = message.messageId ? *message.messageId : Json(message.data).dump();
  if (!state().handledLaunchKeys.insert(key).second) return;
  console("App opened from terminated state via notification");
  std::string url = nonEmpty(message.data, "url");
  if (!url.empty()) {
    console("terminated state notif tapped with URL; queued for app readiness");
    // Even a web link is only queued here, not opened as handleLink would do, because the app is
    // still starting.
    runtime::unawaited(queuePendingUrl(url), "launch push link");
    return;
  }
  if (onLaunchTap_) onLaunchTap_(message);
}

runtime::Future<void> FirebaseNotificationService::handleNotificationResponse(std::optional<std::string> payload) {
  if (!payload) co_return;
  try {
    // The substring "fcm" alone separates push payloads from prayer payloads, so a prayer payload
    // must not contain it or it will never reach prayerTapHandler.
    if (payload->find("fcm") != std::string::npos) {
      auto message = readPushNotificationPayload(*payload);
      // A payload that has the marker but can't be read is dropped, not passed on as a prayer tap.
      if (!message) co_return;
      auto url = message->find("url");
      if (url != message->end() && !url->second.empty()) {
        console("foreground notif tapped with URL");
        co_await handleLink(url->second);
        co_return;
      }
      console("FCM foreground notification tap");
      if (onForegroundTap_) onForegroundTap_(PushMessage{std::nullopt, *message, std::nullopt});
      co_return;
    }
    co_await deps_.prayerTapHandler(*payload);
  } catch (...) {
    console("Error handling notification payload: " + describeErrorType(std::current_exception()));
  }
}

runtime::Future<void> FirebaseNotificationService::handleLink(std::string url) {
  switch (classifyNotificationLink(url)) {
    case NotificationLinkKind::invalid:
      console("Invalid notification URL");
      co_return;
    case NotificationLinkKind::inApp:
      // Nothing navigates here; adding the link fires the notifier, and a listener can then peek
      // at the queue.
      co_await queuePendingUrl(url);
      console("Queued in-app deep link from notification callback");
      co_return;
    case NotificationLinkKind::web: {
      // The flag carries the failure out of the catch block, since C++ doesn't allow co_await
      // inside a handler.
      bool opened = false;
      try {
        co_await platform::InAppBrowser::instance().open(url);
        opened = true;
        console("Browser opened successfully");
      } catch (...) {
        console("Error opening browser: " + describeErrorType(std::current_exception()));
      }
      // A web link the browser couldn't open goes to the external queue, so the tap isn't lost.
      if (!opened) co_await queuePendingUrl(url);
      co_return;
    }
    case NotificationLinkKind::rejected:
      console("Rejected unsafe notification URL");
      co_return;
  }
}

runtime::Future<void> FirebaseNotificationService::handleBackgroundMessage(const PushMessage& message,
                                                                           PushLocalNotifications& notifications) {
  console("Got a message whilst in the background!");
  if (nonEmpty(message.data, "type") != "country_campaign") co_return;
  // The system shows the notification part itself in the background, so a local one would appear
  // twice.
  if (message.notification) {
    console("Skipping local background notification because system payload exists");
    co_return;
  }
  std::string title = nonEmpty(message.data, "title"), body = nonEmpty(message.data, "body");
  if (title.empty() && body.empty()) {
    ZandrelLogger::debug("Skipping background notification with empty title/body");
    co_return;
  }
  if (!state().backgroundPluginReady) {
    co_await notifications.initialize(nullptr);
    // Set only after initialize has finished, so if it throws, the next message tries again.
    state().backgroundPluginReady = true;
  }
  co_await notifications.show({idFromClock(), title, body, payloadFor(message)});
}

// --- queues ---

runtime::Future<void> FirebaseNotificationService::queuePendingUrl(std::string url) {
  switch (classifyNotificationLink(url)) {
    case NotificationLinkKind::inApp: return addToQueue(kDeepLinkQueueKey, kDeepLinkLegacyKey, std::move(url));
    case NotificationLinkKind::web: return addToQueue(kExternalQueueKey, kExternalLegacyKey, std::move(url));
    default: return runtime::Future<void>::done();
  }
}

// Leaves the link in the queue, so one whose handling is cut short is found again. The reader must
// call clearPendingDeepLink to reach the next one.
std::optional<std::string> FirebaseNotificationService::peekPendingDeepLink() {
  auto q = readQueue(kDeepLinkQueueKey, kDeepLinkLegacyKey);
  if (q.empty()) return std::nullopt;
  return q.front();
}

// Works like peekPendingDeepLink on the separate queue of web links, so neither kind holds up the
// other.
std::optional<std::string> FirebaseNotificationService::peekPendingExternalUrl() {
  auto q = readQueue(kExternalQueueKey, kExternalLegacyKey);
  if (q.empty()) return std::nullopt;
  return q.front();
}

runtime::Future<void> FirebaseNotificationService::clearPendingDeepLink(std::string url) {
  return clearFromQueue(kDeepLinkQueueKey, kDeepLinkLegacyKey, url);
}

// Clearing a link that is no longer queued leaves the other entries as they are.
runtime::Future<void> FirebaseNotificationService::clearPendingExternalUrl(std::string url) {
  return clearFromQueue(kExternalQueueKey, kExternalLegacyKey, url);
}

}  // namespace tessarin
