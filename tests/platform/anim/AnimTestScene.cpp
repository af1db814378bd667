/*
 * Registers the recording behaviours' fields and methods, so that clips can reach them by name,
 * and builds the engine with one animated object that the tests share.
 */
#include "AnimTestScene.h"

#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace anim_test {

DOORSTEP_RECORD(Tint) { r.Field("strength", &Tint::strength); }
DOORSTEP_REGISTER_AT_START(Tint);

DOORSTEP_TYPE(Swatch) {
  r.Field("color", &Swatch::color);
  r.Field("alpha", &Swatch::alpha);
  r.Field("step", &Swatch::step);
  r.Field("tint", &Swatch::tint);
  r.Method("DisableImage", &Swatch::DisableImage);
  r.Method("Mark", &Swatch::Mark);
}
DOORSTEP_REGISTER_AT_START(Swatch);

DOORSTEP_TYPE(HookRecorder) {}
DOORSTEP_REGISTER_AT_START(HookRecorder);

DOORSTEP_TYPE(RootMotionTaker) { r.Method("OnAnimatorMove", &RootMotionTaker::OnAnimatorMove); }
DOORSTEP_REGISTER_AT_START(RootMotionTaker);

void Swatch::Note(const std::string& what) {
  // Without a journal the call is dropped; otherwise an entry reads like "DisableImage @61".
  if (journal) journal->push_back(what + " @" + std::to_string(platform::Time::frameCount()));
}

void RootMotionTaker::OnAnimatorMove() {
  ++calls;
  // The extra 1 in y marks this hook's own work: 25 calls raise the object by 25.
  transform().SetPosition(animator->rootPosition() + platform::Vector3(0, 1, 0));
}

std::shared_ptr<platform::AnimatorController> Controller(const std::string& json) {
  std::string error;
  auto c = platform::AnimatorController::Parse(json, "test.json", error);
  EXPECT_NE(c, nullptr) << error;
  return c;
}

// The engine member is declared first, so it exists when these references are bound to objects
// inside it.
Scene::Scene(const std::string& controllerJson)
    : object(engine.CreateObject("Actor")), animator(object.AddComponent<platform::Animator>()) {
  engine.AddSystem(std::make_unique<platform::AnimatorSystem>());
  animator.controller = Controller(controllerJson);
}

}  // namespace anim_test
