#pragma once
// The one-line message of the HUD; shown only while the level runs.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}

class MassageBox : public platform::Behaviour {
 public:
  platform::Ref<platform::Text> massageText;

  /// Only while the state is Start; ignored otherwise.
  void ShowMassage(std::string massage);
  void DisableMassage();
};
