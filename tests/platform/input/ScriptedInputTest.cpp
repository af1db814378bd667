/*
 * Covers scripted input from text to effect: parsing JSON-lines actions, refusing bad lines with
 * their place, loading files, and playing actions at their times. Parse and Load return the
 * script, or null with one error line. A parsed script is moved into an InputSystem, whose frames
 * then apply each action when its time comes. The timing tests step the engine with fixed frame
 * times so that the expected frame can be counted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

// Comments and blank lines are skipped, a line may end in CR LF, and the last one needs no line
// end.
TEST(ScriptedInput, ParsesEachAction) {
  std::string error;
  auto script = ScriptedInput::Parse(
      "# a comment\n"
      "{\"time\":0,\"joystick\":[0.5,-1]}\n"
      "\n"
      "{\"time\":1.5,\"press\":\"RestartButton\"}\r\n"
      "{\"time\":2,\"key\":\"space\",\"down\":true}\n"
      "{\"time\":2,\"key\":304,\"down\":false}\n"
      "{\"time\":3,\"app\":\"pause\"}\n"
      "{\"time\":3.5,\"app\":\"resume\"}",
      "replay.jsonl", error);
  ASSERT_TRUE(script) << error;
  const auto& a = script->actions();
  // The checks below index up to 5, so a wrong count has to stop the test.
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].kind, ScriptedAction::Kind::Joystick);
  EXPECT_EQ(a[0].joystick, Vector2(0.5f, -1.0f));
  EXPECT_EQ(a[0].line, 2);
  EXPECT_EQ(a[1].kind, ScriptedAction::Kind::Press);
  EXPECT_EQ(a[1].button, "RestartButton");
  EXPECT_DOUBLE_EQ(a[1].time, 1.5);
  EXPECT_EQ(a[2].key, KeyCode::Space);
  EXPECT_TRUE(a[2].down);
  // A key can be given by number as well as by name; 304 is LeftShift.
  EXPECT_EQ(a[3].key, KeyCode::LeftShift);
  EXPECT_FALSE(a[3].down);
  EXPECT_EQ(a[3].line, 6);
  EXPECT_EQ(a[4].kind, ScriptedAction::Kind::App);
  EXPECT_TRUE(a[4].paused);
  EXPECT_EQ(a[5].kind, ScriptedAction::Kind::App);
  EXPECT_FALSE(a[5].paused);
}

// Faults in a value or a key point at it, while faults of the line as a whole, such as no action
// or two actions, point at its opening brace. In {"time":3,"tap":[0,1]} the unknown key starts at
// column 11; three spaces of indent make that 14.
TEST(ScriptedInput, MalformedLinesAreRefusedWithPathLineAndColumn) {
  const struct {
    const char* line;
    const char* error;  // after "in.jsonl:3:"
  } cases[] = {
      {"{\"time\":1,\"joystick\":[0,1]",
       "27: syntax error while parsing object - unexpected end of input; expected '}'"},
      {"[1,2]", "1: expected an object, found an array"},
      {"{\"joystick\":[0,1]}", "1: missing key 'time'"},
      {"{\"time\":\"soon\",\"joystick\":[0,1]}", "9: /time: expected a number of seconds, 0 or more"},
      {"{\"time\":-1,\"joystick\":[0,1]}", "9: /time: expected a number of seconds, 0 or more"},
      {"{\"time\":3}", "1: no action (expected one of \"joystick\", \"press\", \"key\", \"app\")"},
      {"{\"time\":3,\"joystick\":[0,1],\"press\":\"B\"}", "1: more than one action on one line"},
      {"{\"time\":3,\"tap\":[0,1]}",
       "11: unknown key 'tap' (an input line takes time, joystick, press, key, app, down)"},
      {"{\"time\":3,\"joystick\":[0]}", "22: /joystick: expected [x, y] with each value from -1 to 1"},
      {"{\"time\":3,\"joystick\":[0,1.5]}", "22: /joystick: expected [x, y] with each value from -1 to 1"},
      {"{\"time\":3,\"joystick\":[\"0\",1]}", "22: /joystick: expected [x, y] with each value from -1 to 1"},
      {"{\"time\":3,\"press\":\"\"}", "19: /press: expected the name of the button's object"},
      {"{\"time\":3,\"press\":7}", "19: /press: expected the name of the button's object"},
      {"{\"time\":3,\"key\":\"hyper\",\"down\":true}", "17: /key: unknown key \"hyper\""},
      {"{\"time\":3,\"key\":200,\"down\":true}", "17: /key: unknown key 200"},
      {"{\"time\":3,\"key\":32.5,\"down\":true}", "17: /key: expected a key name or a key code number"},
      {"{\"time\":3,\"key\":\"space\"}", "1: a \"key\" action needs \"down\": true or false"},
      {"{\"time\":3,\"key\":\"space\",\"down\":1}", "32: /down: a \"key\" action needs \"down\": true or false"},
      {"{\"time\":3,\"press\":\"B\",\"down\":true}", "30: /down: \"down\" belongs to a \"key\" action"},
      {"{\"time\":0.5,\"press\":\"B\"}", "9: /time: time 0.5 is earlier than the line before (2)"},
      {"{\"time\":3,\"time\":4,\"press\":\"B\"}", "11: duplicate key 'time'"},
      {"{\"time\":3,\"app\":\"minimise\"}", "17: /app: expected \"pause\" or \"resume\""},
      {"{\"time\":3,\"app\":true}", "17: /app: expected \"pause\" or \"resume\""},
      {"{\"time\":3,\"app\":\"pause\",\"press\":\"B\"}", "1: more than one action on one line"},
      {"{\"time\":3,\"app\":\"pause\",\"down\":true}", "32: /down: \"down\" belongs to a \"key\" action"},
      // Indented lines count their columns from the start of the line.
      {"   {\"time\":3,\"tap\":1}",
       "14: unknown key 'tap' (an input line takes time, joystick, press, key, app, down)"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::string text = std::string("{\"time\":2,\"press\":\"A\"}\n\n") + c.line + "\n";
    EXPECT_EQ(ScriptedInput::Parse(text, "in.jsonl", error), nullptr) << c.line;
    EXPECT_EQ(error, std::string("in.jsonl:3:") + c.error);
  }
}

// These escaped from the JSON library as out_of_range and aborted the game.
TEST(ScriptedInput, NumbersNoDoubleHoldsAreRefusedAtTheirPlace) {
  // Nearly 10 to the power 400, while a double ends near 1.8e308. The message quotes only the
  // start of such a number, followed by dots.
  const std::string digits400(400, '9');
  const struct {
    std::string line;
    std::string error;
  } cases[] = {
      {"{\"time\":1e999,\"press\":\"B\"}", "in.jsonl:2:9: number overflow parsing '1e999'"},
      {"{\"time\":1,\"joystick\":[1e400,0]}", "in.jsonl:2:23: number overflow parsing '1e400'"},
      {"{\"time\":" + digits400 + ",\"press\":\"B\"}",
       "in.jsonl:2:9: number overflow parsing '99999999999999999999...'"},
      {"{\"time\":1,\"key\":-" + digits400 + ",\"down\":true}",
       "in.jsonl:2:17: number overflow parsing '-9999999999999999999...'"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The tested line is the second and has no line end.
    EXPECT_EQ(ScriptedInput::Parse("{\"time\":0,\"press\":\"A\"}\n" + c.line, "in.jsonl", error), nullptr) << c.line;
    EXPECT_EQ(error, c.error);
  }
  // Integers a double holds but no key code does, and values at the edges, stay ordinary.
  std::string error;
  // The largest unsigned 64-bit integer parses well and is then refused as a key. Its digits must
  // come back exactly, which a detour through double would not allow.
  EXPECT_EQ(ScriptedInput::Parse("{\"time\":1,\"key\":18446744073709551615,\"down\":true}", "in.jsonl", error),
            nullptr);
  EXPECT_EQ(error, "in.jsonl:1:17: /key: unknown key 18446744073709551615");
  // Minus zero passes as "0 or more", and 1e-400 is too small for a double and becomes 0 instead
  // of an error.
  auto script = ScriptedInput::Parse("{\"time\":-0,\"joystick\":[-0,1e-400]}", "in.jsonl", error);
  ASSERT_TRUE(script) << error;
  // Minus zero compares equal to zero, so its sign does not matter here.
  EXPECT_EQ(script->actions()[0].joystick, Vector2(0.0f, 0.0f));
}

// JSON decodes the escapes in the key to a real escape character and a real newline. The message
// must write them out again, or it would break into two lines and send control codes to the
// terminal that shows it.
TEST(ScriptedInput, ControlCharactersInTheLineAreEscapedInTheError) {
  std::string error;
  EXPECT_EQ(ScriptedInput::Parse("{\"time\":1,\"t\\u001b[2Jap\\nx\":[0,1]}", "in.jsonl", error), nullptr);
  EXPECT_EQ(error,
            "in.jsonl:1:11: unknown key 't\\x1b[2Jap\\nx' (an input line takes time, joystick, press, key, app, down)");
}

// Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a Load that
// simply opened its path would hang this test.
TEST(ScriptedInput, AFifoOrADeviceIsRefusedWithoutReading) {
  const TempFolder dir("doorstep-input-fifo");
  const std::string fifo = dir / "in.jsonl";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The third path is a folder, which is not a readable input file either.
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path()}) {
    std::string error;
    EXPECT_EQ(ScriptedInput::Load(path, error), nullptr) << path;
    // rfind with position 0 tests for a prefix. The reason after it is left open, as it may differ
    // between the three kinds.
    EXPECT_EQ(error.rfind(path + ": cannot read the input file: ", 0), 0u) << error;
  }
}

TEST(ScriptedInput, OverlongLineIsRefused) {
  std::string error;
  // The press value alone fills the whole allowance, and the JSON around it takes the line over
  // the limit.
  const std::string line = "{\"time\":1,\"press\":\"" + std::string(ScriptedInput::MaxLineBytes, 'x') + "\"}";
  EXPECT_EQ(ScriptedInput::Parse(line, "big.jsonl", error), nullptr);
  EXPECT_EQ(error.rfind("big.jsonl:1:1: line longer than", 0), 0u) << error;
}

TEST(ScriptedInput, MissingFileNamesThePath) {
  std::string error;
  EXPECT_EQ(ScriptedInput::Load("/nonexistent/replay.jsonl", error), nullptr);
  // A file that is not there fails with "cannot open", unlike the FIFO and the device above, which
  // fail with "cannot read".
  EXPECT_EQ(error, "/nonexistent/replay.jsonl: cannot open the input file");
}

// The first frame whose Update would see the action, in a fresh engine at a fixed frame time.
long long FrameSeen(const std::string& text, float frameTime, float timeScale = 1.0f) {
  Engine engine;
  InputSystem& input = engine.AddSystem(std::make_unique<InputSystem>());
  std::string error;
  auto script = ScriptedInput::Parse(text, "timing.jsonl", error);
  EXPECT_TRUE(script) << error;
  input.SetScript(std::move(script));
  // Set on each run, even to 1, so that the result does not hang on a scale left by an earlier
  // test.
  Time::SetTimeScale(timeScale);
  for (int i = 0; i < 1000; ++i) {
    engine.Frame(frameTime);
    // The down edge lasts one frame, so it must be looked for after every single frame.
    if (Input::GetKeyDown(KeyCode::Space)) return Time::frameCount();
  }
  // The key was not seen within 1000 frames. Frames count from 1, so 0 cannot match an expected
  // frame; the latest one expected is 601.
  return 0;
}

// std::to_string writes six decimals, enough for the times used here.
std::string SpaceAt(double time) { return "{\"time\":" + std::to_string(time) + ",\"key\":\"space\",\"down\":true}"; }

TEST(ScriptTiming, ActionTakesEffectInTheFrameWhoseSpanHoldsItsTime) {
  // Frame N spans [dt (N - 1), dt N) of unscaled time.
  const struct {
    double time;
    float dt;
    long long frame;
  } cases[] = {
      {0.0, 0.02f, 1},
      {0.02, 0.02f, 2},
      {0.5, 0.02f, 26},
      {0.51, 0.02f, 26},
      {0.519, 0.02f, 26},
      {0.52, 0.02f, 27},
      {1.0, 0.02f, 51},
      {1.5, 1.0f / 60.0f, 91},
      {10.0, 1.0f / 60.0f, 601},
      // The first frame's length is not known in advance: only time 0 goes into it.
      {0.01, 0.02f, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FrameSeen(SpaceAt(c.time), c.dt), c.frame) << "time " << c.time << " at dt " << c.dt;
}

// With a time scale of 0 the game's own time stands still, yet the action arrives in frame 26 as
// at normal speed.
TEST(ScriptTiming, UnscaledTimeDrivesAPausedGame) { EXPECT_EQ(FrameSeen(SpaceAt(0.5), 0.02f, 0.0f), 26); }

TEST(ScriptTiming, JoystickValueHoldsUntilChangedAndPressesQueue) {
  Engine engine;
  InputSystem& input = engine.AddSystem(std::make_unique<InputSystem>());
  std::string error;
  auto script = ScriptedInput::Parse(
      "{\"time\":0.1,\"joystick\":[0,1]}\n{\"time\":0.1,\"press\":\"Go\"}\n"
      "{\"time\":0.2,\"joystick\":[-0.5,0]}\n",
      "hold.jsonl", error);
  ASSERT_TRUE(script) << error;
  input.SetScript(std::move(script));

  engine.RunFrames(5, 0.02f);  // frames 1..5 span [0, 0.1)
  // No value at all, which differs from a joystick held at (0, 0).
  EXPECT_FALSE(Input::scriptedJoystick());
  engine.Frame(0.02f);  // frame 6
  EXPECT_EQ(Input::scriptedJoystick(), Vector2(0, 1));
  // Taking the presses empties the queue, so one scripted press is handed out once.
  EXPECT_EQ(Input::TakeScriptedPresses(), std::vector<std::string>{"Go"});
  EXPECT_TRUE(Input::TakeScriptedPresses().empty());
  engine.RunFrames(4, 0.02f);  // frames 7..10
  // Nothing in the script touches the joystick in these frames; the value stays until the next
  // joystick action.
  EXPECT_EQ(Input::scriptedJoystick(), Vector2(0, 1));
  engine.Frame(0.02f);  // frame 11 starts at 0.2
  EXPECT_EQ(Input::scriptedJoystick(), Vector2(-0.5f, 0));
  // The last action has just been applied, so nothing is left to play.
  EXPECT_TRUE(input.script()->finished());
}

TEST(ScriptTiming, InstallScriptLoadsTheFileOrRefusesIt) {
  const TempFolder dir("doorstep-input");
  const std::string good = dir / "good.jsonl";
  const std::string bad = dir / "bad.jsonl";
  // The temporary stream is destroyed at the end of the statement, which writes out and closes the
  // file before it is loaded.
  std::ofstream(good) << "{\"time\":0,\"key\":\"tab\",\"down\":true}\n";
  std::ofstream(bad) << "{\"time\":0,\"key\":\"tab\",\"down\":true}\n{\"time\":1}\n";

  Engine engine;
  std::string error;
  EXPECT_FALSE(InputSystem::InstallScript(engine, bad, error));
  EXPECT_EQ(error, bad + ":2:1: no action (expected one of \"joystick\", \"press\", \"key\", \"app\")");
  EXPECT_EQ(engine.GetSystem<InputSystem>(), nullptr);

  // The same engine accepts a good file after the refusal, and the call adds the input system by
  // itself.
  ASSERT_TRUE(InputSystem::InstallScript(engine, good, error)) << error;
  ASSERT_NE(engine.GetSystem<InputSystem>(), nullptr);
  // An action at time 0 is due in the very first frame.
  engine.Frame(0.02f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Tab));
}

}  // namespace
}  // namespace platform
