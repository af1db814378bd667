// Cost of the player character per physics step and of its ground query, on a street-sized floor
// with a row of house walls beside the path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/AllTypes.h"
#include "game/player/vThirdPersonController.h"
#include "game/player/vThirdPersonInput.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"

using namespace platform;

namespace {

struct Street {
  Engine engine;
  vThirdPersonController* cc = nullptr;
  Joystick* stick = nullptr;

  Street() {
    Log::SetConsoleEnabled(false);
    app::RegisterAllTypes();
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    Box(Vector3(0, -0.5f, 0), Vector3(200, 1, 200));
    for (int i = 0; i < 20; ++i) Box(Vector3(-6.0f, 2, i * 8.0f - 80), Vector3(4, 4, 6));

    GameObject& cam = engine.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    stick = &engine.CreateObject("Joystick").AddComponent<Joystick>();
    stick->keyboard = stick->controller = false;

    GameObject& player = engine.CreateObject("Player");
    player.SetTag("Player");
    player.AddComponent<Rigidbody>().SetFreezeRotation(true);
    auto& capsule = player.AddComponent<CapsuleCollider>();
    capsule.center = Vector3(0, 0.9f, 0);
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    std::string error;
    player.AddComponent<Animator>().controller =
        AnimatorController::LoadFile(std::string(DOORSTEP_SOURCE_DIR) + "/content/animators/Player.json", error);
    cc = &player.AddComponent<vThirdPersonController>();
    player.AddComponent<vThirdPersonInput>().joystick = stick;
    cc->alertCircle = &engine.CreateObject("AlertCircle", &player);
    engine.RunFrames(5, 0.02f);
  }
  void Box(Vector3 centre, Vector3 size) {
    GameObject& box = engine.CreateObject("Box");
    box.transform().SetPosition(centre);
    box.AddComponent<BoxCollider>().size = size;
  }
};

// One frame with one physics step, the player walking in a wide circle.
void BM_PlayerWalkingFrame(benchmark::State& state) {
  Street street;
  float angle = 0;
  for (auto _ : state) {
    angle += 0.01f;
    street.stick->SetValue(Vector2(std::sin(angle), std::cos(angle)));
    street.engine.Frame(0.02f);
  }
  Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_PlayerWalkingFrame);

// The motor's share of a step: the ray, sphere and line casts of the ground and slope checks.
void BM_PlayerMotorQueries(benchmark::State& state) {
  Street street;
  street.cc->input = Vector3(0, 0, 1);
  street.cc->moveDirection = Vector3(0, 0, 1);
  street.cc->transform().SetPosition(Vector3(0, 0.3f, 0));  // between the limits: both casts run
  for (auto _ : state) {
    street.cc->CheckGroundDistance();
    street.cc->CheckSlopeLimit();
    benchmark::DoNotOptimize(street.cc->groundDistance);
  }
  Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_PlayerMotorQueries);

}  // namespace

BENCHMARK_MAIN();
