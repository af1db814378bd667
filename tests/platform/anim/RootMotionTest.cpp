#include <gtest/gtest.h>

#include "AnimTestScene.h"

using anim_test::HookRecorder;
using anim_test::Journal;
using anim_test::RootMotionTaker;
using anim_test::Scene;
using platform::AnimatorUpdateMode;

namespace {
// Two units forward per second, a quarter turn per second.
const char* kWalk = R"({"clips": [{"name": "Walk", "length": 1, "loop": true, "curves": [
    {"property": "rootPosition.z", "keys": [[0, 0], [1, 2]]},
    {"property": "rootRotation.y", "keys": [[0, 0], [1, 0]]}]}],
  "states": [{"name": "Walk", "clip": "Walk"}]})";
constexpr float kStep = 0.02f;  // one physics step per frame
}  // namespace

TEST(AnimatorRootMotion, TheHookComesRightAfterEachEvaluation) {
  const struct {
    AnimatorUpdateMode mode;
    Journal frame;
  } cases[] = {
      {AnimatorUpdateMode::Normal, {"FixedUpdate", "Update", "OnAnimatorMove", "LateUpdate"}},
      {AnimatorUpdateMode::AnimatePhysics, {"FixedUpdate", "OnAnimatorMove", "Update", "LateUpdate"}},
  };
  for (const auto& c : cases) {
    Scene s(kWalk);
    s.animator.updateMode = c.mode;
    Journal journal;
    s.object.AddComponent<HookRecorder>().journal = &journal;
    s.engine.Frame(kStep);
    journal.clear();
    s.engine.Frame(kStep);
    EXPECT_EQ(journal, c.frame) << static_cast<int>(c.mode);
  }
}

TEST(AnimatorRootMotion, AppliedToTheTransformWhenNoBehaviourTakesIt) {
  Scene s(kWalk);
  s.animator.applyRootMotion = true;
  s.object.transform().SetEulerAngles({0, 90, 0});  // facing +x
  s.object.AddComponent<HookRecorder>();            // receives the hook but does not take the motion
  s.engine.RunFrames(75, kStep);                    // 1.5 s: across the loop
  EXPECT_NEAR(s.object.transform().position().x, 3.0f, 1e-3);
  EXPECT_NEAR(s.object.transform().position().z, 0.0f, 1e-3);
  EXPECT_NEAR(s.animator.deltaPosition().x, 0.04f, 1e-4);
  EXPECT_NEAR(s.animator.velocity().x, 2.0f, 1e-2);
}

TEST(AnimatorRootMotion, ABehaviourThatTakesItMovesTheObjectItself) {
  Scene s(kWalk);
  s.animator.applyRootMotion = true;
  auto& taker = s.object.AddComponent<RootMotionTaker>();
  taker.animator = &s.animator;
  s.engine.RunFrames(25, kStep);  // 0.5 s
  EXPECT_EQ(taker.calls, 25);
  // Each call places the object 1 above where the root motion would take it: the animator
  // added nothing of its own.
  EXPECT_NEAR(s.object.transform().position().y, 25.0f, 1e-3);
  EXPECT_NEAR(s.object.transform().position().z, 1.0f, 1e-3);
  EXPECT_NEAR(s.animator.rootPosition().z, s.object.transform().position().z, 1e-5);
}

TEST(AnimatorRootMotion, ReportedButNotAppliedWhenSwitchedOff) {
  Scene s(kWalk);
  s.engine.RunFrames(10, kStep);
  EXPECT_EQ(s.object.transform().position(), platform::Vector3(0.0f));
  EXPECT_NEAR(s.animator.deltaPosition().z, 0.04f, 1e-4);
  EXPECT_NEAR(s.animator.rootPosition().z, 0.04f, 1e-4);
}
