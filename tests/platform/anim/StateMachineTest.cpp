/*
 * Plays small controllers, written as JSON, on an Animator and checks where it stands after a
 * known number of frames. A test builds a Scene from its JSON, sets parameters or asks for a fade
 * or a jump, lets the engine run frames, and reads layer 0 back through its state info. Time moves
 * only when the engine runs a frame, so the frame counts are the real test data: one frame short
 * of a boundary shows the old state, the next frame the new one. Parameters are set before the
 * frame that is meant to act on them.
 */
#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "platform/core/Time.h"

using anim_test::Scene;
using platform::Animator;

namespace {
// At this step 30 frames are 0.5 s and 60 frames are 1 s, which is how the frame counts below are
// chosen.
constexpr float kFrame = 1.0f / 60;

// Reads the current state of layer 0. During a cross-fade that is still the state being left; the
// one fading in is read through GetNextAnimatorStateInfo.
std::string State(Animator& a) { return a.GetCurrentAnimatorStateInfo(0).name; }

// A leaves only through the trigger, as its transition has no exit time. B leaves only through
// time: exitTime 1 is the end of its 0.5 s, 30 frames after it was entered.
const char* kTriggered = R"({
  "parameters": [{"name": "Go", "type": "Trigger"}],
  "states": [
    {"name": "A", "loop": true, "transitions": [{"to": "B", "conditions": [{"parameter": "Go"}]}]},
    {"name": "B", "length": 0.5, "transitions": [{"to": "A", "exitTime": 1}]}
  ]
})";
}  // namespace

