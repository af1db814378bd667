/*
 * Builds a level with LevelFixture, steps it frame by frame and checks how targets are handed out,
 * how a detection ends the level and that a level ends once. The tests call the level manager
 * directly or through RingBell, then advance the engine and read the objects, the arrow and the
 * game state. A fixture needs two frames before play, because the first target and its message
 * come on the second one.
 */
#include <gtest/gtest.h>

#include "game/watchers/FollowAI.h"
#include "platform/core/Time.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;
using GameState = GameManager::GameState;

namespace {
// A bell's behaviour: the next target's routine runs on it, as ringing a bell does.
class BellStandIn : public Behaviour {};

// Counts the bell before the level state is updated, then starts the ten-second wait on the bell
// itself. The owner matters, since the routine ends when the bell's object is switched off.
void RingBell(LevelFixture& f, Behaviour& bell) {
  f.cm->UpdateBellStatus(1);
  f.lm->UpdateBellState();
  bell.StartCoroutine(f.lm->SetTarget(10.0f));
}
}  // namespace

TEST(LevelManager, FirstTargetAndMessageComeOneFrameAfterStart) {
  LevelFixture f;
  f.engine.Frame(kDt);
  EXPECT_EQ(f.lm->bellObjective, 3);
  EXPECT_EQ(f.gm->gameState, GameState::Start);
  EXPECT_FALSE(f.targets[0]->activeSelf());
  EXPECT_FALSE(f.messageText->gameObject().activeSelf());
  f.engine.Frame(kDt);
  EXPECT_TRUE(f.targets[0]->activeSelf());
  EXPECT_TRUE(f.MessageShown("Follow Arrow"));
  EXPECT_TRUE(f.arrow->gameObject().activeSelf());
  EXPECT_EQ(f.arrow->target.get(), &f.targets[0]->transform());
}

TEST(LevelManager, NextTargetTenSecondsAfterEachBellAndTheExitAfterTheLast) {
  LevelFixture f;
  auto& bell = f.engine.CreateObject("Bell").AddComponent<BellStandIn>();
  f.engine.RunFrames(2, kDt);
  // Target 0 is shown at the start, so bell k switches on targets[k]. With three bells, index 3 is
  // the exit.
  for (int k = 1; k <= 3; ++k) {
    RingBell(f, bell);
    // The objective is complete at the third ring itself, ten seconds before the exit appears.
    EXPECT_EQ(f.lm->isObjectiveComplete, k == 3) << "bell " << k;
    // 599 frames of 1/60 s stop one frame short of 10 s, so the next single frame must switch the
    // target on.
    f.engine.RunFrames(599, kDt);
    EXPECT_FALSE(f.targets[static_cast<std::size_t>(k)]->activeSelf()) << "bell " << k;
    f.engine.Frame(kDt);
    EXPECT_TRUE(f.targets[static_cast<std::size_t>(k)]->activeSelf()) << "bell " << k;
  }
  EXPECT_TRUE(f.MessageShown("Leave Street"));
  EXPECT_EQ(f.arrow->target.get(), &f.targets[3]->transform());
}

TEST(LevelManager, NoNewTargetAfterADetectionOrWithItsOwnerSwitchedOff) {
  {
    LevelFixture f;
    auto& bell = f.engine.CreateObject("Bell").AddComponent<BellStandIn>();
    f.engine.RunFrames(2, kDt);
    RingBell(f, bell);
    f.Run(5.0f);
    f.lm->PlayerDetected();
    // 5 s and 6 s together pass the 10 s wait, so a surviving routine would have shown the target
    // by now.
    f.Run(6.0f);
    EXPECT_FALSE(f.targets[1]->activeSelf()) << "a detection during the wait leaves the target off";
  }
  {
    LevelFixture f;
    auto& bell = f.engine.CreateObject("Bell").AddComponent<BellStandIn>();
    f.engine.RunFrames(2, kDt);
    RingBell(f, bell);
    f.Run(5.0f);
    bell.gameObject().SetActive(false);
    f.Run(6.0f);
    EXPECT_FALSE(f.targets[1]->activeSelf()) << "the routine ends with its owner switched off";
  }
}

TEST(LevelManager, CaughtPlayerEndsThreeUnitsFromTheResidentFacingIt) {
  LevelFixture f;
  GameObject& residentObject = f.engine.CreateObject("Resident");
  auto& resident = residentObject.AddComponent<FollowAI>();
  f.engine.RunFrames(2, kDt);
  f.player->transform().SetPosition({0, 0, 0});
  // With both on the z axis, facing each other means a forward z of +1 for the player and -1 for
  // the resident.
  residentObject.transform().SetPosition({0, 0, 10});
  f.lm->PlayerDetected(resident);

  const Vector3 p = f.player->transform().position();
  EXPECT_NEAR(Vec::Distance(p, residentObject.transform().position()), 3.0f, 1e-4f);
  EXPECT_NEAR(f.player->transform().forward().z, 1.0f, 1e-4f);
  EXPECT_NEAR(residentObject.transform().forward().z, -1.0f, 1e-4f);
  EXPECT_EQ(f.gm->gameState, GameState::LevelFailed);
  EXPECT_TRUE(f.player->lockMovement);
  EXPECT_FALSE(f.arrow->gameObject().activeSelf()) << "the frozen player hides the arrow";
  EXPECT_FALSE(f.messageText->gameObject().activeSelf());
  // The popup is due about 1 s after the catch: 0.9 s is too early, 1.1 s in total is past it.
  f.Run(0.9f);
  EXPECT_FALSE(f.failedPopup->activeSelf());
  f.Run(0.2f);
  EXPECT_TRUE(f.failedPopup->activeSelf());
  EXPECT_FALSE(f.hud->activeSelf());
}

TEST(LevelManager, ALevelEndsOnce) {
  // Two watchers in one second: one failure, one dispatch.
  {
    LevelFixture f;
    GameObject& residentObject = f.engine.CreateObject("Resident");
    auto& resident = residentObject.AddComponent<FollowAI>();
    f.engine.RunFrames(2, kDt);
    f.lm->PlayerDetected(resident);
    const Vector3 caughtAt = f.player->transform().position();
    f.Run(0.3f);
    f.lm->PlayerDetected();
    f.lm->PlayerDetected(resident);
    // Both later reports fall inside the wait of the first, so a second dispatch would show up as
    // a second pending call.
    EXPECT_EQ(f.engine.delayedCalls().pendingCount(), 1u);
    EXPECT_EQ(f.player->transform().position(), caughtAt) << "the second report stages nothing";
  }
  // A watcher that still sees the dancing player after the finish does not turn the win into a loss.
  {
    LevelFixture f;
    f.engine.RunFrames(2, kDt);
    // The win is decided here but its popup comes a second later. The detection lands in that gap.
    f.gm->GameStateManager(GameState::LevelCompleted, 1.0f);
    f.lm->PlayerDetected();
    f.Run(1.1f);
    EXPECT_EQ(f.gm->gameState, GameState::LevelCompleted);
    EXPECT_TRUE(f.completedPopup->activeSelf());
    EXPECT_FALSE(f.failedPopup->activeSelf());
  }
}
