// Reading, checking and building a 2,000-object scene; the budget is 20 ms, and within twice the
// time nlohmann-json takes only to parse the same text (reported alongside as parse_ms). The
// busiest shipped level read and checked against nlohmann-json's bare parse of its file, and the
// memory that many loads of it leave behind. A first load, which reads the templates too, is held
// against the parse of every file it reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "app/GameSystems.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneSystem.h"

using namespace platform;

namespace {

class Prop : public Behaviour {
 public:
  float speed = 0;
  int order = 0;
  std::string label;
  Vector3 offset{0.0f};
  std::vector<Vector3> route;
  GameObject* target = nullptr;
};

// 2,000 objects: 400 roots, each with four children; every object has a component with six fields.
std::string BigScene() {
  std::string s = R"({"name": "Big", "objects": [)";
  int id = 0;
  for (int r = 0; r < 400; ++r) {
    int root = id++;
    if (r) s += ",";
    s += R"({"id": "o)" + std::to_string(root) + R"(", "name": "House )" + std::to_string(r) +
         R"(", "transform": {"position": [)" + std::to_string(r) +
         R"(, 0, 3], "rotation": [0, 90, 0]},)"
         R"("components": [{"type": "Prop", "fields": {"speed": 1.5, "order": 3, "label": "root", "offset": [1, 2, 3],)"
         R"("route": [[0, 0, 0], [1, 0, 0], [2, 0, 1]], "target": "o0"}}], "children": [)";
    for (int c = 0; c < 4; ++c) {
      int child = id++;
      if (c) s += ",";
      s += R"({"id": "o)" + std::to_string(child) +
           R"(", "transform": {"position": [0, 1, 0]}, "components": [{"type": "Prop", "fields": )"
           R"({"speed": 2, "order": )" +
           std::to_string(c) + R"(, "label": "child", "offset": [0, 0, 1], "route": [], "target": "o)" +
           std::to_string(root) + R"("}}]})";
    }
    s += "]}";
  }
  return s + "]}";
}

// Milliseconds for nlohmann-json to parse text into its DOM, the best of a few runs.
double ParseMilliseconds(const std::string& text) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    auto start = std::chrono::steady_clock::now();
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc.size());
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void LoadBigScene(benchmark::State& state) {
  const std::string text = BigScene();
  Engine engine;
  const double parse = ParseMilliseconds(text);
  double bestLoad = 1e9;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::string error;
    auto plan = SceneLoader::PrepareText(text, "big.json", error);
    if (!plan) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto roots = plan->Build(engine);
    plan.reset();
    benchmark::DoNotOptimize(roots.data());
    bestLoad =
        std::min(bestLoad, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    engine.DestroySceneObjects();
    engine.Frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
  state.counters["objects"] = 2000;
  // Best runs of each, so that a busy machine disturbs the ratio less; the budget is 2.
  state.counters["parse_ms"] = parse;
  state.counters["load_best_ms"] = bestLoad;
  state.counters["load_per_parse"] = bestLoad / parse;
}
BENCHMARK(LoadBigScene)->Unit(benchmark::kMillisecond);

// The read-and-check half alone (what an asynchronous load does in its first frame).
void PrepareBigScene(benchmark::State& state) {
  const std::string text = BigScene();
  for (auto _ : state) {
    std::string error;
    auto plan = SceneLoader::PrepareText(text, "big.json", error);
    benchmark::DoNotOptimize(plan.get());
  }
}
BENCHMARK(PrepareBigScene)->Unit(benchmark::kMillisecond);

// The baseline: nlohmann-json's parse of the same text, nothing else.
void ParseBigSceneNlohmann(benchmark::State& state) {
  const std::string text = BigScene();
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc.size());
  }
}
BENCHMARK(ParseBigSceneNlohmann)->Unit(benchmark::kMillisecond);

// The last level of the build list, as the game reads it (templates come from their cache after
// the first load, as they do in a run).
const std::string kLevel10 = std::string(DOORSTEP_SOURCE_DIR) + "/content/scenes/Level10.json";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void PrepareContent() {
  Log::SetConsoleEnabled(false);
  app::RegisterAllTypes();
  Assets::SetRoot(std::string(DOORSTEP_SOURCE_DIR) + "/content");
}

// Reading the file and checking it into a plan, the way a scene load does before it builds, held
// against reading the same file and nlohmann-json's parse of it (as LoadBigScene does): the two
// timed by turns, and the best run of each, so that both see the same machine and a busy moment
// disturbs the ratio less.
void BM_Level10Prepare(benchmark::State& state) {
  PrepareContent();
  std::string error;
  if (!SceneLoader::Prepare(kLevel10, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  double bestParse = 1e12;
  double bestLoad = 1e12;
  // In blocks of ten, so that each side runs warm, as a tight loop of its own would.
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      const auto start = Clock::now();
      auto doc = nlohmann::json::parse(ReadAll(kLevel10));
      benchmark::DoNotOptimize(doc.size());
      bestParse = std::min(bestParse, micros(Clock::now() - start));
    }
    for (int i = 0; i < 10; ++i) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(SceneLoader::Prepare(kLevel10, error));
      bestLoad = std::min(bestLoad, micros(Clock::now() - start));
    }
  }
  state.counters["parse_best_us"] = bestParse;
  state.counters["load_best_us"] = bestLoad;
  state.counters["load_per_parse"] = bestLoad / bestParse;
  state.SetLabel("Level10.json");
}
BENCHMARK(BM_Level10Prepare)->Unit(benchmark::kMicrosecond);

