/*
 * Carries calls and events between the app and the host through handlers looked up by channel name
 * in a registry. A call in either direction goes through deliver, which waits for a microtask,
 * looks the handler up and runs it through answer, where failures become channel exceptions. For
 * events, the registry keeps a state per channel name that owns the stream controller; the first
 * listener gives the host's handler a new sink, and the last one leaving retires it. Sinks and
 * controller callbacks hold that state weakly, so they do nothing once it is gone.
 */
#include "platform/channels.h"

#include <utility>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/log.h"

namespace platform {

namespace {

const std::shared_ptr<const core::Json>& nullJson() {
  static const auto null = std::make_shared<const core::Json>(nullptr);
  return null;
}

std::string describePlatformException(const std::string& code, const std::optional<std::string>& message,
                                      const core::Json& details) {
  return "PlatformException(" + code + ", " + (message ? *message : "null") + ", " +
         (details.is_null() ? std::string("null") : details.dump()) + ")";
}

// Runs a handler so that every way it can fail ends as one of the two channel failures, or as an
// abandoned call when the handler's answer was abandoned (its host ended before answering).
runtime::Future<core::Json> answer(std::shared_ptr<const MethodHandler> handler, MethodCall call) {
  try {
    // The coroutine's by-value parameters keep the handler and the call alive until the reply
    // arrives, even if the registry replaces the handler meanwhile.
    runtime::Future<core::Json> reply = (*handler)(call);
    // Awaited inside the try, so a failed future takes the same path as a throw from the handler
    // itself.
    co_return co_await reply;
  } catch (const PlatformException&) {
    // The clauses for the channel failures must stand before std::exception, from which both
    // derive; otherwise code, message and details would be flattened into a generic error.
    throw;
  } catch (const MissingPluginException&) {
    throw;
  } catch (const runtime::BrokenPromise&) {
    throw;
  } catch (const std::exception& e) {
    throw PlatformException("error", std::string(e.what()));
  } catch (...) {
    throw PlatformException("error", std::string("unknown error"));
  }
}

// Delivers `call` to whatever handler `lookup` finds once the message arrives: never inside
// the caller's own call, as across a real boundary.
runtime::Future<core::Json> deliver(std::function<std::shared_ptr<const MethodHandler>()> lookup,
                                    std::string channel, MethodCall call) {
  co_await runtime::Future<void>::done();
  // Looked up after the wait, so a handler set or removed between the call and its delivery
  // counts.
  auto handler = lookup();
  if (!handler || !*handler) throw MissingPluginException(call.method(), channel);
  auto reply = answer(std::move(handler), std::move(call));
  co_return co_await reply;
}

// Maps a stored exception much as answer does: rethrowing it reveals its type, and channel
// failures keep their original pointer.
std::exception_ptr asChannelError(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const PlatformException&) {
    return e;
  } catch (const MissingPluginException&) {
    return e;
  } catch (const std::exception& ex) {
    return std::make_exception_ptr(PlatformException("error", std::string(ex.what())));
  } catch (...) {
    return std::make_exception_ptr(PlatformException("error", std::string("unknown error")));
  }
}

}  // namespace

// --- values and errors ---

MethodCall::MethodCall(std::string method) : method_(std::move(method)), arguments_(nullJson()) {}

MethodCall::MethodCall(std::string method, core::Json arguments)
    : method_(std::move(method)), arguments_(std::make_shared<const core::Json>(std::move(arguments))) {}

// The base is initialised before the members, so the text is built while code and message still
// hold their values; the moves come after.
PlatformException::PlatformException(std::string code, std::optional<std::string> message)
    : std::runtime_error(describePlatformException(code, message, *nullJson())),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(nullJson()) {}

PlatformException::PlatformException(std::string code, std::optional<std::string> message, core::Json details)
    : std::runtime_error(describePlatformException(code, message, details)),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::make_shared<const core::Json>(std::move(details))) {}

MissingPluginException::MissingPluginException(const std::string& method, const std::string& channel)
    : std::runtime_error("MissingPluginException(No implementation found for method " + method + " on channel " +
                         channel + ")"),
      message_("No implementation found for method " + method + " on channel " + channel) {}

MethodHandler syncHandler(std::function<core::Json(const MethodCall&)> fn) {
  return [fn = std::move(fn)](const MethodCall& call) -> runtime::Future<core::Json> {
    // An exception from fn leaves the handler directly instead of through the future; answer
    // catches both.
    return runtime::Future<core::Json>::value(fn(call));
  };
}

