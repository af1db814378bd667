// Query and step costs in a street-sized world: a ground plane and 60 boxes (houses, walls,
// bins, cars), with the vision cones' rays, the motor's ground checks and a busy step.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RayFan.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {

constexpr int kWallLayer = 9;

struct Street {
  Engine engine;
  PhysicsSystem* system = nullptr;
  std::vector<Vector3> coneOrigins;

  Street() {
    Log::SetConsoleEnabled(false);
    system = &engine.AddSystem(std::make_unique<PhysicsSystem>());
    Box("Ground", {0, -0.5f, 0}, {200, 1, 40}, 0, 0);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // Two rows of 20 houses, then 20 props (bins, cars, walls) along the pavement.
    for (int i = 0; i < 40; ++i) {
      const float side = i % 2 ? 1.0f : -1.0f;
      const Vector3 size(6 + 3 * u(rng), 5 + 3 * u(rng), 6 + 2 * u(rng));
      Box("House", {-90 + 9.0f * (i / 2), size.y * 0.5f, side * (9 + size.z * 0.5f)}, size, 15.0f * (u(rng) - 0.5f),
          kWallLayer);
    }
    for (int i = 0; i < 20; ++i) {
      const Vector3 size(0.6f + 3 * u(rng), 0.8f + u(rng), 0.6f + 1.5f * u(rng));
      Box("Prop", {-90 + 9.0f * i + 4 * u(rng), size.y * 0.5f, (u(rng) - 0.5f) * 12}, size, 90.0f * u(rng), kWallLayer);
    }
    for (int i = 0; i < 6; ++i) coneOrigins.push_back({-60.0f + 22.0f * i, 1.6f, (i % 2 ? 4.0f : -4.0f)});
    engine.Frame(0.02f);
  }

  GameObject& Box(const char* name, Vector3 position, Vector3 size, float yaw, int layer) {
    GameObject& o = engine.CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition(position);
    o.transform().SetRotation(Quat::Euler(0, yaw, 0));
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }
};

// Six vision cones of 91 rays each, 12 units long, as the cone mesh casts them every frame.
std::vector<std::pair<Vector3, Vector3>> ConeRays(const Street& s) {
  std::vector<std::pair<Vector3, Vector3>> rays;
  for (const Vector3& o : s.coneOrigins)
    for (int i = 0; i <= 90; ++i) {
      const float yaw = (-45.0f + i) * Mathf::Deg2Rad + (o.z > 0 ? 0.0f : Mathf::PI);
      rays.push_back({o, Vector3(std::sin(yaw), 0, std::cos(yaw))});
    }
  return rays;
}

void BM_Raycast(benchmark::State& state) {
  Street s;
  const auto rays = ConeRays(s);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto& [o, d] = rays[i++ % rays.size()];
    RaycastHit hit;
    hits += Physics::Raycast(o, d, hit, 12.0f, 1 << kWallLayer);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast);

// All 546 rays of six cones: one frame's vision-cone work.
void BM_SixConesOfRays(benchmark::State& state) {
  Street s;
  const auto rays = ConeRays(s);
  for (auto _ : state)
    for (const auto& [o, d] : rays) {
      RaycastHit hit;
      benchmark::DoNotOptimize(Physics::Raycast(o, d, hit, 12.0f, 1 << kWallLayer));
    }
  state.counters["rays"] = static_cast<double>(rays.size());
}
BENCHMARK(BM_SixConesOfRays)->Unit(benchmark::kMicrosecond);

// The same 546 rays as the cones cast them: one fan per cone, the walls in reach gathered once.
void BM_SixConesOfRaysThroughFans(benchmark::State& state) {
  Street s;
  const auto rays = ConeRays(s);
  std::size_t candidates = 0;
  for (auto _ : state) {
    candidates = 0;
    for (std::size_t cone = 0; cone < s.coneOrigins.size(); ++cone) {
      RayFan fan(s.coneOrigins[cone], 12.0f, 1 << kWallLayer);
      candidates += fan.candidateCount();
      for (std::size_t i = cone * 91; i < (cone + 1) * 91; ++i) {
        RaycastHit hit;
        benchmark::DoNotOptimize(fan.Raycast(rays[i].second, hit, 12.0f));
      }
    }
  }
  state.counters["rays"] = static_cast<double>(rays.size());
  state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_SixConesOfRaysThroughFans)->Unit(benchmark::kMicrosecond);

