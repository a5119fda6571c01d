/*
 * Maps the detected environment to a build channel, the channel to an endpoint, and the endpoint
 * to a base URL and app secret read from platform settings. RegistryHttp keeps one such pair with
 * an HTTP client and puts both into each request it sends. An answer of whatever status comes back
 * as a RegistryAnswer, while failures leave send as exceptions that transportErrorLabel reduces to
 * a short label.
 */
#include "tessarin/services/push_registry/push_registry_endpoint.h"

#include <cstdio>

#include "core/json.h"
#include "platform/http.h"
#include "platform/settings.h"
#include "platform/vendor_log.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

std::string_view toString(BuildChannel c) {
  switch (c) {
    case BuildChannel::appstore: return "appstore";
    case BuildChannel::testflight: return "testflight";
    case BuildChannel::debug: return "debug";
  }
  return "appstore";
}

BuildChannel buildChannelFor(Environment e) {
  switch (e) {
    case Environment::development: return BuildChannel::debug;
    case Environment::staging: return BuildChannel::testflight;
    case Environment::production: return BuildChannel::appstore;
  }
  return BuildChannel::appstore;
}

BuildChannel currentBuildChannel() {
  const EnvironmentManager& m = EnvironmentManager::instance();
  // Development counts here only without an install referrer. With one, the default environment
  // decides, so a default of production gives appstore even while environment() says development.
  if (m.environment() == Environment::development && !m.installReferrer()) return BuildChannel::debug;
  return buildChannelFor(m.defaultEnvironment());
}

std::string_view apnsEnvironmentFor(BuildChannel c) { return c == BuildChannel::debug ? "development" : "production"; }

std::string_view toString(PushRegistryEndpoint e) { return e == PushRegistryEndpoint::staging ? "staging" : "production"; }

PushRegistryEndpoint endpointFor(BuildChannel c) {
  return c == BuildChannel::debug ? PushRegistryEndpoint::staging : PushRegistryEndpoint::production;
}

EndpointSettings endpointSettings(PushRegistryEndpoint e) {
  std::string prefix = e == PushRegistryEndpoint::staging ? "ZANDREL_PUSH_REGISTRY_STAGING_" : "ZANDREL_PUSH_REGISTRY_PRODUCTION_";
  // Trailing slashes are dropped because send joins the base URL directly to paths that start with
  // "/"; "host//" becomes "host", and an unset URL stays empty.
  EndpointSettings s{platform::Settings::get(prefix + "URL"), platform::Settings::get(prefix + "SECRET")};
  while (!s.baseUrl.empty() && s.baseUrl.back() == '/') s.baseUrl.pop_back();
  return s;
}

std::string percentEncoded(std::string_view segment) {
  std::string out;
  // The bytes are read as unsigned so that one above 0x7F prints as two hex digits: 0xC3 gives
  // "%C3", and "a/b" becomes "a%2Fb".
  for (unsigned char c : segment) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
        c == '~') {
      out += char(c);
    } else {
      // Room for the percent sign, two hex digits and the terminating zero.
      char b[4];
      std::snprintf(b, sizeof b, "%%%02X", c);
      out += b;
    }
  }
  return out;
}

RegistryHttp::RegistryHttp(EndpointSettings settings, std::shared_ptr<platform::HttpClient> http)
    : settings_(std::move(settings)), http_(http ? std::move(http) : platform::defaultHttpClient()) {}

runtime::Future<RegistryAnswer> RegistryHttp::send(std::string method, std::string path, std::optional<core::Json> body) {
  // Thrown inside the coroutine, so the caller meets it when awaiting the future, before a request
  // is built.
  if (!settings_.configured()) throw platform::NotConfiguredError("push registry");
  platform::HttpRequest request;
  request.method = std::move(method);
  request.url = settings_.baseUrl + path;
  request.headers.emplace_back("X-App-Secret", settings_.appSecret);
  if (body) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = body->dump();
  }
  request.headTimeout = request.idleTimeout = request.deadline = kTimeout;
  // Without redirects the secret header goes to the configured base URL alone.
  request.followRedirects = false;
  // The app secret travels only encrypted.
  request.httpsOnly = true;
  request.maxBodyBytes = 1 << 20;
  auto answer = platform::sendWithin(*http_, std::move(request), kTimeout);
  platform::HttpResponse response = co_await answer;
  RegistryAnswer out;
  out.status = response.status;
  // Parsing without exceptions yields a discarded value for bad text. That text, or valid JSON
  // such as "[]", leaves body null while the status is still returned.
  core::Json decoded = core::Json::parse(response.body, nullptr, false);
  if (!decoded.is_discarded() && decoded.is_object()) out.body = std::make_shared<const core::Json>(std::move(decoded));
  co_return out;
}

// The pointer must hold an exception, since rethrowing a null one is undefined.
std::string transportErrorLabel(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const runtime::TimeoutError&) {
    return "timeout";
  } catch (const platform::HttpError& e) {
    switch (e.kind()) {
      case platform::HttpErrorKind::connection: return "socket";
      case platform::HttpErrorKind::tls: return "tls";
      case platform::HttpErrorKind::headTimeout:
      case platform::HttpErrorKind::bodyTimeout:
      case platform::HttpErrorKind::deadline: return "timeout";
      default: return "HttpError";
    }
  } catch (...) {
    // Keeps what follows the last "::", so "std::runtime_error" becomes "runtime_error".
    std::string type = describeErrorType(error);
    size_t colon = type.rfind("::");
    return colon == std::string::npos ? type : type.substr(colon + 2);
  }
}

}  // namespace tessarin
