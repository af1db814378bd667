#pragma once
// The real content on a headless engine with the game's systems: the scenes a player walks
// through, stepped at a fixed frame time. The preference store lives in memory for the test, so
// several runs in one test share it as runs of the game share the data folder.
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameSystems.h"
#include "game/ui/LoadingScreen.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneSystem.h"
#include "platform/system/Application.h"
#include "platform/ui/Button.h"

namespace menutest {

constexpr float kDt = 1.0f / 60.0f;

/// The shipped build's level select: its last scene.
inline int LevelSelectIndex() {
  platform::Assets::SetRoot(DOORSTEP_SOURCE_DIR "/content");
  std::string error;
  auto build = platform::BuildList::Load(platform::BuildList::DefaultPath(), error);
  if (!build) throw std::runtime_error(error);
  return build->count() - 1;
}

class GameRun {
 public:
  /// options may add scripted input or the autopilot; its build list is the content's.
  explicit GameRun(int startScene, const std::string& contentDir = DOORSTEP_SOURCE_DIR "/content",
                   app::GameSystemsOptions options = {}) {
    platform::Application::SetHeadless(true);  // links are traced, never opened
    platform::Assets::SetRoot(contentDir);
    platform::SceneLoader::ClearTemplateCache();
    std::string error;
    auto build = platform::BuildList::Load(platform::BuildList::DefaultPath(), error);
    if (!build) throw std::runtime_error(error);
    options.buildList = std::move(*build);
    if (!app::InstallGameSystems(engine, std::move(options), error)) throw std::runtime_error(error);
    scenes = engine.GetSystem<platform::SceneSystem>();
    if (!scenes->LoadNow(startScene)) throw std::runtime_error("cannot load scene " + std::to_string(startScene));
  }

  void Run(float seconds) { engine.RunSeconds(seconds, kDt); }
  int scene() const { return scenes->activeSceneBuildIndex(); }
  /// Frames until the scene changes (at most `seconds`); the new index, or the old one.
  int RunUntilSceneChanges(float seconds) {
    const int start = scene();
    for (float t = 0; t < seconds && scene() == start; t += kDt) engine.Frame(kDt);
    return scene();
  }

  /// An object by name, active or not.
  platform::GameObject* Object(const std::string& name) const {
    for (platform::GameObject* o : engine.AllObjects())
      if (o->name() == name && !o->isDestroyed()) return o;
    return nullptr;
  }
  template <class T>
  T* Get(const std::string& name) const {
    platform::GameObject* o = Object(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  /// Presses an active button as a player would; false when it is missing or not interactable.
  bool Press(const std::string& name) {
    platform::GameObject* o = engine.Find(name);
    platform::Button* b = o ? o->GetComponent<platform::Button>() : nullptr;
    return b && b->Click();
  }
  /// The build index the loading screen of this scene was sent, or -1 when none was created.
  int LoadingTarget() const {
    auto* screen = engine.FindObjectOfType<LoadingScreen>();
    return screen && screen->operation() ? screen->operation()->buildIndex() : -1;
  }

  platform::Engine engine;
  platform::SceneSystem* scenes = nullptr;
};

}  // namespace menutest
