/*
 * Registers the primitive names and the field for reflection, and picks the mesh to draw.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_ENUM(PrimitiveType) {
  using P = PrimitiveType;
  e.Value("None", P::None).Value("Sphere", P::Sphere).Value("Capsule", P::Capsule);
  // Box answers to two names.
  e.Value("Cylinder", P::Cylinder).Value("Box", P::Box).Value("Cube", P::Box);
  e.Value("Plane", P::Plane).Value("Cone", P::Cone);
}

DOORSTEP_TYPE(MeshFilter) { r.Field("primitive", &MeshFilter::primitive); }

const Mesh* MeshFilter::sharedMesh() const {
  if (mesh) return mesh.get();
  // The raw pointer outlives the temporary shared_ptr because Mesh::Primitive keeps its meshes in
  // a static array.
  return Mesh::Primitive(primitive).get();
}

}  // namespace platform
