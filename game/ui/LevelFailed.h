#pragma once
// The failure popup: restart the level or go home.
#include "platform/core/Behaviour.h"

class LevelFailed : public platform::Behaviour {
 public:
  void Restart();
  void Home();
};