// The templates a file places, and theirs in turn, each once: with the level file, all the text a
// first load of the level reads.
void CollectTemplates(const nlohmann::json& j, std::vector<std::string>& names) {
  if (j.is_object()) {
    if (auto t = j.find("template");
        t != j.end() && t->is_string() && std::find(names.begin(), names.end(), t->get<std::string>()) == names.end()) {
      names.push_back(t->get<std::string>());
      CollectTemplates(nlohmann::json::parse(ReadAll(SceneLoader::TemplatePath(names.back()))), names);
    }
    for (const auto& [key, value] : j.items()) CollectTemplates(value, names);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectTemplates(value, names);
  }
}

// The same with the templates forgotten before each load, as the first load of a level finds
// them: held against nlohmann-json's bare parse of every file that load reads (the level's own
// canvas lives in a template of its own).
void BM_Level10PrepareCold(benchmark::State& state) {
  PrepareContent();
  std::vector<std::string> files{kLevel10};
  std::vector<std::string> templates;
  CollectTemplates(nlohmann::json::parse(ReadAll(kLevel10)), templates);
  for (const auto& name : templates) files.push_back(SceneLoader::TemplatePath(name));
  using Clock = std::chrono::steady_clock;
  const auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  double bestParse = 1e12;
  std::size_t bytes = 0;
  std::string error;
  double bestLoad = 1e12;
  for (auto _ : state) {
    auto start = Clock::now();
    bytes = 0;
    for (const auto& f : files) {
      const std::string text = ReadAll(f);
      bytes += text.size();
      auto doc = nlohmann::json::parse(text);
      benchmark::DoNotOptimize(doc.size());
    }
    bestParse = std::min(bestParse, micros(Clock::now() - start));
    SceneLoader::ClearTemplateCache();
    start = Clock::now();
    benchmark::DoNotOptimize(SceneLoader::Prepare(kLevel10, error));
    bestLoad = std::min(bestLoad, micros(Clock::now() - start));
  }
  if (!error.empty()) return state.SkipWithError(error.c_str());
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["kib"] = static_cast<double>(bytes) / 1024.0;
  state.counters["parse_best_us"] = bestParse;
  state.counters["load_best_us"] = bestLoad;
  state.counters["load_per_parse"] = bestLoad / bestParse;
  state.SetLabel("Level10.json and its templates");
}
BENCHMARK(BM_Level10PrepareCold)->Unit(benchmark::kMicrosecond);

// Reading the same file and nlohmann-json's parse of it, nothing else.
void BM_Level10ParseNlohmann(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(ReadAll(kLevel10));
    benchmark::DoNotOptimize(doc.size());
  }
  state.SetLabel("Level10.json");
}
BENCHMARK(BM_Level10ParseNlohmann)->Unit(benchmark::kMicrosecond);

// Resident memory of the process in KiB (Linux).
long ResidentKiB() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * 4;
}

// 10,000 loads of the level in one process, each read, checked and built into the running game
// (the previous one destroyed), as the game loads a level: what stays behind once the first few
// have warmed the caches.
void BM_Level10ManyLoads(benchmark::State& state) {
  PrepareContent();
  PlayerPrefs::OpenInMemory();
  for (auto _ : state) {
    Engine engine;
    std::string error;
    auto buildList = BuildList::Load(BuildList::DefaultPath(), error);
    if (!buildList || !app::InstallGameSystems(engine, {.buildList = std::move(*buildList)}, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto* scenes = engine.GetSystem<SceneSystem>();
    const auto load = [&] {
      if (!scenes->LoadNow(11)) return false;
      engine.Frame(1.0f / 60.0f);  // the level starts, the one before is freed
      return true;
    };
    for (int i = 0; i < 100; ++i)
      if (!load()) return state.SkipWithError("the level did not load");
    const long before = ResidentKiB();
    const int loads = static_cast<int>(state.range(0));
    for (int i = 0; i < loads; ++i)
      if (!load()) return state.SkipWithError("the level did not load");
    state.counters["growth_kib"] = static_cast<double>(ResidentKiB() - before);
    state.counters["loads"] = loads;
  }
  PlayerPrefs::Close();
}
BENCHMARK(BM_Level10ManyLoads)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

DOORSTEP_TYPE(Prop) {
  r.Field("speed", &Prop::speed)
      .Field("order", &Prop::order)
      .Field("label", &Prop::label)
      .Field("offset", &Prop::offset)
      .Field("route", &Prop::route)
      .Field("target", &Prop::target);
}
DOORSTEP_REGISTER_AT_START(Prop);

BENCHMARK_MAIN();
