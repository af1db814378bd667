#pragma once
// Scene loading for game code: the scene system of the running engine, by build index.
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/AsyncOperation.h"

namespace platform {

class SceneSystem;

class SceneManager {
 public:
  /// Replaces the scene at the end of this frame.
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view sceneName);
  /// Progress 0..0.9 while loading; done at the end of the frame that replaces the scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  /// -1 before the first scene is loaded.
  static int activeSceneBuildIndex();
  static std::string activeSceneName();
  static int sceneCountInBuildSettings();

 private:
  static SceneSystem* System(const char* caller);
};

}  // namespace platform
