/*
 * Holds back the splash and the client manager until consent is stored in the preferences.
 * Enabling the popup and accepting it both lead to InitPopup, which either leaves the popup
 * showing or starts both objects and hides it.
 */
#include "services/ads/ConscentPopup.h"

#include <string>

#include "game/flow/Constant.h"
#include "game/ui/Splash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/system/Application.h"

using namespace platform;

DOORSTEP_TYPE(ConscentPopup) {
  r.Field("splash", &ConscentPopup::splash)
      .Field("zelManager", &ConscentPopup::zelManager)
      .Field("acceptButton", &ConscentPopup::acceptButton)
      .Method("ConscentAccept", &ConscentPopup::ConscentAccept)
      .Method("PrivacyPolicy", &ConscentPopup::PrivacyPolicy)
      .Method("EnableAcceptButton", &ConscentPopup::EnableAcceptButton);
}

void ConscentPopup::OnEnable() { InitPopup(); }

void ConscentPopup::InitPopup() {
  // The name must match the one registered above, as the call is looked up by text.
  Invoke("EnableAcceptButton", acceptDelay);
  // A missing key reads as 0, that is, not accepted.
  if (PlayerPrefs::GetInt(ConsentKey, 0) <= 0) return;
  if (Splash* s = splash.get()) s->SetEnabled(true);
  if (GameObject* client = zelManager.get()) client->SetActive(true);
  gameObject().SetActive(false);
}

void ConscentPopup::EnableAcceptButton() {
  if (GameObject* button = acceptButton.get()) button->SetActive(true);
}

void ConscentPopup::ConscentAccept() {
  // Stored before InitPopup, which reads it back to decide whether to go on.
  PlayerPrefs::SetInt(ConsentKey, 1);
  InitPopup();
}

void ConscentPopup::PrivacyPolicy() {
  const std::string url = Constant::Links().PP;
  if (url.empty()) {
    Log::Warning("ConscentPopup: no PP link configured");
    return;
  }
  Application::OpenURL(url);
}
