// The autopilot plays only through the player's input: what it records, replayed as a script,
// is the same game event for event.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

// The trace's lines other than the autopilot's own.
std::vector<std::string> GameLines(const std::string& trace) {
  // A line that is not JSON makes the parse throw, so a damaged trace fails the test. A line
  // without an "event" key counts as the game's and is kept.
  std::vector<std::string> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);)
    if (nlohmann::json::parse(line).value("event", "") != "autopilot") lines.push_back(line);
  return lines;
}

TEST(AutopilotRecord, ItsRecordingReplaysTheSameGame) {
  const TempFolder dir("doorstep-record");
  // Both runs start from these arguments, as another seed, scene or length would make the traces
  // differ by itself.
  const std::vector<std::string> run = {DOORSTEP_BINARY, "--headless", "--scene", "2",     "--seed", "0",
                                        "--seconds",     "70",         "--watch", "Player"};
  std::vector<std::string> play = run;
  // Each run gets its own data folder, so nothing the first one saves can change how the second
  // starts.
  play.insert(play.end(),
              {"--autopilot", "--record", dir / "replay.jsonl", "--data-dir", dir / "a", "--trace", dir / "a.jsonl"});
  const ProgramResult played = RunProgram(play);
  ASSERT_EQ(played.exitCode, 0) << played.Describe();
  std::vector<std::string> replay = run;
  replay.insert(replay.end(), {"--input", dir / "replay.jsonl", "--data-dir", dir / "b", "--trace", dir / "b.jsonl"});
  const ProgramResult replayed = RunProgram(replay);
  ASSERT_EQ(replayed.exitCode, 0) << replayed.Describe();

  const auto first = GameLines(dir / "a.jsonl");
  const auto second = GameLines(dir / "b.jsonl");
  // Two runs in which little happened would also match, so the first must reach LevelCompleted
  // within its 70 seconds.
  EXPECT_TRUE(std::find_if(first.begin(), first.end(),
                           [](const std::string& l) {
                             return l.find(R"("new":"LevelCompleted")") != std::string::npos;
                           }) != first.end())
      << "the autopilot did not win the first level";
  // The loop indexes both lists by the first one's size, so the sizes have to agree before it
  // starts.
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t k = 0; k < first.size(); ++k) ASSERT_EQ(first[k], second[k]) << "line " << k;
}

}  // namespace
