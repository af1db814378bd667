/*
 * Checks the animator's parameters: defaults, access by name or by hash, refused calls and the
 * damped float write. The controller has one state and no clip, and no test runs a frame, so
 * values change only through the setters. The damped write gets its time step as an argument and
 * is therefore tested without the engine's clock.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "platform/core/LogCapture.h"

using anim_test::Scene;
using platform::Animator;

namespace {
const char* kParameters = R"({
  "parameters": [
    {"name": "Speed", "type": "Float", "default": 0.25},
    {"name": "Level", "type": "Int", "default": 3},
    {"name": "Sneaky", "type": "Bool", "default": true},
    {"name": "Ring", "type": "Trigger"}
  ],
  "states": [{"name": "Idle"}]
})";
}

TEST(AnimatorParameters, StartAtTheirDefaultsAndReadBackWrites) {
  Scene s(kParameters);
  Animator& a = s.animator;
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
  EXPECT_EQ(a.GetInteger("Level"), 3);
  EXPECT_TRUE(a.GetBool("Sneaky"));
  // A trigger is read through GetBool and starts unset. With no frame run and no transition to use
  // it up, it stays set until ResetTrigger.
  EXPECT_FALSE(a.GetBool("Ring"));

  a.SetFloat(Animator::StringToHash("Speed"), 2.5f);
  a.SetInteger("Level", -7);
  a.SetBool("Sneaky", false);
  a.SetTrigger("Ring");
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.5f);
  EXPECT_EQ(a.GetInteger(Animator::StringToHash("Level")), -7);
  EXPECT_FALSE(a.GetBool("Sneaky"));
  EXPECT_TRUE(a.GetBool("Ring"));
  a.ResetTrigger("Ring");
  EXPECT_FALSE(a.GetBool("Ring"));
  EXPECT_EQ(a.FindParameter(Animator::StringToHash("Level"))->type, platform::AnimatorParameterType::Int);
  EXPECT_EQ(a.FindParameter(Animator::StringToHash("Missing")), nullptr);
}

TEST(AnimatorParameters, UnknownIdsAndWrongKindsLogOnceAndChangeNothing) {
  Scene s(kParameters);
  platform::LogCapture log;
  // Three rounds with a log count of 1 show that a repeated mistake, such as one made every frame,
  // does not fill the log.
  for (int i = 0; i < 3; ++i) {
    s.animator.SetTrigger("Nope");
    s.animator.SetBool("Speed", true);  // a float
    s.animator.SetFloat(12345, 1.0f);
  }
  EXPECT_EQ(log.Count("Animator 'Actor': parameter 'Nope' does not exist"), 1);
  EXPECT_EQ(log.Count("Animator 'Actor': SetBool on parameter 'Speed', which is a Float"), 1);
  // An id given as a bare number has no name to show, so the message prints the number.
  EXPECT_EQ(log.Count("Animator 'Actor': parameter #12345 does not exist"), 1);
  EXPECT_FLOAT_EQ(s.animator.GetFloat("Speed"), 0.25f);
}

// The damped write is an exact critically damped spring: from rest, the gap left after t seconds
// is (1 + wt) e^(-wt) with w = 2 / dampTime, whatever the frame rate.
TEST(AnimatorParameters, DampedWriteFollowsTheCriticallyDampedLawAtAnyFrameRate) {
  const float dampTime = 0.2f;
  for (const int fps : {30, 60, 144}) {
    Scene s(kParameters);
    s.animator.SetFloat("Speed", 0.0f);
    const float dt = 1.0f / static_cast<float>(fps);
    float previous = 0.0f;
    for (int frame = 1; frame <= fps; ++frame) {
      s.animator.SetFloat("Speed", 1.0f, dampTime, dt);
      const float value = s.animator.GetFloat("Speed");
      EXPECT_GE(value, previous) << "moves only towards the target";
      EXPECT_LE(value, 1.0f) << "never overshoots";
      previous = value;
      const double t = frame * static_cast<double>(dt), wt = 2.0 * t / dampTime;
      EXPECT_NEAR(value, 1.0 - (1.0 + wt) * std::exp(-wt), 1e-5) << fps << " fps, frame " << frame;
    }
    // One second at w = 10 gives wt = 10, and the gap left is 11 e^-10, about 0.0005.
    EXPECT_GT(previous, 0.9995f) << "within 0.05% after five damping times";
  }
}

TEST(AnimatorParameters, DampedWriteEdgeCases) {
  Scene s(kParameters);
  Animator& a = s.animator;
  a.SetFloat("Speed", 0.0f);
  a.SetFloat("Speed", 4.0f, 0.0f, 0.016f);  // no damping time: at once
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 4.0f);
  a.SetFloat("Speed", 0.0f, 0.2f, 0.0f);  // no time passed: no change
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 4.0f);

  // A plain write stops the spring: no leftover velocity carries the value past the new target.
  a.SetFloat("Speed", 0.0f);
  // Five steps make 0.1 s, so wt = 1 and the value has reached about 2.64, still rising. If that
  // speed outlived the plain write of 1, the next damped write would move off 1.
  for (int i = 0; i < 5; ++i) a.SetFloat("Speed", 10.0f, 0.2f, 0.02f);
  a.SetFloat("Speed", 1.0f);
  a.SetFloat("Speed", 1.0f, 0.2f, 0.02f);
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.0f);
}
