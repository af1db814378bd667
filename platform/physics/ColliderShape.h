#pragma once
// The shape parameters of a collider in its object's local frame, as the world builds them.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vector3 center{0.0f};
  Vector3 size{1.0f};                              // box
  float radius = 0.5f;                             // sphere, capsule
  float height = 2.0f;                             // capsule, end to end
  int direction = 1;                               // capsule axis: 0 x, 1 y, 2 z
  const std::vector<Vector3>* vertices = nullptr;  // mesh
  const std::vector<int>* indices = nullptr;
  std::uint64_t meshVersion = 0;

  bool SameAs(const ColliderShape& o) const {
    return kind == o.kind && center == o.center && size == o.size && radius == o.radius && height == o.height &&
           direction == o.direction && meshVersion == o.meshVersion &&
           (!vertices || (o.vertices && vertices->size() == o.vertices->size())) &&
           (!indices || (o.indices && indices->size() == o.indices->size()));
  }
};

}  // namespace platform
