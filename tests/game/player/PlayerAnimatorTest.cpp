/*
 * Checks how the third-person controller feeds the animator and the alert circle, and how locks
 * and sneaking show up there. The parameterised suites for magnitude and circle set a few fields
 * after one frame and call the controller's method directly, so the result is read before another
 * update can change it. The strafing and lock tests go the whole way instead, from the stick or a
 * named method through stepped frames to animator values and transforms.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/GameManager.h"
#include "game/player/vAnimatorParameters.h"
#include "platform/core/LogCapture.h"
#include "tests/game/player/PlayerRig.h"

using namespace platform;
using player_tests::PlayerRig;

namespace {

struct MagnitudeCase {
  Vector3 moveDirection;  // the player faces +z
  bool walkByDefault;
  bool sprinting;
  float magnitude;
  float vertical;
};

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside the struct;
// without it a failing case prints as raw bytes.
void PrintTo(const MagnitudeCase& c, std::ostream* os) {
  *os << "move (" << c.moveDirection.x << ", " << c.moveDirection.y << ", " << c.moveDirection.z << ")"
      << (c.walkByDefault ? " walking by default" : " running") << (c.sprinting ? " sprinting" : "") << " -> magnitude "
      << c.magnitude << ", vertical " << c.vertical;
}
// Builds a test name from letters and digits, as GoogleTest requires, and it must be unique in the
// suite. {0, 0, 0.6} with sprinting gives RunSprintingPartStick. Only z enters the name, so two
// rows that differ just in x or y would clash.
std::string MagnitudeName(const testing::TestParamInfo<MagnitudeCase>& info) {
  const MagnitudeCase& c = info.param;
  const float z = c.moveDirection.z;
  return std::string(c.walkByDefault ? "WalkByDefault" : "Run") + (c.sprinting ? "Sprinting" : "") +
         (z < 0   ? "Backwards"
          : z < 1 ? "PartStick"
                  : "Forwards");
}

class AnimatorMoveSpeed : public testing::TestWithParam<MagnitudeCase> {};

TEST_P(AnimatorMoveSpeed, CapsTheMagnitudeByWalkRunAndSprint) {
  const MagnitudeCase& c = GetParam();
  PlayerRig rig;
  rig.Frames(1);
  vThirdPersonMotor::vMovementSpeed record;
  record.walkByDefault = c.walkByDefault;
  rig.cc->SetIsSprinting(c.sprinting);
  rig.cc->moveDirection = c.moveDirection;
  rig.cc->SetAnimatorMoveSpeed(record);
  EXPECT_NEAR(rig.cc->inputMagnitude, c.magnitude, 1e-5f);
  EXPECT_NEAR(rig.cc->verticalSpeed, c.vertical, 1e-5f);
}

// The rows fit a cap of 1 when running or 0.5 when walking by default, with 0.5 added for
// sprinting: 0.6 stays under the cap and gives 0.6 + 0.5 = 1.1, and a full stick while walking
// gives 0.5 + 0.5 = 1.0. The vertical value keeps its sign and is not halved by walking.
INSTANTIATE_TEST_SUITE_P(Animation, AnimatorMoveSpeed,
                         testing::Values(MagnitudeCase{{0, 0, 1}, false, false, 1.0f, 1.0f},
                                         MagnitudeCase{{0, 0, 1}, true, false, 0.5f, 1.0f},
                                         MagnitudeCase{{0, 0, 1}, false, true, 1.5f, 1.0f},
                                         MagnitudeCase{{0, 0, 0.6f}, false, true, 1.1f, 0.6f},
                                         MagnitudeCase{{0, 0, 1}, true, true, 1.0f, 1.0f},
                                         MagnitudeCase{{0, 0, -1}, false, false, 1.0f, -1.0f}),
                         MagnitudeName);

struct CircleCase {
  float magnitude;
  bool shown;
  float scale;
};

void PrintTo(const CircleCase& c, std::ostream* os) {
  *os << "magnitude " << c.magnitude;
  if (c.shown)
    *os << " -> shown at scale " << c.scale;
  else
    *os << " -> hidden";
}

class AlertCircle : public testing::TestWithParam<CircleCase> {};

TEST_P(AlertCircle, FollowsTheMagnitudeAndHidesBelowOneHundredth) {
  const CircleCase& c = GetParam();
  PlayerRig rig;
  rig.Frames(1);
  rig.cc->inputMagnitude = c.magnitude;
  rig.cc->UpdateAnimator();
  EXPECT_EQ(rig.circle->activeSelf(), c.shown);
  if (c.shown) {
    EXPECT_EQ(rig.circle->transform().localScale(), Vector3(c.scale, c.scale, 1));
  }
}

// The scale follows the magnitude but stays between 0.3 and 1: 0.01 is raised to 0.3 and 1.5 is
// cut to 1. The 0.01 row also shows that the limit itself still counts as shown.
INSTANTIATE_TEST_SUITE_P(Animation, AlertCircle,
                         testing::Values(CircleCase{0.0f, false, 0}, CircleCase{0.005f, false, 0},
                                         CircleCase{0.01f, true, 0.3f}, CircleCase{0.5f, true, 0.5f},
                                         CircleCase{1.0f, true, 1.0f}, CircleCase{1.5f, true, 1.0f}),
                         [](const testing::TestParamInfo<CircleCase>& info) {
                           // Names may not contain a point, so 0.005 becomes 5. Adding 0.5 before
                           // the cast rounds, where truncation could turn a value just under 10
                           // into 9.
                           return "MagnitudeThousandths" +
                                  std::to_string(static_cast<int>(info.param.magnitude * 1000 + 0.5f));
                         });

TEST(Animation, WalkingBackwardsWhileStrafingGivesNegativeInputVertical) {
  PlayerRig rig;
  rig.Frames(1);
  rig.cc->Strafe();
  rig.Push(0, -1);
  rig.Seconds(0.5f);
  EXPECT_LT(rig.animator->GetFloat(vAnimatorParameters::InputVertical), -0.5f);
  EXPECT_GT(rig.cc->inputMagnitude, 0.5f);
  EXPECT_GT(glm::dot(rig.player->transform().forward(), Vec::forward), 0.99f) << "keeps facing the camera's way";
  EXPECT_LT(rig.player->transform().position().z, -0.1f);
}

TEST(Animation, SneakToggleFollowsEachCallAtOnce) {
  PlayerRig rig;
  rig.Frames(1);
  LogCapture log;
  for (bool expected : {true, false}) {
    rig.cc->SneekIsActive();
    EXPECT_EQ(rig.cc->isSneaking(), expected);
    EXPECT_EQ(rig.animator->GetBool(vAnimatorParameters::IsSneakyWalk), expected);
  }
  EXPECT_EQ(log.Count("SneekIsActive"), 2);
}

struct LockCase {
  const char* method;  // called by name, as the level calls it
  const char* state;   // the animator state it leads to
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.method << " -> " << c.state; }

class LockedPlayer : public testing::TestWithParam<LockCase> {};

TEST_P(LockedPlayer, NeitherMovesNorTurnsAndHidesArrowAndCircle) {
  PlayerRig rig;
  // The hub is inactive and GM is assigned by hand, so the test does not rely on the hub
  // registering itself.
  GameObject& hub = rig.engine.CreateObject("GameManager", nullptr, /*active=*/false);
  auto& gm = hub.AddComponent<GameManager>();
  GameObject& arrowObject = rig.engine.CreateObject("Arrow");
  gm.directionalArrow = &arrowObject.AddComponent<DirectionalArrowScript>();
  GameManager::GM = &gm;

  rig.Push(0, 1);
  rig.Seconds(0.5f);
  // The circle has to be visible before the lock, or finding it hidden later would prove nothing.
  ASSERT_TRUE(rig.circle->activeSelf());

  // ControlLockState needs its bool argument passed along; the other two are called without one.
  if (std::string(GetParam().method) == "ControlLockState")
    rig.cc->CallMethod("ControlLockState", true);
  else
    rig.cc->CallMethod(GetParam().method);
  const Vector3 position = rig.player->transform().position();
  const Quaternion rotation = rig.player->transform().rotation();

  rig.Push(1, 0);  // asks for a turn and a move to the right
  rig.Seconds(0.5f);
  EXPECT_TRUE(rig.body->isKinematic);
  EXPECT_TRUE(rig.cc->lockMovement && rig.cc->lockRotation);
  EXPECT_LT(Vec::Distance(rig.player->transform().position(), position), 1e-3f);
  EXPECT_LT(Quat::Angle(rig.player->transform().rotation(), rotation), 0.01f);
  EXPECT_FALSE(arrowObject.activeSelf());
  EXPECT_FALSE(rig.circle->activeSelf());
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName(GetParam().state));
  // GM is static while the manager belongs to this rig's engine; clearing it keeps later tests
  // from following a pointer to a destroyed object.
  GameManager::GM = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Animation, LockedPlayer,
                         testing::Values(LockCase{"ControlLockState", "Locomotion"},
                                         LockCase{"SillyDancing", "SillyDancing"}, LockCase{"PlayerCought", "SadIdle"}),
                         [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.method); });

}  // namespace
