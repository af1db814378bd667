#pragma once
// A collider seen from above: a rectangle or a circle on the floor plane, and the heights it spans.
#include "platform/core/Math.h"

namespace platform {
class Collider;
}

namespace app {

struct Footprint {
  bool round = false;
  platform::Vector2 centre{0.0f};
  platform::Vector2 u{1.0f, 0.0f};  // rectangle axes on the floor (x, z)
  platform::Vector2 v{0.0f, 1.0f};
  platform::Vector2 half{0.0f};  // half lengths along u and v
  float radius = 0.0f;
  float bottom = 0.0f;
  float top = 0.0f;

  /// Exact for boxes and upright capsules that turn only about the vertical; any other shape
  /// stands for its axis-aligned bounds, which is never smaller.
  static Footprint Of(const platform::Collider& collider);
  /// Distance on the floor from (x, z) to the shape; 0 inside.
  float Distance(platform::Vector2 p) const;
};

}  // namespace app
