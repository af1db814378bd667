// The renderer's CPU cost: a 2,000-object street frame, a vision cone's mesh rebuilt and uploaded every frame,
// the see-through rule and a watcher's edge on their own, and a frame of the busiest level as the game draws it.
// The frame benchmarks need a display (xvfb-run -a); LIBGL_ALWAYS_SOFTWARE=1 gives llvmpipe.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "app/AllTypes.h"
#include "app/GameSystems.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneSystem.h"
#include "platform/render/WindowBackend.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/HazardEdge.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SeeThrough.h"
#include "platform/render/Window.h"
#include "platform/render/gl/MeshCache.h"

using namespace platform;

namespace {

std::unique_ptr<Window> OpenWindow(benchmark::State& state) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  Log::SetConsoleEnabled(false);
  WindowSettings s;
  s.width = 1280;
  s.height = 720;
  s.visible = false;
  s.vsync = false;
  std::string error;
  auto window = Window::Create(s, error);
  if (!window) state.SkipWithError(("no display (run under xvfb-run -a): " + error).c_str());
  return window;
}

// The fan a vision cone builds: the origin, then `rays` points from left to right.
void BuildCone(Mesh& mesh, std::vector<Vector3>& v, std::vector<std::uint32_t>& t, int rays, float wobble) {
  v.clear();
  t.clear();
  v.emplace_back(0, 0, 0);
  for (int i = 0; i < rays; ++i) {
    const float a = (-45.0f + 90.0f * static_cast<float>(i) / static_cast<float>(rays - 1)) * Mathf::Deg2Rad;
    const float r = 8.0f + std::sin(a * 7 + wobble);
    v.emplace_back(r * std::sin(a), 0.0f, r * std::cos(a));
  }
  for (std::uint32_t i = 1; i + 1 < static_cast<std::uint32_t>(v.size()); ++i) t.insert(t.end(), {0, i, i + 1});
  mesh.SetVertices(v);
  mesh.SetTriangles(t);
  mesh.RecalculateNormals();
}

