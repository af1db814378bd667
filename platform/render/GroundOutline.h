#pragma once
// Convex outlines on the ground: the shape a cone of light or of view leaves there.
#include <vector>

#include "platform/core/Math.h"

namespace platform {

/// The convex hull of points given as (x, z), at height y, in order around its centre
/// (anticlockwise in x, z); empty when fewer than three points span an area.
std::vector<Vector3> ConvexOutlineOnGround(std::vector<Vector2> pointsXZ, float y);

}  // namespace platform
