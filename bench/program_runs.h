#pragma once
// Timing an extension program as the system runs it: started for one callback, from its start
// to its exit, with its peak resident memory measured by GNU time ("max_rss_kb", the largest
// of the runs) and its processor time ("cpu_ms", user and system a run, on average).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Starts the program with `args` (its output to /dev/null) and waits for it; false when it
// could not be run or did not end with 0. Its peak resident memory (KiB) goes to `rss` when
// /usr/bin/time is there to measure it: a child started from this process would count this
// process's pages before its exec as its own, a child of GNU time counts only the program's.
inline bool runProgram(const char* program, std::vector<std::string> args, long& rss, double& cpuMs) {
  static const bool measured = access("/usr/bin/time", X_OK) == 0;
  static const std::string rssFile =
      (std::filesystem::temp_directory_path() / ("program-bench-rss-" + std::to_string(getpid()))).string();
  std::vector<std::string> command;
  if (measured) command = {"/usr/bin/time", "-f", "%M", "-o", rssFile};
  command.push_back(program);
  for (auto& a : args) command.push_back(std::move(a));
  std::vector<char*> argv;
  for (auto& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return false;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // The child's and its waited-for children's: the program's (and GNU time's few microseconds).
  cpuMs = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  rss = -1;
  if (measured) {
    if (FILE* f = std::fopen(rssFile.c_str(), "r")) {
      if (std::fscanf(f, "%ld", &rss) != 1) rss = -1;
      std::fclose(f);
    }
  }
  return true;
}

// Runs the program once per iteration (`between` untimed after each run).
inline void runProcesses(benchmark::State& state, const char* program, const std::vector<std::string>& args,
                         void (*between)()) {
  long peak = -1;
  double cpu = 0;
  for (auto _ : state) {
    long rss = -1;
    double cpuMs = 0;
    if (!runProgram(program, args, rss, cpuMs)) {
      state.SkipWithError("the program failed");
      break;
    }
    peak = std::max(peak, rss);
    cpu += cpuMs;
    if (between) {
      state.PauseTiming();
      between();
      state.ResumeTiming();
    }
  }
  if (peak >= 0) state.counters["max_rss_kb"] = double(peak);
  if (state.iterations() > 0) state.counters["cpu_ms"] = cpu / double(state.iterations());
}

}  // namespace bench
