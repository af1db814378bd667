#pragma once
// The full-screen fade, played by an animator whose clips end by calling DisableImage.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
class Image;
}  // namespace platform

class FadeEffect : public platform::Behaviour {
 public:
  platform::Ref<platform::Animator> animator;

  void Awake() override;
  void FadeIn();
  void FadeOut();
  void FadeInOut();
  void DisableImage();

 private:
  void Play(int trigger);
  int fadeInID = 0;
  int fadeOutID = 0;
  int fadeInOutID = 0;
  platform::Ref<platform::Image> fadeImage;
};