TEST(AnimatorStateMachine, ATriggerFiresItsTransitionInTheSameFrameAndIsConsumed) {
  Scene s(kTriggered);
  s.engine.Frame(kFrame);
  EXPECT_EQ(State(s.animator), "A");
  s.animator.SetTrigger("Go");
  s.engine.Frame(kFrame);
  EXPECT_EQ(State(s.animator), "B");
  EXPECT_FALSE(s.animator.GetBool("Go")) << "consumed by the transition";
  EXPECT_TRUE(s.animator.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.B"));
  // The short hash is that of the bare name, while IsName above is given the name with its layer
  // in front.
  EXPECT_EQ(s.animator.GetCurrentAnimatorStateInfo(0).shortNameHash, Animator::StringToHash("B"));

  // Set while B plays, which has no use for it: it waits, and fires once B has returned to A.
  s.animator.SetTrigger("Go");
  // B counts from zero on the frame that enters it, so 29 more frames bring it to 29/60 = 0.483 s,
  // just short of its end at 0.5 s.
  s.engine.RunFrames(29, kFrame);
  EXPECT_EQ(State(s.animator), "B");
  EXPECT_TRUE(s.animator.GetBool("Go"));
  s.engine.Frame(kFrame);  // B reaches its end: back to A
  EXPECT_EQ(State(s.animator), "A");
  s.engine.Frame(kFrame);  // and A takes the waiting trigger
  EXPECT_EQ(State(s.animator), "B");
  EXPECT_FALSE(s.animator.GetBool("Go"));
}

TEST(AnimatorStateMachine, ConditionModes) {
  // The value is a float for all three types: nonzero means true for a Bool, and an Int casts it.
  // The pairs at 0.5 against a threshold of 0.5 pin down that Greater and Less are strict.
  const struct {
    const char* type;
    const char* condition;
    float value;
    bool fires;
  } cases[] = {
      {"Bool", R"("mode": "If")", 1, true},
      {"Bool", R"("mode": "If")", 0, false},
      {"Bool", R"("mode": "IfNot")", 0, true},
      {"Bool", R"("mode": "IfNot")", 1, false},
      {"Float", R"("mode": "Greater", "threshold": 0.5)", 0.6f, true},
      {"Float", R"("mode": "Greater", "threshold": 0.5)", 0.5f, false},
      {"Float", R"("mode": "Less", "threshold": 0.5)", 0.4f, true},
      {"Float", R"("mode": "Less", "threshold": 0.5)", 0.5f, false},
      {"Int", R"("mode": "Equals", "threshold": 2)", 2, true},
      {"Int", R"("mode": "Equals", "threshold": 2)", 3, false},
      {"Int", R"("mode": "NotEqual", "threshold": 2)", 3, true},
      {"Int", R"("mode": "NotEqual", "threshold": 2)", 2, false},
      {"Int", R"("mode": "Greater", "threshold": 1)", 2, true},
  };
  for (const auto& c : cases) {
    // The type and the condition of the case are pasted into the JSON. The transition has no exit
    // time, so the condition alone decides and one frame is enough to see the result.
    Scene s(std::string(R"({"parameters": [{"name": "P", "type": ")") + c.type + R"("}],
      "states": [{"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "P", )" +
            c.condition + R"(}]}]}, {"name": "B"}]})");
    const std::string type = c.type;
    if (type == "Bool") s.animator.SetBool("P", c.value != 0);
    if (type == "Float") s.animator.SetFloat("P", c.value);
    if (type == "Int") s.animator.SetInteger("P", static_cast<int>(c.value));
    s.engine.Frame(kFrame);
    EXPECT_EQ(State(s.animator), c.fires ? "B" : "A") << c.type << " " << c.condition << " with " << c.value;
  }
}

TEST(AnimatorStateMachine, ExitTimeOfAOneShotStateAndOfALoopingOne) {
  {
    // exitTime is a fraction of the state's length: 0.5 of 1 s is reached on frame 30, and frame
    // 29 must still show A.
    Scene s(
        R"({"states": [{"name": "A", "length": 1, "transitions": [{"to": "B", "exitTime": 0.5}]}, {"name": "B"}]})");
    s.engine.RunFrames(29, kFrame);
    EXPECT_EQ(State(s.animator), "A");
    EXPECT_NEAR(s.animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 29.0f / 60, 1e-5);
    s.engine.Frame(kFrame);
    EXPECT_EQ(State(s.animator), "B") << "leaves on the frame that reaches 0.5 s";
  }
  {
    // A looping state offers its exit once per pass: a condition that comes true after the
    // exit point of this pass waits for the next one.
    Scene s(R"({"parameters": [{"name": "Ready", "type": "Bool"}],
      "states": [{"name": "A", "length": 1, "loop": true, "transitions": [
        {"to": "B", "exitTime": 0.5, "conditions": [{"parameter": "Ready"}]}]}, {"name": "B"}]})");
    // The first exit point, at 0.5 s, has gone by with Ready still false.
    s.engine.RunFrames(42, kFrame);  // 0.7 s
    s.animator.SetBool("Ready", true);
    // 42 + 47 = 89 frames. The second pass offers its exit at 1.5 s, which is frame 90, so A has
    // to hold here although Ready has been true for 47 frames.
    s.engine.RunFrames(47, kFrame);  // 1.483 s
    EXPECT_EQ(State(s.animator), "A");
    EXPECT_NEAR(s.animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 89.0f / 60, 1e-4) << "past 1: loops count";
    s.engine.Frame(kFrame);  // 1.5 s
    EXPECT_EQ(State(s.animator), "B");
  }
}

TEST(AnimatorStateMachine, CrossFadeBlendsOverItsDurationThenSettles) {
  // Both curves are flat, 0 in Low and 1 in High, so wherever the clips are in their loops, alpha
  // reads directly as the weight of B in the blend.
  Scene s(R"({
    "clips": [
      {"name": "Low", "length": 1, "loop": true, "curves": [{"component": "Swatch", "field": "alpha", "keys": [[0, 0], [1, 0]]}]},
      {"name": "High", "length": 1, "loop": true, "curves": [{"component": "Swatch", "field": "alpha", "keys": [[0, 1], [1, 1]]}]}
    ],
    "states": [{"name": "A", "clip": "Low"}, {"name": "B", "clip": "High"}]})");
  auto& swatch = s.object.AddComponent<anim_test::Swatch>();
  s.engine.Frame(kFrame);
  EXPECT_FLOAT_EQ(swatch.alpha, 0.0f);

  // The fade shows in the queries at once, before another frame has run.
  s.animator.CrossFadeInFixedTime("B", 0.5f);
  EXPECT_TRUE(s.animator.IsInTransition(0));
  EXPECT_EQ(s.animator.GetNextAnimatorStateInfo(0).name, "B");
  // 15 frames are 0.25 s, half of the 0.5 s fade: the weight is 0.5 and alpha is 0 * 0.5 + 1 * 0.5
  // = 0.5. B has played 0.25 s of its 1 s clip in the same time.
  s.engine.RunFrames(15, kFrame);
  EXPECT_TRUE(s.animator.IsInTransition(0));
  EXPECT_EQ(State(s.animator), "A");
  EXPECT_NEAR(s.animator.transitionWeight(), 0.5f, 1e-5);
  EXPECT_NEAR(s.animator.GetAnimatorTransitionInfo(0).duration, 0.5f, 1e-6);
  EXPECT_NEAR(swatch.alpha, 0.5f, 1e-5);
  EXPECT_NEAR(s.animator.GetNextAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5) << "the next state plays too";
  // With 30 frames in total the fade has reached its full 0.5 s. B becomes the current state and
  // there is no next state left, hence the empty name.
  s.engine.RunFrames(15, kFrame);
  EXPECT_FALSE(s.animator.IsInTransition(0));
  EXPECT_EQ(State(s.animator), "B");
  EXPECT_TRUE(s.animator.GetNextAnimatorStateInfo(0).name.empty());
  EXPECT_FLOAT_EQ(swatch.alpha, 1.0f);

  // Normalized: a quarter of the current state's 1 s length.
  s.animator.CrossFade("A", 0.25f);
  // 0.25 of 1 s is 15 frames, so after 14 the fade is still on and the next frame ends it.
  s.engine.RunFrames(14, kFrame);
  EXPECT_TRUE(s.animator.IsInTransition(0));
  s.engine.Frame(kFrame);
  EXPECT_EQ(State(s.animator), "A");
  EXPECT_FALSE(s.animator.IsInTransition(0));

  // Play jumps at once and unknown states change nothing.
  s.animator.Play("B", 0, 0.5f);
  EXPECT_EQ(State(s.animator), "B");
  EXPECT_FLOAT_EQ(s.animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  s.animator.CrossFadeInFixedTime("Nowhere", 0.2f);
  EXPECT_EQ(State(s.animator), "B");
  EXPECT_FALSE(s.animator.IsInTransition(0));
}

TEST(AnimatorStateMachine, UpdateModesAndTimeScale) {
  // With a length of 10 s, normalizedTime * 10 is the number of seconds played. No test time here
  // comes near the end of the state.
  const char* json = R"({"states": [{"name": "A", "length": 10, "loop": true}]})";
  Scene s(json);
  auto& unscaled = s.engine.CreateObject("Menu").AddComponent<Animator>();
  // The animators share one controller, yet each must keep its own time, as the different results
  // below show.
  unscaled.controller = s.animator.controller;
  unscaled.updateMode = platform::AnimatorUpdateMode::UnscaledTime;
  auto& physics = s.engine.CreateObject("Body").AddComponent<Animator>();
  physics.controller = s.animator.controller;
  physics.updateMode = platform::AnimatorUpdateMode::AnimatePhysics;
  auto& fast = s.engine.CreateObject("Fast").AddComponent<Animator>();
  fast.controller = s.animator.controller;
  fast.speed = 2.0f;

  const auto seconds = [](Animator& a) { return a.GetCurrentAnimatorStateInfo(0).normalizedTime * 10.0f; };
  s.engine.RunFrames(60, kFrame);
  EXPECT_NEAR(seconds(s.animator), 1.0f, 1e-4);
  EXPECT_NEAR(seconds(unscaled), 1.0f, 1e-4);
  EXPECT_NEAR(seconds(physics), 1.0f, 1e-4) << "50 steps of 0.02 s";
  EXPECT_NEAR(seconds(fast), 2.0f, 1e-4);

  platform::Time::SetTimeScale(0.0f);
  s.engine.RunFrames(60, kFrame);
  // Back to 1 before the next part: the disabled animator must stand still because of SetEnabled,
  // not because the time scale is still zero.
  platform::Time::SetTimeScale(1.0f);
  EXPECT_NEAR(seconds(s.animator), 1.0f, 1e-4) << "frozen while paused";
  EXPECT_NEAR(seconds(physics), 1.0f, 1e-4) << "no physics step while paused";
  EXPECT_NEAR(seconds(unscaled), 2.0f, 1e-4) << "unscaled time goes on";

  // Disabled at 1.0 s, it must still read 1.0 s after another 0.5 s of frames at normal speed.
  s.animator.SetEnabled(false);
  s.engine.RunFrames(30, kFrame);
  EXPECT_NEAR(seconds(s.animator), 1.0f, 1e-4) << "a disabled animator does not advance";
}

TEST(AnimatorStateMachine, TheSystemAdvancesLiveAnimatorsWithoutScanningTheScene) {
  const char* json = R"({"states": [{"name": "A", "length": 10, "loop": true}]})";
  Scene s(json);
  // Objects without an animator. Going through them to find animators would raise the scan count
  // that is compared at the end.
  for (int i = 0; i < 50; ++i) s.engine.CreateObject("Scenery");
  // Created inactive, so its animator is not live and must gain no time in the first 20 frames.
  platform::GameObject& off = s.engine.CreateObject("Off", nullptr, false);
  auto& waiting = off.AddComponent<Animator>();
  waiting.controller = s.animator.controller;
  const auto seconds = [](Animator& a) { return a.GetCurrentAnimatorStateInfo(0).normalizedTime * 10.0f; };
  // Taken after the scene is built, so that only scans made from here on can change the result.
  const auto scans = s.engine.sceneScans();
  s.engine.RunFrames(20, kFrame);
  EXPECT_NEAR(seconds(s.animator), 20 * kFrame, 1e-4);
  off.SetActive(true);
  s.engine.RunFrames(20, kFrame);
  // 20 frames and not 40: the time before the object was switched on is not made up.
  EXPECT_NEAR(seconds(waiting), 20 * kFrame, 1e-4) << "an animator switched on joins the system";
  s.engine.Destroy(s.object);
  s.engine.RunFrames(2, kFrame);
  // The surviving animator goes on from 20 to 22 frames, undisturbed by the other one leaving.
  EXPECT_NEAR(seconds(waiting), 22 * kFrame, 1e-4) << "and one destroyed leaves it";
  EXPECT_EQ(s.engine.sceneScans(), scans);
}
