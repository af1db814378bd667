/*
 * Replays a file of timed joystick values and checks the exact frame on which each one takes
 * effect. A small behaviour reads the joystick in its Update and stores the value under the frame
 * number, so the test can look at single frames after the run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "UIFixture.h"
#include "platform/core/Time.h"
#include "platform/ui/Joystick.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

// Writes down the joystick value it reads in each frame's Update.
class JoystickReader : public Behaviour {
 public:
  // Must be set before the first frame, because Update uses it unchecked.
  Joystick* joystick = nullptr;
  std::map<long long, Vector2> byFrame;
  void Update() override { byFrame[Time::frameCount()] = joystick->Value(); }
};

using Replay = testing_support::UIFixture;

TEST_F(Replay, InputFileMovesTheJoystickOnTheFramesItNames) {
  const TempFolder dir("doorstep-replay");
  const std::string path = dir / "walk.jsonl";
  std::ofstream(path) << "{\"time\":0.5,\"joystick\":[0,1]}\n"
                         "{\"time\":1.0,\"joystick\":[-1,0]}\n"
                         "{\"time\":1.5,\"joystick\":[0,0]}\n";

  GameObject& area = Box("Joystick", 0, 0, 300, 300);
  Joystick& joystick = area.AddComponent<Joystick>();
  auto& reader = engine.CreateObject("Player").AddComponent<JoystickReader>();
  reader.joystick = &joystick;
  std::string error;
  ASSERT_TRUE(InputSystem::InstallScript(engine, path, error)) << error;

  engine.RunFrames(40, kDt);  // 0.02 s frames: frame N starts at 0.02 (N - 1)
  Time::SetTimeScale(0);      // a paused game still follows the file
  engine.RunFrames(40, kDt);

  // Each pair is the last frame before a change and the first one with it: 0.5 / 0.02 = 25 frames
  // pass first, so frame 26 starts at 0.5. The later two changes fall after frame 40, while the
  // time scale is zero.
  const struct {
    long long frame;
    Vector2 value;
  } expected[] = {{25, {0, 0}}, {26, {0, 1}}, {50, {0, 1}}, {51, {-1, 0}}, {75, {-1, 0}}, {76, {0, 0}}};
  for (const auto& e : expected) EXPECT_EQ(reader.byFrame.at(e.frame), e.value) << "frame " << e.frame;
}

}  // namespace
}  // namespace platform
