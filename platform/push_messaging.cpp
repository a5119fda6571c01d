/*
 * Plays the push client inside the process: the app's calls are recorded and answered from local
 * state, while the host feeds messages and tokens in from the other side. Foreground messages,
 * opened notifications and token refreshes travel through stream controllers made on first use by
 * whichever side comes first. A launch message waits in a slot until it is fetched, and a
 * background message goes straight to the registered handler. Token and topic calls end in virtual
 * hooks that a subclass can replace.
 */
#include "platform/push_messaging.h"

#include "core/json.h"
#include "platform/log.h"
#include "platform/vendor_log.h"

namespace platform {

namespace {

// The controller is taken by reference so that a new one is stored in the caller's member; later
// calls then return streams of that same controller.
template <class T>
runtime::Stream<T> streamOf(std::shared_ptr<runtime::StreamController<T>>& c) {
  if (!c) c = std::make_shared<runtime::StreamController<T>>(true);
  return c->stream();
}

const char* nameOf(PushAuthorization a) {
  switch (a) {
    case PushAuthorization::notDetermined: return "notDetermined";
    case PushAuthorization::denied: return "denied";
    case PushAuthorization::authorized: return "authorized";
    case PushAuthorization::provisional: return "provisional";
  }
  return "notDetermined";
}

}  // namespace

void LocalPushMessaging::record(const std::string& call, core::Json args) {
  VendorCallLog::append("push", call, std::move(args));
}

// The failure travels in the future, not as a throw from getToken. An override supplies a token
// and keeps the recording done there.
runtime::Future<std::optional<std::string>> LocalPushMessaging::tokenFromService() {
  return runtime::Future<std::optional<std::string>>::error(std::make_exception_ptr(NotConfiguredError("push messaging")));
}

// Receives the topic by reference to the caller's parameter, which is gone once the caller
// returns; an override that finishes later must copy it first.
runtime::Future<void> LocalPushMessaging::topicAtService(const std::string&, bool) {
  return runtime::Future<void>::error(std::make_exception_ptr(NotConfiguredError("push messaging")));
}

runtime::Future<void> LocalPushMessaging::initializeCore() {
  record("initializeCore", core::Json::object());
  return runtime::Future<void>::done();
}

runtime::Stream<PushMessage> LocalPushMessaging::onMessage() { return streamOf(messages_); }
runtime::Stream<PushMessage> LocalPushMessaging::onMessageOpenedApp() { return streamOf(opened_); }
runtime::Stream<std::string> LocalPushMessaging::onTokenRefresh() { return streamOf(tokens_); }

runtime::Future<std::optional<PushMessage>> LocalPushMessaging::getInitialMessage() {
  record("getInitialMessage", core::Json::object());
  // exchange empties the slot, so a second call gets nullopt. Moving out of the optional alone
  // would leave it engaged with a moved-from message.
  return runtime::Future<std::optional<PushMessage>>::value(std::exchange(initial_, std::nullopt));
}

void LocalPushMessaging::setBackgroundMessageHandler(BackgroundHandler handler) {
  // Recorded before the move, while handler can still be tested. An empty handler is accepted and
  // clears the previous one.
  record("setBackgroundMessageHandler", {{"set", handler != nullptr}});
  background_ = std::move(handler);
}

// Answers with whatever setAuthorization last stored, notDetermined at first; the requested
// options are only recorded and do not change it.
runtime::Future<PushAuthorization> LocalPushMessaging::requestPermission(PushPermissionRequest r) {
  record("requestPermission", {{"alert", r.alert},
                               {"announcement", r.announcement},
                               {"badge", r.badge},
                               {"carPlay", r.carPlay},
                               {"criticalAlert", r.criticalAlert},
                               {"provisional", r.provisional},
                               {"sound", r.sound},
                               {"providesAppNotificationSettings", r.providesAppNotificationSettings},
                               {"answer", nameOf(authorization_)}});
  return runtime::Future<PushAuthorization>::value(authorization_);
}

runtime::Future<void> LocalPushMessaging::setForegroundNotificationPresentationOptions(bool alert, bool badge, bool sound) {
  record("setForegroundNotificationPresentationOptions", {{"alert", alert}, {"badge", badge}, {"sound", sound}});
  return runtime::Future<void>::done();
}

runtime::Future<std::optional<std::string>> LocalPushMessaging::getToken() {
  // Recorded before the service is asked, so a call that then fails is in the log as well.
  record("getToken", core::Json::object());
  return tokenFromService();
}

runtime::Future<void> LocalPushMessaging::subscribeToTopic(std::string topic) {
  record("subscribeToTopic", {{"topic", topic}});
  return topicAtService(topic, true);
}

runtime::Future<void> LocalPushMessaging::unsubscribeFromTopic(std::string topic) {
  record("unsubscribeFromTopic", {{"topic", topic}});
  return topicAtService(topic, false);
}

// A coroutine that takes the message by value, so its frame owns the message until the work is
// done.
runtime::Future<void> LocalPushMessaging::deliver(PushMessage message, PushDelivery how) {
  switch (how) {
    case PushDelivery::foreground:
      // Called for its side effect: without it messages_ is still null when nobody has asked for
      // the stream yet.
      streamOf(messages_);
      messages_->add(std::move(message));
      break;
    case PushDelivery::opened:
      streamOf(opened_);
      opened_->add(std::move(message));
      break;
    case PushDelivery::launch:
      // A second launch message replaces one that was not fetched.
      initial_ = std::move(message);
      break;
    case PushDelivery::background: {
      if (!background_) {
        log(LogLevel::warning, "platform.push", "Background message dropped: no handler");
        break;
      }
      // The handler gets a reference into this frame, which stays valid while it is awaited. The
      // returned future completes after the handler's and carries its failure.
      auto handled = background_(message);
      co_await handled;
      break;
    }
  }
}

void LocalPushMessaging::refreshToken(std::string token) {
  // Makes the controller if needed, as in deliver, before tokens_ is dereferenced. The token is
  // passed on but not kept, so getToken does not return it.
  streamOf(tokens_);
  tokens_->add(std::move(token));
}

}  // namespace platform
