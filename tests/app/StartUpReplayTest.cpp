// The start-up replays (tests/replays/scene0-*) run as the suite runs replays (headless, --scene 0
// --seed 0, default frame time, a new empty data folder), each trace checked against its .expect;
// and a second run on the same data folder, which needs no input to reach the menu.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/prefs/PlayerPrefs.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class StartUpReplay : public ::testing::Test {
 protected:
  /// Runs the game headless from scene 0 into this test's data folder; the trace, one event a line.
  std::vector<json> Run(double seconds, const std::string& input, const std::string& traceName) const {
    const std::string trace = dir_ / traceName;
    std::vector<std::string> args = {DOORSTEP_BINARY, "--headless",  "--scene",   "0",
                                     "--seed",        "0",           "--seconds", std::to_string(seconds),
                                     "--data-dir",    dir_ / "data", "--trace",   trace};
    if (!input.empty()) args.insert(args.end(), {"--input", input});
    const ProgramResult run = RunProgram(args);
    EXPECT_EQ(run.exitCode, 0) << run.Describe();
    std::vector<json> events;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    return events;
  }

  TempFolder dir_{"doorstep-startup"};
};

/// Every key the pattern gives has the same value in the event.
bool Matches(const json& event, const json& pattern) {
  for (const auto& [key, value] : pattern.items())
    if (!event.contains(key) || event[key] != value) return false;
  return true;
}

std::vector<int> SceneIndices(const std::vector<json>& events) {
  std::vector<int> out;
  for (const json& e : events)
    if (e.value("event", "") == "scene") out.push_back(e["index"].get<int>());
  return out;
}

// Each start-up replay as the suite runs it, checked against its .expect.
class StartUpReplays : public StartUpReplay, public ::testing::WithParamInterface<std::string> {};

TEST_P(StartUpReplays, ShowWhatTheirExpectSays) {
  const std::string base = DOORSTEP_SOURCE_DIR "/tests/replays/" + GetParam();
  ASSERT_TRUE(fs::exists(base + ".expect")) << "a replay without its .expect";
  json expect = json::parse(std::ifstream(base + ".expect"));
  const auto events = Run(expect["seconds"].get<double>(), base + ".jsonl", "trace.jsonl");
  ASSERT_FALSE(events.empty());

  std::size_t at = 0;
  for (const json& wanted : expect["in_order"]) {
    while (at < events.size() && !Matches(events[at], wanted)) ++at;
    ASSERT_LT(at, events.size()) << "not found in order: " << wanted.dump();
    ++at;
  }
  const json absent = expect.value("absent", json::array());
  const json prefs = expect.value("prefs", json::object());
  for (const json& unwanted : absent)
    for (const json& e : events) EXPECT_FALSE(Matches(e, unwanted)) << e.dump();

  ASSERT_TRUE(platform::PlayerPrefs::Open(dir_ / "data" + "/" + platform::PlayerPrefs::FileName));
  for (const auto& [key, value] : prefs.items()) {
    if (value.is_number_integer())
      EXPECT_EQ(platform::PlayerPrefs::GetInt(key, -1), value.get<int>()) << key;
    else if (value.is_number())
      EXPECT_FLOAT_EQ(platform::PlayerPrefs::GetFloat(key, -1.0f), value.get<float>()) << key;
    else
      EXPECT_EQ(platform::PlayerPrefs::GetString(key), value.get<std::string>()) << key;
  }
  platform::PlayerPrefs::Close();
}

INSTANTIATE_TEST_SUITE_P(Replays, StartUpReplays, ::testing::Values("scene0-accept", "scene0-levels", "scene0-menu"),
                         [](const auto& info) {
                           std::string name = info.param.substr(info.param.find('-') + 1);
                           name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
                           return name;
                         });

TEST_F(StartUpReplay, AcceptWalksConsentSplashMenuAndReadyIntoLevelOneAndIsRememberedNextRun) {
  const auto events = Run(8.0, DOORSTEP_SOURCE_DIR "/tests/replays/scene0-accept.jsonl", "accept.jsonl");
  EXPECT_EQ(SceneIndices(events), (std::vector<int>{0, 1, 2}));

  // Consent is stored now: the next start shows no popup and reaches the menu by itself.
  const auto again = Run(3.0, "", "again.jsonl");
  EXPECT_EQ(SceneIndices(again), (std::vector<int>{0, 1}));
  for (const json& e : again)
    EXPECT_FALSE(Matches(e, {{"event", "text"}, {"object", "ConsentTitle"}})) << "the popup stays hidden";
}

}  // namespace
