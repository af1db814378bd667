/*
 * Once the player stands farther off than disableDistance, 15 units by default, the bystander's
 * whole object is destroyed; the distance is tested on each physics step, and exactly 15 does not
 * count.
 */
#include "game/flow/Crowd.h"

#include "game/flow/GameManager.h"
#include "game/player/vThirdPersonAnimator.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

using namespace platform;

DOORSTEP_TYPE(Crowd) { r.Field("disableDistance", &Crowd::disableDistance); }

void Crowd::FixedUpdate() {
  GameManager* gm = GameManager::GM.get();
  vThirdPersonAnimator* player = gm ? gm->playerAnimator.get() : nullptr;
  if (!player || !crowdState) return;
  if (Vec::Distance(player->transform().position(), transform().position()) > disableDistance) {
    gameObject().engine().Destroy(gameObject());
    // Keeps a further step from asking for the destruction again.
    crowdState = false;
  }
}
