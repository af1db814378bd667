/*
 * Takes levels to their end or into a pause and checks what the popups show, store and load.
 * LoadRecorder keeps the scene indexes that the buttons ask for, and the tests read the result
 * there. Pausing works through the global time scale, which has to be 1 again before another scene
 * is requested.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;
using leveltest::LevelOptions;
using leveltest::LoadRecorder;
using GameState = GameManager::GameState;

namespace {

TEST(LevelCompleted, StoresTheNextLevelWrappingAfterTheLastAndNextLoadsIt) {
  struct Case {
    int sceneIndex;  // level = index - 1, of 5 levels in 8 scenes
    int stored;
    int nextIndex;
  };
  // Scene 5 is level 4, so 5 is stored and scene 6 loads. Scene 6 is the last level, so 1 is
  // stored and scene 2 loads.
  for (const Case& c : {Case{5, 5, 6}, Case{6, 1, 2}, Case{2, 2, 3}}) {
    LevelFixture f(LevelOptions{8, c.sceneIndex, 4});
    f.engine.Frame(kDt);
    f.gm->GameStateManager(GameState::LevelCompleted, 1.0f);
    f.Run(1.1f);
    ASSERT_TRUE(f.completedPopup->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 0), c.stored) << "scene " << c.sceneIndex;
    f.cm->levelCompleted->NextLevel();
    // Exactly one request in each round also shows that a new fixture starts with an empty list.
    ASSERT_EQ(LoadRecorder::requests.size(), 1u);
    EXPECT_EQ(LoadRecorder::requests[0], c.nextIndex) << "scene " << c.sceneIndex;
  }
}

TEST(LevelCompleted, ReplayingAWonLevelSavesItsOwnNextLevel) {
  // The level number comes from the scene, so a restart of a won level 3 stores 4 again, not 5.
  for (int round = 0; round < 2; ++round) {
    LevelFixture f(LevelOptions{8, 4, 4});
    // Puts back what the first round's win stored, as a player who restarts would have it.
    if (round) PlayerPrefs::SetInt("CurrentLevel", 4);
    f.engine.Frame(kDt);
    // No delay is given, so one frame is enough for the popup to show and store.
    f.gm->GameStateManager(GameState::LevelCompleted);
    f.engine.Frame(kDt);
    EXPECT_EQ(f.gm->currentLevel, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 0), 4);
    f.cm->levelCompleted->Restart();
    // currentLevel has already moved on to 4, which belongs to scene 5. Restart must still ask for
    // scene 4, the one just won.
    EXPECT_EQ(LoadRecorder::requests.back(), 4);
  }
}

TEST(PausePopUp, PausesAndResumesTheRunningLevel) {
  LevelFixture f;
  f.Run(0.5f);
  f.box->ShowMassage("Hide for a while");
  f.pause->PauseButton();
  EXPECT_EQ(f.gm->gameState, GameState::PauseState);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(f.pausePopup->activeSelf());
  EXPECT_FALSE(f.hud->activeSelf());
  EXPECT_FALSE(f.MessageShown("Hide for a while"));
  f.pause->Resume();
  EXPECT_EQ(f.gm->gameState, GameState::Start);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(f.hud->activeSelf());
  EXPECT_FALSE(f.pausePopup->activeSelf());
  EXPECT_FALSE(f.messageText->gameObject().activeSelf()) << "the message stays hidden until the next one";
}

TEST(PausePopUp, LeavingRestoresTheTimeScaleFirst) {
  for (bool home : {false, true}) {
    LevelFixture f(LevelOptions{8, 3, 4});
    f.Run(0.2f);
    f.pause->PauseButton();
    home ? f.pause->Home() : f.pause->Restart();
    // The time scale is static and outlives the scene, so a 0 left behind would freeze the next
    // one.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_EQ(LoadRecorder::requests.size(), 1u);
    EXPECT_EQ(LoadRecorder::requests[0], home ? 1 : 3);
  }
}

TEST(PausePopUp, APauseBetweenAnEndingAndItsDispatchDoesNothing) {
  for (GameState ending : {GameState::LevelFailed, GameState::LevelCompleted}) {
    LevelFixture f;
    f.Run(0.2f);
    f.gm->GameStateManager(ending, 1.0f);
    // Halfway through the one-second delay the ending is decided but its popup is not up yet.
    f.Run(0.5f);
    f.pause->PauseButton();
    EXPECT_EQ(f.gm->gameState, ending);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // 0.5 s and 0.6 s pass the delay. Had the pause stopped the clock, the ending's popup would
    // not appear.
    f.Run(0.6f);
    EXPECT_FALSE(f.pausePopup->activeSelf());
    EXPECT_TRUE((ending == GameState::LevelFailed ? f.failedPopup : f.completedPopup)->activeSelf());
  }
}

}  // namespace
