/*
 * Answers input queries from one shared InputState that the InputSystem fills. Keys, mouse buttons
 * and controller buttons all live in the same held, down and up bitsets, indexed by KeyCode, so
 * the mouse and controller button queries only translate their argument and call the key queries.
 * Named axes combine keys, the left stick and mouse movement. Apart from ConsumeKeyDown,
 * TakeScriptedPresses, Reset and the list of reported axis names, queries leave the state
 * unchanged.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Pixels (or wheel steps) to axis units, as the engine's default mouse axes scale them.
constexpr float kMouseSensitivity = 0.1f;

// Gives -1 for code 0 and for codes outside the bitsets, which the key queries read as not
// pressed.
int Index(KeyCode key) {
  const int i = static_cast<int>(key);
  return i > 0 && i < KeyCodeCount ? i : -1;
}

// Opposite keys cancel to 0, and holding both keys of one side still counts as 1.
float KeyAxis(KeyCode negative, KeyCode altNegative, KeyCode positive, KeyCode altPositive) {
  float v = 0.0f;
  if (Input::GetKey(positive) || Input::GetKey(altPositive)) v += 1.0f;
  if (Input::GetKey(negative) || Input::GetKey(altNegative)) v -= 1.0f;
  return v;
}

KeyCode ButtonKey(ControllerButton button) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + static_cast<int>(button));
}

}  // namespace

// Built on the first call, so it is ready even for a query made during static initialisation.
detail::InputState& Input::state() {
  static detail::InputState s;
  return s;
}

bool Input::GetKey(KeyCode key) {
  const int i = Index(key);
  return i >= 0 && state().held[static_cast<std::size_t>(i)];
}

bool Input::GetKeyDown(KeyCode key) {
  const int i = Index(key);
  return i >= 0 && state().down[static_cast<std::size_t>(i)];
}

bool Input::ConsumeKeyDown(KeyCode key) {
  const int i = Index(key);
  if (i < 0 || !state().down[static_cast<std::size_t>(i)]) return false;
  // Only the down bit is cleared: GetKey still reports the key as held. Mouse and controller
  // button queries for the same code see the press as taken too.
  state().down[static_cast<std::size_t>(i)] = false;
  return true;
}

bool Input::GetKeyUp(KeyCode key) {
  const int i = Index(key);
  return i >= 0 && state().up[static_cast<std::size_t>(i)];
}

bool Input::anyKey() { return state().held.any(); }

float Input::GetAxisRaw(std::string_view axisName) {
  detail::InputState& s = state();
  if (axisName == "Horizontal") {
    const float keys = KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    // The stick is read whenever the keys sum to 0, also when they cancel: A and D held with the
    // stick at 0.4 reads 0.4.
    return keys != 0.0f ? keys : GetControllerAxis(ControllerAxis::LeftX);
  }
  if (axisName == "Vertical") {
    const float keys = KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    return keys != 0.0f ? keys : GetControllerAxis(ControllerAxis::LeftY);
  }
  // A movement of 25 pixels reads as 2.5, so mouse axes are not limited to -1..1.
  if (axisName == "Mouse X") return s.mouseDelta.x * kMouseSensitivity;
  if (axisName == "Mouse Y") return s.mouseDelta.y * kMouseSensitivity;
  if (axisName == "Mouse ScrollWheel") return s.scrollDelta * kMouseSensitivity;
  // The name is remembered so that a query repeated every frame logs one error; Reset forgets it.
  if (std::find(s.warnedAxes.begin(), s.warnedAxes.end(), axisName) == s.warnedAxes.end()) {
    s.warnedAxes.emplace_back(axisName);
    Log::Error("Input Axis " + std::string(axisName) + " is not setup.");
  }
  return 0.0f;
}

float Input::GetAxis(std::string_view axisName) { return GetAxisRaw(axisName); }

Vector2 Input::mousePosition() { return state().mousePosition; }

bool Input::GetMouseButton(int button) {
  // The range check keeps the sum within the seven codes starting at Mouse0; other numbers read as
  // not pressed.
  return button >= 0 && button < 7 && GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool Input::GetMouseButtonDown(int button) {
  return button >= 0 && button < 7 && GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool Input::GetMouseButtonUp(int button) {
  return button >= 0 && button < 7 && GetKeyUp(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}

int Input::touchCount() { return static_cast<int>(state().touches.size()); }
// An index out of range throws std::out_of_range, a negative one included, as the cast makes it
// huge. The reference points into the shared state, so it must not be kept past a Reset.
const Touch& Input::GetTouch(int index) { return state().touches.at(static_cast<std::size_t>(index)); }
const std::vector<Touch>& Input::touches() { return state().touches; }
const std::vector<PointerEvent>& Input::pointerEvents() { return state().pointerEvents; }

float Input::GetControllerAxis(ControllerAxis axis) {
  const int i = static_cast<int>(axis);
  // Checked before the array is indexed; a disconnected controller reads 0 whatever values are
  // still stored.
  if (i < 0 || i >= ControllerAxisCount || !state().controllerConnected) return 0.0f;
  return state().controllerAxes[i];
}

Vector2 Input::controllerLeftStick() {
  return {GetControllerAxis(ControllerAxis::LeftX), GetControllerAxis(ControllerAxis::LeftY)};
}

bool Input::GetControllerButton(ControllerButton button) { return GetKey(ButtonKey(button)); }
bool Input::GetControllerButtonDown(ControllerButton button) { return GetKeyDown(ButtonKey(button)); }
bool Input::GetControllerButtonUp(ControllerButton button) { return GetKeyUp(ButtonKey(button)); }
bool Input::controllerConnected() { return state().controllerConnected; }

std::optional<Vector2> Input::scriptedJoystick() { return state().scriptedJoystick; }

std::vector<std::string> Input::TakeScriptedPresses() {
  std::vector<std::string> out;
  // The swap hands over the presses in order and leaves the pending list empty, so each press is
  // delivered once.
  out.swap(state().pendingPresses);
  return out;
}

void Input::Reset() { state() = detail::InputState{}; }

}  // namespace platform
