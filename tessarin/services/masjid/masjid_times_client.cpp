/*
 * Sends requests to the mosque-times service and turns the replies into records or outcomes. The
 * three reads share `read`, which sets headers and limits and accepts only status 200; the body
 * then goes to a static reader that unwraps "data" through `dataOf`. Reads report failure by
 * throwing. `postReport` instead turns a failed transfer into a retry-later outcome and leaves the
 * judging of a reply to `reportResult`. The static functions use no client state, so they work
 * without a connection.
 */
#include "tessarin/services/masjid/masjid_times_client.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "platform/atomic_file.h"
#include "platform/http.h"
#include "platform/settings.h"
#include "platform/vendor_log.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::Json;

constexpr const char* kNearbyPath = "/v1/masjids/nearby";
constexpr const char* kSearchPath = "/v1/masjids/search";
constexpr const char* kReportsPath = "/v1/reports";


// The reply's "data" object, or the shape's failure.
Json dataOf(std::string_view body, std::string_view path) {
  // Parsing with exceptions off gives a discarded value on bad syntax, which keeps "invalid JSON"
  // apart from valid JSON of the wrong shape.
  Json doc = Json::parse(body, nullptr, false);
  if (doc.is_discarded()) throw MasjidTimesException("invalid JSON for " + std::string(path));
  if (!doc.is_object()) throw MasjidTimesException("unexpected shape for " + std::string(path));
  auto data = doc.find("data");
  if (data == doc.end() || !data->is_object()) throw MasjidTimesException("unexpected shape for " + std::string(path));
  return std::move(*data);
}

// Empty when missing or unreadable; a FIFO in its place is not waited on.
std::string readFile(const std::string& path) {
  try {
    auto read = platform::readWholeFile(path);
    return read ? std::move(read->text) : std::string();
  } catch (const std::system_error&) {
    return {};
  }
}

