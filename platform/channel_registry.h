#pragma once
// The host's side of the named channels: the host program, its plug-ins and tests register a
// handler per channel name, call the app's handlers and feed event streams. One process-wide
// registry; tests reset it between cases. Loop-bound.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/channels.h"

namespace platform {

namespace detail {
struct EventChannelState;
}

// Where a stream handler sends the events of one listening period.
class EventSink {
 public:
  // Each is ignored once the app stopped listening or the stream ended.
  void success(core::Json event);
  void error(std::string code, std::optional<std::string> message = std::nullopt);
  void error(std::string code, std::optional<std::string> message, core::Json details);
  void endOfStream();
  bool isActive() const;

 private:
  friend class ChannelRegistry;
  friend class EventChannel;
  explicit EventSink(std::weak_ptr<detail::EventChannelState> state) : state_(std::move(state)) {}
  std::weak_ptr<detail::EventChannelState> state_;
  bool active_ = true;
};

struct StreamHandler {
  // The app's first listener came: start sending to `sink`.
  std::function<void(const core::Json& arguments, std::shared_ptr<EventSink> sink)> onListen;
  // The app's last listener left: stop.
  std::function<void(const core::Json& arguments)> onCancel;
};

class ChannelRegistry {
 public:
  ChannelRegistry();
  ~ChannelRegistry();
  ChannelRegistry(const ChannelRegistry&) = delete;
  ChannelRegistry& operator=(const ChannelRegistry&) = delete;

  static ChannelRegistry& instance();

  // The host's answer to the app's calls on `channel`; nullptr removes it.
  void setMethodHandler(const std::string& channel, MethodHandler handler);
  bool hasMethodHandler(const std::string& channel) const;

  // The host's event source for `channel`; a handler without onListen removes it.
  void setStreamHandler(const std::string& channel, StreamHandler handler);

  // Host to app: the app's handler of `channel` answers (MissingPluginException without one).
  runtime::Future<core::Json> invokeOnApp(const std::string& channel, std::string method);
  runtime::Future<core::Json> invokeOnApp(const std::string& channel, std::string method, core::Json arguments);
  bool hasAppHandler(const std::string& channel) const;

  // Every handler and stream dropped. Tests call it between cases.
  void reset();

 private:
  friend class MethodChannel;
  friend class EventChannel;
  friend class EventSink;

  std::shared_ptr<const MethodHandler> hostHandler(const std::string& channel) const;
  std::shared_ptr<const MethodHandler> appHandler(const std::string& channel) const;
  void setAppHandler(const std::string& channel, MethodHandler handler);
  std::shared_ptr<const StreamHandler> streamHandler(const std::string& channel) const;
  std::shared_ptr<detail::EventChannelState> eventState(const std::string& channel, const core::Json* arguments);

  std::map<std::string, std::shared_ptr<const MethodHandler>> hostHandlers_;
  std::map<std::string, std::shared_ptr<const MethodHandler>> appHandlers_;
  std::map<std::string, std::shared_ptr<const StreamHandler>> streamHandlers_;
  std::map<std::string, std::shared_ptr<detail::EventChannelState>> events_;
};

}  // namespace platform
