// Verifying and placing a 2 MB official timetable: the SHA-256 check and placement's decode run
// on the loop, the full validation on a worker. Besides each step alone, one whole download
// runs on a real loop with a 1 ms ticker: the longest gap between ticks is the longest task
// the loop ran (the ticker's own millisecond taken off). On a busy machine that gap also holds
// the time the loop's thread waited for a core, so the loop thread's own CPU time between two
// ticks is reported beside it.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_environment.h"
#include "bench/bench_once.h"
#include "bench/bench_temp_dir.h"
#include "mirvex/src/published/published_timetable.h"
#include "mirvex/tests/ott_writer.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "runtime/timer.h"
#include "runtime/worker.h"
#include "tessarin/backend/official_times_store/official_times_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One authority's year: `points` point localities, one line per month with eight columns.
std::string timetableOf(int points) {
  // The writer starts out valid, and the fields replaced here are the ones the callers depend on:
  // authority "sg-muis" and revision 3 must match the arguments of the worker validation and the
  // manifest authority built for the download. Each row lists its times in the order of these
  // eight columns.
  mirvex::testing::OttWriter w = mirvex::testing::OttWriter::valid();
  w.header["authority"] = "sg-muis";
  w.header["revision"] = 3;
  w.header["columns"] = core::Json::array({"imsak", "fajr", "sunrise", "dhuha", "dhuhr", "asr", "maghrib", "isha"});
  w.header["localities"] = core::Json::array();
  w.rows.clear();
  for (int i = 0; i < points; ++i) {
    std::string id = "P" + std::to_string(i);
    // The reference points form a grid fifty wide, so no two localities share one: point 0 is at
    // 1000000, 100000000 and point 51 at 1100000, 100100000.
    w.header["localities"].push_back({{"id", id},
                                      {"group", "G"},
                                      {"names", {{"en", id}}},
                                      {"ref", {1000000 + 100000 * (i / 50), 100000000 + 100000 * (i % 50)}},
                                      {"zone", 0},
                                      {"point", {{"radiusM", 5000}}}});
    for (int month = 1; month <= 12; ++month) {
      // 2026 is not a leap year, so February has 28 days and the twelve lines cover the same year
      // as the coverage given in the download benchmark.
      int length = month == 2 ? 28 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
      std::vector<std::vector<int>> days;
      for (int d = 0; d < length; ++d) {
        // Integer division keeps the drift between 0 and 4, which varies the days yet leaves their
        // times ascending. For point 0 on 1 January, 31 % 20 is 11 and 11 / 4 is 2, giving 322,
        // 332, 422, 452, 780, 958, 1138, 1228.
        int drift = ((i + month * 31 + d) % 20) / 4;
        days.push_back({320 + drift, 330 + drift, 420 + drift, 450 + drift, 780, 960 - drift, 1140 - drift, 1230 - drift});
      }
      char date[16];
      std::snprintf(date, sizeof date, "2026-%02d-01", month);
      w.row(id, date, days);
    }
  }
  return w.bytes();
}

// CPU time of the calling thread alone, which stands still while that thread waits for a core. It
// measures the loop only when called on the loop's thread, as the ticker does.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Sized in two passes: a trial of 100 points gives the bytes per point, then the count is scaled
// to the target. Were the trial 400,000 bytes, 100 * 2,000,000 / 400,000 + 1 would give 501
// points. The result is kept for the process, and callers fetch it before their timed loops so
// that building it is not measured.
const std::string& twoMegabytes() {
  static const std::string bytes = [] {
    int points = 100;
    std::string b = timetableOf(points);
    points = int(points * 2'000'000.0 / double(b.size())) + 1;
    return timetableOf(points);
  }();
  return bytes;
}

void BM_Sha256Check_2MB(benchmark::State& state) {
  const std::string& bytes = twoMegabytes();
  for (auto _ : state) benchmark::DoNotOptimize(tessarin::VerifiedBytes::sha256Hex(bytes));
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_Sha256Check_2MB)->Unit(benchmark::kMillisecond);

// What the worker does: decode and validate every row.
void BM_WorkerValidation_2MB(benchmark::State& state) {
  const std::string& bytes = twoMegabytes();
  for (auto _ : state) {
    // A result that tests true means the bytes were rejected.
    if (tessarin::validateArtifactBytes(bytes, "sg-muis", 3)) state.SkipWithError("invalid");
  }
}
BENCHMARK(BM_WorkerValidation_2MB)->Unit(benchmark::kMillisecond);

// Placement's decode on the loop (header, line index; no times).
void BM_PlacementDecode_2MB(benchmark::State& state) {
  const std::string& bytes = twoMegabytes();
  for (auto _ : state) benchmark::DoNotOptimize(mirvex::PublishedTimetable::decode(bytes));
}
BENCHMARK(BM_PlacementDecode_2MB)->Unit(benchmark::kMillisecond);

