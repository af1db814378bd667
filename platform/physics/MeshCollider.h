#pragma once
// A static triangle mesh collider for level geometry (never part of a body).
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

class MeshCollider : public Collider {
 public:
  /// Vertices in the object's local frame and three indices per triangle. A triangle's front
  /// face is the side (b - a) × (c - a) points to; queries see front faces only unless
  /// Physics::queriesHitBackfaces is set. Bodies collide with both sides.
  std::vector<Vector3> vertices;
  std::vector<int> triangles;

  /// Replaces the mesh; the world rebuilds it at the next physics step or query.
  void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
  ColliderShape shape() const override;

 private:
  std::uint64_t version_ = 0;
};

}  // namespace platform
