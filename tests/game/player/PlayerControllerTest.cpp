/*
 * Plays the character from the outside: stick, keys and camera go in, and the tests look at where
 * it ends up after some frames. Held input lasts until it is changed, so one Push covers all the
 * frames that follow. The camera's state and the locomotion type are changed before the first
 * frame runs, so they hold from the start. Distances can be read straight from the position
 * because the player starts at the origin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/LogCapture.h"
#include "tests/game/player/PlayerRig.h"

using namespace platform;
using player_tests::PlayerRig;
using Loco = vThirdPersonMotor::LocomotionType;

namespace {

struct CameraCase {
  Vector3 cameraEuler;
  Vector2 joystick;
  Vector3 expected;
};

void PrintTo(const CameraCase& c, std::ostream* os) {
  *os << "camera (" << c.cameraEuler.x << ", " << c.cameraEuler.y << ", " << c.cameraEuler.z << "), joystick ("
      << c.joystick.x << ", " << c.joystick.y << ") -> (" << c.expected.x << ", " << c.expected.y << ", "
      << c.expected.z << ")";
}

class CameraRelativeInput : public testing::TestWithParam<CameraCase> {};

TEST_P(CameraRelativeInput, MovesAlongTheCamerasGroundAxes) {
  const CameraCase& c = GetParam();
  PlayerRig rig;
  rig.camera->transform().SetEulerAngles(c.cameraEuler);
  rig.Push(c.joystick.x, c.joystick.y);
  rig.Seconds(1);
  const Vector3 moved = rig.Flat(rig.player->transform().position());
  // Checks the length first, since the direction of a tiny movement would mean little. The 0.99
  // below allows about 8 degrees of error.
  EXPECT_GT(Vec::Magnitude(moved), 1.0f);
  EXPECT_GT(glm::dot(Vec::Normalized(moved), c.expected), 0.99f) << moved.x << " " << moved.z;
  EXPECT_GT(glm::dot(rig.player->transform().forward(), c.expected), 0.99f) << "faces where it goes";
}

// A yaw of 90 turns the camera's forward from +z to +x, so stick up moves the player along +x; the
// pitch of 30 must not change the direction.
INSTANTIATE_TEST_SUITE_P(Controller, CameraRelativeInput,
                         testing::Values(CameraCase{{30, 0, 0}, {0, 1}, {0, 0, 1}},  // right along +x, tilted down
                                         CameraCase{{30, 0, 0}, {1, 0}, {1, 0, 0}},
                                         CameraCase{{0, 90, 0}, {0, 1}, {1, 0, 0}},  // right along -z
                                         CameraCase{{0, 180, 0}, {0, 1}, {0, 0, -1}}),
                         [](const testing::TestParamInfo<CameraCase>& info) {
                           const CameraCase& c = info.param;
                           return "Pitch" + std::to_string(static_cast<int>(c.cameraEuler.x)) + "Yaw" +
                                  std::to_string(static_cast<int>(c.cameraEuler.y)) +
                                  (c.joystick.x != 0 ? "Right" : "Up");
                         });

TEST(Controller, WithoutMainCameraSaysSoAndStaysPut) {
  PlayerRig rig;
  // Switched off before any frame runs, so no camera can have been found earlier. The message then
  // comes once in each of the 10 frames.
  rig.camera->gameObject().SetActive(false);
  LogCapture log;
  rig.Push(0, 1);
  rig.Frames(10);
  EXPECT_EQ(log.Count("Missing a Camera with the tag MainCamera, please add one."), 10);
  EXPECT_LT(Vec::Magnitude(rig.Flat(rig.player->transform().position())), 1e-3f);
}

struct WalkCase {
  Loco locomotion;
  bool walks;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << player_tests::LocomotionName(c.locomotion) << (c.walks ? " walks" : " stands");
}

class LocomotionTypes : public testing::TestWithParam<WalkCase> {};

// The two types expected to stand are the ones whose target speed is 0 in MoveSpeedBlend, so even
// a full stick moves them nowhere.
TEST_P(LocomotionTypes, OnlyTypesWithASpeedRecordWalk) {
  PlayerRig rig;
  rig.cc->locomotionType = GetParam().locomotion;
  rig.Push(0, 1);
  rig.Seconds(1);
  const float moved = Vec::Magnitude(rig.Flat(rig.player->transform().position()));
  if (GetParam().walks) {
    EXPECT_GT(moved, 1.0f);
  } else {
    EXPECT_LT(moved, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Controller, LocomotionTypes,
                         testing::Values(WalkCase{Loco::FreeWithStrafe, true}, WalkCase{Loco::OnlyFree, true},
                                         WalkCase{Loco::OnlyStrafe, true}, WalkCase{Loco::FreeWithSneak, false},
                                         WalkCase{Loco::OnlySneak, false}),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                           return std::string(player_tests::LocomotionName(info.param.locomotion));
                         });

// Holds the key for one frame and releases it for another. Without the released frame, a second
// call would find the key still down and would not count as a new press.
void PressKey(PlayerRig& rig, KeyCode key) {
  rig.inputSystem->FeedKey(key, true);
  rig.Frames(1);
  rig.inputSystem->FeedKey(key, false);
  rig.Frames(1);
}

TEST(Controller, JumpEndsAndThePlayerLandsAndWalksOn) {
  PlayerRig rig;
  rig.Push(0, 1);
  rig.Seconds(0.5f);
  PressKey(rig, KeyCode::Space);
  EXPECT_TRUE(rig.cc->isJumping);

  float highest = 0;
  int framesToLand = 0;
  // At most 200 frames, which is 4 seconds. The height test is needed besides isGrounded, because
  // the ground check already reports grounded at 0.25, before the feet are down. Reaching 200
  // means the loop ended without a landing, which the assertion below catches.
  for (; framesToLand < 200; ++framesToLand) {
    rig.Frames(1);
    highest = std::max(highest, rig.player->transform().position().y);
    if (!rig.cc->isJumping && rig.cc->isGrounded() && rig.player->transform().position().y < 0.05f) break;
  }
  EXPECT_GT(highest, 0.5f) << "left the ground";
  ASSERT_LT(framesToLand, 200) << "the jump never ended";

  // The stick is still held from before the jump, so no new input is needed for the walk to go on.
  const float z = rig.player->transform().position().z;
  rig.Seconds(0.5f);
  EXPECT_GT(rig.player->transform().position().z - z, 1.0f) << "walks on after landing";
}

TEST(Controller, FrozenPlayerDoesNotJump) {
  PlayerRig rig;
  rig.Frames(2);
  rig.cc->ControlLockState(true);
  PressKey(rig, KeyCode::Space);
  EXPECT_FALSE(rig.cc->isJumping);
}

TEST(Controller, SneakKeyTogglesSneaking) {
  PlayerRig rig;
  rig.Frames(1);
  PressKey(rig, rig.input->sneakInput);
  EXPECT_TRUE(rig.cc->isSneaking());
  PressKey(rig, rig.input->sneakInput);
  EXPECT_FALSE(rig.cc->isSneaking());
}

}  // namespace