// --- the app's side ---

MethodChannel::MethodChannel(std::string name, ChannelRegistry* registry)
    : name_(std::move(name)), registry_(registry ? registry : &ChannelRegistry::instance()) {}

runtime::Future<core::Json> MethodChannel::invokeMethod(std::string method) const {
  return invokeMethod(std::move(method), core::Json(nullptr));
}

runtime::Future<core::Json> MethodChannel::invokeMethod(std::string method, core::Json arguments) const {
  // Copies, not `this`: the channel object may be gone when the lookup runs. The registry is held
  // by plain pointer and must still exist then.
  auto* registry = registry_;
  auto channel = name_;
  return deliver([registry, channel] { return registry->hostHandler(channel); }, name_,
                 MethodCall(std::move(method), std::move(arguments)));
}

void MethodChannel::setMethodCallHandler(MethodHandler handler) const { registry_->setAppHandler(name_, std::move(handler)); }

namespace detail {

// What one channel name's stream needs. The registry's map owns it, while sinks and the
// controller's callbacks reach it through weak pointers.
struct EventChannelState {
  ChannelRegistry* registry = nullptr;
  std::string channel;
  runtime::LoopHandle loop;  // the controller's: a later loop may be made where an ended one was
  core::Json arguments;
  runtime::StreamController<core::Json> controller;
  std::shared_ptr<EventSink> sink;  // while the app listens
};

}  // namespace detail

EventChannel::EventChannel(std::string name, ChannelRegistry* registry)
    : name_(std::move(name)), registry_(registry ? registry : &ChannelRegistry::instance()) {}

runtime::Stream<core::Json> EventChannel::receiveBroadcastStream() const {
  return registry_->eventState(name_, nullptr)->controller.stream();
}

runtime::Stream<core::Json> EventChannel::receiveBroadcastStream(core::Json arguments) const {
  return registry_->eventState(name_, &arguments)->controller.stream();
}

// --- the host's side ---

void EventSink::success(core::Json event) {
  auto s = state_.lock();
  // A sink kept from an earlier listening period fails the identity test, so its late events
  // cannot mix with those of the current one. The local pointer keeps the state alive during the
  // add.
  if (!s || !active_ || s->sink.get() != this || s->controller.isClosed()) return;
  s->controller.add(std::move(event));
}

void EventSink::error(std::string code, std::optional<std::string> message) {
  error(std::move(code), std::move(message), core::Json(nullptr));
}

void EventSink::error(std::string code, std::optional<std::string> message, core::Json details) {
  auto s = state_.lock();
  if (!s || !active_ || s->sink.get() != this || s->controller.isClosed()) return;
  s->controller.addError(std::make_exception_ptr(PlatformException(std::move(code), std::move(message), std::move(details))));
}

void EventSink::endOfStream() {
  auto s = state_.lock();
  if (!s || !active_ || s->sink.get() != this) return;
  // Cleared before closing, so that anything the close sets off finds this sink already inactive.
  active_ = false;
  s->controller.close();
  s->sink.reset();  // last: it may hold the only other reference to this sink
}

bool EventSink::isActive() const {
  auto s = state_.lock();
  return s && active_ && s->sink.get() == this;
}

ChannelRegistry::ChannelRegistry() = default;
ChannelRegistry::~ChannelRegistry() = default;

ChannelRegistry& ChannelRegistry::instance() {
  static ChannelRegistry registry;
  return registry;
}

void ChannelRegistry::setMethodHandler(const std::string& channel, MethodHandler handler) {
  if (handler) {
    // A new object on each change, so a call under way keeps the handler it started with.
    hostHandlers_[channel] = std::make_shared<const MethodHandler>(std::move(handler));
  } else {
    hostHandlers_.erase(channel);
  }
}

bool ChannelRegistry::hasMethodHandler(const std::string& channel) const { return hostHandlers_.count(channel) > 0; }

void ChannelRegistry::setStreamHandler(const std::string& channel, StreamHandler handler) {
  if (handler.onListen) {
    streamHandlers_[channel] = std::make_shared<const StreamHandler>(std::move(handler));
  } else {
    streamHandlers_.erase(channel);
  }
}

runtime::Future<core::Json> ChannelRegistry::invokeOnApp(const std::string& channel, std::string method) {
  return invokeOnApp(channel, std::move(method), core::Json(nullptr));
}

