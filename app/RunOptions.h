#pragma once
// Every option of a doorstep run, with its default; filled from the command line by DefineOptions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

struct RunOptions {
  static constexpr double kMaxSeconds = 1e6;  // eleven days of game time: far past any real run

  bool headless = false;
  std::string contentDir = DOORSTEP_SOURCE_DIR "/content";
  int scene = 0;
  std::optional<int> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;
  bool dtGiven = false;  // --dt was on the command line: a window run then steps by it too
  std::uint64_t seed = 0;
  std::string dataDir;                   // empty: the XDG data folder
  std::string traceFile;                 // empty: no trace
  std::string platform;                  // empty: DOORSTEP_PLATFORM or desktop
  std::string inputFile;                 // empty: no scripted input
  bool autopilot = false;                // the game plays itself
  std::string recordFile;                // empty: the autopilot's input is not written out
  std::vector<std::string> watch;        // objects whose position and facing go into the trace
  std::string screenshot;                // empty: none; window mode only
  std::array<int, 2> window{1280, 720};  // width and height: the window's, or the screen of a headless run
  bool windowGiven = false;              // --window was given: a window too large for the display is refused
  static constexpr int kMaxWindowSide = 8192;
  std::vector<std::string> settings;  // RESOURCE.FIELD=VALUE, each checked against its resource's record
};

/// Exit code of a run refused for its command line.
inline constexpr int kUsageError = 64;

/// Adds every option to the parser, bound to the fields of options. --setting is checked against
/// the declared settings resources: register the types (app::RegisterAllTypes) first.
void DefineOptions(CLI::App& cli, RunOptions& options);

/// Parses the command line into the options bound by DefineOptions. -1 when the run goes ahead;
/// otherwise the exit code: 0 after --help, kUsageError after one line on stderr.
int ParseCommandLine(CLI::App& cli, int argc, char** argv);

}  // namespace app
