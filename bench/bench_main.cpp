// The benchmarks' main: the library's, except that the program fails (exit 1, the failed
// benchmarks named on stderr) when a benchmark reported an error, that is when its subject
// failed or gave nothing, and when the filter matched none. Under ZANDREL_BENCH_ONCE
// (bench_once.h) every benchmark runs one iteration.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_once.h"

namespace {

std::set<std::string>& failures() {
  static std::set<std::string> names;
  return names;
}

template <class Base>
class Noting : public Base {
 public:
  using Base::Base;
  void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred) failures().insert(r.benchmark_name() + ": " + r.error_message);
    }
    Base::ReportRuns(runs);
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
