#pragma once
// The heat bar: rises in smooth steps with bells and sightings, drains after a rest, and calls the
// police once it is full.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class CanvasGroup;
class Image;
}  // namespace platform

class LevelProgress : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> policeBar;
  platform::Ref<platform::GameObject> heatBar;
  /// Its fill amount is the heat, 0..1.
  platform::Ref<platform::Image> progressBar;
  platform::Ref<platform::CanvasGroup> canvasGroup;

  void Update() override;
  /// Asks for a rise of progressBarValue (added to the fill) over time_ scaled seconds. Without
  /// ignoreDelay it is dropped while a rise runs; with it, it interrupts the running rise.
  void UpdateProgress(float progressBarValue, float time_, bool ignoreDelay);
  platform::Routine FillBar(float startValue, float endValue, float completeTime);

 private:
  bool waitForEndDelay = true;
  float delayBeforeHeatDecrease = 1.0f;  // seconds
};
