#pragma once
// The level's HUD controller: the registry of on-screen pieces and the three ways out of a level.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
class Text;
}  // namespace platform
class FadeEffect;
class MassageBox;
class LevelManager;
class LevelCompleted;
class LevelFailed;
class PausePopUp;
class LevelProgress;
class BellRing;

class CanvasManager : public platform::Behaviour {
 public:
  static inline platform::Ref<CanvasManager> CM;

  platform::Ref<platform::Button> ringBell;
  /// The bell whose volume the player entered last.
  platform::Ref<BellRing> ringBellRef;
  platform::Ref<FadeEffect> fadeEffect;
  platform::Ref<LevelCompleted> levelCompleted;
  platform::Ref<LevelFailed> levelFailed;
  platform::Ref<PausePopUp> pausePopUp;
  platform::Ref<LevelProgress> levelProgress;
  platform::Ref<MassageBox> massageBox;
  platform::Ref<platform::GameObject> HUD;
  platform::Ref<platform::Text> bellStatsText;

  void Awake() override;
  void OnDestroy() override;
  /// Esc pauses a running level and resumes a paused one, like the pause popup's buttons.
  void Update() override;

  void InitCanvasManager();
  /// Redraws the bell counter as "rung/objective".
  void UpdateBellStatus();
  /// Counts one rung bell (clamped to the objective) and redraws; the argument has no effect.
  void UpdateBellStatus(int value);
  void Restart();
  void Home();
  void NextLevel();

 private:
  void LeaveTo(int buildIndex);
  platform::Ref<LevelManager> levelManager;
};
