#pragma once
// The level's objective (bells to ring), the guidance from target to target, and the one place
// where a sighting of the player becomes a failed level.
#include <vector>

#include "game/flow/Catcher.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

class FollowAI;

class LevelManager : public platform::Behaviour {
 public:
  int bellObjective = 1;
  int currBellValue = 0;
  bool isObjectiveComplete = false;
  /// One per bell in ringing order, then the exit.
  std::vector<platform::Ref<platform::Transform>> targets;
  /// Who failed the level; kind Unknown until then.
  Catcher caughtBy;

  void InitLevelManager();
  /// Started by its caller on a behaviour of the caller's choosing (a bell starts it on itself).
  platform::Routine SetTarget(float delay);
  void UpdateBellState();
  /// A watcher without a resident of its own saw the player.
  void PlayerDetected();
  void PlayerDetected(const Catcher& by);
  /// A resident (or the officer) caught the player.
  void PlayerDetected(FollowAI& ai);
  /// The same, naming the watcher that saw him (a cone, a radar, the police car, a touch).
  void PlayerDetected(FollowAI& ai, Catcher by);
  /// Brings player and resident close and face to face.
  void MoveAiToPosition(FollowAI& ai);

 private:
  void RecordCatcher(Catcher by);
};
