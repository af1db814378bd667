/*
 * Runs a CharacterFigure beside an Animator in a real Engine and checks the pose it works out,
 * read as part matrices rather than as pixels. The fixture puts both components on one object; a
 * test sets parameters, plays a state or moves the object, lets frames run, and then measures
 * where the parts' centres and ends have come to. Poses are compared with fixed heights, with the
 * idle pose, or with a door's swing worked out by trigonometry.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/CharacterFigure.h"

using namespace platform;

namespace {

// Sixty of these steps make one second, so frame counts below read as times: 30 is half a second,
// 90 is one and a half.
constexpr float kDt = 1.0f / 60.0f;

// States and parameters named like the player's and the door's controllers.
constexpr const char* kController = R"({
  "parameters": [{"name": "InputMagnitude", "type": "Float"}, {"name": "IsSneakyWalk", "type": "Bool"}],
  "states": [{"name": "Locomotion", "loop": true}, {"name": "RingBell", "loop": true},
             {"name": "SadIdle", "loop": true}, {"name": "SillyDancing", "loop": true},
             {"name": "Closed", "loop": true}, {"name": "Opened", "loop": true}],
  "defaultState": "Locomotion"
})";

// Part order of a person: two legs, torso, head, nose, left arm, right arm.
enum PartIndex { LeftLeg = 0, RightLeg = 1, Torso = 2, Head = 3, LeftArm = 5, RightArm = 6 };

// The w of 1 lets the matrix's translation count, so this is the part's own origin carried into
// the figure's space.
Vector3 Centre(const CharacterFigure::Part& p) { return Vector3(p.local * Vector4(0, 0, 0, 1)); }
// The far end of a limb (capsules span y -1..1 before scaling).
Vector3 End(const CharacterFigure::Part& p) { return Vector3(p.local * Vector4(0, -1, 0, 1)); }

class Figure : public testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs with the two pointers
  // still null.
  void SetUp() override {
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    std::string error;
    auto controller = AnimatorController::Parse(kController, "figure-test", error);
    ASSERT_TRUE(controller) << error;
    GameObject& o = engine.CreateObject("Figure");
    animator = &o.AddComponent<Animator>();
    animator->controller = controller;
    figure = &o.AddComponent<CharacterFigure>();
  }
  // Advances the engine by whole frames and only then reads the pose, so blends between states
  // have time to finish. Settle(1) samples a motion frame by frame.
  std::vector<CharacterFigure::Part> Settle(int frames = 60) {
    engine.RunFrames(frames, kDt);
    return figure->Pose();
  }

  // The two pointers below refer to components of an object made through this engine; the tests
  // use them only while it lives and delete nothing.
  Engine engine;
  Animator* animator = nullptr;
  CharacterFigure* figure = nullptr;
};

}  // namespace

TEST_F(Figure, StandsStraightWhenIdleAndStepsWhenTheSpeedParameterRises) {
  auto idle = Settle();
  EXPECT_NEAR(End(idle[LeftLeg]).z, 0.0f, 0.02f);
  EXPECT_NEAR(End(idle[RightLeg]).z, 0.0f, 0.02f);
  EXPECT_NEAR(End(idle[LeftLeg]).y, 0.0f, 0.02f) << "feet on the ground";
  EXPECT_NEAR(Centre(idle[Head]).y, 1.67f, 0.05f);

  animator->SetFloat("InputMagnitude", 1.0f);
  float widest = 0;
  // The stride is sampled on every frame because the feet pass each other during a cycle; a single
  // look after one second could catch them together.
  for (int i = 0; i < 60; ++i) {
    const auto pose = Settle(1);
    widest = std::max(widest, std::abs(End(pose[LeftLeg]).z - End(pose[RightLeg]).z));
    // Arms swing against the legs.
    const float legs = End(pose[LeftLeg]).z - End(pose[RightLeg]).z;
    const float arms = End(pose[LeftArm]).z - End(pose[RightArm]).z;
    // Near the crossing both differences are close to zero and their signs mean little, so
    // opposition is checked only with the feet well apart. Legs 0.3 and arms -0.2 give -0.06,
    // which passes.
    if (std::abs(legs) > 0.2f) {
      EXPECT_LT(legs * arms, 0.0f) << "frame " << i;
    }
  }
  EXPECT_GT(widest, 0.6f) << "a full stride at walking speed";
}

TEST_F(Figure, EachStateHasItsReadablePose) {
  const auto idle = Settle();
  // The standing head height is the baseline for the crouched and sad cases; the checks capture it
  // by reference, so it must outlive them.
  const float idleHead = Centre(idle[Head]).y;
  struct Case {
    const char* state;
    bool sneak;
    std::function<void(const std::vector<CharacterFigure::Part>&)> check;
  };
  const Case cases[] = {
      {"Locomotion", true, [&](const auto& p) { EXPECT_LT(Centre(p[Head]).y, idleHead - 0.2f) << "crouched"; }},
      {"RingBell", false,
       [&](const auto& p) {
         EXPECT_GT(End(p[RightArm]).z, 0.45f) << "right hand reaches forward to the bell";
         EXPECT_GT(End(p[RightArm]).y, 1.4f);
         EXPECT_LT(End(p[LeftArm]).y, 1.0f);
       }},
      {"SadIdle", false,
       [&](const auto& p) {
         EXPECT_GT(Centre(p[Head]).z, Centre(idle[Head]).z + 0.1f) << "head hangs forward";
         EXPECT_LT(Centre(p[Head]).y, idleHead);
       }},
      {"SillyDancing", false,
       [&](const auto& p) {
         EXPECT_GT(End(p[LeftArm]).y, Centre(p[Head]).y) << "hands above the head";
         EXPECT_GT(End(p[RightArm]).y, Centre(p[Head]).y);
       }},
  };
  // One figure goes through all the cases without a reset, so each pose is reached from the one
  // before. Setting the flag every turn also ends the sneaking of the first case.
  for (const auto& c : cases) {
    animator->SetBool("IsSneakyWalk", c.sneak);
    animator->Play(c.state);
    SCOPED_TRACE(c.state);
    c.check(Settle());
  }
}

TEST_F(Figure, StepsFollowTheGroundCoveredWhenMovedFromOutside) {
  figure->speedParameter.clear();
  Settle(1);
  // Half a stride over half a second: half a walk cycle.
  for (int i = 0; i < 30; ++i) {
    // Thirty equal steps add up to half of strideLength, the ground covered by one full cycle of 2
    // pi, so the phase should end near pi.
    figure->transform().Translate({0, 0, figure->strideLength / 2 / 30}, true);
    engine.Frame(kDt);
  }
  EXPECT_NEAR(figure->phase(), Mathf::PI, 0.05f);
  EXPECT_GT(figure->weights().walk, 0.4f);
}

TEST_F(Figure, DoorSwingsOpenWhileItsAnimatorIsOpened) {
  // From here part 0 is the door's panel, not a left leg, so the PartIndex names do not apply.
  figure->kind = CharacterFigure::Kind::Door;
  animator->Play("Closed");
  auto closed = Settle();
  EXPECT_NEAR(Centre(closed[0]).x, figure->doorWidth / 2, 1e-3f);
  EXPECT_NEAR(Centre(closed[0]).z, 0.0f, 1e-3f);
  animator->Play("Opened");
  auto open = Settle(90);
  // 100 degrees about the hinge: the panel's middle swings round to +z.
  const float a = figure->openAngle * Mathf::Deg2Rad;
  // At 100 degrees the cosine is about -0.17 and the sine 0.98, so a door 1 wide moves its middle
  // from (0.5, 0) to about (-0.09, 0.49), just past the hinge line.
  EXPECT_NEAR(Centre(open[0]).x, figure->doorWidth / 2 * std::cos(a), 0.01f);
  EXPECT_NEAR(Centre(open[0]).z, figure->doorWidth / 2 * std::sin(a), 0.01f);
}
