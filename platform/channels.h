#pragma once
// Named channels between the app and the native host (and the host's plug-ins), in the image
// of the UI toolkit's platform channels. Values are JSON-like (core::Json: null, bool, int,
// double, string, bytes as a binary value, lists and maps).
//
// - MethodChannel(name).invokeMethod(method, args) asks the host and completes with its
//   answer. It fails with MissingPluginException when nothing answers the channel or the
//   method ("not implemented"), and with PlatformException (code, message, details) when the
//   host answers with an error. The host's handler never runs inside the call: the request is
//   delivered as a microtask, as a message to another side would be.
// - setMethodCallHandler installs the app's answer to calls that the host makes.
// - EventChannel(name).receiveBroadcastStream(args) is the host's stream of events on that
//   channel. The host is asked to start when the first listener comes and to stop when the
//   last one leaves; the host's errors arrive as PlatformException, its end of stream closes
//   the stream, and a channel without a stream handler delivers one MissingPluginException.
//
// The host side (handlers per channel name, calls to the app) is ChannelRegistry
// (channel_registry.h). Loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace platform {

class ChannelRegistry;

// One call on a channel: the method's name and its arguments (null when there are none).
class MethodCall {
 public:
  explicit MethodCall(std::string method);
  MethodCall(std::string method, core::Json arguments);
  const std::string& method() const { return method_; }
  const core::Json& arguments() const { return *arguments_; }

 private:
  std::string method_;
  std::shared_ptr<const core::Json> arguments_;
};

// The other side answered with an error.
class PlatformException : public std::runtime_error {
 public:
  explicit PlatformException(std::string code, std::optional<std::string> message = std::nullopt);
  PlatformException(std::string code, std::optional<std::string> message, core::Json details);
  const std::string& code() const { return code_; }
  const std::optional<std::string>& message() const { return message_; }
  const core::Json& details() const { return *details_; }  // null when none

 private:
  std::string code_;
  std::optional<std::string> message_;
  std::shared_ptr<const core::Json> details_;
};

// Nothing on the other side answers this channel or this method.
class MissingPluginException : public std::runtime_error {
 public:
  MissingPluginException(const std::string& method, const std::string& channel);
  // "No implementation found for method <method> on channel <channel>"
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// A handler of calls, on either side: the answer as a future. Throwing (or failing the future
// with) PlatformException answers with that error, MissingPluginException answers "not
// implemented", and any other exception becomes PlatformException("error", its message).
using MethodHandler = std::function<runtime::Future<core::Json>(const MethodCall&)>;

// A handler that answers at once.
MethodHandler syncHandler(std::function<core::Json(const MethodCall&)> fn);

class MethodChannel {
 public:
  // `registry` defaults to the process-wide one.
  explicit MethodChannel(std::string name, ChannelRegistry* registry = nullptr);
  const std::string& name() const { return name_; }

  runtime::Future<core::Json> invokeMethod(std::string method) const;
  runtime::Future<core::Json> invokeMethod(std::string method, core::Json arguments) const;

  // The app's answer to the host's calls on this channel; nullptr removes it.
  void setMethodCallHandler(MethodHandler handler) const;

 private:
  std::string name_;
  ChannelRegistry* registry_;
};

class EventChannel {
 public:
  explicit EventChannel(std::string name, ChannelRegistry* registry = nullptr);
  const std::string& name() const { return name_; }

  // One broadcast stream per channel name, as the host keeps one stream per channel: later
  // calls give the same stream while it is open, and the arguments of the call made before
  // the first listener reach the host.
  runtime::Stream<core::Json> receiveBroadcastStream() const;
  runtime::Stream<core::Json> receiveBroadcastStream(core::Json arguments) const;

 private:
  std::string name_;
  ChannelRegistry* registry_;
};

}  // namespace platform
