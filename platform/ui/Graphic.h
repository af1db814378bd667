#pragma once
// Base of the drawn UI widgets (Image, Text): a tint colour and whether pointers can hit it.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

class Graphic : public Behaviour {
 public:
  /// Registered as "color"; animation clips address "color.a" and the other channels.
  Color color{1, 1, 1, 1};
  /// When on, this graphic catches pointer presses over its rectangle (passing them to the
  /// nearest Button or Joystick on its object or above it).
  bool raycastTarget = true;

  /// Live with raycastTarget on.
  bool IsRaycastTarget() const;
};

}  // namespace platform
