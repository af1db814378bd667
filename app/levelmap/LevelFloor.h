#pragma once
// What a level's floor is made of: the ground, and every solid a walk on it could meet.
#include <vector>

#include "app/levelmap/Footprint.h"

namespace platform {
class Collider;
class Engine;
class GameObject;
}  // namespace platform

namespace app {

struct LevelFloor {
  /// The collider of the object named "Ground"; null when the level has none.
  const platform::Collider* ground = nullptr;
  std::vector<Footprint> solids;
  /// The collider of each solid, in the same order.
  std::vector<const platform::Collider*> colliders;

  /// Active, enabled, non-trigger colliders of the scene other than the ground and the player's own.
  static LevelFloor Of(const platform::Engine& engine, const platform::GameObject* player);
};

}  // namespace app
