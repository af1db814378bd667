// Runs one replay of the real content headless and checks the run against its .expect:
//   replay_runner DOORSTEP tests/replays/sceneN-NAME.jsonl
// or lets the autopilot play a level and checks that it wins and stores the next level:
//   replay_runner --autopilot DOORSTEP SCENE LEVELS   (LEVELS: how many levels the build holds)
// The .expect beside the replay is JSON: "seconds" (at most 120), "in_order" (trace events that
// must appear in this order, each matched on the keys it gives), "absent" (events that must not
// appear), "prefs" (values expected in the store afterwards) and optionally "watch" (object names
// whose positions go into the trace). Numbers with a fraction match within 0.01.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/StrictJson.h"
#include "platform/prefs/PreferenceStore.h"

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

// Arguments are ours (paths from the build and a fresh temporary folder), quoted for the shell.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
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
          const std::string& driver);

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
  json expect;
  std::string error;
  // The same strict reading as the game's own small files: a misspelt key ("in_ordr") would
  // otherwise leave a replay checking nothing.
  const auto read = [&](const platform::StrictJson::Node& root) {
    const auto file = root.Members({"seconds", "in_order", "absent", "prefs", "watch"}, "an expectation");
    const auto seconds = file.Require("seconds");
    if (!seconds.isNumber() || seconds.Number() <= 0 || seconds.Number() > kMaxSeconds)
      seconds.Fail("expected a number above 0 and at most 120");
    for (const char* list : {"in_order", "absent"})
      if (auto events = file.Find(list))
        for (const auto& e : events->Elements()) (void)e.Map();
    if (auto prefs = file.Find("prefs")) (void)prefs->Map();
    if (auto watch = file.Find("watch"))
      for (const auto& w : watch->Elements()) (void)w.String();
    expect = root.json();
  };
  if (!fs::exists(expectPath)) {
    std::cerr << replay << " has no " << expectPath.filename() << " beside it\n";
    return 1;
  }
  if (!platform::StrictJson::Load(expectPath.string(), "the expectation", {1u << 20, 16}, read, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return Check(doorstep, name, scene, expect, " --input " + Quote(replay.string()));
}

int Check(const std::string& doorstep, const std::string& name, int scene, const json& expect,
          const std::string& driver) {
  char pattern[] = "/tmp/doorstep-replay-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) {
    std::cerr << "cannot make a temporary folder\n";
    return 1;
  }
  const fs::path dir = made;
  const fs::path data = dir / "data";
  const fs::path trace = dir / "trace.jsonl";
  std::ostringstream command;
  command << Quote(doorstep) << " --headless --scene " << scene << " --seed 0 --data-dir " << Quote(data.string())
          << " --seconds " << expect["seconds"].get<double>() << driver << " --trace " << Quote(trace.string());
  if (expect.contains("watch"))
    for (const json& w : expect["watch"]) command << " --watch " << Quote(w.get<std::string>());
  command << " 2>" << Quote((dir / "stderr").string()) << " >/dev/null";
  const int status = std::system(command.str().c_str());
  const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

  Failure f;
  if (rc != 0) {
    std::ifstream err(dir / "stderr");
    std::stringstream s;
    s << err.rdbuf();
    f.Add("doorstep exited with " + std::to_string(rc) + ": " + s.str());
  }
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
  if (expect.contains("prefs")) CheckPrefs(expect["prefs"], (data / "prefs.sqlite").string(), f);

  std::error_code ignored;
  if (f.lines.empty()) {
    fs::remove_all(dir, ignored);
    std::cout << name << ": " << events.size() << " trace events, " << inOrder.size() << " in order\n";
    return 0;
  }
  for (const std::string& line : f.lines) std::cerr << name << ": " << line << "\n";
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
  return Check(doorstep, "autopilot-scene" + std::to_string(scene), scene, expect, " --autopilot");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--autopilot")
    return RunAutopilot(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc != 3) {
    std::cerr << "usage: replay_runner DOORSTEP REPLAY.jsonl | replay_runner --autopilot DOORSTEP SCENE LEVELS\n";
    return 2;
  }
  return Run(argv[1], argv[2]);
}
