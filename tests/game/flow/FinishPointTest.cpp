/*
 * Exercises the end of a level: the finish point's activation, arrival with and without the
 * objective, and the crowd, the tracker and the arrow that go with it. The finish tests move the
 * player by setting its position and let a few frames carry the overlap to the finish, which then
 * changes the game state held by the manager. Activation has to come first, since the trigger,
 * effect and crowd start switched off. The arrow test needs no physics and uses the plain level
 * fixture.
 */
#include <gtest/gtest.h>

#include "game/flow/Crowd.h"
#include "game/flow/FinishPoint.h"
#include "game/flow/Tracker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;
using GameState = GameManager::GameState;

namespace {

// The level fixture with physics, a finish point at the last target and a kinematic player capsule.
struct Finish : LevelFixture {
  Finish() {
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    // The finish is live from the start (so it registers); only its effect, trigger and crowd are off.
    GameObject& exit = *targets.back();
    // The fixture creates its targets inactive, and the finish could not register from an inactive
    // object.
    exit.SetActive(true);
    exit.transform().SetPosition({20, 0, 0});
    // A heading other than the player's own, so that the arrival test can tell that the finish
    // turned the player.
    exit.transform().SetRotation(Quat::Euler(0, 90, 0));
    trigger = &exit.AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    // Reaches one unit to each side of (20, 0, 0), so a player at the origin is well outside.
    trigger->size = {2, 2, 2};
    trigger->SetEnabled(false);
    // Created before the crowd, which makes it the exit's first child; the arrival test counts on
    // that child being switched off.
    effect = &engine.CreateObject("Effect", &exit, false);
    GameObject& crowdObject = engine.CreateObject("Crowd", &exit, false);
    crowd = &crowdObject.AddComponent<Crowd>();
    finish = &exit.AddComponent<FinishPoint>();
    finish->finishEffect = effect;
    finish->finishTrigger = trigger;
    finish->crowd = &crowdObject.transform();
    GameObject& body = player->gameObject();
    body.AddComponent<CapsuleCollider>();
    // A kinematic body stays where the tests put it instead of falling, which the exact position
    // checks need.
    body.AddComponent<Rigidbody>().isKinematic = true;
    engine.Frame(kDt);
  }
  // Jumps rather than walks: nothing between the two places is touched. The frames afterwards give
  // physics and the updates time to notice an overlap begun or ended.
  void WalkTo(Vector3 at) {
    player->transform().SetPosition(at);
    engine.RunFrames(3, kDt);
  }
  BoxCollider* trigger = nullptr;
  GameObject* effect = nullptr;
  Crowd* crowd = nullptr;
  FinishPoint* finish = nullptr;
};

TEST(FinishPoint, RegistersAndIsInertUntilTheLastTarget) {
  Finish f;
  EXPECT_EQ(f.gm->finishPoint.get(), f.finish);
  // Standing right on the finish has no effect while its trigger is disabled.
  f.WalkTo({20, 0, 0});
  EXPECT_EQ(f.gm->gameState, GameState::Start);
  EXPECT_FALSE(f.effect->activeSelf());
  f.WalkTo({0, 0, 0});
  // Four targets make three bells, as the last target is the finish. Both the counter and the
  // level manager are told of each bell.
  for (int bell = 0; bell < 3; ++bell) {
    f.cm->UpdateBellStatus(0);
    f.lm->UpdateBellState();
  }
  // Started by hand with 0, so that a single frame is enough to see the finish go live.
  f.lm->StartCoroutine(f.lm->SetTarget(0.0f));
  f.engine.Frame(kDt);
  EXPECT_TRUE(f.effect->activeSelf());
  EXPECT_TRUE(f.trigger->enabled());
  EXPECT_TRUE(f.MessageShown("Leave Street"));
}

TEST(FinishPoint, ArrivalBeforeTheObjectiveOnlyAsksForItAndAfterItWins) {
  Finish f;
  f.finish->ActivateFinishPosition();
  f.engine.RunFrames(2, kDt);
  // Stands 0.3 off the centre, so the exact position checked later can only come from the finish
  // placing the player.
  f.WalkTo({20, 0, 0.3f});
  EXPECT_TRUE(f.MessageShown("Complete Your Objective"));
  EXPECT_EQ(f.gm->gameState, GameState::Start);
  // Steps out so that the next walk is a new entry into the trigger.
  f.WalkTo({0, 0, 0});
  f.lm->isObjectiveComplete = true;
  f.WalkTo({20, 0, 0.3f});
  EXPECT_EQ(f.gm->gameState, GameState::LevelCompleted);
  EXPECT_FALSE(f.MessageShown("Complete Your Objective"));
  EXPECT_FALSE(f.trigger->enabled()) << "no second arrival";
  EXPECT_FALSE(f.effect->activeSelf()) << "its first child";
  // Placed on the exact spot and heading of the finish, dancing.
  EXPECT_EQ(f.player->transform().position(), Vector3(20, 0, 0));
  EXPECT_NEAR(f.player->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_FALSE(f.completedPopup->activeSelf());
  // The state changes on arrival but the popup comes later: it is still hidden after the three
  // frames of the walk and shown within another 1.05 s.
  f.Run(1.05f);
  EXPECT_TRUE(f.completedPopup->activeSelf());
}

TEST(FinishPoint, ACaughtPlayerWhoSlidesInDoesNotWin) {
  Finish f;
  f.finish->ActivateFinishPosition();
  // With the objective complete, only the earlier catch can keep the arrival from winning.
  f.lm->isObjectiveComplete = true;
  f.lm->PlayerDetected();
  f.WalkTo({20, 0, 0});
  EXPECT_EQ(f.gm->gameState, GameState::LevelFailed);
  f.Run(1.1f);
  EXPECT_TRUE(f.failedPopup->activeSelf());
  EXPECT_FALSE(f.completedPopup->activeSelf());
}

TEST(Crowd, StaysAtFifteenUnitsAndLeavesForGoodBeyond) {
  Finish f;
  f.finish->ActivateFinishPosition();
  Ref<GameObject> group = &f.crowd->gameObject();  // reads null once the crowd is gone
  // No frame runs between the activation and this move, so the crowd does not get to see the
  // player at the origin, 20 units away, and leave too early. The next step to x 4.99 makes the
  // distance 15.01.
  f.WalkTo({5, 0, 0});                             // exactly 15 from the crowd at (20, 0, 0)
  EXPECT_NE(group.get(), nullptr);
  f.WalkTo({4.99f, 0, 0});
  EXPECT_EQ(group.get(), nullptr);
}

TEST(Tracker, FollowsThePlayerAtItsOwnHeight) {
  Finish f;
  Tracker& tracker = f.engine.CreateObject("Tracker").AddComponent<Tracker>();
  tracker.player = &f.player->transform();
  // Replaces the player's own y of 0.7; only x and z are followed.
  tracker.hight = 2.5f;
  f.WalkTo({3, 0.7f, -4});
  EXPECT_EQ(tracker.transform().position(), Vector3(3, 2.5f, -4));
}

TEST(DirectionalArrowScript, ADampingFactorAboveOneSnapsOntoTheTarget) {
  LevelFixture f;
  f.arrow->damping = 5.0f;
  f.arrow->target = &f.targets[1]->transform();
  f.arrow->transform().SetPosition({4, 0, 0});
  f.arrow->gameObject().SetActive(true);
  // A damping of 5 over a frame of 0.25 s gives 1.25, which has to act as a full turn and not
  // swing past the target. From (4, 0, 0) to the target at (0, 0, 20) the direction is about
  // (-0.2, 0, 0.98), so the arrow does have to turn.
  f.engine.Frame(0.25f);
  const Vector3 towards = Vec::Normalized(f.targets[1]->transform().position() - Vector3(4, 0, 0));
  EXPECT_NEAR(Vec::Distance(f.arrow->transform().forward(), towards), 0.0f, 1e-4f);
}

}  // namespace
