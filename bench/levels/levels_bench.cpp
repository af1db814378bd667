// Whole levels played headless as the game runs them: the autopilot's planning per frame on every
// level of the build list, and each level's recorded winning replay from start to finish.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "app/GameSystems.h"
#include "app/autopilot/Autopilot.h"
#include "game/flow/GameManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneSystem.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

// The systems of a headless run, in the game's order, with the autopilot or a replay driving.
struct Run {
  Engine engine;
  app::Autopilot* autopilot = nullptr;

  Run(int scene, bool withAutopilot, const std::string& replay = {}) {
    Log::SetConsoleEnabled(false);
    app::RegisterAllTypes();
    Assets::SetRoot(std::string(DOORSTEP_SOURCE_DIR) + "/content");
    PlayerPrefs::OpenInMemory();
    std::string error;
    auto buildList = BuildList::Load(BuildList::DefaultPath(), error);
    if (!buildList) throw std::runtime_error(error);
    if (!app::InstallGameSystems(
            engine, {.inputFile = replay, .autopilot = withAutopilot, .buildList = std::move(*buildList)}, error))
      throw std::runtime_error(error);
    autopilot = engine.GetSystem<app::Autopilot>();
    if (!engine.GetSystem<SceneSystem>()->LoadNow(scene)) throw std::runtime_error("cannot load the level");
  }
  ~Run() { PlayerPrefs::Close(); }

  bool Playing() const {
    const GameManager* gm = GameManager::GM.get();
    return gm && (gm->gameState == GameManager::GameState::Start || gm->gameState == GameManager::GameState::InitState);
  }
};

int Levels() {
  std::ifstream in(DOORSTEP_SOURCE_DIR "/content/build.json");
  return static_cast<int>(nlohmann::json::parse(in)["scenes"].size()) - 3;
}

// The autopilot's share of each frame of a whole game of the level, from loading to the win.
void BM_AutopilotPlanning(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  auto run = std::make_unique<Run>(scene, true);
  long long frames = 0;
  long long over = 0;
  long long overLimit = 0;
  std::vector<double> times;
  std::vector<double> work;  // the same in processor time, which leaves out other programs' turns
  times.reserve(static_cast<std::size_t>(state.max_iterations));
  work.reserve(static_cast<std::size_t>(state.max_iterations));
  std::chrono::nanoseconds longest{0};
  std::chrono::nanoseconds longestWork{0};
  for (auto _ : state) {
    if (!run->Playing()) {  // a new game once one ends
      run.reset();
      run = std::make_unique<Run>(scene, true);
    }
    run->engine.Frame(kFrame);
    const auto spent = run->autopilot->lastFrame();
    longest = std::max(longest, spent);
    longestWork = std::max(longestWork, run->autopilot->lastFrameWork());
    if (spent > std::chrono::microseconds(200)) ++over;
    if (spent > std::chrono::milliseconds(1)) ++overLimit;
    times.push_back(std::chrono::duration<double, std::micro>(spent).count());
    work.push_back(std::chrono::duration<double, std::micro>(run->autopilot->lastFrameWork()).count());
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
    ++frames;
  }
  state.counters["longest_frame_us"] = std::chrono::duration<double, std::micro>(longest).count();
  state.counters["frames_over_200us"] = static_cast<double>(over);
  state.counters["frames_over_1ms"] = static_cast<double>(overLimit);
  std::sort(times.begin(), times.end());
  if (!times.empty()) state.counters["p99_frame_us"] = times[times.size() * 99 / 100];
  std::sort(work.begin(), work.end());
  if (!work.empty()) state.counters["p99_work_us"] = work[work.size() * 99 / 100];
  state.counters["longest_work_us"] = std::chrono::duration<double, std::micro>(longestWork).count();
  state.counters["level_read_us"] =
      std::chrono::duration<double, std::micro>(run->autopilot->preparationTime()).count();
  state.SetLabel("level " + std::to_string(scene - 1));
}

