#pragma once
// The failure popup: says what caught the player, and offers restart or home.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}

class LevelFailed : public platform::Behaviour {
 public:
  /// One line naming the catcher ("Seen by a resident", "Caught on camera", ...).
  platform::Ref<platform::Text> reasonText;

  void OnEnable() override;
  void Restart();
  void Home();
};
