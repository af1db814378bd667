// Cost of one headless frame of a street of twelve houses from the real template, every resident
// out walking its route and every bell waiting to be rung.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/AllTypes.h"
#include "game/watchers/FieldOfView.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/ScenePlan.h"

using namespace platform;

namespace {

constexpr int kHouses = 12;

struct Street {
  Engine engine;

  explicit Street(bool residentsOut, bool engineSystems = true, bool cones = true) {
    Log::SetConsoleEnabled(false);
    app::RegisterAllTypes();
    Assets::SetRoot(std::string(DOORSTEP_SOURCE_DIR) + "/content");
    if (engineSystems) {
      engine.AddSystem(std::make_unique<PhysicsSystem>());
      engine.AddSystem(std::make_unique<AnimatorSystem>());
      engine.AddSystem(std::make_unique<AudioSystem>(AudioSettings{}));
    }
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < kHouses; ++i) {
      // Appended piece by piece: GCC 12 misreads a long + chain of strings (-Wrestrict).
      if (i) scene += ",";
      scene += R"({"id": "h)";
      scene += std::to_string(i);
      scene += R"(", "template": "House", "transform": {"position": [)";
      scene += std::to_string(i * 8);
      scene += ", 0, 8]}}";
    }
    std::string error;
    auto plan = SceneLoader::PrepareText(scene + "]}", "street", error);
    if (!plan) throw std::runtime_error(error);
    for (GameObject* house : plan->Build(engine)) {
      house->transform().Find("BellPoint")->gameObject().SetActive(true);
      Transform* resident = house->transform().Find("Resident");
      if (!cones)
        if (auto* fov = resident->Find("FieldOfView")->gameObject().GetComponent<FieldOfView>()) fov->SetEnabled(false);
      resident->gameObject().SetActive(residentsOut);
    }
    engine.RunFrames(60, 1.0f / 60.0f);
  }
};

void BM_StreetOfResidentsFrame(benchmark::State& state) {
  Street street(true);
  for (auto _ : state) street.engine.Frame(1.0f / 60.0f);
  state.SetLabel(std::to_string(kHouses) + " residents walking, " + std::to_string(kHouses) + " bells");
}
BENCHMARK(BM_StreetOfResidentsFrame)->Unit(benchmark::kMicrosecond);

// The residents walking with their vision cones held off: the walking, doors and bells alone.
void BM_StreetOfResidentsWithoutConesFrame(benchmark::State& state) {
  Street street(true, true, false);
  for (auto _ : state) street.engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_StreetOfResidentsWithoutConesFrame)->Unit(benchmark::kMicrosecond);

// The same street before any bell has rung: what the houses cost without their residents.
void BM_StreetWithResidentsIndoorsFrame(benchmark::State& state) {
  Street street(false);
  for (auto _ : state) street.engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_StreetWithResidentsIndoorsFrame)->Unit(benchmark::kMicrosecond);

// The residents walking with no physics, animation or audio systems: the game's own share of a frame.
void BM_StreetOfResidentsBehavioursOnly(benchmark::State& state) {
  Street street(true, false);
  for (auto _ : state) street.engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_StreetOfResidentsBehavioursOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
