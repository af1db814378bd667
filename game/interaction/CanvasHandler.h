#pragma once
// HUD glue for the ring-bell button.
#include "platform/core/Behaviour.h"

class CanvasHandler : public platform::Behaviour {
 public:
  /// Bound to the ring-bell button: rings the bell in reach.
  void RingBellButtonPressed();
};
