#pragma once
// Plays a level by itself through the on-screen joystick and the buttons, as a player would:
// it follows the guidance arrow, walks around what the level's solids block, keeps out of the
// cones, beams and camera footprints it can see, rings the bell and hides from its resident.
// What it sees is Lookout's, what the cells cost is CostLayers', the decisions are its own.
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/autopilot/Controls.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Math.h"

namespace platform {
class Engine;
class InputSystem;
}  // namespace platform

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
  bool recordFailed() const { return controls_.recordFailed(); }

 private:
  struct Level;
  enum class Mode { Hold, Go, Wait, Flee, Ring, Hide };

  void Prepare();
  void Think();
  void Steer();
  void PlanTo(std::size_t start, std::size_t goal, bool patient);
  bool FindHidingPlace(std::size_t start);
  void SetMode(Mode mode, const std::string& why);

  platform::Engine& engine_;
  Controls controls_;
  platform::Ref<GameManager> preparedFor_;
  std::unique_ptr<Level> level_;
  Mode mode_ = Mode::Hold;
  float nextThink_ = 0.0f;
  int stage_ = 0;  // of the look at the level under way; 0 between looks
  std::chrono::nanoseconds lastFrame_{0};
  std::chrono::nanoseconds preparationTime_{0};
  long long framesDriven_ = 0;
};

}  // namespace app
