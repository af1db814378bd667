#pragma once
// Plays a level by itself through the on-screen joystick and the buttons, as a player would:
// it follows the guidance arrow, walks around what the level's solids block, keeps out of the
// cones, beams and camera footprints it can see, rings the bell and hides from its resident.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/autopilot/RoutePlanner.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Math.h"

namespace platform {
class Engine;
class InputSystem;
}  // namespace platform

class FollowAI;
class GameManager;

namespace app {

class Autopilot : public platform::EngineSystem {
 public:
  /// Seconds of game time between two looks at the level.
  static constexpr float kThinkInterval = 0.1f;

  /// Drives the engine's InputSystem, which must be there already. With a record stream, every
  /// stick change and press is also written there as a replay script (--input's format).
  explicit Autopilot(platform::Engine& engine, std::unique_ptr<std::ostream> record = nullptr);
  ~Autopilot() override;

  void EndOfFrame() override;

  /// Wall time the last frame spent looking and planning.
  std::chrono::nanoseconds lastFrame() const { return lastFrame_; }
  /// Wall time the last level's floor took to read, when the level came in.
  std::chrono::nanoseconds preparationTime() const { return preparationTime_; }
  /// Whether the record stream failed a write (the recording is then incomplete).
  bool recordFailed() const { return record_ && !*record_; }

 private:
  struct Level;
  enum class Mode { Hold, Go, Wait, Flee, Ring, Hide };

  void Prepare();
  void Think();
  void Look();
  void Foresee();
  void ForeseeRound(const FollowAI& resident);
  Level& l() { return *level_; }
  void Steer();
  void PlanTo(std::size_t start, std::size_t goal, bool patient);
  bool FindHidingPlace(std::size_t start);
  RoutePlanner::Costs HideCosts() const;
  void SetMode(Mode mode, const std::string& why);
  void Stick(platform::Vector2 value);
  void Press(const std::string& button);
  /// The time a replay gives an action taken now: inside the next frame, where it takes effect.
  static double ReplayTime();

  platform::Engine& engine_;
  platform::InputSystem& input_;
  platform::Ref<GameManager> preparedFor_;
  std::unique_ptr<Level> level_;
  std::unique_ptr<std::ostream> record_;
  Mode mode_ = Mode::Hold;
  float nextThink_ = 0.0f;
  int stage_ = 0;  // of the look at the level under way; 0 between looks
  platform::Vector2 sent_{0.0f};
  bool sentAny_ = false;
  std::chrono::nanoseconds lastFrame_{0};
  std::chrono::nanoseconds preparationTime_{0};
  long long framesDriven_ = 0;
};

}  // namespace app
