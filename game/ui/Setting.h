#pragma once
// The sound on/off toggle: its icon, the listener volume and the stored choice.
#include <array>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class Sprite;
}  // namespace platform

class Setting : public platform::Behaviour {
 public:
  platform::Ref<platform::Image> soundIcon;
  /// 0 the sound-off icon, 1 the sound-on icon.
  std::array<std::shared_ptr<platform::Sprite>, 2> soundIconSprite;
  /// 1 sound on, 0 off; shared by every Setting.
  static inline int soundState = 1;

  void Start() override;
  void InitSound();
  void SetSound();
};
