/*
 * Owns an engine with a ready scene and lets a test steer the player through simulated input. The
 * constructor redirects the asset root, adds the systems, builds the scene from inline JSON and
 * keeps raw pointers into the engine, valid as long as this object lives. A test then adds
 * obstacles with Box, calls Hold for direction and pace, and steps with Run or engine.Frame. The
 * asset root and template cache are shared by the process and the destructor restores the root, so
 * the lifetimes of several instances must nest.
 */
#pragma once
// The real player template on a large ground, with a main camera looking along +z and an
// on-screen joystick, as a level places them; obstacles are added in code.
#include <memory>
#include <stdexcept>
#include <string>

#include "game/player/vThirdPersonController.h"
#include "game/player/vThirdPersonInput.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Joystick.h"

namespace player_tests {

class TemplatePlayer {
 public:
  enum class Pace { Sneak, Walk, Sprint };

  TemplatePlayer() : previousRoot_(platform::Assets::Root()) {
    using namespace platform;
    Assets::SetRoot(std::string(DOORSTEP_SOURCE_DIR) + "/content");
    SceneLoader::ClearTemplateCache();
    input = &engine.AddSystem(std::make_unique<InputSystem>());
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    std::string error;
    // The ground's top lies at y = 0 and reaches 40 units each way. Keyboard and controller are
    // off on the joystick, so SetValue alone moves it, and the player's input is wired to it
    // through the id "stick".
    auto plan = SceneLoader::PrepareText(R"({"objects": [
        {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [80, 1, 80]}}]},
        {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 10, -10]},
         "components": [{"type": "Camera"}]},
        {"id": "stick", "name": "Joystick",
         "components": [{"type": "Joystick", "fields": {"keyboard": false, "controller": false}}]},
        {"id": "player", "template": "Player", "fields": {"vThirdPersonInput": {"joystick": "stick"}}}]})",
                                         "player test scene", error);
    if (!plan) throw std::runtime_error(error);
    for (GameObject* root : plan->Build(engine)) {
      if (root->name() == "Player") player = root;
      if (auto* j = root->GetComponent<Joystick>()) stick = j;
    }
    // Checked once here because Hold, Run and position use these pointers without testing them.
    if (!player || !stick) throw std::runtime_error("the player scene lacks its player or joystick");
    cc = player->GetComponent<vThirdPersonController>();
    body = player->GetComponent<platform::Rigidbody>();
  }
  ~TemplatePlayer() {
    platform::Assets::SetRoot(previousRoot_);
    platform::SceneLoader::ClearTemplateCache();
  }
  // A copy would hold pointers into the other object's engine and restore the asset root a second
  // time.
  TemplatePlayer(const TemplatePlayer&) = delete;
  TemplatePlayer& operator=(const TemplatePlayer&) = delete;

  // The centre is in world space, the size is measured before turning, and yaw is in degrees about
  // the vertical axis. The returned object can be changed further, for instance given a Rigidbody
  // or a scale.
  platform::GameObject& Box(const std::string& name, platform::Vector3 centre, platform::Vector3 size,
                            float yaw = 0.0f) {
    platform::GameObject& box = engine.CreateObject(name);
    box.transform().SetPositionAndRotation(centre, platform::Quat::Euler(platform::Vector3(0, yaw, 0)));
    box.AddComponent<platform::BoxCollider>().size = size;
    return box;
  }

  /// Pushes the stick and, once it is held, takes up the pace with the keys a player presses.
  void Hold(platform::Vector2 direction, Pace pace, float frameTime) {
    // Nothing here lets go of the stick again, so the player keeps moving through later calls to
    // Run.
    stick->SetValue(direction);
    Run(0.1f, frameTime);
    // Walk is the pace without any key, so it needs no press.
    if (pace == Pace::Walk) return;
    auto* keys = player->GetComponent<vThirdPersonInput>();
    const platform::KeyCode key = pace == Pace::Sprint ? keys->sprintInput : keys->sneakInput;
    // The key is down for exactly one frame. The release is fed without stepping, so it takes
    // effect in the caller's next frame, and tests rely on the pace lasting beyond it.
    input->FeedKey(key, true);
    engine.Frame(frameTime);
    input->FeedKey(key, false);
  }
  void Run(float seconds, float frameTime) { engine.RunSeconds(seconds, frameTime); }
  platform::Vector3 position() const { return player->transform().position(); }

  platform::Engine engine;
  platform::InputSystem* input = nullptr;
  platform::GameObject* player = nullptr;
  platform::Joystick* stick = nullptr;
  vThirdPersonController* cc = nullptr;
  platform::Rigidbody* body = nullptr;

 private:
  std::string previousRoot_;
};

}  // namespace player_tests
