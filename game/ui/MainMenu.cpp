/*
 * Turns the main menu's buttons into scene loads or opened web pages, and asks for an ad banner
 * once the ads manager exists. Scene loads go through Open and links through OpenLink, and both
 * log and leave the menu as it is when they lack what they need.
 */
#include "game/ui/MainMenu.h"

#include <string>

#include "game/flow/Constant.h"
#include "game/flow/LevelUnlock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/system/Application.h"
#include "services/ads/AdsManager.h"

using namespace platform;

DOORSTEP_TYPE(MainMenu) {
  r.Method("RequestBanner_AfterInitialize", &MainMenu::RequestBanner_AfterInitialize)
      .Method("Play", &MainMenu::Play)
      .Method("Ready", &MainMenu::Ready)
      .Method("Facebook", &MainMenu::Facebook)
      .Method("PP", &MainMenu::PP)
      .Method("MoreGames", &MainMenu::MoreGames);
}

// The first try comes without delay, then one every half second until the handler cancels the
// repetition.
void MainMenu::Start() { InvokeRepeating("RequestBanner_AfterInitialize", 0.0f, bannerPollInterval); }

void MainMenu::RequestBanner_AfterInitialize() {
  AdsManager* ads = AdsManager::AdsM.get();
  if (!ads) return;
  ads->RequestBanner();
  // Reached only after a request was made; the name must be the one given to InvokeRepeating.
  CancelInvoke("RequestBanner_AfterInitialize");
}

void MainMenu::Play() {
  const int index = SceneManager::sceneCountInBuildSettings() - 1;
  Log::Info("MainMenu: loading scene " + std::to_string(index));
  Open(index);
}

void MainMenu::Ready() {
  const int totalLevel = SceneManager::sceneCountInBuildSettings() - 3;
  // Levels start at build index 2, so stored level 4 opens index 5.
  Open(LevelUnlock::LevelToOpen(totalLevel) + 1);
}

void MainMenu::Facebook() { OpenLink("FacebookPage", Constant::Links().FacebookPage); }
void MainMenu::PP() { OpenLink("PP", Constant::Links().PP); }
void MainMenu::MoreGames() { OpenLink("AndroidMoreGame", Constant::Links().AndroidMoreGame); }

// The instantiated Loading object does the load; the index reaches it as the "LoadLevel" message.
void MainMenu::Open(int buildIndex) {
  GameObject* loading = Templates::Instantiate("Loading");
  if (!loading) {
    Log::Error("MainMenu: no Loading template; staying on the menu");
    return;
  }
  loading->SendMessage("LoadLevel", buildIndex);
}

void MainMenu::OpenLink(const char* what, const std::string& url) {
  if (url.empty()) {
    Log::Warning(std::string("MainMenu: no ") + what + " link configured");
    return;
  }
  Application::OpenURL(url);
}
