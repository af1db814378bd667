/*
 * Runs the star row of the rate popup. Enabling the object resets the stars to white and
 * pressable; RateUs colours and locks the chosen ones, stores the rated flag and schedules
 * OpenPlayStore, which hides the popup and opens the stored link. RateManager reads that flag and
 * stops opening the popup on its own.
 */
#include "services/engagement/RatePopUp.h"

#include <algorithm>
#include <string>

#include "game/flow/Constant.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/system/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace platform;

DOORSTEP_TYPE(RatePopUp) {
  r.Field("starImage", &RatePopUp::starImage)
      .Field("starColor", &RatePopUp::starColor)
      .Method("RateUs", &RatePopUp::RateUs)
      .Method("OpenPlayStore", &RatePopUp::OpenPlayStore)
      .Method("ClosePopUp", &RatePopUp::ClosePopUp);
}

namespace {

Button* StarButton(Image& star) { return star.gameObject().GetComponent<Button>(); }

}  // namespace

void RatePopUp::OnEnable() {
  Log::Info("RatePopUp OnEnable");
  InitPopUp();
}

void RatePopUp::InitPopUp() {
  for (const Ref<Image>& ref : starImage) {
    Image* star = ref.get();
    if (!star) continue;
    star->color = Color{1, 1, 1, 1};
    if (Button* b = StarButton(*star)) b->interactable = true;
  }
}

void RatePopUp::RateUs(int ratingValue) {
  // A rating past the last star colours them all; none at 0 or below.
  const int stars = std::clamp(ratingValue, 0, static_cast<int>(starImage.size()));
  for (int i = 0; i < stars; ++i) {
    Image* star = starImage[static_cast<std::size_t>(i)].get();
    // An empty slot is skipped but keeps its place: rating 3 covers indexes 0 to 2 even if one has
    // no image.
    if (!star) continue;
    star->color = starColor;
    if (Button* b = StarButton(*star)) b->interactable = false;
  }
  Invoke("OpenPlayStore", storeDelay);
  // Stored at the press, whatever the rating, and not when the store opens.
  PlayerPrefs::SetInt(Constant::IsRated, 1);
}

void RatePopUp::OpenPlayStore() {
  // Hidden before the link is read, so the popup closes even with nothing to open.
  gameObject().SetActive(false);
  const std::string link = PlayerPrefs::GetString(Constant::RateURL, "");
  if (link.empty()) {
    Log::Info("RatePopUp: no rate link to open");
    return;
  }
  Application::OpenURL(link);
}

void RatePopUp::ClosePopUp() { gameObject().SetActive(false); }
