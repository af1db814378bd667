#pragma once
// The start-up splash: placed disabled; once the consent popup enables it, opens the main menu 2 s later.
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

class Splash : public platform::Behaviour {
 public:
  static constexpr float delay = 2.0f;

  void Start() override;
  platform::Routine Delay_();
};
