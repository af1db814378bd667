#pragma once
// A level built in code on a small build list: the hub, the objectives with their targets, the HUD
// with bell counter, message line and popups, a player, and a recording "Loading" template.
#include <string>
#include <vector>

#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/LevelCompleted.h"
#include "game/ui/LevelFailed.h"
#include "game/ui/LevelProgress.h"
#include "game/ui/PausePopUp.h"
#include "game/ui/MassageBox.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneSystem.h"
#include "platform/ui/Text.h"
#include "tests/platform/scene/TempContent.h"

namespace platform {
class CanvasGroup;
class Image;
}  // namespace platform

namespace leveltest {

constexpr float kDt = 1.0f / 60.0f;

/// Stands in the "Loading" template: remembers every index it is asked to load.
class LoadRecorder : public platform::Behaviour {
 public:
  static inline std::vector<int> requests;
  void LoadLevel(int index) { requests.push_back(index); }
};

struct LevelOptions {
  int sceneCount = 8;
  int sceneIndex = 2;
  int targets = 4;
};

class LevelFixture {
 public:
  explicit LevelFixture(LevelOptions options = {});
  ~LevelFixture();

  /// Runs frames until `seconds` of game time have passed.
  void Run(float seconds) { engine.RunSeconds(seconds, kDt); }
  bool MessageShown(const std::string& text) const;

  TempContent content;
  platform::Engine engine;
  platform::SceneSystem* scenes = nullptr;
  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;
  CanvasManager* cm = nullptr;
  MassageBox* box = nullptr;
  platform::Text* bellText = nullptr;
  platform::Text* messageText = nullptr;
  DirectionalArrowScript* arrow = nullptr;
  vThirdPersonAnimator* player = nullptr;
  platform::GameObject* hud = nullptr;
  platform::GameObject* completedPopup = nullptr;
  platform::GameObject* failedPopup = nullptr;
  platform::GameObject* pausePopup = nullptr;
  PausePopUp* pause = nullptr;
  // The heat bar: its fill image inside a group, and the police objects it switches on.
  LevelProgress* progress = nullptr;
  platform::Image* heatImage = nullptr;
  platform::CanvasGroup* heatGroup = nullptr;
  platform::GameObject* heatBar = nullptr;
  platform::GameObject* policeBar = nullptr;
  platform::GameObject* police = nullptr;
  std::vector<platform::GameObject*> targets;
};

}  // namespace leveltest
