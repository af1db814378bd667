/*
 * Turns a collider's shape and its object's scale into the Bullet shape held by its proxy. Build
 * drops the old shape, reads the collider afresh and makes a box, sphere or capsule from the
 * scaled WorldShape, while BuildMesh checks, scales and copies the triangles itself. The finished
 * shape points back to its proxy, so the proxy must keep its address while the shape is in use.
 */
#include "platform/physics/BulletShapes.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace platform::BulletShapes {
namespace {

void BuildMesh(ColliderProxy& c) {
  const auto* verts = c.built.vertices;
  const auto* idx = c.built.indices;
  const std::string& name = c.collider->gameObject().name();
  if (!verts || !idx || idx->empty()) return;  // nothing to collide with
  if (idx->size() % 3 != 0) {
    Log::Error("MeshCollider on " + name + ": " + std::to_string(idx->size()) +
               " triangle indices is not a multiple of 3; the mesh is left out");
    return;
  }
  // Bullet will follow these indices into the vertex array, so one index out of range refuses the
  // whole mesh.
  for (std::size_t i = 0; i < idx->size(); ++i)
    if ((*idx)[i] < 0 || static_cast<std::size_t>((*idx)[i]) >= verts->size()) {
      Log::Error("MeshCollider on " + name + ": index " + std::to_string(i) + " (" + std::to_string((*idx)[i]) +
                 ") is outside the " + std::to_string(verts->size()) + " vertices; the mesh is left out");
      return;
    }
  // Bullet's triangle array keeps pointers to the vertices and indices instead of copying them, so
  // the proxy owns this copy for as long as the shape lives.
  auto mesh = std::make_unique<MeshData>();
  const Vector3 scale = c.collider->transform().lossyScale();
  mesh->vertices.reserve(verts->size() * 3);
  for (const Vector3& v : *verts) {
    const Vector3 s = v * scale;
    mesh->vertices.insert(mesh->vertices.end(), {s.x, s.y, s.z});
  }
  mesh->indices = *idx;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(verts->size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  mesh->array = std::make_unique<btTriangleIndexVertexArray>();
  mesh->array->addIndexedMesh(part, PHY_INTEGER);
  c.shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
  c.mesh = std::move(mesh);
}

}  // namespace

void Build(ColliderProxy& c) {
  c.needsRebuild = false;
  // The shape goes before the mesh because it still points into the mesh's arrays.
  c.shape.reset();
  c.mesh.reset();
  c.built = c.collider->shape();
  const Transform& t = c.collider->transform();
  c.builtScale = glm::abs(t.lossyScale());
  c.world = WorldShape::Of(c.built, t);
  const WorldShape& w = c.world;
  switch (c.built.kind) {
    case ColliderShape::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(Bt(w.h));
      const float minHalf = std::min({w.h.x, w.h.y, w.h.z});
      // The margin is capped at half the thinnest half side, so a box with a half side of 0.02
      // gets 0.01 instead of 0.04.
      box->setMargin(std::min(0.04f, minHalf * 0.5f));
      c.shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere: c.shape = std::make_unique<btSphereShape>(std::max(w.r, 1e-4f)); break;
    case ColliderShape::Kind::Capsule: {
      // Bullet's capsule length runs between the centres of the two caps and leaves the caps out.
      const float r = std::max(w.r, 1e-4f), len = 2.0f * w.capsuleHalf;
      if (w.axis == 0)
        c.shape = std::make_unique<btCapsuleShapeX>(r, len);
      else if (w.axis == 2)
        c.shape = std::make_unique<btCapsuleShapeZ>(r, len);
      else
        c.shape = std::make_unique<btCapsuleShape>(r, len);
      break;
    }
    case ColliderShape::Kind::Mesh: BuildMesh(c); break;
  }
  if (c.shape) c.shape->setUserPointer(&c);
}

}  // namespace platform::BulletShapes
