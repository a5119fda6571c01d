#pragma once
// The app's only caller of the maker's official-times service: the manifest and the bytes of
// one timetable part over HTTPS, with a body limit, the head and gap time-outs and no
// redirects (a 3xx is an answer like any other non-success status). Every outcome becomes a
// value (fetchManifest) or one exception type (fetchPart). Stateless; any number of requests
// may be in flight.
//
// The service's origin is a setting (kBaseUrlSetting), the same for every environment. No
// log line and no error text carries it: the host is replaced by "<service>".

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "core/duration.h"
#include "platform/http.h"
#include "runtime/future.h"
#include "tessarin/utils/environment.h"
#include "tessarin/backend/official_times/manifest.h"

namespace tessarin {

struct ManifestReceived {
  Manifest manifest;
};
// The service answered 404: there is no manifest (the one in force stays).
struct ManifestAbsent {};
struct ManifestFetchFailed {
  std::string reason;  // "unparseable", "HTTP <status>" or the text of the error that ended the request
};
using ManifestFetch = std::variant<ManifestReceived, ManifestAbsent, ManifestFetchFailed>;

// The only failure of a part download. what() is "PartDownloadException(<message>)".
class PartDownloadException : public std::runtime_error {
 public:
  explicit PartDownloadException(std::string message);
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

class OfficialTimesClient {
 public:
  // The setting that holds the service's HTTPS origin ("https://host[:port]").
  static constexpr std::string_view kBaseUrlSetting = "ZANDREL_OFFICIAL_TIMES_URL";
  static constexpr std::string_view kManifestPath = "/v1/manifest.json";
  static constexpr size_t kManifestLimit = 1'048'576;
  static constexpr core::Duration kTimeout = core::Duration::seconds(20);

  // `baseUrl` is an origin; a trailing slash is dropped. The bounds are the wait for the
  // response head and for each gap between body pieces (both kTimeout in the app). Throws
  // core::ArgumentError for a base that is not an https origin (its value is not repeated in
  // the error).
  OfficialTimesClient(std::string baseUrl, std::shared_ptr<platform::HttpClient> http,
                      core::Duration headTimeout = kTimeout, core::Duration gapTimeout = kTimeout);

  // The client for the running environment (all use the one origin of the setting) over
  // `http`, or the process's default client. Nothing when the setting is empty or not an https
  // origin (logged once per call: at debug level when unset, as a warning when malformed).
  static std::optional<OfficialTimesClient> forEnvironment(Environment environment,
                                                           std::shared_ptr<platform::HttpClient> http = nullptr);

  // Never fails.
  runtime::Future<ManifestFetch> fetchManifest() const;
  // The part's bytes, at most part.bytes of them (the exact-size check is the caller's),
  // shared and never changed: a timetable of megabytes is not copied on its way to the
  // worker that validates it. Fails only with PartDownloadException.
  runtime::Future<std::shared_ptr<const std::string>> fetchPart(const ManifestPart& part) const;

  // "https://host:port" as an origin accepts it, or nothing.
  static std::optional<std::string> originOf(std::string_view text);

 private:
  struct Fetched {
    int status = 0;
    std::shared_ptr<const std::string> body;
  };
  runtime::Future<Fetched> get(std::string path, size_t limit) const;
  // The error's text without the service's host.
  std::string redacted(std::string text) const;

  std::string baseUrl_;
  std::string host_;
  std::shared_ptr<platform::HttpClient> http_;
  core::Duration headTimeout_;
  core::Duration gapTimeout_;
};

}  // namespace tessarin
