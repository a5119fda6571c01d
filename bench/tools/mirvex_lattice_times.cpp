// mirvex_lattice_times: every time both faces of the prayer-time library give for the 10,000
// places of the benchmarks' lattice, on a day of each month, under every method, polar
// resolution and madhab, and a few variants of the rules (single-pass correction, each
// high-latitude rule, each rounding). One digest line per group, so that the output of two
// builds is compared with diff; --list GROUP prints that group's times one day a line, to find
// where two builds part. --spread takes other days instead: every 29th place on every 11th day
// of 1900-2099 (each place's days starting a day later than the last one's), for the Sun of
// every season and year the days of 2026 do not reach.
//
//   mirvex_lattice_times [--threads N] [--minutes] [--spread] [--list GROUP]

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/mirvex_bench_fixtures.h"
#include "core/civil.h"
#include "mirvex/src/ext/mirvex.h"
#include "mirvex/src/prayer_times.h"

namespace {

// FNV-1a over 64-bit words.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
};

constexpr uint64_t kNoDay = 0x6e6f646179ull;  // a day that gives nothing (or throws)

// --minutes: each time as the minute it falls in, to compare builds whose times may differ
// below the minute (the last bits of a series), not in any minute shown.
bool gMinutes = false;

struct Day {
  int year, month, day;
};

// One day's six times as 64-bit words (the app's microseconds, the extensions' doubles bit for
// bit; with --minutes, minutes since 1970), or nothing.
using DayFn = std::function<std::optional<std::array<uint64_t, 6>>(const mirvex::Coordinates&, const Day&)>;

struct Group {
  std::string name;
  DayFn day;
};

