#pragma once
// Fits its UI rectangle to the device's safe area, now and whenever the area changes.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Screen.h"

namespace platform {
class RectTransform;
}

class SafeAreaPanel : public platform::Behaviour {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RefreshPanel(const platform::Rect& safeArea);

 private:
  platform::Ref<platform::RectTransform> _rectTransform;
  bool android = true;
  bool ios = true;
};
