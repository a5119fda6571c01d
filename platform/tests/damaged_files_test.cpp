// The whole-file stores where the disk or the file is not what they expect: a write past the
// file-size limit (a full disk as the kernel reports it to one process) fails and leaves the
// previous content and no temporary file; an appended line lands whole or not at all; a
// well-formed document of another shape, and a directory, a FIFO or an oversized file in the
// file's place are set aside as a damaged file is, and the store goes on as with a missing one;
// a killed writer's temporary file is swept, a live one's not; what the stores make is private.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/json.h"
#include "platform/alarm_centre.h"
#include "platform/atomic_file.h"
#include "platform/held_lock.h"
#include "platform/host_state_file.h"
#include "platform/json_lines_log.h"
#include "platform/location_host.h"
#include "platform/notification_centre.h"
#include "platform/paths.h"
#include "platform/process_identity.h"
#include "platform/screen_time.h"
#include "platform/tests/test_support.h"
#include "platform/user_defaults.h"
#include "platform/weather_host.h"

namespace platform {
namespace {

using test::LogCatcher;

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> entriesOf(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// `body` in a child process whose files may grow to `limit` bytes, SIGXFSZ ignored as every
// program of ours has it; the child's exit code (what `body` returns), or 128 + a signal.
int inChildWithSizeLimit(rlim_t limit, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    failWritesPastTheSizeLimit();
    struct rlimit r {};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What no store writes, made at a file's place: how it is named, and whether a path is it.
struct Kind {
  const char* said;
  std::function<void(const std::filesystem::path&)> make;
  std::function<bool(const std::filesystem::path&)> isIt;
};
const std::vector<Kind>& notAFile() {
  static const std::vector<Kind> kinds = {
      {"a directory, not a file", [](const auto& f) { std::filesystem::create_directories(f / "inside"); },
       [](const auto& f) { return std::filesystem::is_directory(f / "inside"); }},
      {"a FIFO, not a file", [](const auto& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
       [](const auto& f) { return std::filesystem::is_fifo(f); }},
      {"a socket, not a file", [](const auto& f) { testing::makeSocketAt(f); },
       [](const auto& f) { return std::filesystem::is_socket(f); }},
      {"over the 64 MiB a store may hold",
       [](const auto& f) {
         std::ofstream(f) << "{";
         std::filesystem::resize_file(f, uintmax_t(kMaxStoreFileBytes) + 1);
       },
       [](const auto& f) { return std::filesystem::file_size(f) == uintmax_t(kMaxStoreFileBytes) + 1; }},
  };
  return kinds;
}

// `file` is a plain file again, what was there set aside once as it was, and named once with
// what it was.
void expectSetAsideOnce(const std::filesystem::path& file, const Kind& kind, const LogCatcher& logs) {
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  size_t aside = 0;
  for (const auto& name : entriesOf(file.parent_path())) {
    if (name.starts_with(file.filename().string() + ".corrupt-")) {
      ++aside;
      EXPECT_TRUE(kind.isIt(file.parent_path() / name));
    }
  }
  EXPECT_EQ(aside, 1u);
  size_t said = 0;
  for (const auto& e : logs.entries()) {
    if (e.message.find(file.filename().string()) == std::string::npos) continue;
    ++said;
    EXPECT_NE(e.message.find(kind.said), std::string::npos) << e.message;
  }
  EXPECT_EQ(said, 1u);
}

class DamagedFilesTest : public test::DataDirTest {
 protected:
  std::filesystem::path dir() const { return dataDir() / "damaged"; }
};

TEST_F(DamagedFilesTest, AWritePastTheSizeLimitFailsAndLeavesTheFileAsItWas) {
  const auto file = dir() / "state.json";
  writeFileAtomically(file, "before\n");
  const auto before = entriesOf(dir());
  // 0 for a disk that takes nothing; 3 for one that takes part of the new content.
  for (rlim_t limit : {rlim_t(0), rlim_t(3)}) {
    SCOPED_TRACE(limit);
    const int code = inChildWithSizeLimit(limit, [&] {
      try {
        writeFileAtomically(file, "after, and longer\n");
        return 1;
      } catch (const std::system_error& e) {
        // The failure names the file asked for, and the process keeps it among its failed writes.
        const auto failed = failedWrites();
        if (e.code() != std::errc::file_too_large || std::string(e.what()).find(file.string()) == std::string::npos)
          return 2;
        const bool noted = std::any_of(failed.begin(), failed.end(), [&](const FailedWrite& w) {
          return w.file == file && w.reason == e.code().message();
        });
        return noted ? 0 : 3;
      }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bytesOf(file), "before\n");
    EXPECT_EQ(entriesOf(dir()), before);  // no temporary file left beside it
  }
}

TEST_F(DamagedFilesTest, AnAppendedLineLandsWholeOrNotAtAll) {
  const auto file = dir() / "journal.jsonl";
  std::filesystem::create_directories(dir());
  appendWholeLine(file, "{\"n\":1}\n");
  const auto size = std::filesystem::file_size(file);
  // Room for a few bytes more: a long line would be cut there, a short one fits.
  const int code = inChildWithSizeLimit(size + 4, [&] {
    try {
      appendWholeLine(file, "{\"n\":2,\"long\":true}\n");
      return 1;
    } catch (const std::system_error& e) {
      if (std::string(e.what()).find(file.string()) == std::string::npos) return 2;
    }
    try {
      appendWholeLine(file, "{}\n");
    } catch (const std::system_error&) {
      return 3;
    }
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bytesOf(file), "{\"n\":1}\n{}\n");
}

// A change whose lock cannot be taken (a lock that cannot be made: its name past the file
// system's limit; a read-only folder alike) did not land, and is refused at once: the process
// keeps the file among its failed writes, as for a failed write.
TEST_F(DamagedFilesTest, AChangeWhoseLockCannotBeTakenIsAFailedWrite) {
  const auto file = dir() / std::string(252, 'l');
  std::filesystem::create_directories(dir());
  auto noted = [&] {
    const auto failed = failedWrites();
    return std::any_of(failed.begin(), failed.end(), [&](const FailedWrite& w) { return w.file == file; });
  };
  ASSERT_FALSE(noted());
  auto store = [](core::Json& doc) {
    doc = core::Json::object();
    return true;
  };
  EXPECT_THROW(updateHostStateFile(file, store), std::system_error);
  EXPECT_TRUE(noted());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A well-formed document of another shape than the store keeps is junk to it: named, set aside
// with its bytes, and read as no document; a document of the shape is read as it is.
TEST_F(DamagedFilesTest, ADocumentOfAnotherShapeIsSetAside) {
  const HostStateShape object = objectWith({{"alarms", JsonKind::objects}, {"authorization", JsonKind::string}});
  struct Case {
    const char* text;
    const HostStateShape* shape;
    bool junk;
  } cases[] = {
      {R"([1, "x", null])", &object, true},
      {R"("text")", &object, true},
      {R"({"alarms": "x"})", &object, true},
      {R"({"alarms": [1, 2]})", &object, true},
      {R"({"authorization": 3})", &object, true},
      {R"({"alarms": [], "authorization": "authorized", "other": 1})", &object, false},
      {R"({"alarms": null})", &object, false},
      {R"({})", &object, false},
  };
  const HostStateShape list = listOfObjects();
  const Case listCases[] = {{R"({"kind": "x"})", &list, true}, {R"([{"kind": "x"}, 2])", &list, true},
                            {R"([{"kind": "x"}])", &list, false}, {R"([])", &list, false}};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(listCases), std::end(listCases));
  const auto file = dir() / "store.json";
  for (const auto& c : all) {
    SCOPED_TRACE(c.text);
    std::filesystem::remove_all(dir());
    std::filesystem::create_directories(dir());
    std::ofstream(file) << c.text;
    LogCatcher logs;
    const core::Json read = readHostStateFile(file, *c.shape);
    if (!c.junk) {
      EXPECT_EQ(read, core::Json::parse(c.text));
      EXPECT_EQ(bytesOf(file), c.text);
      continue;
    }
    EXPECT_TRUE(read.is_null());
    EXPECT_FALSE(std::filesystem::exists(file));
    const auto names = entriesOf(dir());
    ASSERT_EQ(names.size(), 2u);  // the lock and the file set aside
    EXPECT_EQ(bytesOf(dir() / names[0]), c.text);
    EXPECT_TRUE(logs.contains(LogLevel::error, "store.json")) << names[0];
  }
}

// The stores themselves: what the alarm service, the notification centre and the weather
// stand-in cannot use (not their shape, an object of another format or of none) is set aside,
// not read as nothing (nor written over by the next change).
TEST_F(DamagedFilesTest, TheServicesSetTheirJunkAside) {
  AlarmCentre alarms(dir() / "alarms.json");
  NotificationCentre centre(dir() / "centre.json");
  WeatherHost weather(dir() / "weather.json");
  const std::vector<std::pair<std::filesystem::path, std::function<void()>>> uses = {
      {dir() / "alarms.json", [&] { (void)alarms.authorization(); }},
      {dir() / "alarms.json", [&] { alarms.setAuthorization("authorized"); }},
      {dir() / "centre.json", [&] { (void)centre.pending(); }},
      {dir() / "centre.json", [&] { centre.setLaunchResponse(std::nullopt); }},
      {dir() / "weather.json", [&] { (void)weather.state(); }},
      {dir() / "weather.json", [&] { weather.set("rain"); }},
  };
  const char* junks[] = {R"([1, "x", null])", R"({"format": "zandrel-defaults", "values": {}})",
                         R"({"calls": 3})", R"({"format": 2, "pending": [], "alarms": []})"};
  for (const char* junk : junks) {
    for (const auto& [file, use] : uses) {
      SCOPED_TRACE(file.filename().string() + " " + junk);
      std::filesystem::remove_all(dir());
      std::filesystem::create_directories(dir());
      std::ofstream(file) << junk;
      LogCatcher logs;
      use();
      size_t aside = 0;
      for (const auto& name : entriesOf(dir())) {
        if (name.starts_with(file.filename().string() + ".corrupt-")) {
          ++aside;
          EXPECT_EQ(bytesOf(dir() / name), junk);
        }
      }
      EXPECT_EQ(aside, 1u);
      EXPECT_TRUE(logs.contains(LogLevel::error, file.filename().string()));
    }
  }
}

// What no store writes where a store's file belongs (a directory, a FIFO, a socket, a file past
// the largest a store may hold: sparse here, never read): set aside as it is, said once with
// what it is, and the store goes on as with a missing file. Nothing waits on the FIFO.
TEST_F(DamagedFilesTest, WhatIsNoStoreFileInTheFilesPlaceIsSetAside) {
  const auto defaults = dir() / "suite.json", state = dir() / "state.json";
  const std::vector<std::pair<std::filesystem::path, std::function<bool()>>> stores = {
      {defaults, [&] { return UserDefaults(defaults).set("a", true) && UserDefaults(defaults).getBool("a") == true; }},
      {state, [&] {
         updateHostStateFile(state, [](core::Json& doc) {
           doc = {{"a", true}};
           return true;
         });
         return readHostStateFile(state) == core::Json{{"a", true}};
       }},
  };
  for (const auto& kind : notAFile()) {
    for (const auto& [file, use] : stores) {
      SCOPED_TRACE(std::string(kind.said) + ": " + file.filename().string());
      std::filesystem::remove_all(dir());
      std::filesystem::create_directories(dir());
      kind.make(file);
      LogCatcher logs;
      EXPECT_TRUE(use());
      expectSetAsideOnce(file, kind, logs);
    }
  }
  // An appended log refuses a FIFO at once, with or without a reader on it.
  const auto journal = dir() / "journal.jsonl";
  ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0);
  EXPECT_THROW(appendWholeLine(journal, "{}\n"), std::system_error);
  const int reader = open(journal.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_THROW(appendWholeLine(journal, "{}\n"), std::system_error);
  close(reader);
}

// A lock holds no data: one that is no file (a directory, a FIFO, a socket) is named once with
// what it is, set aside as it is, and the change goes on under a new lock, for every store.
TEST_F(DamagedFilesTest, ALockThatIsNoFileIsSetAsideAndTheChangeGoesOn) {
  const auto defaults = dir() / "standard.json", state = dir() / "weather.json",
             centreFile = dir() / "centre.json";
  const auto screenTime = *AppGroup::containerPath() / "Library" / "ScreenTime" / "state";
  // Each store by its file (its lock the file's name and ".lock"), and a change of it.
  const std::vector<std::pair<std::filesystem::path, std::function<bool()>>> stores = {
      {defaults,
       [&] { return UserDefaults(defaults).set("a", true) && UserDefaults(defaults).getBool("a") == true; }},
      {state,
       [&] {
         WeatherHost(state).set("rain");
         return WeatherHost(state).state().condition == "rain";
       }},
      {centreFile,
       [&] {
         NotificationCentre centre(centreFile);
         centre.setLaunchResponse(std::nullopt);
         return std::filesystem::is_regular_file(centreFile);
       }},
      {screenTime, [] { return ScreenTimeLock().held(); }},
  };
  for (const auto& kind : notAFile()) {
    if (std::string(kind.said).starts_with("over")) continue;  // a long lock is still a lock
    for (const auto& [file, use] : stores) {
      const std::filesystem::path lock = file.string() + ".lock";
      SCOPED_TRACE(std::string(kind.said) + ": " + lock.filename().string());
      std::filesystem::remove_all(dir());
      std::filesystem::remove_all(lock.parent_path());
      std::filesystem::create_directories(lock.parent_path());
      kind.make(lock);
      LogCatcher logs;
      try {
        EXPECT_TRUE(use());
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      expectSetAsideOnce(lock, kind, logs);
      const auto failed = failedWrites();
      EXPECT_FALSE(
          std::any_of(failed.begin(), failed.end(), [&](const FailedWrite& w) { return w.file == file; }));
    }
  }
}

// Whether a process waits for the lock of `file` (a waiter holds its turn, the lock file's first
// byte).
bool someoneWaitsFor(const std::filesystem::path& file) {
  const int fd = open((file.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  const bool waits = fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
  close(fd);
  return waits;
}

// A reader that met what it cannot use (a FIFO) looks again under the lock before it sets the
// file aside: a writer may have put a good file in its place meanwhile, which is read, not set
// aside. The writer holds the lock until the reader waits for it.
TEST_F(DamagedFilesTest, AReaderLooksAgainUnderTheLockBeforeSettingAFileAside) {
  struct Case {
    const char* name;
    std::filesystem::path file;
    std::string good;
    std::function<bool()> read;  // whether it read the good file
  };
  const auto position = dataDir() / "simulated-position.json";
  const auto state = dir() / "weather.json", defaults = dir() / "standard.json",
             centreFile = dir() / "centre.json";
  const std::vector<Case> cases = {
      {"simulated position", position, R"({"latitude": 21.4225, "longitude": 39.8262})",
       [] {
         auto p = SimulatedPosition::loadOrSetAside();
         return p && p->latitude == 21.4225;
       }},
      {"state file", state, R"({"format": 1, "condition": "rain"})",
       [&] { return WeatherHost(state).state().condition == "rain"; }},
      {"defaults", defaults, R"({"format":"zandrel-defaults","version":1,"values":{"a":true}})",
       [&] { return UserDefaults(defaults).getBool("a") == true; }},
      {"notification centre", centreFile,
       R"({"format": "zandrel-notification-centre", "pending": [{"id": 7, "fireDate": 4102444800000000}]})",
       [&] { return NotificationCentre(centreFile).pending().size() == 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir());
    std::filesystem::remove(c.file);
    std::filesystem::create_directories(c.file.parent_path());
    ASSERT_EQ(mkfifo(c.file.c_str(), 0600), 0);
    std::optional<FileLock> writer(std::in_place, c.file);
    bool read = false;
    std::thread reader([&] { read = c.read(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!someoneWaitsFor(c.file) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(someoneWaitsFor(c.file));
    std::filesystem::remove(c.file);
    writeFileAtomically(c.file, c.good);
    writer.reset();
    reader.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(bytesOf(c.file), c.good);
    for (const auto& name : entriesOf(c.file.parent_path()))
      EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
  }
}

// Appenders of one log that pass its size at once rotate it once: every line is in the log or
// its older generation, none lost to a second rotation moving a new log over the older one.
TEST_F(DamagedFilesTest, AppendersRotatingALogAtOnceLoseNoLine) {
  const auto log = dataDir() / "racing" / "log.jsonl";
  constexpr int kAppenders = 8, kLines = 700;  // some 1.3 MiB: past the size once, not twice
  const std::string pad(180, 'x');
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove_all(log.parent_path());
    std::vector<std::thread> appenders;
    for (int a = 0; a < kAppenders; ++a) {
      appenders.emplace_back([&, a] {
        for (int i = 0; i < kLines; ++i)
          JsonLinesLog::append("racing", "log", {{"a", a}, {"i", i}, {"pad", pad}});
      });
    }
    for (auto& t : appenders) t.join();
    size_t lines = 0;
    for (const auto& part : {log, std::filesystem::path(log.string() + ".1")}) {
      std::ifstream in(part);
      for (std::string line; std::getline(in, line);) ++lines;
    }
    EXPECT_EQ(lines, size_t(kAppenders * kLines));
    EXPECT_TRUE(std::filesystem::exists(log.string() + ".1"));
  }
}

// A killed writer's temporary file is swept by the next process that uses the store; a running
// writer's is not, and its write lands after the sweep. Each writer its own process: one stopped
// before its rename, one killed there (its own write swept the directory first).
TEST_F(DamagedFilesTest, AKilledWritersTemporaryFileIsSweptAndALiveOnesIsNot) {
  const auto file = dir() / "store.json";
  std::filesystem::create_directories(dir());
  std::ofstream(file) << "{}";  // not through a store: this process has swept nothing yet
  auto temporaries = [&] {
    std::vector<std::string> out;
    for (const auto& name : entriesOf(dir()))
      if (name.find(".tmp-") != std::string::npos) out.push_back(name);
    return out;
  };
  test::Child live({"atomic-writer", file.string(), "the live writer's", "stop"});
  ASSERT_EQ(live.readLine(), "ready");
  test::Child killed({"atomic-writer", file.string(), "the killed writer's", "die"});
  ASSERT_EQ(killed.wait(), 128 + SIGKILL);
  // Leftovers of the older name (no writer in it): one over an hour old, one fresh.
  const auto oldLeftover = dir() / "store.json.tmp-AbC123", newLeftover = dir() / "store.json.tmp-XyZ789";
  std::ofstream(oldLeftover) << "old";
  std::ofstream(newLeftover) << "new";
  std::filesystem::last_write_time(oldLeftover, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  ASSERT_EQ(temporaries().size(), 4u);
  (void)readHostStateFile(file);  // a reader of the store sweeps
  const std::string mark = ".tmp-" + std::to_string(live.pid()) + "-";
  auto left = temporaries();
  ASSERT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
  EXPECT_EQ(std::count(left.begin(), left.end(), newLeftover.filename().string()), 1);
  EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](const std::string& n) { return n.find(mark) != std::string::npos; }));
  live.writeLine("go");
  EXPECT_EQ(live.readLine(), "done");
  EXPECT_EQ(live.wait(), 0);
  EXPECT_EQ(bytesOf(file), "the live writer's");
  EXPECT_EQ(temporaries(), std::vector<std::string>{newLeftover.filename().string()});
}

// A running writer keeps its temporary file through a sweep and its write lands, whatever its
// file's name says of it: a writer in another PID namespace names a process id that is another's
// here (or none), one that cannot read /proc names itself by start time 0. Killed, it is swept.
TEST_F(DamagedFilesTest, ALiveWritersFileIsKeptWhateverItsNameSaysOfIt) {
  const struct {
    const char* name;
    std::string identity;
  } cases[] = {
      {"an id that is another process's here", "999999998-12345"},
      {"an id of no running process", "1-1"},
      {"its own id with start time 0", "self-0"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case its own stores: a process sweeps beside a file once.
    const auto folder = dir() / ("case-" + std::to_string(n++));
    std::filesystem::create_directories(folder);
    const auto file = folder / "live.json", killedFile = folder / "killed.json";
    auto temporariesOf = [&](const std::filesystem::path& f) {
      std::vector<std::string> out;
      for (const auto& name : entriesOf(folder))
        if (name.starts_with(f.filename().string() + ".tmp-")) out.push_back(name);
      return out;
    };
    test::Child live({"atomic-writer-as", file.string(), "the live writer's", c.identity, "stop"});
    ASSERT_EQ(live.readLine(), "ready");
    test::Child killed({"atomic-writer-as", killedFile.string(), "the killed writer's", c.identity, "die"});
    ASSERT_EQ(killed.wait(), 128 + SIGKILL);
    ASSERT_EQ(temporariesOf(file).size(), 1u);
    ASSERT_EQ(temporariesOf(killedFile).size(), 1u);
    (void)readHostStateFile(file);  // readers of the stores sweep
    (void)readHostStateFile(killedFile);
    EXPECT_EQ(temporariesOf(file).size(), 1u);
    EXPECT_TRUE(temporariesOf(killedFile).empty());
    live.writeLine("go");
    EXPECT_EQ(live.readLine(), "done");
    EXPECT_EQ(live.wait(), 0);
    EXPECT_EQ(bytesOf(file), "the live writer's");
    EXPECT_TRUE(temporariesOf(file).empty());
  }
}

// A sweep removes only what a writer of the very file it writes names its temporary files, and
// nothing in a folder of the user's own files: names like a temporary file's there are the
// user's, and survive every write.
TEST_F(DamagedFilesTest, ASweepRemovesOnlyItsOwnWritersLeftovers) {
  const auto stores = dir() / "stores", users = dir() / "Files";
  std::filesystem::create_directories(stores);
  std::filesystem::create_directories(users);
  const struct {
    std::filesystem::path folder;
    const char* name;
    bool old;    // over an hour old
    bool swept;
  } cases[] = {
      {stores, "store.json.tmp-999999-12345-abcdef", false, true},  // a killed writer's
      {stores, "store.json.tmp-AbC123", true, true},                // the older name, long left
      {stores, "store.json.tmp-XyZ789", false, false},              // the older name, fresh
      {stores, "other.json.tmp-999999-12345-abcdef", false, false}, // another file's, its own sweep's
      {stores, "notes.tmp-2024-1231-backup", false, false},
      {stores, "store.json.tmp-2024-1231-backup.txt", false, false},
      {stores, "store.json.tmp-12-34-abcdefg", false, false},
      {stores, "xstore.json.tmp-999999-12345-abcdef", false, false},
      {users, "Quran notes.tmp-2024-1231-backup", false, false},
      {users, "report.tmp-999999-12345-abcdef", false, false},
      {users, "other.txt.tmp-999999-12345-abcdef", false, false},
      {users, "other.txt.tmp-AbC123", true, false},
  };
  for (const auto& c : cases) {
    const auto path = c.folder / c.name;
    std::ofstream(path) << "the user's";
    if (c.old)
      std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  }
  writeFileAtomically(stores / "store.json", "{}");
  writeUsersFileAtomically(users / "other.txt", "one");
  writeUsersFileAtomically(users / "other.txt", "two");
  writeUsersFileAtomically(users / "Quran notes", "three");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::filesystem::exists(c.folder / c.name), !c.swept);
  }
  EXPECT_EQ(bytesOf(users / "other.txt"), "two");
}

// A forked child names itself, not its parent, though the parent had asked before the fork: its
// temporary files and notes are then swept or kept by its own life.
TEST_F(DamagedFilesTest, AForkedChildHasAnIdentityOfItsOwn) {
  const std::string parent = processIdentity();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string child = processIdentity() + "\n";
    (void)!write(fds[1], child.data(), child.size());
    _exit(0);
  }
  close(fds[1]);
  std::string child;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') child.push_back(c);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(child.substr(0, child.find('-')), std::to_string(pid));
  EXPECT_NE(child, parent);
  EXPECT_FALSE(isProcessRunning(child));  // ended and reaped
  EXPECT_TRUE(isProcessRunning(parent));
  EXPECT_EQ(processIdentity(), parent);
}

// Under any umask (000 here) what the stores make is the user's alone, and what a command is told
// to write is made by the user's umask (0666 and 0777 less it), as every tool makes it.
TEST_F(DamagedFilesTest, WhatTheStoresMakeIsPrivateWhateverTheUmask) {
  const auto home = dir() / "home";
  const auto output = dir() / "out" / "new" / "picture.png";
  test::Child child({"private-files", home.string(), output.string()});
  ASSERT_EQ(child.wait(), 0);
  using std::filesystem::perms;
  size_t seen = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(home)) {
    ++seen;
    const auto p = e.symlink_status().permissions();
    EXPECT_EQ(p & (perms::group_all | perms::others_all), perms::none) << e.path();
  }
  EXPECT_GE(seen, 7u);
  EXPECT_EQ(std::filesystem::status(home).permissions() & perms::all, perms::owner_all);
  EXPECT_EQ(std::filesystem::status(output).permissions() & perms::all, perms(0666));
  EXPECT_EQ(std::filesystem::status(output.parent_path()).permissions() & perms::all, perms::all);
}

// The temporary files in the folder of `file`.
std::vector<std::string> temporariesBeside(const std::filesystem::path& file) {
  std::vector<std::string> out;
  for (const auto& name : entriesOf(file.parent_path()))
    if (name.find(".tmp-") != std::string::npos) out.push_back(name);
  return out;
}

// A temporary file's lock is its writer's alone: a program the writer starts holds none of it
// (the descriptor is closed across exec), so once the writer is killed its file is swept though
// that program runs on.
TEST_F(DamagedFilesTest, AProgramAWriterStartsKeepsNoneOfItsFileHeld) {
  const auto file = dir() / "store.json";
  std::filesystem::create_directories(dir());
  test::Child writer({"atomic-writer", file.string(), "the killed writer's", "start-and-die"});
  const auto started = writer.readLine();  // the started program's line, once it runs
  ASSERT_TRUE(started && started->starts_with("started ")) << started.value_or("none");
  EXPECT_EQ(writer.wait(), 128 + SIGKILL);
  ASSERT_EQ(temporariesBeside(file).size(), 1u);
  (void)readHostStateFile(file);  // a reader of the store sweeps
  EXPECT_TRUE(temporariesBeside(file).empty());
  kill(std::stoi(started->substr(8)), SIGKILL);
}

// A running process's liveness file outlives every other process's sweep of the folder, which
// takes a file's lock exclusively (never as one more holder beside a live one); an ended one's
// goes with the next sweep.
TEST_F(DamagedFilesTest, ALiveProcessesLivenessFileOutlivesAnothersSweep) {
  test::Child first({"hold-liveness"});
  const auto identity = first.readLine();
  ASSERT_TRUE(identity);
  ASSERT_TRUE(std::filesystem::exists(livenessFileOf(*identity)));
  test::Child second({"hold-liveness"});  // sweeps the folder before it holds its own
  ASSERT_TRUE(second.readLine());
  EXPECT_TRUE(std::filesystem::exists(livenessFileOf(*identity)));
  EXPECT_TRUE(isLive(*identity));
  first.writeLine("go");
  EXPECT_EQ(first.wait(), 0);
  test::Child third({"hold-liveness"});
  ASSERT_TRUE(third.readLine());
  EXPECT_FALSE(std::filesystem::exists(livenessFileOf(*identity)));
}

// A link where a lock or a log is kept is never followed: it is named, set aside as it is (still
// a link, its target untouched: a missing one stays missing, a file keeps its bytes), and a plain
// file takes its place.
TEST_F(DamagedFilesTest, ALinkWhereALockOrALogIsKeptIsSetAsideNeverFollowed) {
  const auto outside = dataDir().parent_path() / (dataDir().filename().string() + "-outside");
  struct Case {
    const char* name;
    std::filesystem::path link;
    bool targetExists;
    std::function<void()> use;
  };
  const auto store = dir() / "standard.json", journal = dir() / "journal.jsonl";
  const std::vector<Case> cases = {
      {"a store's lock to a missing file", store.string() + ".lock", false,
       [&] { EXPECT_TRUE(UserDefaults(store).set("a", true)); }},
      {"a store's lock to a file", store.string() + ".lock", true,
       [&] { EXPECT_TRUE(UserDefaults(store).set("a", true)); }},
      {"a log to a file", journal, true, [&] { appendWholeLine(journal, "{\"n\":1}\n"); }},
      {"a log to a missing file", journal, false, [&] { appendWholeLine(journal, "{\"n\":1}\n"); }},
      {"a rotated log to a file", journal, true,
       [&] { JsonLinesLog::append("damaged", "journal", {{"n", std::string(2 << 20, 'x')}}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir());
    std::filesystem::remove_all(outside);
    std::filesystem::create_directories(dir());
    std::filesystem::create_directories(outside);
    const auto target = outside / "target";
    const std::string big(JsonLinesLog::kMaxFileBytes + 1, 'o');
    if (c.targetExists) std::ofstream(target) << big;
    std::filesystem::create_symlink(target, c.link);
    LogCatcher logs;
    c.use();
    EXPECT_EQ(std::filesystem::exists(target), c.targetExists);
    if (c.targetExists) EXPECT_EQ(bytesOf(target), big);
    EXPECT_EQ(entriesOf(outside), c.targetExists ? std::vector<std::string>{"target"} : std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(c.link)));
    std::vector<std::string> aside;
    for (const auto& name : entriesOf(dir()))
      if (name.starts_with(c.link.filename().string() + ".corrupt-")) aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(std::filesystem::read_symlink(dir() / aside[0]), target);
    size_t said = 0;
    for (const auto& e : logs.entries()) {
      if (e.message.find(c.link.filename().string() + " (a link, not a file)") != std::string::npos) ++said;
    }
    EXPECT_EQ(said, 1u);
  }
  std::filesystem::remove_all(outside);
}

// A name the file system takes (255 bytes) is written, though the temporary file's name beside it
// would pass the limit: the temporary file then takes a shorter name, which the sweep of that
// file alone knows (a killed writer's is swept, another long name's with the same beginning not).
TEST_F(DamagedFilesTest, ANameTheFileSystemTakesIsWritten) {
  const std::string longest = std::string(251, 'q') + ".txt";
  const auto store = dir() / "stores" / longest, users = dir() / "Files" / longest,
             output = dir() / "out" / (std::string(251, 'q') + ".png");
  writeFileAtomically(store, "the store's");
  writeUsersFileAtomically(users, "the user's");
  writeOutputFile(output, "the picture's");
  EXPECT_EQ(bytesOf(store), "the store's");
  EXPECT_EQ(bytesOf(users), "the user's");
  EXPECT_EQ(bytesOf(output), "the picture's");
  for (const auto& file : {store, users, output}) EXPECT_TRUE(temporariesBeside(file).empty()) << file;

  const auto killedFile = dir() / "killed" / (std::string(250, 'k') + ".json");
  const auto sibling = dir() / "killed" / (std::string(250, 'k') + ".jsoN");  // the same first bytes
  for (const auto& file : {killedFile, sibling}) {
    std::filesystem::create_directories(file.parent_path());
    test::Child killed({"atomic-writer", file.string(), "the killed writer's", "die"});
    ASSERT_EQ(killed.wait(), 128 + SIGKILL);
  }
  ASSERT_EQ(temporariesBeside(killedFile).size(), 2u);
  (void)readHostStateFile(killedFile);  // a reader of the store sweeps beside its own file
  const auto left = temporariesBeside(killedFile);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(killedFile));
  (void)readHostStateFile(sibling);
  EXPECT_TRUE(temporariesBeside(killedFile).empty());
}

// Each line about a file names that file, what was wrong with it, where it went and what was done
// then (a lock made again is no store emptied); a write that waited for a lock another process
// holds says so, and how long it waited.
TEST_F(DamagedFilesTest, EachLineSaysWhatHappenedToItsFile) {
  const auto store = dir() / "standard.json", journal = dir() / "journal.jsonl";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::function<std::string()> said;  // the line
    std::string expected;               // a pattern of it
  };
  auto logged = [](const std::function<void()>& use) {
    LogCatcher logs;
    use();
    std::string lines;
    for (const auto& e : logs.entries()) lines += e.message + "\n";
    return lines;
  };
  const std::string stamp = R"(\.corrupt-\d{8}T\d{6}Z)";
  const std::vector<Case> cases = {
      {"a lock that is a directory", [&] { std::filesystem::create_directories(store.string() + ".lock/inside"); },
       [&] { return logged([&] { UserDefaults(store).set("a", true); }); },
       R"(Unreadable lock standard\.json\.lock \(a directory, not a file\); set aside as standard\.json\.lock)" +
           stamp + ", a new lock made in its place\n"},
      {"a lock that is a link", [&] { std::filesystem::create_symlink(dir() / "elsewhere", store.string() + ".lock"); },
       [&] { return logged([&] { UserDefaults(store).set("a", true); }); },
       R"(Unreadable lock standard\.json\.lock \(a link, not a file\); set aside as standard\.json\.lock)" + stamp +
           ", a new lock made in its place\n"},
      {"a store that is not JSON", [&] { std::ofstream(store) << R"({"format":"zandrel-defaults",)"; },
       [&] { return logged([&] { (void)UserDefaults(store).getBool("a"); }); },
       R"(Unreadable store standard\.json \(not JSON\); set aside as standard\.json)" + stamp + ", starting empty\n"},
      {"a log that is a link", [&] { std::filesystem::create_symlink(dir() / "elsewhere", journal); },
       [&] { return logged([&] { appendWholeLine(journal, "{}\n"); }); },
       R"(Unreadable log journal\.jsonl \(a link, not a file\); set aside as journal\.jsonl)" + stamp +
           ", a new log begun\n"},
      {"a lock another process holds", [] {},
       [&] {
         FileLock held(store);  // another open of the lock is another holder, as another process is
         try {
           FileLock waiting(store, 40);
         } catch (const LockHeldElsewhere& e) {
           const auto failed = failedWrites();
           auto it = std::find_if(failed.begin(), failed.end(), [&](const FailedWrite& w) { return w.file == store; });
           return std::string(e.what()) + "\n" + (it == failed.end() ? "not noted" : it->reason) + "\n";
         }
         return std::string("not refused");
       },
       "Cannot change " + store.string() + R"(: another process holds standard\.json\.lock; waited 0\.\d s)" +
           R"(\nanother process holds standard\.json\.lock; waited 0\.\d s\n)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir());
    std::filesystem::create_directories(dir());
    c.make();
    const std::string said = c.said();
    EXPECT_TRUE(std::regex_match(said, std::regex(c.expected))) << said;
  }
}

}  // namespace
}  // namespace platform
