// A prayer-time day against its pair, the straight rendering of the same formulas
// (mirvex_straight_day.h), on the same places and days in the same iteration, one after the
// other: every tenth place of the lattice within 48° of the equator, on the 21st of each month
// of 2026, with the Muslim World League's angles. "day_ns" and "straight_ns" are a day's cost
// on average, "ratio" the first over the second; "agree" is the share of days on which the two
// give the same six times. Timed in the thread's processor time, which a busy machine
// disturbs less than the wall clock. The twelve days repeat from place to place (the library
// keeps nothing between calls, so that repetition helps only the processor's caches and branch
// history); the "DistinctDays" pairs give every request a day of its own (a day of 1900-2099
// drawn from the place and month). The polar days beside them have no pair.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <vector>

#include "bench/mirvex_bench_fixtures.h"
#include "core/civil.h"
#include "bench/mirvex_straight_day.h"
#include "mirvex/src/ext/mirvex.h"
#include "mirvex/src/prayer_times.h"

namespace {

struct Request {
  mirvex::Coordinates at;
  int year, month, day;
};

std::vector<Request> makeRequests(bool distinctDays) {
  std::vector<Request> r;
  const auto places = mirvex::bench::globe();
  for (size_t i = 0; i < places.size(); i += 10) {
    if (std::fabs(places[i].latitude) > 48) continue;
    for (int month = 1; month <= 12; ++month) {
      if (!distinctDays) {
        r.push_back({places[i], 2026, month, 21});
        continue;
      }
      const size_t k = i / 10 * 12 + size_t(month);
      r.push_back({places[i], 1900 + int(k * 37 % 200), month, 1 + int(k * 11 % 28)});
    }
  }
  return r;
}

const std::vector<Request>& requests(bool distinctDays = false) {
  static const std::vector<Request> same = makeRequests(false), distinct = makeRequests(true);
  return distinctDays ? distinct : same;
}

std::optional<mirvex::bench::straight::Times> straightDay(const Request& r) {
  // The Muslim World League's angles, and its minute after transit.
  static constexpr mirvex::bench::straight::Method kMwl{18, 17, {0, 0, 1, 0, 0, 0}};
  return mirvex::bench::straight::day(r.at.latitude, r.at.longitude, r.year, r.month, r.day, kMwl);
}

// Times `face` and the straight day over every request, one after the other, per iteration.
template <class Face>
void againstStraight(benchmark::State& state, Face face, bool distinctDays) {
  const auto& all = requests(distinctDays);
  auto nowNs = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
  };
  double inFace = 0, inStraight = 0;
  for (auto _ : state) {
    const double start = nowNs();
    for (const auto& r : all) benchmark::DoNotOptimize(face(r));
    const double middle = nowNs();
    for (const auto& r : all) benchmark::DoNotOptimize(straightDay(r));
    inFace += middle - start;
    inStraight += nowNs() - middle;
  }
  const double days = double(state.iterations()) * double(all.size());
  const double faceNs = inFace / days;
  const double straightNs = inStraight / days;
  state.counters["day_ns"] = faceNs;
  state.counters["straight_ns"] = straightNs;
  state.counters["ratio"] = faceNs / straightNs;
  state.SetItemsProcessed(int64_t(days) * 2);
}

// The six times in seconds since 1970, or nothing.
template <class Face, class Seconds>
double agreement(Face face, Seconds seconds, bool distinctDays) {
  int same = 0;
  for (const auto& r : requests(distinctDays)) {
    auto s = straightDay(r);
    auto t = face(r);
    if (!s || !t) {
      same += !s && !t;
      continue;
    }
    std::array<int64_t, 6> a = seconds(*t);
    same += a == std::array<int64_t, 6>{s->fajr, s->sunrise, s->dhuhr, s->asr, s->maghrib, s->isha};
  }
  return double(same) / double(requests(distinctDays).size());
}

