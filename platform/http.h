#pragma once
// HTTP requests, in the image of the platform's HTTP client, over libcurl.
//
// - A request names its method, URL, headers and body, and has three time-outs: one for the
//   response head (connecting, TLS and the status line and headers), one for each gap between
//   pieces of the body, and a deadline for the whole exchange on the wall clock, so that a
//   server that trickles its answer cannot hold a request longer. A body over `maxBodyBytes`
//   is aborted while it streams.
// - Redirects are followed (at most 5, http and https only) unless the request says not to;
//   then the 3xx response itself is the result, its Location header unread. A request marked
//   `httpsOnly` (one that carries a secret) is refused before any connection unless its URL is
//   https, and follows no redirect but to https.
// - TLS is always verified: the system's trust store, plus the extra CA certificates a client
//   is made with (the tests' own CA). Only http and https URLs are accepted.
// - The transfer runs on a thread of its own; the future completes on the calling loop.
// Failures are HttpError with a kind; an HTTP error status (404, 500) is a response, not an
// error. Nothing here logs a request's headers or body (they may carry secrets).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "runtime/future.h"

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url{};
  HttpHeaders headers{};
  std::string body{};
  core::Duration headTimeout = core::Duration::seconds(30);
  core::Duration idleTimeout = core::Duration::seconds(30);
  // The whole exchange, from the start to the body's last byte.
  core::Duration deadline = core::Duration::seconds(30);
  bool followRedirects = true;
  bool httpsOnly = false;
  std::optional<size_t> maxBodyBytes{};
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers{};  // as received, in order
  std::string body{};
  std::string url{};  // the URL that answered (after redirects)

  // The first header of that name, compared without case.
  std::optional<std::string> header(std::string_view name) const;
};

enum class HttpErrorKind {
  invalidRequest,  // a malformed URL, a scheme other than http or https (https for httpsOnly), an unknown method
  connection,      // the host could not be resolved or reached, or the connection broke
  tls,             // the certificate was not trusted or the handshake failed
  headTimeout,     // no complete response head within headTimeout
  bodyTimeout,     // a gap between body pieces longer than idleTimeout
  deadline,        // no whole answer within the request's deadline
  tooLarge,        // the body passed maxBodyBytes
  protocol,        // anything else the transfer reported
};

std::string_view toString(HttpErrorKind kind);  // "invalidRequest", ...

class HttpError : public std::runtime_error {
 public:
  HttpError(HttpErrorKind kind, const std::string& message, std::optional<uint64_t> declaredLength = std::nullopt);
  HttpErrorKind kind() const { return kind_; }
  // For tooLarge: the Content-Length the response announced, when it did (the body was then
  // refused before it streamed); nothing when the excess was only seen while reading.
  std::optional<uint64_t> declaredLength() const { return declaredLength_; }

 private:
  HttpErrorKind kind_;
  std::optional<uint64_t> declaredLength_;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual runtime::Future<HttpResponse> send(HttpRequest request) = 0;
};

class CurlHttpClient : public HttpClient {
 public:
  struct Options {
    // PEM certificates trusted in addition to the system's store.
    std::string extraCaPem{};
    // When set, the only certificates trusted (the system's store is not consulted): a server
    // must show one of these, or one they issued, for its own name.
    std::string pinnedPem{};
  };
  CurlHttpClient();
  explicit CurlHttpClient(Options options);
  runtime::Future<HttpResponse> send(HttpRequest request) override;

  // The transfer itself, on the calling thread (blocking). send() runs it on a worker.
  static HttpResponse perform(const HttpRequest& request, const Options& options);

 private:
  Options options_;
};

// The process's client (system trust store only).
std::shared_ptr<HttpClient> defaultHttpClient();

// The answer of `request` when it comes within `limit` on the loop's clock, else
// runtime::TimeoutError at the limit. The transfer keeps its own deadline on the wall clock
// (give it `limit` too: a loop whose clock stands still while it waits for the transfer never
// reaches the limit); a late answer, or late failure, is dropped.
runtime::Future<HttpResponse> sendWithin(HttpClient& client, HttpRequest request, core::Duration limit);

}  // namespace platform
