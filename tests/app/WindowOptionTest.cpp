// --window WxH: phone-like sizes are accepted; anything else is a usage error naming the option.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct WindowCase {
  const char* name;
  const char* value;
  bool accepted;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << "--window " << c.value; }

class WindowOption : public ::testing::TestWithParam<WindowCase> {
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

INSTANTIATE_TEST_SUITE_P(Sizes, WindowOption,
                         ::testing::Values(WindowCase{"Small", "640x360", true}, WindowCase{"Wide", "2400x1080", true},
                                           WindowCase{"NoHeight", "640x", false},
                                           WindowCase{"NoSeparator", "640", false}, WindowCase{"Zero", "0x0", false},
                                           WindowCase{"Negative", "-640x360", false},
                                           WindowCase{"Trailing", "640x360px", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
