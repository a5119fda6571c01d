// A prayer-time day against its pair, the straight rendering of the same formulas
// (mirvex_straight_day.h), on the same places and days in the same iteration, one after the
// other: every tenth place of the lattice within 48° of the equator, on the 21st of each month
// of 2026, with the Muslim World League's angles. "day_ns" and "straight_ns" are a day's cost
// on average, "ratio" the first over the second; "agree" is the share of days on which the two
// give the same six times.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/mirvex_bench_fixtures.h"
#include "bench/mirvex_straight_day.h"
#include "mirvex/src/ext/mirvex.h"
#include "mirvex/src/prayer_times.h"

namespace {

struct Request {
  mirvex::Coordinates at;
  int month;
};

const std::vector<Request>& requests() {
  static const std::vector<Request> all = [] {
    std::vector<Request> r;
    const auto places = mirvex::bench::globe();
    for (size_t i = 0; i < places.size(); i += 10) {
      if (std::fabs(places[i].latitude) > 48) continue;
      for (int month = 1; month <= 12; ++month) r.push_back({places[i], month});
    }
    return r;
  }();
  return all;
}

std::optional<mirvex::bench::straight::Times> straightDay(const Request& r) {
  // The Muslim World League's angles, and its minute after transit.
  static constexpr mirvex::bench::straight::Method kMwl{18, 17, {0, 0, 1, 0, 0, 0}};
  return mirvex::bench::straight::day(r.at.latitude, r.at.longitude, 2026, r.month, 21, kMwl);
}

// Times `face` and the straight day over every request, one after the other, per iteration.
template <class Face>
void againstStraight(benchmark::State& state, Face face) {
  const auto& all = requests();
  using Clock = std::chrono::steady_clock;
  Clock::duration inFace{}, inStraight{};
  for (auto _ : state) {
    auto start = Clock::now();
    for (const auto& r : all) benchmark::DoNotOptimize(face(r));
    auto middle = Clock::now();
    for (const auto& r : all) benchmark::DoNotOptimize(straightDay(r));
    auto end = Clock::now();
    inFace += middle - start;
    inStraight += end - middle;
  }
  const double days = double(state.iterations()) * double(all.size());
  const double faceNs = std::chrono::duration<double, std::nano>(inFace).count() / days;
  const double straightNs = std::chrono::duration<double, std::nano>(inStraight).count() / days;
  state.counters["day_ns"] = faceNs;
  state.counters["straight_ns"] = straightNs;
  state.counters["ratio"] = faceNs / straightNs;
  state.SetItemsProcessed(int64_t(days) * 2);
}

// The six times in seconds since 1970, or nothing.
template <class Face, class Seconds>
double agreement(Face face, Seconds seconds) {
  int same = 0;
  for (const auto& r : requests()) {
    auto s = straightDay(r);
    auto t = face(r);
    if (!s || !t) {
      same += !s && !t;
      continue;
    }
    std::array<int64_t, 6> a = seconds(*t);
    same += a == std::array<int64_t, 6>{s->fajr, s->sunrise, s->dhuhr, s->asr, s->maghrib, s->isha};
  }
  return double(same) / double(requests().size());
}

void BM_MirvexDayAgainstStraight(benchmark::State& state) {
  const auto p = mirvex::getParameters(mirvex::CalculationMethod::muslim_world_league);
  auto face = [&p](const Request& r) -> std::optional<mirvex::PrayerTimes> {
    try {
      return mirvex::PrayerTimes::utc(r.at, {2026, r.month, 21}, p);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  auto seconds = [](const mirvex::PrayerTimes& t) {
    auto s = [](const core::DateTime& d) { return d.millisecondsSinceEpoch() / 1000; };
    return std::array<int64_t, 6>{s(t.fajr()), s(t.sunrise()), s(t.dhuhr()), s(t.asr()), s(t.maghrib()), s(t.isha())};
  };
  againstStraight(state, face);
  state.counters["agree"] = agreement(face, seconds);
}
BENCHMARK(BM_MirvexDayAgainstStraight)->Unit(benchmark::kMillisecond);

void BM_MirvexExtDayAgainstStraight(benchmark::State& state) {
  const auto p = mirvex::ext::params(mirvex::ext::CalculationMethod::muslimWorldLeague);
  auto face = [&p](const Request& r) { return mirvex::ext::PrayerTimes::init(r.at, {2026, r.month, 21}, p); };
  auto seconds = [](const mirvex::ext::PrayerTimes& t) {
    auto s = [](double d) { return int64_t(std::floor(d)); };
    return std::array<int64_t, 6>{s(t.fajr()), s(t.sunrise()), s(t.dhuhr()), s(t.asr()), s(t.maghrib()), s(t.isha())};
  };
  againstStraight(state, face);
  state.counters["agree"] = agreement(face, seconds);
}
BENCHMARK(BM_MirvexExtDayAgainstStraight)->Unit(benchmark::kMillisecond);

}  // namespace
