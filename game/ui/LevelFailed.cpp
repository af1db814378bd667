/*
 * Fills in the reason for a loss each time the popup is enabled, and hands its buttons to
 * CanvasManager.
 */
#include "game/ui/LevelFailed.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/CanvasManager.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

DOORSTEP_TYPE(LevelFailed) {
  r.Field("reasonText", &LevelFailed::reasonText)
      .Method("Restart", &LevelFailed::Restart)
      .Method("Home", &LevelFailed::Home);
}

// A lost level says why.
void LevelFailed::OnEnable() {
  platform::Text* text = reasonText.get();
  if (!text) return;
  GameManager* gm = GameManager::GM.get();
  LevelManager* lm = gm ? gm->LM.get() : nullptr;
  // Without a game manager or level manager, a default Catcher supplies the line, so the text is
  // still set.
  text->SetText(lm ? lm->caughtBy.Line() : Catcher{}.Line());
}

void LevelFailed::Restart() {
  if (CanvasManager::CM) CanvasManager::CM->Restart();
}

void LevelFailed::Home() {
  if (CanvasManager::CM) CanvasManager::CM->Home();
}