void BM_ConeMeshBuildAndUpload(benchmark::State& state) {
  auto window = OpenWindow(state);
  if (!window) return;
  gl::MeshCache cache;
  Mesh mesh;
  std::vector<Vector3> v;
  std::vector<std::uint32_t> t;
  const int rays = static_cast<int>(state.range(0)) - 1;  // plus the origin
  float wobble = 0;
  for (auto _ : state) {
    BuildCone(mesh, v, t, rays + (static_cast<int>(wobble * 10) % 3), wobble);  // the count changes too
    benchmark::DoNotOptimize(cache.Get(mesh));
    wobble += 0.1f;
    cache.EndFrame();
  }
  state.counters["uploads"] = static_cast<double>(cache.uploads());
}
BENCHMARK(BM_ConeMeshBuildAndUpload)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state) {
  auto window = OpenWindow(state);
  if (!window) return;
  {
    Engine engine;
    auto& render = engine.AddSystem(std::make_unique<RenderSystem>(*window));
    GameObject& cam = engine.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 30, -40});
    cam.transform().LookAt(Vector3(0, 0, 10));
    cam.AddComponent<Camera>();
    GameObject& sun = engine.CreateObject("Sun");
    sun.transform().SetRotation(Quat::Euler(50, 30, 0));
    sun.AddComponent<Light>();
    const int n = static_cast<int>(state.range(0));
    const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Sphere,
                                   PrimitiveType::Capsule};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 8; ++i)
      materials.push_back(std::make_shared<Material>(Color{0.2f + 0.1f * i, 0.5f, 0.8f - 0.1f * i, 1}));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int i = 0; i < n; ++i) {
      GameObject& o = engine.CreateObject("Prop");
      o.transform().SetPosition(
          {static_cast<float>(i % side) * 1.5f - side * 0.75f, 0.5f, static_cast<float>(i / side) * 1.5f});
      o.AddComponent<MeshFilter>().primitive = kinds[i % 4];
      o.AddComponent<MeshRenderer>().sharedMaterial = materials[static_cast<std::size_t>(i) % materials.size()];
    }
    // A street's watchers: four radar beams, two camera footprints, two translucent cones.
    for (int i = 0; i < 4; ++i) {
      GameObject& radar = engine.CreateObject("Radar");
      radar.transform().SetPosition({-15.0f + 10 * i, 6, 20});
      radar.transform().SetRotation(Quat::Euler(60, 0, 0));
      auto& l = radar.AddComponent<Light>();
      l.type = LightType::Spot;
      l.range = 12;
      l.spotAngle = 40;
    }
    for (int i = 0; i < 2; ++i) {
      GameObject& cctv = engine.CreateObject("CCTV");
      cctv.transform().SetPosition({-8.0f + 16 * i, 5, 10});
      cctv.transform().SetRotation(Quat::Euler(70, 0, 0));
      cctv.AddComponent<Projector>().material().color = Color{1, 1, 1, 1};
    }
    for (int i = 0; i < 2; ++i) {
      GameObject& cone = engine.CreateObject("Cone");
      cone.transform().SetPosition({-5.0f + 10 * i, 0.05f, 5});
      auto mesh = std::make_shared<Mesh>();
      std::vector<Vector3> v;
      std::vector<std::uint32_t> t;
      BuildCone(*mesh, v, t, 120, 0);
      cone.AddComponent<MeshFilter>().mesh = mesh;
      auto& r = cone.AddComponent<MeshRenderer>();
      r.material() = Material(Color{1, 1, 0, 0.4f}, true);
    }
    engine.Frame(1.0f / 60.0f);
    window->Present();
    for (auto _ : state) {
      engine.Frame(1.0f / 60.0f);
      window->Present();
    }
    state.counters["draws"] = render.stats().drawCalls;
  }
}
BENCHMARK(BM_Frame)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Level 10 at 1280x720 with the game's own systems, played by its winning replay: every frame
// from 4 s in (the player on his way into the square) for 2 s, the main thread's time for the frame and
// its present, and what the renderer drew.
void BM_Level10WindowFrame(benchmark::State& state) {
  auto window = OpenWindow(state);
  if (!window) return;
  app::RegisterAllTypes();
  Assets::SetRoot(std::string(DOORSTEP_SOURCE_DIR) + "/content");
  PlayerPrefs::OpenInMemory();
  {
    Engine engine;
    std::string error;
    auto buildList = BuildList::Load(BuildList::DefaultPath(), error);
    const std::string replay = std::string(DOORSTEP_SOURCE_DIR) + "/tests/replays/scene11-win.jsonl";
    if (!buildList ||
        !app::InstallGameSystems(engine,
                                 {.window = window.get(),
                                  .backend = &LinkedWindowBackend(),
                                  .inputFile = replay,
                                  .buildList = std::move(*buildList)},
                                 error) ||
        !engine.GetSystem<SceneSystem>()->LoadNow(11)) {
      state.SkipWithError(("level 10 did not load: " + error).c_str());
      PlayerPrefs::Close();
      return;
    }
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 240; ++i) engine.Frame(dt);  // drawn too, so the caches are warm
    using Clock = std::chrono::steady_clock;
    const RenderSystem& render = *engine.GetSystem<RenderSystem>();
    double draws = 0, culled = 0;
    for (auto _ : state) {
      const auto start = Clock::now();
      engine.Frame(dt);
      window->Present();
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
      draws += render.stats().drawCalls;
      culled += render.stats().culled;
    }
    state.counters["draw_calls"] = draws / static_cast<double>(state.iterations());
    state.counters["culled"] = culled / static_cast<double>(state.iterations());
  }
  PlayerPrefs::Close();
}
BENCHMARK(BM_Level10WindowFrame)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// The see-through rule over a street of 2,000 boxes, as the renderer runs it each frame: every box
// offered to Exclude, then asked Hides, for one focus seen from the level camera's offset.
void BM_SeeThroughRule(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::vector<Matrix4> boxes;
  for (int i = 0; i < n; ++i) {
    const Vector3 at(static_cast<float>(i % side) * 1.5f - side * 0.75f, 1.0f, static_cast<float>(i / side) * 1.5f);
    boxes.push_back(glm::translate(Matrix4(1.0f), at) * glm::scale(Matrix4(1.0f), Vector3(1, 2, 1)));
  }
  const Vector3 feet(0, 0, side * 0.75f);
  int picked = 0;
  for (auto _ : state) {
    SeeThrough rule(feet + Vector3(0, 12, -10));
    rule.AddFocus(feet, 2.5f, 1.8f);
    for (const Matrix4& m : boxes) rule.Exclude(Vector3(-0.5f), Vector3(0.5f), m);
    picked = 0;
    for (const Matrix4& m : boxes) picked += rule.Hides(Vector3(-0.5f), Vector3(0.5f), m);
    benchmark::DoNotOptimize(picked);
  }
  state.counters["picked"] = picked;
}
BENCHMARK(BM_SeeThroughRule)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The crisp edge round a vision cone's fan of 120 rays, rebuilt each frame.
void BM_HazardEdgeOfACone(benchmark::State& state) {
  Mesh fan, edge;
  std::vector<Vector3> v;
  std::vector<std::uint32_t> t;
  BuildCone(fan, v, t, static_cast<int>(state.range(0)), 0);
  for (auto _ : state) {
    HazardEdge::BuildAround(fan, 0.01f, edge);
    benchmark::DoNotOptimize(edge.vertices().data());
  }
}
BENCHMARK(BM_HazardEdgeOfACone)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
