#pragma once
// The product-analytics client (PostHog's, on the phone): the operations the app's analytics
// service and experiments use. The embedded default writes each call to the vendor call log
// (vendor_log.h) and sends nothing; it knows no feature flags.

#include <memory>
#include <string>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {

enum class PersonProfiles { always, identifiedOnly, never };

struct AnalyticsClientConfig {
  std::string apiKey{};  // a setting; never logged
  std::string host{};    // a setting; never logged
  bool debug = false;
  bool captureApplicationLifecycleEvents = false;
  bool optOut = false;
  PersonProfiles personProfiles = PersonProfiles::identifiedOnly;
  bool preloadFeatureFlags = false;
  bool sessionReplay = false;
  bool maskAllTexts = true;
  bool maskAllImages = true;
  core::Duration throttleDelay = core::Duration::seconds(1);
};

class ProductAnalyticsClient {
 public:
  virtual ~ProductAnalyticsClient() = default;

  // Fails with NotConfiguredError when the key or the host is empty.
  virtual runtime::Future<void> setup(AnalyticsClientConfig config) = 0;
  virtual runtime::Future<void> enable() = 0;
  virtual runtime::Future<void> disable() = 0;
  virtual runtime::Future<void> close() = 0;
  // `properties`: a JSON object (null for none).
  virtual runtime::Future<void> capture(std::string event, core::Json properties) = 0;
  virtual runtime::Future<void> identify(std::string userId, core::Json userProperties, core::Json userPropertiesSetOnce) = 0;
  virtual runtime::Future<void> registerProperty(std::string key, core::Json value) = 0;  // the client's "register"
  virtual runtime::Future<void> unregister(std::string key) = 0;
  virtual runtime::Future<void> flush() = 0;
  // The flag's value (a boolean or a variant name), null when the client has none for it.
  virtual runtime::Future<core::Json> getFeatureFlag(std::string key) = 0;
  virtual runtime::Future<void> reloadFeatureFlags() = 0;
};

// The embedded default.
class LoggingAnalyticsClient : public ProductAnalyticsClient {
 public:
  runtime::Future<void> setup(AnalyticsClientConfig config) override;
  runtime::Future<void> enable() override;
  runtime::Future<void> disable() override;
  runtime::Future<void> close() override;
  runtime::Future<void> capture(std::string event, core::Json properties) override;
  runtime::Future<void> identify(std::string userId, core::Json userProperties, core::Json userPropertiesSetOnce) override;
  runtime::Future<void> registerProperty(std::string key, core::Json value) override;
  runtime::Future<void> unregister(std::string key) override;
  runtime::Future<void> flush() override;
  // Null: the default knows no flags.
  runtime::Future<core::Json> getFeatureFlag(std::string key) override;
  // Fails with NotConfiguredError: there is no flag service to reload from.
  runtime::Future<void> reloadFeatureFlags() override;

 protected:
  // Where each call goes; the recording double overrides it.
  virtual void record(const std::string& call, core::Json args);
};

}  // namespace platform