// The service, answered from memory on a worker thread, as the HTTP client's transfer runs.
class Served : public platform::HttpClient {
 public:
  Served(std::string manifest, std::string path, std::string part)
      : manifest_(std::move(manifest)), path_(std::move(path)), part_(std::move(part)) {}
  runtime::Future<platform::HttpResponse> send(platform::HttpRequest request) override {
    // Only a URL ending in the part's path gets the timetable; any other gets the manifest. The
    // worker receives a pointer to a member and copies the body there, off the loop, so this
    // object has to outlive the request.
    const std::string* body = request.url.ends_with(path_) ? &part_ : &manifest_;
    return runtime::runOnWorker([body, url = request.url] { return platform::HttpResponse{200, {}, *body, url}; });
  }

 private:
  std::string manifest_, path_, part_;
};

void BM_DownloadVerifyAndPlace_2MB(benchmark::State& state) {
  const std::string& bytes = twoMegabytes();
  const fs::path home = bench::temporaryDirectory("official-times-store-bench");
  const bench::ScopedEnvironment environment{{"ZANDREL_HOME", home.string()}};
  // Hash, size and path all come from the bytes that will be served, so the manifest describes
  // exactly what arrives.
  std::string sha = platform::sha256Hex(bytes);
  tessarin::ManifestPart part{"p", 1, sha, int64_t(bytes.size()), {0, 99'000'000, 20'000'000, 120'000'000},
                              "/v1/artifacts/sg-muis/" + sha + ".ott"};
  tessarin::ManifestAuthority authority;
  authority.id = "sg-muis";
  authority.revision = 3;
  authority.methodParamInt = 9;
  authority.countries = {"sg"};
  authority.coverage = {"2026-01-01", "2026-12-31"};
  authority.parts = {part};
  std::string manifest = tessarin::Manifest{1, "now", {authority}}.encode();
  auto http = std::make_shared<Served>(manifest, part.path, bytes);
  tessarin::ReconcileInputs inputs{
      tessarin::OfficialTimesPolicy::parse(R"({"authorities": {"sg-muis": {"enabled": true}}})", false, false),
      {1.0, 100.0}, std::string("sg"), tessarin::CalculatedTimes{}};

  double longestTask = 0, longestCpu = 0, total = 0;
  for (auto _ : state) {
    // Each iteration starts from an empty directory, so nothing placed by the one before can stand
    // in for a download.
    fs::remove_all(home);
    fs::path dir = home / "official-times" / "v1";
    runtime::Loop loop;
    auto owner = tessarin::OfficialTimesStore::openOwner(
                     tessarin::OfficialTimesClient("https://times.example", http), "production",
                     platform::SharedPreferences::inMemory(), dir)
                     .get();
    Clock::time_point last = Clock::now();
    double lastCpu = threadCpuMs();
    double longest = 0, cpu = 0;
    runtime::Timer ticker = runtime::Timer::periodic(core::Duration::milliseconds(1), [&](runtime::Timer&) {
      auto now = Clock::now();
      double nowCpu = threadCpuMs();
      // A gap of 6.5 ms between ticks counts as 5.5. Starting the maximum at 0 keeps an early tick
      // from giving a negative figure.
      longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count() - 1.0);
      cpu = std::max(cpu, nowCpu - lastCpu);
      last = now;
      lastCpu = nowCpu;
    });
    auto start = Clock::now();
    // Registered before reconcile starts, so the change to Current is not missed; that state is
    // what ends loop.run() below.
    owner->addListener([&] {
      if (std::holds_alternative<tessarin::Current>(owner->stateOf("sg-muis"))) {
        runtime::unawaited(owner->whenQueueIdle());
        loop.stop();
      }
    });
    runtime::unawaited(owner->reconcile(inputs));
    loop.run();
    total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ticker.cancel();
    longestTask = std::max(longestTask, longest);
    longestCpu = std::max(longestCpu, cpu);
    owner->dispose();
    // Lets work left after dispose finish while the loop and the owner still exist.
    loop.runUntilIdle();
  }
  fs::remove_all(home);
  state.counters["bytes"] = double(bytes.size());
  // The two loop figures are the worst over all iterations, while the download time is a mean: a
  // total of 900 ms over 20 iterations is reported as 45.
  state.counters["longest_loop_gap_ms"] = longestTask;
  state.counters["longest_loop_cpu_ms"] = longestCpu;
  state.counters["download_to_placed_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DownloadVerifyAndPlace_2MB)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20));

}  // namespace
