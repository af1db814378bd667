#pragma once
// Marks what the camera must keep in view: whatever stands between the camera and it is drawn see-through.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/LiveList.h"

namespace platform {

class CameraFocus : public Behaviour {
 public:
  ~CameraFocus() override;

  /// The ground within this distance of the object's position stays visible (world units).
  float radius = 2.5f;
  /// Height of what stands there, from the object's position up (world units).
  float height = 1.8f;

  static const std::vector<CameraFocus*>& All() { return LiveList<CameraFocus>::All(); }
  void OnEnable() override { LiveList<CameraFocus>::Add(this); }
  void OnDisable() override { LiveList<CameraFocus>::Remove(this); }
};

}  // namespace platform
