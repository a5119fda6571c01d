#include "masjid_service/masjid_service.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/civil.h"
#include "core/json.h"
#include "masjid_service/masjid_directory.h"
#include "platform/locked_change.h"
#include "platform/log.h"

namespace masjid_service {
namespace {

using core::Json;

constexpr double kDefaultRadiusKm = 32.186889957851264;
constexpr int kDefaultLimit = 40, kMaxLimit = 100, kMaxDays = 31;

// Turns each "%" and its two hex digits into one byte, in a single pass: "%2F" becomes "/", while
// "%252F" becomes "%2F" and is not decoded again. A cut-off or non-hex escape spoils the whole
// text and gives none. "+" is a blank in a query only; in a path it stays a plus.
std::optional<std::string> percentDecoded(std::string_view s, bool plusIsBlank) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+' && plusIsBlank) {
      out += ' ';
    } else if (c == '%') {
      // For "%4" at the end, i + 2 equals the size and the escape is refused, so the two digits
      // read next are there and are hex, and std::stoi cannot throw.
      if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
        return std::nullopt;
      out += char(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

struct Target {
  // Decoded one by one, so a segment may itself hold a "/".
  std::vector<std::string> segments;
  std::map<std::string, std::string> query;  // the first value of each name
};

// Splits first and decodes afterwards, so an encoded "/", "&" or "=" does not act as a separator.
// "/v1/reports" gives two segments; "/v1/reports/" gives a third, empty one and so matches no
// route. One bad escape anywhere makes the whole target malformed.
std::optional<Target> parseTarget(std::string_view target) {
  Target t;
  size_t q = target.find('?');
  std::string_view path = target.substr(0, q);
  std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
  size_t start = 0;
  if (path.empty() || path[0] != '/') return std::nullopt;
  start = 1;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view piece = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    auto decoded = percentDecoded(piece, false);
    if (!decoded) return std::nullopt;
    t.segments.push_back(*decoded);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    size_t eq = pair.find('=');
    auto name = percentDecoded(pair.substr(0, eq), true);
    // A name without "=" counts as present with an empty value, which differs from being absent:
    // "radius_km" alone is refused later instead of getting the default.
    auto value = percentDecoded(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
    if (!name || !value) return std::nullopt;
    // emplace leaves an existing entry alone, so in "limit=5&limit=9" the 5 stands.
    t.query.emplace(*name, *value);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return t;
}

// The whole value must be one finite number: "12km", "nan" and an empty value give none, while
// "1e1" is 10. Callers that have a default therefore test for the key first, to tell a missing
// value from a bad one.
std::optional<double> number(const std::map<std::string, std::string>& q, const std::string& key) {
  auto it = q.find(key);
  if (it == q.end() || it->second.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A real "YYYY-MM-DD" day as days since 1970-01-01.
std::optional<int64_t> isoDay(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  // With the length and the digits checked here, the std::stoi calls below cannot throw.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  }
  int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(5, 2)), d = std::stoi(s.substr(8, 2));
  // The round trip is the calendar check: no day reads back as February 30, so "2023-02-30" is
  // refused however the conversion carries the extra days.
  int64_t days = core::civil::daysFromCivil(y, m, d);
  auto back = core::civil::civilFromDays(days);
  if (back.year != y || back.month != m || back.day != d) return std::nullopt;
  return days;
}

// `a` is what the request sent and sets the length of the loop; `b` is the service's own secret. A
// difference in length is put into `diff` at the start, and since bits are only ever added, it
// cannot be cancelled later.
bool sameSecret(std::string_view a, std::string_view b) {
  // The comparison takes as long whatever the first wrong character.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
  // An empty text matches nothing, so a request without the header is refused even where the
  // configured secret is empty.
  return diff == 0 && !a.empty();
}

// What a route decides, held apart from the HTTP response so that route() can still change the
// body or add headers before handle() writes it out.
struct Answer {
  int status = 200;
  Json body;
  std::vector<std::pair<std::string, std::string>> headers{};
};

Answer error(int status, std::string message) { return {status, Json{{"error", std::move(message)}}}; }
Answer data(Json d) { return {200, Json{{"data", std::move(d)}}}; }

// The check of one report's twelve keys; the first fault, or none.
std::optional<std::string> reportFault(const Json& r) {
  static const std::vector<std::string> kKeys = {"report_id", "reporter", "masjid_id", "fact",  "v",     "stance",
                                                 "observed_on", "basis",   "on_site",   "note", "shown", "claim"};
  if (!r.is_object()) return "a report is a JSON object";
  // An unknown key refuses the report instead of being dropped. Together with the next loop this
  // means a report has exactly the listed keys.
  for (const auto& [k, v] : r.items()) {
    if (std::find(kKeys.begin(), kKeys.end(), k) == kKeys.end()) return k + ": not a key of a report";
  }
  // This has to come before the checks below: operator[] on a const Json requires the key to be
  // there. An optional value is therefore sent as null, not left out.
  for (const auto& k : kKeys) {
    if (!r.contains(k)) return k + ": missing";
  }
  for (const char* k : {"report_id", "reporter", "masjid_id", "fact"}) {
    // The limit of 200 counts bytes, not characters. The type is tested first because
    // get<std::string>() throws on any other kind.
    if (!r[k].is_string() || r[k].get<std::string>().empty() || r[k].get<std::string>().size() > 200)
      return std::string(k) + ": must be a text";
  }
  // A number written as 1.0 is parsed as floating point and refused.
  if (!r["v"].is_number_integer() || r["v"].get<int64_t>() < 1) return "v: must be a whole number from 1";
  static const std::set<std::string> kStances = {"confirm", "dispute", "inform"};
  if (!r["stance"].is_string() || !kStances.count(r["stance"].get<std::string>())) return "stance: unknown";
  if (!r["observed_on"].is_string() || !isoDay(r["observed_on"].get<std::string>()))
    return "observed_on: must be a real YYYY-MM-DD date";
  static const std::set<std::string> kBases = {"prayed_there", "saw_board", "printed_timetable", "announcement",
                                               "heard_from_someone"};
  if (!r["basis"].is_null() && (!r["basis"].is_string() || !kBases.count(r["basis"].get<std::string>())))
    return "basis: unknown";
  if (!r["on_site"].is_null() && !r["on_site"].is_boolean()) return "on_site: must be a boolean or null";
  if (!r["note"].is_null() && !r["note"].is_string()) return "note: must be a text or null";
  // Only the kind of "shown" and "claim" is checked; what is inside them is kept as sent.
  if (!r["shown"].is_null() && !r["shown"].is_object()) return "shown: must be an object or null";
  if (!r["claim"].is_null() && !r["claim"].is_object()) return "claim: must be an object or null";
  return std::nullopt;
}

std::map<Route, Fault> faultsOf(const Json& j) {
  std::map<Route, Fault> out;
  if (!j.is_object()) return out;
  for (const auto& [k, v] : j.items()) {
    auto route = routeNamed(k);
    auto fault = Fault::fromJson(v);
    // An entry with an unknown route name, or whose value is no object, is passed over and the
    // others still count. Since the file is written from this map, such an entry is gone after the
    // next change.
    if (route && fault) out[*route] = *fault;
  }
  return out;
}

Json faultsJson(const std::map<Route, Fault>& faults) {
  Json j = Json::object();
  for (const auto& [route, fault] : faults) j[std::string(toString(route))] = fault.toJson();
  return j;
}

}  // namespace

// These words are also the keys of the faults file: after a rename, faults stored under the old
// word would no longer be recognised.
std::string_view toString(Route r) {
  switch (r) {
    case Route::nearby: return "nearby";
    case Route::search: return "search";
    case Route::timetable: return "timetable";
    case Route::reports: return "reports";
  }
  return "nearby";
}

size_t searchCharacters(std::string_view text) {
  size_t n = 0;
  // Counts the bytes that do not continue a UTF-8 character (those of the form 10xxxxxx). "é" is
  // C3 A9: C3 counts, A9 does not, so it is one character.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::optional<Route> routeNamed(std::string_view name) {
  // Compares through toString, so the two directions cannot disagree. A new route must be added to
  // this list as well, or its name is not found.
  for (Route r : {Route::nearby, Route::search, Route::timetable, Route::reports}) {
    if (toString(r) == name) return r;
  }
  return std::nullopt;
}

// Writes only what differs from a default Fault. fromJson reads a missing key as that default, so
// a fault survives the trip to the file and back.
Json Fault::toJson() const {
  Json j = Json::object();
  if (status) j["status"] = *status;
  if (retryAfter) j["retry_after"] = *retryAfter;
  if (hold) j["hold"] = true;
  if (wrongEcho) j["wrong_echo"] = true;
  if (remaining) j["remaining"] = *remaining;
  return j;
}

std::optional<Fault> Fault::fromJson(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  Fault f;
  // A status of another type is treated as not set and the rest of the fault still applies;
  // "retry_after" and "remaining" work the same way.
  if (j.contains("status") && j["status"].is_number_integer()) f.status = j["status"].get<int>();
  if (j.contains("retry_after") && j["retry_after"].is_string()) f.retryAfter = j["retry_after"].get<std::string>();
  f.hold = j.value("hold", false);
  f.wrongEcho = j.value("wrong_echo", false);
  if (j.contains("remaining") && j["remaining"].is_number_integer()) f.remaining = j["remaining"].get<int>();
  return f;
}

namespace {

// The faults file is made again from nothing: what cannot be read is set aside too.
constexpr platform::StoreKind kFaultsFile{"masjid_service", "mosque-service file", true, "starting with no faults"};

// What the store makes of the faults file's text, into `faults`: none when it is missing, the
// reason when it is no faults file.
platform::StoreParse faultsParse(std::map<Route, Fault>& faults) {
  // The returned function holds a reference to the map, which must outlive it.
  return [&faults](const std::optional<platform::FileText>& whole) -> std::optional<std::string> {
    // Emptied first, so that a missing or unusable file leaves no fault from an earlier read.
    faults.clear();
    if (!whole) return std::nullopt;
    // With these arguments a syntax error gives a discarded value instead of an exception.
    const Json j = Json::parse(whole->text, nullptr, false);
    if (j.is_discarded()) return "not JSON";
    if (!j.is_object()) return "not an object";
    faults = faultsOf(j);
    return std::nullopt;
  };
}

std::filesystem::path faultsFile(const std::filesystem::path& dir) { return dir / "faults.json"; }

// The faults the command sets and the service counts down, changed under their lock: neither
// process loses the other's change.
void changeStoredFaults(const std::filesystem::path& dir, const std::function<void(std::map<Route, Fault>&)>& change) {
  // Starts empty and is filled from the file by faultsParse, so `change` works on what is stored
  // now and not on a copy the caller read earlier.
  std::map<Route, Fault> faults;
  platform::changeStoreFile(faultsFile(dir), kFaultsFile, faultsParse(faults),
                            [&](const platform::StoreRead&) -> std::optional<std::string> {
                              change(faults);
                              return faultsJson(faults).dump(2) + "\n";
                            });
}

}  // namespace

std::map<Route, Fault> storedFaults(const std::filesystem::path& dir) {
  std::map<Route, Fault> faults;
  platform::readStoreFile(faultsFile(dir), kFaultsFile, faultsParse(faults));
  return faults;
}

void storeFault(const std::filesystem::path& dir, Route route, std::optional<Fault> fault) {
  changeStoredFaults(dir, [&](std::map<Route, Fault>& faults) {
    if (fault) {
      // Replaces the whole fault, its count of remaining requests included; nothing is merged with
      // the one before.
      faults[route] = *fault;
    } else {
      faults.erase(route);
    }
  });
}

namespace {

constexpr const char* kReportsLog = "reports.jsonl";

// The rotated parts of the reports log by number, oldest first: "reports.jsonl.1",
// "reports.jsonl.2", ... (the log itself is the newest).
std::vector<std::pair<uint64_t, std::filesystem::path>> rotatedReportParts(const std::filesystem::path& dir) {
  std::vector<std::pair<uint64_t, std::filesystem::path>> parts;
  std::error_code ec;
  const std::string prefix = std::string(kReportsLog) + ".";
  // The error_code forms keep this from throwing: a directory that does not exist yet simply has
  // no parts.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string number = name.substr(prefix.size());
    // At most nine digits, so std::stoull can neither fail nor overflow. Names such as
    // "reports.jsonl.tmp" are passed over.
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
      continue;
    parts.emplace_back(std::stoull(number), it->path());
  }
  // Sorts by number, so part 10 comes after part 9; sorted as text it would come before it, and
  // the reports would be out of order.
  std::sort(parts.begin(), parts.end());
  return parts;
}

// Where the log goes when it is full: the part after the newest.
std::filesystem::path nextReportPart(const std::filesystem::path& dir) {
  const auto parts = rotatedReportParts(dir);
  // One past the highest number, even where there are gaps: after parts 1 and 3 comes 4. Filling
  // the gap with 2 would place newer reports before older ones.
  const uint64_t next = parts.empty() ? 1 : parts.back().first + 1;
  return dir / (std::string(kReportsLog) + "." + std::to_string(next));
}

}  // namespace

std::vector<Json> storedReports(const std::filesystem::path& dir) {
  std::vector<Json> out;
  // A log another process moves to a new part while it is read is read again, its part
  // included.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto rotated = rotatedReportParts(dir);
    std::vector<std::filesystem::path> parts;
    for (const auto& [number, part] : rotated) parts.push_back(part);
    // The log goes last because it holds the newest reports; the result's order rests on this.
    parts.push_back(dir / kReportsLog);
    // Each attempt starts over, or a second reading would list the same reports twice.
    out.clear();
    for (const auto& part : parts) {
      std::optional<platform::FileText> read;
      try {
        read = platform::readWholeFile(part);
      } catch (const platform::NotAStoreFile& e) {
        platform::log(platform::LogLevel::error, "masjid_service",
                      "Reports left unread: " + part.string() + " is " + e.problem());
        continue;
      } catch (const std::system_error& e) {
        platform::log(platform::LogLevel::error, "masjid_service",
                      "Reports left unread: " + part.string() + " (" + e.code().message() + ")");
        continue;
      }
      // A part that is not there is no error: the log itself is missing until the first report,
      // and just after it was moved.
      if (!read) continue;
      std::istringstream in(read->text);
      std::string line;
      while (std::getline(in, line)) {
        Json j = Json::parse(line, nullptr, false);
        // A line that is not a JSON object, such as one cut short, is skipped and the lines after
        // it still count.
        if (j.is_object()) out.push_back(std::move(j));
      }
    }
    // The same parts before and after mean that the log was not moved in between. If it became
    // part 3 after the listing, this pass would read the new log and miss part 3; the next pass
    // lists it. After the third pass the last reading is returned as it is.
    if (rotatedReportParts(dir) == rotated) break;
  }
  return out;
}

struct MasjidService::Impl {
  Options options;
  const MasjidDirectory* directory = nullptr;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  // Set by the listening thread and polled by the constructor, hence atomic.
  std::atomic<bool> listenEnded{false};
  int port = 0;

  // Guards the members below it, and is also held while the faults file is read or changed and
  // while a report is written. It is not recursive: a method that holds it must not call another
  // that locks it.
  mutable std::mutex mutex;
  std::condition_variable releasedSignal;
  bool released = false;
  std::map<Route, Fault> faults;  // without a state directory
  std::vector<Json> reports;
  std::set<std::string> reportIds;
  // Entries are only added, so an index into it stays good for the service's whole life.
  std::vector<ServiceRequest> requests;

  // The route's fault for this request, counted down; none when it has none.
  std::optional<Fault> takeFault(Route route) {
    // Held from the look-up to the count-down, so two requests to this service cannot both use up
    // the same last turn.
    std::lock_guard lock(mutex);
    const bool stored = !options.stateDirectory.empty();
    std::map<Route, Fault> all = stored ? storedFaults(options.stateDirectory) : faults;
    auto it = all.find(route);
    if (it == all.end()) return std::nullopt;
    // Copied before the count goes down, so the request that uses the last turn still gets the
    // fault. With remaining 2, the first request leaves 1, the second brings it to 0 and removes
    // the entry, and the third finds none.
    Fault f = it->second;
    if (f.remaining) {
      if (*f.remaining <= 0) return std::nullopt;
      auto countDown = [&](std::map<Route, Fault>& now) {
        // Looks the route up again, because with a stored file another process may have cleared or
        // replaced the fault since it was read above.
        auto at = now.find(route);
        if (at != now.end() && at->second.remaining && --*at->second.remaining <= 0) now.erase(at);
      };
      if (stored) {
        changeStoredFaults(options.stateDirectory, countDown);
      } else {
        countDown(faults);
      }
    }
    return f;
  }

  void waitForRelease() {
    std::unique_lock lock(mutex);
    // The wait gives the mutex up, so other requests go on meanwhile. `released` does not go back
    // to false, so once it is set later calls return at once.
    releasedSignal.wait(lock, [&] { return released; });
  }

  // Takes a report (once per id): kept in the state directory first, so a report the service
  // answered "received" is never lost. Throws std::system_error when it cannot be kept.
  void take(const Json& report) {
    // Held throughout, so two posts with one id cannot both find it new.
    std::lock_guard lock(mutex);
    std::string id = report["report_id"].get<std::string>();
    // A repeat is not compared with the first: the first report stays, and the caller answers
    // "received" again.
    if (reportIds.count(id)) return;
    if (!options.stateDirectory.empty()) {
      std::filesystem::create_directories(options.stateDirectory);
      const auto log = options.stateDirectory / kReportsLog;
      // dump() without an indent gives a single line, with line breaks inside texts escaped;
      // storedReports relies on one report per line.
      const std::string line = report.dump() + "\n";
      // A full log becomes the next part; every part is read back, so no report drops out.
      platform::rotateLogBeforeAppend(log, line.size(), kReportsPartBytes,
                                      [&] { return nextReportPart(options.stateDirectory); });
      platform::appendWholeLine(log, line);
    }
    // Remembered only once the line is written. If writing throws, the id stays unknown and the
    // same report can be sent again.
    reportIds.insert(id);
    reports.push_back(report);
  }

  // Expects a target that route() has matched: the timetable case reads segments[2] without
  // checking that it is there.
  Answer answer(const httplib::Request& req, const Target& t, Route route) {
    const auto& q = t.query;
    switch (route) {
      case Route::nearby: {
        auto lat = number(q, "lat"), lng = number(q, "lng");
        if (!lat || !lng || std::abs(*lat) > 90 || std::abs(*lng) > 180) return error(400, "lat and lng are required");
        double radius = kDefaultRadiusKm;
        if (q.count("radius_km")) {
          auto r = number(q, "radius_km");
          if (!r || *r <= 0 || *r > 200) return error(400, "radius_km must be above 0 and at most 200");
          radius = *r;
        }
        int limit = kDefaultLimit;
        if (q.count("limit")) {
          auto l = number(q, "limit");
          // The value is parsed as a double, so the comparison with its floor is what refuses 2.5.
          if (!l || *l != std::floor(*l) || *l < 1 || *l > kMaxLimit) return error(400, "limit must be 1 to 100");
          limit = int(*l);
        }
        Json list = Json::array();
        for (const auto& [m, km] : directory->nearby(*lat, *lng, radius, size_t(limit))) {
          Json o = m->summaryJson();
          // Rounded to three decimals, that is to the metre: 1.23456 km becomes 1.235.
          o["distance_km"] = std::round(km * 1000) / 1000;
          list.push_back(std::move(o));
        }
        return data({{"masjids", std::move(list)}});
      }
      case Route::search: {
        auto it = q.find("q");
        if (it == q.end() || it->second.find_first_not_of(" \t") == std::string::npos) return error(400, "q is required");
        if (searchCharacters(it->second) > kMaxSearchCharacters)
          return error(400, "q is longer than " + std::to_string(kMaxSearchCharacters) + " characters");
        Json list = Json::array();
        for (const Masjid* m : directory->search(it->second, kDefaultLimit)) list.push_back(m->summaryJson());
        return data({{"masjids", std::move(list)}});
      }
      case Route::timetable: {
        const Masjid* m = directory->find(t.segments[2]);
        if (!m) return error(404, "no such masjid");
        auto from = q.count("from") ? isoDay(q.at("from")) : std::nullopt;
        auto to = q.count("to") ? isoDay(q.at("to")) : std::nullopt;
        if (!from || !to) return error(400, "from and to must be real YYYY-MM-DD dates");
        // Both ends count: the 1st to the 31st is 30 days apart but 31 days of timetable, which is
        // still allowed.
        if (*to < *from || *to - *from + 1 > kMaxDays) return error(400, "from to to spans 1 to 31 days");
        // Comes after the date checks, so a bad range is 400 for such a mosque too.
        if (m->timetableStatus) return error(*m->timetableStatus, "timetable unavailable");
        Json days = Json::array();
        for (int64_t d = *from; d <= *to; ++d) {
          int weekday = core::civil::weekdayFromDays(d);
          const auto& w = m->publishedWeekdays;
          // A day of the week without published times is left out, so the answer can hold fewer
          // days than were asked for, or none.
          if (!w.empty() && std::find(w.begin(), w.end(), weekday) == w.end()) continue;
          days.push_back(directory->day(*m, d));
        }
        // The mosque's own id and not the one in the path, which may be its former id.
        Json out = {{"masjid_id", m->id}, {"days", std::move(days)}};
        if (m->timesReliable) out["times_reliable"] = *m->timesReliable;
        return data(std::move(out));
      }
      case Route::reports: {
        Json report = Json::parse(req.body, nullptr, false);
        if (report.is_discarded()) return error(400, "the body is not JSON");
        if (auto why = reportFault(report)) return error(400, *why);
        if (!directory->find(report["masjid_id"].get<std::string>())) return error(422, "no such masjid");
        try {
          take(report);
        } catch (const std::system_error&) {
          return error(503, "the report could not be kept; send it again later");
        }
        return data({{"report_id", report["report_id"]}, {"status", "received"}});
      }
    }
    return error(404, "not found");
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    size_t index = 0;
    {
      // The lock ends with this block, because route() takes the same mutex further down and may
      // wait there for a long time.
      std::lock_guard lock(mutex);
      index = requests.size();
      requests.push_back({req.method, req.target, 0});
    }
    Answer a = route(req);
    res.status = a.status;
    for (const auto& [k, v] : a.headers) res.set_header(k.c_str(), v);
    res.set_content(a.body.dump(), "application/json");
    std::lock_guard lock(mutex);
    // Reached by index because other requests may have made the vector grow, and move its entries,
    // since this one was added.
    requests[index].status = a.status;
  }

  Answer route(const httplib::Request& req) {
    // Works from the raw target and not from the path the library has already decoded, where an
    // encoded "/" could no longer be told apart.
    auto t = parseTarget(req.target);
    if (!t) return error(400, "malformed target");
    const auto& s = t->segments;
    std::optional<Route> route;
    bool get = req.method == "GET", post = req.method == "POST";
    // "nearby" and "search" are told from a timetable by the number of segments, so a mosque whose
    // id is one of these words can still be asked for its timetable.
    if (s.size() == 3 && s[0] == "v1" && s[1] == "masjids" && (s[2] == "nearby" || s[2] == "search")) {
      if (!get) return error(405, "method not allowed");
      route = s[2] == "nearby" ? Route::nearby : Route::search;
    } else if (s.size() == 4 && s[0] == "v1" && s[1] == "masjids" && s[3] == "timetable") {
      if (!get) return error(405, "method not allowed");
      route = Route::timetable;
    } else if (s.size() == 2 && s[0] == "v1" && s[1] == "reports") {
      if (!post) return error(405, "method not allowed");
      route = Route::reports;
    } else {
      return error(404, "not found");
    }
    // Comes after the path and method checks, so 404 and 405 go out before 401, and before
    // takeFault, so a request with a wrong secret does not use up a fault's count.
    if (!sameSecret(req.get_header_value("X-App-Secret"), options.secret)) return error(401, "unauthorized");
    std::optional<Fault> fault = takeFault(*route);
    // The count has already gone down by now, so a held request has used its turn. After the
    // release it goes on to the fault's status or to the normal answer.
    if (fault && fault->hold) waitForRelease();
    if (fault && fault->status) {
      // Answered without calling answer(), so a report that meets such a fault is not taken.
      Answer a = error(*fault->status, "fault");
      if (fault->retryAfter) a.headers.emplace_back("retry-after", *fault->retryAfter);
      return a;
    }
    Answer a = answer(req, *t, *route);
    // The report has been taken by now; only the reply changes, "r1" becoming "r1-other". The
    // status must be 200 because an error body has no "data" to change.
    if (fault && fault->wrongEcho && *route == Route::reports && a.status == 200) {
      a.body["data"]["report_id"] = a.body["data"]["report_id"].get<std::string>() + "-other";
    }
    if (fault && fault->retryAfter) a.headers.emplace_back("retry-after", *fault->retryAfter);
    return a;
  }
};

MasjidService::MasjidService(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  // Only the pointer is kept, so a directory passed in the options must outlive the service.
  impl_->directory = impl_->options.directory ? impl_->options.directory : &MasjidDirectory::builtIn();
  if (!impl_->options.stateDirectory.empty()) {
    // Loaded before the server listens, so a report sent again after a restart is known as a
    // repeat from the first request on.
    for (auto& r : storedReports(impl_->options.stateDirectory)) {
      // For an id that is in the log twice, the first line counts. A line without a text id is
      // left out.
      if (r.contains("report_id") && r["report_id"].is_string() && impl_->reportIds.insert(r["report_id"].get<std::string>()).second)
        impl_->reports.push_back(std::move(r));
    }
  }
  impl_->server = platform::newHttpsServer(impl_->options.certificate);
  // Slow machines (the sanitizers) must not drop connections that the clients' own time-outs
  // are meant to judge.
  impl_->server->set_read_timeout(60, 0);
  impl_->server->set_write_timeout(60, 0);
  // The handlers hold this plain pointer. It stays good because Impl does not move and the
  // destructor joins the listening thread before impl_ is freed.
  auto* impl = impl_.get();
  auto handler = [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); };
  // Every path comes here; the raw target decides, so an encoded "/" stays inside its segment.
  impl_->server->Get(R"([\s\S]*)", handler);
  impl_->server->Post(R"([\s\S]*)", handler);
  impl_->server->Put(R"([\s\S]*)", handler);
  impl_->server->Delete(R"([\s\S]*)", handler);
  if (impl_->options.port > 0) {
    if (!impl_->server->bind_to_port("127.0.0.1", impl_->options.port))
      throw std::runtime_error("mosque-times service: cannot listen on 127.0.0.1:" + std::to_string(impl_->options.port));
    impl_->port = impl_->options.port;
  } else {
    impl_->port = impl_->server->bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) throw std::runtime_error("mosque-times service: cannot listen on 127.0.0.1");
  }
  impl_->thread = std::thread([impl] {
    impl->server->listen_after_bind();
    // Lets the constructor's wait below end when listening fails at once; is_running() alone would
    // stay false and the loop would not finish.
    impl->listenEnded = true;
  });
  while (!impl_->server->is_running() && !impl_->listenEnded) std::this_thread::yield();
  if (!impl_->server->is_running()) throw std::runtime_error("mosque-times service: listening failed");
}

