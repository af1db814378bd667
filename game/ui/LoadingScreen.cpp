/*
 * Starts a background scene load and copies its progress to the bar once a frame until the load is
 * done.
 */
#include "game/ui/LoadingScreen.h"

#include <algorithm>

#include "platform/core/Reflect.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"

using namespace platform;

DOORSTEP_TYPE(LoadingScreen) {
  r.Field("slider", &LoadingScreen::slider).Method("LoadLevel", &LoadingScreen::LoadLevel);
}

void LoadingScreen::LoadLevel(int sceneindex) { StartCoroutine(LoadAsyncrounus(sceneindex)); }

// A progress of 0.45 gives half a bar; the clamp holds anything above 0.9 at 1.
float LoadingScreen::BarFill(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

Routine LoadingScreen::LoadAsyncrounus(int index) {
  operation_ = SceneManager::LoadSceneAsync(index);
  // A second LoadLevel replaces operation_; this routine keeps following its own load.
  const std::shared_ptr<AsyncOperation> operation = operation_;
  // A null operation ends the routine at once.
  while (operation && !operation->isDone()) {
    if (Image* bar = slider.get()) bar->SetFillAmount(BarFill(operation->progress()));
    co_await WaitForNextFrame{};
  }
}
