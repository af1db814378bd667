#pragma once
// What a load-time check sees of the scene around a component: objects by name and where the file places them.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Component;

class SceneCheckView {
 public:
  /// An object's place in the world, composed from the file's transforms down from its root.
  struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.0f};
  };

  virtual ~SceneCheckView() = default;
  /// Where the object holding c stands (c is a component of the scene being checked).
  virtual Pose PoseOf(const Component& c) const = 0;
  /// The components of every object with that name, object by object in creation order.
  virtual std::vector<const Component*> ComponentsNamed(std::string_view objectName) const = 0;
};

}  // namespace platform
