/*
 * Runs the built program as a separate process and judges it by its exit code, its stderr and the
 * files it writes. GoogleTest makes a new fixture for each test, so the saved data of one test
 * does not reach another. The tests go from normal runs and their traces through broken content
 * and option parsing to outputs that cannot be written and hostile bytes in names. Exit code 64
 * stands for a usage error, 2 for a missing display and 1 for failures such as an output file that
 * cannot be written.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Lines on stderr that are not the game's own info lines (a level logs "currentLevel N" as it starts).
long NonInfoLines(const std::string& err) {
  // Blank lines count too, so stray empty output is noticed.
  long lines = 0;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("[info] ")) ++lines;
  return lines;
}

class CommandLine : public ::testing::Test {
 protected:
  // Runs the built doorstep on this test's data folder; every argument reaches it as it is.
  ProgramResult Doorstep(std::vector<std::string> args, const ProgramOptions& options = {}) const {
    // The list is taken by value, so these additions stay out of the caller's copy, and a test
    // passes only the options it is about.
    args.insert(args.begin(), DOORSTEP_BINARY);
    args.push_back("--data-dir");
    args.push_back(dir_ / "data");
    return RunProgram(args, options);
  }

  // Tests that damage content write into this copy, which leaves the source tree's files as they
  // were. The result is passed to the program with --content.
  std::string CopyContent() const {
    const std::string content = dir_ / "content";
    fs::copy(DOORSTEP_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    return content;
  }

  TempFolder dir_{"doorstep-cli"};
};

// A file that cannot be opened gives an empty string, so a missing trace shows up as text not
// found.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(CommandLine, AHeadlessRunWritesATraceWithTheSceneLoad) {
  const std::string trace = dir_ / "t.jsonl";
  const ProgramResult r = Doorstep({"--headless", "--scene", "0", "--frames", "5", "--trace", trace});
  EXPECT_EQ(r.exitCode, 0) << r.Describe();
  const std::string text = ReadAll(trace);
  // The start-up scene's first texts are traced as it is built, before the scene line itself.
  EXPECT_NE(text.find(R"({"frame":0,"time":0,"event":"scene","index":0,"name":"StartUp"})"), std::string::npos) << text;
  // The test does not make the data folder itself, so this also shows that the program creates it.
  EXPECT_TRUE(fs::exists(dir_ / "data/prefs.sqlite"));
}

TEST_F(CommandLine, TheFirstLevelReadsLikeATranscript) {
  const std::string trace = dir_ / "level.jsonl";
  const ProgramResult r = Doorstep({"--headless", "--scene", "2", "--seconds", "3", "--trace", trace});
  EXPECT_EQ(r.exitCode, 0) << r.Describe();
  const std::string text = ReadAll(trace);
  const auto init = text.find(R"("event":"state","old":"None","new":"InitState")");
  const auto start = text.find(R"("event":"state","old":"InitState","new":"Start")");
  const auto counter = text.find(R"("event":"text","object":"BellStats","text":"0/3")");
  const auto message = text.find(R"("event":"text","object":"MassageText","text":"Follow Arrow")");
  ASSERT_NE(init, std::string::npos) << text;
  // Positions in the text stand for order in time. A missing Start would be npos, the largest
  // position, and would fail the comparison with the message below.
  EXPECT_LT(init, start);
  EXPECT_NE(counter, std::string::npos);
  EXPECT_LT(start, message) << "the first message comes once the level runs";
}

TEST_F(CommandLine, AScriptedRunWalksThePlayerAndTracesItsPositions) {
  const std::string input = dir_ / "walk.jsonl";
  // The stick goes right at 0.5 s and back to rest at 2.5 s, half a second before the run ends.
  std::ofstream(input) << R"({"time": 0.5, "joystick": [1, 0]})"
                          "\n"
                          R"({"time": 2.5, "joystick": [0, 0]})"
                          "\n";
  const std::string trace = dir_ / "walk-trace.jsonl";
  const ProgramResult r = Doorstep(
      {"--headless", "--scene", "2", "--seconds", "3", "--input", input, "--watch", "Player", "--trace", trace});
  EXPECT_EQ(r.exitCode, 0) << r.Describe();
  std::ifstream lines(trace);
  std::vector<double> xs;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(R"("event":"position","name":"Player")") == std::string::npos) continue;
    // The searched text is four characters long, so the number begins at + 4; stod stops at the
    // first character that cannot belong to it.
    const auto at = line.find(R"("x":)");
    xs.push_back(std::stod(line.substr(at + 4)));
  }
  // 3 / 0.25 = 12 samples and the first frame make 13. This is an ASSERT because front() and
  // back() below need a list that is not empty.
  ASSERT_EQ(xs.size(), 13u) << "the first frame, then every 0.25 s of three seconds";
  EXPECT_NEAR(xs.front(), -10.0, 1e-3) << "the level places the player at x = -10";
  EXPECT_GT(xs.back() - xs.front(), 3.0) << "joystick right walks the player along the street (+x)";
}

TEST_F(CommandLine, AMalformedSceneFileExitsNonZeroNamingTheFile) {
  const std::string content = CopyContent();
  const std::string scene = content + "/scenes/Level1.json";
  // Opening the stream empties the copied level, and the temporary closes at the end of the
  // statement, so the whole text is on disk before the program reads it.
  std::ofstream(scene) << R"({"objects": [{"id": "a", "components": [{"type": "NoSuchBehaviour"}]}]})";
  const ProgramResult r = Doorstep({"--headless", "--content", content, "--scene", "2", "--frames", "1"});
  EXPECT_NE(r.exitCode, 0);
  // The message has to give the scene's path as built from --content, then a JSON pointer to the
  // bad value: first object, first component, its type.
  EXPECT_NE(r.err.find(scene + " at /objects/0/components/0/type: unknown component type 'NoSuchBehaviour'"),
            std::string::npos)
      << r.Describe();
}

TEST_F(CommandLine, MissingOrBrokenFilesGiveOneLineAndANonZeroExit) {
  const std::string content = CopyContent();
  // The array and the object are left open, so the parser itself fails, on the file's only line.
  std::ofstream(content + "/build.json") << R"({"scenes": ["scenes/StartUp.json", )";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Only the second case points at the damaged copy. The scene and trace cases leave --content
  // out, so they get as far as their own error.
  const Case cases[] = {
      {{"--headless", "--content", dir_ / "nowhere"}, "the content folder " + (dir_ / "nowhere") + " does not exist"},
      {{"--headless", "--content", content}, content + "/build.json at line 1"},
      // past the last scene of any build this project ships; the count in the line follows the build list
      {{"--headless", "--scene", "99"}, "no scene with build index 99 (the build has "},
      {{"--headless", "--trace", dir_ / "no/such/folder/t.jsonl"}, "cannot write " + (dir_ / "no/such/folder/t.jsonl")},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Doorstep(c.args);
    const std::string shown = testing::PrintToString(c.args);
    EXPECT_EQ(r.exitCode, 1) << shown;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.Describe();
    // One newline means one finished line, with no usage text or second error after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(CommandLine, WithoutADisplayItPointsAtHeadless) {
  // Either variable alone could lead the program to a display, under X or under Wayland, so both
  // are removed.
  const ProgramResult r = Doorstep({"--frames", "1"}, ProgramOptions().Unset("DISPLAY").Unset("WAYLAND_DISPLAY"));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.Describe();
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(CommandLine, AWindowRunWritesAScreenshotOfTheLastFrame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (tools/test starts one with xvfb-run)";
  const std::string shot = dir_ / "shot.png";
  // Software rendering and SDL's dummy audio driver let the window run on a machine with no
  // graphics card or sound device.
  const ProgramResult r = Doorstep({"--scene", "2", "--frames", "5", "--screenshot", shot},
                                   ProgramOptions().Set("LIBGL_ALWAYS_SOFTWARE", "1").Set("SDL_AUDIODRIVER", "dummy"));
  EXPECT_EQ(r.exitCode, 0) << r.Describe();
  std::ifstream png(shot, std::ios::binary);
  // A PNG file begins with a non-ASCII byte and then the letters PNG, so the comparison starts at
  // the second byte. The zeroed buffer makes a missing or short file fail it.
  char magic[4] = {};
  png.read(magic, 4);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(CommandLine, AScreenshotNeedsTheWindow) {
  const ProgramResult r = Doorstep({"--headless", "--frames", "1", "--screenshot", dir_ / "x.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("--screenshot needs the window"), std::string::npos) << r.Describe();
}

TEST_F(CommandLine, UsageErrorsAreOneReadableLineNamingTheOptionAndExit64) {
  struct Case {
    std::vector<std::string> args;
    std::string option;
  };
  // The numbers fail in different ways: 18446744073709551616 is 2^64, one more than 64 unsigned
  // bits hold; 1e999 overflows a double, while 1e308 fits in one and is still refused. nan
  // compares false with every bound, so a check that only rejects values below or above a limit
  // would let it through. Some options are wrong only by their company: --frames with --seconds,
  // --autopilot with --input, --record without --autopilot.
  const Case cases[] = {
      {{"--scene", "-1"}, "--scene"},
      {{"--scene", "abc"}, "--scene"},
      {{"--frames", "99999999999"}, "--frames"},
      {{"--dt", "nan"}, "--dt"},
      {{"--dt", "inf"}, "--dt"},
      {{"--dt", "0"}, "--dt"},
      {{"--dt", "abc"}, "--dt"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "1e308"}, "--seconds"},
      {{"--seconds", "1e999"}, "--seconds"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--frames", "1", "--seconds", "1"}, "--seconds"},
      {{"--autopilot", "--input", "replay.jsonl"}, "--autopilot"},
      {{"--record", "r.jsonl"}, "--record"},
      {{"--platform", "amiga"}, "--platform"},
      {{"--no-such-option"}, "--no-such-option"},
      {{"--setting", "AdSdk.fillRate=half"}, "--setting: AdSdk.fillRate=half: expected a number"},
      {{"--setting", "NoSuch.fillRate=1"}, "--setting: NoSuch.fillRate=1: no settings resource named 'NoSuch'"},
      {{"--setting", "AdSdk.fill=1"}, "--setting: AdSdk.fill=1: AdSdk has no field 'fill'"},
      {{"--setting", "AdSdk.fillRate"}, "--setting: AdSdk.fillRate: expected RESOURCE.FIELD=VALUE"},
      {{"--setting", "AnalyticsSdk.appEventsInitFails=yes"}, "--setting: AnalyticsSdk.appEventsInitFails=yes"},
  };
  for (const Case& c : cases) {
    // With --headless in front, a missing display cannot be what ends the run.
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string shown = testing::PrintToString(c.args);
    // A value taken for a number it is not may run for ever: bounded, so the test fails instead.
    const ProgramResult r = Doorstep(args, ProgramOptions().StopAfter(60));
    EXPECT_EQ(r.exitCode, 64) << shown << "\n" << r.Describe();
    EXPECT_NE(r.err.find(c.option), std::string::npos) << shown << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << "\n" << r.err;
    // Written out in plain decimal, the largest double takes 309 digits, which would break this
    // limit.
    EXPECT_LT(r.err.size(), 200u) << "no bound written out in 300 digits: " << r.err;
  }
}

TEST_F(CommandLine, ValuesAtTheEdgesOfTheirRangesAreTaken) {
  // The accepted side of the limits: 18446744073709551615 is 2^64 - 1, the largest seed, and a run
  // of zero seconds or zero frames is valid. A leading plus sign is taken as part of a number.
  const std::vector<std::vector<std::string>> cases = {
      {"--seconds", "0"},
      {"--frames", "0", "--seed", "18446744073709551615"},
      {"--frames", "0", "--dt", "1e-4"},
      {"--frames", "1", "--dt", "+0.25"},
      {"--help"},
      {"--frames", "1", "--setting", "AdSdk.fillRate=0", "--setting", "AnalyticsSdk.dependencyStatus=Missing"}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.begin(), c.end());
    const ProgramResult r = Doorstep(args);
    EXPECT_EQ(r.exitCode, 0) << testing::PrintToString(c) << "\n" << r.Describe();
  }
}

TEST_F(CommandLine, ATraceThatCannotBeWrittenFailsTheRunWithOneLine) {
  // On Linux /dev/full opens normally and refuses the data written to it, so the error comes after
  // the trace was opened, unlike that of a missing folder.
  const ProgramResult r = Doorstep({"--headless", "--scene", "2", "--frames", "3", "--trace", "/dev/full"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot write /dev/full: No space left on device"), std::string::npos) << r.Describe();
  // The level really starts here and logs its info lines, so only the other lines are counted.
  EXPECT_EQ(NonInfoLines(r.err), 1) << r.err;
}

TEST_F(CommandLine, ARecordingThatCannotBeWrittenFailsTheRun) {
  ProgramResult r = Doorstep({"--headless", "--scene", "2", "--seconds", "2", "--autopilot", "--record", "/dev/full"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("the recording /dev/full could not be written in full"), std::string::npos) << r.Describe();
  // Here the file cannot even be opened, and the message differs from the one for a recording that
  // was opened but not fully written.
  r = Doorstep(
      {"--headless", "--scene", "2", "--frames", "1", "--autopilot", "--record", dir_ / "no/such/folder/r.jsonl"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot write the recording"), std::string::npos) << r.Describe();
}

TEST_F(CommandLine, AWatchedNameThatNeverAppearsIsReportedOnce) {
  const std::string trace = dir_ / "watch.jsonl";
  const ProgramResult r = Doorstep({"--headless", "--scene", "2", "--seconds", "1", "--watch", "NoSuchObject",
                                    "--watch", "Player", "--trace", trace});
  EXPECT_EQ(r.exitCode, 0) << r.Describe();
  EXPECT_NE(r.err.find("--watch NoSuchObject"), std::string::npos) << r.err;
  EXPECT_EQ(NonInfoLines(r.err), 1) << "nothing about Player, which is there: " << r.err;
  std::ifstream lines(trace);
  // The report is expected in two places, once on stderr and once as a log event in the trace.
  int reports = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find(R"("event":"log")") != std::string::npos && line.find("NoSuchObject") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
}

TEST_F(CommandLine, RawBytesFromTheCommandLineLeaveTraceAndTerminalClean) {
  // An invalid UTF-8 byte, an escape sequence that would clear the screen, and a newline.
  const std::string name = "bad\377\033[2J\nname";
  const std::string trace = dir_ / "bytes.jsonl";
  const ProgramResult r = Doorstep({"--headless", "--scene", "2", "--frames", "2", "--watch", name, "--trace", trace});
  EXPECT_EQ(r.exitCode, 0) << r.Describe();
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  // In a raw string the backslashes are literal, so the escape byte (octal 033 is hex 1b) and the
  // newline must appear as visible text. The search starts after the invalid byte and leaves open
  // how that one is shown.
  EXPECT_NE(r.err.find(R"(\x1b[2J\nname)"), std::string::npos) << r.err;
  // A newline let through from the name would split the report and make this 2.
  EXPECT_EQ(NonInfoLines(r.err), 1) << r.err;
  std::ifstream lines(trace);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << "not UTF-8 JSON: " << line;
  // An almost empty trace would leave the loop with next to nothing to check.
  EXPECT_GT(count, 3);

  // The same rule on another path, the error for a missing content folder. This sequence would set
  // a terminal's title, and its closing bell byte must not get through either.
  const ProgramResult missing = Doorstep({"--headless", "--content", "/no/such\033]0;title\007"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
  EXPECT_EQ(missing.err.find('\x07'), std::string::npos) << missing.err;
}
