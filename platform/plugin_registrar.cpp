/*
 * Connects plug-in delegates to the channel registry and the app lifecycle. A call arriving on a
 * channel goes to its delegate with a MethodResult that shares a Completer with the future
 * returned to the registry, so the delegate may answer at once or later. Application delegates are
 * reached through one lifecycle listener, added with the first of them and removed by the
 * destructor.
 */
#include "platform/plugin_registrar.h"

#include "core/json.h"
#include "platform/log.h"
#include "platform/object_views.h"

namespace platform {

// Copies of a result share one completer, so the first answer through any copy wins and this test
// drops the rest.
void MethodResult::success(const core::Json& value) const {
  if (!answer_->isCompleted()) answer_->complete(value);
}

void MethodResult::error(std::string code, std::optional<std::string> message) const {
  if (!answer_->isCompleted())
    answer_->completeError(std::make_exception_ptr(PlatformException(std::move(code), std::move(message))));
}

void MethodResult::notImplemented() const {
  if (!answer_->isCompleted()) answer_->completeError(std::make_exception_ptr(MissingPluginException(method_, channel_)));
}

void PluginEventChannel::setStreamHandler(std::shared_ptr<EventStreamHandler> handler) const {
  if (!handler) {
    messenger_->setStreamHandler(name_, {});
    return;
  }
  // Both lambdas share ownership of the handler. A failure the plug-in returns becomes a throw
  // here, the form in which it leaves the registry's callback.
  StreamHandler h;
  h.onListen = [handler](const core::Json& arguments, std::shared_ptr<EventSink> sink) {
    if (auto failure = handler->onListen(arguments, std::move(sink))) throw *failure;
  };
  h.onCancel = [handler](const core::Json& arguments) {
    if (auto failure = handler->onCancel(arguments)) throw *failure;
  };
  messenger_->setStreamHandler(name_, std::move(h));
}

PluginRegistrar::PluginRegistrar(ChannelRegistry& messenger) : messenger_(&messenger) {}

PluginRegistrar::~PluginRegistrar() {
  if (lifecycleListener_) AppLifecycle::instance().removeListener(*lifecycleListener_);
}

void PluginRegistrar::addMethodCallDelegate(std::shared_ptr<MethodCallDelegate> delegate,
                                            const PluginMethodChannel& channel) {
  // The registered callback holds the delegate weakly and callDelegates_ owns it. The destructor
  // leaves the callback registered, so a later call finds the lock empty and throws
  // MissingPluginException.
  std::weak_ptr<MethodCallDelegate> weak = delegate;
  callDelegates_.push_back(std::move(delegate));
  std::string name = channel.name();
  channel.messenger().setMethodHandler(name, [weak, name](const MethodCall& call) -> runtime::Future<core::Json> {
    auto d = weak.lock();
    if (!d) throw MissingPluginException(call.method(), name);
    auto answer = std::make_shared<runtime::Completer<core::Json>>();
    auto out = answer->future();
    d->handle(call, MethodResult(answer, call.method(), name));
    return out;
  });
}

void PluginRegistrar::addApplicationDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
  appDelegates_.push_back(std::move(delegate));
  // One listener serves however many delegates follow. It captures this, which is why the
  // destructor has to remove it.
  if (!lifecycleListener_) {
    lifecycleListener_ = AppLifecycle::instance().addListener([this] {
      if (AppLifecycle::instance().isResumed()) becameActive();
    });
  }
}

void PluginRegistrar::becameActive() {
  auto app = uikit::Application::shared();
  // Iterates over a copy, since a delegate may add another from its callback and reallocate
  // appDelegates_; the newcomer is first called at the next resume.
  auto delegates = appDelegates_;
  for (const auto& d : delegates) d->applicationDidBecomeActive(app);
}

}  // namespace platform