// A whole number of seconds with an optional sign, at most 18 digits.
std::optional<int64_t> wholeSeconds(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Eighteen digits stay below 10^18, well inside int64_t, so the loop cannot overflow. A lone
  // sign is empty by now and is refused too.
  if (s.empty() || s.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

}  // namespace

// The base class is initialised first, so it reads `message` before the member takes it by move.
MasjidTimesException::MasjidTimesException(std::string message)
    : std::runtime_error("MasjidTimesException: " + message), message_(std::move(message)) {}

std::string masjidCoordinateText(double value) {
  char b[40];
  auto r = std::to_chars(b, b + sizeof b, value);
  std::string s(b, r.ptr);
  // 21 becomes "21.0", while "21.5" and "1e+30" stay as they are. The "n" catches "nan" and "inf",
  // which must not get a suffix.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string masjidDateKey(const core::DateTime& date) {
  auto f = date.fields();
  char b[24];
  std::snprintf(b, sizeof b, "%04lld-%02d-%02d", (long long)f.year, f.month, f.day);
  return b;
}

// An empty install id counts as none, so no empty header is sent. All trailing slashes go, because
// every request path begins with its own.
MasjidTimesClient::MasjidTimesClient(std::string baseUrl, std::string appSecret, std::optional<std::string> installId,
                                     std::shared_ptr<platform::HttpClient> http, core::Duration timeout)
    : baseUrl_(std::move(baseUrl)),
      appSecret_(std::move(appSecret)),
      installId_(installId && !installId->empty() ? std::move(installId) : std::nullopt),
      http_(http ? std::move(http) : std::make_shared<platform::CurlHttpClient>()),
      timeout_(timeout) {
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

std::shared_ptr<MasjidTimesClient> MasjidTimesClient::forEnvironment(Environment environment,
                                                                     std::optional<std::string> installId) {
  bool staging = environment == Environment::development;
  std::string url = platform::Settings::get(staging ? kStagingUrlSetting : kUrlSetting);
  std::string secret = platform::Settings::get(staging ? kStagingSecretSetting : kSecretSetting);
  platform::CurlHttpClient::Options options;
  // A certificate file that cannot be read leaves the extra certificates empty and does not stop
  // the client from being made.
  if (std::string ca = platform::Settings::get(kCaSetting); !ca.empty()) options.extraCaPem = readFile(ca);
  return std::make_shared<MasjidTimesClient>(std::move(url), std::move(secret), std::move(installId),
                                             std::make_shared<platform::CurlHttpClient>(std::move(options)));
}

// The arguments are taken by value so that they live in the coroutine's frame: `path` is still
// needed for the status message after the wait.
runtime::Future<std::string> MasjidTimesClient::read(std::string path, std::string query) {
  platform::HttpResponse response;
  try {
    // Thrown inside the try, so a missing address surfaces as "request failed: ..." like any
    // transport error.
    if (baseUrl_.empty()) throw platform::NotConfiguredError("mosque-times service");
    platform::HttpRequest request;
    request.url = baseUrl_ + path + query;
    request.headers.emplace_back("X-App-Secret", appSecret_);
    if (installId_) request.headers.emplace_back("X-Install-Id", *installId_);
    request.headTimeout = request.idleTimeout = request.deadline = timeout_;
    // A redirect is not followed with the secret header; its 3xx status ends as an "HTTP <status>"
    // failure below.
    request.followRedirects = false;
    // The app secret never goes out in clear, not even to this machine.
    request.httpsOnly = true;
    // 4 MiB.
    request.maxBodyBytes = 4 << 20;
    auto sending = platform::sendWithin(*http_, std::move(request), timeout_);
    response = co_await sending;
  } catch (...) {
    throw MasjidTimesException("request failed: " + describeError(std::current_exception()));
  }
  // Outside the try, so the message does not get the "request failed" prefix. Other success codes,
  // such as 204, fail here as well.
  if (response.status != 200) throw MasjidTimesException("HTTP " + std::to_string(response.status) + " for " + path);
  co_return std::move(response.body);
}

std::vector<MasjidSummary> MasjidTimesClient::readMasjids(std::string_view body, std::string_view path) {
  Json data = dataOf(body, path);
  auto list = data.find("masjids");
  if (list == data.end() || !list->is_array()) throw MasjidTimesException("missing masjids list");
  std::vector<MasjidSummary> out;
  out.reserve(list->size());
  for (const auto& element : *list) {
    // An element that cannot be read is skipped, not fatal: three entries with one bad give two.
    // Callers cannot match results to the reply by position.
    if (auto m = MasjidSummary::fromJson(element)) out.push_back(std::move(*m));
  }
  return out;
}

MasjidTimetableResult MasjidTimesClient::readTimetable(std::string_view body, std::string_view path) {
  Json data = dataOf(body, path);
  auto days = data.find("days");
  if (days == data.end() || !days->is_array()) throw MasjidTimesException("timetable: missing days");
  MasjidTimetableResult out;
  out.days.reserve(days->size());
  for (const auto& element : *days) {
    if (auto d = MasjidDay::fromJson(element)) out.days.push_back(std::move(*d));
  }
  // An absent flag, or one that is not a boolean, leaves the record's default in place. The id
  // below is likewise taken only when it is a non-empty string.
  if (auto r = data.find("times_reliable"); r != data.end() && r->is_boolean()) out.timesReliable = r->get<bool>();
  if (auto id = data.find("masjid_id"); id != data.end() && id->is_string() && !id->get<std::string>().empty())
    out.masjidId = id->get<std::string>();
  return out;
}

runtime::Future<std::vector<MasjidSummary>> MasjidTimesClient::nearby(double latitude, double longitude) {
  std::string query = "?lat=" + masjidCoordinateText(latitude) + "&lng=" + masjidCoordinateText(longitude) +
                      "&radius_km=" + kRadiusKm + "&limit=" + std::to_string(kLimit);
  auto reading = read(kNearbyPath, std::move(query));
  std::string body = co_await reading;
  co_return readMasjids(body, kNearbyPath);
}

runtime::Future<std::vector<MasjidSummary>> MasjidTimesClient::search(std::string text) {
  // Encoded so that an "&" in the search text stays part of `q` and does not begin another
  // parameter.
  auto reading = read(kSearchPath, "?q=" + DeviceManager::urlEncode(text));
  std::string body = co_await reading;
  co_return readMasjids(body, kSearchPath);
}

runtime::Future<MasjidTimetableResult> MasjidTimesClient::timetable(std::string masjidId, core::DateTime from,
                                                                    core::DateTime to) {
  // The id is one path segment whatever it holds.
  std::string path = "/v1/masjids/" + DeviceManager::urlEncode(masjidId) + "/timetable";
  // `path` is copied, not moved, since `readTimetable` needs it for its messages.
  auto reading = read(path, "?from=" + masjidDateKey(from) + "&to=" + masjidDateKey(to));
  std::string body = co_await reading;
  co_return readTimetable(body, path);
}

// Sorts a reply into delivered, rejected for good, or worth another try. Whatever is not clearly
// one of the first two falls to retry-later, so a doubtful reply does not discard a report.
ReportPostResult MasjidTimesClient::reportResult(int status, std::optional<std::string> retryAfter,
                                                 std::string_view body, std::string_view reportId) {
  if (status == 200) {
    Json doc = Json::parse(body, nullptr, false);
    // A 200 alone is not proof of delivery: the reply must echo the report's id as an equal JSON
    // string. The type checks run left to right, so nothing is indexed before it is known to be an
    // object.
    bool echoed = !doc.is_discarded() && doc.is_object() && doc.contains("data") && doc["data"].is_object() &&
                  doc["data"].contains("report_id") && doc["data"]["report_id"] == Json(reportId);
    if (echoed) return ReportDelivered{};
    return ReportRetryLater{};
  }
  if (status == 429) {
    auto seconds = wholeSeconds(retryAfter.value_or(""));
    // Capped at one day: "100000" becomes 86,400 seconds. A negative number, a date or a missing
    // header gives retry-later without a delay, while "0" gives a delay of zero.
    if (seconds && *seconds >= 0) return ReportRetryLater{core::Duration::seconds(std::min<int64_t>(*seconds, 86'400))};
    return ReportRetryLater{};
  }
  // A 400 or 422 is final. 401, 405 and 408 are left out and so are tried again, as are 3xx and
  // 5xx replies; 429 was dealt with above.
  if (status >= 400 && status <= 499 && status != 401 && status != 405 && status != 408) return ReportRejected{};
  return ReportRetryLater{};
}

runtime::Future<ReportPostResult> MasjidTimesClient::postReport(Json wire) {
  // Kept for comparison with the echo in the reply; a missing or non-string id becomes empty text.
  std::string reportId = wire.is_object() && wire.contains("report_id") && wire["report_id"].is_string()
                             ? wire["report_id"].get<std::string>()
                             : std::string();
  platform::HttpResponse response;
  try {
    // With no address the throw is caught below, so the report is kept for later and nothing is
    // sent.
    if (baseUrl_.empty()) throw platform::NotConfiguredError("mosque-times service");
    platform::HttpRequest request;
    request.method = "POST";
    request.url = baseUrl_ + kReportsPath;
    request.headers.emplace_back("X-App-Secret", appSecret_);
    request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    request.body = wire.dump();
    request.headTimeout = request.idleTimeout = request.deadline = timeout_;
    request.followRedirects = false;
    request.httpsOnly = true;
    // 1 MiB, a quarter of what a read may bring.
    request.maxBodyBytes = 1 << 20;
    auto sending = platform::sendWithin(*http_, std::move(request), timeout_);
    response = co_await sending;
  } catch (...) {
    // The error is dropped and no delay is suggested. A reply lost in transit looks the same as a
    // request that never left, so a later try may deliver a report_id the service already has.
    co_return ReportRetryLater{};
  }
  co_return reportResult(response.status, response.header("retry-after"), response.body, reportId);
}

}  // namespace tessarin
