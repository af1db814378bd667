#pragma once
// Frame step 1: turns the window layer's raw events and the input script into this frame's Input state.
//
// The window layer feeds events as they arrive (between frames, or from its own ReadInput);
// they are queued and take effect, in order, at this system's next ReadInput. Add this system
// before the UISystem so that UI presses see the same frame's input.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/Touch.h"

namespace platform {

class Engine;

class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;

  void ReadInput() override;

  // ---- raw feed from the window layer (no SDL types; positions in screen pixels, origin
  // bottom-left, y up: the window layer flips SDL's top-left y) ----
  void FeedKey(KeyCode key, bool down);
  /// An SDL keycode (SDLK_*); keys without a code here are ignored.
  void FeedSdlKey(int sdlKeycode, bool down);
  /// Absolute position and the movement since the last motion event (dy > 0 is upwards).
  void FeedMouseMotion(float x, float y, float dx, float dy);
  /// Button 0 left, 1 right, 2 middle (SDL's 1, 3, 2 must be mapped by the caller), at (x, y).
  void FeedMouseButton(int button, bool down, float x, float y);
  /// Wheel steps, positive away from the user.
  void FeedMouseWheel(float steps);
  /// Phase Began, Moved, Ended or Canceled (Stationary is worked out here).
  void FeedTouch(int fingerId, TouchPhase phase, float x, float y);
  /// Stick values -1..1 with +y up, triggers 0..1.
  void FeedControllerAxis(ControllerAxis axis, float value);
  void FeedControllerButton(ControllerButton button, bool down);
  /// SDL game-controller axis index and raw value (-32768..32767; SDL's y points down).
  void FeedSdlControllerAxis(int sdlAxis, int sdlValue);
  void FeedSdlControllerButton(int sdlButton, bool down);
  /// A controller appeared or went away; going away releases its buttons and centres its axes.
  void FeedControllerConnected(bool connected);
  /// The application went to the background (minimised, lost focus) or came back. Each change
  /// reaches every live behaviour's OnApplicationPause at the next ReadInput; repeats do not.
  void FeedApplicationPause(bool paused);
  bool applicationPaused() const { return applicationPaused_; }

  // ---- scripted input ----
  /// Replaces the script (nullptr removes it). Its actions take effect at the start of the frame
  /// whose span of unscaled time holds their time: frame N spans [start, start + length) where
  /// start is the unscaled time before the frame and length is taken to be the previous frame's
  /// (exact at a fixed frame time; the first frame takes only times up to 0).
  void SetScript(std::unique_ptr<ScriptedInput> script);
  const ScriptedInput* script() const { return script_.get(); }

  /// What the runner calls for --input FILE: loads the file and installs it into the engine's
  /// InputSystem (adding one if the engine has none). False with "PATH:LINE: reason" in error
  /// when the file is missing or malformed; nothing is installed then.
  static bool InstallScript(Engine& engine, const std::string& path, std::string& error);
  /// One action of a script's kinds, from a program driving the game live: it takes effect at
  /// the next ReadInput, after the raw events queued before it.
  void Perform(const ScriptedAction& action);

 private:
  struct KeyEvent {
    KeyCode key;
    bool down;
  };
  struct MotionEvent {
    Vector2 position;
    Vector2 delta;
  };
  struct MouseButtonEvent {
    int button;
    bool down;
    Vector2 position;
  };
  struct WheelEvent {
    float steps;
  };
  struct TouchEvent {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
  };
  struct AxisEvent {
    ControllerAxis axis;
    float value;
  };
  struct ConnectEvent {
    bool connected;
  };
  struct PauseEvent {
    bool paused;
  };
  using RawEvent = std::variant<KeyEvent, MotionEvent, MouseButtonEvent, WheelEvent, TouchEvent, AxisEvent,
                                ConnectEvent, PauseEvent, ScriptedAction>;

  void Roll();
  void Apply(const RawEvent& event);
  void ApplyKey(KeyCode key, bool down);
  void ApplyScript();
  void ApplyAction(const ScriptedAction& action);
  void ApplyPause(bool paused);

  std::vector<RawEvent> queue_;
  std::unique_ptr<ScriptedInput> script_;
  double clock_ = 0.0;
  bool clockStarted_ = false;
  bool applicationPaused_ = false;
};

}  // namespace platform
