#include <benchmark/benchmark.h>

#include "runtime/future.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "runtime/timer.h"

namespace {

using core::Duration;
using runtime::Future;

// Cost of one microtask: queue it and run it.
void BM_Microtask(benchmark::State& state) {
  runtime::TestLoop loop;
  int64_t n = 0;
  for (auto _ : state) {
    loop.scheduleMicrotask([&n] { ++n; });
    loop.runUntilIdle();
  }
  benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_Microtask);

// A thousand timers scheduled at spread due times, then all fired by advancing the clock.
void BM_Timers1000(benchmark::State& state) {
  runtime::TestLoop loop;
  int64_t fired = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) runtime::Timer::run(Duration::milliseconds(i % 97), [&fired] { ++fired; }).detach();
    loop.advance(Duration::milliseconds(100));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Timers1000);

Future<int> leaf(int v) { co_return v; }

Future<int> chain(int depth) {
  if (depth == 0) co_return co_await leaf(1);
  co_return 1 + co_await chain(depth - 1);
}

// An await chain 100 coroutines deep, resumed through the microtask queue.
void BM_AwaitChain100(benchmark::State& state) {
  runtime::TestLoop loop;
  for (auto _ : state) {
    auto f = chain(100);
    loop.runUntilIdle();
    benchmark::DoNotOptimize(f.get());
  }
  state.SetItemsProcessed(state.iterations() * 101);
}
BENCHMARK(BM_AwaitChain100);

// Events posted from another thread and run by the real loop.
void BM_RealLoopPost(benchmark::State& state) {
  runtime::Loop loop;
  for (auto _ : state) {
    loop.post([&loop] { loop.stop(); });
    loop.run();
  }
}
BENCHMARK(BM_RealLoopPost);

}  // namespace
