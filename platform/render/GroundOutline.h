#pragma once
// Convex outlines on the ground: the shape a cone of light or of view leaves there.
#include <vector>

#include "platform/core/Math.h"

namespace platform {

/// The convex hull of points given as (x, z), at height y, in order around its centre
/// (anticlockwise in x, z); empty when fewer than three points span an area.
std::vector<Vector3> ConvexOutlineOnGround(std::vector<Vector2> pointsXZ, float y);

/// Signed distance in x, z from a convex outline (as ConvexOutlineOnGround gives it) to a point:
/// negative inside, positive outside (exact inside and along the edges' normals, a lower bound
/// past the corners); infinite for an empty outline.
float DistanceFromOutline(const std::vector<Vector3>& outline, float x, float z);

}  // namespace platform