std::optional<std::array<uint64_t, 6>> appDay(const mirvex::Coordinates& at, const Day& d,
                                             const mirvex::CalculationParameters& p) {
  try {
    auto t = mirvex::PrayerTimes::utc(at, {d.year, d.month, d.day}, p);
    auto us = [](const core::DateTime& d) {
      const int64_t v = d.microsecondsSinceEpoch();
      if (!gMinutes) return uint64_t(v);
      return uint64_t(v / 60'000'000 - (v % 60'000'000 < 0 ? 1 : 0));
    };
    return std::array<uint64_t, 6>{us(t.fajr()), us(t.sunrise()), us(t.dhuhr()), us(t.asr()), us(t.maghrib()),
                                   us(t.isha())};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::array<uint64_t, 6>> extDay(const mirvex::Coordinates& at, const Day& d,
                                             const mirvex::ext::CalculationParameters& p) {
  auto t = mirvex::ext::PrayerTimes::init(at, {d.year, d.month, d.day}, p);
  if (!t) return std::nullopt;
  auto bits = [](double d) {
    if (gMinutes) return uint64_t(int64_t(std::floor(d / 60)));
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    return v;
  };
  return std::array<uint64_t, 6>{bits(t->fajr()),    bits(t->sunrise()), bits(t->dhuhr()),
                                 bits(t->asr()),     bits(t->maghrib()), bits(t->isha())};
}

std::vector<Group> groups() {
  using mirvex::CalculationMethod;
  std::vector<Group> all;
  const char* resolutions[] = {"aqrabBalad", "aqrabYaum", "unresolved"};
  const char* madhabs[] = {"shafi", "hanafi"};
  for (int m = 0; m <= 14; ++m) {
    for (int r = 0; r < 3; ++r) {
      for (int h = 0; h < 2; ++h) {
        auto p = mirvex::getParameters(static_cast<CalculationMethod>(m));
        p.polarCircleResolution = static_cast<mirvex::PolarCircleResolution>(r);
        p.madhab = static_cast<mirvex::Madhab>(h);
        all.push_back({"app " + std::string(mirvex::name(p.method)) + " " + resolutions[r] + " " + madhabs[h],
                       [p](const mirvex::Coordinates& at, const Day& d) { return appDay(at, d, p); }});
      }
    }
  }
  for (auto method : mirvex::ext::allCases<mirvex::ext::CalculationMethod>()) {
    for (int r = 0; r < 3; ++r) {
      for (int h = 0; h < 2; ++h) {
        auto p = mirvex::ext::params(method);
        p.polarCircleResolution = static_cast<mirvex::PolarCircleResolution>(r);
        p.madhab = static_cast<mirvex::Madhab>(h);
        all.push_back({"ext " + std::string(mirvex::ext::rawValue(method)) + " " + resolutions[r] + " " + madhabs[h],
                       [p](const mirvex::Coordinates& at, const Day& d) { return extDay(at, d, p); }});
      }
    }
  }
  // The rules' variants, on the Muslim World League's angles.
  auto mwl = [] { return mirvex::getParameters(CalculationMethod::muslim_world_league); };
  auto extMwl = [] { return mirvex::ext::params(mirvex::ext::CalculationMethod::muslimWorldLeague); };
  {
    auto p = mwl();
    p.hourAngleCorrection = mirvex::HourAngleCorrection::singlePass;
    all.push_back({"app singlePass", [p](const mirvex::Coordinates& at, const Day& d) { return appDay(at, d, p); }});
    auto e = extMwl();
    e.hourAngleCorrection = mirvex::HourAngleCorrection::singlePass;
    all.push_back({"ext singlePass", [e](const mirvex::Coordinates& at, const Day& d) { return extDay(at, d, e); }});
  }
  const char* rules[] = {"middleOfTheNight", "seventhOfTheNight", "twilightAngle"};
  for (int k = 0; k < 3; ++k) {
    auto p = mwl();
    p.highLatitudeRule = static_cast<mirvex::HighLatitudeRule>(k);
    all.push_back({std::string("app ") + rules[k],
                   [p](const mirvex::Coordinates& at, const Day& d) { return appDay(at, d, p); }});
    auto e = extMwl();
    e.highLatitudeRule = static_cast<mirvex::ext::HighLatitudeRule>(k);
    all.push_back({std::string("ext ") + rules[k],
                   [e](const mirvex::Coordinates& at, const Day& d) { return extDay(at, d, e); }});
  }
  const char* roundings[] = {"nearest", "up", "none", "startsUpSunriseDown"};
  for (int k = 1; k < 4; ++k) {
    auto p = mwl();
    p.rounding = static_cast<mirvex::Rounding>(k);
    all.push_back({std::string("app rounding ") + roundings[k],
                   [p](const mirvex::Coordinates& at, const Day& d) { return appDay(at, d, p); }});
    auto e = extMwl();
    e.rounding = static_cast<mirvex::Rounding>(k);
    all.push_back({std::string("ext rounding ") + roundings[k],
                   [e](const mirvex::Coordinates& at, const Day& d) { return extDay(at, d, e); }});
  }
  return all;
}

// The places and each place's days: the lattice on the 21st of each month of 2026, or with
// --spread every 29th place on every 11th day of 1900-2099.
struct Requests {
  std::vector<mirvex::Coordinates> places;
  std::vector<std::vector<Day>> days;  // per place
};

Requests requests(bool spread) {
  Requests r;
  const std::vector<mirvex::Coordinates> globe = mirvex::bench::globe();
  if (!spread) {
    std::vector<Day> year;
    for (int month = 1; month <= 12; ++month) year.push_back({2026, month, 21});
    r.places = globe;
    r.days.assign(globe.size(), year);
    return r;
  }
  const int64_t first = core::civil::daysFromCivil(1900, 1, 1), end = core::civil::daysFromCivil(2100, 1, 1);
  for (size_t i = 0; i < globe.size(); i += 29) {
    std::vector<Day> days;
    for (int64_t d = first + int64_t(i / 29 % 11); d < end; d += 11) {
      const auto ymd = core::civil::civilFromDays(d);
      days.push_back({int(ymd.year), int(ymd.month), int(ymd.day)});
    }
    r.places.push_back(globe[i]);
    r.days.push_back(std::move(days));
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 4;
  bool spread = false;
  std::optional<std::string> list;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--threads" && i + 1 < argc) {
      threads = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--list" && i + 1 < argc) {
      list = argv[++i];
    } else if (a == "--minutes") {
      gMinutes = true;
    } else if (a == "--spread") {
      spread = true;
    } else {
      std::fprintf(stderr, "usage: mirvex_lattice_times [--threads N] [--minutes] [--spread] [--list GROUP]\n");
      return 2;
    }
  }
  const Requests req = requests(spread);
  const std::vector<mirvex::Coordinates>& places = req.places;
  size_t dayCount = 0;
  for (const auto& d : req.days) dayCount += d.size();
  const std::vector<Group> all = groups();
  if (list) {
    for (const auto& g : all) {
      if (g.name != *list) continue;
      for (size_t i = 0; i < places.size(); ++i) {
        for (const Day& d : req.days[i]) {
          auto t = g.day(places[i], d);
          std::printf("%zu %d-%02d-%02d", i, d.year, d.month, d.day);
          if (!t) {
            std::printf(" none\n");
            continue;
          }
          for (uint64_t v : *t) std::printf(" %" PRIu64, v);
          std::printf("\n");
        }
      }
      return 0;
    }
    std::fprintf(stderr, "mirvex_lattice_times: no group named '%s'\n", list->c_str());
    return 2;
  }
  for (const auto& g : all) {
    // The places are digested in runs of 100 (any thread), and the runs' digests in order, so
    // the digest does not depend on the threads.
    constexpr size_t kRun = 100;
    const size_t runs = (places.size() + kRun - 1) / kRun;
    std::vector<Digest> parts(runs);
    std::vector<int64_t> failed(runs, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w) {
      workers.emplace_back([&, w] {
        for (size_t r = size_t(w); r < runs; r += size_t(threads)) {
          for (size_t i = r * kRun; i < std::min(places.size(), (r + 1) * kRun); ++i) {
            for (const Day& d : req.days[i]) {
              auto t = g.day(places[i], d);
              if (!t) {
                parts[r].add(kNoDay);
                ++failed[r];
                continue;
              }
              for (uint64_t v : *t) parts[r].add(v);
            }
          }
        }
      });
    }
    for (auto& t : workers) t.join();
    Digest total;
    int64_t none = 0;
    for (size_t r = 0; r < runs; ++r) {
      total.add(parts[r].h);
      none += failed[r];
    }
    std::printf("%-48s %016" PRIx64 " days %zu none %" PRId64 "\n", g.name.c_str(), total.h, dayCount, none);
    std::fflush(stdout);
  }
  return 0;
}
