#pragma once
// The level's objective (bells to ring), the guidance from target to target, and the one place
// where a sighting of the player becomes a failed level.
#include <vector>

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

  void InitLevelManager();
  /// Started by its caller on a behaviour of the caller's choosing (a bell starts it on itself).
  platform::Routine SetTarget(float delay);
  void UpdateBellState();
  /// A watcher without a resident of its own saw the player.
  void PlayerDetected();
  /// A resident (or the officer) caught the player.
  void PlayerDetected(FollowAI& ai);
  /// Brings player and resident close and face to face.
  void MoveAiToPosition(FollowAI& ai);
};
