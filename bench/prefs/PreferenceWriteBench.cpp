// Latency of one durable preference write (it reaches the disk before returning), and of a read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/PreferenceStore.h"

using namespace platform;

namespace {

std::string StorePath() {
  return std::filesystem::temp_directory_path().string() + "/doorstep-bench-prefs-" + std::to_string(::getpid()) +
         ".sqlite";
}

void RemoveStore(const std::string& path) {
  for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(path + side);
}

void SetIntDurable(benchmark::State& state) {
  const std::string path = StorePath();
  {
    PreferenceStore store(path);
    int i = 0;
    for (auto _ : state) store.SetInt("CurrentLevel", ++i);
  }
  RemoveStore(path);
}
BENCHMARK(SetIntDurable)->Unit(benchmark::kMicrosecond);

void SetStringDurable(benchmark::State& state) {
  const std::string path = StorePath();
  {
    PreferenceStore store(path);
    const std::string value(200, 'x');
    int i = 0;
    // Each write changes the value: SQLite skips the disk for a write of identical bytes.
    for (auto _ : state) {
      ++i;
      store.SetString("key" + std::to_string(i % 50), value + std::to_string(i));
    }
  }
  RemoveStore(path);
}
BENCHMARK(SetStringDurable)->Unit(benchmark::kMicrosecond);

void GetInt(benchmark::State& state) {
  const std::string path = StorePath();
  {
    PreferenceStore store(path);
    store.SetInt("CurrentLevel", 4);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("CurrentLevel", 1));
  }
  RemoveStore(path);
}
BENCHMARK(GetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
