#pragma once
// How far the catch may pull the player along a line: his radius short of the first wall on the
// line, and never closer to a wall beside it than his radius, or than he already stands.
#include "platform/core/Math.h"

namespace platform {
class GameObject;
}

namespace PullClearance {
/// World units along `direction` (a unit vector), at most `distance`; the body is the capsule on
/// `player` (0.3 m by 1.8 m without one). Walls are the colliders on layer "Obstacle".
float Travel(const platform::GameObject& player, const platform::Vector3& from, const platform::Vector3& direction,
             float distance);
}  // namespace PullClearance
