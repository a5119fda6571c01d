#pragma once
// ZANDREL_BENCH_ONCE=1 (scripts/bench --once, as CI runs it): every benchmark runs one iteration
// and one repetition, timing nothing that matters, so that a benchmark whose subject broke fails
// on every change at little cost. A benchmark that fixes its own iterations, repetitions or
// minimum time passes them through these.

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace bench {

inline bool once() {
  static const bool on = [] {
    const char* v = std::getenv("ZANDREL_BENCH_ONCE");
    return v && *v && std::string_view(v) != "0";
  }();
  return on;
}

inline int64_t iterations(int64_t n) { return once() ? 1 : n; }
inline int repetitions(int n) { return once() ? 1 : n; }
inline double minTime(double seconds) { return once() ? 1e-9 : seconds; }

}  // namespace bench
