#pragma once
// The push-registry service (the maker's web service) as the app reaches it: the build channel
// that picks its endpoint and the APNs environment, the endpoints' deployment settings, and
// JSON over HTTPS with the app secret and a 5-second limit. The push registry and the
// prayer-reminder nudge both speak to it through RegistryHttp.
//
// Settings (platform::Settings, empty by default, never logged):
//   ZANDREL_PUSH_REGISTRY_STAGING_URL, ZANDREL_PUSH_REGISTRY_STAGING_SECRET,
//   ZANDREL_PUSH_REGISTRY_PRODUCTION_URL, ZANDREL_PUSH_REGISTRY_PRODUCTION_SECRET.
// Unset, a request fails with platform::NotConfiguredError before any connection.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {
class HttpClient;
}

namespace tessarin {

enum class Environment;

enum class BuildChannel { appstore, testflight, debug };
std::string_view toString(BuildChannel channel);  // "appstore", "testflight", "debug"
BuildChannel buildChannelFor(Environment detected);
// The channel of the environment detected at start-up (not the developer menu's override):
// debug while the app runs in development, else TestFlight's or the App Store's.
BuildChannel currentBuildChannel();
// "development" for debug, "production" otherwise.
std::string_view apnsEnvironmentFor(BuildChannel channel);

enum class PushRegistryEndpoint { staging, production };
std::string_view toString(PushRegistryEndpoint endpoint);
// Staging for debug, production otherwise.
PushRegistryEndpoint endpointFor(BuildChannel channel);

struct EndpointSettings {
  std::string baseUrl;    // no trailing "/"
  std::string appSecret;  // 52 characters
  bool configured() const { return !baseUrl.empty() && !appSecret.empty(); }
};
EndpointSettings endpointSettings(PushRegistryEndpoint endpoint);

// A path segment with everything but unreserved characters percent-encoded.
std::string percentEncoded(std::string_view segment);

struct RegistryAnswer {
  int status = 0;
  std::shared_ptr<const core::Json> body;  // the decoded JSON object; null when not one
  bool ok() const { return status >= 200 && status < 300; }
};

// One endpoint's requests. The HTTP client is made with the object and kept for its life.
class RegistryHttp {
 public:
  // Held twice: by the loop's timer, and by the transfer's own deadline on the wall clock for
  // a loop whose clock stands still while it waits (a late answer is dropped either way).
  static constexpr core::Duration kTimeout = core::Duration::seconds(5);
  explicit RegistryHttp(EndpointSettings settings, std::shared_ptr<platform::HttpClient> http = nullptr);

  // POST with a JSON body (or DELETE, GET without one). Fails with NotConfiguredError when the
  // endpoint is not set, runtime::TimeoutError after 5 seconds, and the HTTP client's errors.
  runtime::Future<RegistryAnswer> send(std::string method, std::string path, std::optional<core::Json> body);

 private:
  EndpointSettings settings_;
  std::shared_ptr<platform::HttpClient> http_;
};

// The label of a transport failure: "socket", "timeout", "tls", else the error's type name.
std::string transportErrorLabel(const std::exception_ptr& error);

}  // namespace tessarin
