#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

// The positions the committed walk gives. A change to physics, the player or the level changes
// them on purpose: then put the value the failing test prints here, in the same commit.
constexpr std::uint64_t kPositionHash = 0x5b63d12c75d8b976;

constexpr const char* kReplay = DOORSTEP_SOURCE_DIR "/tests/replays/scene2-walk";
// The default frame time, 1/60 s, given explicitly so that the hash does not follow the default.
constexpr const char* kFrameTime = "0.016666667";

// The exact text of a key's value in one line as the runner writes it (no spaces, no nesting).
std::string RawValue(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const auto at = line.find(tag);
  if (at == std::string::npos) return "<missing " + key + ">";
  const auto begin = at + tag.size();
  const auto end = line[begin] == '"' ? line.find('"', begin + 1) + 1 : line.find_first_of(",}", begin);
  return line.substr(begin, end - begin);
}

// 64-bit FNV-1a: small, and the same on every build and machine.
std::uint64_t Hash(std::uint64_t hash, std::string_view bytes) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

std::string Hex(std::uint64_t value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016" PRIx64, value);
  return buf;
}

}  // namespace

TEST(ReplayHash, TheFirstLevelWalkGivesTheCommittedPositionsOnEveryBuild) {
  std::ifstream expectFile(std::string(kReplay) + ".expect");
  const auto expect = nlohmann::json::parse(expectFile, nullptr, false);
  ASSERT_TRUE(expect.is_object() && expect.contains("seconds")) << kReplay << ".expect";
  const double seconds = expect["seconds"].get<double>();

  TempFolder dir("doorstep-replay-hash");
  const std::string trace = dir / "trace.jsonl";
  const ProgramResult run =
      RunProgram({DOORSTEP_BINARY, "--headless", "--scene", "2", "--seed", "0", "--dt", kFrameTime, "--seconds",
                  std::to_string(seconds), "--input", std::string(kReplay) + ".jsonl", "--watch", "Player",
                  "--data-dir", dir / "data", "--trace", trace});
  ASSERT_EQ(run.exitCode, 0) << run.Describe();

  std::ifstream lines(trace);
  std::uint64_t hash = 0xcbf29ce484222325ull;
  int positions = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(R"("event":"position")") == std::string::npos) continue;
    ++positions;
    for (const char* key : {"name", "x", "y", "z", "yaw"}) hash = Hash(hash, RawValue(line, key) + ' ');
    hash = Hash(hash, "\n");
  }
  EXPECT_EQ(positions, static_cast<int>(seconds / 0.25) + 1) << "the first frame, then every 0.25 s";
  EXPECT_EQ(hash, kPositionHash) << "\nThe positions of " << kReplay << ".jsonl changed: the hash is now\n\n    "
                                 << Hex(hash) << "\n\nIf the change is meant, set kPositionHash in "
                                 << "tests/app/ReplayHashTest.cpp to it.";
}
