#pragma once
// A house door that opens for residents and closes behind them.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
}

class Door : public platform::Behaviour {
 public:
  enum class DoorState : std::int32_t { Closed = 0, Opened = 1 };

  platform::Ref<platform::Animator> animator;

  void Start() override;
  void DoorOpen();
  void DoorClose();
  DoorState doorState() const { return doorState_; }

 private:
  DoorState doorState_ = DoorState::Closed;
  std::int32_t DoorOpenID = 0;
  std::int32_t DoorCloseID = 0;
};