runtime::Future<core::Json> ChannelRegistry::invokeOnApp(const std::string& channel, std::string method,
                                                         core::Json arguments) {
  return deliver([this, channel] { return appHandler(channel); }, channel,
                 MethodCall(std::move(method), std::move(arguments)));
}

bool ChannelRegistry::hasAppHandler(const std::string& channel) const { return appHandlers_.count(channel) > 0; }

// Calls under way keep their handlers through shared pointers. Old sinks lose their effect once no
// other reference holds their state, and the next receiveBroadcastStream builds a new one.
void ChannelRegistry::reset() {
  hostHandlers_.clear();
  appHandlers_.clear();
  streamHandlers_.clear();
  events_.clear();
}

std::shared_ptr<const MethodHandler> ChannelRegistry::hostHandler(const std::string& channel) const {
  auto it = hostHandlers_.find(channel);
  return it == hostHandlers_.end() ? nullptr : it->second;
}

std::shared_ptr<const MethodHandler> ChannelRegistry::appHandler(const std::string& channel) const {
  auto it = appHandlers_.find(channel);
  return it == appHandlers_.end() ? nullptr : it->second;
}

void ChannelRegistry::setAppHandler(const std::string& channel, MethodHandler handler) {
  if (handler) {
    appHandlers_[channel] = std::make_shared<const MethodHandler>(std::move(handler));
  } else {
    appHandlers_.erase(channel);
  }
}

std::shared_ptr<const StreamHandler> ChannelRegistry::streamHandler(const std::string& channel) const {
  auto it = streamHandlers_.find(channel);
  return it == streamHandlers_.end() ? nullptr : it->second;
}

// Reuses the channel's state while its controller is open and belongs to the current, still
// running loop; otherwise a new state takes its place in the map.
std::shared_ptr<detail::EventChannelState> ChannelRegistry::eventState(const std::string& channel,
                                                                      const core::Json* arguments) {
  auto* loop = runtime::Loop::currentOrNull();
  auto it = events_.find(channel);
  if (it != events_.end() && !it->second->controller.isClosed() && !it->second->loop.ended() &&
      it->second->loop.get() == loop) {
    auto& s = it->second;
    // With no listener, the latest call decides: arguments A, then B, leave B for the host, and a
    // call without arguments resets them to null. While someone listens they stay fixed.
    if (!s->controller.hasListener()) s->arguments = arguments ? *arguments : core::Json(nullptr);
    return s;
  }
  auto s = std::make_shared<detail::EventChannelState>();
  s->registry = this;
  s->channel = channel;
  s->loop = runtime::Loop::handleOf(loop);
  if (arguments) s->arguments = *arguments;
  // The controller's callbacks reach the state weakly: the state owns the controller.
  std::weak_ptr<detail::EventChannelState> weak = s;
  auto onListen = [weak] {
    auto st = weak.lock();
    if (!st) return;
    // Looked up at listening time, so a handler registered after the stream was obtained is still
    // found.
    auto handler = st->registry->streamHandler(st->channel);
    if (!handler) {
      st->controller.addError(std::make_exception_ptr(MissingPluginException("listen", st->channel)));
      return;
    }
    // A new sink per listening period makes older ones stale. Plain new is used because the
    // constructor is private and make_shared cannot reach it.
    st->sink = std::shared_ptr<EventSink>(new EventSink(weak));
    try {
      handler->onListen(st->arguments, st->sink);
    } catch (...) {
      if (!st->controller.isClosed()) st->controller.addError(asChannelError(std::current_exception()));
    }
  };
  auto onCancel = [weak] {
    auto st = weak.lock();
    if (!st) return;
    if (st->sink) {
      // Retired before the handler's onCancel runs, so events sent during the cancel are dropped.
      // The flag matters because the host may still hold the sink.
      st->sink->active_ = false;
      st->sink.reset();
    }
    auto handler = st->registry->streamHandler(st->channel);
    if (!handler || !handler->onCancel) return;
    try {
      handler->onCancel(st->arguments);
    } catch (const std::exception& e) {
      // The last listener has left, so the failure goes to the log instead of the stream.
      log(LogLevel::error, "platform.channels", "cancel of " + st->channel + " failed: " + e.what());
    }
  };
  s->controller = runtime::StreamController<core::Json>::broadcastController(onListen, onCancel);
  events_[channel] = s;
  return s;
}

}  // namespace platform
