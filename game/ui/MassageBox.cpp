/*
 * Shows and hides a single HUD message by switching the text's own object on and off.
 */
#include "game/ui/MassageBox.h"

#include "game/flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

DOORSTEP_TYPE(MassageBox) {
  r.Field("massageText", &MassageBox::massageText)
      .Method("ShowMassage", &MassageBox::ShowMassage)
      .Method("DisableMassage", &MassageBox::DisableMassage);
}

void MassageBox::ShowMassage(std::string massage) {
  GameManager* gm = GameManager::GM.get();
  if (!gm || gm->gameState != GameManager::GameState::Start) return;
  platform::Text* text = massageText.get();
  if (!text) return;
  // The new words are set before the object is shown, so the previous message does not reappear.
  text->SetText(std::move(massage));
  text->gameObject().SetActive(true);
}

void MassageBox::DisableMassage() {
  if (platform::Text* text = massageText.get()) text->gameObject().SetActive(false);
}
