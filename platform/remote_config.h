#pragma once
// The remote-configuration client (Firebase Remote Config, on the phone): custom signals,
// settings, in-app defaults, fetch and activate, typed reads with the value's source, the last
// fetch's time and status, and live updates.
//
// The embedded default holds the defaults and activated values in memory and writes each
// call to the vendor call log. Its server is the data directory's vendors/remote-config.json (a
// JSON object; each value's text, a bool as "true"/"false", a number as written): without that
// file fetching fails with NotConfiguredError and leaves the status "failure", so reads give
// the in-app defaults; a file that is no JSON object fails the fetch too.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace platform {

enum class RemoteValueSource { staticValue, defaultValue, remote };
enum class RemoteFetchStatus { noFetchYet, success, failure, throttle };
std::string_view toString(RemoteValueSource source);  // "static", "default", "remote"
std::string_view toString(RemoteFetchStatus status);  // "noFetchYet", "success", "failure", "throttle"

// A value as the client keeps it: text, with readings in the client's own manner.
struct RemoteConfigValue {
  std::string text{};  // empty for a static (unknown) key
  RemoteValueSource source = RemoteValueSource::staticValue;

  bool asBool() const;      // "1", "true", "t", "yes", "y", "on" (any case); false otherwise
  int64_t asInt() const;    // the whole text as an integer, else 0
  double asDouble() const;  // the whole text as a number, else 0
};

struct RemoteConfigSettings {
  core::Duration fetchTimeout = core::Duration::seconds(60);
  core::Duration minimumFetchInterval = core::Duration::hours(12);
};

class RemoteConfigClient {
 public:
  virtual ~RemoteConfigClient() = default;

  virtual runtime::Future<void> ensureInitialized() = 0;
  virtual runtime::Future<void> setCustomSignals(std::map<std::string, std::string> signals) = 0;
  virtual runtime::Future<void> setConfigSettings(RemoteConfigSettings settings) = 0;
  // Values are booleans, numbers or texts (kept as their text form).
  virtual runtime::Future<void> setDefaults(std::map<std::string, core::Json> defaults) = 0;
  // True when fetched values were activated. Fails when the fetch fails.
  virtual runtime::Future<bool> fetchAndActivate() = 0;
  virtual runtime::Future<bool> activate() = 0;

  virtual RemoteConfigValue getValue(const std::string& key) const = 0;
  bool getBool(const std::string& key) const { return getValue(key).asBool(); }
  std::string getString(const std::string& key) const { return getValue(key).text; }
  int64_t getInt(const std::string& key) const { return getValue(key).asInt(); }
  double getDouble(const std::string& key) const { return getValue(key).asDouble(); }

  // The epoch until a fetch has succeeded.
  virtual core::DateTime lastFetchTime() const = 0;
  virtual RemoteFetchStatus lastFetchStatus() const = 0;
  // Each event names the keys that changed on the server (activate to use them).
  virtual runtime::Stream<std::set<std::string>> onConfigUpdated() = 0;
};

// The embedded default; also the base of the test double.
class LocalRemoteConfig : public RemoteConfigClient {
 public:
  LocalRemoteConfig();
  ~LocalRemoteConfig() override;

  runtime::Future<void> ensureInitialized() override;
  runtime::Future<void> setCustomSignals(std::map<std::string, std::string> signals) override;
  runtime::Future<void> setConfigSettings(RemoteConfigSettings settings) override;
  runtime::Future<void> setDefaults(std::map<std::string, core::Json> defaults) override;
  runtime::Future<bool> fetchAndActivate() override;
  runtime::Future<bool> activate() override;
  RemoteConfigValue getValue(const std::string& key) const override;
  core::DateTime lastFetchTime() const override { return lastFetchTime_; }
  RemoteFetchStatus lastFetchStatus() const override { return lastFetchStatus_; }
  runtime::Stream<std::set<std::string>> onConfigUpdated() override;

 protected:
  virtual void record(const std::string& call, core::Json args);
  // The server's answer to a fetch: its values, or a failure. The default has no server.
  virtual runtime::Future<std::map<std::string, std::string>> fetchFromServer();

  std::map<std::string, std::string> defaults_{};
  std::map<std::string, std::string> active_{};
  std::map<std::string, std::string> fetched_{};  // fetched, not yet activated
  bool hasFetched_ = false;
  core::DateTime lastFetchTime_;
  RemoteFetchStatus lastFetchStatus_ = RemoteFetchStatus::noFetchYet;
  std::shared_ptr<runtime::StreamController<std::set<std::string>>> updates_;
};

}  // namespace platform