// The motor's ground check: a sphere cast down onto the road.
void BM_SphereCastGround(benchmark::State& state) {
  Street s;
  std::size_t i = 0;
  for (auto _ : state) {
    const Vector3 p(-80.0f + static_cast<float>(i++ % 160), 0.3f, 0.5f);
    RaycastHit hit;
    benchmark::DoNotOptimize(Physics::SphereCast(p, 0.27f, Vec::down, hit, 0.8f, 1));
  }
}
BENCHMARK(BM_SphereCastGround);

// A horizontal sphere cast along the street, into houses and props.
void BM_SphereCastStreet(benchmark::State& state) {
  Street s;
  const auto rays = ConeRays(s);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [o, d] = rays[i++ % rays.size()];
    RaycastHit hit;
    benchmark::DoNotOptimize(Physics::SphereCast(o, 0.3f, d, hit, 12.0f, 1 << kWallLayer));
  }
}
BENCHMARK(BM_SphereCastStreet);

void BM_CapsuleCast(benchmark::State& state) {
  Street s;
  const auto rays = ConeRays(s);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [o, d] = rays[i++ % rays.size()];
    RaycastHit hit;
    benchmark::DoNotOptimize(
        Physics::CapsuleCast(o - Vector3(0, 1.0f, 0), o, 0.15f, d, hit, 0.6f, Physics::DefaultRaycastLayers));
  }
}
BENCHMARK(BM_CapsuleCast);

// The cone's player search: every collider on the layers within the view radius.
void BM_OverlapSphere(benchmark::State& state) {
  Street s;
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const auto hits = Physics::OverlapSphere(s.coneOrigins[i++ % s.coneOrigins.size()], 12.0f, 1 << kWallLayer);
    found += hits.size();
  }
  state.counters["colliders_found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere);

class Pacer : public Behaviour {
 public:
  Vector3 from, to;
  float t = 0, speed = 0.3f;
  void FixedUpdate() override {
    t += Time::deltaTime() * speed;
    transform().SetPosition(Vec::Lerp(from, to, Mathf::PingPong(t, 1.0f)));
  }
};

// One physics step of a busy level: the player's capsule walking, six residents and the
// police car moved by their transforms through bell triggers, and five loose boxes.
void BM_PhysicsStepBusyStreet(benchmark::State& state) {
  Street s;
  GameObject& player = s.engine.CreateObject("Player");
  player.transform().SetPosition({-70, 0.05f, 0});
  auto& capsule = player.AddComponent<CapsuleCollider>();
  capsule.center = {0, 0.9f, 0};
  capsule.radius = 0.3f;
  capsule.height = 1.8f;
  Rigidbody& body = player.AddComponent<Rigidbody>();
  body.SetFreezeRotation(true);
  for (int i = 0; i < 10; ++i)
    s.Box("Bell", {-80.0f + 16 * i, 1, 8}, {1.5f, 2, 1.5f}, 0, 0).GetComponent<BoxCollider>()->isTrigger = true;
  for (int i = 0; i < 7; ++i) {
    GameObject& walker = s.engine.CreateObject(i < 6 ? "Resident" : "PoliceCar");
    auto& c = walker.AddComponent<CapsuleCollider>();
    c.center = {0, 0.9f, 0};
    c.radius = 0.35f;
    c.height = 1.8f;
    walker.AddComponent<Rigidbody>().isKinematic = true;
    auto& pacer = walker.AddComponent<Pacer>();
    pacer.from = {-75.0f + 22 * i, 0, 8};
    pacer.to = {-60.0f + 22 * i, 0, 8};
    walker.transform().SetPosition(pacer.from);
  }
  for (int i = 0; i < 5; ++i) {
    GameObject& crate = s.Box("Crate", {-40.0f + 10 * i, 0.5f, -5}, {1, 1, 1}, 20.0f * i, 0);
    crate.AddComponent<Rigidbody>();
  }
  s.engine.RunFrames(50, 0.02f);
  int frame = 0;
  for (auto _ : state) {
    body.SetVelocity({std::sin(0.05f * static_cast<float>(frame++)) * 3.0f, body.velocity().y, 2.0f});
    s.system->PhysicsStep(0.02f);
  }
}
BENCHMARK(BM_PhysicsStepBusyStreet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
