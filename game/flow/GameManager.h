#pragma once
// The hub of a level: its state, the dispatch of state changes, and the references every other
// part of the level reaches it through.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class vThirdPersonAnimator;
class LevelManager;
class DirectionalArrowScript;
class CameraManager;
class FinishPoint;
class AudioClips;

class GameManager : public platform::Behaviour {
 public:
  enum class GameState : int {
    None = 0,
    InitState = 1,
    Start = 2,
    LevelCompleted = 3,
    LevelFailed = 4,
    PauseState = 5,
    ResumeGame = 6,
  };

  /// The level's state; every write is reported to the trace (old and new state).
  class StateField {
   public:
    operator GameState() const { return value_; }
    StateField& operator=(GameState state);

   private:
    GameState value_ = GameState::None;
  };

  static inline platform::Ref<GameManager> GM;

  StateField gameState;
  platform::Ref<vThirdPersonAnimator> playerAnimator;
  platform::Ref<LevelManager> LM;
  platform::Ref<DirectionalArrowScript> directionalArrow;
  platform::Ref<platform::GameObject> policeManager;
  /// Set by the level's CameraManager before its first frame.
  platform::Ref<CameraManager> cameraManager;
  /// Set by the level's FinishPoint before its first frame.
  platform::Ref<FinishPoint> finishPoint;
  /// The residents' voice sets.
  platform::Ref<AudioClips> audioClips;
  int currentLevel = 0;
  int totalLevel = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Performs the action of the current state.
  void GameStateManager();
  void GameStateManager(GameState state);
  /// Writes the state now; its action runs after delay scaled seconds.
  void GameStateManager(GameState state, float delay);
  /// Dispatches after delay scaled seconds, reading the state current then.
  void GameStateManager(float delay);

  void InitState();
  void LevelCompleted();
  void LevelFailed();
  void GamePause();

  /// The level number with at least two digits: 1 -> "01", 123 -> "123".
  static std::string LevelText(int level);
  static const char* StateName(GameState state);
};
