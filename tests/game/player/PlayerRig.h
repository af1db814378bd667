/*
 * Gives the player tests one ready-wired scene and a few helpers to drive it. The constructor
 * builds everything but runs no frame, so a test can still change components before the first one.
 * Time passes through Frames, which Seconds also uses, and input set with Push stays until the
 * next Push. The pointers in the rig refer to objects held by its engine and are valid only as
 * long as the rig.
 */
#pragma once
// A small physics scene built in code: a floor, a main camera, an on-screen joystick and the
// player character as the level places it, stepped one physics step per frame.
#include <memory>
#include <string>

#include "app/AllTypes.h"
#include "game/player/vThirdPersonController.h"
#include "game/player/vThirdPersonInput.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"

namespace player_tests {

/// Exactly one physics step per frame.
inline constexpr float kStep = 0.02f;

/// For test names and printed parameters.
inline const char* LocomotionName(vThirdPersonMotor::LocomotionType l) {
  using Loco = vThirdPersonMotor::LocomotionType;
  // Without a default case, a compiler can warn when a new type is missing here. The results go
  // into test names, so they must stay plain letters and digits.
  switch (l) {
    case Loco::FreeWithStrafe: return "FreeWithStrafe";
    case Loco::OnlyFree: return "OnlyFree";
    case Loco::OnlyStrafe: return "OnlyStrafe";
    case Loco::FreeWithSneak: return "FreeWithSneak";
    case Loco::OnlySneak: return "OnlySneak";
  }
  return "Unknown";
}

// Reads the animator file from the source tree on each call. A failed load throws with the
// loader's message, so the test fails instead of going on without an animator controller.
inline std::shared_ptr<platform::AnimatorController> PlayerController() {
  std::string error;
  auto controller = platform::AnimatorController::LoadFile(
      std::string(DOORSTEP_SOURCE_DIR) + "/content/animators/Player.json", error);
  if (!controller) throw std::runtime_error(error);
  return controller;
}

struct PlayerRig {
  platform::Engine engine;
  platform::InputSystem* inputSystem = nullptr;
  platform::GameObject* player = nullptr;
  platform::GameObject* circle = nullptr;
  platform::Rigidbody* body = nullptr;
  platform::Animator* animator = nullptr;
  vThirdPersonController* cc = nullptr;
  vThirdPersonInput* input = nullptr;
  platform::Joystick* stick = nullptr;
  platform::Camera* camera = nullptr;

  PlayerRig() {
    using namespace platform;
    // Runs for each rig, so it has to bear repeated calls in one test program.
    app::RegisterAllTypes();
    inputSystem = &engine.AddSystem(std::make_unique<InputSystem>());
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<AnimatorSystem>());

    // One unit thick and centred at -0.5, so its top lies at height 0; it reaches 30 units from
    // the origin on each side.
    AddBox("Floor", Vector3(0, -0.5f, 0), Vector3(60, 1, 60), Quat::identity);

    GameObject& cam = engine.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition(Vector3(0, 4, -6));
    camera = &cam.AddComponent<Camera>();

    GameObject& ui = engine.CreateObject("Joystick");
    stick = &ui.AddComponent<Joystick>();
    // Both device sources are off, so only Push moves the stick unless a test turns one on.
    stick->keyboard = false;
    stick->controller = false;

    player = &engine.CreateObject("Player");
    player->SetTag("Player");
    body = &player->AddComponent<Rigidbody>();
    body->SetFreezeRotation(true);
    auto& capsule = player->AddComponent<CapsuleCollider>();
    // A centre at half the height puts the capsule's lowest point at the transform's origin, so
    // position.y is the height of the feet.
    capsule.center = Vector3(0, 0.9f, 0);
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    animator = &player->AddComponent<Animator>();
    animator->controller = PlayerController();
    cc = &player->AddComponent<vThirdPersonController>();
    input = &player->AddComponent<vThirdPersonInput>();
    input->joystick = stick;

    circle = &engine.CreateObject("AlertCircle", player);
    cc->alertCircle = circle;
  }

  platform::GameObject& AddBox(const std::string& name, platform::Vector3 centre, platform::Vector3 size,
                               platform::Quaternion rotation) {
    platform::GameObject& box = engine.CreateObject(name);
    box.transform().SetPositionAndRotation(centre, rotation);
    box.AddComponent<platform::BoxCollider>().size = size;
    return box;
  }

  void Frames(int n) { engine.RunFrames(n, kStep); }
  // Rounds to the nearest step: 0.5 / 0.02 gives 25, and adding 0.5 keeps a quotient just below
  // that from being cut to 24.
  void Seconds(float s) { Frames(static_cast<int>(s / kStep + 0.5f)); }
  void Push(float x, float y) { stick->SetValue(platform::Vector2(x, y)); }
  platform::Vector3 Flat(platform::Vector3 v) const { return platform::Vector3(v.x, 0, v.z); }
};

}  // namespace player_tests
