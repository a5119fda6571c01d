#pragma once
// HttpPrayerLaNudgeClient: the push-registry service's "/la/" requests for the prayer-reminder
// Live Activity (token, schedule, activity reports, status logs, the test nudge, the device's
// status), JSON with the app secret and a 5-second limit (RegistryHttp). A status other than
// 2xx is an answer, not an error; a body that is not a JSON object is an absent body.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/services/prayer_la_nudge/prayer_windows.h"
#include "tessarin/services/push_registry/push_registry_endpoint.h"

namespace tessarin {

struct PrayerLaNudgeResponse {
  int statusCode = 0;
  std::shared_ptr<const core::Json> body;  // a JSON object, or null
  bool ok() const { return statusCode >= 200 && statusCode < 300; }
  // The body's "has_token" when it is a bool.
  std::optional<bool> hasToken() const;
};

class HttpPrayerLaNudgeClient {
 public:
  explicit HttpPrayerLaNudgeClient(EndpointSettings settings, std::shared_ptr<platform::HttpClient> http = nullptr);
  virtual ~HttpPrayerLaNudgeClient() = default;

  runtime::Future<PrayerLaNudgeResponse> postToken(std::string deviceId, std::string token, std::string apnsEnvironment,
                                                   bool supportsInputPushToken, std::string language);
  runtime::Future<PrayerLaNudgeResponse> deleteToken(std::string deviceId);
  runtime::Future<PrayerLaNudgeResponse> postSchedule(std::string deviceId, const std::vector<PrayerWindow>& windows);
  runtime::Future<PrayerLaNudgeResponse> postActivity(std::string deviceId, std::string day, std::string prayer,
                                                      std::string apnsEnvironment, std::optional<std::string> token,
                                                      bool ended, std::optional<int64_t> activityEndEpoch);
  runtime::Future<PrayerLaNudgeResponse> postLogs(std::string deviceId, core::Json logs);
  runtime::Future<PrayerLaNudgeResponse> postTestNudge(std::string deviceId);
  // The device's record for status 200 with a JSON object; else none.
  runtime::Future<std::optional<core::Json>> getStatus(std::string deviceId);

 private:
  runtime::Future<PrayerLaNudgeResponse> post(std::string path, core::Json body);
  RegistryHttp http_;
};

}  // namespace tessarin
