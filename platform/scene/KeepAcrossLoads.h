#pragma once
// Marks the root it is placed on to survive scene loads, so a scene file can place a run-long object.
#include "platform/core/Behaviour.h"

namespace platform {

class KeepAcrossLoads : public Behaviour {
 public:
  void Awake() override;
};

}  // namespace platform
