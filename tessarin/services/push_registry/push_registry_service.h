#pragma once
// PushRegistryService: registers the device with the push-registry service (device id, account
// identifier, push token, APNs token, build channel, app version, locale, time zone) at every
// start, on a new push token, on a new account identifier and on demand. An identical payload
// that succeeded less than 24 hours ago is not sent again (its canonical JSON is the identity).
// Runs never overlap; each call gets its own run and outcome. The last attempt is stored, and
// each outcome goes to analytics once per distinct status signature, through a chain of its
// own that a run never waits for.
//
// One process-wide instance; loop-bound. Logs under "[PUSH_REGISTRY]".

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/services/push_registry/push_registry_endpoint.h"

namespace platform {
class SharedPreferences;
class HttpClient;
}

namespace tessarin {

enum class PushRegistryOutcome {
  success,
  failed,
  forbidden,
  rateLimited,
  skippedDebounced,
  skippedNoDeviceId,
  skippedNoRcId,
  skippedNoToken,
};
std::string_view name(PushRegistryOutcome outcome);  // "skippedDebounced"

struct PushRegistryPayload {
  std::string deviceId, rcAppUserId, fcmToken;
  std::optional<std::string> apnsToken;
  std::string channel, appVersion, locale;
  std::optional<std::string> tz;

  core::Json toJson() const;
  // The same keys in ascending order, compact: the payload's identity for the debounce.
  std::string canonicalJson() const;
};

struct PushRegistryAttempt {
  int64_t ts = 0;  // milliseconds since the epoch
  std::string trigger, outcome;
  std::optional<int64_t> statusCode;

  core::Json toJson() const;
  std::string toJsonString() const;
  // None for no text, text that is not JSON, or a field of the wrong type.
  static std::optional<PushRegistryAttempt> fromJsonString(const std::optional<std::string>& text);
  bool operator==(const PushRegistryAttempt&) const = default;
};

struct PushRegistryResponse {
  int statusCode = 0;
  std::shared_ptr<const core::Json> body;  // a JSON object, or null
};

class PushRegistryClient {
 public:
  virtual ~PushRegistryClient() = default;
  virtual runtime::Future<PushRegistryResponse> registerDevice(const PushRegistryPayload& payload,
                                                               std::optional<std::string> internalSecret) = 0;
  // The device's record for status 200, else none.
  virtual runtime::Future<std::optional<core::Json>> getDevice(std::string deviceId) = 0;
};

class HttpPushRegistryClient : public PushRegistryClient {
 public:
  explicit HttpPushRegistryClient(EndpointSettings settings, std::shared_ptr<platform::HttpClient> http = nullptr);
  runtime::Future<PushRegistryResponse> registerDevice(const PushRegistryPayload& payload,
                                                       std::optional<std::string> internalSecret) override;
  runtime::Future<std::optional<core::Json>> getDevice(std::string deviceId) override;

 private:
  RegistryHttp http_;
};

class PushRegistryService {
 public:
  static constexpr const char* kLastSuccessPayloadKey = "push_registry_last_success_payload";
  static constexpr const char* kLastSuccessAtKey = "push_registry_last_success_at";
  static constexpr const char* kLastAttemptKey = "push_registry_last_attempt";
  static constexpr const char* kLastReportedStatusKey = "push_registry_last_reported_status";
  // Where the account identifier is kept (written by the purchases code when it learns it).
  static constexpr const char* kAccountIdKey = "rc_app_user_id";
  static constexpr int64_t kDebounceMs = 86'400'000;
  static constexpr core::Duration kProviderWait = core::Duration::seconds(2);
  static constexpr core::Duration kReportWaitLimit = core::Duration::seconds(90);
  static constexpr core::Duration kReportPoll = core::Duration::milliseconds(250);

  // The values of the payload and the things around the service; empty ones take the app's.
  struct Providers {
    std::function<runtime::Future<std::optional<std::string>>()> fcmToken, apnsToken, timeZone;
    std::function<std::string()> appVersion, appBuild, locale;
    std::function<BuildChannel()> buildChannel;
    std::function<std::optional<std::string>()> rcAppUserId;
    std::function<platform::SharedPreferences&()> prefs;
    std::function<bool()> reportGateGaveUp;  // the start-up preference gate gave up
    std::function<bool()> analyticsReady;
    std::function<runtime::Future<bool>(std::string event, core::Json properties)> trackConfirmed;
    std::function<std::shared_ptr<PushRegistryClient>(PushRegistryEndpoint)> makeClient;
  };

  static PushRegistryService& instance();
  static void resetForTesting(Providers providers = {});

  runtime::Future<PushRegistryOutcome> registerIfNeeded(std::string trigger, bool force = false,
                                                        std::optional<std::string> internalSecret = std::nullopt);
  std::optional<PushRegistryAttempt> lastAttempt() const;
  runtime::Future<std::optional<core::Json>> fetchServerRecord();

  // Completes when every status report queued so far has run (tests, the host).
  runtime::Future<void> whenReportsIdle() const { return reportTail_; }
  // "3.4.1:120:success:has_apns_token=true"
  static std::string signature(std::string_view version, std::string_view build, PushRegistryOutcome outcome,
                               std::optional<int64_t> statusCode, const std::map<std::string, core::Json>& details);

 private:
  explicit PushRegistryService(Providers providers);
  using Details = std::map<std::string, core::Json>;
  runtime::Future<PushRegistryOutcome> run(std::string trigger, bool force, std::optional<std::string> internalSecret);
  runtime::Future<PushRegistryOutcome> runAfter(runtime::Future<PushRegistryOutcome> previous, std::string trigger,
                                                bool force, std::optional<std::string> internalSecret);
  runtime::Future<PushRegistryOutcome> recordSkip(const std::string& trigger, PushRegistryOutcome outcome, Details details);
  runtime::Future<void> recordAttempt(const std::string& trigger, PushRegistryOutcome outcome, Details details,
                                      std::optional<int64_t> statusCode);
  runtime::Future<void> saveAttempt(const std::string& trigger, PushRegistryOutcome outcome,
                                    std::optional<int64_t> statusCode);
  void queueReport(std::string trigger, PushRegistryOutcome outcome, Details details, std::optional<int64_t> statusCode);
  runtime::Future<void> reportStatus(std::string trigger, PushRegistryOutcome outcome, Details details,
                                     std::optional<int64_t> statusCode);
  runtime::Future<bool> trackConfirmed(std::string event, core::Json properties);
  std::shared_ptr<PushRegistryClient> clientFor(PushRegistryEndpoint endpoint);

  Providers providers_;
  std::optional<runtime::Future<PushRegistryOutcome>> inFlight_;
  uint64_t runCounter_ = 0, inFlightRun_ = 0;
  runtime::Future<void> reportTail_ = runtime::Future<void>::done();
  std::map<PushRegistryEndpoint, std::shared_ptr<PushRegistryClient>> clients_;
};

}  // namespace tessarin
