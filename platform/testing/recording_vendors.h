#pragma once
// Recording doubles of the vendor clients: every call kept in memory (name and arguments, as
// the default would log them), with the answers a test needs to set: feature flags, server
// values and their fetch outcome, a push token, failures of chosen calls.

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/vendors.h"

namespace platform::testing {

struct RecordedCall {
  std::string call;
  core::Json args;
};

class CallRecorder {
 public:
  const std::vector<RecordedCall>& calls() const { return calls_; }
  std::vector<std::string> callNames() const;
  std::vector<RecordedCall> callsNamed(const std::string& call) const;
  void clearCalls() { calls_.clear(); }
  // Calls of these names fail (as failed futures) with a std::runtime_error.
  void failCalls(std::set<std::string> names) { failing_ = std::move(names); }

 protected:
  void keep(const std::string& call, core::Json args) { calls_.push_back({call, std::move(args)}); }
  template <class T>
  runtime::Future<T> orFail(const std::string& call, runtime::Future<T> f) const {
    if (!failing_.count(call)) return f;
    return runtime::Future<T>::error(std::make_exception_ptr(std::runtime_error("injected " + call + " failure")));
  }

 private:
  std::vector<RecordedCall> calls_;
  std::set<std::string> failing_;
};

class RecordingAnalyticsClient : public LoggingAnalyticsClient, public CallRecorder {
 public:
  void setFeatureFlag(const std::string& key, core::Json value) { flags_[key] = std::move(value); }
  void clearFeatureFlags() { flags_.clear(); }
  // Reloads then stay pending until releaseReloads() (a reload that hangs).
  void holdReloads(bool hold) { holdReloads_ = hold; }
  void releaseReloads();

  runtime::Future<void> setup(AnalyticsClientConfig config) override { return orFail("setup", LoggingAnalyticsClient::setup(config)); }
  runtime::Future<void> enable() override { return orFail("enable", LoggingAnalyticsClient::enable()); }
  runtime::Future<void> disable() override { return orFail("disable", LoggingAnalyticsClient::disable()); }
  runtime::Future<void> close() override { return orFail("close", LoggingAnalyticsClient::close()); }
  runtime::Future<void> capture(std::string event, core::Json properties) override;
  runtime::Future<void> identify(std::string userId, core::Json userProperties, core::Json setOnce) override;
  runtime::Future<void> registerProperty(std::string key, core::Json value) override;
  runtime::Future<void> unregister(std::string key) override;
  runtime::Future<void> flush() override { return orFail("flush", LoggingAnalyticsClient::flush()); }
  runtime::Future<core::Json> getFeatureFlag(std::string key) override;
  runtime::Future<void> reloadFeatureFlags() override;

 protected:
  void record(const std::string& call, core::Json args) override { keep(call, std::move(args)); }

 private:
  std::map<std::string, core::Json> flags_;
  bool holdReloads_ = false;
  std::vector<runtime::Completer<void>> heldReloads_;
};

class RecordingCrashReporter : public LoggingCrashReporter, public CallRecorder {
 public:
  struct Captured {
    CrashEvent event;
    CrashScope scope;
    std::string id;
  };
  const std::vector<Captured>& events() const { return events_; }
  // On without a start (a reporter the host already started).
  void setEnabled(bool on) { enabled_ = on; }

  runtime::Future<void> start(CrashReporterOptions options) override { return orFail("start", LoggingCrashReporter::start(options)); }
  runtime::Future<std::string> captureEvent(CrashEvent event, CrashScope scope) override;

 protected:
  void record(const std::string& call, core::Json args) override { keep(call, std::move(args)); }

 private:
  std::vector<Captured> events_;
};

class FakeRemoteConfig : public LocalRemoteConfig, public CallRecorder {
 public:
  // What the next fetches bring; until set, fetching fails as the default's does.
  void setServerValues(std::map<std::string, std::string> values) { server_ = std::move(values); }
  void clearServer() { server_.reset(); }
  // A live update from the server: the values change there and the keys are announced.
  void pushUpdate(std::map<std::string, std::string> values);
  void setLastFetch(core::DateTime time, RemoteFetchStatus status) {
    lastFetchTime_ = time;
    lastFetchStatus_ = status;
  }

 protected:
  void record(const std::string& call, core::Json args) override { keep(call, std::move(args)); }
  runtime::Future<std::map<std::string, std::string>> fetchFromServer() override;

 private:
  std::optional<std::map<std::string, std::string>> server_;
};

class FakePushMessaging : public LocalPushMessaging, public CallRecorder {
 public:
  void setToken(std::optional<std::string> token) { token_ = std::move(token); }
  const std::set<std::string>& topics() const { return topics_; }

 protected:
  void record(const std::string& call, core::Json args) override { keep(call, std::move(args)); }
  runtime::Future<std::optional<std::string>> tokenFromService() override;
  runtime::Future<void> topicAtService(const std::string& topic, bool subscribe) override;

 private:
  std::optional<std::string> token_;
  std::set<std::string> topics_;
};

}  // namespace platform::testing
