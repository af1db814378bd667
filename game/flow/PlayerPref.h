#pragma once
// Writes one scene-configured preference when its bound button or event fires.
#include <string>

#include "platform/core/Behaviour.h"

class PlayerPref : public platform::Behaviour {
 public:
  enum class DataType : int { None = 0, int_ = 1, float_ = 2, string_ = 3 };
  struct PlayerPrefSetting {
    std::string playerPref_Tag;
    std::string playerPref_Value;
    DataType dataType = DataType::None;
  };

  PlayerPrefSetting playerPrefSetting;

  /// Stores nothing and logs the reason when the value does not parse as the chosen type.
  void SetPlayerPref();
};
