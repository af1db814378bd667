// Runs one replay of the real content headless and checks the run against its .expect:
//   replay_runner DOORSTEP tests/replays/sceneN-NAME.jsonl
// or lets the autopilot play a level and checks that it wins and stores the next level:
//   replay_runner --autopilot DOORSTEP SCENE LEVELS   (LEVELS: how many levels the build holds)
// The .expect beside the replay is JSON: "seconds" (at most 120), "in_order" (trace events that
// must appear in this order, each matched on the keys it gives), "absent" (events that must not
// appear), "prefs" (values expected in the store afterwards) and optionally "watch" (object names
// whose positions go into the trace) and "settings" (each "RESOURCE.FIELD=VALUE" passed as
// --setting). Numbers with a fraction match within 0.01.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kMaxSeconds = 120;
// The autopilot waits where a player would: it may take longer than a recorded replay.
constexpr double kAutopilotSeconds = 200;
constexpr double kTolerance = 0.01;

bool Matches(const json& expected, const json& actual) {
  if (expected.is_number() && actual.is_number()) {
    if (expected.is_number_integer() && actual.is_number_integer()) return expected == actual;
    return std::fabs(expected.get<double>() - actual.get<double>()) <= kTolerance;
  }
  if (expected.is_object()) {
    if (!actual.is_object()) return false;
    for (auto it = expected.begin(); it != expected.end(); ++it)
      if (!actual.contains(it.key()) || !Matches(it.value(), actual[it.key()])) return false;
    return true;
  }
  return expected == actual;
}

struct Failure {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
};

void CheckPrefs(const json& prefs, const std::string& file, Failure& f) {
  platform::PreferenceStore store(file);
  for (auto it = prefs.begin(); it != prefs.end(); ++it) {
    const std::string& key = it.key();
    const json& want = it.value();
    bool ok = false;
    // A default that differs from the wanted value tells a missing or other-typed key apart.
    if (want.is_number_integer())
      ok = store.GetInt(key, want.get<int>() + 1) == want.get<int>();
    else if (want.is_number())
      ok = std::fabs(store.GetFloat(key, want.get<float>() + 1) - want.get<float>()) <= 1e-6f;
    else if (want.is_string())
      ok = store.GetString(key, want.get<std::string>() + "?") == want.get<std::string>();
    else
      f.Add("prefs." + key + ": expected values are ints, numbers or strings");
    if (!ok) f.Add("preference " + key + " is not " + want.dump());
  }
}

int Check(const std::string& doorstep, const std::string& name, int scene, const json& expect,
          const std::vector<std::string>& driver);

int Run(const std::string& doorstep, const fs::path& replay) {
  const std::string name = replay.stem().string();
  // sceneN-NAME: the build index, a dash, a name.
  std::size_t digits = 5;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
  if (name.rfind("scene", 0) != 0 || digits == 5 || digits > 9 || digits + 1 >= name.size() || name[digits] != '-') {
    std::cerr << replay << ": a replay is named sceneN-NAME.jsonl\n";
    return 1;
  }
  const int scene = std::stoi(name.substr(5, digits - 5));
  fs::path expectPath = replay;
  expectPath.replace_extension(".expect");
  if (!fs::exists(replay)) {
    std::cerr << expectPath << " has no replay " << replay << "\n";
    return 1;
  }
  std::ifstream expectIn(expectPath);
  if (!expectIn) {
    std::cerr << replay << " has no " << expectPath.filename() << " beside it\n";
    return 1;
  }
  json expect;
  try {
    expect = json::parse(expectIn);
  } catch (const std::exception& e) {
    std::cerr << expectPath << ": " << e.what() << "\n";
    return 1;
  }
  if (!expect.is_object() || !expect.contains("seconds") || !expect["seconds"].is_number() ||
      expect["seconds"].get<double>() <= 0 || expect["seconds"].get<double>() > kMaxSeconds) {
    std::cerr << expectPath << ": \"seconds\" must be a number above 0 and at most 120\n";
    return 1;
  }
  for (const char* list : {"watch", "settings"}) {
    if (!expect.contains(list)) continue;
    const json& items = expect[list];
    if (!items.is_array() || !std::all_of(items.begin(), items.end(), [](const json& i) { return i.is_string(); })) {
      std::cerr << expectPath << ": \"" << list << "\" must be a list of strings\n";
      return 1;
    }
  }
  return Check(doorstep, name, scene, expect, {"--input", replay.string()});
}

