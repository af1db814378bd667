// The engine's own per-frame cost: live behaviours with an empty update, and waiting routines.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {

class Empty : public Behaviour {
 public:
  void Update() override {}
};

class Waiter : public Behaviour {
 public:
  Routine Wait() {
    for (;;) co_await WaitForSeconds{1000.0f};
  }
};

void BM_EmptyUpdates(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine.CreateObject("b").AddComponent<Empty>();
  engine.Frame(1.0f / 60.0f);
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ns_per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WaitingRoutines(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  auto& w = engine.CreateObject("w").AddComponent<Waiter>();
  for (int i = 0; i < n; ++i) w.StartCoroutine(w.Wait());
  engine.Frame(1.0f / 60.0f);
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.counters["ns_per_routine"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
