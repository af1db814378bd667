/*
 * Collects raw window events and scripted actions and turns them, once per frame, into the shared
 * state behind Input. The Feed methods filter and convert their arguments and append to queue_;
 * the shared state stays as it was until ReadInput. That call first rolls the previous frame's
 * edges and deltas away, then applies the queue in arrival order, and last applies the script
 * actions now due. Keyboard, mouse-button, controller-button and scripted key changes all end in
 * ApplyKey, so they share one rule for held, down and up.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// Frame boundaries are sums of float frame times; a scripted time this close to a boundary
// counts as lying on it.
constexpr double kTimeSlack = 1e-6;

constexpr std::size_t MouseKey(int button) {
  return static_cast<std::size_t>(static_cast<int>(KeyCode::Mouse0) + button);
}

}  // namespace

InputSystem::InputSystem() { Input::Reset(); }

InputSystem::~InputSystem() { Input::Reset(); }

// ---- feeding ---------------------------------------------------------------------------------

void InputSystem::FeedKey(KeyCode key, bool down) {
  if (key != KeyCode::None) queue_.emplace_back(KeyEvent{key, down});
}

void InputSystem::FeedSdlKey(int sdlKeycode, bool down) { FeedKey(KeyCodeFromSdl(sdlKeycode), down); }

void InputSystem::FeedMouseMotion(float x, float y, float dx, float dy) {
  queue_.emplace_back(MotionEvent{{x, y}, {dx, dy}});
}

void InputSystem::FeedMouseButton(int button, bool down, float x, float y) {
  // The seven buttons match Mouse0 to Mouse6; a button 7 would give 323 + 7 = 330, which is
  // JoystickButton0.
  if (button >= 0 && button < 7) queue_.emplace_back(MouseButtonEvent{button, down, {x, y}});
}

void InputSystem::FeedMouseWheel(float steps) { queue_.emplace_back(WheelEvent{steps}); }

void InputSystem::FeedTouch(int fingerId, TouchPhase phase, float x, float y) {
  if (phase == TouchPhase::Stationary) return;
  queue_.emplace_back(TouchEvent{fingerId, phase, {x, y}});
}

void InputSystem::FeedControllerAxis(ControllerAxis axis, float value) {
  const int i = static_cast<int>(axis);
  // NaN would pass through std::clamp unchanged, so non-finite values are dropped before the clamp
  // below.
  if (i < 0 || i >= ControllerAxisCount || !std::isfinite(value)) return;
  queue_.emplace_back(AxisEvent{axis, std::clamp(value, -1.0f, 1.0f)});
}

void InputSystem::FeedControllerButton(ControllerButton button, bool down) {
  const int i = static_cast<int>(button);
  if (i < 0 || i >= ControllerButtonCount) return;
  FeedKey(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + i), down);
}

void InputSystem::FeedSdlControllerAxis(int sdlAxis, int sdlValue) {
  if (sdlAxis < 0 || sdlAxis >= ControllerAxisCount) return;
  const auto axis = static_cast<ControllerAxis>(sdlAxis);
  // A raw -32768 gives about -1.00003, which FeedControllerAxis clamps to -1.
  float value = static_cast<float>(sdlValue) / 32767.0f;
  // SDL's sticks point y down; ours point up like the screen.
  if (axis == ControllerAxis::LeftY || axis == ControllerAxis::RightY) value = -value;
  FeedControllerAxis(axis, value);
}

void InputSystem::FeedSdlControllerButton(int sdlButton, bool down) {
  if (sdlButton >= 0 && sdlButton < ControllerButtonCount)
    FeedControllerButton(static_cast<ControllerButton>(sdlButton), down);
}

void InputSystem::FeedControllerConnected(bool connected) { queue_.emplace_back(ConnectEvent{connected}); }

void InputSystem::FeedApplicationPause(bool paused) { queue_.emplace_back(PauseEvent{paused}); }

// ---- the frame -------------------------------------------------------------------------------

void InputSystem::ReadInput() {
  Roll();
  std::vector<RawEvent> events;
  // Applying a pause can run game code; with the queue swapped out, anything it feeds waits for
  // the next ReadInput and cannot disturb the loop.
  events.swap(queue_);
  for (const RawEvent& e : events) Apply(e);
  ApplyScript();
}

// held, mousePosition and the controller axes are left alone, since they last until a later event
// changes them.
void InputSystem::Roll() {
  detail::InputState& s = Input::state();
  s.down.reset();
  s.up.reset();
  s.mouseDelta = Vector2(0.0f);
  s.scrollDelta = 0.0f;
  s.pointerEvents.clear();
  // An ended or cancelled touch stays visible for the frame in which it ended and goes at the
  // start of the next.
  std::erase_if(s.touches,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2(0.0f);
  }
}

void InputSystem::ApplyKey(KeyCode key, bool down) {
  const int i = static_cast<int>(key);
  if (i <= 0 || i >= KeyCodeCount) return;
  detail::InputState& s = Input::state();
  const auto bit = static_cast<std::size_t>(i);
  // Key repeat sends downs for a held key; only the first counts.
  if (down && !s.held[bit]) s.down[bit] = true;
  // A press and release within one frame leave both down and up set with held false, so a quick
  // tap is still seen.
  if (!down && s.held[bit]) s.up[bit] = true;
  s.held[bit] = down;
}

void InputSystem::Apply(const RawEvent& event) {
  detail::InputState& s = Input::state();
  if (auto* a = std::get_if<ScriptedAction>(&event)) {
    ApplyAction(*a);
  } else if (auto* k = std::get_if<KeyEvent>(&event)) {
    ApplyKey(k->key, k->down);
  } else if (auto* m = std::get_if<MotionEvent>(&event)) {
    s.mousePosition = m->position;
    s.mouseDelta += m->delta;
    // Motion with the left button up moves the cursor but makes no pointer event.
    if (s.held[MouseKey(0)]) s.pointerEvents.push_back({PointerEvent::MousePointerId, PointerPhase::Move, m->position});
  } else if (auto* b = std::get_if<MouseButtonEvent>(&event)) {
    s.mousePosition = b->position;
    // Read before ApplyKey overwrites it; a repeated down or up then adds no second pointer event.
    const bool wasHeld = s.held[MouseKey(b->button)];
    ApplyKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b->button), b->down);
    if (b->button == 0 && wasHeld != b->down)
      s.pointerEvents.push_back(
          {PointerEvent::MousePointerId, b->down ? PointerPhase::Down : PointerPhase::Up, b->position});
  } else if (auto* w = std::get_if<WheelEvent>(&event)) {
    s.scrollDelta += w->steps;
  } else if (auto* t = std::get_if<TouchEvent>(&event)) {
    auto it =
        std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& x) { return x.fingerId == t->fingerId; });
    if (t->phase == TouchPhase::Began) {
      // A finger id still in the list is reused, so one id has one entry.
      if (it == s.touches.end()) it = s.touches.insert(s.touches.end(), Touch{t->fingerId, t->position, {}, {}});
      it->position = t->position;
      it->deltaPosition = Vector2(0.0f);
      it->phase = TouchPhase::Began;
      s.pointerEvents.push_back({t->fingerId, PointerPhase::Down, t->position});
      return;
    }
    if (it == s.touches.end()) return;  // a finger we never saw go down
    // Taken before position is overwritten, and summed: moves from x 10 to 14 to 15 in one frame
    // give a delta of 5.
    it->deltaPosition += t->position - it->position;
    it->position = t->position;
    if (t->phase == TouchPhase::Moved) {
      // Began outlasts moves in the same frame, so the start of a touch is not hidden by them.
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      s.pointerEvents.push_back({t->fingerId, PointerPhase::Move, t->position});
    } else {
      it->phase = t->phase;
      s.pointerEvents.push_back(
          {t->fingerId, t->phase == TouchPhase::Ended ? PointerPhase::Up : PointerPhase::Cancel, t->position});
    }
  } else if (auto* a = std::get_if<AxisEvent>(&event)) {
    s.controllerConnected = true;
    s.controllerAxes[static_cast<int>(a->axis)] = a->value;
  } else if (auto* p = std::get_if<PauseEvent>(&event)) {
    ApplyPause(p->paused);
  } else if (auto* c = std::get_if<ConnectEvent>(&event)) {
    s.controllerConnected = c->connected;
    if (!c->connected) {
      std::fill(std::begin(s.controllerAxes), std::end(s.controllerAxes), 0.0f);
      // Going through ApplyKey gives each held button its up edge.
      for (int i = 0; i < ControllerButtonCount; ++i)
        ApplyKey(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + i), false);
    }
  }
}

void InputSystem::ApplyScript() {
  // The clock follows the engine's own sum of unscaled frame times, in double precision.
  const double previousFrame = Time::unscaledDeltaTime();
  if (!clockStarted_) {
    clock_ = Time::unscaledTime();
    clockStarted_ = true;
  } else {
    clock_ += previousFrame;
  }
  // The clock advances even without a script, so one installed later still runs on engine time.
  if (!script_) return;
  // With clock_ at 1.0 and a previous frame of 0.5 the limit is 1.499999, so an action at 1.5
  // waits for the next frame. A previous frame of zero gives clock_ plus the slack, which lets an
  // action at exactly clock_ through.
  const double until = previousFrame > 2 * kTimeSlack ? clock_ + previousFrame - kTimeSlack : clock_ + kTimeSlack;
  for (const ScriptedAction& a : script_->TakeDue(until)) ApplyAction(a);
}

void InputSystem::ApplyAction(const ScriptedAction& a) {
  detail::InputState& s = Input::state();
  switch (a.kind) {
    case ScriptedAction::Kind::Joystick: s.scriptedJoystick = a.joystick; break;
    case ScriptedAction::Kind::Press: s.pendingPresses.push_back(a.button); break;
    case ScriptedAction::Kind::Key: ApplyKey(a.key, a.down); break;
    case ScriptedAction::Kind::App: ApplyPause(a.paused); break;
  }
}

void InputSystem::ApplyPause(bool paused) {
  // A minimise that also takes the focus is one pause.
  if (paused == applicationPaused_) return;
  // Stored before the call, so code run by it already sees the new applicationPaused().
  applicationPaused_ = paused;
  if (Engine::Exists()) Engine::Current().SendApplicationPause(paused);
}

void InputSystem::Perform(const ScriptedAction& action) { queue_.emplace_back(action); }

void InputSystem::SetScript(std::unique_ptr<ScriptedInput> script) { script_ = std::move(script); }

bool InputSystem::InstallScript(Engine& engine, const std::string& path, std::string& error) {
  // Loading comes first, so a bad file leaves the engine and its current script untouched.
  auto script = ScriptedInput::Load(path, error);
  if (!script) return false;
  InputSystem* system = engine.GetSystem<InputSystem>();
  if (!system) system = &engine.AddSystem(std::make_unique<InputSystem>());
  system->SetScript(std::move(script));
  return true;
}

}  // namespace platform
