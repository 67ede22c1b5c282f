// Timer scheduling and firing on the manual clock, beside a plain std::function call loop.
#include <benchmark/benchmark.h>

#include <functional>

#include "platform/loop/MainLoop.h"

using ql::platform::MainLoop;

static void BM_TimersFireInOrder(benchmark::State& state) {
  auto& loop = MainLoop::main();
  // The manual clock makes time move only when advance is called, so the round measures scheduling
  // and firing, not waiting.
  loop.useManualClock();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int fired = 0;
    // Because 7919 and 1000 share no factor, the delays are a scrambled permutation of 0 to n-1
    // milliseconds; for example, i=1 gives 919 ms.
    for (int i = 0; i < n; ++i) loop.schedule((i * 7919) % n * 0.001, false, [&](auto&) { ++fired; });
    // Moving past the latest delay (n milliseconds) by a further second makes every timer due.
    loop.advance(n * 0.001 + 1);
    benchmark::DoNotOptimize(fired);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TimersFireInOrder)->Arg(1000);

static void BM_Baseline_FunctionCalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::function<void()>> fns;
  int fired = 0;
  // The closures are built once, outside the timed loop, so only the calls are measured.
  for (int i = 0; i < n; ++i) fns.emplace_back([&] { ++fired; });
  for (auto _ : state) {
    for (auto& f : fns) f();
    benchmark::DoNotOptimize(fired);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Baseline_FunctionCalls)->Arg(1000);
