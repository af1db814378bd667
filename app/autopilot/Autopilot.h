#pragma once
// Plays a level by itself through the on-screen joystick and the buttons, as a player would:
// it follows the guidance arrow, walks around what the level's solids block, keeps out of the
// cones, beams and camera footprints it can see, rings the bell and hides from its resident.
// What it sees is Lookout's, what the cells cost is CostLayers', the decisions are its own.
#include <chrono>
#include <memory>
#include <optional>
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
  /// The autopilot works in slices of about a tenth of a millisecond, one for each this many
  /// seconds of game time (so one a frame at 60 frames a second, three in a frame of 1/20 s):
  /// a look at the level takes four, a long search as many more as it needs.
  static constexpr float kSlice = 1.0f / 60.0f;

  /// Drives the engine's InputSystem, which must be there already. With a record stream, every
  /// stick change and press is also written there as a replay script (--input's format).
  explicit Autopilot(platform::Engine& engine, std::unique_ptr<std::ostream> record = nullptr);
  ~Autopilot() override;

  void EndOfFrame() override;

  /// Wall time the last frame spent looking and planning, and the processor time its thread
  /// spent on it (the same less whatever ran on that processor meanwhile).
  std::chrono::nanoseconds lastFrame() const { return lastFrame_; }
  std::chrono::nanoseconds lastFrameWork() const { return lastFrameWork_; }
  /// Wall time the last level's floor took to read, when the level came in.
  std::chrono::nanoseconds preparationTime() const { return preparationTime_; }
  /// Whether the record stream failed a write (the recording is then incomplete).
  bool recordFailed() const { return controls_.recordFailed(); }

 private:
  struct Level;
  enum class Mode { Hold, Go, Wait, Flee, Ring, Hide };
  // What a look at the level is doing; Idle between looks.
  enum class Stage { Idle, Look, Foresee, Decide };
  // The search a decision waits on: a route to go by or to hide by, or the hiding place (the
  // rung bell's round priced, then the cheapest ways out searched for a cell it does not see).
  enum class Job { None, Go, Hide, PriceRound, FindHidingPlace };

  void Prepare();
  void Slice();
  void Think();
  void Steer();
  /// A route to goal: patient, it waits while the way just ahead is watched (unless it is going
  /// through); else it is the way to hide.
  void PlanTo(std::size_t start, std::size_t goal, bool patient, bool through = false);
  void Begin(Job job, std::size_t goal = 0, const std::string& why = {});
  void AdvanceJob(bool alone);
  void SeekHidingPlace();
  void SearchForHidingPlace();
  void RouteFound(bool patient);
  void HidingPlaceFound();
  std::optional<std::size_t> PlayerCell() const;
  /// Whether the player's figure is ringing a bell (its ring gesture shows).
  bool Gesturing() const;
  /// Stops at once when the way ahead on the route it follows comes into sight.
  void StopShortOfSight();
  void SetMode(Mode mode, const std::string& why);

  platform::Engine& engine_;
  Controls controls_;
  platform::Ref<GameManager> preparedFor_;
  std::unique_ptr<Level> level_;
  Mode mode_ = Mode::Hold;
  float nextThink_ = 0.0f;
  Stage stage_ = Stage::Idle;
  float slices_ = 0.0f;  // slices this frame may still run
  Job job_ = Job::None;
  std::size_t jobGoal_ = 0;
  std::string jobWhy_;
  bool goThrough_ = false;  // the route searched for goes on through ground about to be watched
  std::chrono::nanoseconds lastFrame_{0};
  std::chrono::nanoseconds lastFrameWork_{0};
  std::chrono::nanoseconds preparationTime_{0};
  long long framesDriven_ = 0;
};

}  // namespace app
