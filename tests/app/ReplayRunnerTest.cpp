#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

// The runner on small replays of the first level, written into a fresh folder.
class ReplayRunner : public ::testing::Test {
 protected:
  std::string Replay(const std::string& name, const std::string& input, const std::string* expect) const {
    const std::string path = dir_ / (name + ".jsonl");
    std::ofstream(path) << input;
    if (expect) std::ofstream(dir_ / (name + ".expect")) << *expect;
    return path;
  }
  // Exit code and stderr of the runner.
  std::pair<int, std::string> Run(const std::string& replay) const {
    const ProgramResult r = RunProgram({REPLAY_RUNNER, DOORSTEP_BINARY, replay});
    return {r.exitCode, r.failure + r.err};
  }
  TempFolder dir_{"doorstep-runner"};
};

const char* kIdle = R"({"time": 0.5, "joystick": [0, 0]})"
                    "\n";

}  // namespace

TEST_F(ReplayRunner, JudgesARunByItsExpectation) {
  struct Case {
    const char* what;
    std::string expect;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {"events seen in order",
       R"({"seconds": 1, "in_order": [{"event": "text", "text": "0/3"}, {"event": "text", "text": "Follow Arrow"}]})",
       0, ""},
      {"events out of order",
       R"({"seconds": 1, "in_order": [{"event": "text", "text": "Follow Arrow"}, {"event": "text", "text": "0/3"}]})",
       1, R"(in_order: matched 1 of 2; the first not seen in order is {"event":"text","text":"0/3"})"},
      {"an event that must be absent", R"({"seconds": 1, "absent": [{"event": "state", "new": "Start"}]})", 1,
       R"(absent: {"event":"state","new":"Start"} appeared)"},
      {"a preference the run wrote", R"({"seconds": 1, "prefs": {"NoSuchKey": 3}})", 1,
       "preference NoSuchKey is not 3"},
      {"too long a run", R"({"seconds": 121})", 1, "at most 120"},
      {"a position within a hundredth",
       R"({"seconds": 1, "watch": ["Player"], "in_order": [{"event": "position", "name": "Player", "x": -10.004, "z": 0.0}]})",
       0, ""},
      {"a setting the run takes", R"({"seconds": 1, "settings": ["AdSdk.fillRate=0.5"]})", 0, ""},
      {"a setting the run refuses", R"({"seconds": 1, "settings": ["AdSdk.fillRate=half"]})", 1,
       "doorstep ended with exit code 64; stderr:\ndoorstep: --setting: AdSdk.fillRate=half: expected a number"},
      {"settings not in a list", R"({"seconds": 1, "settings": "AdSdk.fillRate=0.5"})", 1,
       "\"settings\" must be a list of strings"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "scene2-case" + std::to_string(n++);
    auto [rc, err] = Run(Replay(name, kIdle, &c.expect));
    EXPECT_EQ(rc, c.exitCode) << c.what << "\n" << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.what << "\n" << err;
  }
}

TEST_F(ReplayRunner, AReplayWithoutItsExpectationFails) {
  auto [rc, err] = Run(Replay("scene2-lonely", kIdle, nullptr));
  EXPECT_EQ(rc, 1);
  EXPECT_NE(err.find("has no \"scene2-lonely.expect\" beside it"), std::string::npos) << err;
}
