#pragma once
// When the rate prompt opens on its own: from the third main-menu start and on every third level,
// while the player has not rated and a rate link is known; and the main menu's rate button.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
}

class RateManager : public platform::Behaviour {
 public:
  /// Seconds between the rate button's looks for a rate link.
  static constexpr float rateLinkPoll = 0.5f;

  /// The main menu's manager (true) or a level's.
  bool isMainMenu = false;
  /// The popup holding RatePopUp; placed inactive.
  platform::Ref<platform::GameObject> ratePopUp;
  /// The main menu's rate button.
  platform::Ref<platform::Button> rateButtom;

  void Start() override;

  /// Opens the popup when CanEnable and then IsRateLinkAvailable answer true.
  void ShowRatePopUp();
  /// "RateURL" holds a link.
  bool IsRateLinkAvailable() const;
  /// The rate button: opens the popup whenever a rate link is known.
  void RatePopUpButton();

 private:
  bool CanEnable() const;
  platform::Routine CheckForRateLink();
  void OpenPopUp();
};
