#pragma once
// Fades a HUD control while a bell's marker lies under it on screen, so the HUD never hides where the player must go.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class CanvasGroup;
}

class MarkerClearance : public platform::Behaviour {
 public:
  /// The control's own group: faded while a marker lies under the control.
  platform::Ref<platform::CanvasGroup> group;
  /// The group's alpha while a marker lies under it (1 otherwise).
  float fadedAlpha = 0.3f;
  /// Canvas units round the control's rectangle that count as under it too.
  float margin = 8.0f;

  void Start() override;
  /// After the camera has followed the player this frame.
  void LateUpdate() override;
  /// Whether a marker lay under the control in the last frame.
  bool clearing() const { return clearing_; }

 private:
  std::vector<platform::Ref<platform::GameObject>> markers_;
  bool clearing_ = false;
};
