// Runs one replay of the real content headless and checks the run against its .expect:
//   replay_runner DOORSTEP tests/replays/sceneN-NAME.jsonl
// or lets the autopilot play a level and checks that it wins and stores the next level:
//   replay_runner --autopilot DOORSTEP SCENE LEVELS   (LEVELS: how many levels the build holds)
// The .expect beside the replay is JSON: "seconds" (at most 120), "in_order" (trace events that
// must appear in this order, each matched on the keys it gives), "absent" (events that must not
// appear), "prefs" (values expected in the store afterwards) and optionally "watch" (object names
// whose positions go into the trace) and "settings" (each "RESOURCE.FIELD=VALUE" passed as
// --setting). Numbers with a fraction match within 0.01.
// Remote settings: "serve" (a folder of the source tree served on 127.0.0.1 at a free port for the
// run; "{server}" in its .txt files and anywhere in the .expect, "settings" included, becomes the
// server's address), "after" (a replay run first on the same data folder, its own .expect checked
// too) and "prefs_before" (values written into the store before the run).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/serveremote/LoopbackServer.h"
#include "platform/core/StrictJson.h"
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
          const std::vector<std::string>& driver, const std::string& dir);

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

bool WritePrefs(const json& prefs, const std::string& data) {
  std::error_code ec;
  fs::create_directories(data, ec);
  platform::PreferenceStore store(data + "/prefs.sqlite");
  for (auto it = prefs.begin(); it != prefs.end(); ++it) {
    const json& v = it.value();
    const bool ok = v.is_number_integer() ? store.SetInt(it.key(), v.get<int>())
                    : v.is_number()       ? store.SetFloat(it.key(), v.get<float>())
                    : v.is_string()       ? store.SetString(it.key(), v.get<std::string>())
                                          : false;
    if (!ok) {
      std::cerr << "prefs_before." << it.key() << ": values are ints, numbers or strings\n";
      return false;
    }
  }
  return true;
}

constexpr int kMaxAfter = 8;

int Run(const std::string& doorstep, const fs::path& replay, const std::string& dir, int depth);

int Run(const std::string& doorstep, const fs::path& replay) {
  TempFolder dir("doorstep-replay");
  const int rc = Run(doorstep, replay, dir.path(), 0);
  if (rc != 0) dir.Keep();
  return rc;
}

int Run(const std::string& doorstep, const fs::path& replay, const std::string& dir, int depth) {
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
  std::string expectText = ReadText(expectPath);
  // The same strict reading as the game's own small files: a misspelt key ("in_ordr") would
  // otherwise leave a replay checking nothing. The values are checked where they are used.
  const auto read = [&](const platform::StrictJson::Node& root) {
    (void)root.Members(
        {"seconds", "in_order", "absent", "prefs", "prefs_before", "watch", "after", "serve", "settings"},
        "an expectation");
    expect = root.json();
  };
  if (std::string error; !platform::StrictJson::Parse(expectText, expectPath.string(), {1u << 20, 16}, read, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  // An earlier run on the same data folder, checked against its own .expect.
  if (expect.is_object() && expect.contains("after")) {
    if (!expect["after"].is_string() || depth >= kMaxAfter) {
      std::cerr << expectPath << ": \"after\" names one replay of this folder, at most " << kMaxAfter << " deep\n";
      return 1;
    }
    const fs::path earlier = replay.parent_path() / (expect["after"].get<std::string>() + ".jsonl");
    if (const int rc = Run(doorstep, earlier, dir, depth + 1); rc != 0) {
      std::cerr << name << ": the replay it comes after failed\n";
      return rc;
    }
  }
  std::optional<LoopbackServer> server;
  if (expect.is_object() && expect.contains("serve")) {
    const fs::path folder =
        fs::path(DOORSTEP_SOURCE_DIR) / (expect["serve"].is_string() ? expect["serve"].get<std::string>() : "");
    if (!expect["serve"].is_string() || expect["serve"].get<std::string>().empty() || !fs::is_directory(folder)) {
      std::cerr << expectPath << ": \"serve\" names a folder of the source tree\n";
      return 1;
    }
    server.emplace();
    server->ServeFolder(folder.string());
    std::string error;
    if (!server->Start(error)) {
      std::cerr << name << ": " << error << "\n";
      return 1;
    }
    ReplaceAll(expectText, LoopbackServer::ServerToken, server->address());
    expect = json::parse(expectText);
  }
  if (expect.is_object() && expect.contains("prefs_before") &&
      (!expect["prefs_before"].is_object() || !WritePrefs(expect["prefs_before"], dir + "/data"))) {
    std::cerr << expectPath << ": \"prefs_before\" is an object of ints, numbers or strings\n";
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
  return Check(doorstep, name, scene, expect, {"--input", replay.string()}, dir);
}

int Check(const std::string& doorstep, const std::string& name, int scene, const json& expect,
          const std::vector<std::string>& driver, const std::string& dir) {
  const std::string data = dir + "/data";
  const std::string trace = dir + "/" + name + ".trace.jsonl";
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
  TempFolder dir("doorstep-replay");
  const int rc = Check(doorstep, "autopilot-scene" + std::to_string(scene), scene, expect, {"--autopilot"}, dir.path());
  if (rc != 0) dir.Keep();
  return rc;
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
