#pragma once
// The app's one door to the mosque-times service: JSON over HTTPS with the app secret
// ("X-App-Secret") on every request and the install id ("X-Install-Id") on reads when there is
// one, an 8-second limit, replies wrapped in {"data": ...}. Three reads (mosques near a point,
// mosques by name, a mosque's days) and the report write. Stateless apart from its settings.
//
// A read ends with its result or a MasjidTimesException whose message says why: "request
// failed: <error>" (not sent, an address that is not https, broken in transit, or no whole
// reply within 8 s), "HTTP <status> for
// <path>", "invalid JSON for <path>", "unexpected shape for <path>", "missing masjids list",
// "timetable: missing days". Nothing is retried here. `postReport` never throws.
//
// Settings (platform::Settings, never logged): ZANDREL_MASJID_TIMES_URL and
// ZANDREL_MASJID_TIMES_SECRET (production), ZANDREL_MASJID_TIMES_STAGING_URL and
// ZANDREL_MASJID_TIMES_STAGING_SECRET (the development environment's), and
// ZANDREL_MASJID_TIMES_CA: a PEM file of certificates trusted besides the system's. Without an
// address every read fails "request failed: ..." before any connection.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"

namespace platform {
class HttpClient;
}

namespace tessarin {

enum class Environment;

class MasjidTimesException : public std::runtime_error {
 public:
  explicit MasjidTimesException(std::string message);
  const std::string& message() const { return message_; }
  // "MasjidTimesException: <message>" (also what()).
  std::string toString() const { return what(); }

 private:
  std::string message_;
};

// The outcome of one report delivery.
struct ReportDelivered {
  bool operator==(const ReportDelivered&) const = default;
};
struct ReportRejected {
  bool operator==(const ReportRejected&) const = default;
};
struct ReportRetryLater {
  std::optional<core::Duration> retryAfter{};
  bool operator==(const ReportRetryLater&) const = default;
};
using ReportPostResult = std::variant<ReportDelivered, ReportRejected, ReportRetryLater>;

class MasjidTimesClient {
 public:
  static constexpr core::Duration kTimeout = core::Duration::seconds(8);
  static constexpr const char* kUrlSetting = "ZANDREL_MASJID_TIMES_URL";
  static constexpr const char* kSecretSetting = "ZANDREL_MASJID_TIMES_SECRET";
  static constexpr const char* kStagingUrlSetting = "ZANDREL_MASJID_TIMES_STAGING_URL";
  static constexpr const char* kStagingSecretSetting = "ZANDREL_MASJID_TIMES_STAGING_SECRET";
  static constexpr const char* kCaSetting = "ZANDREL_MASJID_TIMES_CA";
  // 20 miles in kilometres, and the most mosques a nearby read asks for.
  static constexpr const char* kRadiusKm = "32.186889957851264";
  static constexpr int kLimit = 40;

  // `baseUrl`: the origin, no trailing "/" (one is dropped); only an https one is spoken to.
  // `http`: a fresh platform client when none is given. `timeout` bounds each request twice: on
  // the loop's clock, and on the wall clock by the transfer itself, so that neither a silent
  // nor a trickling server holds a loop that waits on it.
  MasjidTimesClient(std::string baseUrl, std::string appSecret, std::optional<std::string> installId,
                    std::shared_ptr<platform::HttpClient> http = nullptr, core::Duration timeout = kTimeout);

  // The client of an environment: development talks to the staging service, staging and
  // production to the production one; the CA setting's certificates are trusted besides the
  // system's.
  static std::shared_ptr<MasjidTimesClient> forEnvironment(Environment environment,
                                                           std::optional<std::string> installId);

  runtime::Future<std::vector<MasjidSummary>> nearby(double latitude, double longitude);
  runtime::Future<std::vector<MasjidSummary>> search(std::string query);
  // `from` and `to` are calendar days (their year, month and day), both included.
  runtime::Future<MasjidTimetableResult> timetable(std::string masjidId, core::DateTime from, core::DateTime to);
  runtime::Future<ReportPostResult> postReport(core::Json wire);

  // The readers of a reply's body (status 200), for the requests and the benchmarks.
  static std::vector<MasjidSummary> readMasjids(std::string_view body, std::string_view path);
  static MasjidTimetableResult readTimetable(std::string_view body, std::string_view path);
  // The outcome of a report's reply.
  static ReportPostResult reportResult(int status, std::optional<std::string> retryAfter, std::string_view body,
                                       std::string_view reportId);

  const std::string& baseUrl() const { return baseUrl_; }
  bool hasInstallId() const { return installId_.has_value(); }

 private:
  runtime::Future<std::string> read(std::string path, std::string query);

  std::string baseUrl_;
  std::string appSecret_;
  std::optional<std::string> installId_;
  std::shared_ptr<platform::HttpClient> http_;
  core::Duration timeout_;
};

// The coordinate as the service reads it: the shortest text that reads back as the same
// double, a whole number with ".0".
std::string masjidCoordinateText(double value);
// "YYYY-MM-DD" of a date's calendar fields.
std::string masjidDateKey(const core::DateTime& date);

}  // namespace tessarin
