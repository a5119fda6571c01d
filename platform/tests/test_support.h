#pragma once
// Shared by this layer's tests: a fresh data directory per test, a log catcher (both from
// platform_testing), and a child process of the test helper program with pipes to talk to it.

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
#include "platform/testing/test_home.h"

namespace platform::test {

// A fresh data directory per test (every path of the layer, here and in child processes).
class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.emplace("platform"); }
  void TearDown() override { dir_.reset(); }
  const std::filesystem::path& dataDir() const { return dir_->path(); }

 private:
  std::optional<testing::ScopedDataDir> dir_;
};

using testing::LogCatcher;

// A program started with `args` (by default this layer's test helper); its stdin and stdout
// are pipes.
class Child {
 public:
#ifdef ZANDREL_PLATFORM_TEST_HELPER
  explicit Child(std::vector<std::string> args) : Child(ZANDREL_PLATFORM_TEST_HELPER, std::move(args)) {}
#endif
  Child(std::string program, std::vector<std::string> args) : args_(std::move(args)) {
    // Everything the child needs is built before fork: other threads may hold the allocator.
    args_.insert(args_.begin(), std::move(program));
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
    std::string line;
    char buf[512];
    while (fgets(buf, sizeof buf, out_)) {
      line += buf;
      if (line.back() == '\n') {
        line.pop_back();
        return line;
      }
    }
    if (line.empty()) return std::nullopt;
    return line;
  }
  void writeLine(const std::string& line) {
    std::string l = line + "\n";
    ssize_t n = ::write(in_, l.data(), l.size());
    (void)n;
  }
  void killHard() { kill(pid_, SIGKILL); }
  pid_t pid() const { return pid_; }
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
