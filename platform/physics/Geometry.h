#pragma once
// Closed-form ray, sweep, distance and overlap tests for the primitive shapes queries use.
#include "platform/core/Math.h"

namespace platform::geometry {

/// Ray o + t·d against the closed box [-h, h] (local frame). tEnter/tExit are the slab
/// interval; enterAxis is the axis whose face the ray enters through. False when the ray
/// line misses the box or the box lies wholly behind the origin.
bool RayBox(const Vector3& o, const Vector3& d, const Vector3& h, float& tEnter, float& tExit, int& enterAxis);

/// First t >= 0 at which the ray enters the sphere, for an origin outside or on it.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t);

/// First t >= 0 at which the ray enters the capsule (segment ab, radius r), origin outside.
bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r, float& t);

/// Ray against triangle abc; backfaces (seen against (b-a)x(c-a)) skipped when cullBack.
bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c,
                 bool cullBack, float& t);

/// First t >= 0 at which a sphere of radius r moving from o along d touches the box [-h, h].
bool SphereSweepBox(const Vector3& o, const Vector3& d, float r, const Vector3& h, float& t);
/// Same for triangle abc (both sides).
bool SphereSweepTriangle(const Vector3& o, const Vector3& d, float r, const Vector3& a, const Vector3& b,
                         const Vector3& c, float& t);

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);
Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
/// Closest point of the box [-h, h] to p (local frame); p itself when inside.
Vector3 ClosestPointOnBox(const Vector3& p, const Vector3& h);

}  // namespace platform::geometry
