#pragma once
// Timing an extension program as the system runs it: started for one callback, from its start
// to its exit ("cpu_ms": its user and system time a run, on average), and its peak resident
// memory ("max_rss_kb", the largest of three runs through GNU time (one under
// ZANDREL_BENCH_ONCE), untimed: GNU time's own
// start would count in the timed runs).
//
// The program's file is first dropped from the page cache, so its pages are read as an
// installed program's are: a file the linker has just written can sit in the cache in large
// blocks, each mapped whole at a fault, which puts megabytes of code the run never touches in
// its resident figure.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_once.h"

extern char** environ;

namespace bench {

inline void dropFromPageCache(const char* program) {
  const int fd = ::open(program, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// Starts the program with `args` (its output to /dev/null) and waits for it; false when it
// could not be run or did not end with 0. With `rss`, it runs under GNU time, which writes the
// program's peak resident memory (KiB) there (-1 without GNU time): a child started from this
// process would count this process's pages before its exec as its own, a child of GNU time
// counts only the program's.
inline bool runProgram(const char* program, std::vector<std::string> args, double& cpuMs, long* rss = nullptr,
                       const std::vector<std::string>& extraEnvironment = {}) {
  static const bool timeThere = access("/usr/bin/time", X_OK) == 0;
  static const std::string rssFile =
      (std::filesystem::temp_directory_path() / ("program-bench-rss-" + std::to_string(getpid()))).string();
  const bool measured = rss && timeThere;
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
  std::vector<char*> envp;
  // A variable given here replaces the inherited one (a program reads the first it finds).
  auto given = [&extraEnvironment](const char* entry) {
    const char* eq = std::strchr(entry, '=');
    if (!eq) return false;
    const std::string_view name(entry, size_t(eq - entry + 1));
    return std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                       [name](const std::string& e) { return std::string_view(e).substr(0, name.size()) == name; });
  };
  for (char** e = environ; *e; ++e) {
    if (!given(*e)) envp.push_back(*e);
  }
  std::vector<std::string> extra = extraEnvironment;
  for (auto& e : extra) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return false;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (measured) std::remove(rssFile.c_str());  // GNU time writes it for a failed run too
    return false;
  }
  cpuMs = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  if (rss) {
    *rss = -1;
    if (measured) {
      if (FILE* f = std::fopen(rssFile.c_str(), "r")) {
        if (std::fscanf(f, "%ld", rss) != 1) *rss = -1;
        std::fclose(f);
      }
      std::remove(rssFile.c_str());
    }
  }
  return true;
}

// Runs the program once per iteration (`between` untimed after each run, and after each of the
// memory runs before them; under ZANDREL_BENCH_ONCE the iteration's run is the memory run).
inline void runProcesses(benchmark::State& state, const char* program, const std::vector<std::string>& args,
                         void (*between)()) {
  dropFromPageCache(program);
  long peak = -1;
  // Under ZANDREL_BENCH_ONCE the one iteration is the memory run too (nothing is timed): one
  // start of the program, not two.
  for (int i = 0; i < (once() ? 0 : 3); ++i) {
    long rss = -1;
    double cpuMs = 0;
    if (!runProgram(program, args, cpuMs, &rss)) {
      state.SkipWithError("the program failed");
      return;
    }
    peak = std::max(peak, rss);
    if (between) between();
  }
  double cpu = 0;
  for (auto _ : state) {
    double cpuMs = 0;
    long rss = -1;
    if (!runProgram(program, args, cpuMs, once() ? &rss : nullptr)) {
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

// The first frame a program reports through ZANDREL_FRAME_TIMES (docs/benchmarks.md "The frame
// line"): its milliseconds from the start of its drawing (renderToImage's entry) to the painted
// picture (negative when it failed or drew nothing), the drawing thread's processor time over it,
// the process's minor page faults over it (-1 when the line has none) and the milliseconds of it
// before the view's own work began (the start's own services readied by `prepare`; -1 when the
// line has none).
struct FrameRun {
  double ms = -1, cpuMs = -1;
  long faults = -1;
  double prepareMs = -1;
};

// Runs the program once with ZANDREL_FRAME_TIMES set (and `environment` besides) for its first
// frame.
inline FrameRun firstFrame(const char* program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment = {}) {
  static const std::string times =
      (std::filesystem::temp_directory_path() / ("program-bench-frames-" + std::to_string(getpid()))).string();
  std::remove(times.c_str());
  std::vector<std::string> env = environment;
  env.push_back("ZANDREL_FRAME_TIMES=" + times);
  double cpuMs = 0;
  FrameRun run;
  if (!runProgram(program, args, cpuMs, nullptr, env)) {
    std::remove(times.c_str());  // what a failed run wrote goes too
    return run;
  }
  if (FILE* f = std::fopen(times.c_str(), "r")) {
    double at = 0, processCpu = 0;
    const int got =
        std::fscanf(f, "%lf %lf %lf %lf %ld %lf", &run.ms, &run.cpuMs, &at, &processCpu, &run.faults, &run.prepareMs);
    if (got < 2) run.ms = -1;
    if (got < 5) run.faults = -1;
    if (got < 6) run.prepareMs = -1;
    std::fclose(f);
  }
  std::remove(times.c_str());
  return run;
}

inline double firstFrameMs(const char* program, const std::vector<std::string>& args, double* frameCpuMs = nullptr) {
  const FrameRun run = firstFrame(program, args);
  if (frameCpuMs) *frameCpuMs = run.cpuMs;
  return run.ms;
}

// A fresh process's start to its first painted picture: run once with ZANDREL_FRAME_TIMES set,
// the wall milliseconds from its spawn to the picture (`ms`, negative when it failed or drew
// nothing), its processor milliseconds until then (every thread: the loader, the program's
// start, the warm-up and the frame) and the frame's own milliseconds.
struct ProcessStart {
  double ms = -1, cpuMs = -1, frameMs = -1;
};
// With `rss`, the run is also the memory run (runProgram's `rss`).
inline ProcessStart processStart(const char* program, const std::vector<std::string>& args, long* rss = nullptr) {
  static const std::string times =
      (std::filesystem::temp_directory_path() / ("program-bench-start-" + std::to_string(getpid()))).string();
  std::remove(times.c_str());
  ProcessStart start;
  double cpuMs = 0;
  timespec spawned{};
  clock_gettime(CLOCK_MONOTONIC, &spawned);  // the clock the program's steady_clock reads
  if (!runProgram(program, args, cpuMs, rss, {"ZANDREL_FRAME_TIMES=" + times})) {
    std::remove(times.c_str());
    return start;
  }
  double frame = -1, frameCpu = -1, paintedAt = -1, processCpu = -1;
  if (FILE* f = std::fopen(times.c_str(), "r")) {
    if (std::fscanf(f, "%lf %lf %lf %lf", &frame, &frameCpu, &paintedAt, &processCpu) == 4) {
      start.ms = paintedAt - (double(spawned.tv_sec) * 1e3 + double(spawned.tv_nsec) / 1e6);
      start.cpuMs = processCpu;
      start.frameMs = frame;
    }
    std::fclose(f);
  }
  std::remove(times.c_str());
  return start;
}

// The calling thread's processor time, in milliseconds.
inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace bench
