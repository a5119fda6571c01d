// The benchmarks' main: the library's, except that the program fails (exit 1, the failed
// benchmarks named on stderr) when a benchmark reported an error, that is when its subject
// failed or gave nothing, and when the filter matched none. Under ZANDREL_BENCH_ONCE
// (bench_once.h) every benchmark runs one iteration. What runs without a data directory of its own
// runs in ZANDREL_HOME, or in one of the run's own when none is given; a benchmark that leaves
// ZANDREL_HOME elsewhere fails.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_once.h"
#include "bench/bench_temp_dir.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "tessarin/utils/zandrel_logger.h"

namespace {

std::set<std::string>& failures() {
  static std::set<std::string> names;
  return names;
}

// The data directory of the run (the one given, else one of the run's own): a benchmark that
// leaves ZANDREL_HOME pointing elsewhere would have every later one, and the programs it
// starts, run outside it. It fails, named, and the run's directory is put back.
std::string& runHome() {
  static std::string home;
  return home;
}
void checkHomeAfter(const std::string& benchmark) {
  const char* now = std::getenv("ZANDREL_HOME");
  if (now && runHome() == now) return;
  failures().insert(benchmark + ": left ZANDREL_HOME at " + (now ? "'" + std::string(now) + "'" : "nothing") +
                    ", not the run's '" + runHome() + "' (bench/bench_environment.h puts it back)");
  setenv("ZANDREL_HOME", runHome().c_str(), 1);
  platform::Settings::reload();
}

// The subjects' log lines under --once: counted, not shown. Here no vendor or remote service is
// configured, so their errors are the expected ones of an unconfigured build (a failed subject
// fails its benchmark, named at the end); ZANDREL_BENCH_LOG=1 shows them.
struct QuietLogs {
  size_t errors = 0, lines = 0;
  bool on = false;
  void install() {
    const char* shown = std::getenv("ZANDREL_BENCH_LOG");
    if (shown && *shown == '1') return;
    on = true;
    reinstall();
  }
  // Again after each benchmark: one that resets the logger or the sink leaves the defaults.
  void reinstall() {
    if (!on) return;
    platform::setLogSink([this](platform::LogLevel level, std::string_view, std::string_view) {
      if (level == platform::LogLevel::warning || level == platform::LogLevel::error) ++errors;
    });
    tessarin::ZandrelLogger::setConsole([this](std::string_view) { ++lines; });
  }
  void report() const {
    if (on && (errors || lines))
      std::fprintf(
          stderr,
          "bench: the subjects logged %zu warnings or errors and %zu debug lines, not shown (expected: no\n"
          "vendor or remote service is configured here; ZANDREL_BENCH_LOG=1 shows them)\n",
          errors, lines);
  }
};

QuietLogs& quietLogs() {
  static QuietLogs quiet;
  return quiet;
}

template <class Base>
class Noting : public Base {
 public:
  using Base::Base;
  void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred) failures().insert(r.benchmark_name() + ": " + r.error_message);
    }
    if (!runs.empty()) checkHomeAfter(runs.front().benchmark_name());
    Base::ReportRuns(runs);
    quietLogs().reinstall();
  }
};

std::unique_ptr<benchmark::BenchmarkReporter> displayReporter(int argc, char** argv) {
  std::string_view format = "console";
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a.substr(0, 19) == "--benchmark_format=") format = a.substr(19);
  }
  if (format == "json") return std::make_unique<Noting<benchmark::JSONReporter>>();
  if (format == "csv") return std::make_unique<Noting<benchmark::CSVReporter>>();
  return std::make_unique<Noting<benchmark::ConsoleReporter>>(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                                                    : benchmark::ConsoleReporter::OO_None);
}

}  // namespace

int main(int argc, char** argv) {
  // The data directory of the programs and stores the benchmarks start without one of their own:
  // the one given (ZANDREL_HOME), else one of this run's, never the user's default.
  const char* given = std::getenv("ZANDREL_HOME");
  if (!given || !*given) setenv("ZANDREL_HOME", bench::temporaryDirectory("zandrel-bench-home").c_str(), 1);
  runHome() = std::getenv("ZANDREL_HOME");
  if (bench::once()) quietLogs().install();
  // One iteration each, unless the command line asks otherwise (its flag comes later and wins).
  std::vector<char*> args(argv, argv + argc);
  std::string oneIteration = "--benchmark_min_time=0";
  if (bench::once()) args.insert(args.begin() + 1, oneIteration.data());
  int n = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  auto reporter = displayReporter(n, args.data());
  const size_t ran = benchmark::RunSpecifiedBenchmarks(reporter.get());
  benchmark::Shutdown();
  quietLogs().report();
  if (ran == 0) {
    std::fprintf(stderr, "no benchmark matches '%s'\n", benchmark::GetBenchmarkFilter().c_str());
    return 1;
  }
  if (!failures().empty()) {
    std::fprintf(stderr, "%zu benchmark(s) failed:\n", failures().size());
    for (const auto& f : failures()) std::fprintf(stderr, "  %s\n", f.c_str());
    return 1;
  }
  return 0;
}
