// --window WxH: phone-like sizes are accepted; anything else is a usage error naming the option,
// and a window never opens larger than the display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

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
  void SetUp() override {
    char pattern[] = "/tmp/doorstep-window-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string dir_;
};

class WindowOption : public RunFolder, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowOption, TakesWidthByHeight) {
  const WindowCase& c = GetParam();
  const std::string err = dir_ + "/stderr";
  // The values are the table's own, no user text reaches the shell.
  const std::string command = std::string(DOORSTEP_BINARY) + " --headless --frames 2 --window '" + c.value +
                              "' --data-dir " + dir_ + "/data >/dev/null 2>" + err;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  std::stringstream text;
  text << std::ifstream(err).rdbuf();
  if (c.accepted) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << text.str();
  } else {
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(text.str().find("--window"), std::string::npos) << text.str();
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
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  const std::string err = dir_ + "/stderr";
  const std::string shot = dir_ + "/shot.png";
  const std::string window = std::string(c.window).empty() ? "" : std::string(" --window ") + c.window;
  // The sanitizers' report of suppressed leaks (in the display libraries) is not the game's output.
  const std::string run =
      "LSAN_OPTIONS=\"${LSAN_OPTIONS:-}:print_suppressions=0\" LIBGL_ALWAYS_SOFTWARE=1 "
      "SDL_AUDIODRIVER=dummy xvfb-run -s '-screen 0 640x480x24' -n ";
  const std::string game = " " + std::string(DOORSTEP_BINARY) + " --frames 2" + window + " --screenshot " + shot +
                           " --data-dir " + dir_ + "/data >/dev/null 2>" + err;
  // A server number of this run's own ("-a" races with servers other tests start at once), and
  // another one when a server of that number was still going away.
  int status = -1;
  std::string text;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int server = 300 + static_cast<int>((static_cast<std::size_t>(::getpid()) * 7 +
                                               std::hash<std::string>{}(c.name) + attempt * 131u) %
                                              20000);
    status = std::system((run + std::to_string(server) + game).c_str());
    std::stringstream read;
    read << std::ifstream(err).rdbuf();
    text = read.str();
    if (text.find("xvfb-run: error") == std::string::npos) break;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << text;
  EXPECT_NE(text.find(c.line), std::string::npos) << text;
  if (c.exitCode != 0) {
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line:\n" << text;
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
