/*
 * Plays a screen fade by switching an image on and firing one of three animator triggers. Awake
 * caches the trigger hashes and the image, so a fade works only once Awake has run. The image then
 * stays on until DisableImage is called.
 */
#include "game/ui/FadeEffect.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"

using namespace platform;

DOORSTEP_TYPE(FadeEffect) {
  r.Field("animator", &FadeEffect::animator)
      .Method("FadeIn", &FadeEffect::FadeIn)
      .Method("FadeOut", &FadeEffect::FadeOut)
      .Method("FadeInOut", &FadeEffect::FadeInOut)
      .Method("DisableImage", &FadeEffect::DisableImage);
}

void FadeEffect::Awake() {
  fadeInID = Animator::StringToHash("FadeIn");
  fadeOutID = Animator::StringToHash("FadeOut");
  fadeInOutID = Animator::StringToHash("FadeInOut");
  fadeImage = gameObject().GetComponent<Image>();
}

// The image goes on before the trigger fires; a missing image or animator is skipped.
void FadeEffect::Play(int trigger) {
  if (Image* image = fadeImage.get()) image->SetEnabled(true);
  if (Animator* a = animator.get()) a->SetTrigger(trigger);
}

void FadeEffect::FadeIn() { Play(fadeInID); }
void FadeEffect::FadeOut() { Play(fadeOutID); }
void FadeEffect::FadeInOut() { Play(fadeInOutID); }

void FadeEffect::DisableImage() {
  if (Image* image = fadeImage.get()) image->SetEnabled(false);
}
