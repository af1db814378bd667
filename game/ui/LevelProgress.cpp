#include "game/ui/LevelProgress.h"

#include "game/flow/GameManager.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/system/Trace.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using namespace platform;

DOORSTEP_TYPE(LevelProgress) {
  r.Field("policeBar", &LevelProgress::policeBar)
      .Field("heatBar", &LevelProgress::heatBar)
      .Field("progressBar", &LevelProgress::progressBar)
      .Field("canvasGroup", &LevelProgress::canvasGroup);
}

void LevelProgress::UpdateProgress(float progressBarValue, float time_, bool ignoreDelay) {
  // A hidden bar (full, with the police called, or under a popup) takes no rise: a routine cannot
  // run on it, and a priority request would otherwise open the way to one try a frame.
  if (!gameObject().activeInHierarchy()) return;
  if (ignoreDelay) {
    StopAllCoroutines();
    waitForEndDelay = false;
  } else if (waitForEndDelay) {
    return;
  }
  StopAllCoroutines();
  Image* bar = progressBar.get();
  StartCoroutine(FillBar(bar ? bar->fillAmount() : 0.0f, progressBarValue, time_));
}

Routine LevelProgress::FillBar(float startValue, float endValue, float completeTime) {
  waitForEndDelay = true;
  Image* bar = progressBar.get();
  if (bar) bar->color.a = 1.0f;
  float interpolation = 0.0f;
  endValue = startValue + endValue;
  if (CanvasGroup* group = canvasGroup.get()) group->alpha = 1.0f;
  while (interpolation <= 1.0f) {
    // A rise of no duration lands at once rather than dividing by zero.
    interpolation = completeTime > 0.0f ? interpolation + Time::deltaTime() / completeTime : 2.0f;
    // The last step lands exactly on the target, so a full bar reads exactly 1.
    const float fill = interpolation >= 1.0f ? endValue : Mathf::Lerp(startValue, endValue, interpolation);
    if ((bar = progressBar.get())) bar->SetFillAmount(fill);
    co_await WaitForEndOfFrame{};
  }
  waitForEndDelay = false;
  delayBeforeHeatDecrease = 1.0f;
  if ((bar = progressBar.get())) Trace::Emit("heat", {{"fill", bar->fillAmount()}});
}

void LevelProgress::Update() {
  Image* bar = progressBar.get();
  if (!bar) return;
  if (bar->fillAmount() == 1.0f) {
    if (GameManager* gm = GameManager::GM.get(); gm && gm->policeManager && !gm->policeManager->activeSelf()) {
      gm->policeManager->SetActive(true);
      Trace::Emit("heat", {{"police", true}});
    }
    if (heatBar) heatBar->SetActive(false);
    if (policeBar) policeBar->SetActive(true);
  }
  if (waitForEndDelay) return;
  delayBeforeHeatDecrease -= Time::deltaTime();
  if (delayBeforeHeatDecrease >= 0.0f) return;
  bar->SetFillAmount(bar->fillAmount() + Time::deltaTime() / -15.0f);
  if (bar->fillAmount() <= 0.1f)
    if (CanvasGroup* group = canvasGroup.get())
      group->alpha = Mathf::Lerp(group->alpha, 0.5f, Time::deltaTime() * 10.0f);
}
