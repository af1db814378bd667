#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

// Moves its object along +z by speed each physics step, by transform or by MovePosition.
class Walker : public Behaviour {
 public:
  enum class How { Transform, MovePosition } how = How::Transform;
  float speed = 3.0f;
  void FixedUpdate() override {
    const Vector3 next = transform().position() + Vector3(0, 0, speed * Time::deltaTime());
    if (how == How::Transform)
      transform().SetPosition(next);
    else
      GetComponent<Rigidbody>()->MovePosition(next);
  }
};

enum class Mover { KinematicByTransform, KinematicByMovePosition, Dynamic };

struct WalkCase {
  const char* name;
  Mover mover;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkThrough : public ::testing::TestWithParam<WalkCase> {};

// A capsule crosses a static trigger gate 0.5 deep at 3 m/s (0.06 per step): one enter, one
// leave, on both sides, while they truly overlap (|z| < 0.25 + radius 0.4).
TEST_P(WalkThrough, OneEnterAndOneLeaveOnBothSides) {
  Lines lines;  // outlives the scene, whose teardown still sends leave hooks
  Scene s;
  GameObject& gate = s.Box("Gate", {0, 1, 0}, {2, 2, 0.5f}, true);
  s.Log(gate, lines, "gate");
  GameObject& walker = s.Capsule("Walker", {0, 1, -3}, 0.4f, 1.8f);
  Rigidbody& rb = s.Body(walker, GetParam().mover != Mover::Dynamic);
  s.Log(walker, lines, "walker");
  if (GetParam().mover == Mover::Dynamic) {
    rb.useGravity = false;
    rb.SetFreezeRotation(true);
    rb.SetVelocity({0, 0, 3});
  } else {
    walker.AddComponent<Walker>().how =
        GetParam().mover == Mover::KinematicByTransform ? Walker::How::Transform : Walker::How::MovePosition;
  }
  s.Steps(100);
  ASSERT_EQ(s.system->stepCount(), 100);
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  // Overlap begins past z = -0.65. A kinematic walker is tested where its transform puts it in
  // that step (step 39 reaches -0.6); a dynamic one where the previous step left it.
  const std::string enterStep = GetParam().mover == Mover::Dynamic ? "40" : "39";
  EXPECT_EQ(lines[0], "gate enter:Walker@" + enterStep);
  EXPECT_EQ(lines[1], "walker enter:Gate@" + enterStep);
  EXPECT_EQ(lines[2].substr(0, 16), "gate exit:Walker");
  EXPECT_EQ(lines[3].substr(0, 16), "walker exit:Gate");
  const int exitStep = std::stoi(lines[2].substr(lines[2].find('@') + 1));
  EXPECT_GE(exitStep, 60);
  EXPECT_LE(exitStep, 62);
  EXPECT_NEAR(walker.transform().position().z, 3.0f, 1e-3f);
  EXPECT_EQ(s.system->world().touchingPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Movers, WalkThrough,
                         ::testing::Values(WalkCase{"KinematicByTransform", Mover::KinematicByTransform},
                                           WalkCase{"KinematicByMovePosition", Mover::KinematicByMovePosition},
                                           WalkCase{"Dynamic", Mover::Dynamic}),
                         [](const auto& info) { return std::string(info.param.name); });

// A gate with a walker standing inside it, both logged.
class InsideGate : public ::testing::Test {
 protected:
  void SetUp() override {
    gate = &s.Box("Gate", {0, 1, 0}, {2, 2, 2}, true);
    s.Log(*gate, lines, "gate");
    walker = &s.Capsule("Walker", {0, 1, 0}, 0.4f, 1.8f);
    s.Body(*walker, true);
    s.Log(*walker, lines, "walker");
    s.Steps(1);
    ASSERT_EQ(lines, (Lines{"gate enter:Walker@0", "walker enter:Gate@0"}));
    lines.clear();
  }
  Lines lines;  // outlives the scene, whose teardown still sends leave hooks
  Scene s;
  GameObject* gate = nullptr;
  GameObject* walker = nullptr;
};

TEST_F(InsideGate, SwitchingTheWalkerOffSendsTheLeaveAtOnceToTheOtherSide) {
  walker->SetActive(false);
  EXPECT_EQ(lines, (Lines{"gate exit:Walker@1"}));  // before any further step
  s.Steps(3);
  EXPECT_EQ(lines.size(), 1u);
  walker->SetActive(true);
  s.Steps(1);
  EXPECT_EQ(lines, (Lines{"gate exit:Walker@1", "gate enter:Walker@4", "walker enter:Gate@4"}));
}

TEST_F(InsideGate, DisablingOnlyTheColliderTellsBothSides) {
  walker->GetComponent<CapsuleCollider>()->SetEnabled(false);
  EXPECT_EQ(lines, (Lines{"gate exit:Walker@1", "walker exit:Gate@1"}));
  s.Steps(2);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(InsideGate, SwitchingTheTriggerOffTellsTheWalker) {
  gate->SetActive(false);
  EXPECT_EQ(lines, (Lines{"walker exit:Gate@1"}));
}

TEST_F(InsideGate, DestroyingTheWalkerSendsTheLeaveBeforeItIsFreed) {
  s.engine.Destroy(*walker);
  EXPECT_EQ(lines, (Lines{"gate exit:Walker@1"}));
  s.Steps(3);  // freed at the frame's end; nothing refers to it afterwards
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(s.system->world().touchingPairCount(), 0u);
}

TEST_F(InsideGate, StayingInsideSendsNothingMore) {
  s.Steps(20);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(s.system->world().touchingPairCount(), 1u);
}

// A watcher that reports once and switches itself off in its own enter hook.
class SwitchOffOnEnter : public Behaviour {
 public:
  void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
};

TEST(Triggers, SwitchingOffInsideAnEnterHookKeepsBothSidesEven) {
  Lines lines;  // outlives the scene, whose teardown still sends leave hooks
  Scene s;
  GameObject& gate = s.Box("Gate", {0, 1, 0}, {2, 2, 2}, true);
  gate.AddComponent<SwitchOffOnEnter>();
  GameObject& walker = s.Capsule("Walker", {0, 1, 0}, 0.4f, 1.8f);
  s.Body(walker, true);
  s.Log(walker, lines, "walker");
  s.Steps(2);
  // The gate entered first and was gone before the walker's turn: the walker hears nothing.
  EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
  EXPECT_FALSE(gate.activeSelf());
  EXPECT_EQ(s.system->world().touchingPairCount(), 0u);
}

TEST(Triggers, HooksReachTheColliderObjectAndTheObjectHoldingTheBody) {
  Lines lines;  // outlives the scene, whose teardown still sends leave hooks
  Scene s;
  GameObject& bell = s.Box("Bell", {0, 1, 0}, {2, 2, 2}, true);
  s.Log(bell, lines, "bell");
  GameObject& player = s.engine.CreateObject("Player");
  player.transform().SetPosition({0, 0, 0});
  s.Body(player, true);
  s.Log(player, lines, "player");
  GameObject& feet = s.engine.CreateObject("Feet", &player);
  feet.transform().SetLocalPosition({0, 1, 0});
  feet.AddComponent<SphereCollider>().radius = 0.3f;
  s.Log(feet, lines, "feet");
  s.Steps(1);
  EXPECT_EQ(lines, (Lines{"bell enter:Feet@0", "feet enter:Bell@0", "player enter:Bell@0"}));
}

// The police car: a kinematic body moved by its transform, with a trigger on a child, meets
// the player's dynamic capsule standing on the road.
TEST(Triggers, TriggerOnAMovingBodyMeetsADynamicBody) {
  Lines lines;
  Scene s;
  s.Box("Road", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& car = s.engine.CreateObject("Car");
  car.transform().SetPosition({-6, 0, 0});
  s.Body(car, true);
  s.Log(car, lines, "car");
  GameObject& bumper = s.Box("Bumper", {0, 0, 0}, {2, 1.5f, 2}, true);
  bumper.SetParent(&car, false);
  bumper.transform().SetLocalPosition({0, 0.75f, 0});
  GameObject& player = s.Capsule("Player", {0, 0.9f, 0}, 0.3f, 1.8f);
  s.Body(player).SetFreezeRotation(true);
  s.Log(player, lines, "player");
  s.Steps(10);
  EXPECT_TRUE(lines.empty());
  for (int i = 0; i < 60 && lines.empty(); ++i) {
    car.transform().SetPosition(car.transform().position() + Vector3(0.1f, 0, 0));
    s.Steps(1);
  }
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].substr(0, 17), "car enter:Player@");
  EXPECT_EQ(lines[1].substr(0, 20), "player enter:Bumper@");
  // Overlap starts once the bumper's front (car x + 1) passes the capsule's side (-0.3).
  EXPECT_NEAR(car.transform().position().x, -1.3f, 0.11f);
}

TEST(Triggers, NoHooksWithoutABodyOrWithoutATrigger) {
  Lines lines;  // outlives the scene, whose teardown still sends leave hooks
  Scene s;
  GameObject& zone = s.Box("Zone", {0, 1, 0}, {4, 4, 4}, true);
  s.Log(zone, lines, "zone");
  s.Log(s.Box("Crate", {0, 1, 0}, {1, 1, 1}), lines, "crate");  // static inside a static trigger
  GameObject& a = s.Box("A", {10, 1, 0}, {1, 1, 1});
  s.Body(a, true);
  s.Log(a, lines, "a");
  GameObject& b = s.Box("B", {10, 1, 0.5f}, {1, 1, 1});
  s.Body(b, true);  // two solid kinematic bodies overlapping: not a trigger pair
  s.Steps(3);
  EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
}

TEST(Triggers, AHookThatThrowsIsLoggedAndTheOthersStillRun) {
  class Thrower : public Behaviour {
   public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
  };
  Lines lines;  // outlives the scene, whose teardown still sends leave hooks
  Scene s;
  GameObject& gate = s.Box("Gate", {0, 1, 0}, {2, 2, 2}, true);
  gate.AddComponent<Thrower>();
  s.Log(gate, lines, "gate");
  GameObject& walker = s.Capsule("Walker", {0, 1, 0}, 0.4f, 1.8f);
  s.Body(walker, true);
  LogCapture log;
  s.Steps(1);
  EXPECT_EQ(lines, (Lines{"gate enter:Walker@0"}));
  EXPECT_TRUE(log.Contains("OnTriggerEnter of Gate threw: boom"));
}

}  // namespace
}  // namespace physics_test
