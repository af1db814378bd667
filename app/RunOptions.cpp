/*
 * Binds the command line to a RunOptions and turns a failed parse into one line on stderr and an
 * exit code. DefineOptions comes first, then ParseCommandLine on the same parser. The parser keeps
 * references to the options' fields, so that object must outlive the parse. Validators see the raw
 * text before it is converted and answer with an empty string to accept it or a message to refuse
 * it.
 */
#include "app/RunOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/core/Printable.h"
#include "platform/scene/Resources.h"

namespace app {
namespace {

// CLI11's own range checks let NaN through, wrap unsigned values and print double bounds in full:
// each number is read here instead, whole and in range, or refused in one plain sentence.
template <class Number>
bool ReadNumber(std::string_view text, Number& value) {
  // std::from_chars accepts no leading plus, so one is dropped: "+5" reads as 5, while "++5" is
  // still refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Comparing stop with end refuses trailing text such as "12abc"; the error code refuses a number
  // too large for the type.
  return error == std::errc() && stop == end && !text.empty();
}

// Both bounds are inclusive. The text is read as Integer itself, so with int 3000000000 already
// fails in ReadNumber, before the comparison.
template <class Integer>
CLI::Validator WholeNumberFrom(Integer low, Integer high) {
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  return CLI::Validator(
      [low, high, range](std::string& text) -> std::string {
        Integer value{};
        if (ReadNumber(text, value) && value >= low && value <= high) return {};
        return "expected a whole number from " + range + ", got '" + platform::Printable(text) + "'";
      },
      range);
}

// Prints a bound for messages: 1e6 gives 1000000 through the first format, 1.0 / 3.0 gives
// 0.333333 through the second.
std::string Readable(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  if (value == std::floor(value)) return buf;  // 1000000, not 1e+06
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

// The check uses the exact bounds, the message rounded ones: with a high of 1/3, 0.3333333 passes
// though the text says 0.333333.
CLI::Validator SecondsFrom(double low, double high) {
  const std::string range = Readable(low) + " to " + Readable(high);
  return CLI::Validator(
      [low, high, range](std::string& text) -> std::string {
        double value = 0;
        if (ReadNumber(text, value) && std::isfinite(value) && value >= low && value <= high) return {};
        return "expected a number of seconds from " + range + ", got '" + platform::Printable(text) + "'";
      },
      range);
}

}  // namespace

void DefineOptions(CLI::App& cli, RunOptions& o) {
  constexpr int kMaxInt = std::numeric_limits<int>::max();
  cli.add_flag("--headless", o.headless, "Run with no window and no sound device, at a fixed frame time");
  cli.add_option("--content", o.contentDir, "Content folder: build.json, scenes, templates, resources")
      ->capture_default_str();
  cli.add_option("--scene", o.scene, "Build index of the scene to start in")->check(WholeNumberFrom(0, kMaxInt));
  auto* frames =
      cli.add_option("--frames", o.frames, "Stop after this many frames")->check(WholeNumberFrom(0, kMaxInt));
  // Excluding --frames means that RunFrames finds at most one of the two limits set.
  cli.add_option("--seconds", o.seconds, "Stop after this many seconds of frame time")
      ->check(SecondsFrom(0.0, RunOptions::kMaxSeconds))
      ->excludes(frames);
  // A callback rather than a plain binding, because dt alone cannot tell a typed 1/60 from the
  // default; GameApp::Run hands dt to the window loop only when dtGiven is set.
  cli.add_option_function<double>(
         "--dt",
         [&o](const double& dt) {
           o.dt = dt;
           o.dtGiven = true;
         },
         "Frame time in seconds: of a headless run (default 1/60), or of each window frame when given")
      ->check(SecondsFrom(1e-4, 1.0 / 3.0));
  // The type is spelled out because the bounds, an int and a 64-bit unsigned value, would deduce
  // two different ones.
  cli.add_option("--seed", o.seed, "Seed of the game's random source")
      ->check(WholeNumberFrom<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
  cli.add_option("--data-dir", o.dataDir, "Persistent data folder (default: $XDG_DATA_HOME/doorstep)");
  cli.add_option("--trace", o.traceFile, "Write one JSON object per line for every log line and game event");
  cli.add_option("--platform", o.platform, "Platform the game reports: desktop, android or ios")
      ->check(CLI::IsMember({"desktop", "android", "ios"}, CLI::ignore_case));
  auto* input =
      cli.add_option("--input", o.inputFile,
                     "Scripted input: one JSON object per line with a time and a joystick value, button press or key");
  auto* autopilot = cli.add_flag("--autopilot", o.autopilot,
                                 "Let the game play itself through the joystick and buttons, as a player would")
                        ->excludes(input);
  cli.add_option("--record", o.recordFile, "With --autopilot: write its joystick and presses as an --input replay")
      ->needs(autopilot);
  cli.add_option("--watch", o.watch, "Trace this object's position and facing every 0.25 s (repeatable)");
  cli.add_option("--screenshot", o.screenshot, "Window mode: write a PNG of the last frame");
  // The default string only feeds the help text and does not run this callback, so windowGiven
  // stays false. Keep it equal to the default of RunOptions::window.
  cli.add_option_function<std::string>(
         "--window",
         [&o](const std::string& text) {
           // "WxH", each side 64..8192 pixels: past that a frame alone takes hundreds of megabytes.
           const auto x = text.find('x');
           int w = 0;
           int h = 0;
           const char* end = text.data() + text.size();
           // The test for npos must come first, as the pointers after it are built from x. Each
           // side must be read up to its end, so "1280x720x2" fails, and the tests on x refuse an
           // empty side. A side too big for int leaves its 0 in place, which the minimum of 64
           // refuses.
           const bool ok = x != std::string::npos &&
                           std::from_chars(text.data(), text.data() + x, w).ptr == text.data() + x &&
                           std::from_chars(text.data() + x + 1, end, h).ptr == end && x > 0 && x + 1 < text.size() &&
                           w >= 64 && h >= 64 && w <= RunOptions::kMaxWindowSide && h <= RunOptions::kMaxWindowSide;
           if (!ok)
             throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT (64.." +
                                                        std::to_string(RunOptions::kMaxWindowSide) + " each), got '" +
                                                        text + "'");
           o.window = {w, h};
           o.windowGiven = true;
         },
         "Window size, or the screen size of a headless run, as WIDTHxHEIGHT")
      ->default_str("1280x720");
  cli.add_option("--setting", o.settings,
                 "Set one field of a settings resource for this run, as RESOURCE.FIELD=VALUE (repeatable), "
                 "e.g. AdSdk.fillRate=0.5")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Only the verdict is used here: the option keeps the text, and GameApp::SetUpPlatform
            // parses it again.
            platform::SettingOverride parsed;
            std::string error;
            return platform::Resources::ParseSetting(text, parsed, error) ? std::string() : error;
          },
          "RESOURCE.FIELD=VALUE"));
}

int ParseCommandLine(CLI::App& cli, int argc, char** argv) {
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help as an exception too, with exit code 0; cli.exit prints the help and
    // returns that code.
    if (e.get_exit_code() == 0) return cli.exit(e);  // --help
    std::fprintf(stderr, "doorstep: %s (see --help)\n", platform::Printable(e.what()).c_str());
    return kUsageError;
  }
  return -1;
}

}  // namespace app
