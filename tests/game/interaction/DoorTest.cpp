/*
 * Walks tagged bodies through a doorway and checks that the door opens for residents alone and
 * closes when the first of them leaves. The doorway's volume reports to the door, and the door
 * drives the game's own animator file, so the tests look at both the door's state and the
 * animation behind it. The door answers within a few frames of a move, while the animation gets 60
 * more to settle.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/interaction/Door.h"
#include "game/interaction/DoorTrigger.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;
using DoorState = Door::DoorState;

namespace {

// With this step, the three frames of a move last 0.06 s and the 60 frames of settling 1.2 s.
constexpr float kStep = 0.02f;
const Vector3 kOutside{0, 0, 6};
const Vector3 kDoorway{0, 0, 0};

// A door with the game's animator, its doorway volume, and walkers with kinematic bodies.
struct Doorway {
  Engine engine;
  Door* door = nullptr;
  Animator* animator = nullptr;

  Doorway() {
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    GameObject& d = engine.CreateObject("Door");
    animator = &d.AddComponent<Animator>();
    std::string error;
    animator->controller =
        AnimatorController::LoadFile(std::string(DOORSTEP_SOURCE_DIR) + "/content/animators/Door.json", error);
    // GoogleTest's fatal assertions cannot be used in a constructor, so a failed load throws and
    // the test fails with the loader's message.
    if (!animator->controller) throw std::runtime_error(error);
    door = &d.AddComponent<Door>();
    door->animator = animator;
    GameObject& v = engine.CreateObject("Doorway");
    auto& box = v.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = Vector3(0, 1, 0);
    // Reaches 0.7 to each side in x and 0.8 in z, which leaves kOutside, at z 6, well clear.
    box.size = Vector3(1.4f, 2, 1.6f);
    v.AddComponent<DoorTrigger>().door = door;
  }
  GameObject& Walker(const std::string& tag) {
    GameObject& w = engine.CreateObject(tag + " walker");
    w.SetTag(tag);
    w.transform().SetPosition(kOutside);
    auto& body = w.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& capsule = w.AddComponent<CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.center = Vector3(0, 0.9f, 0);
    return w;
  }
  void Move(GameObject& w, Vector3 to) {
    // Three frames let physics report the move and the door react before the caller looks.
    w.transform().SetPosition(to);
    engine.RunFrames(3, kStep);
  }
  // During a transition the state being entered counts, so a door that is still swinging already
  // reads as where it is going. A question mark stands for a state that is neither.
  std::string State() {
    const auto info =
        animator->IsInTransition() ? animator->GetNextAnimatorStateInfo() : animator->GetCurrentAnimatorStateInfo();
    return info.IsName("Opened") ? "Opened" : info.IsName("Closed") ? "Closed" : "?";
  }
};

}  // namespace

TEST(Door, OpensOnlyForResidents) {
  struct Case {
    const char* tag;
    bool opens;
  };
  for (Case c : {Case{"AI", true}, Case{"Player", false}, Case{"Untagged", false}}) {
    Doorway d;
    LogCapture log;
    GameObject& w = d.Walker(c.tag);
    // The walker spends two frames outside first, so that stepping into the doorway is a real
    // entry.
    d.engine.RunFrames(2, kStep);
    d.Move(w, kDoorway);
    EXPECT_EQ(d.door->doorState() == DoorState::Opened, c.opens) << c.tag;
    EXPECT_EQ(log.Count("DoorOpen"), c.opens ? 1 : 0) << c.tag;
    d.engine.RunFrames(60, kStep);
    EXPECT_EQ(d.State(), c.opens ? "Opened" : "Closed") << c.tag;
    d.Move(w, kOutside);
    // Holds for each tag: the resident's leaving closes the door, and for the others it was never
    // open.
    EXPECT_EQ(d.door->doorState(), DoorState::Closed) << c.tag;
    d.engine.RunFrames(60, kStep);
    EXPECT_EQ(d.State(), "Closed") << c.tag;
  }
}

TEST(Door, TwoResidentsInTheDoorwayTheFirstToLeaveClosesIt) {
  Doorway d;
  LogCapture log;
  GameObject& first = d.Walker("AI");
  GameObject& second = d.Walker("AI");
  d.engine.RunFrames(2, kStep);
  d.Move(first, kDoorway);
  d.engine.RunFrames(60, kStep);
  // 0.3 to the side is within the half width of 0.7, so both residents are in the doorway at once.
  d.Move(second, kDoorway + Vector3(0.3f, 0, 0));
  EXPECT_EQ(log.Count("DoorOpen"), 2) << "the second arrival is logged too";
  // A trigger that no transition has used stays set. One left over from the second arrival would
  // open the door again as soon as it had closed.
  EXPECT_FALSE(d.animator->GetBool("DoorOpen")) << "but fires no second trigger";
  d.Move(first, kOutside);
  EXPECT_EQ(d.door->doorState(), DoorState::Closed) << "no counting: the door closes on the second resident";
  d.engine.RunFrames(60, kStep);
  EXPECT_EQ(d.State(), "Closed");
  d.Move(second, kOutside);
  // For the same reason, a leftover close trigger would shut the door right after its next
  // opening.
  EXPECT_FALSE(d.animator->GetBool("DoorClose")) << "the second leaving fires nothing";
  EXPECT_EQ(d.State(), "Closed");
}
