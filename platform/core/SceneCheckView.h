#pragma once
// What a load-time check sees of the scene around a component: objects by name and where the file places them.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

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
  /// The first component that accepts takes, on the objects with that name in creation order;
  /// nullptr when there is none. Answers are remembered, so a check may ask for each component.
  virtual const Component* FirstNamed(std::string_view objectName, bool (*accepts)(const Component&)) const = 0;

  /// The first T on an object with that name.
  template <class T>
  const T* FirstNamed(std::string_view objectName) const {
    return static_cast<const T*>(
        FirstNamed(objectName, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
  }
};

}  // namespace platform
