#pragma once
// The crash tests' lanes: a writer forked and killed with SIGKILL at random moments, again and
// again, and after each kill the stores of its data directory read back and checked: the
// database whole, the preference file whole, every write the writer acknowledged in both stores.
//
// A lane runs in a process of its own (several side by side: a forked process pays for every
// page it touches under the sanitizers); it reports each problem as a line, then
// "done <writes acknowledged> <slots written>".
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/defaults_file.h"
#include "tessarin/database/tests/database_test_support.h"
#include "tessarin/repositories/tests/tracker_writer.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin::testing {

// The threads of this process. A joined thread can still be listed for a moment: its join
// returns when it has let go of its stack, before the kernel has removed it, and on a busy machine
// that moment is long enough to be seen; so the count is read again until it is one (or a few
// seconds have passed, and the count stands).
inline size_t threadCount() {
  auto listed = [] {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  size_t n = listed();
  while (n > 1 && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
    n = listed();
  }
  return n;
}

// A forked process running `body`; what it writes to the given descriptor comes back as lines.
// The process must have one thread when this is made: the child runs on with its memory.
class Forked {
 public:
  template <class Body>
  explicit Forked(Body body) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      body(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~Forked() {
    if (pid_ > 0) kill9();
    if (out_) fclose(out_);
  }
  std::optional<std::string> nextLine() {
    char buf[512];
    if (!fgets(buf, sizeof buf, out_)) return std::nullopt;
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  // Kills the process (SIGKILL) and reaps it; true when the kill is what ended it.
  bool kill9() {
    kill(pid_, SIGKILL);
    return reap() == -SIGKILL;
  }
  // Waits for the end: the exit status, or minus the signal.
  int reap() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

inline void say(int fd, const std::string& text) {
  std::string line = text + "\n";
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
}

// One lane, in its own process: kills, checks, and reports each problem as a line, then
// "done <writes acknowledged> <slots written>".
class Lane {
 public:
  // The writer a round starts in a forked child (testing::runWriter by default), and what runs
  // after each kill before the stores are looked at (nothing by default: the app's next start).
  using Writer = std::function<void(int64_t first, int ackFd)>;
  using AfterKill = std::function<void(Lane& lane, int round)>;
  using Holding = std::map<std::string, int64_t>;

  static constexpr int kKills = 25;
  Lane(std::filesystem::path home, unsigned seed, int report, Writer writer = runWriter, AfterKill afterKill = nullptr)
      : home_(std::move(home)), random_(seed), report_(report), writer_(std::move(writer)), afterKill_(std::move(afterKill)) {}

  const std::filesystem::path& home() const { return home_; }
  void problem(int round, const std::string& text) {
    ++problems_;
    say(report_, "round " + std::to_string(round) + ": " + text);
  }

  void run() {
    setenv("ZANDREL_HOME", home_.c_str(), 1);
    int64_t next = 0;
    for (int round = 0; round < kKills && problems_ < 10; ++round) {
      int64_t last = next - 1;
      if (!killOnce(next, last, round)) break;
      if (afterKill_) afterKill_(*this, round);
      for (int64_t n = next; n <= last; ++n) {
        auto slot = writerSlot(n);
        expectSql_[habitKey(slot.date, slot.prayer)] = writerStatus(n);
        expectPrefs_[habitKey(slot.date, slot.prayer)] = writerStatus(n);
      }
      acknowledged_ += last - next + 1;
      int64_t inFlight = last + 1;
      check("sql", sqlHolding(round), expectSql_, inFlight, round);
      check("prefs", prefsHolding(round), expectPrefs_, inFlight, round);
      next = inFlight + 1;
    }
    say(report_, "done " + std::to_string(acknowledged_) + " " + std::to_string(expectSql_.size()));
  }

 private:
  // Starts a writer at `next` and kills it at a random moment: now and then during the
  // opening, otherwise after the stores opened and a few writes were acknowledged, a random
  // stretch into the next write.
  bool killOnce(int64_t next, int64_t& last, int round) {
    Forked writer([this, next](int fd) { writer_(next, fd); });
    auto read = [&]() -> bool {
      auto line = writer.nextLine();
      if (!line) return false;
      if (*line != "open") last = std::stoll(*line);
      return true;
    };
    if (random_() % 8 != 0) {
      int lines = 1 + int(random_() % 3);  // "open", then up to two writes
      for (int i = 0; i < lines; ++i) {
        if (!read()) {
          problem(round, "the writer stopped by itself");
          return false;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random_() % 3000));
    if (!writer.kill9()) problem(round, "the writer ended before the kill");
    while (read()) {
    }
    return true;
  }

 public:
  // What each store holds now, by habit key.
  Holding sqlHolding(int round) {
    Holding out;
    RawDb raw(home_ / "Documents" / "tracker_database.sqlite");
    std::string integrity = raw.one("PRAGMA integrity_check");
    if (integrity != "ok") problem(round, "integrity_check: " + integrity);
    for (const auto& row : raw.rows("SELECT day_key, prayer, status FROM prayer_habits")) {
      auto date = DayKeyHelper::toDate(std::stoll(row[0]));
      out[habitKey(date, prayerNameFromInt(std::stoll(row[1])))] = std::stoll(row[2]);
    }
    return out;
  }

  Holding prefsHolding(int round) {
    Holding out;
    auto file = home_ / "Library" / "Preferences" / "standard.json";
    if (!std::filesystem::exists(file)) return out;
    auto contents = platform::DefaultsFile(file).read();
    if (contents.setAside) problem(round, "the preference file was torn");
    for (const auto& [key, value] : contents.values) {
      if (key.rfind("pref.habit,", 0) == 0) out[key.substr(5)] = value.asInt().value_or(-1);
    }
    return out;
  }

 private:
  // A store must hold what was acknowledged, except the one write in flight, which may have
  // landed or not.
  void check(const char* store, const Holding& held, Holding& expected, int64_t inFlight, int round) {
    auto slot = writerSlot(inFlight);
    std::string flying = habitKey(slot.date, slot.prayer);
    for (const auto& [key, status] : expected) {
      if (key == flying) continue;
      auto it = held.find(key);
      if (it == held.end() || it->second != status) problem(round, std::string(store) + " lost " + key);
    }
    auto now = held.find(flying);
    auto before = expected.find(flying);
    if (now == held.end()) {
      if (before != expected.end()) problem(round, std::string(store) + " lost " + flying);
    } else {
      bool old = before != expected.end() && before->second == now->second;
      if (!old && now->second != writerStatus(inFlight)) {
        problem(round, std::string(store) + " holds " + flying + "=" + std::to_string(now->second));
      }
      expected[flying] = now->second;  // what the next round starts from
    }
    if (held.size() > expected.size()) problem(round, std::string(store) + " holds a write nobody made");
  }

  std::filesystem::path home_;
  std::mt19937 random_;
  int report_;
  int problems_ = 0;
  int64_t acknowledged_ = 0;
  Holding expectSql_, expectPrefs_;
  Writer writer_;
  AfterKill afterKill_;
};

}  // namespace tessarin::testing
