#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The runner on small replays of the first level, written into a fresh folder.
class ReplayRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/doorstep-runner-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Replay(const std::string& name, const std::string& input, const std::string* expect) const {
    const std::string path = dir_ + "/" + name + ".jsonl";
    std::ofstream(path) << input;
    if (expect) std::ofstream(dir_ + "/" + name + ".expect") << *expect;
    return path;
  }
  // Exit code and stderr of the runner (paths are ours, no user text).
  std::pair<int, std::string> Run(const std::string& replay) const {
    const std::string err = dir_ + "/stderr";
    const std::string command =
        std::string(REPLAY_RUNNER) + " " + DOORSTEP_BINARY + " " + replay + " 2>" + err + " >/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
  }
  std::string dir_;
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
      {"a misspelt key", R"({"seconds": 1, "in_ordr": [{"event": "state", "new": "LevelFailed"}]})", 1,
       ".expect:1:16: unknown key 'in_ordr' (an expectation takes seconds, in_order, absent, prefs, watch)"},
      {"a position within a hundredth",
       R"({"seconds": 1, "watch": ["Player"], "in_order": [{"event": "position", "name": "Player", "x": -10.004, "z": 0.0}]})",
       0, ""},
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
