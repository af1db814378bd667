/*
 * Drives Controller through a small scene and checks how it reacts to trigger markers and to the
 * joystick. Each test builds a ControllerRig, runs frames so that the engine updates the
 * components and physics reports overlaps, then reads the controller's state, the transforms and
 * the number of matching log lines. Log counts run from the rig's construction onward and show
 * whether a one-off event happened once, twice or not at all. A stick value stays in force until
 * the next SetValue.
 */
#include <gtest/gtest.h>

#include "game/player/Controller.h"
#include "game/player/Player.h"
#include "game/player/PlayerTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The joystick character on a small physics scene: a kinematic capsule that is placed into the
// markers, and a camera looking along +z.
struct ControllerRig {
  ControllerRig() {
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    GameObject& view = engine.CreateObject("Main Camera");
    view.SetTag("MainCamera");
    view.AddComponent<Camera>();
    GameObject& stickObject = engine.CreateObject("Joystick");
    stick = &stickObject.AddComponent<Joystick>();
    body = &engine.CreateObject("Character");
    body->AddComponent<CapsuleCollider>();
    Rigidbody& rb = body->AddComponent<Rigidbody>();
    rb.isKinematic = true;
    GameObject& model = engine.CreateObject("Model");
    model.SetParent(body);
    controller = &body->AddComponent<Controller>();
    player = &body->AddComponent<Player>();
    player->controller = controller;
    controller->player = player;
    controller->joystick = stick;
    controller->character = &model.transform();
    controller->freeRotationSpeed = 10.0f;
    // Well away from the places where the tests put their markers, so no overlap happens before
    // WalkInto.
    body->transform().SetPosition({0, 0, -20});
  }

  GameObject& Marker(const char* name, Controller::PlayerState type, Vector3 at) {
    GameObject& m = engine.CreateObject(name);
    m.transform().SetPosition(at);
    // The quarter turn differs from the character's starting yaw, so a yaw of 90 afterwards shows
    // that the marker's facing was taken over.
    m.transform().SetRotation(Quat::Euler(0, 90, 0));
    m.AddComponent<BoxCollider>().isTrigger = true;
    m.AddComponent<PlayerTrigger>().triggerType = type;
    return m;
  }
  // Puts the character exactly on the marker and then runs three frames, which gives physics time
  // to report the overlap and the controller time to act on it.
  void WalkInto(const GameObject& marker) {
    body->transform().SetPosition(marker.transform().position());
    engine.RunFrames(3, kFrame);
  }
  int Count(const char* line) const { return log.Count(line); }

  // Declared before the engine, so it is capturing before the engine exists and is destroyed after
  // it.
  LogCapture log;
  Engine engine;
  Joystick* stick = nullptr;
  GameObject* body = nullptr;
  Controller* controller = nullptr;
  Player* player = nullptr;
};

TEST(JoystickController, MarkersActByNameAndType) {
  struct Case {
    const char* name;
    Controller::PlayerState type;
    Controller::PlayerState state;  // playerState afterwards
    // True expects exactly one "Ring Bell" line, false expects none.
    bool snapped;
    int idleLines;
  };
  const Case cases[] = {
      {"Bell", Controller::PlayerState::RingBell, Controller::PlayerState::Idle, false, 0},  // wrong name
      {"Trigger", Controller::PlayerState::Walk, Controller::PlayerState::Walk, false, 0},
      {"Trigger", Controller::PlayerState::Idle, Controller::PlayerState::Idle, false, 1},
      {"Trigger", Controller::PlayerState::RingBell, Controller::PlayerState::RingBell, true, 0},
  };
  for (const Case& c : cases) {
    ControllerRig rig;
    rig.engine.Frame(kFrame);
    ASSERT_EQ(rig.Count("Walk"), 1);
    GameObject& marker = rig.Marker(c.name, c.type, {4, 0, 6});
    rig.WalkInto(marker);
    // Shifts the character 0.3 along z for one more frame; the counts below must still hold, so
    // this move may not log a second gesture or idle line.
    rig.body->transform().SetPosition({4, 0, 6.3f});
    rig.engine.Frame(kFrame);
    EXPECT_EQ(rig.controller->playerState, c.state) << c.name;
    EXPECT_EQ(rig.Count("IdleState"), c.idleLines) << c.name;
    EXPECT_EQ(rig.Count("Ring Bell"), c.snapped ? 1 : 0) << c.name;
    // Comparing with a std::string compares the characters; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(rig.player->trigger_.get() != nullptr, c.name == std::string("Trigger")) << c.name;
  }
}

TEST(JoystickController, TwoRingMarkersInQuickSuccessionGestureOnceAndIdleTwice) {
  ControllerRig rig;
  rig.engine.Frame(kFrame);
  GameObject& first = rig.Marker("Trigger", Controller::PlayerState::RingBell, {4, 3, 6});
  GameObject& second = rig.Marker("Trigger", Controller::PlayerState::RingBell, {-8, 0, 2});
  // WalkInto lifts the character to the marker's height of 3, so a height of 0 afterwards can come
  // only from the controller.
  rig.WalkInto(first);
  EXPECT_EQ(rig.Count("Ring Bell"), 1);
  // A marker at height 3 places the character at height 0, facing as the marker does.
  const Vector3 at = rig.body->transform().position();
  EXPECT_FLOAT_EQ(at.y, 0.0f);
  EXPECT_NEAR(rig.body->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_FALSE(rig.controller->canRingBellForTest());
  rig.engine.RunSeconds(1.0f, kFrame);
  // The second marker is reached a little over one second after the first, while the first gesture
  // still bars another.
  rig.WalkInto(second);
  EXPECT_EQ(rig.Count("Ring Bell"), 1);
  EXPECT_EQ(rig.Count("IdleState"), 1);  // the second goes straight to idle
  EXPECT_FLOAT_EQ(rig.body->transform().position().x, -8.0f);
  rig.engine.RunSeconds(1.5f, kFrame);
  EXPECT_EQ(rig.Count("IdleState"), 2);
  EXPECT_TRUE(rig.controller->canMoveForTest());
}

TEST(JoystickController, TheJoystickTurnsTheModelRelativeToTheCamera) {
  ControllerRig rig;
  rig.stick->SetValue({1, 0});
  // One second is enough for the turn to come within a degree; the yaw is read from the model, not
  // from the body that carries the controller.
  rig.engine.RunSeconds(1.0f, kFrame);
  EXPECT_FLOAT_EQ(rig.controller->speedForTest(), 1.0f);
  // The camera looks along +z, so the stick's right is +x: the model faces yaw 90.
  EXPECT_NEAR(rig.controller->character->eulerAngles().y, 90.0f, 1.0f);
  rig.stick->SetValue({0, 0});
  rig.engine.RunSeconds(0.5f, kFrame);
  EXPECT_NEAR(rig.controller->character->eulerAngles().y, 90.0f, 1.0f);  // a centred stick holds
  EXPECT_FLOAT_EQ(rig.controller->speedForTest(), 0.0f);
}

}  // namespace