// A level's winning replay, every frame of it.
void BM_LevelReplay(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const std::string replay = std::string(DOORSTEP_SOURCE_DIR) + "/tests/replays/scene" + std::to_string(scene) + "-win";
  std::ifstream in(replay + ".expect");
  const double seconds = nlohmann::json::parse(in)["seconds"].get<double>();
  for (auto _ : state) {
    Run run(scene, false, replay + ".jsonl");
    run.engine.RunSeconds(static_cast<float>(seconds), kFrame);
    benchmark::DoNotOptimize(GameManager::GM.get());
  }
  state.SetLabel("level " + std::to_string(scene - 1) + ", " + std::to_string(static_cast<int>(seconds)) + " s");
}

// Every frame of the busiest level's winning replay timed on its own, the replay played five times
// in one process. A frame does the same work in every run, so its best time is that work and the
// rest is other programs' turns on a shared machine: the longest frame is the longest of those best
// times; the longest single time seen is reported beside it. The mean frame is the fastest run's.
void BM_Level10ReplayFrames(benchmark::State& state) {
  constexpr int kScene = 11;
  const std::string replay =
      std::string(DOORSTEP_SOURCE_DIR) + "/tests/replays/scene" + std::to_string(kScene) + "-win";
  std::ifstream in(replay + ".expect");
  const double seconds = nlohmann::json::parse(in)["seconds"].get<double>();
  const auto count = static_cast<std::size_t>(seconds / kFrame);
  using Clock = std::chrono::steady_clock;
  std::vector<double> best(count, 1e12);
  std::vector<double> frames(count);
  double fastestRun = 1e18;
  double longestSingle = 0;
  int runs = 0;
  for (auto _ : state) {
    Run run(kScene, false, replay + ".jsonl");
    for (std::size_t i = 0; i < count; ++i) {
      const auto start = Clock::now();
      run.engine.Frame(kFrame);
      frames[i] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      sum += frames[i];
      best[i] = std::min(best[i], frames[i]);
      longestSingle = std::max(longestSingle, frames[i]);
    }
    fastestRun = std::min(fastestRun, sum);
    ++runs;
    state.SetIterationTime(sum * 1e-6);
  }
  std::vector<double> sorted = best;
  std::sort(sorted.begin(), sorted.end());
  state.counters["mean_frame_us"] = fastestRun / static_cast<double>(count);  // of the fastest run
  state.counters["longest_frame_us"] = sorted.back();
  // Which frame it was: the first two run every Start hook and take the first physics step.
  state.counters["longest_frame_at"] =
      static_cast<double>(std::max_element(best.begin(), best.end()) - best.begin() + 1);
  state.counters["p99_frame_us"] = sorted[sorted.size() * 99 / 100];
  state.counters["frames_over_250us"] =
      static_cast<double>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 250.0));
  state.counters["start_frames_us"] = std::max(best[0], best[1]);
  state.counters["longest_single_us"] = longestSingle;
  state.SetLabel("level 10, " + std::to_string(count) + " frames, best of " + std::to_string(runs) + " runs");
}

void Register() {
  benchmark::RegisterBenchmark("BM_Level10ReplayFrames", BM_Level10ReplayFrames)
      ->UseManualTime()
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  for (int scene = 2; scene < 2 + Levels(); ++scene) {
    benchmark::RegisterBenchmark("BM_AutopilotPlanning", BM_AutopilotPlanning)
        ->Arg(scene)
        ->UseManualTime()
        ->Iterations(7200)
        ->Unit(benchmark::kMicrosecond);
    if (fs::exists(std::string(DOORSTEP_SOURCE_DIR) + "/tests/replays/scene" + std::to_string(scene) + "-win.jsonl"))
      benchmark::RegisterBenchmark("BM_LevelReplay", BM_LevelReplay)
          ->Arg(scene)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
