// The engine's own costs: live behaviours with an empty update, waiting routines, look-ups by
// name, world poses, and freeing many objects.
#include <benchmark/benchmark.h>

#include <string>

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

// Find of the last object of a scene of N, as a watcher looking up its target does.
void BM_FindLast(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine.CreateObject("object" + std::to_string(i));
  const std::string last = "object" + std::to_string(n - 1);
  for (auto _ : state) benchmark::DoNotOptimize(engine.Find(last));
}
BENCHMARK(BM_FindLast)->Arg(2000);

// World position of an object eight levels deep whose ancestors do not move.
void BM_DeepPosition(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  GameObject* o = &engine.CreateObject("root");
  for (int i = 0; i < 8; ++i) {
    o = &engine.CreateObject("level" + std::to_string(i), o);
    o->transform().SetLocalPosition({1, 0, 0});
    o->transform().SetLocalRotation(Quat::Euler(0, 10, 0));
  }
  for (auto _ : state) benchmark::DoNotOptimize(o->transform().position());
}
BENCHMARK(BM_DeepPosition);

// Creating and freeing N root objects in one frame.
void BM_FreeRoots(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) engine.CreateObject("r");
    engine.DestroySceneObjects();
    engine.Frame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FreeRoots)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
