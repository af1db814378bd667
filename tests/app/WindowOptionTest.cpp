// --window WxH: phone-like sizes are accepted; anything else is a usage error naming the option,
// and a window never opens larger than the display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

struct WindowCase {
  const char* name;
  const char* value;
  bool accepted;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << "--window " << c.value; }

// A run's own folder for its data, screenshot and stderr.
class RunFolder : public ::testing::Test {
 protected:
  TempFolder dir_{"doorstep-window"};
};

class WindowOption : public RunFolder, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowOption, TakesWidthByHeight) {
  const WindowCase& c = GetParam();
  const ProgramResult r =
      RunProgram({DOORSTEP_BINARY, "--headless", "--frames", "2", "--window", c.value, "--data-dir", dir_ / "data"});
  ASSERT_TRUE(r.failure.empty()) << r.Describe();
  if (c.accepted) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
  } else {
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("--window"), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowOption,
    ::testing::Values(WindowCase{"Small", "640x360", true}, WindowCase{"Wide", "2400x1080", true},
                      WindowCase{"NoHeight", "640x", false}, WindowCase{"NoSeparator", "640", false},
                      WindowCase{"Zero", "0x0", false}, WindowCase{"Negative", "-640x360", false},
                      WindowCase{"Trailing", "640x360px", false}, WindowCase{"LargestSide", "8192x64", true},
                      WindowCase{"PastTheLargestSide", "8193x720", false}, WindowCase{"Huge", "16384x16384", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct DisplayCase {
  const char* name;
  const char* window;  // empty: the default size
  int exitCode;
  const char* line;  // in stderr (refused) or the log (opened)
  int shotWidth, shotHeight;
};
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class WindowOnASmallDisplay : public RunFolder, public ::testing::WithParamInterface<DisplayCase> {};

// On a 640 x 480 display of its own: the default 1280 x 720 shrinks to fit, keeping its shape; a
// size the player asked for opens as asked, or is refused naming both sizes.
TEST_P(WindowOnASmallDisplay, FitsTheDefaultAndRefusesWhatDoesNotFit) {
  const DisplayCase& c = GetParam();
  const std::string shot = dir_ / "shot.png";
  std::vector<std::string> game = {DOORSTEP_BINARY, "--frames", "2", "--screenshot", shot, "--data-dir", dir_ / "data"};
  if (std::string(c.window).size()) game.insert(game.end(), {"--window", c.window});
  // The sanitizers' report of suppressed leaks (in the display libraries) is not the game's output.
  const char* lsan = std::getenv("LSAN_OPTIONS");
  ProgramOptions options;
  options.Set("LIBGL_ALWAYS_SOFTWARE", "1")
      .Set("SDL_AUDIODRIVER", "dummy")
      .Set("LSAN_OPTIONS", std::string(lsan ? lsan : "") + ":print_suppressions=0")
      .StopAfter(120);
  // A server number of this run's own ("-a" races with servers other tests start at once), and
  // another one when a server of that number was still going away.
  ProgramResult r;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto server = 300 + (static_cast<std::size_t>(::getpid()) * 7 + std::hash<std::string>{}(c.name) +
                               static_cast<std::size_t>(attempt) * 131u) %
                                  20000;
    std::vector<std::string> argv = {"xvfb-run", "-n", std::to_string(server), "-s", "-screen 0 640x480x24"};
    argv.insert(argv.end(), game.begin(), game.end());
    r = RunProgram(argv, options);
    if (r.err.find("xvfb-run: error") == std::string::npos) break;
  }
  if (r.exitCode == -1 && r.err.empty()) GTEST_SKIP() << "no xvfb-run: " << r.Describe();
  ASSERT_TRUE(r.failure.empty()) << r.Describe();
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
  if (c.exitCode != 0) {
    EXPECT_EQ(r.ErrLines().size(), 1u) << "one line:\n" << r.err;
    return;
  }
  // The PNG's header holds its width and height, big-endian, at bytes 16 to 23.
  std::ifstream png(shot, std::ios::binary);
  unsigned char header[24] = {};
  ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header)) << "no screenshot";
  const auto side = [&](int at) {
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  EXPECT_EQ(side(16), c.shotWidth);
  EXPECT_EQ(side(20), c.shotHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowOnASmallDisplay,
    ::testing::Values(
        DisplayCase{"DefaultShrinks", "", 0,
                    "the window size 1280x720 is larger than the display (640x480); opening it at 640x360", 640, 360},
        DisplayCase{"AskedSizeThatFits", "400x300", 0, "render: OpenGL", 400, 300},
        DisplayCase{"AskedSizeTooWide", "1280x720", 64,
                    "doorstep: --window: the window size 1280x720 is larger than the display (640x480)", 0, 0},
        DisplayCase{"AskedSizeTooTall", "480x600", 64, "480x600 is larger than the display (640x480)", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
