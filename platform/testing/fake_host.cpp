#include "platform/testing/fake_host.h"

namespace platform::testing {

FakeHostChannel::FakeHostChannel(std::string channel, ChannelRegistry& registry)
    : channel_(std::move(channel)), registry_(registry), state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  auto channelName = channel_;
  registry_.setMethodHandler(channel_, [weak, channelName](const MethodCall& call) -> runtime::Future<core::Json> {
    auto s = weak.lock();
    if (!s) throw MissingPluginException(call.method(), channelName);
    s->calls.push_back({call.method(), call.arguments()});
    auto it = s->handlers.find(call.method());
    if (it == s->handlers.end()) throw MissingPluginException(call.method(), channelName);
    auto handler = it->second;  // a copy: the handler may replace itself
    return handler(call);
  });
}

FakeHostChannel::~FakeHostChannel() { registry_.setMethodHandler(channel_, nullptr); }

void FakeHostChannel::answer(const std::string& method, core::Json value) {
  state_->handlers[method] = syncHandler([value = std::move(value)](const MethodCall&) { return value; });
}

void FakeHostChannel::fail(const std::string& method, std::string code, std::optional<std::string> message,
                           core::Json details) {
  state_->handlers[method] = [=](const MethodCall&) -> runtime::Future<core::Json> {
    throw PlatformException(code, message, details);
  };
}

void FakeHostChannel::handle(const std::string& method, MethodHandler handler) {
  state_->handlers[method] = std::move(handler);
}

std::vector<std::string> FakeHostChannel::methods() const {
  std::vector<std::string> out;
  for (const auto& c : state_->calls) out.push_back(c.method);
  return out;
}

FakeHostEvents::FakeHostEvents(std::string channel, ChannelRegistry& registry)
    : channel_(std::move(channel)), registry_(registry), state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  StreamHandler handler;
  handler.onListen = [weak](const core::Json& arguments, std::shared_ptr<EventSink> sink) {
    if (auto s = weak.lock()) {
      ++s->listens;
      s->arguments = arguments;
      s->sink = std::move(sink);
    }
  };
  handler.onCancel = [weak](const core::Json&) {
    if (auto s = weak.lock()) {
      ++s->cancels;
      s->sink.reset();
    }
  };
  registry_.setStreamHandler(channel_, std::move(handler));
}

FakeHostEvents::~FakeHostEvents() { registry_.setStreamHandler(channel_, {}); }

void FakeHostEvents::emit(core::Json event) {
  if (state_->sink) state_->sink->success(std::move(event));
}

void FakeHostEvents::fail(std::string code, std::optional<std::string> message) {
  if (state_->sink) state_->sink->error(std::move(code), std::move(message));
}

void FakeHostEvents::end() {
  if (auto sink = std::move(state_->sink)) sink->endOfStream();
}

}  // namespace platform::testing
