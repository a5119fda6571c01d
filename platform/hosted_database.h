#pragma once
// The hosted-database service's client: one remote-procedure call with named arguments, over
// HTTPS. The project's address and its publishable client key are given by the caller (they
// are settings, never literals); the key travels in the "apikey" and "Authorization: Bearer"
// headers of each call and is never logged or put into an error text.
//
// A call is POST <project>/rest/v1/rpc/<function> with the arguments as one JSON object (their
// order kept). A 2xx answer's body is decoded as JSON (an empty body is null); any other
// status fails with HostedDatabaseError (the status, and the service's own message when its
// body has one), as does a body that is not JSON. Transfer failures are platform::HttpError.

#include <memory>
#include <stdexcept>
#include <string>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "platform/http.h"
#include "runtime/future.h"

namespace platform {

class HostedDatabaseError : public std::runtime_error {
 public:
  HostedDatabaseError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }  // 0: the answer could not be read

 private:
  int status_;
};

class HostedDatabaseClient {
 public:
  static constexpr size_t kMaxAnswerBytes = 1 << 20;

  HostedDatabaseClient(std::string projectUrl, std::string publishableKey,
                       std::shared_ptr<HttpClient> http = defaultHttpClient(),
                       core::Duration timeout = core::Duration::seconds(10));

  // Calls the remote procedure `function` (letters, digits and '_' only) with `arguments`.
  runtime::Future<core::Json> rpc(std::string function, core::Json arguments) const;

 private:
  std::string projectUrl_;
  std::string key_;
  std::shared_ptr<HttpClient> http_;
  core::Duration timeout_;
};

}  // namespace platform
