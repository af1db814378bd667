#pragma once
// Starts the game-analytics service and sends its progression events from any scene.
#include <string>

#include "platform/core/Behaviour.h"

class AnalyticsManager : public platform::Behaviour {
 public:
  enum class GAEvent : int {
    None = 0,
    Started = 1,
    Failed = 2,
    Completed = 3,
  };

  /// Before its first frame: initialises the service (its keys are its own configuration).
  void Start() override;

  /// One progression event: progression 1 the application's version, 2 the value, score 0.
  /// Nothing before the service's initialisation was requested, and nothing for None.
  static void GA_Event(GAEvent gAEvent, const std::string& parameterValue);
};