MasjidService::~MasjidService() {
  // Must come first: a request waiting in waitForRelease() would keep its thread busy, and the
  // join below would not return.
  release();
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int MasjidService::port() const { return impl_->port; }
std::string MasjidService::url() const { return "https://127.0.0.1:" + std::to_string(impl_->port); }

void MasjidService::setFault(Route route, std::optional<Fault> fault) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->options.stateDirectory.empty()) {
    storeFault(impl_->options.stateDirectory, route, fault);
  } else if (fault) {
    impl_->faults[route] = *fault;
  } else {
    impl_->faults.erase(route);
  }
}

std::map<Route, Fault> MasjidService::faults() const {
  std::lock_guard lock(impl_->mutex);
  // With a state directory this is what the file holds now, including changes by other processes
  // and counts already used up.
  return impl_->options.stateDirectory.empty() ? impl_->faults : storedFaults(impl_->options.stateDirectory);
}

std::vector<Json> MasjidService::reports() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->reports;
}

std::vector<ServiceRequest> MasjidService::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void MasjidService::release() {
  {
    // Set under the mutex, so a request that has just tested the flag and is about to sleep cannot
    // miss the signal.
    std::lock_guard lock(impl_->mutex);
    impl_->released = true;
  }
  impl_->releasedSignal.notify_all();
}

}  // namespace masjid_service