void appDay(benchmark::State& state, bool distinctDays) {
  const auto p = mirvex::getParameters(mirvex::CalculationMethod::muslim_world_league);
  auto face = [&p](const Request& r) -> std::optional<mirvex::PrayerTimes> {
    try {
      return mirvex::PrayerTimes::utc(r.at, {r.year, r.month, r.day}, p);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  auto seconds = [](const mirvex::PrayerTimes& t) {
    auto s = [](const core::DateTime& d) { return d.millisecondsSinceEpoch() / 1000; };
    return std::array<int64_t, 6>{s(t.fajr()), s(t.sunrise()), s(t.dhuhr()), s(t.asr()), s(t.maghrib()), s(t.isha())};
  };
  againstStraight(state, face, distinctDays);
  state.counters["agree"] = agreement(face, seconds, distinctDays);
}

void extensionDay(benchmark::State& state, bool distinctDays) {
  const auto p = mirvex::ext::params(mirvex::ext::CalculationMethod::muslimWorldLeague);
  auto face = [&p](const Request& r) { return mirvex::ext::PrayerTimes::init(r.at, {r.year, r.month, r.day}, p); };
  auto seconds = [](const mirvex::ext::PrayerTimes& t) {
    auto s = [](double d) { return int64_t(std::floor(d)); };
    return std::array<int64_t, 6>{s(t.fajr()), s(t.sunrise()), s(t.dhuhr()), s(t.asr()), s(t.maghrib()), s(t.isha())};
  };
  againstStraight(state, face, distinctDays);
  state.counters["agree"] = agreement(face, seconds, distinctDays);
}

// Polar days: every 10th place of the lattice from 60° to 75° north and south, every 7th day of
// 2026, the Muslim World League's angles with the app's engine options (the single-pass
// correction, no polar resolution), both madhabs: days where the Sun barely rises or sets and
// the Asr rule weighs the Sun's descent through its altitude, or gives no day at all. "day_ns"
// is a day's cost on average, "given" the share of days that have times.
struct PolarRequest {
  mirvex::Coordinates at;
  int month, day;
  mirvex::Madhab madhab;
};

const std::vector<PolarRequest>& polarRequests() {
  static const std::vector<PolarRequest> all = [] {
    std::vector<PolarRequest> r;
    const auto places = mirvex::bench::globe();
    for (size_t i = 0; i < places.size(); ++i) {
      const double magnitude = std::fabs(places[i].latitude);
      if (magnitude < 60 || magnitude > 75 || i % 10 != 0) continue;
      for (int day = 0; day < 365; day += 7) {
        const auto ymd = core::civil::civilFromDays(core::civil::daysFromCivil(2026, 1, 1) + day);
        for (auto madhab : {mirvex::Madhab::shafi, mirvex::Madhab::hanafi}) {
          r.push_back({places[i], int(ymd.month), int(ymd.day), madhab});
        }
      }
    }
    return r;
  }();
  return all;
}

template <class Face>
void polarDays(benchmark::State& state, Face face) {
  const auto& all = polarRequests();
  auto nowNs = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
  };
  double spent = 0;
  int64_t given = 0;
  for (auto _ : state) {
    const double start = nowNs();
    for (const auto& r : all) given += face(r);
    spent += nowNs() - start;
  }
  const double days = double(state.iterations()) * double(all.size());
  state.counters["day_ns"] = spent / days;
  state.counters["given"] = double(given) / days;
  state.SetItemsProcessed(int64_t(days));
}

void BM_MirvexPolarDays(benchmark::State& state) {
  auto p = mirvex::getParameters(mirvex::CalculationMethod::muslim_world_league);
  p.hourAngleCorrection = mirvex::HourAngleCorrection::singlePass;
  p.polarCircleResolution = mirvex::PolarCircleResolution::unresolved;
  polarDays(state, [p](const PolarRequest& r) mutable {
    p.madhab = r.madhab;
    try {
      benchmark::DoNotOptimize(mirvex::PrayerTimes::utc(r.at, {2026, r.month, r.day}, p));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  });
}
BENCHMARK(BM_MirvexPolarDays)->Unit(benchmark::kMillisecond);

void BM_MirvexExtPolarDays(benchmark::State& state) {
  auto p = mirvex::ext::params(mirvex::ext::CalculationMethod::muslimWorldLeague);
  p.hourAngleCorrection = mirvex::HourAngleCorrection::singlePass;
  p.polarCircleResolution = mirvex::PolarCircleResolution::unresolved;
  polarDays(state, [p](const PolarRequest& r) mutable {
    p.madhab = r.madhab;
    auto t = mirvex::ext::PrayerTimes::init(r.at, {2026, r.month, r.day}, p);
    benchmark::DoNotOptimize(t);
    return t.has_value();
  });
}
BENCHMARK(BM_MirvexExtPolarDays)->Unit(benchmark::kMillisecond);

void BM_MirvexDayAgainstStraight(benchmark::State& s) { appDay(s, false); }
BENCHMARK(BM_MirvexDayAgainstStraight)->Unit(benchmark::kMillisecond);
void BM_MirvexExtDayAgainstStraight(benchmark::State& s) { extensionDay(s, false); }
BENCHMARK(BM_MirvexExtDayAgainstStraight)->Unit(benchmark::kMillisecond);
void BM_MirvexDayAgainstStraightDistinctDays(benchmark::State& s) { appDay(s, true); }
BENCHMARK(BM_MirvexDayAgainstStraightDistinctDays)->Unit(benchmark::kMillisecond);
void BM_MirvexExtDayAgainstStraightDistinctDays(benchmark::State& s) { extensionDay(s, true); }
BENCHMARK(BM_MirvexExtDayAgainstStraightDistinctDays)->Unit(benchmark::kMillisecond);

}  // namespace
