#pragma once
// The toolkit's plug-in registrar, as a native plug-in sees it: the messenger its channels are
// made on (the host's ChannelRegistry), a method channel's call handler, an event channel's
// stream handler, the application-lifecycle callbacks and the instance the plug-in publishes.
//
// - A call is answered exactly once through its MethodResult: a value, an error, or the
//   not-implemented answer (the app then sees MissingPluginException). Later answers are
//   ignored.
// - The registrar keeps what it is given: the call delegates, the lifecycle delegates and the
//   published instance. A channel reaches its call delegate through the registrar, so once the
//   registrar is gone the channel answers "not implemented". An event channel keeps its stream
//   handler.
// - applicationDidBecomeActive comes each time the host's app lifecycle becomes resumed.
//
// Loop-bound.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/object_runtime.h"
#include "runtime/future.h"

namespace platform {

namespace uikit {
class Application;
}

class MethodResult {
 public:
  void success(const core::Json& value) const;
  void error(std::string code, std::optional<std::string> message = std::nullopt) const;
  void notImplemented() const;

 private:
  friend class PluginRegistrar;
  MethodResult(std::shared_ptr<runtime::Completer<core::Json>> answer, std::string method, std::string channel)
      : answer_(std::move(answer)), method_(std::move(method)), channel_(std::move(channel)) {}
  std::shared_ptr<runtime::Completer<core::Json>> answer_;
  std::string method_, channel_;
};

class MethodCallDelegate {
 public:
  virtual ~MethodCallDelegate() = default;
  virtual void handle(const MethodCall& call, MethodResult result) = 0;
};

class EventStreamHandler {
 public:
  virtual ~EventStreamHandler() = default;
  // An error fails the app's listen with it; none is success.
  virtual std::optional<PlatformException> onListen(const core::Json& arguments, std::shared_ptr<EventSink> sink) = 0;
  virtual std::optional<PlatformException> onCancel(const core::Json& arguments) = 0;
};

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void applicationDidBecomeActive(const std::shared_ptr<uikit::Application>& application) {
    (void)application;
  }
};

class PluginMethodChannel {
 public:
  PluginMethodChannel(std::string name, ChannelRegistry& messenger) : name_(std::move(name)), messenger_(&messenger) {}
  const std::string& name() const { return name_; }
  ChannelRegistry& messenger() const { return *messenger_; }

 private:
  std::string name_;
  ChannelRegistry* messenger_;
};

class PluginEventChannel {
 public:
  PluginEventChannel(std::string name, ChannelRegistry& messenger) : name_(std::move(name)), messenger_(&messenger) {}
  const std::string& name() const { return name_; }
  // The channel keeps `handler`; nullptr removes it.
  void setStreamHandler(std::shared_ptr<EventStreamHandler> handler) const;

 private:
  std::string name_;
  ChannelRegistry* messenger_;
};

class PluginRegistrar {
 public:
  explicit PluginRegistrar(ChannelRegistry& messenger = ChannelRegistry::instance());
  ~PluginRegistrar();
  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  ChannelRegistry& messenger() const { return *messenger_; }
  void addMethodCallDelegate(std::shared_ptr<MethodCallDelegate> delegate, const PluginMethodChannel& channel);
  void addApplicationDelegate(std::shared_ptr<ApplicationDelegate> delegate);
  void publish(objc::Id instance) { published_ = std::move(instance); }
  const objc::Id& published() const { return published_; }

 private:
  void becameActive();

  ChannelRegistry* messenger_;
  std::vector<std::shared_ptr<MethodCallDelegate>> callDelegates_;
  std::vector<std::shared_ptr<ApplicationDelegate>> appDelegates_;
  objc::Id published_;
  std::optional<AppLifecycle::ListenerId> lifecycleListener_;
};

}  // namespace platform
