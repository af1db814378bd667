/*
 * Runs the replay runner as a child process on small replays and judges it by its exit code and
 * what it prints. Each test writes a replay and its .expect into the fixture's folder, then hands
 * the replay's path to the runner, which starts the game and checks the trace and the stored
 * preferences. Replays of one test share that folder, so one can name another in "after", provided
 * both are written before the runner starts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

// The runner on small replays of the first level, written into a fresh folder.
class ReplayRunner : public ::testing::Test {
 protected:
  // The name must have the form sceneN-NAME, since the runner takes the build index from it. A
  // null expect leaves the .expect out. Both streams are temporaries, so the files are closed
  // before the runner reads them, and a repeated name overwrites the earlier files.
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
  // GoogleTest builds a new fixture for each test, so names may repeat between tests.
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
  // The misspelt key is reported at column 16, its opening quote. NoSuchKey fails because the
  // runner reads a missing int with the default 3 + 1 = 4. The position is written with fractions,
  // so x may be off by up to 0.01: -10.0 matches -10.004.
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
      {"a misspelt key", R"({"seconds": 1, "in_ordr": [{"event": "state", "new": "LevelFailed"}]})", 1,
       ".expect:1:16: unknown key 'in_ordr' (an expectation takes seconds, in_order, absent, prefs, prefs_before, "
       "watch, after, serve, settings)"},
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
    // An empty text is found at 0, so the passing cases rest on their exit code alone.
    EXPECT_NE(err.find(c.says), std::string::npos) << c.what << "\n" << err;
  }
}

TEST_F(ReplayRunner, AReplayWithoutItsExpectationFails) {
  auto [rc, err] = Run(Replay("scene2-lonely", kIdle, nullptr));
  EXPECT_EQ(rc, 1);
  // The quotes belong to the message: a filesystem path is streamed quoted.
  EXPECT_NE(err.find("has no \"scene2-lonely.expect\" beside it"), std::string::npos) << err;
}

TEST_F(ReplayRunner, PrefsBeforeAndAfterGiveARunTheDataOfAnEarlierOne) {
  // prefs_before: consent given before the run, so the start-up scene goes straight on.
  const std::string given = R"({"seconds": 3, "prefs_before": {"ConsentPopUp": 1, "RateURL": "https://x.example/"},
      "in_order": [{"event": "scene", "index": 1}], "absent": [{"event": "text", "text": "Your privacy"}],
      "prefs": {"RateURL": "https://x.example/"}})";
  auto [rc, err] = Run(Replay("scene0-given", "", &given));
  EXPECT_EQ(rc, 0) << err;

  // after: the first run accepts; the second, on the same data folder, never sees the popup.
  const std::string first = R"({"seconds": 2, "in_order": [{"event": "text", "text": "Your privacy"}]})";
  // The press at 1.5 s falls within the 2 s run. Only the files are needed here; the runner finds
  // them through "after".
  Replay("scene0-first",
         R"({"time": 1.5, "press": "AcceptButton"})"
         "\n",
         &first);
  const std::string later = R"({"seconds": 3, "after": "scene0-first", "in_order": [{"event": "scene", "index": 1}],
      "absent": [{"event": "text", "text": "Your privacy"}], "prefs": {"ConsentPopUp": 1}})";
  std::tie(rc, err) = Run(Replay("scene0-later", "", &later));
  EXPECT_EQ(rc, 0) << err;

  // The earlier run is judged by its own .expect.
  const std::string failing = R"({"seconds": 1, "in_order": [{"event": "scene", "index": 7}]})";
  // The runner returns the earlier run's code before it starts the later one, so stderr holds the
  // earlier failure and then the line blaming it.
  Replay("scene0-failing", "", &failing);
  const std::string afterFailing = R"({"seconds": 1, "after": "scene0-failing"})";
  std::tie(rc, err) = Run(Replay("scene0-after-failing", "", &afterFailing));
  EXPECT_EQ(rc, 1);
  EXPECT_NE(err.find("scene0-failing: in_order"), std::string::npos) << err;
  EXPECT_NE(err.find("the replay it comes after failed"), std::string::npos) << err;
}

TEST_F(ReplayRunner, ServeNamesAFolderOfTheSourceTree) {
  // Each value is spliced in as raw JSON: a missing folder, an empty name, which would otherwise
  // resolve to the source tree itself, and a number. All are refused before the server or the game
  // starts.
  for (const std::string serve : {R"("no/such/folder")", R"("")", "3"}) {
    const std::string expect = R"({"seconds": 1, "serve": )" + serve + "}";
    auto [rc, err] = Run(Replay("scene0-serve", "", &expect));
    EXPECT_EQ(rc, 1) << serve;
    EXPECT_NE(err.find("\"serve\" names a folder of the source tree"), std::string::npos) << err;
  }
}
