#pragma once
// The mosque-times service, run on this machine: HTTPS on 127.0.0.1 (cpp-httplib over
// OpenSSL), JSON replies wrapped in {"data": ...}, every request checked for the app secret
// ("X-App-Secret"; a wrong or missing one is 401). Any module's tests start one; the host runs
// one for the app over the data directory's identity (service_identity.h).
//
//   GET  /v1/masjids/nearby?lat=&lng=&radius_km=&limit=   within the radius, nearest first
//   GET  /v1/masjids/search?q=                            name, city or address, any case;
//                                                         q of at most kMaxSearchCharacters
//   GET  /v1/masjids/<id>/timetable?from=&to=             at most 31 days; a bad date is 400,
//                                                         an unknown id 404; a former id is
//                                                         answered with "masjid_id" the new one
//   POST /v1/reports                                      the twelve keys of a report checked;
//                                                         "report_id" echoed, repeats too
//
// Faults can be set per route: a status (with "retry-after"), a reply held until release()
// or the service's end, a report answered with another report's id. The service keeps the
// reports it took; with a state directory, the reports (reports.jsonl, in parts once it is
// long: kReportsPartBytes) and the faults
// (faults.json, read at every request, so another process can set them) live there.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"
#include "platform/tls_certificates.h"

namespace masjid_service {

class MasjidDirectory;

// The longest search text the service takes (characters of UTF-8); a longer one is 400. A
// name, a city or an address fits many times over, and the request line stays far within
// what the server reads.
inline constexpr size_t kMaxSearchCharacters = 200;
// The characters (code points) of a search text, as the limit counts them.
size_t searchCharacters(std::string_view text);

enum class Route { nearby, search, timetable, reports };
// "nearby", "search", "timetable", "reports".
std::string_view toString(Route route);
std::optional<Route> routeNamed(std::string_view name);

struct Fault {
  std::optional<int> status{};            // answered instead, with {"error": "fault"}
  std::optional<std::string> retryAfter{};  // the answer's "retry-after" header
  bool hold = false;                      // no answer until release() or the service's end
  bool wrongEcho = false;                 // reports: taken, but echoed with another id
  std::optional<int> remaining{};         // the requests it still applies to; none: all

  core::Json toJson() const;
  // None for a value that is not such an object.
  static std::optional<Fault> fromJson(const core::Json& json);
};

// One request as it arrived, and the status it got (0 while it is held).
struct ServiceRequest {
  std::string method;
  std::string target;  // the path and the query as sent, still encoded
  int status = 0;
};

class MasjidService {
 public:
  struct Options {
    std::string secret;
    platform::TlsServerCertificate certificate;
    std::filesystem::path stateDirectory{};      // empty: in memory only
    const MasjidDirectory* directory = nullptr;  // default: the built-in mosques
    int port = 0;                                // 0: a free port
  };

  // Listening on 127.0.0.1 when it returns; throws std::runtime_error when it cannot.
  explicit MasjidService(Options options);
  ~MasjidService();
  MasjidService(const MasjidService&) = delete;
  MasjidService& operator=(const MasjidService&) = delete;

  int port() const;
  std::string url() const;  // "https://127.0.0.1:<port>"

  // Sets (or, with none, clears) the fault of a route.
  void setFault(Route route, std::optional<Fault> fault);
  std::map<Route, Fault> faults() const;
  // The reports taken, in order, as they were posted.
  std::vector<core::Json> reports() const;
  std::vector<ServiceRequest> requests() const;
  // Lets every held reply go (and those held later).
  void release();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The faults kept in a state directory (what `faults()` of a service there reads).
std::map<Route, Fault> storedFaults(const std::filesystem::path& stateDirectory);
void storeFault(const std::filesystem::path& stateDirectory, Route route, std::optional<Fault> fault);
// The reports log grows to this, then goes on in a part of its own ("reports.jsonl.1", ".2",
// ...; each far within what a reader takes).
inline constexpr int64_t kReportsPartBytes = int64_t(16) << 20;
// The reports kept in a state directory, in order, from every part of the log; a part that
// cannot be read is named (logged) and left out.
std::vector<core::Json> storedReports(const std::filesystem::path& stateDirectory);

}  // namespace masjid_service
