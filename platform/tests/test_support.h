#pragma once
// Shared by this layer's tests: a fresh data directory per test, a log catcher, and a child
// process of the test helper program with pipes to talk to it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/settings.h"

namespace platform::test {

// Points $ZANDREL_HOME (and so every path of the layer, here and in child processes) at a
// fresh directory, and puts everything back afterwards.
class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    std::filesystem::path root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "platform-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    if (const char* old = std::getenv("ZANDREL_HOME")) savedHome_ = old;
    setenv("ZANDREL_HOME", dir_.c_str(), 1);
    Settings::reload();
  }
  void TearDown() override {
    if (savedHome_) {
      setenv("ZANDREL_HOME", savedHome_->c_str(), 1);
    } else {
      unsetenv("ZANDREL_HOME");
    }
    Settings::reload();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dataDir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> savedHome_;
};

// Collects what the layer logs while it lives.
class LogCatcher {
 public:
  struct Entry {
    LogLevel level;
    std::string source, message;
  };
  LogCatcher() {
    previous_ = setLogSink([this](LogLevel l, std::string_view s, std::string_view m) {
      std::lock_guard lock(mutex_);
      entries_.push_back({l, std::string(s), std::string(m)});
    });
  }
  ~LogCatcher() { setLogSink(previous_); }
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  bool contains(LogLevel level, const std::string& part) const {
    for (const auto& e : entries()) {
      if (e.level == level && e.message.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  LogSink previous_;
};

// The test helper program, started with `args`; its stdin and stdout are pipes.
class Child {
 public:
  explicit Child(std::vector<std::string> args) : args_(std::move(args)) {
    // Everything the child needs is built before fork: other threads may hold the allocator.
    std::string exe = ZANDREL_PLATFORM_TEST_HELPER;
    args_.insert(args_.begin(), exe);
    std::vector<char*> argv;
    for (auto& a : args_) argv.push_back(a.data());
    argv.push_back(nullptr);
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fdopen(fromChild[0], "r");
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      wait();
    }
    if (out_) fclose(out_);
    if (in_ >= 0) close(in_);
  }
  // The next line the child printed, without its newline; nothing once it closed stdout.
  std::optional<std::string> readLine() {
    char buf[512];
    if (!fgets(buf, sizeof buf, out_)) return std::nullopt;
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  void writeLine(const std::string& line) {
    std::string l = line + "\n";
    ssize_t n = ::write(in_, l.data(), l.size());
    (void)n;
  }
  void killHard() { kill(pid_, SIGKILL); }
  // The exit status (or 128 + signal).
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  std::vector<std::string> args_;
  pid_t pid_ = -1;
  int in_ = -1;
  FILE* out_ = nullptr;
};

}  // namespace platform::test
