/*
 * Holds the triangle mesh and hands it out by pointer with a version number, which SetMesh raises
 * on each replacement.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

DOORSTEP_TYPE(MeshCollider) {
  r.Base<Collider>();
  r.Field("vertices", &MeshCollider::vertices);
  r.Field("triangles", &MeshCollider::triangles);
}

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
  vertices = std::move(newVertices);
  triangles = std::move(newTriangles);
  ++version_;
  // A disabled collider sends no notice; the raised version still marks the change.
  if (isActiveAndEnabled())
    if (PhysicsSystem* system = PhysicsSystem::Of(gameObject().engine())) system->world().ShapeChanged(*this);
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  // Borrowed pointers: they stay usable only while this collider lives.
  s.vertices = &vertices;
  s.indices = &triangles;
  s.meshVersion = version_;
  return s;
}

}  // namespace platform
