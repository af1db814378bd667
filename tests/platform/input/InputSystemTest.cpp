/*
 * Feeds raw input events to an InputSystem inside a running engine and reads the outcome through
 * the static Input calls. What is fed between two frames takes effect in the next Frame call, so
 * the tests feed first, run a frame, then look. The first group covers keys, axes, mouse, touches
 * and controller; the second follows pauses, fed directly or from a script, to the behaviours that
 * should hear them.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class InputSystemTest : public ::testing::Test {
 protected:
  // Must stay above input, whose initialiser calls AddSystem on it; members are initialised in the
  // order they are declared.
  Engine engine;
  // The engine is handed the system itself, and the fixture keeps only a reference for feeding.
  InputSystem& input = engine.AddSystem(std::make_unique<InputSystem>());
};

TEST_F(InputSystemTest, KeyDownAndUpHoldForOneFrame) {
  input.FeedKey(KeyCode::Space, true);
  engine.Frame(kDt);
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

  // The key is already held, so a second press must not raise another down edge.
  input.FeedKey(KeyCode::Space, true);  // key repeat
  engine.Frame(kDt);
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));

  input.FeedKey(KeyCode::Space, false);
  engine.Frame(kDt);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));

  // A frame without events is enough to end the up edge.
  engine.Frame(kDt);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

// Both edges must survive although the key is up again by the time the frame runs; looking only at
// the final state would lose the tap.
TEST_F(InputSystemTest, TapWithinOneFrameReportsBothEdges) {
  input.FeedSdlKey('\t', true);
  input.FeedSdlKey('\t', false);
  engine.Frame(kDt);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Tab));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Tab));
  EXPECT_FALSE(Input::GetKey(KeyCode::Tab));
}

TEST_F(InputSystemTest, AxesFromKeysStickAndMouse) {
  input.FeedKey(KeyCode::A, true);
  input.FeedKey(KeyCode::UpArrow, true);
  // The first pair is the position, the second the movement since the last event.
  input.FeedMouseMotion(100, 50, 30, -20);
  engine.Frame(kDt);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
  // The mouse axes are a tenth of the movement: 30 gives 3.0 and -20 gives -2.0.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 50));

  // With A released, the horizontal axis can only come from the stick: 16384 / 32767 is just over
  // 0.5, hence the tolerance.
  input.FeedKey(KeyCode::A, false);
  input.FeedSdlControllerAxis(0, 16384);   // left x, half right
  input.FeedSdlControllerAxis(1, -32767);  // left y, SDL's up
  engine.Frame(kDt);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(Input::controllerLeftStick().y, 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);  // the arrow still wins
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);   // no motion this frame

  // The stick was still pushed when the controller went, and no axis event brings it back to the
  // centre, so the disconnect itself must zero it.
  input.FeedControllerConnected(false);
  engine.Frame(kDt);
  EXPECT_EQ(Input::controllerLeftStick(), Vector2(0.0f));
}

TEST_F(InputSystemTest, UnknownAxisIsReportedOnce) {
  // Has to exist before the first GetAxis call, or the one report would go uncounted.
  LogCapture log;
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_EQ(log.Count("Input Axis Jump is not setup."), 1);
}

TEST_F(InputSystemTest, MouseButtonsAndPointerEvents) {
  input.FeedMouseButton(0, true, 10, 20);
  input.FeedMouseMotion(15, 25, 5, 5);
  engine.Frame(kDt);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The drag counts because the button went down earlier in the same frame. Events keep the order
  // they were fed in, and the press keeps its own position.
  ASSERT_EQ(Input::pointerEvents().size(), 2u);
  EXPECT_EQ(Input::pointerEvents()[0].phase, PointerPhase::Down);
  EXPECT_EQ(Input::pointerEvents()[0].position, Vector2(10, 20));
  EXPECT_EQ(Input::pointerEvents()[1].phase, PointerPhase::Move);

  // The release comes first, so the motion after it finds no button held and only Up remains.
  input.FeedMouseButton(0, false, 15, 25);
  input.FeedMouseMotion(40, 40, 25, 15);  // moves without the button make no pointer event
  engine.Frame(kDt);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  ASSERT_EQ(Input::pointerEvents().size(), 1u);
  EXPECT_EQ(Input::pointerEvents()[0].phase, PointerPhase::Up);
}

TEST_F(InputSystemTest, TouchPhasesFollowTheFinger) {
  input.FeedTouch(3, TouchPhase::Began, 10, 10);
  engine.Frame(kDt);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  // Nothing is fed for the finger, so a touch that has begun turns stationary by itself.
  engine.Frame(kDt);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  input.FeedTouch(3, TouchPhase::Moved, 14, 13);
  engine.Frame(kDt);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The finger went from (10, 10) to (14, 13).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(4, 3));

  input.FeedTouch(3, TouchPhase::Ended, 14, 13);
  engine.Frame(kDt);
  // An ended touch is still listed for one frame, so that its last phase can be read; the next
  // frame drops it.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::pointerEvents().back().phase, PointerPhase::Up);
  // A touch's pointer events carry the finger's id.
  EXPECT_EQ(Input::pointerEvents().back().pointerId, 3);

  engine.Frame(kDt);
  EXPECT_EQ(Input::touchCount(), 0);

  input.FeedTouch(9, TouchPhase::Moved, 1, 1);  // never went down: ignored
  engine.Frame(kDt);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, ControllerButtonsReadAsKeysToo) {
  // One press is visible both as a controller button and as a key code.
  input.FeedSdlControllerButton(0, true);
  engine.Frame(kDt);
  EXPECT_TRUE(Input::GetControllerButtonDown(ControllerButton::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Records what OnApplicationPause told it, and whether it was live then.
class PauseRecorder : public Behaviour {
 public:
  std::vector<bool> calls;
  // Appends on each call, so a pause delivered twice shows up as an extra entry.
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Only changes of state are heard, starting from running: {true, true} gives one pause and a lone
// false gives nothing. Changes within one frame are not merged either, so pause, resume, pause
// gives three calls.
TEST(ApplicationPause, EachTripToTheBackgroundReachesTheLiveBehavioursOnce) {
  // Window events and script lines, between two frames; what every live behaviour hears.
  const struct {
    const char* what;
    std::vector<bool> fed;
    std::vector<bool> heard;
  } cases[] = {
      {"a minimise and a restore", {true, false}, {true, false}},
      {"a minimise that also loses the focus", {true, true}, {true}},
      {"a resume while running", {false}, {}},
      {"pause, resume, pause", {true, false, true}, {true, false, true}},
  };
  for (const auto& c : cases) {
    // A new engine for each case, since some cases end paused and the next one must start from
    // running.
    Engine engine;
    InputSystem& input = engine.AddSystem(std::make_unique<InputSystem>());
    auto& live = engine.CreateObject("Live").AddComponent<PauseRecorder>();
    // Off sits on an inactive object, while the component below is itself disabled on an active
    // one; neither may hear anything.
    auto& off = engine.CreateObject("Off", nullptr, false).AddComponent<PauseRecorder>();
    auto& disabled = engine.CreateObject("Disabled").AddComponent<PauseRecorder>();
    disabled.SetEnabled(false);
    engine.Frame(kDt);
    for (bool paused : c.fed) input.FeedApplicationPause(paused);
    EXPECT_TRUE(live.calls.empty()) << c.what << ": delivered before the frame";
    engine.Frame(kDt);
    EXPECT_EQ(live.calls, c.heard) << c.what;
    EXPECT_TRUE(off.calls.empty()) << c.what;
    EXPECT_TRUE(disabled.calls.empty()) << c.what;
  }
}

TEST_F(InputSystemTest, ScriptedAppLinesPauseAndResumeAtTheirTimes) {
  std::string error;
  auto script = ScriptedInput::Parse(
      "{\"time\": 0.1, \"app\": \"pause\"}\n{\"time\": 0.1, \"app\": \"pause\"}\n{\"time\": 0.3, \"app\": "
      "\"resume\"}\n",
      "app.jsonl", error);
  ASSERT_TRUE(script) << error;
  input.SetScript(std::move(script));
  auto& live = engine.CreateObject("Live").AddComponent<PauseRecorder>();
  // Six frames cover the span from 0 up to but not including 0.1 s, so the pause falls in the
  // seventh. The script's second pause line at the same time changes nothing and adds no call.
  engine.RunFrames(6, kDt);  // up to 0.1 s
  EXPECT_TRUE(live.calls.empty());
  engine.Frame(kDt);
  EXPECT_EQ(live.calls, std::vector<bool>{true});
  EXPECT_TRUE(input.applicationPaused());
  // The nineteenth frame starts at 18 / 60 = 0.3 s and brings the resume. The script's clock must
  // therefore keep running while the application is paused.
  engine.RunFrames(12, kDt);
  EXPECT_EQ(live.calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(input.applicationPaused());
}

}  // namespace
}  // namespace platform
