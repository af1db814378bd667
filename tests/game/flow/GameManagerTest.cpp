/*
 * Checks how the manager numbers levels and how it turns a game state into popups, HUD and time
 * scale. A dispatch can act at once or after a delay in game time; the state itself is set
 * immediately and read again when the delay ends. Each case builds its own fixture, whose end
 * restores the time scale that a pause leaves at zero.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::LevelFixture;
using leveltest::LevelOptions;
using GameState = GameManager::GameState;

TEST(GameManager, LevelNumberAndCountFollowTheSceneList) {
  struct Case {
    int sceneCount, sceneIndex, stored;  // stored 0: nothing stored
    int currentLevel, totalLevel;
  };
  // Level n is the scene at index n + 1, and three scenes of the list are not levels: 8 scenes
  // give 5 levels and 5 scenes give 2. Only the last scene falls back on the stored number, as
  // index 7 of 8 does here.
  const Case cases[] = {
      {8, 2, 0, 1, 5},  // a fresh install plays level 1
      {8, 6, 0, 5, 5},  // level 5 is the scene at index 6
      {8, 5, 2, 4, 5},  // a level scene knows its number, whatever is stored (a replayed level)
      {8, 7, 3, 3, 5},  // the scene after the levels plays the stored level
      {5, 3, 0, 2, 2},
  };
  for (const Case& c : cases) {
    LevelFixture f(LevelOptions{c.sceneCount, c.sceneIndex, 4});
    // Stored after the fixture has opened its empty preferences and before the first frame, in
    // which the manager works out its level.
    if (c.stored) PlayerPrefs::SetInt("CurrentLevel", c.stored);
    f.engine.Frame(leveltest::kDt);
    EXPECT_EQ(f.gm->currentLevel, c.currentLevel) << "scenes " << c.sceneCount << " index " << c.sceneIndex;
    EXPECT_EQ(f.gm->totalLevel, c.totalLevel);
    EXPECT_EQ(f.gm->gameState, GameState::Start);
  }
}

TEST(GameManager, LevelTextHasAtLeastTwoDigits) {
  // Padding only ever adds digits: 123 keeps all three.
  const std::pair<int, const char*> cases[] = {{1, "01"}, {9, "09"}, {12, "12"}, {123, "123"}};
  for (auto [level, text] : cases) EXPECT_EQ(GameManager::LevelText(level), text);
}

TEST(GameManager, DispatchPerformsTheActionOfTheCurrentState) {
  struct Case {
    int state;
    bool completed, failed, paused, hud;
    float timeScale;
  };
  const Case cases[] = {
      {0, false, false, false, true, 1},   // None
      {2, false, false, false, true, 1},   // Start
      {6, false, false, false, true, 1},   // ResumeGame
      {42, false, false, false, true, 1},  // no such state
      {3, true, false, false, false, 1},   // LevelCompleted
      {4, false, true, false, false, 1},   // LevelFailed
      {5, false, false, true, false, 0},   // PauseState
  };
  // A state without an action of its own, even a number outside the enum, must leave the HUD up
  // and time running.
  for (const Case& c : cases) {
    LevelFixture f;
    f.engine.Frame(leveltest::kDt);
    f.gm->GameStateManager(static_cast<GameState>(c.state));
    EXPECT_EQ(f.completedPopup->activeSelf(), c.completed) << "state " << c.state;
    EXPECT_EQ(f.failedPopup->activeSelf(), c.failed) << "state " << c.state;
    EXPECT_EQ(f.pausePopup->activeSelf(), c.paused) << "state " << c.state;
    EXPECT_EQ(f.hud->activeSelf(), c.hud) << "state " << c.state;
    EXPECT_EQ(Time::timeScale(), c.timeScale) << "state " << c.state;
  }
}

TEST(GameManager, DelayedDispatchReadsTheStateWhenItRuns) {
  LevelFixture f;
  f.engine.Frame(leveltest::kDt);
  f.gm->GameStateManager(GameState::LevelCompleted, 1.0f);
  EXPECT_EQ(f.gm->gameState, GameState::LevelCompleted) << "the state is visible at once";
  f.Run(0.5f);
  EXPECT_FALSE(f.completedPopup->activeSelf());
  f.gm->gameState = GameState::Start;  // a pause and resume came in between
  // This passes the one second mark at which the dispatch runs. It finds Start and not
  // LevelCompleted, so no popup opens.
  f.Run(1.0f);
  EXPECT_FALSE(f.completedPopup->activeSelf());
  EXPECT_TRUE(f.hud->activeSelf());

  f.gm->gameState = GameState::LevelFailed;
  // The overload with only a delay acts on the state already set; 0.9 s is too early for it and
  // 1.1 s is enough.
  f.gm->GameStateManager(1.0f);
  f.Run(0.9f);
  EXPECT_FALSE(f.failedPopup->activeSelf());
  f.Run(0.2f);
  EXPECT_TRUE(f.failedPopup->activeSelf());
}

TEST(GameManager, PauseHoldsTheDelayedDispatch) {
  LevelFixture f;
  f.engine.Frame(leveltest::kDt);
  f.gm->GameStateManager(GameState::LevelFailed, 1.0f);
  Time::SetTimeScale(0.0f);
  // Frames go on for three seconds, but at time scale 0 none of that counts towards the delay.
  f.Run(3.0f);
  EXPECT_FALSE(f.failedPopup->activeSelf());
  Time::SetTimeScale(1.0f);
  // The whole second still has to pass, hence 1.1 s after the resume.
  f.Run(1.1f);
  EXPECT_TRUE(f.failedPopup->activeSelf());
}
