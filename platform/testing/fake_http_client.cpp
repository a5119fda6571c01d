#include "platform/testing/fake_http_client.h"

namespace platform::testing {

void FakeHttpClient::respondWith(int status, std::string body, HttpHeaders headers) {
  handler_ = [status, body = std::move(body), headers = std::move(headers)](const HttpRequest& r) {
    HttpResponse res;
    res.status = status;
    res.body = body;
    res.headers = headers;
    res.url = r.url;
    return res;
  };
}

void FakeHttpClient::failWith(HttpErrorKind kind, std::string message) {
  handler_ = [kind, message = std::move(message)](const HttpRequest&) -> HttpResponse { throw HttpError(kind, message); };
}

runtime::Future<HttpResponse> FakeHttpClient::send(HttpRequest request) {
  requests_.push_back(request);
  co_await runtime::Future<void>::done();
  if (!handler_) {
    HttpResponse notFound;
    notFound.status = 404;
    notFound.url = request.url;
    co_return notFound;
  }
  co_return handler_(request);
}

}  // namespace platform::testing
