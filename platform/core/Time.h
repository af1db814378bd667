#pragma once
// Game time as the frame loop advances it: scaled and unscaled seconds, the physics step.

namespace platform {

namespace detail {
struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  long long frameCount = 0;
  bool inFixedStep = false;
};
}  // namespace detail

class Time {
 public:
  /// Seconds of this frame times the time scale (reads fixedDeltaTime inside a physics step).
  static float deltaTime() { return state_.deltaTime; }
  /// Seconds of this frame, unaffected by the time scale.
  static float unscaledDeltaTime() { return state_.unscaledDeltaTime; }
  /// Scaled seconds since the engine started.
  static float time() { return static_cast<float>(state_.time); }
  static double timeAsDouble() { return state_.time; }
  static float unscaledTime() { return static_cast<float>(state_.unscaledTime); }
  static double unscaledTimeAsDouble() { return state_.unscaledTime; }
  static float timeScale() { return state_.timeScale; }
  /// 0 holds scaled time, routines, delayed calls and physics; negative values count as 0.
  static void SetTimeScale(float scale) { state_.timeScale = scale < 0.0f ? 0.0f : scale; }
  static float fixedDeltaTime() { return state_.fixedDeltaTime; }
  /// Frame time is capped at this many seconds before scaling.
  static float maximumDeltaTime() { return state_.maximumDeltaTime; }
  /// Number of the frame being run, from 1.
  static long long frameCount() { return state_.frameCount; }
  static bool inFixedStep() { return state_.inFixedStep; }

 private:
  friend class Engine;
  static inline detail::TimeState state_{};
};

}  // namespace platform
