#pragma once
// The HTTP client's test double: records each request and answers from a handler (by
// default 404), as a microtask, never inside send().

#include <functional>
#include <vector>

#include "platform/http.h"

namespace platform::testing {

class FakeHttpClient : public HttpClient {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;  // may throw HttpError

  void setHandler(Handler handler) { handler_ = std::move(handler); }
  // Answers every request with `status` and `body`.
  void respondWith(int status, std::string body, HttpHeaders headers = {});
  void failWith(HttpErrorKind kind, std::string message = "injected");

  const std::vector<HttpRequest>& requests() const { return requests_; }

  runtime::Future<HttpResponse> send(HttpRequest request) override;

 private:
  Handler handler_;
  std::vector<HttpRequest> requests_;
};

}  // namespace platform::testing
