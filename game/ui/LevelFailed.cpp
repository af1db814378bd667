#include "game/ui/LevelFailed.h"

#include "game/ui/CanvasManager.h"
#include "platform/core/Reflect.h"

DOORSTEP_TYPE(LevelFailed) { r.Method("Restart", &LevelFailed::Restart).Method("Home", &LevelFailed::Home); }

void LevelFailed::Restart() {
  if (CanvasManager::CM) CanvasManager::CM->Restart();
}

void LevelFailed::Home() {
  if (CanvasManager::CM) CanvasManager::CM->Home();
}
