#pragma once
// What the store's tests share: a fresh data directory (the app group lives in it), a log
// catcher over the app's logger, the official-times service played by the loopback HTTPS server, and timetables
// and manifests made to order.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "mirvex/tests/ott_writer.h"
#include "platform/crypto.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/testing/https_test_server.h"
#include "platform/testing/test_home.h"
#include "tessarin/backend/official_times/manifest.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin::testing {

using DataDir = platform::testing::ScopedDataDir;

// What the app's logger takes in while it lives (its console silenced).
class LogCatcher {
 public:
  LogCatcher() {
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  ~LogCatcher() { ZandrelLogger::resetForTesting(); }
  // Entries whose message holds `part`.
  int count(const std::string& part) const {
    int n = 0;
    for (const LogEntry& e : ZandrelLogger::logs()) n += e.message.find(part) != std::string::npos;
    return n;
  }
  std::string all() const {
    std::string out;
    for (const LogEntry& e : ZandrelLogger::logs()) out += e.message + "\n";
    return out;
  }
};

// The service: steady answers per path, and answers queued to be given once each first.
class Service {
 public:
  explicit Service(const platform::testing::TestCertificates& certs) : server_(certs) {
    server_.on("GET", "/v1/.*", [this](const platform::testing::TestRequest& r) {
      if (watcher_) watcher_(r.path);
      std::lock_guard lock(mutex_);
      auto& queued = once_[r.path];
      if (!queued.empty()) {
        platform::testing::TestResponse next = queued.front();
        queued.pop_front();
        return next;
      }
      auto it = steady_.find(r.path);
      if (it != steady_.end()) return it->second;
      return platform::testing::TestResponse{.status = 404, .body = "not here", .contentType = "text/plain"};
    });
  }
  void serve(const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    steady_[path] = platform::testing::TestResponse{.status = status, .body = std::move(body),
                                                    .contentType = "application/octet-stream"};
  }
  void once(const std::string& path, platform::testing::TestResponse response) {
    std::lock_guard lock(mutex_);
    once_[path].push_back(std::move(response));
  }
  // Called on the server's thread with each request's path (set before any request).
  void watch(std::function<void(const std::string& path)> watcher) { watcher_ = std::move(watcher); }
  int hits(const std::string& path) const {
    int n = 0;
    for (const auto& r : server_.requests()) n += r.path == path;
    return n;
  }
  size_t requests() const { return server_.requests().size(); }
  std::string origin() const { return server_.url(""); }
  platform::testing::HttpsTestServer& server() { return server_; }

 private:
  platform::testing::HttpsTestServer server_;
  std::mutex mutex_;
  std::function<void(const std::string&)> watcher_;
  std::map<std::string, platform::testing::TestResponse> steady_;
  std::map<std::string, std::deque<platform::testing::TestResponse>> once_;
};

// A valid "OTT 1" part of `authority` at `revision`; P1 is a point locality at 3.0, 101.0.
inline std::string timetable(int64_t revision, const std::string& authority = "sg-muis", const std::string& part = "north") {
  mirvex::testing::OttWriter w = mirvex::testing::OttWriter::valid();
  w.header["authority"] = authority;
  w.header["revision"] = revision;
  w.header["part"] = part;
  return w.bytes();
}

inline const mirvex::Coordinates kInside{3.0, 101.0};
inline const mirvex::Coordinates kOutside{40.0, 10.0};

inline ManifestPart partOf(const std::string& bytes, const std::string& authority = "sg-muis",
                           Bbox box = {2'000'000, 100'000'000, 4'000'000, 102'000'000}) {
  std::string sha = platform::sha256Hex(bytes);
  return ManifestPart{"part-" + sha.substr(0, 4), 1, sha, int64_t(bytes.size()), box,
                      "/v1/artifacts/" + authority + "/" + sha + ".ott"};
}

inline ManifestAuthority authorityOf(std::vector<ManifestPart> parts, int64_t revision,
                                     const std::string& id = "sg-muis", std::vector<int64_t> revoked = {}) {
  ManifestAuthority a;
  a.id = id;
  a.revision = revision;
  a.methodParamInt = 9;
  a.countries = {"sg"};
  a.names = {{"en", "MUIS"}};
  a.coverage = {"2026-01-01", "2026-12-31"};
  a.revoked = std::move(revoked);
  a.parts = std::move(parts);
  return a;
}

inline std::string manifestText(int64_t sequence, std::vector<ManifestAuthority> authorities) {
  return Manifest{sequence, "2026-01-01T00:00:00Z", std::move(authorities)}.encode();
}

}  // namespace tessarin::testing
