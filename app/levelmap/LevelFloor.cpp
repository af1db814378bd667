/*
 * Sorts a scene's colliders into the ground and the solids standing on it. The ground is picked
 * first so that the second pass can leave it out of the solids.
 */
#include "app/levelmap/LevelFloor.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace app {

namespace {

bool Under(const GameObject& o, const GameObject& ancestor) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

}  // namespace

LevelFloor LevelFloor::Of(const Engine& engine, const GameObject* player) {
  LevelFloor floor;
  const auto objects = engine.AllObjects();
  for (GameObject* o : objects)
    if (o->name() == "Ground")
      if (const auto* c = o->GetComponent<Collider>()) {
        // The first match wins; a later collider on another "Ground" object is treated like any
        // other solid.
        floor.ground = c;
        break;
      }
  for (GameObject* o : objects) {
    if (!o->activeInHierarchy() || (player && Under(*o, *player))) continue;
    for (Collider* c : o->GetComponents<Collider>())
      if (c != floor.ground && c->enabled() && !c->isTrigger) {
        // Pushed in pairs, so one index fits both lists.
        floor.solids.push_back(Footprint::Of(*c));
        floor.colliders.push_back(c);
      }
  }
  return floor;
}

}  // namespace app
