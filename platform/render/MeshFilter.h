#pragma once
// Which mesh an object draws: a runtime mesh, or a primitive kind set from the scene.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshFilter : public Component {
 public:
  /// Used when no runtime mesh is set.
  PrimitiveType primitive = PrimitiveType::None;
  /// A mesh the game builds and rebuilds (a vision cone); wins over the primitive.
  std::shared_ptr<Mesh> mesh;

  /// The mesh to draw, or nullptr.
  const Mesh* sharedMesh() const;
};

}  // namespace platform
