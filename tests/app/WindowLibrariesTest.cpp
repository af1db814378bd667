// A headless run loads no window, sound, font or image library; a window run loads them with the
// window module. A run that downloads nothing loads no libcurl either (the net module comes with
// the first link). Seen by the dynamic loader itself (LD_DEBUG=libs lists every library it starts).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

const std::vector<std::string> kWindowLibraries = {
    "libdoorstep_window", "libSDL2", "libepoxy", "libGL",  "libasound", "libpulse",
    "libfreetype",        "libpng",  "libjpeg",  "libX11", "libwayland"};
const std::vector<std::string> kNetLibraries = {"libdoorstep_net", "libcurl", "libssl", "libgnutls"};

// The libraries the loader started, one "calling init: PATH" line each.
std::vector<std::string> Started(const std::string& err) {
  std::vector<std::string> started;
  for (const std::string& line : ProgramResult::Lines(err))
    if (auto at = line.find("calling init: "); at != std::string::npos) started.push_back(line.substr(at + 14));
  return started;
}

bool Mentions(const std::vector<std::string>& paths, const std::string& name) {
  for (const std::string& p : paths)
    if (p.find(name) != std::string::npos) return true;
  return false;
}

TEST(WindowLibraries, AHeadlessRunLoadsNoneOfThem) {
  const TempFolder dir("doorstep-libraries");
  // The main menu shows sprites; the first level plays sounds.
  for (const char* scene : {"1", "2"}) {
    SCOPED_TRACE(std::string("scene ") + scene);
    const ProgramResult r =
        RunProgram({DOORSTEP_BINARY, "--headless", "--scene", scene, "--frames", "60", "--data-dir", dir / "data"},
                   ProgramOptions{}.Set("LD_DEBUG", "libs").StopAfter(120));
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    const std::vector<std::string> started = Started(r.err);
    ASSERT_TRUE(Mentions(started, "libstdc++")) << "the loader's list is there to read";
    for (const std::string& name : kWindowLibraries) EXPECT_FALSE(Mentions(started, name)) << name;
    for (const std::string& name : kNetLibraries) EXPECT_FALSE(Mentions(started, name)) << name;
  }
}

TEST(WindowLibraries, AWindowRunLoadsThemWithItsModule) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for the window tests";
  const TempFolder dir("doorstep-libraries");
  const ProgramResult r =
      RunProgram({DOORSTEP_BINARY, "--scene", "1", "--frames", "3", "--data-dir", dir / "data"},
                 ProgramOptions{}.Set("LD_DEBUG", "libs").Set("LIBGL_ALWAYS_SOFTWARE", "1").StopAfter(120));
  ASSERT_EQ(r.exitCode, 0) << r.Describe();
  const std::vector<std::string> started = Started(r.err);
  for (const char* name :
       {"libdoorstep_window", "libSDL2", "libSDL2_mixer", "libSDL2_ttf", "libSDL2_image", "libepoxy"})
    EXPECT_TRUE(Mentions(started, name)) << name;
}

TEST(WindowLibraries, AProgramWithoutItsModuleSaysSoInOneLine) {
  const TempFolder dir("doorstep-libraries");
  const std::filesystem::path alone = dir / "doorstep";
  std::filesystem::copy_file(DOORSTEP_BINARY, alone);
  const ProgramResult window = RunProgram({alone.string(), "--frames", "1", "--data-dir", dir / "data"});
  EXPECT_EQ(window.exitCode, 1) << window.Describe();
  ASSERT_EQ(window.ErrLines().size(), 1u) << window.err;
  EXPECT_NE(window.err.find("cannot load the window libraries"), std::string::npos) << window.err;
  EXPECT_NE(window.err.find("libdoorstep_window.so"), std::string::npos) << window.err;
  // Headless, nothing is missing.
  const ProgramResult headless =
      RunProgram({alone.string(), "--headless", "--frames", "1", "--data-dir", dir / "data"});
  EXPECT_EQ(headless.exitCode, 0) << headless.Describe();
}

}  // namespace
