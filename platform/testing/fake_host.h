#pragma once
// Test doubles of the host's side of the channels: a method channel that records the app's
// calls and answers from a table, and an event source that a test feeds by hand.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/channel_registry.h"

namespace platform::testing {

class FakeHostChannel {
 public:
  // Registers itself as the host's handler of `channel`; unregisters when destroyed.
  explicit FakeHostChannel(std::string channel, ChannelRegistry& registry = ChannelRegistry::instance());
  ~FakeHostChannel();
  FakeHostChannel(const FakeHostChannel&) = delete;
  FakeHostChannel& operator=(const FakeHostChannel&) = delete;

  // How `method` is answered. A method with no answer set is "not implemented".
  void answer(const std::string& method, core::Json value);
  void fail(const std::string& method, std::string code, std::optional<std::string> message = std::nullopt,
            core::Json details = nullptr);
  void handle(const std::string& method, MethodHandler handler);

  struct Call {
    std::string method;
    core::Json arguments;
  };
  const std::vector<Call>& calls() const { return state_->calls; }
  std::vector<std::string> methods() const;
  void clearCalls() { state_->calls.clear(); }

 private:
  struct State {
    std::vector<Call> calls;
    std::map<std::string, MethodHandler> handlers;
  };
  std::string channel_;
  ChannelRegistry& registry_;
  std::shared_ptr<State> state_;
};

class FakeHostEvents {
 public:
  explicit FakeHostEvents(std::string channel, ChannelRegistry& registry = ChannelRegistry::instance());
  ~FakeHostEvents();
  FakeHostEvents(const FakeHostEvents&) = delete;
  FakeHostEvents& operator=(const FakeHostEvents&) = delete;

  bool isListening() const { return state_->sink && state_->sink->isActive(); }
  int listenCount() const { return state_->listens; }
  int cancelCount() const { return state_->cancels; }
  const core::Json& lastArguments() const { return state_->arguments; }

  // Each is ignored while the app does not listen.
  void emit(core::Json event);
  void fail(std::string code, std::optional<std::string> message = std::nullopt);
  void end();

 private:
  struct State {
    std::shared_ptr<EventSink> sink;
    int listens = 0;
    int cancels = 0;
    core::Json arguments;
  };
  std::string channel_;
  ChannelRegistry& registry_;
  std::shared_ptr<State> state_;
};

}  // namespace platform::testing
