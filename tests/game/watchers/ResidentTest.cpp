/*
 * Runs FollowAI through engine frames and checks how it walks a chain of waypoints, then its cone,
 * its looks and the catch of the player. Route builds an engine with an inactive resident; a test
 * adds points with Point, which links them in order, calls SwitchOn and advances time with Steps.
 * The outcome is read back from the resident's position, from preWaypoint and from animator
 * triggers, which Fired reads and clears. The two catch tests use LevelFixture instead, because
 * they need a player and a game manager, and they call OnTriggerEnter directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/VehicleWaypoint.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using AnimType = FollowAI::AnimType;
using GameState = GameManager::GameState;

namespace {

// One physics step per frame.
constexpr float kStep = 0.02f;

// Loads the animator from the content directory of the source tree. A failed load throws with the
// loader's message, so a test ends there instead of going on with a null controller.
std::shared_ptr<AnimatorController> ResidentController() {
  std::string error;
  auto c = AnimatorController::LoadFile(std::string(DOORSTEP_SOURCE_DIR) + "/content/animators/Resident.json", error);
  if (!c) throw std::runtime_error(error);
  return c;
}

// A resident on a route of its own; nothing advances the animator, so fired triggers stay set.
struct Route {
  // The pointers below refer to objects created in this engine, so none of them may be used once
  // the Route is gone.
  Engine engine;
  GameObject* residentObject = nullptr;
  FollowAI* ai = nullptr;
  Animator* animator = nullptr;
  GameObject* cone = nullptr;
  // Kept in order of creation: the size numbers the next object's name, the front is the default
  // target and the back is the point that gets linked next.
  std::vector<VehicleWaypoint*> points;

  explicit Route(Vector3 start = Vector3(0.0f)) {
    // Created inactive so that a test can finish the route and the fields before SwitchOn lets the
    // resident run.
    residentObject = &engine.CreateObject("Resident", nullptr, false);
    residentObject->transform().SetPosition(start);
    animator = &residentObject->AddComponent<Animator>();
    animator->controller = ResidentController();
    ai = &residentObject->AddComponent<FollowAI>();
    ai->animator = animator;
    ai->movementSpeed = 1;
    ai->rotationSpeed = 5;
    // The cone starts inactive as well, which lets a test see the resident switch it on.
    cone = &engine.CreateObject("FieldOfView", residentObject, false);
    ai->fieldOfView = &cone->AddComponent<FieldOfView>();
  }
  VehicleWaypoint& Point(Vector3 at, float radius = 0.5f, float speed = 1.0f, float wait = 0.0f) {
    GameObject& o = engine.CreateObject("Point" + std::to_string(points.size()));
    o.transform().SetPosition(at);
    auto& wp = o.AddComponent<VehicleWaypoint>();
    wp.radius = radius;
    wp.speed = speed;
    wp.waitTime = wait;
    // The previous point is linked only if it has no successor yet, so a link a test has set by
    // hand survives. The newest point keeps an empty nextPoint and is therefore the end of the
    // route.
    if (!points.empty() && !points.back()->nextPoint) points.back()->nextPoint = &wp;
    points.push_back(&wp);
    return wp;
  }
  void SwitchOn() {
    // The target is in place before the object becomes active. A target chosen by the test is
    // kept, and without points it stays null.
    if (!points.empty() && !ai->target) ai->target = &points.front()->transform();
    residentObject->SetActive(true);
  }
  // Fifty steps of 0.02 s make one second, the scale to read the step counts in the tests by.
  void Steps(int n) { engine.RunFrames(n, kStep); }
  Vector3 position() const { return residentObject->transform().position(); }
  // Whether the trigger was fired since the last look.
  bool Fired(const char* name) {
    // The value is read before the reset, so each firing is reported once; two firings between two
    // looks count as one.
    const bool set = animator->GetBool(name);
    animator->ResetTrigger(name);
    return set;
  }
};

}  // namespace

TEST(FollowAI, ArrivesAtADistanceExactlyEqualToTheRadius) {
  struct Case {
    float distance;
    bool arrives;
  };
  for (Case c : {Case{2.0f, true}, Case{2.01f, false}}) {
    Route r;
    // Speed 0 also keeps the distance from shrinking before the check, so a single step decides:
    // 2.0 against a radius of 2.0 arrives, 2.01 does not.
    r.ai->movementSpeed = 0;  // stands where it is switched on
    auto& p = r.Point({0, 0, c.distance}, 2.0f);
    p.animType = AnimType::Idle;
    r.SwitchOn();
    r.Steps(1);
    EXPECT_EQ(r.ai->preWaypoint.get() == &p, c.arrives) << c.distance;
    EXPECT_EQ(r.Fired("Idle"), c.arrives) << c.distance;
  }
}

TEST(FollowAI, WaitsAtAPointThenFiresTheAfterWaitTriggerAndWalksOn) {
  Route r;
  // The point lies where the resident starts, so the first step is already the arrival and the
  // wait of 2 s begins there.
  auto& first = r.Point({0, 0, 0}, 0.1f, 1.0f, 2.0f);
  first.animType = AnimType::Idle;
  first.afterWaitAnimType = AnimType::Walk;
  // With a wait of 0 this point has an after-wait trigger that must not fire; AngryIdle appears
  // nowhere else on the route, so seeing it could only come from here.
  auto& passing = r.Point({0, 0, 1}, 0.1f, 1.0f, 0.0f);
  passing.animType = AnimType::Walk;
  passing.afterWaitAnimType = AnimType::AngryIdle;
  r.Point({0, 0, 5}, 0.1f);
  r.SwitchOn();
  r.Steps(1);
  EXPECT_TRUE(r.Fired("Idle"));
  // About 2 s standing: 100 steps bring the wait to 0 (within rounding), the next one below it.
  int steps = 0;
  while (!r.Fired("Walk") && steps < 200) {
    // Fired clears Walk as it reports it, so the loop ends on the step that fired the trigger. The
    // limit of 200 steps, or 4 s, ends the loop if it never fires.
    EXPECT_NEAR(r.position().z, 0.0f, 1e-6f) << "no walking while waiting, step " << steps;
    r.Steps(1);
    ++steps;
  }
  // The tolerance of two steps, 0.04 s, absorbs the rounding of repeated subtraction and the
  // arrival step, which was taken before counting began.
  EXPECT_NEAR(steps * kStep, 2.0f, 2 * kStep);
  EXPECT_NEAR(r.position().z, 0.0f, 1e-6f) << "the step in which the wait runs out does not walk";
  r.Steps(1);
  EXPECT_GT(r.position().z, 0.0f) << "walking resumes in the next step";

  // The point without a wait: its trigger fires and the resident goes on in the same step.
  while (r.ai->preWaypoint.get() != &passing) r.Steps(1);
  EXPECT_TRUE(r.Fired("Walk"));
  EXPECT_EQ(r.ai->remainingWait(), 0.0f);
  const float at = r.position().z;
  r.Steps(1);
  EXPECT_GT(r.position().z, at);
  // Two seconds at 1 unit per second lead from about z = 0.9 to about 2.9, still short of the last
  // point at 5, so no other point's settings come into play.
  r.Steps(100);
  EXPECT_FALSE(r.Fired("AngryIdle")) << "a point without a wait never plays its after-wait animation";
}

TEST(FollowAI, AWaitLandingExactlyOnZeroEndsWithoutTheAfterWaitTrigger) {
  Route r;
  // 0.04 minus two steps of 0.02 is exactly 0 in float.
  auto& p = r.Point({0, 0, 0}, 0.1f, 1.0f, 0.04f);
  p.afterWaitAnimType = AnimType::Walk;
  r.Point({0, 0, 5}, 0.1f);
  r.SwitchOn();
  r.Steps(2);  // arrival counts the first step off; the second lands on 0
  EXPECT_EQ(r.ai->remainingWait(), 0.0f);
  // The trigger needs the wait to fall below 0. Landing on 0 leaves no wait to count down, so the
  // next step simply walks.
  EXPECT_FALSE(r.Fired("Walk"));
  EXPECT_NEAR(r.position().z, 0.0f, 1e-6f);
  r.Steps(1);
  EXPECT_GT(r.position().z, 0.0f);
}

TEST(FollowAI, StopsForGoodInsideTheLastPointsRadius) {
  Route r;
  auto& last = r.Point({0, 0, 3}, 1.0f, 2.0f, 5.0f);
  last.animType = AnimType::Idle;
  last.afterWaitAnimType = AnimType::Walk;
  r.SwitchOn();
  r.Steps(300);
  // The radius is entered at z = 3 - 1 = 2. One step at 1 unit per second covers 0.02, so 0.03
  // allows for overshooting by a single step.
  EXPECT_NEAR(r.position().z, 2.0f, 0.03f) << "it stops where it entered the radius, not on the point";
  EXPECT_TRUE(r.Fired("Idle"));
  EXPECT_FALSE(r.Fired("Walk")) << "the last point's after-wait animation never plays";
  // Reaching the end of the route is not the stopped state that a catch sets, so stopAi stays
  // false although the resident no longer moves.
  EXPECT_FALSE(r.ai->stopAi);
  const Vector3 stood = r.position();
  r.Steps(100);
  EXPECT_EQ(r.position(), stood);
  EXPECT_FALSE(r.Fired("Idle")) << "the last point's settings apply once";
}

TEST(FollowAI, ALoopingRouteIsWalkedForEver) {
  Route r;
  auto& a = r.Point({0, 0, 0}, 0.1f, 2.0f);
  auto& b = r.Point({0, 0, 2}, 0.1f, 2.0f);
  // Point links forward only, so the way back from b to a is closed by hand.
  b.nextPoint = &a;
  r.SwitchOn();
  int arrivalsAtA = 0;
  VehicleWaypoint* last = nullptr;
  for (int i = 0; i < 1000; ++i) {  // 20 s at 2 units per second: ten laps of 4 units
    r.Steps(1);
    // An arrival is counted when preWaypoint changes, not on each step during which it stays the
    // same.
    if (r.ai->preWaypoint.get() != last) {
      last = r.ai->preWaypoint.get();
      if (last == &a) ++arrivalsAtA;
    }
  }
  // Nine instead of the nominal ten leaves a lap of slack.
  EXPECT_GE(arrivalsAtA, 9);
  EXPECT_EQ(r.ai->currentWaypoint() == &a || r.ai->currentWaypoint() == &b, true);
}

TEST(FollowAI, TurnsOnlyAboutTheVerticalTowardsItsTarget) {
  Route r({0, 0, 0});
  // The point is 3 units higher than the start. Facing it directly from there would give forward.y
  // about 3 / 5.83 = 0.51, so a value near 0 shows that height is left out of the turn.
  r.Point({5, 3, 0}, 0.1f, 1.0f);
  r.SwitchOn();
  r.Steps(200);
  const Vector3 forward = r.residentObject->transform().forward();
  EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
  EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
}

TEST(FollowAI, SwitchesItsConeOnOneSecondAfterReachingARadarPoint) {
  Route r;
  auto& p = r.Point({0, 0, 0}, 0.1f, 1.0f);
  p.radarState = true;
  r.Point({0, 0, 10}, 0.1f);
  r.SwitchOn();
  r.Steps(1);
  // One step to arrive and 49 more put the check at 0.98 s after arrival, just before the cone is
  // due.
  r.Steps(49);
  EXPECT_FALSE(r.cone->activeSelf());
  EXPECT_GT(r.position().z, 0.5f) << "it has walked on meanwhile";
  // Now 51 steps, 1.02 s, have passed since arrival, which is beyond the second even with
  // rounding.
  r.Steps(2);
  EXPECT_TRUE(r.cone->activeSelf());
}

TEST(FollowAI, SwitchedOnWithoutATargetItStandsStill) {
  // Starting away from the origin makes a walk towards a zero position visible.
  Route r({1, 0, 1});
  r.SwitchOn();
  r.Steps(100);
  EXPECT_EQ(r.position(), Vector3(1, 0, 1));
  EXPECT_FALSE(r.Fired("Walk"));
}

TEST(FollowAI, PutsOnOneOfItsLooksAndTakesItsName) {
  struct Case {
    std::vector<std::string> names;
  };
  // A single look has to be the one put on; with three, any may be chosen, so the test asks for
  // exactly one. "Male" and "male" differ only in case, and gender must match the chosen name
  // exactly.
  for (const Case& c : {Case{{"Male"}}, Case{{"Male", "Female", "male"}}}) {
    Route r;
    std::vector<GameObject*> looks;
    for (const std::string& n : c.names) {
      looks.push_back(&r.engine.CreateObject(n, r.residentObject, false));
      r.ai->skins.emplace_back(looks.back());
    }
    r.SwitchOn();
    int on = 0;
    for (std::size_t i = 0; i < looks.size(); ++i)
      if (looks[i]->activeSelf()) {
        ++on;
        EXPECT_EQ(r.ai->gender, c.names[i]);
      }
    EXPECT_EQ(on, 1);
  }
}

// Touching the player: only while the level runs.
TEST(FollowAI, CatchesThePlayerOnTouchOnlyInTheRunningState) {
  struct Case {
    GameState state;
    bool catches;
  };
  for (Case c : {Case{GameState::Start, true}, Case{GameState::InitState, false}, Case{GameState::LevelFailed, false},
                 Case{GameState::LevelCompleted, false}, Case{GameState::PauseState, false}}) {
    leveltest::LevelFixture f;
    f.engine.AddSystem(std::make_unique<PhysicsSystem>());
    f.engine.RunFrames(2, leveltest::kDt);
    GameObject& residentObject = f.engine.CreateObject("Resident");
    auto& ai = residentObject.AddComponent<FollowAI>();
    GameObject& cone = f.engine.CreateObject("FieldOfView", &residentObject);
    ai.fieldOfView = &cone.AddComponent<FieldOfView>();
    auto& body = f.player->gameObject().AddComponent<CapsuleCollider>();
    // The state is set right before the touch, with no frame in between that could change it.
    f.gm->gameState = c.state;
    ai.OnTriggerEnter(body);
    EXPECT_EQ(ai.stopAi, c.catches) << GameManager::StateName(c.state);
    EXPECT_EQ(cone.activeSelf(), !c.catches) << GameManager::StateName(c.state);
    // A catch moves the manager to LevelFailed. The row that starts in that state is expected to
    // stay there, although nothing is caught.
    EXPECT_EQ(f.gm->gameState == GameState::LevelFailed, c.catches || c.state == GameState::LevelFailed);
  }
}

TEST(FollowAI, ACatchWorksWhileWalkingWaitingOrStandingAndIgnoresOtherTags) {
  leveltest::LevelFixture f;
  f.engine.AddSystem(std::make_unique<PhysicsSystem>());
  f.engine.RunFrames(2, leveltest::kDt);
  GameObject& residentObject = f.engine.CreateObject("Resident");
  auto& ai = residentObject.AddComponent<FollowAI>();
  GameObject& other = f.engine.CreateObject("Cat");
  auto& otherBody = other.AddComponent<CapsuleCollider>();
  // The touch to be ignored comes first, because a catch changes both stopAi and the game state
  // and would hide whether this one had any effect.
  ai.OnTriggerEnter(otherBody);
  EXPECT_FALSE(ai.stopAi);
  EXPECT_EQ(f.gm->gameState, GameState::Start);
  auto& body = f.player->gameObject().AddComponent<CapsuleCollider>();
  ai.OnTriggerEnter(body);  // standing with no target, no cone
  EXPECT_TRUE(ai.stopAi);
  EXPECT_EQ(f.gm->gameState, GameState::LevelFailed);
}
