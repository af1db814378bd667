#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"

using namespace platform;

TEST(Camera, MainIsTheFirstLiveCameraTaggedMainCamera) {
  Engine engine;
  auto& overlay = engine.CreateObject("overlay").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is not the main one";
  GameObject& first = engine.CreateObject("first");
  first.SetTag("MainCamera");
  auto& a = first.AddComponent<Camera>();
  GameObject& second = engine.CreateObject("second");
  second.SetTag("MainCamera");
  auto& b = second.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &a);
  first.SetActive(false);
  EXPECT_EQ(Camera::main(), &b) << "a camera switched off no longer counts";
  b.SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)overlay;
}

TEST(Camera, LeftHandedViewPutsPlusXOnTheRight) {
  struct Case {
    const char* what;
    float yaw;
    Vector3 point;
    bool right, up, inFront;
  };
  const Case cases[] = {
      {"looking along +z, +x is right", 0, {1, 0, 5}, true, false, true},
      {"looking along +z, -x is left", 0, {-1, 0, 5}, false, false, true},
      {"+y is up", 0, {0, 1, 5}, false, true, true},
      {"behind the camera", 0, {0, 0, -5}, false, false, false},
      {"yawed +90 (facing +x), -z is right", 90, {5, 0, -1}, true, false, true},
      {"yawed +90 (facing +x), +z is left", 90, {5, 0, 1}, false, false, true},
  };
  Engine engine;
  auto& camera = engine.CreateObject("camera").AddComponent<Camera>();
  for (const auto& c : cases) {
    camera.transform().SetRotation(Quat::Euler(0, c.yaw, 0));
    const Vector3 v = camera.WorldToViewportPoint(c.point, 16.0f / 9.0f);
    EXPECT_EQ(v.z > 0, c.inFront) << c.what;
    if (!c.inFront) continue;
    if (c.point.y == 0) {
      EXPECT_EQ(v.x > 0.5f, c.right) << c.what << ": x " << v.x;
    }
    EXPECT_EQ(v.y > 0.5f + 1e-4f, c.up) << c.what << ": y " << v.y;
  }
}

TEST(Camera, ViewportEdgesFollowTheVerticalFieldOfView) {
  Engine engine;
  auto& camera = engine.CreateObject("camera").AddComponent<Camera>();
  camera.fieldOfView = 90;
  // At 90 degrees the top edge sits at 45 degrees up: a point 5 ahead and 5 up.
  const Vector3 top = camera.WorldToViewportPoint({0, 5, 5}, 2.0f);
  EXPECT_NEAR(top.y, 1.0f, 1e-4f);
  EXPECT_NEAR(top.z, 5.0f, 1e-4f);
  // The right edge is aspect times wider: 10 to the side at distance 5.
  EXPECT_NEAR(camera.WorldToViewportPoint({10, 0, 5}, 2.0f).x, 1.0f, 1e-4f);
}

// One rule for every live list: the order the members came alive in. For a loaded scene that is
// scene order; a level's bell markers and watchers, placed switched off and switched on later,
// come after, and so draw after the street they stand on, as they always have.
TEST(LiveLists, DrawListsAndTheCameraTieFollowTheOrderThingsCameAlive) {
  Engine engine;
  GameObject& early = engine.CreateObject("early", nullptr, false);  // placed off, first in the file
  GameObject& late = engine.CreateObject("late");
  const auto fill = [](GameObject& o) {
    o.AddComponent<MeshRenderer>();
    o.AddComponent<Light>();
    o.AddComponent<Projector>();
    o.AddComponent<Camera>();
    o.AddComponent<VirtualCamera>();
  };
  fill(early);
  fill(late);
  early.SetActive(true);  // comes alive after late
  const auto names = [](const auto& list) {
    std::vector<std::string> out;
    for (const auto* item : list) out.push_back(item->gameObject().name());
    return out;
  };
  const std::vector<std::string> cameAlive{"late", "early"};
  EXPECT_EQ(names(MeshRenderer::All()), cameAlive);
  EXPECT_EQ(names(Light::All()), cameAlive);
  EXPECT_EQ(names(Projector::All()), cameAlive);
  EXPECT_EQ(names(Camera::All()), cameAlive);
  EXPECT_EQ(names(VirtualCamera::All()), cameAlive);
  auto& brainObject = engine.CreateObject("brain");
  brainObject.AddComponent<Camera>();
  CameraBrain& brain = brainObject.AddComponent<CameraBrain>();
  EXPECT_EQ(brain.activeVirtualCamera(), late.GetComponent<VirtualCamera>()) << "equal priorities: the earliest";

  // Switched off and on again, a member comes last; a camera enabled twice is listed once.
  late.GetComponent<MeshRenderer>()->SetEnabled(false);
  late.GetComponent<MeshRenderer>()->SetEnabled(true);
  EXPECT_EQ(names(MeshRenderer::All()), (std::vector<std::string>{"early", "late"}));
  late.GetComponent<VirtualCamera>()->SetEnabled(false);
  late.GetComponent<VirtualCamera>()->SetEnabled(true);
  late.GetComponent<VirtualCamera>()->OnEnable();  // the engine never does this; the list still holds it once
  EXPECT_EQ(names(VirtualCamera::All()), (std::vector<std::string>{"early", "late"}));
  EXPECT_EQ(brain.activeVirtualCamera(), early.GetComponent<VirtualCamera>());
}
