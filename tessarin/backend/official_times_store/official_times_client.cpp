/*
 * Fetches the official-times manifest and its parts over HTTPS from one configured origin. The
 * origin is validated before a client exists, and both fetches go through get, which sets the
 * timeouts and the body limit. A failed manifest fetch comes back as a result value, whereas a
 * failed part download throws PartDownloadException. Caught failure text has the host replaced
 * before it is logged or passed on.
 */
#include "tessarin/backend/official_times_store/official_times_client.h"

#include <utility>

#include "core/errors.h"
#include "core/utf8.h"
#include "platform/settings.h"
#include "tessarin/backend/official_times_store/store_log.h"

namespace tessarin {

namespace {

using official_times_log::debug;
using official_times_log::textOf;

// ASCII only, whatever the locale. Characters such as '/', '@' and '?' are excluded, which is how
// originOf refuses paths, user info and queries.
bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A failure of the request that is not the transport's own: the body limit, the text.
class ClientError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

// The base is initialized before the member, so the text is read for the wrapped message first and
// only then moved.
PartDownloadException::PartDownloadException(std::string message)
    : std::runtime_error("PartDownloadException(" + message + ")"), message_(std::move(message)) {}

// Returns the text without one trailing slash, or nothing if it is not a plain origin. The scheme
// must be lower case. A remainder of "host:8443/" is kept as "host:8443", while "host/v1" and
// "host//" are refused because a slash is left over.
std::optional<std::string> OfficialTimesClient::originOf(std::string_view text) {
  constexpr std::string_view scheme = "https://";
  if (!text.starts_with(scheme)) return std::nullopt;
  // The size test protects the bare scheme: stripping its last slash would leave 7 characters, and
  // the substr at 8 below would throw.
  if (text.size() > scheme.size() && text.ends_with('/')) text.remove_suffix(1);
  std::string_view rest = text.substr(scheme.size());
  size_t colon = rest.find(':');
  std::string_view host = rest.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.front() == '-') return std::nullopt;
  for (char c : host) {
    if (!isHostChar(c)) return std::nullopt;
  }
  // A colon must be followed by one to five digits. A second colon lands in the port text and
  // fails the digit check.
  if (colon != std::string_view::npos) {
    std::string_view port = rest.substr(colon + 1);
    if (port.empty() || port.size() > 5) return std::nullopt;
    for (char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
    }
  }
  return std::string(text);
}

OfficialTimesClient::OfficialTimesClient(std::string baseUrl, std::shared_ptr<platform::HttpClient> http,
                                         core::Duration headTimeout, core::Duration gapTimeout)
    : http_(std::move(http)), headTimeout_(headTimeout), gapTimeout_(gapTimeout) {
  std::optional<std::string> origin = originOf(baseUrl);
  if (!origin) throw core::ArgumentError("is not an https origin", "baseUrl");
  // The stored origin has no trailing slash and get appends the path as it is, so paths must bring
  // their own leading slash.
  baseUrl_ = std::move(*origin);
  std::string_view rest = std::string_view(baseUrl_).substr(std::string_view("https://").size());
  host_ = std::string(rest.substr(0, rest.find(':')));
  if (!http_) http_ = platform::defaultHttpClient();
}

std::optional<OfficialTimesClient> OfficialTimesClient::forEnvironment(Environment environment,
                                                                       std::shared_ptr<platform::HttpClient> http) {
  std::string base = platform::Settings::get(kBaseUrlSetting);
  if (base.empty()) {
    debug("official_times service address not set (" + std::string(kBaseUrlSetting) +
          "); pinned timetables only, nothing is fetched in " + std::string(environmentName(environment)));
    return std::nullopt;
  }
  // Checked here because the constructor throws on a bad origin; this way a wrong setting only
  // disables fetching. The log names the setting, not its value.
  if (!originOf(base)) {
    official_times_log::warning("official_times service address in " + std::string(kBaseUrlSetting) +
                                " is not an https origin; nothing is fetched");
    return std::nullopt;
  }
  return OfficialTimesClient(std::move(base), std::move(http));
}

std::string OfficialTimesClient::redacted(std::string text) const {
  // An empty search text matches at every position, so the loop below would never finish.
  if (host_.empty()) return text;
  for (size_t at = text.find(host_); at != std::string::npos; at = text.find(host_, at)) {
    text.replace(at, host_.size(), "<service>");
    // Continuing after the replacement keeps a host such as "service", which occurs inside the
    // placeholder, from being replaced again forever.
    at += std::string_view("<service>").size();
  }
  return text;
}

runtime::Future<OfficialTimesClient::Fetched> OfficialTimesClient::get(std::string path, size_t limit) const {
  // The frame keeps its own copy: nothing of the caller's is touched after the first wait.
  OfficialTimesClient self = *this;
  // Redirects are not followed, so a 3xx answer reaches the callers as an ordinary status, and
  // both treat it as a failure.
  platform::HttpRequest request{.method = "GET",
                                .url = self.baseUrl_ + path,
                                .headTimeout = self.headTimeout_,
                                .idleTimeout = self.gapTimeout_,
                                .followRedirects = false,
                                .maxBodyBytes = limit};
  try {
    platform::HttpResponse response = co_await self.http_->send(std::move(request));
    co_return Fetched{response.status, std::make_shared<const std::string>(std::move(response.body))};
  } catch (const platform::HttpError& e) {
    // Only an oversized body is reworded, to state the limit; other transport errors pass through
    // unchanged for the caller to redact.
    if (e.kind() != platform::HttpErrorKind::tooLarge) throw;
    if (e.declaredLength()) {
      throw ClientError("body of " + std::to_string(*e.declaredLength()) + " bytes exceeds the " +
                        std::to_string(limit) + " byte limit");
    }
    throw ClientError("body exceeds the " + std::to_string(limit) + " byte limit");
  }
}

runtime::Future<ManifestFetch> OfficialTimesClient::fetchManifest() const {
  OfficialTimesClient self = *this;
  std::exception_ptr failure;
  try {
    Fetched fetched = co_await self.get(std::string(kManifestPath), kManifestLimit);
    const std::string& body = *fetched.body;
    debug("official_times manifest fetch " + std::to_string(fetched.status) + " " + std::to_string(body.size()) + "B");
    // A 404 means that no manifest is there, which is kept apart from a failure; every other
    // status except 200 is a failure.
    if (fetched.status == 404) co_return ManifestAbsent{};
    if (fetched.status != 200) co_return ManifestFetchFailed{"HTTP " + std::to_string(fetched.status)};
    // Thrown inside the try, so it ends as a ManifestFetchFailed like a transport error.
    if (!core::isValidUtf8(body)) throw ClientError("the manifest is not valid UTF-8");
    std::optional<Manifest> manifest = Manifest::parse(body);
    if (!manifest) co_return ManifestFetchFailed{"unparseable"};
    co_return ManifestReceived{std::move(*manifest)};
  } catch (...) {
    failure = std::current_exception();
  }
  std::string reason = self.redacted(textOf(failure));
  debug("official_times manifest fetch failed: " + reason);
  co_return ManifestFetchFailed{std::move(reason)};
}

runtime::Future<std::shared_ptr<const std::string>> OfficialTimesClient::fetchPart(const ManifestPart& part) const {
  OfficialTimesClient self = *this;
  // A coroutine keeps a reference parameter as a reference, so the part is copied before the first
  // wait, after which the caller's may be gone.
  ManifestPart wanted = part;
  Fetched fetched;
  std::exception_ptr failure;
  try {
    // The part's stated size is the body limit: with 1000 bytes stated, a body of 1001 fails.
    fetched = co_await self.get(wanted.path, size_t(wanted.bytes));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    std::string reason = self.redacted(textOf(failure));
    debug("official_times part download failed: " + reason);
    throw PartDownloadException(std::move(reason));
  }
  // The hash only labels the log line here, by its first 8 characters; the body is returned as
  // received.
  debug("official_times part download " + std::to_string(fetched.status) + " " + std::to_string(fetched.body->size()) +
        "B " + wanted.sha256.substr(0, 8));
  if (fetched.status != 200) throw PartDownloadException("HTTP " + std::to_string(fetched.status));
  co_return std::move(fetched.body);
}

}  // namespace tessarin
