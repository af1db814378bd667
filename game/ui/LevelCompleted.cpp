/*
 * Moves the game on to the next level when the completion popup starts, and passes the popup's
 * buttons to CanvasManager, which does the leaving.
 */
#include "game/ui/LevelCompleted.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/LevelUnlock.h"
#include "game/ui/CanvasManager.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

DOORSTEP_TYPE(LevelCompleted) {
  r.Method("Restart", &LevelCompleted::Restart)
      .Method("Home", &LevelCompleted::Home)
      .Method("NextLevel", &LevelCompleted::NextLevel);
}

void LevelCompleted::Start() { SetLevelCompelete(); }

void LevelCompleted::SetLevelCompelete() {
  GameManager* gm = GameManager::GM.get();
  if (!gm) return;
  // Kept before the increment, because RecordCompleted needs both the finished level and the next
  // one.
  const int completed = gm->currentLevel;
  gm->currentLevel += 1;
  // After the last level the count wraps: with totalLevel 10, finishing level 10 gives 11, which
  // becomes 1.
  if (gm->currentLevel > gm->totalLevel) gm->currentLevel = 1;
  platform::Log::Info("currentLevel " + std::to_string(gm->currentLevel));
  LevelUnlock::RecordCompleted(completed, gm->totalLevel, gm->currentLevel);
}

void LevelCompleted::Restart() {
  if (CanvasManager::CM) CanvasManager::CM->Restart();
}

void LevelCompleted::Home() {
  if (CanvasManager::CM) CanvasManager::CM->Home();
}

void LevelCompleted::NextLevel() {
  if (CanvasManager::CM) CanvasManager::CM->NextLevel();
}
