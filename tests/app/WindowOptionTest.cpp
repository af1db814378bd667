// --window WxH: phone-like sizes are accepted; anything else is a usage error naming the option.
#include <gtest/gtest.h>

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

class WindowOption : public ::testing::TestWithParam<WindowCase> {
 protected:
  TempFolder dir_{"doorstep-window"};
};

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

INSTANTIATE_TEST_SUITE_P(Sizes, WindowOption,
                         ::testing::Values(WindowCase{"Small", "640x360", true}, WindowCase{"Wide", "2400x1080", true},
                                           WindowCase{"NoHeight", "640x", false},
                                           WindowCase{"NoSeparator", "640", false}, WindowCase{"Zero", "0x0", false},
                                           WindowCase{"Negative", "-640x360", false},
                                           WindowCase{"Trailing", "640x360px", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
