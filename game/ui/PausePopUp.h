#pragma once
// The pause popup and the HUD's pause button (also Esc): pauses, resumes, or leaves the level.
#include "platform/core/Behaviour.h"

class PausePopUp : public platform::Behaviour {
 public:
  void PauseButton();
  void Resume();
  void Restart();
  void Home();
};
