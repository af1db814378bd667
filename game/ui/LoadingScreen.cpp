#include "game/ui/LoadingScreen.h"

#include "platform/core/Reflect.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"

using namespace platform;

DOORSTEP_TYPE(LoadingScreen) {
  r.Field("slider", &LoadingScreen::slider).Method("LoadLevel", &LoadingScreen::LoadLevel);
}

void LoadingScreen::LoadLevel(int sceneindex) { StartCoroutine(LoadAsyncrounus(sceneindex)); }

Routine LoadingScreen::LoadAsyncrounus(int index) {
  auto operation = SceneManager::LoadSceneAsync(index);
  while (operation && !operation->isDone()) {
    // The loader reports up to 0.9 while loading; the bar shows that as full.
    if (Image* bar = slider.get()) bar->SetFillAmount(operation->progress() / 0.9f);
    co_await WaitForNextFrame{};
  }
}