int Check(const std::string& doorstep, const std::string& name, int scene, const json& expect,
          const std::vector<std::string>& driver) {
  TempFolder dir("doorstep-replay");
  const std::string data = dir / "data";
  const std::string trace = dir / "trace.jsonl";
  std::ostringstream seconds;
  seconds << expect["seconds"].get<double>();
  std::vector<std::string> args = {doorstep, "--headless", "--scene", std::to_string(scene), "--seed",
                                   "0",      "--data-dir", data,      "--seconds",           seconds.str()};
  args.insert(args.end(), driver.begin(), driver.end());
  args.insert(args.end(), {"--trace", trace});
  if (expect.contains("watch"))
    for (const json& w : expect["watch"]) args.insert(args.end(), {"--watch", w.get<std::string>()});
  if (expect.contains("settings"))
    for (const json& s : expect["settings"]) args.insert(args.end(), {"--setting", s.get<std::string>()});
  const ProgramResult run = RunProgram(args);

  Failure f;
  if (run.exitCode != 0) f.Add("doorstep ended with " + run.Describe());
  std::vector<json> events;
  std::ifstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    try {
      events.push_back(json::parse(line));
    } catch (const std::exception&) {
      f.Add("unreadable trace line: " + line);
    }
  }

  std::size_t next = 0;
  const json inOrder = expect.value("in_order", json::array());
  for (const json& e : events)
    if (next < inOrder.size() && Matches(inOrder[next], e)) ++next;
  if (next < inOrder.size()) {
    f.Add("in_order: matched " + std::to_string(next) + " of " + std::to_string(inOrder.size()) +
          "; the first not seen in order is " + inOrder[next].dump());
  }
  for (const json& a : expect.value("absent", json::array()))
    for (const json& e : events)
      if (Matches(a, e)) {
        f.Add("absent: " + a.dump() + " appeared as " + e.dump());
        break;
      }
  if (expect.contains("prefs")) CheckPrefs(expect["prefs"], data + "/prefs.sqlite", f);

  if (f.lines.empty()) {
    std::cout << name << ": " << events.size() << " trace events, " << inOrder.size() << " in order\n";
    return 0;
  }
  for (const std::string& line : f.lines) std::cerr << name << ": " << line << "\n";
  dir.Keep();
  std::cerr << name << ": trace kept at " << trace << "\n";
  return 1;
}

// The autopilot's own run of a level: it wins without being caught and the next level is
// stored, the first again after the last.
int RunAutopilot(const std::string& doorstep, int scene, int levels) {
  const int level = scene - 1;
  const json expect = {
      {"seconds", kAutopilotSeconds},
      {"in_order",
       {{{"event", "state"}, {"new", "Start"}},
        {{"event", "text"}, {"object", "MassageText"}, {"text", "Leave Street"}},
        {{"event", "state"}, {"new", "LevelCompleted"}}}},
      {"absent", {{{"event", "state"}, {"new", "LevelFailed"}}}},
      {"prefs", {{"CurrentLevel", level < levels ? level + 1 : 1}, {"HighestLevel", std::min(level + 1, levels)}}}};
  return Check(doorstep, "autopilot-scene" + std::to_string(scene), scene, expect, {"--autopilot"});
}

}  // namespace

int main(int argc, char** argv) {
  const bool autopilot = argc == 5 && std::string(argv[1]) == "--autopilot";
  if (!autopilot && argc != 3) {
    std::cerr << "usage: replay_runner DOORSTEP REPLAY.jsonl | replay_runner --autopilot DOORSTEP SCENE LEVELS\n";
    return 2;
  }
  try {
    return autopilot ? RunAutopilot(argv[2], std::atoi(argv[3]), std::atoi(argv[4])) : Run(argv[1], argv[2]);
  } catch (const std::exception& e) {  // no temporary folder, or an .expect of the wrong shape
    std::cerr << argv[argc - 1] << ": " << e.what() << "\n";
    return 1;
  }
}
