/*
 * Checks the motor's numbers: velocity from a direction, the blend of the move speed, the ground
 * limits, the stop at steep walls, turning and the movement lock. Some tests call a motor method
 * once and read the result before another frame can change it; the others step the scene and watch
 * the outcome. The expected values rest on the rig's geometry and step, with feet at the
 * transform's origin, the floor at height 0 and 0.02 seconds per frame, so changing PlayerRig
 * shifts them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "game/player/vAnimatorParameters.h"
#include "platform/core/Time.h"
#include "tests/game/player/PlayerRig.h"

using namespace platform;
using player_tests::PlayerRig;
using Loco = vThirdPersonMotor::LocomotionType;

namespace {

struct ClampCase {
  Vector3 direction;
  Vector3 expectedVelocity;  // horizontal, at moveSpeed 4
};

void PrintTo(const ClampCase& c, std::ostream* os) {
  *os << "direction (" << c.direction.x << ", " << c.direction.y << ", " << c.direction.z << ") -> velocity ("
      << c.expectedVelocity.x << ", " << c.expectedVelocity.y << ", " << c.expectedVelocity.z << ")";
}

class MoveDirectionClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(MoveDirectionClamp, IsFlattenedClampedPerAxisThenNormalisedWhenLonger) {
  PlayerRig rig;
  rig.Frames(1);
  // Set after the frame, because a frame blends moveSpeed towards its own target and would
  // overwrite the 4.
  rig.cc->moveSpeed = 4.0f;
  rig.cc->MoveCharacter(GetParam().direction);
  Vector3 v = rig.Flat(rig.body->velocity());
  EXPECT_NEAR(v.x, GetParam().expectedVelocity.x, 1e-3f);
  EXPECT_NEAR(v.z, GetParam().expectedVelocity.z, 1e-3f);
}

// Names go by row index, so this list and the rows below must keep the same order and length; a
// row without a name would read past the array.
std::string ClampName(const testing::TestParamInfo<ClampCase>& info) {
  static const char* const names[] = {"ClampedToLengthOne", "ShorterKept", "Normalised", "HeightDropped"};
  return names[info.index];
}

const float kDiag = 4.0f / std::sqrt(2.0f);
INSTANTIATE_TEST_SUITE_P(Motor, MoveDirectionClamp,
                         testing::Values(ClampCase{{3, 0, 0}, {4, 0, 0}},                // clamped, length 1
                                         ClampCase{{0.5f, 0, -0.5f}, {2, 0, -2}},        // shorter than 1: kept
                                         ClampCase{{0.9f, 0, 0.9f}, {kDiag, 0, kDiag}},  // normalised
                                         ClampCase{{-2, 7, 2}, {-kDiag, 0, kDiag}}),     // y dropped
                         ClampName);

struct SpeedCase {
  Loco locomotion;
  bool walkByDefault;
  bool sneaking;
  float target;
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
  *os << player_tests::LocomotionName(c.locomotion) << (c.walkByDefault ? " walking by default" : "")
      << (c.sneaking ? " sneaking" : "") << " -> speed " << c.target;
}

class MoveSpeedBlend : public testing::TestWithParam<SpeedCase> {};

TEST_P(MoveSpeedBlend, ApproachesTheChosenRecordsSpeedAtItsRate) {
  const SpeedCase& c = GetParam();
  PlayerRig rig;
  rig.cc->locomotionType = c.locomotion;
  // Set on both records, so the flag applies whichever of the two the locomotion type selects.
  rig.cc->freeSpeed.walkByDefault = c.walkByDefault;
  rig.cc->strafeSpeed.walkByDefault = c.walkByDefault;
  // Unlike the 4 and 2 expected from the other records, so the resulting speed tells which record
  // was used.
  rig.cc->sneakySpeed.runningSpeed = 1.5f;
  rig.cc->SetIsSneaking(c.sneaking);

  rig.Frames(1);  // one physics step: a sixth-times-0.02 of the gap closes
  // Starting from 0, one step closes 6 * 0.02 = 0.12 of the gap: a target of 4 gives 0.48 and 1.5
  // gives 0.18. No stick is pushed, so the speed blends even while the player stands.
  EXPECT_NEAR(rig.cc->moveSpeed, c.target * 6.0f * 0.02f, 1e-4f);
  // After 150 more steps, each leaving 0.88 of the gap, what remains is far below the tolerance.
  rig.Seconds(3);
  EXPECT_NEAR(rig.cc->moveSpeed, c.target, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Motor, MoveSpeedBlend,
                         testing::Values(SpeedCase{Loco::FreeWithStrafe, false, false, 4.0f},
                                         SpeedCase{Loco::FreeWithStrafe, true, false, 2.0f},
                                         SpeedCase{Loco::OnlyFree, false, true, 1.5f},    // sneaky record
                                         SpeedCase{Loco::OnlyStrafe, false, true, 4.0f},  // sneaking ignored
                                         SpeedCase{Loco::FreeWithSneak, false, false, 0.0f},
                                         SpeedCase{Loco::OnlySneak, false, false, 0.0f}),
                         [](const testing::TestParamInfo<SpeedCase>& info) {
                           const SpeedCase& c = info.param;
                           return std::string(player_tests::LocomotionName(c.locomotion)) +
                                  (c.walkByDefault ? "WalkByDefault" : "") + (c.sneaking ? "Sneaking" : "");
                         });

struct GroundCase {
  float height;
  bool wasGrounded;
  bool grounded;
};

void PrintTo(const GroundCase& c, std::ostream* os) {
  *os << "height " << c.height << (c.wasGrounded ? " from grounded" : " from airborne")
      << (c.grounded ? " -> grounded" : " -> airborne");
}

class GroundCheck : public testing::TestWithParam<GroundCase> {};

TEST_P(GroundCheck, UsesTheTwoLimitsAndKeepsTheStateBetweenThem) {
  const GroundCase& c = GetParam();
  PlayerRig rig;
  rig.body->isKinematic = true;  // hold it where it is put
  rig.Frames(1);
  rig.player->transform().SetPosition(Vector3(0, c.height, 0));
  rig.cc->SetIsGrounded(c.wasGrounded);
  rig.cc->CheckGround();
  EXPECT_FLOAT_EQ(rig.cc->groundDistance, c.height);
  EXPECT_EQ(rig.cc->isGrounded(), c.grounded);
}

// 0.25 is already grounded and 0.5 already airborne, even from the opposite state, while 0.3 lies
// between the limits and keeps the earlier state, so both states are tried there. The gap stops
// the state from flickering around a single limit.
INSTANTIATE_TEST_SUITE_P(Motor, GroundCheck,
                         testing::Values(GroundCase{0.25f, false, true}, GroundCase{0.5f, true, false},
                                         GroundCase{0.3f, true, true}, GroundCase{0.3f, false, false},
                                         GroundCase{1.0f, true, false}),
                         [](const testing::TestParamInfo<GroundCase>& info) {
                           const GroundCase& c = info.param;
                           return "Height" + std::to_string(static_cast<int>(c.height * 100 + 0.5f)) + "cm" +
                                  (c.wasGrounded ? "FromGrounded" : "FromAirborne");
                         });

TEST(Motor, SteepWallAheadStopsTheStepButNotTheTurn) {
  PlayerRig rig;
  // A face leaning back 10 degrees from vertical (80 from up), its foot 0.42 ahead.
  const Vector3 normal(0, std::sin(10 * Mathf::Deg2Rad), -std::cos(10 * Mathf::Deg2Rad));
  const Quaternion tilt = Quat::FromToRotation(Vec::back, normal);
  const Vector3 foot(0, 0, 0.42f);
  // The centre is found from the foot: half the depth of 1 back into the wall and half the height
  // of 2 up along the face, so the face's lower edge ends at the foot. With a capsule radius of
  // 0.3 this leaves 0.12 of clearance at the start.
  rig.AddBox("Wall", foot - normal * 0.5f + tilt * Vec::up * 1.0f, Vector3(4, 2, 1), tilt);
  rig.player->transform().SetRotation(Quat::Euler(0, 90, 0));  // facing +x

  rig.Push(0, 1);  // camera right is +x: up means +z, into the wall
  rig.Seconds(1);
  EXPECT_TRUE(rig.cc->stopMove());
  EXPECT_GT(glm::dot(rig.player->transform().forward(), Vec::forward), 0.99f) << "turns to the wall";
  EXPECT_NEAR(rig.player->transform().position().z, 0.0f, 0.02f) << "but does not step";
  EXPECT_NEAR(rig.animator->GetFloat(vAnimatorParameters::InputMagnitude), 0.0f, 1e-3f);

  rig.Push(0, 0);
  rig.Seconds(0.5f);
  EXPECT_TRUE(rig.cc->stopMove()) << "kept until a step with input";
}

// Turning to face the stick stays a turn about the vertical, even a half turn, so the capsule
// never tips into the ground. The camera looks along +z.
struct TurnCase {
  const char* name;
  float startYaw;  // degrees; 90 faces +x, as the first level places the player
  Vector2 stick;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class TurnOnTheSpot : public testing::TestWithParam<TurnCase> {};

// The lowest height and the largest tilt are gathered over all 60 frames, since a dip in mid-turn
// would be gone by the end. Exact half turns are the hard rows: between opposite directions the
// shortest rotation has no unique axis, so it could tip the body over instead of spinning it about
// the vertical.
TEST_P(TurnOnTheSpot, StaysUprightAndOnTheGround) {
  const TurnCase& c = GetParam();
  PlayerRig rig;
  rig.player->transform().SetRotation(Quat::Euler(0, c.startYaw, 0));
  rig.Frames(5);
  rig.Push(c.stick.x, c.stick.y);
  float lowest = 1e9f, mostTilted = 0.0f;
  for (int i = 0; i < 60; ++i) {
    rig.Frames(1);
    lowest = std::min(lowest, rig.player->transform().position().y);
    mostTilted = std::max(mostTilted, Vec::Angle(rig.player->transform().up(), Vec::up));
  }
  EXPECT_LT(mostTilted, 0.1f) << "degrees off upright";
  EXPECT_GT(lowest, -0.03f) << "never below the ground";
  const Vector3 wanted = Vec::Normalized(Vector3(c.stick.x, 0, c.stick.y));
  EXPECT_GT(glm::dot(rig.player->transform().forward(), wanted), 0.99f) << "faces the stick in the end";
}

INSTANTIATE_TEST_SUITE_P(Motor, TurnOnTheSpot,
                         testing::Values(TurnCase{"HalfTurnFromEast", 90, {-1, 0}},
                                         TurnCase{"HalfTurnFromNorth", 0, {0, -1}},
                                         TurnCase{"HalfTurnFromWest", -90, {1, 0}},
                                         TurnCase{"BackOverTheShoulder", 90, {-0.7f, -0.7f}},
                                         TurnCase{"QuarterTurn", 0, {1, 0}}),
                         [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

// A locked player (the bell's glide and gesture, a catch) carries no speed from before the lock,
// whichever way the stick is held: the on-screen stick, the keys or a game controller.
TEST(Motor, WhileMovementIsLockedTheBodyStandsStillWhateverDrivesTheStick) {
  enum class Source { OnScreen, Keys, Controller };
  const struct {
    const char* name;
    Source source;
  } sources[] = {{"on-screen stick", Source::OnScreen}, {"keys", Source::Keys}, {"controller", Source::Controller}};
  for (const auto& s : sources) {
    SCOPED_TRACE(s.name);
    PlayerRig rig;
    rig.Frames(5);
    // The rig starts with keyboard and controller switched off, so each branch enables just the
    // source it feeds. The input is never released, which lets the walk resume after the unlock.
    switch (s.source) {
      case Source::OnScreen: rig.Push(0, 1); break;
      case Source::Keys:
        rig.stick->keyboard = true;
        rig.inputSystem->FeedKey(KeyCode::UpArrow, true);
        break;
      case Source::Controller:
        rig.stick->controller = true;
        rig.inputSystem->FeedControllerAxis(ControllerAxis::LeftY, 1.0f);
        break;
    }
    rig.Seconds(1);
    ASSERT_GT(rig.body->velocity().z, 2.0f) << "walking before the lock";
    // Sets the two flags directly instead of calling ControlLockState, which also leaves the body
    // kinematic, so this covers the flags alone.
    rig.cc->lockMovement = true;
    rig.cc->lockRotation = true;
    // Lets the lock take effect before the position is recorded.
    rig.Frames(1);
    const Vector3 lockedAt = rig.player->transform().position();
    rig.Seconds(1);
    const Vector3 v = rig.body->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    EXPECT_LT(Vec::Distance(rig.Flat(rig.player->transform().position()), rig.Flat(lockedAt)), 1e-4f);
    rig.cc->lockMovement = false;
    rig.cc->lockRotation = false;
    rig.Seconds(0.5f);
    EXPECT_GT(rig.player->transform().position().z, lockedAt.z + 0.5f) << "the stick moves him again once free";
  }
}

}  // namespace
