#pragma once
// What the player is pressing this frame: keys, named axes, mouse, touches and a game controller.
//
// The state is rolled once per frame by the InputSystem at frame step 1, so "Down"/"Up" queries
// hold for exactly one frame. Without an InputSystem every query reads as idle.
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"
#include "platform/input/PointerEvent.h"
#include "platform/input/Touch.h"

namespace platform {

/// Game controller axes, in SDL's game-controller order.
enum class ControllerAxis { LeftX = 0, LeftY = 1, RightX = 2, RightY = 3, TriggerLeft = 4, TriggerRight = 5 };
inline constexpr int ControllerAxisCount = 6;

/// Game controller buttons, in SDL's game-controller order; button b reads as key
/// KeyCode::JoystickButton0 + b as well.
enum class ControllerButton {
  A = 0,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
};
inline constexpr int ControllerButtonCount = 15;

namespace detail {
struct InputState {
  std::bitset<KeyCodeCount> held, down, up;
  Vector2 mousePosition{0.0f};
  Vector2 mouseDelta{0.0f};  // pixels moved during the previous frame, y up
  float scrollDelta = 0.0f;
  std::vector<Touch> touches;
  std::vector<PointerEvent> pointerEvents;  // this frame's, in arrival order
  float controllerAxes[ControllerAxisCount] = {};
  bool controllerConnected = false;
  std::optional<Vector2> scriptedJoystick;  // held until the script changes it
  std::vector<std::string> pendingPresses;  // scripted button presses, drained by the UI layer
  std::vector<std::string> warnedAxes;      // unknown axis names already reported
};
}  // namespace detail

class Input {
 public:
  /// Held now.
  static bool GetKey(KeyCode key);
  /// Went down / up during this frame.
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  /// Whether the key went down this frame; if so, takes that from every later reader of this
  /// frame (a full-screen overlay that answers Esc, so the level below does not see it).
  static bool ConsumeKeyDown(KeyCode key);

  /// Named axes:
  /// - "Horizontal", "Vertical": A/D, left/right arrows (W/S, up/down arrows) as -1, 0 or 1,
  ///   or the controller's left stick when the keys give 0; -1..1.
  /// - "Mouse X", "Mouse Y": the mouse movement of the previous frame in pixels times 0.1
  ///   (y up).
  /// - "Mouse ScrollWheel": wheel steps of the previous frame times 0.1.
  /// An unknown name logs "Input Axis NAME is not setup." once and reads 0.
  /// There is no smoothing ramp: GetAxis reads the same as GetAxisRaw.
  static float GetAxis(std::string_view axisName);
  static float GetAxisRaw(std::string_view axisName);

  /// Screen pixels, origin bottom-left, y up.
  static Vector2 mousePosition();
  /// Buttons 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static int touchCount();
  /// 0 <= index < touchCount(); a touch that ended stays listed (phase Ended/Canceled) for the
  /// frame in which it ended.
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches();
  /// Mouse left-button and finger presses, moves and releases of this frame, in arrival order.
  static const std::vector<PointerEvent>& pointerEvents();

  /// -1..1 (sticks: +y up; triggers 0..1); 0 when no controller is connected.
  static float GetControllerAxis(ControllerAxis axis);
  /// The left stick as a vector, +y up.
  static Vector2 controllerLeftStick();
  static bool GetControllerButton(ControllerButton button);
  static bool GetControllerButtonDown(ControllerButton button);
  static bool GetControllerButtonUp(ControllerButton button);
  static bool controllerConnected();

  /// The on-screen joystick value the input script holds, if it set one.
  static std::optional<Vector2> scriptedJoystick();
  /// Button names the input script pressed and the UI layer has not taken yet; empties the list.
  static std::vector<std::string> TakeScriptedPresses();

  /// Back to idle (the InputSystem does this when it is made and removed).
  static void Reset();

 private:
  friend class InputSystem;
  static detail::InputState& state();
};

}  // namespace platform
