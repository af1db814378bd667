#pragma once
// The privacy-consent gate of the start-up scene: nothing starts until the player has accepted once.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}
class Splash;

class ConscentPopup : public platform::Behaviour {
 public:
  static constexpr const char* ConsentKey = "ConsentPopUp";
  static constexpr float acceptDelay = 1.0f;

  /// Placed disabled; enabled on acceptance.
  platform::Ref<Splash> splash;
  /// The client manager object; placed inactive, switched on at acceptance.
  platform::Ref<platform::GameObject> zelManager;
  /// Placed inactive; shown a second after the popup, so it cannot be pressed unread.
  platform::Ref<platform::GameObject> acceptButton;

  void OnEnable() override;
  /// Bound to the accept button.
  void ConscentAccept();
  /// Bound to the privacy-policy button; works whether or not consent is given.
  void PrivacyPolicy();
  /// By name, acceptDelay after the popup shows.
  void EnableAcceptButton();

 private:
  void InitPopup();
};
