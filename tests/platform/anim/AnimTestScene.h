#pragma once
// A tiny scene for animator tests: an engine with the animator system and recording behaviours.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace anim_test {

using Journal = std::vector<std::string>;

/// A stand-in for a UI image: a colour, a record field and the fade's event target.
struct Tint {
  float strength = 0;
};

class Swatch : public platform::Behaviour {
 public:
  platform::Color color;
  float alpha = 1;
  int step = 0;
  Tint tint;
  Journal* journal = nullptr;
  void DisableImage() { Note("DisableImage"); }
  void Mark(int value) { Note("Mark " + std::to_string(value)); }
  void Note(const std::string& what);
};

/// Writes its hooks into the journal; does not register OnAnimatorMove.
class HookRecorder : public platform::Behaviour {
 public:
  Journal* journal = nullptr;
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnAnimatorMove() override { Note("OnAnimatorMove"); }
  void Note(const std::string& what) {
    if (journal) journal->push_back(what);
  }
};

/// Registers OnAnimatorMove, so it takes the root motion; copies the root position itself.
class RootMotionTaker : public platform::Behaviour {
 public:
  platform::Animator* animator = nullptr;
  int calls = 0;
  void OnAnimatorMove() override;
};

/// Parses a controller or fails the test with the parser's message.
std::shared_ptr<platform::AnimatorController> Controller(const std::string& json);

struct Scene {
  platform::Engine engine;
  platform::GameObject& object;
  platform::Animator& animator;
  explicit Scene(const std::string& controllerJson);
};

}  // namespace anim_test
