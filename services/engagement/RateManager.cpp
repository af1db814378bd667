/*
 * Switches the rate popup on and holds the main menu's rate button back until a link is stored.
 * The automatic path from Start and the button's path both end in OpenPopUp, but only the first
 * asks CanEnable. Start count, rated flag and link are read from PlayerPrefs at each check.
 */
#include "services/engagement/RateManager.h"

#include <string>

#include "game/flow/Constant.h"
#include "game/flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"

using namespace platform;

DOORSTEP_TYPE(RateManager) {
  r.Field("isMainMenu", &RateManager::isMainMenu)
      .Field("ratePopUp", &RateManager::ratePopUp)
      .Required()
      .Field("rateButtom", &RateManager::rateButtom)
      .Method("ShowRatePopUp", &RateManager::ShowRatePopUp)
      .Method("RatePopUpButton", &RateManager::RatePopUpButton);
}

void RateManager::Start() {
  ShowRatePopUp();
  if (!isMainMenu) return;
  StartCoroutine(CheckForRateLink());
  // Counted after the check: the popup can open on its own from the third start on.
  PlayerPrefs::SetInt(Constant::GameStartCount, PlayerPrefs::GetInt(Constant::GameStartCount, 0) + 1);
}

void RateManager::ShowRatePopUp() {
  if (CanEnable() && IsRateLinkAvailable()) OpenPopUp();
}

bool RateManager::CanEnable() const {
  const bool rated = PlayerPrefs::GetInt(Constant::IsRated, 0) != 0;
  // Start raises the count after this check, so the first three starts read 0, 1 and 2, and the
  // third passes.
  if (isMainMenu) return PlayerPrefs::GetInt(Constant::GameStartCount, 0) >= 2 && !rated;
  const GameManager* gm = GameManager::GM.get();
  if (!gm) return false;
  // Levels 3, 6 and 9 leave 0 and pass; level 7 leaves 1 and does not.
  const int remainder = gm->currentLevel % 3;
  Log::Info("currentLevel " + std::to_string(remainder));
  return remainder == 0 && !rated;
}

bool RateManager::IsRateLinkAvailable() const { return !PlayerPrefs::GetString(Constant::RateURL, "").empty(); }

void RateManager::RatePopUpButton() {
  if (IsRateLinkAvailable()) OpenPopUp();
}

void RateManager::OpenPopUp() {
  if (GameObject* popup = ratePopUp.get()) popup->SetActive(true);
}

Routine RateManager::CheckForRateLink() {
  Button* button = rateButtom.get();
  if (!button) co_return;
  button->interactable = false;
  for (;;) {
    co_await WaitForSeconds{rateLinkPoll};
    // The button may have been destroyed during the wait, so the reference is tested again instead
    // of reusing the pointer taken earlier.
    if (!rateButtom) co_return;
    const bool available = IsRateLinkAvailable();
    rateButtom->interactable = available;
    if (available) co_return;
  }
}
