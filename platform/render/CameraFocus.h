#pragma once
// Marks what the camera must keep in view: whatever stands between the camera and it is drawn see-through.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/LiveSet.h"

namespace platform {

class CameraFocus : public Behaviour {
 public:
  ~CameraFocus() override;

  /// The ground within this distance of the object's position stays visible (world units).
  float radius = 2.5f;
  /// Height of what stands there, from the object's position up (world units).
  float height = 1.8f;

  static const std::vector<CameraFocus*>& All() { return LiveSet<CameraFocus>::All(); }
  void OnEnable() override { LiveSet<CameraFocus>::Join(*this); }
  void OnDisable() override { LiveSet<CameraFocus>::Leave(*this); }
};

}  // namespace platform
