/*
 * Checks how controller files are read and refused: bad input must yield no controller and a
 * message that says where the mistake is. Many cases parse strings under the invented name
 * bad.json and compare the whole message; others write files to a temporary directory and load
 * them directly or through Assets. The Assets root is shared by the whole process, so a test that
 * moves it sets it back to "content". The shipped controllers are loaded last and asked for the
 * parameters and states listed for them.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "platform/anim/AnimTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/LogCapture.h"

using platform::AnimatorController;

namespace {
// Also fails the calling test if the text parses after all, and then prints the text.
std::string ParseError(const std::string& text) {
  std::string error;
  EXPECT_EQ(AnimatorController::Parse(text, "bad.json", error), nullptr) << text;
  return error;
}
}  // namespace

// A message reads file:line:column, then the JSON pointer, then the mistake; at the root the
// pointer is left out. Lines and columns count from 1. An unknown or duplicate key is placed at
// the key itself, other mistakes at the value: in {"states": []} the empty array opens at column
// 12.
TEST(AnimatorControllerFile, ContentMistakesNameTheFileTheLineAndColumnAndTheJsonPointer) {
  const struct {
    // Two-line texts count the indentation inside the raw string, so shifting such a row changes
    // the column expected for it.
    const char* text;
    const char* error;
  } cases[] = {
      {R"({})", "bad.json:1:1: missing key 'states'"},
      {R"({"states": []})", "bad.json:1:12: /states: a controller needs at least one state"},
      {R"({"states": [{"name": "A", "colour": 1}]})",
       "bad.json:1:27: /states/0: unknown key 'colour' "
       "(a state takes name, clip, speed, speedParameter, length, loop, transitions)"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "bad.json:1:37: /states/1/name: a second state named 'A'"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "Nowhere", "exitTime": 1}]}]})",
       "bad.json:1:50: /states/0/transitions/0/to: no state named 'Nowhere'"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go"}]}]}]})",
       "bad.json:1:84: /states/0/transitions/0/conditions/0/parameter: no parameter named 'Go'"},
      {R"({"parameters": [{"name": "Go", "type": "Trigger"}],
           "states": [{"name": "A"}], "anyState": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "Greater"}]}]})",
       "bad.json:2:107: /anyState/0/conditions/0/mode: this mode does not apply to parameter 'Go'"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
       "bad.json:1:43: /states/0/transitions/0: a transition needs a condition or an exit time"},
      {R"({"parameters": [{"name": "P", "type": "Vector"}], "states": [{"name": "A"}]})",
       "bad.json:1:39: /parameters/0/type: unknown parameter type 'Vector' (Float, Int, Bool or Trigger)"},
      {R"({"clips": [{"name": "C", "curves": [{"property": "localPosition.x", "keys": [[1, 0], [0.5, 1]]}]}],
           "states": [{"name": "A", "clip": "C"}]})",
       "bad.json:1:86: /clips/0/curves/0/keys/1: keys must be in time order"},
      {R"({"clips": [{"name": "C", "curves": [{"property": "localPosition.w", "keys": [[0, 0]]}]}], "states": [{"name": "A"}]})",
       "bad.json:1:50: /clips/0/curves/0/property: unknown property 'localPosition.w'"},
      {R"({"states": [{"name": "A", "clip": "Missing"}]})", "bad.json:1:35: /states/0/clip: no clip named 'Missing'"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "bad.json:1:45: /defaultState: no state named 'B'"},
      {R"({"states": [{"name": "A", "speed": "fast"}]})",
       "bad.json:1:36: /states/0/speed: expected a number, found a string"},
      {R"({"parameters": [{"name": "N", "type": "Int", "default": 18446744073709551615}], "states": [{"name": "A"}]})",
       "bad.json:1:57: /parameters/0/default: integer out of range"},
      {R"([1, 2])", "bad.json:1:1: expected an object, found an array"},
      {R"({"states": [{"name": "A"}, {"name": "B", "name": "C"}]})", "bad.json:1:42: /states/1: duplicate key 'name'"},
  };
  // The default 18446744073709551615 is 2^64 - 1: well-formed JSON, but beyond an Int parameter,
  // so the refusal has to come from a range check.
  for (const auto& c : cases) EXPECT_EQ(ParseError(c.text), c.error);
}

// Past the double range the JSON library throws out_of_range, which escaped without the file.
TEST(AnimatorControllerFile, NumbersNoDoubleHoldsNameTheFileAndTheirPlace) {
  platform::RegisterAnimTypes();  // the asset loader, reached through Assets::Load
  // 400 digits exceed the largest double, about 1.8e308, without any exponent. The message shows
  // only the leading digits, so a huge literal does not flood it.
  const std::string digits400(400, '9');
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {R"({"states": [{"name": "A", "speed": 1e999}]})", "bad.json:1:36: number overflow parsing '1e999'"},
      {"{\"states\": [{\"name\": \"A\",\n \"speed\": -1e400}]}", "bad.json:2:11: number overflow parsing '-1e400'"},
      {R"({"states": [{"name": "A", "speed": )" + digits400 + "}]}",
       "bad.json:1:36: number overflow parsing '99999999999999999999...'"},
  };
  // The place given is that of the number, sign included: -1e400 starts at column 11 of the second
  // line. No JSON pointer appears in these messages.
  for (const auto& c : cases) EXPECT_EQ(ParseError(c.text), c.error);

  // Loaded as an asset for a scene, the line names the file.
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "anim_number_test";
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Load reads it.
  std::ofstream(dir / "huge.json") << R"({"states": [{"name": "A", "speed": 1e999}]})";
  platform::Assets::SetRoot(dir.string());
  std::string error;
  EXPECT_EQ(platform::Assets::Load("AnimatorController", "huge.json", error), nullptr);
  // The error carries the root joined with the asset name, not just the name that was asked for.
  EXPECT_EQ(error, (dir / "huge.json").string() + ":1:36: number overflow parsing '1e999'");
  platform::Assets::SetRoot("content");
  std::filesystem::remove_all(dir);
}

// Opening a FIFO for reading normally blocks until a writer appears. None does here, so a loader
// that simply opened the path would hang the test; the kind of file has to be checked first.
TEST(AnimatorControllerFile, AFifoIsRefusedWithoutReading) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "anim_fifo_test";
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "pipe.json").string();
  // mkfifo fails if the path exists, so a pipe left by an interrupted run is removed beforehand.
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  EXPECT_EQ(AnimatorController::LoadFile(fifo, error), nullptr);
  EXPECT_EQ(error, fifo + ": cannot read the animator controller: not a regular file");
  std::filesystem::remove_all(dir);
}

TEST(AnimatorControllerFile, SyntaxErrorsGiveLineAndColumn) {
  const std::string error = ParseError("{\n  \"states\": [\n    {\"name\": \"A\",}\n  ]\n}");
  EXPECT_EQ(error.rfind("bad.json:3:", 0), 0u) << error;
  EXPECT_NE(error.find("syntax error"), std::string::npos) << error;

  // 100 nested arrays exceed the limit of 32 levels. The brackets are balanced, so depth is the
  // only reason to refuse, and this message has no line or column.
  std::string deep(100, '[');
  EXPECT_EQ(ParseError(deep + std::string(100, ']')), "bad.json: nested deeper than 32 levels");
}

TEST(AnimatorControllerFile, TheAssetLoaderRefusesABadFileAndTheAnimatorStaysIdle) {
  platform::RegisterAnimTypes();
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "anim_loader_test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "broken.json") << R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})";
  platform::Assets::SetRoot(dir.string());
  std::string error;
  EXPECT_EQ(platform::Assets::Load("AnimatorController", "broken.json", error), nullptr);
  EXPECT_EQ(error, (dir / "broken.json").string() + ":1:50: /states/0/transitions/0/to: no state named 'B'");
  // A file that cannot be opened has no position to report, so the message is just the path and
  // the reason.
  EXPECT_EQ(platform::Assets::Load("AnimatorController", "absent.json", error), nullptr);
  EXPECT_EQ(error, (dir / "absent.json").string() + ": cannot open the animator controller");

  // An animator whose controller did not load: calls are logged and ignored, frames go on.
  platform::Engine engine;
  engine.AddSystem(std::make_unique<platform::AnimatorSystem>());
  auto& animator = engine.CreateObject("Fade").AddComponent<platform::Animator>();
  platform::LogCapture log;
  animator.SetTrigger("FadeOut");
  animator.CrossFade("Idle", 0.1f);
  engine.RunFrames(3, 1.0f / 60);
  EXPECT_EQ(log.Count("Animator 'Fade' has no controller: SetTrigger of 'FadeOut' ignored"), 1);
  // With no controller there is no current state, and the query answers with an empty name instead
  // of failing.
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).name.empty());
  EXPECT_FALSE(animator.IsInTransition(0));
  platform::Assets::SetRoot("content");
}

// Every controller the game ships parses, and defines what its users ask of it.
TEST(AnimatorControllerFile, ShippedControllersLoad) {
  // Built from the source directory, so neither the working directory nor the Assets root matters.
  const std::string root = std::string(DOORSTEP_SOURCE_DIR) + "/content/animators/";
  const struct {
    // A file may define more than is listed; only the names listed here are looked up.
    const char* file;
    std::vector<std::string> parameters;
    std::vector<std::string> states;
  } cases[] = {
      {"Fade.json", {"FadeIn", "FadeOut", "FadeInOut"}, {"Idle", "FadeOut"}},
      {"Player.json",
       {"InputHorizontal", "InputVertical", "InputMagnitude", "IsGrounded", "IsStrafing", "IsSneakyWalk", "IsSprinting",
        "GroundDistance", "RingBell", "SadIdle", "SillyDancing"},
       {"Jump", "JumpMove"}},
      {"Door.json", {"DoorOpen", "DoorClose"}, {"Closed", "Opened"}},
      {"Resident.json", {"Walk", "Idle", "AngryIdle", "IdleAnimation"}, {"Idle", "Walk", "AngryIdle"}},
      {"Controller.json", {"Speed", "NormalWalk", "RingBell"}, {"Idle", "RingBell"}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto controller = AnimatorController::LoadFile(root + c.file, error);
    // Stops the whole test at the first file that fails, because the lookups below dereference the
    // controller.
    ASSERT_NE(controller, nullptr) << error;
    // Parameters are looked up by hash and states by name; a negative index means that there is
    // none.
    for (const auto& p : c.parameters)
      EXPECT_GE(controller->FindParameter(platform::Animator::StringToHash(p)), 0) << c.file << ": " << p;
    for (const auto& s : c.states) EXPECT_GE(controller->FindState(s), 0) << c.file << ": " << s;
  }
}
