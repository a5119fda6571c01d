// `zandrel mosques` against servers that misbehave, each command its own process: a silent and
// a trickling service end within the client's 8 s, a plain address is never spoken to, a
// damaged identity or faults file of the host's own service is set aside, the discovery record
// keeps another process's change, and a command that only reads writes nothing.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "host/tests/host_program.h"
#include "platform/atomic_file.h"
#include "platform/host_state_file.h"
#include "platform/testing/https_test_server.h"

namespace {

using host::testing::zandrel;
using platform::testing::HttpsTestServer;
using platform::testing::TestCertificates;
using platform::testing::TestRequest;
using platform::testing::TestResponse;

class MasjidCommandTest : public host::testing::FreshHomeTest {
 protected:
  MasjidCommandTest() : FreshHomeTest("masjid-command") {}
  // The settings that point the app's client at `url`, as a prefix of the command line.
  std::string serviceAt(const std::string& url, const std::string& caPem) const {
    const auto ca = dir / "service-ca.pem";
    std::ofstream(ca) << caPem;
    const std::string secret(48, 'a');
    return "ZANDREL_MASJID_TIMES_URL='" + url + "' ZANDREL_MASJID_TIMES_STAGING_URL='" + url +
           "' ZANDREL_MASJID_TIMES_SECRET=" + secret + " ZANDREL_MASJID_TIMES_STAGING_SECRET=" + secret +
           " ZANDREL_MASJID_TIMES_CA='" + ca.string() + "' ";
  }
};

// The real 8 s bound: both servers at once, so the wait is paid once.
TEST_F(MasjidCommandTest, NearbyFailsAtTheEightSecondDeadlineAgainstASilentAndATricklingServer) {
  const auto certificates = TestCertificates::make();
  HttpsTestServer silent(certificates), trickling(certificates);
  silent.on("GET", "/v1/masjids/nearby", [](const TestRequest&) { return TestResponse{.body = "{}", .holdHead = true}; });
  // A byte every 200 ms: never a gap the idle bound would catch.
  trickling.on("GET", "/v1/masjids/nearby", [](const TestRequest&) {
    return TestResponse{.body = std::string(2000, ' ') + R"({"data":{"masjids":[]}})",
                        .trickleEvery = std::chrono::milliseconds(200)};
  });
  struct Timed {
    host::testing::Run run;
    std::chrono::steady_clock::duration took;
  };
  auto ask = [](std::string env) {
    const auto start = std::chrono::steady_clock::now();
    auto run = zandrel("mosques nearby --lat 51.5 --lon -0.1", env);
    return Timed{run, std::chrono::steady_clock::now() - start};
  };
  auto a = std::async(std::launch::async, ask, serviceAt(silent.url(""), certificates.caPem));
  auto b = std::async(std::launch::async, ask, serviceAt(trickling.url(""), certificates.caPem));
  for (auto* f : {&a, &b}) {
    const Timed t = f->get();
    EXPECT_EQ(t.run.code, 1) << t.run.out;
    EXPECT_EQ(t.run.out, "zandrel mosques: request failed: deadline: No whole answer within 8000 ms\n");
    // The message names the 8 s deadline; the bound only shows nothing waited for the trickle's
    // 400 s or the 30 s default (an instrumented start on a loaded machine takes seconds of its own).
    EXPECT_LT(t.took, std::chrono::seconds(25));
  }
  EXPECT_EQ(silent.requests().size(), 1u);
  EXPECT_EQ(trickling.requests().size(), 1u);
  silent.release();
  trickling.release();
}

// The app secret never goes out in clear, not even to this machine.
TEST_F(MasjidCommandTest, APlainAddressIsRefusedBeforeAnythingConnects) {
  platform::testing::PlainLoopbackPort plain;
  auto r = zandrel("mosques search noor", serviceAt(plain.url(""), "unused"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "zandrel mosques: request failed: invalidRequest: Only https URLs are allowed for this request\n");
  EXPECT_FALSE(plain.knocked());
}

// The host's own service over a data directory whose identity was damaged: set aside, made
// again, and every verb goes on.
TEST_F(MasjidCommandTest, ADamagedIdentityIsMadeAgain) {
  ASSERT_EQ(zandrel("mosques search noor").code, 0);
  const auto service = dir / "masjid-service";
  struct Case {
    const char* file;
    bool directory;
  } cases[] = {{"ca.pem", false}, {"ca-key.pem", false}, {"ca.pem", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::remove(service / c.file);
    if (c.directory) {
      std::filesystem::create_directory(service / c.file);
    } else {
      std::ofstream(service / c.file) << "-----BEGIN garbage";
    }
    auto r = zandrel("mosques search noor");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Noor"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(service / c.file));
  }
}

// A faults file the service cannot use (a directory in its place, text that is not JSON) is named
// once, set aside as it is, and taken for no faults: the fault set next is written and kept.
TEST_F(MasjidCommandTest, ADamagedFaultsFileIsSetAsideAndTheFaultKept) {
  const auto faults = dir / "masjid-service" / "faults.json";
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* said;
  } cases[] = {
      {"a directory", [&] { std::filesystem::create_directories(faults / "inside"); }, "(a directory, not a file)"},
      {"not JSON", [&] { std::ofstream(faults) << R"({"timetable": {"status": 50)"; }, "(not JSON)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(faults.parent_path());
    std::filesystem::create_directories(faults.parent_path());
    c.damage();
    auto r = zandrel("mosques fault reports --status 503");
    EXPECT_EQ(r.code, 0) << r.out;
    const auto named = host::testing::linesHolding(r.out, "faults.json");
    ASSERT_EQ(named.size(), 1u) << r.out;
    EXPECT_NE(named[0].find(std::string("faults.json ") + c.said), std::string::npos) << named[0];
    size_t aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(faults.parent_path()))
      aside += e.path().filename().string().starts_with("faults.json.corrupt-");
    EXPECT_EQ(aside, 1u);
    auto listed = zandrel("mosques fault");
    EXPECT_EQ(listed.code, 0) << listed.out;
    EXPECT_EQ(listed.out, "reports    {\"status\":503}\n");
  }
}

// The add button keeps what the service answered: against a service whose record of a mosque
// differs from the host's built-in directory, `mosques add` saves the service's.
TEST_F(MasjidCommandTest, AnAddedMosqueIsTheServicesRecord) {
  const auto certificates = TestCertificates::make();
  HttpsTestServer service(certificates);
  const core::Json record = {{"id", "lon-al-furqan"},
                             {"legacy_id", nullptr},
                             {"name", "Al-Furqan (as the service names it)"},
                             {"lat", 51.5172},
                             {"lng", -0.0653},
                             {"address", "1 Service Road"},
                             {"city", "London"},
                             {"state", nullptr},
                             {"country", "GB"},
                             {"timezone", "Europe/London"}};
  service.on("GET", "/v1/masjids/search", [&](const TestRequest&) {
    return TestResponse{.body = core::Json{{"data", {{"masjids", core::Json::array({record})}}}}.dump()};
  });
  const std::string env = serviceAt(service.url(""), certificates.caPem);
  auto added = zandrel("mosques add lon-al-furqan --json", env);
  ASSERT_EQ(added.code, 0) << added.out;
  // The saved list closes the output (after what the app logs of its timetable fetch).
  const size_t json = added.out.rfind("\n{");
  auto saved =
      core::Json::parse(json == std::string::npos ? added.out : added.out.substr(json + 1), nullptr, false);
  ASSERT_TRUE(saved.is_object()) << added.out;
  ASSERT_EQ(saved["saved"].size(), 1u) << added.out;
  EXPECT_EQ(saved["saved"][0]["name"], "Al-Furqan (as the service names it)") << added.out;
  EXPECT_EQ(saved["saved"][0]["address"], "1 Service Road") << added.out;
}

// Another host process is in the middle of its change of the discovery state (it holds the
// file's lock): the command waits for it and keeps that change.
TEST_F(MasjidCommandTest, DiscoveryWaitsForAnotherProcessesChangeAndKeepsIt) {
  const auto file = dir / "host" / "masjid-discovery.json";
  platform::writeHostStateFile(file, {{"reseedCount", 4}});
  std::optional<platform::FileLock> lock(std::in_place, file);
  core::Json state = platform::readHostStateFile(file);
  // Opens in the directory from here on are the command's: one of the lock means it waits.
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, file.parent_path().c_str(), IN_OPEN), 0);
  FILE* command = popen(("'" ZANDREL_PROGRAM "' mosques discovery tap lon-al-furqan 2>&1"), "r");
  ASSERT_NE(command, nullptr);
  std::string out;
  bool waits = false, ended = false;
  while (!waits && !ended) {
    pollfd fds[] = {{watch, POLLIN, 0}, {fileno(command), POLLIN, 0}};
    ASSERT_GT(poll(fds, 2, 60'000), 0) << "the command neither ended nor took the lock";
    if (fds[0].revents & POLLIN) {
      alignas(inotify_event) char events[4096];
      const ssize_t n = read(watch, events, sizeof events);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        if (e->len && std::string(e->name) == "masjid-discovery.json.lock") waits = true;
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
    if (!waits && (fds[1].revents & (POLLIN | POLLHUP))) {
      char buf[4096];
      const ssize_t n = read(fileno(command), buf, sizeof buf);
      if (n <= 0) ended = true;
      else out.append(buf, size_t(n));
    }
  }
  close(watch);
  // This process's change lands, then its lock goes.
  state["reseedCount"] = 5;
  platform::writeFileAtomically(file, state.dump(2) + "\n", 0644);
  lock.reset();
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, command)) > 0) out.append(buf, n);
  const int status = pclose(command);
  EXPECT_TRUE(waits) << "the command wrote without the lock";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  core::Json after = platform::readHostStateFile(file);
  EXPECT_EQ(after.value("reseedCount", 0), 5) << after.dump();
  EXPECT_EQ(after["lastTap"]["masjid"]["id"], "lon-al-furqan") << after.dump();
}

}  // namespace

namespace {

// A command that only reads (the saved mosques) takes no write lock and changes no file: on a
// home it may not write it answers all the same.
TEST_F(MasjidCommandTest, TheSavedMosquesAreReadWithoutAWriteLock) {
  ASSERT_EQ(zandrel("mosques add lon-al-furqan").code, 0);
  std::vector<std::filesystem::path> locks;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.path().extension() == ".lock") locks.push_back(e.path());
  }
  ASSERT_FALSE(locks.empty());
  for (const auto& lock : locks) std::filesystem::remove(lock);
  std::map<std::string, std::filesystem::file_time_type> before;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().parent_path().filename() != "vendor-calls")
      before[e.path().string()] = e.last_write_time();
  }
  auto r = zandrel("mosques saved");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("lon-al-furqan"), std::string::npos) << r.out;
  std::map<std::string, std::filesystem::file_time_type> after;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().parent_path().filename() != "vendor-calls")
      after[e.path().string()] = e.last_write_time();
  }
  EXPECT_EQ(after, before);
}

}  // namespace
