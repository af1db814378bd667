// The autopilot plays only through the player's input: what it records, replayed as a script,
// is the same game event for event.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// The trace's lines other than the autopilot's own.
std::vector<std::string> GameLines(const std::string& trace) {
  std::vector<std::string> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);)
    if (nlohmann::json::parse(line).value("event", "") != "autopilot") lines.push_back(line);
  return lines;
}

TEST(AutopilotRecord, ItsRecordingReplaysTheSameGame) {
  char pattern[] = "/tmp/doorstep-record-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string run = std::string(DOORSTEP_BINARY) + " --headless --scene 2 --seed 0 --seconds 70 --watch Player";
  ASSERT_EQ(std::system((run + " --autopilot --record " + dir + "/replay.jsonl --data-dir " + dir + "/a --trace " +
                         dir + "/a.jsonl 2>/dev/null")
                            .c_str()),
            0);
  ASSERT_EQ(std::system((run + " --input " + dir + "/replay.jsonl --data-dir " + dir + "/b --trace " + dir +
                         "/b.jsonl 2>/dev/null")
                            .c_str()),
            0);
  const auto played = GameLines(dir + "/a.jsonl");
  const auto replayed = GameLines(dir + "/b.jsonl");
  EXPECT_TRUE(std::find_if(played.begin(), played.end(),
                           [](const std::string& l) {
                             return l.find(R"("new":"LevelCompleted")") != std::string::npos;
                           }) != played.end())
      << "the autopilot did not win the first level";
  ASSERT_EQ(played.size(), replayed.size());
  for (std::size_t k = 0; k < played.size(); ++k) ASSERT_EQ(played[k], replayed[k]) << "line " << k;
  std::filesystem::remove_all(dir);
}

}  // namespace
