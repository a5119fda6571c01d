#pragma once
// Runs the host program (ZANDREL_PROGRAM) as its own process: its exit code and what it wrote
// to standard output and error, and the lines of it holding a text; and a fresh data directory
// per test for the runs it makes.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_home.h"

namespace host::testing {

struct Run {
  int code = -1;
  std::string out;
};

// `env`: variables for this run only, "NAME=VALUE " words before the program.
inline Run zandrel(const std::string& args, const std::string& env = "") {
  Run r;
  FILE* p = popen((env + "'" ZANDREL_PROGRAM "' " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The lines of a run's output holding `part`.
inline std::vector<std::string> linesHolding(const std::string& out, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// A fresh $ZANDREL_HOME (`dir`) for each test, named after `prefix`, removed afterwards.
class FreshHomeTest : public ::testing::Test {
 protected:
  explicit FreshHomeTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    auto root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / (prefix_ + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    setenv("ZANDREL_HOME", dir.c_str(), 1);
  }
  void TearDown() override {
    platform::testing::restoreStartingDataDir();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;

 private:
  std::string prefix_;
};

}  // namespace host::testing
