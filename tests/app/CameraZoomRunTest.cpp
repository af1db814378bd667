/*
 * Runs the game twice on one data folder and checks that the camera zoom chosen in the first run
 * still holds in the second. The zoom is measured from outside, by pairing the camera's and the
 * player's traced positions by time. The order of the runs matters, since the data folder is what
 * carries the choice over.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

// Camera height above the player at each watched time of a first-level run on the given data folder.
std::map<double, double> ZoomHeights(const std::string& dir, const std::string& input, double seconds) {
  const std::string trace = dir + "/trace.jsonl";
  std::vector<std::string> args = {DOORSTEP_BINARY, "--headless",  "--scene",   "2",
                                   "--seed",        "0",           "--seconds", std::to_string(seconds),
                                   "--watch",       "Main Camera", "--watch",   "Player",
                                   "--data-dir",    dir + "/data", "--trace",   trace};
  if (!input.empty()) args.insert(args.end(), {"--input", input});
  const ProgramResult run = RunProgram(args);
  EXPECT_EQ(run.exitCode, 0) << run.Describe();
  std::map<double, double> camera, player, heights;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    // With exceptions turned off, a line that does not parse comes back discarded and is skipped.
    const auto e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_discarded() || e.value("event", "") != "position") continue;
    (e["name"] == "Player" ? player : camera)[e["time"].get<double>()] = e["y"].get<double>();
  }
  // Without the count check, player[time] would insert a 0 and the camera's raw height would pass
  // for the zoom.
  for (auto [time, y] : camera)
    if (player.count(time)) heights[time] = y - player[time];
  return heights;
}

TEST(CameraZoomRun, TheZoomChoiceSurvivesARestartOfTheGame) {
  const TempFolder folder("doorstep-zoom");
  const std::string& dir = folder.path();
  const std::string input = folder / "press.jsonl";
  std::ofstream(input) << R"({"time": 1.5, "press": "ZoomButton"})"
                       << "\n";

  auto first = ZoomHeights(dir, input, 3.0);
  // The keys must equal the traced times exactly; a time that was not traced reads as 0 and fails.
  EXPECT_NEAR(first[1.0], 12.0, 0.05);  // the first launch zooms in
  EXPECT_NEAR(first[3.0], 20.0, 0.05);  // the press zooms back out

  auto second = ZoomHeights(dir, "", 1.5);  // the same data folder: starts in, rises to 20
  // 16 is midway between 12 and 20, so the camera is caught moving, hence the wider tolerance.
  EXPECT_NEAR(second[0.5], 16.0, 0.3);
  EXPECT_NEAR(second[1.5], 20.0, 0.05);
}

}  // namespace
