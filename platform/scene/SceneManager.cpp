/*
 * Forwards static calls from game code to the running engine's scene system, looked up afresh on
 * each call, so no state is kept here. Without that system, loads log an error and queries return
 * fallback values.
 */
#include "platform/scene/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneSystem.h"

namespace platform {

// A null caller keeps a missing system silent, as the queries need; callers must handle a nullptr
// result.
SceneSystem* SceneManager::System(const char* caller) {
  SceneSystem* s = Engine::Exists() ? Engine::Current().GetSystem<SceneSystem>() : nullptr;
  if (!s && caller) Log::Error(std::string("SceneManager.") + caller + ": no scene system is installed");
  return s;
}

void SceneManager::LoadScene(int buildIndex) {
  if (auto* s = System("LoadScene")) s->LoadScene(buildIndex);
}

void SceneManager::LoadScene(std::string_view sceneName) {
  auto* s = System("LoadScene");
  if (!s) return;
  int index = s->buildList().IndexOf(sceneName);
  // Stops an unknown name here, so a negative index never reaches the scene system.
  if (index < 0) {
    Log::Error("LoadScene: no scene named '" + std::string(sceneName) + "' in the build");
    return;
  }
  s->LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  if (auto* s = System("LoadSceneAsync")) return s->LoadSceneAsync(buildIndex);
  // With no system, the caller gets an operation already finished with false, not a null pointer.
  auto failed = std::make_shared<AsyncOperation>(buildIndex);
  failed->Finish(false);
  return failed;
}

int SceneManager::activeSceneBuildIndex() {
  auto* s = System(nullptr);
  // -1 also stands for no scene loaded yet, so callers can't tell the two apart.
  return s ? s->activeSceneBuildIndex() : -1;
}

std::string SceneManager::activeSceneName() {
  auto* s = System(nullptr);
  return s ? s->activeSceneName() : std::string();
}

int SceneManager::sceneCountInBuildSettings() {
  auto* s = System(nullptr);
  return s ? s->buildList().count() : 0;
}

}  // namespace platform
