// The game as a whole process: a headless run from start to its first frame, timed from outside
// (the program's own loading of its libraries included) with the peak memory the kernel counted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs argv to its end with its output thrown away; its peak resident memory in KiB, or -1.
long RunOnce(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

// `doorstep --headless --frames 1` at the start scene: each run's wall time is an iteration.
void BM_HeadlessStartUp(benchmark::State& state) {
  const std::string data = (std::filesystem::temp_directory_path() / "doorstep-bench-startup").string();
  const std::vector<std::string> argv = {DOORSTEP_BINARY, "--headless", "--frames", "1", "--data-dir", data};
  long peak = 0;
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long kib = RunOnce(argv);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (kib < 0) {
      state.SkipWithError("the game did not run to its end");
      return;
    }
    peak = std::max(peak, kib);
    times.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1e3;
  state.counters["peak_mib"] = static_cast<double>(peak) / 1024.0;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_HeadlessStartUp)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
