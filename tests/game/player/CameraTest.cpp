/*
 * Builds a small camera set-up in code and checks the zoom between heights 20 and 12, the lock on
 * z, and which virtual camera is live. The brain places the main camera from the live virtual
 * camera, and the tests measure the main camera, so the whole chain is covered. A zoom press flips
 * the direction stored as CameraZoom, 1 for in and -1 for out, and a later rig starts from that
 * value. The camera manager is what moves the height: without it, a press changes just the store
 * and the icons.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/GameManager.h"
#include "game/player/CameraManager.h"
#include "game/player/CameraZoom.h"
#include "game/player/LockCamera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraTransposer.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A level's camera set-up in code: the hub, a target, the follow camera with its manager, the main
// camera's brain and the zoom button with its two icons.
struct ZoomRig {
  // Without the manager the camera stays at its offset, which gives the lock and priority tests a
  // height that does not move.
  explicit ZoomRig(bool withManager = true) {
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    target = &engine.CreateObject("Player").transform();
    GameObject& vcamObject = engine.CreateObject("FollowCam");
    vcam = &vcamObject.AddComponent<VirtualCamera>();
    vcam->follow = target;
    vcam->lookAt = target;
    body = &vcamObject.AddComponent<CameraTransposer>();
    // The zoomed-out position: 20 above the target and 10 behind it.
    body->followOffset = {0, 20, -10};
    if (withManager) vcamObject.AddComponent<CameraManager>().normelCam = vcam;
    camera = &engine.CreateObject("Main Camera").transform();
    camera->gameObject().AddComponent<CameraBrain>();
    GameObject& button = engine.CreateObject("ZoomButton");
    zoom = &button.AddComponent<CameraZoom>();
    GameObject& plus = engine.CreateObject("Plus");
    GameObject& minus = engine.CreateObject("Minus");
    plus.SetParent(&button);
    minus.SetParent(&button);
    zoom->plusImage = &plus.AddComponent<Image>();
    zoom->minusImage = &minus.AddComponent<Image>();
  }

  // Relative to the target, so the zoom heights hold wherever a test puts it.
  float height() const { return camera->position().y - target->position().y; }
  bool plusShown() const { return zoom->plusImage->gameObject().activeSelf(); }
  bool minusShown() const { return zoom->minusImage->gameObject().activeSelf(); }
  void Run(float seconds) { engine.RunSeconds(seconds, kDt); }

  // Members are set up before the constructor's body runs, so the engine is ready there although
  // it is declared further down. The pointers below refer to objects it creates.
  Engine engine;
  Transform* target = nullptr;
  Transform* camera = nullptr;
  VirtualCamera* vcam = nullptr;
  CameraTransposer* body = nullptr;
  CameraZoom* zoom = nullptr;
};

// Gives each test an empty in-memory store, so a first launch really finds nothing. Two rigs
// within one test share the store, as two levels in one game would.
class CameraZoomTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override { PlayerPrefs::Close(); }
};

TEST_F(CameraZoomTest, FirstLaunchZoomsInFrom20To12InOneSecondShowingMinus) {
  ZoomRig rig;
  rig.target->SetPosition({3, 0.5f, 7});
  rig.Run(0.5f);
  // 8 units in one second make 16 the halfway height. The tolerance of 0.3 is a little over two
  // frames of movement, at 0.13 each.
  EXPECT_NEAR(rig.height(), 16.0f, 0.3f);
  rig.Run(0.55f);
  EXPECT_FLOAT_EQ(rig.height(), 12.0f);
  EXPECT_TRUE(rig.minusShown());
  EXPECT_FALSE(rig.plusShown());
  rig.Run(1.0f);
  EXPECT_FLOAT_EQ(rig.height(), 12.0f);  // rests at the end value
}

TEST_F(CameraZoomTest, APressRisesBackTo20AndTheNextLevelStartsFromTheStoredChoice) {
  {
    ZoomRig rig;
    // Lets the opening zoom finish, so that the press starts from a camera at rest at 12.
    rig.Run(1.1f);
    rig.zoom->CameraZoomButton();
    EXPECT_TRUE(rig.plusShown());
    EXPECT_FALSE(rig.minusShown());
    EXPECT_EQ(PlayerPrefs::GetFloat("CameraZoom", 0), -1.0f);
    rig.Run(0.5f);
    EXPECT_NEAR(rig.height(), 16.0f, 0.3f);
    rig.Run(0.6f);
    EXPECT_FLOAT_EQ(rig.height(), 20.0f);
  }
  ZoomRig next;  // same store: starts zoomed in and rises
  next.Run(0.5f);
  EXPECT_NEAR(next.height(), 16.0f, 0.3f);
  next.Run(0.6f);
  EXPECT_FLOAT_EQ(next.height(), 20.0f);
  EXPECT_TRUE(next.plusShown());
}

TEST_F(CameraZoomTest, TwoPressesWithinASecondReverseFromTheCurrentHeight) {
  ZoomRig rig;
  rig.Run(1.1f);
  rig.zoom->CameraZoomButton();
  rig.Run(0.4f);
  const float turned = rig.height();
  // 0.4 s at 8 units per second lifts the camera from 12 to 15.2.
  EXPECT_NEAR(turned, 15.2f, 0.3f);
  rig.zoom->CameraZoomButton();
  float last = turned;
  for (int i = 0; i < 30; ++i) {
    rig.engine.Frame(kDt);
    EXPECT_LE(rig.height(), last + 1e-4f);
    // One frame may lower the camera by 8/60, about 0.13. A zoom that restarted from 20 or snapped
    // to 12 would break this bound.
    EXPECT_LT(last - rig.height(), 8.0f * kDt + 1e-3f) << "no jump at frame " << i;
    last = rig.height();
  }
  // The way back from 15.2 takes 0.4 s, so the camera has been at rest for a while by now.
  rig.Run(0.3f);
  EXPECT_FLOAT_EQ(rig.height(), 12.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("CameraZoom", 0), 1.0f);
}

TEST_F(CameraZoomTest, WithoutACameraManagerOnlyTheStoredDirectionAndIconsChange) {
  ZoomRig rig(false);
  rig.Run(0.5f);
  EXPECT_FLOAT_EQ(rig.height(), 20.0f);
  // The first press flips the stored choice, never writing a direction of 0.
  rig.zoom->CameraZoomButton();
  EXPECT_EQ(PlayerPrefs::GetFloat("CameraZoom", 0), -1.0f);
  EXPECT_TRUE(rig.plusShown());
  rig.zoom->CameraZoomButton();
  EXPECT_EQ(PlayerPrefs::GetFloat("CameraZoom", 0), 1.0f);
  EXPECT_TRUE(rig.minusShown());
  rig.Run(1.0f);
  EXPECT_FLOAT_EQ(rig.height(), 20.0f);
}

TEST_F(CameraZoomTest, ADamagedStoredDirectionStillZooms) {
  // 0 is neither of the two directions. The rig must end at 12, as on a first launch, and not
  // stand still.
  PlayerPrefs::SetFloat("CameraZoom", 0.0f);
  ZoomRig rig;
  rig.Run(1.1f);
  EXPECT_FLOAT_EQ(rig.height(), 12.0f);
}

TEST(LockCamera, PinsTheCameraZWhateverTheOffsetUntilDisabled) {
  ZoomRig rig(false);
  LockCamera& lock = rig.vcam->gameObject().AddComponent<LockCamera>();
  // Unlocked, the camera would be at z -49, -4 and 14.75 in turn. The lock has to hold 10, its
  // starting value, each time.
  for (float z : {-30.0f, 0.0f, 12.5f}) {
    rig.target->SetPosition({1, 0, z});
    rig.body->followOffset.z = z * 0.5f - 4.0f;
    rig.engine.Frame(kDt);
    EXPECT_FLOAT_EQ(rig.camera->position().z, 10.0f);
  }
  lock.m_ZPosition = -3.0f;
  rig.engine.Frame(kDt);
  EXPECT_FLOAT_EQ(rig.camera->position().z, -3.0f);
  lock.SetEnabled(false);
  rig.engine.Frame(kDt);
  // The target is still at 12.5 with an offset of 2.25 from the last round, so the freed camera
  // returns to 14.75.
  EXPECT_FLOAT_EQ(rig.camera->position().z, 12.5f + rig.body->followOffset.z);
}

TEST(VirtualCamera, TheBrainTakesTheLiveCameraOfHighestPriorityAndLooksAtTheTarget) {
  ZoomRig rig(false);
  GameObject& other = rig.engine.CreateObject("Overview");
  VirtualCamera& overview = other.AddComponent<VirtualCamera>();
  other.AddComponent<CameraTransposer>().followOffset = {0, 50, 0};
  overview.follow = rig.target;
  // Has to outrank the follow camera, which keeps its default priority.
  overview.priority = 20;
  rig.engine.Frame(kDt);
  EXPECT_FLOAT_EQ(rig.height(), 50.0f);
  // A camera on an inactive object no longer competes, so the brain falls back to the follow
  // camera at 20.
  other.SetActive(false);
  rig.engine.Frame(kDt);
  EXPECT_FLOAT_EQ(rig.height(), 20.0f);
  // Looking at the target one metre up: the view points from the camera to that point.
  const Vector3 towards = Vec::Normalized(rig.target->position() + Vector3(0, 1, 0) - rig.camera->position());
  EXPECT_NEAR(Vec::Distance(rig.camera->forward(), towards), 0.0f, 1e-4f);
}

}  // namespace
