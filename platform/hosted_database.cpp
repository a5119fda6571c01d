/*
 * Makes a remote procedure call as one HTTP POST and turns the answer into JSON or an exception.
 * The constructor settles the address and the HTTP client; each call then builds a request of its
 * own and changes nothing in the object.
 */
#include "platform/hosted_database.h"

#include <utility>

#include "core/errors.h"
#include "core/json.h"

namespace platform {
namespace {

// The name goes into the URL path unescaped, so a '/', '?' or '%' in it would address something
// else.
bool isProcedureName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The service's own words for a refusal, when its body carries them.
std::string refusalText(const HttpResponse& response) {
  std::string text = "The hosted database answered " + std::to_string(response.status);
  try {
    auto body = core::Json::parse(response.body);
    if (body.is_object()) {
      auto m = body.find("message");
      // A 404 whose message is "unknown function" reads "The hosted database answered 404: unknown
      // function".
      if (m != body.end() && m->is_string()) text += ": " + m->get<std::string>();
    }
  } catch (const std::exception&) {
    // No readable body: the status alone.
  }
  return text;
}

}  // namespace

HostedDatabaseClient::HostedDatabaseClient(std::string projectUrl, std::string publishableKey,
                                           std::shared_ptr<HttpClient> http, core::Duration timeout)
    : projectUrl_(std::move(projectUrl)), key_(std::move(publishableKey)), http_(std::move(http)), timeout_(timeout) {
  while (!projectUrl_.empty() && projectUrl_.back() == '/') projectUrl_.pop_back();
  // This covers a null pointer passed explicitly, as rpc uses the client without a test.
  if (!http_) http_ = defaultHttpClient();
}

runtime::Future<core::Json> HostedDatabaseClient::rpc(std::string function, core::Json arguments) const {
  if (!isProcedureName(function)) throw core::ArgumentError("Not a remote procedure name: " + function);
  HttpRequest request;
  request.method = "POST";
  request.url = projectUrl_ + "/rest/v1/rpc/" + function;
  request.headers = {{"apikey", key_},
                     {"Authorization", "Bearer " + key_},
                     {"Content-Type", "application/json"},
                     {"Accept", "application/json"}};
  request.body = arguments.dump();
  // The deadline equals the other two bounds, so a body that trickles in cannot stretch the call
  // beyond the timeout.
  request.headTimeout = request.idleTimeout = request.deadline = timeout_;
  request.followRedirects = false;  // the key must not travel to another host
  request.maxBodyBytes = kMaxAnswerBytes;
  // The coroutine's own pointer keeps the HTTP client alive during the wait; no member is read
  // after it.
  auto http = http_;
  HttpResponse response = co_await http->send(std::move(request));
  if (response.status < 200 || response.status >= 300) throw HostedDatabaseError(response.status, refusalText(response));
  // Parsing an empty text would throw, so an answer such as a 204 is handled first.
  if (response.body.empty()) co_return core::Json();
  try {
    co_return core::Json::parse(response.body);
  } catch (const std::exception&) {
    throw HostedDatabaseError(0, "The hosted database's answer is not JSON");
  }
}

}  // namespace platform
