#pragma once
// A reward-video button the scenes may carry; none of its operations acts, and it grants nothing.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
}

class VideoAdsButton : public platform::Behaviour {
 public:
  /// Never written: no reward video is offered through this button.
  static inline bool isVideoAdAvail = false;

  /// The preference key a reward would go to.
  std::string keyName;
  /// The reward that would be given.
  int amount = 0;

  void Start() override {}
  void OnEnable() override {}
  void ShowVideoAds() {}
  void HasVideoAds() {}

 private:
  platform::Ref<platform::Button> button;  // never set
};
