// Cost of the watchers in a headless frame: vision cones with their mesh rebuilds, and the busiest
// street the levels hold (cones, radars, cameras, the police and a dozen residents).
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/AllTypes.h"
#include "game/flow/GameManager.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/ScenePlan.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Six cones of the first level's kind (70 degrees at 1.3 rays a degree: 91 rays, 7 units) in a
// street of houses, each facing a house corner so that walls clip it and edges are resolved.
struct SixCones {
  Engine engine;
  std::vector<FieldOfView*> cones;

  SixCones() {
    Log::SetConsoleEnabled(false);
    app::RegisterAllTypes();
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    for (int i = 0; i < 6; ++i) {
      GameObject& house = engine.CreateObject("House");
      house.SetLayer(9);
      house.transform().SetPosition({i * 12.0f + 3.0f, 2, 8});
      house.AddComponent<BoxCollider>().size = {6, 4, 5};
      FollowAI& ai = engine.CreateObject("Resident", nullptr, false).AddComponent<FollowAI>();
      GameObject& cone = engine.CreateObject("FieldOfView");
      cone.transform().SetPosition({i * 12.0f, 0.15f, 1});
      GameObject& holder = engine.CreateObject("ViewMesh", &cone);
      auto& filter = holder.AddComponent<MeshFilter>();
      holder.AddComponent<MeshRenderer>();
      FieldOfView& f = cone.AddComponent<FieldOfView>();
      f.viewRadius = 7;
      f.viewAngle = 70;
      f.meshResolution = 1.3f;
      f.edgeResolveIterations = 4;
      f.edgeDstThreshold = 0.5f;
      f.targetMask = 1 << 8;
      f.obstacleMask = 1 << 9;
      f.radarRotationSpeed = 0.3f;
      f.radarRotationAngle = 40;
      f.viewMeshFilter = &filter;
      f._AI = &ai;
      cones.push_back(&f);
    }
    engine.RunFrames(30, kDt);
  }
};

void BM_SixConesFrame(benchmark::State& state) {
  SixCones s;
  for (auto _ : state) s.engine.Frame(kDt);
  std::size_t vertices = 0;
  for (FieldOfView* f : s.cones) vertices += f->viewMeshForTest()->vertices().size();
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_SixConesFrame)->Unit(benchmark::kMicrosecond);

// The busiest street: twelve houses with their residents out (each with its cone), four radars,
// four CCTV cameras and the police group driving in, loaded from the real templates.
struct BusiestStreet {
  Engine engine;

  BusiestStreet() {
    Log::SetConsoleEnabled(false);
    app::RegisterAllTypes();
    Assets::SetRoot(std::string(DOORSTEP_SOURCE_DIR) + "/content");
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    engine.AddSystem(std::make_unique<AudioSystem>(AudioSettings{}));
    std::string scene = R"({"objects": [{"id": "gm", "components": [{"type": "AudioClips"}]},)";
    scene += R"({"id": "player", "template": "Player", "transform": {"position": [-10, 0, 0]}})";
    for (int i = 0; i < 12; ++i) {
      scene += R"(,{"id": "h)";
      scene += std::to_string(i);
      scene += R"(", "template": "House", "transform": {"position": [)";
      scene += std::to_string((i / 2) * 10);
      scene += (i % 2) ? R"(, 0, -8]}})" : R"(, 0, 8], "rotation": [0, 180, 0]}})";
    }
    for (int i = 0; i < 4; ++i) {
      scene += R"(,{"id": "r)";
      scene += std::to_string(i);
      scene += R"(", "template": "Radar", "transform": {"position": [)";
      scene += std::to_string(i * 14);
      scene += R"(, 0, -12]}, "overrides": {"radar": {"fields": {"Radar": {"_AI": "h0/resident"}}}}})";
      scene += R"(,{"id": "c)";
      scene += std::to_string(i);
      scene += R"(", "template": "CCTV", "transform": {"position": [)";
      scene += std::to_string(i * 14 + 7);
      scene += R"(, 0, 12], "rotation": [0, 180, 0]}})";
    }
    scene += R"(,{"id": "police", "template": "Police", "transform": {"position": [60, 0, -1.5]}}]})";
    std::string error;
    auto plan = SceneLoader::PrepareText(scene, "street", error);
    if (!plan) throw std::runtime_error(error);
    for (GameObject* root : plan->Build(engine)) {
      if (Transform* bell = root->transform().Find("BellPoint")) bell->gameObject().SetActive(true);
      if (Transform* resident = root->transform().Find("Resident")) resident->gameObject().SetActive(true);
    }
    engine.RunFrames(150, kDt);  // residents reach their doorsteps and switch their cones on
  }
};

void BM_BusiestStreetFrame(benchmark::State& state) {
  BusiestStreet s;
  for (auto _ : state) s.engine.Frame(kDt);
}
BENCHMARK(BM_BusiestStreetFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
