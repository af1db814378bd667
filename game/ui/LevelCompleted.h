#pragma once
// The completion popup: stores the next level the first time it is shown; its buttons leave the level.
#include "platform/core/Behaviour.h"

class LevelCompleted : public platform::Behaviour {
 public:
  void Start() override;
  void Restart();
  void Home();
  void NextLevel();

 private:
  void SetLevelCompelete();
};
