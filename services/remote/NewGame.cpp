/*
 * Turns a press of the button into an opened store page. The press handler walks from the ads
 * manager through the settings bridge to the client, asks it for the new game's link and hands
 * that to the attribution SDK with this object as receiver. The SDK's answer arrives in
 * onOpenStoreLinkGenerated, which opens the URL it is given.
 */
#include "services/remote/NewGame.h"

#include "game/flow/GameId.h"
#include "platform/core/Reflect.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/Sdks.h"
#include "platform/system/Application.h"
#include "services/ads/AdsManager.h"
#include "services/remote/ZEL_Ads.h"
#include "services/remote/ZEL_SDK/ZEL_Settings.h"

using namespace platform;

DOORSTEP_TYPE(NewGame) {
  r.Method("NewGameButton", &NewGame::NewGameButton)
      .Method(AttributionSdk::LinkReceiver, &NewGame::onOpenStoreLinkGenerated);
}

void NewGame::NewGameButton() {
  AdsManager* ads = AdsManager::AdsM.get();
  if (!ads) return;
  ZEL_Ads* bridge = ads->zEL_Ads.get();
  ZEL_SDK::ZEL_Settings* client = bridge ? bridge->ZEL_Settings_instance.get() : nullptr;
  if (!client) return;
  // Empty until the client has built its targeted list and found the first name in the apps list,
  // so an early press does nothing.
  const std::string link = client->GetNewGameAdLink();
  if (link.empty()) return;
  AttributionSdk* sdk = Sdks::attribution();
  if (!sdk) return;
  sdk->AttributeAndOpenStore(GameId::ID(link), "NewGame", {{"af_sub1", "MainMenu"}, {"custom_para", "NewGame_Custom"}},
                             *this);
}

void NewGame::onOpenStoreLinkGenerated(std::string link) { Application::OpenURL(link); }
