#include "game/interaction/CanvasHandler.h"

#include "game/interaction/BellRing.h"
#include "game/ui/CanvasManager.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"

DOORSTEP_TYPE(CanvasHandler) { r.Method("RingBellButtonPressed", &CanvasHandler::RingBellButtonPressed); }

void CanvasHandler::RingBellButtonPressed() {
  CanvasManager* cm = CanvasManager::CM.get();
  if (!cm) return;
  if (cm->ringBell) cm->ringBell->gameObject().SetActive(false);
  // The button is only shown with a bell in reach; a stale press finds none and does nothing.
  if (BellRing* bell = cm->ringBellRef.get()) bell->StartCoroutine("MovePlayerToPosition");
}
